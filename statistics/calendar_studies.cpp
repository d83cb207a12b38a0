// Seasonal questions of the stored history: one month's first open against a
// later month's last close, how a year ended after it began with a fall, month
// ends against other days, and the fall in the month after a dividend month.
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <algorithm>

namespace tilm {

namespace {

const QString kTrialBar = QStringLiteral("nissoku");

// Characters 5-6 of a date text as a month (0 for "nissoku" and empty texts).
int MonthOf(const QString &date) { return date.mid(4, 2).toInt(); }
int MonthBefore(int month) { return month == 1 ? 12 : month - 1; }

// The year of a loaded row. Row 0 holds no bar and stands for 1982-12-31, so
// that the first row of 1983 starts a year.
int YearOfRow(const CalcContext &c, int r) { return r == 0 ? 1982 : c.date(r).left(4).toInt(); }

bool IsYearStart(const CalcContext &c, int r) { return YearOfRow(c, r) > YearOfRow(c, r - 1); }

// The last bar of the year starting at row j: the first row k from j, at most
// 300 rows on and before the last loaded row, whose next row lies in a later
// year. A row followed by the trial bar ends no year. 0 when there is none.
int YearEnd(const CalcContext &c, int j, int lastBar)
{
    const int year = YearOfRow(c, j);
    const int last = std::min(j + 300, lastBar - 1);
    for (int k = j; k <= last; ++k) {
        if (c.date(k + 1) != kTrialBar && YearOfRow(c, k + 1) > year)
            return k;
    }
    return 0;
}

// The year scans keep, in row 1: the years counted, and how many of them closed
// their last bar above, below and at the year's first open.
void CountYearOutcome(StockEvents &out, int32_t firstOpen, int32_t lastClose)
{
    out.count(1, 1);
    out.count(1, lastClose > firstOpen ? 2 : lastClose < firstOpen ? 3 : 4);
}

// "回数=<n>", and when n > 0 the shares of the three outcomes cut to four characters.
QString YearOutcomeLine(const StatTable &t, const QString &percentSign)
{
    const double n = t.at(1, 1);
    QString line = QStringLiteral("回数=") + NumberText(n);
    if (n > 0) {
        const auto share = [&](int column) { return FirstFourText(CheckedDivide(t.at(1, column) * 100, n)) + percentSign; };
        line += QStringLiteral(" 上昇=") + share(2) + QStringLiteral(" 下降=") + share(3) + QStringLiteral(" 同値=") + share(4);
    }
    return line;
}

// The rows a year scan starts from: every year start 1..lastBar-200 with a date.
template <typename Visit>
void EachYearStart(const CalcContext &c, int lastBar, Visit visit)
{
    for (int i = 1; i <= lastBar - 200; ++i) {
        const QString date = c.date(i);
        if (date.isEmpty() || date == kTrialBar || !IsYearStart(c, i))
            continue;
        visit(i);
    }
}

// What the two year studies of every stock (or one) share: the first line per
// stock, the stocks of the field, the walk and the report.
using YearStep = void (*)(const CalcContext &c, int start, int end, StockEvents &out);

void ScanYearsOfStocks(StudyRun &run, const QString &heading, YearStep step, bool unregisteredSaysNone)
{
    run.memo.clear();
    run.processEvents();
    ProgramState &state = run.state;
    state.calc.BarCount = state.dates.DateCount;
    state.dates.CurDay = state.dates.DateCount;
    std::vector<StockChoice> stocks;
    if (run.edit1 == QLatin1String("0")) {
        stocks = run.rowStocks();
    } else if (const int entry = FindStockEntry(state, run.edit1, 1, run.stockCount() - 1)) {
        stocks = {run.entry(entry)};
    } else if (unregisteredSaysNone) {
        run.edit1 = QStringLiteral("該当なし");
        return;
    } else {
        run.append(QStringLiteral("0か株価コードをEditに入力してください。"));
        return;
    }
    run.table.zero(1, 1);
    run.eachStock(
        stocks,
        [step](const StockBars &b, StockEvents &out) {
            const CalcContext &c = b.ctx;
            EachYearStart(c, b.lastBar, [&](int i) {
                if (const int k = YearEnd(c, i, b.lastBar))
                    step(c, i, k, out);
            });
        },
        [&run, &heading](const StockChoice &stock, int) {
            run.memo.replaceFirstLine(heading + QString::number(stock.entry));
        });
    run.append(YearOutcomeLine(run.table, QString()));
}

}  // namespace

void MonthComparison(StudyRun &run)
{
    const QStringList hint{QStringLiteral("日経平均や個別銘柄の月初と月末を比較します。"),
                           QStringLiteral("SBの11月初と4月末を比較する場合は、Edit1に 11.04,9984 のように入力してね。")};
    if (run.edit1 == QLatin1String("0")) {
        run.append(hint);
        return;
    }
    const QStringList fields = ReadCommaPair(run.edit1);
    // The two months are the whole part and the first two decimals as typed
    // ("11.04": 11 and 4; "11.4": 11 and 40).
    const DecimalText months = ReadDecimalText(fields[1]);
    const int64_t first = months.signedWhole();
    const int last = months.decimalDigits(1, 2);
    if (first == 0 || last == 0) {
        run.append(hint);
        return;
    }
    const int after = last % 12 + 1;
    const QString series = fields[2].isEmpty() ? QStringLiteral("998407") : fields[2];
    StockChoice stock;
    QString label;
    if (series == QLatin1String("Index")) {
        stock = run.entry(run.stockCount());
        run.load = LoadKind::Whole;
        label = series;
    } else {
        stock = run.code(series);
        run.load = LoadKind::ByCode;
        const QString name = AllistNameOfCode(run.state.master, series);
        if (!name.isEmpty())
            label = name.left(3) + series;
    }
    // Row 1: UP, DW and the sum of the ratios.
    run.table.zero(1, 1);
    run.eachStock({stock}, [first, after](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        const int lastRow = c.date(b.lastBar) == kTrialBar ? b.lastBar - 1 : b.lastBar;
        for (int j = 2; j <= lastRow - 1; ++j) {
            const int month = MonthOf(c.date(j));
            if (month != first || MonthOf(c.date(j - 1)) != MonthBefore(month) || !(c.open(j) > 0))
                continue;
            const double base = c.open(j);
            for (int k = j + 1; k <= lastRow - 1; ++k) {
                if (MonthOf(c.date(k)) == after && MonthOf(c.date(k - 1)) == MonthBefore(after)) {
                    const int32_t close = c.close(k - 1);
                    out.count(1, close >= base ? 1 : 2);
                    out.add(1, 3, close / base);
                    break;
                }
            }
        }
    });
    const StatTable &t = run.table;
    const double up = t.at(1, 1), down = t.at(1, 2), n = up + down;
    if (n > 0)
        run.append(label + QStringLiteral("の") + QString::number(first) + QStringLiteral("月初と") + QString::number(last) +
                   QStringLiteral("月末を比較,") + QStringLiteral("UP") + NumberText(up) + QStringLiteral("回") +
                   QStringLiteral(",DW") + NumberText(down) + QStringLiteral("回") + QStringLiteral(",UP割合") +
                   QString::number(CheckedTrunc(up * 100 / n + 0.5)) + QStringLiteral("％") + QStringLiteral(",変化率") +
                   NumberText(double(CheckedTrunc(t.at(1, 3) / n * 1000 - 1000)) / 10) + QStringLiteral("％"));
}

void FirstDayFallYears(StudyRun &run)
{
    run.memo.clear();
    run.processEvents();
    ProgramState &state = run.state;
    state.calc.BarCount = state.dates.DateCount;
    state.dates.CurDay = state.dates.DateCount;
    run.memo.replaceFirstLine(QStringLiteral("日経年初3%安の年足は？"));
    run.table.zero(1, 1);
    run.eachStock({run.entry(run.stockCount() - 1)}, [](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        EachYearStart(c, b.lastBar, [&](int j) {
            // The first trading day closed at least 3 % below the year before's last close.
            const int64_t close = c.close(j);
            if (!(int64_t(c.close(j - 1)) * 97 >= close * 100 && close > 2))
                return;
            const int k = YearEnd(c, j, b.lastBar);
            if (k == 0)
                return;
            out.line(c.date(j).left(4));
            if (c.open(j) > 1)
                CountYearOutcome(out, c.open(j), c.close(k));
        });
    });
    run.processEvents();
    run.append(YearOutcomeLine(run.table, QStringLiteral("%")));
}

void JanuaryDownCandle(StudyRun &run)
{
    ScanYearsOfStocks(
        run, QStringLiteral("1月陰線の検証結果"),
        [](const CalcContext &c, int i, int k, StockEvents &out) {
            // Every month's last bar among the year's first 26 rows: on daily bars January's alone.
            for (int b = i; b <= i + 25; ++b) {
                if (MonthOf(c.date(b + 1)) > MonthOf(c.date(b)) && c.open(i) > 1 && c.close(b) < c.open(i))
                    CountYearOutcome(out, c.open(i), c.close(k));
            }
        },
        false);
}

void YearStartDownCandles(StudyRun &run)
{
    ScanYearsOfStocks(
        run, QStringLiteral("年初2日連続陰線の検証結果"),
        [](const CalcContext &c, int i, int k, StockEvents &out) {
            if (c.open(i) > 1 && c.close(i) < c.open(i) && c.close(i + 1) < c.open(i + 1))
                CountYearOutcome(out, c.open(i), c.close(k));
        },
        true);
}

void MonthEndCandles(StudyRun &run)
{
    run.state.barKind.CalcMode = 1;
    SelectBarKind(run.state);
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("月末の陰陽の割合を計算します。"));
    // Rows 1..3 up, unchanged, down; column 1 every traded day, column 2 the month ends.
    run.table.zero(1, 3);
    const QStringList &dates = run.state.dates.DateTexts;
    run.eachStock([&dates](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int j = 1; j <= b.lastBar - 1; ++j) {
            if (!(c.volume(j) > 0))
                continue;
            const int32_t open = c.open(j), close = c.close(j);
            const int colour = close > open ? 1 : close == open ? 2 : 3;
            out.count(colour, 1);
            // The month text changes after a month's last day, and before the trial bar.
            if (dates.value(j).mid(4, 2) != dates.value(j + 1).mid(4, 2))
                out.count(colour, 2);
        }
    });
    const StatTable &t = run.table;
    // Each block is written before the next is worked out: a division by zero in
    // the month ends leaves the lines of all days in the memo.
    for (const int column : {1, 2}) {
        const double total = t.at(1, column) + t.at(2, column) + t.at(3, column);
        const QString days = column == 1 ? QStringLiteral("通常日の") : QStringLiteral("月末の");
        const char *colours[] = {"陽線", "同値", "陰線"};
        QStringList lines;
        for (int row = 1; row <= 3; ++row) {
            const QString colour = QString::fromUtf8(colours[row - 1]);
            const double n = t.at(row, column);
            lines.append(days + colour + QStringLiteral("数は") + NumberText(n) + colour + QStringLiteral("確率は") +
                         NumberText(double(CheckedTrunc(CheckedDivide(n, total) * 1000 + 0.05)) / 10) +
                         QStringLiteral("%"));
        }
        run.append(lines);
    }
}

void DividendMonthFall(StudyRun &run)
{
    run.append(QStringLiteral("配当月の翌月の安値が配当月の高値の何倍かを調べます。"));
    const QString code = run.edit1.left(4);
    const QString monthText = run.edit1.mid(5, 2);
    if (monthText.isEmpty() || code.size() != 4) {
        run.append({QStringLiteral("日本製鉄の3月の配当落ちを調べる場合は"), QStringLiteral("EDIT1に　5401,3　のように入力してください。")});
        return;
    }
    const int32_t month = ReadWholeNumber(monthText);
    const int next = month % 12 + 1, second = (month + 1) % 12 + 1;
    run.loadEnd = run.state.dates.CurDay;
    // Row 1: the years reported and the sum of their ratios.
    run.table.zero(1, 1);
    const QStringList &dates = run.state.dates.DateTexts;
    run.eachStock({run.code(code)}, [&dates, month, next, second](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        double high = 0, low = 100000000;
        QString highMonth, lowMonth;
        int handled = 0;  // the last month handled
        for (int i = 1; i <= b.lastBar; ++i) {
            const QString date = dates.value(i);
            if (date == kTrialBar)
                continue;
            const int m = MonthOf(date);
            const bool reset = (m < month && month <= 10) || (month >= 11 && 3 < m && m < month) || (month == 1 && m > 3);
            if (reset) {
                high = 0;
                low = 100000000;
            } else if (m == month) {
                if (c.high(i) > high) {
                    high = c.high(i);
                    low = high;
                    highMonth = date.left(6);
                }
            } else if (m == next) {
                if (c.low(i) < low) {
                    low = c.low(i);
                    lowMonth = date.left(6);
                    handled = m;
                }
            } else if (m == second && m != handled && high > 0) {
                handled = m;
                const double ratio = low / high;
                out.line(highMonth + QStringLiteral(",") + NumberText(high) + QStringLiteral("→") + lowMonth +
                         QStringLiteral(",") + NumberText(low) + QStringLiteral(",") + FirstFourText(ratio));
                out.count(1, 1);
                out.add(1, 2, ratio);
            }
        }
    });
    const StatTable &t = run.table;
    if (t.at(1, 1) > 0)
        run.append(code + QStringLiteral("の") + monthText + QStringLiteral("月と翌月を比較-") + QStringLiteral("回数") +
                   NumberText(t.at(1, 1)) + QStringLiteral("下落率平均") + FirstFourText(t.at(1, 2) / t.at(1, 1)));
}

}  // namespace tilm
