// What a buy trend was worth from its golden cross to its dead cross: by
// calendar month, the crosses of one stock, the stocks by their win rate, and
// the stocks whose best cross reached a given multiple.
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"
#include "statistics/various_check.h"

namespace tilm {

namespace {

constexpr int32_t kGoldenCross = 1;
constexpr int32_t kDeadCross = 6;

struct Cross {
    int32_t entry = 0;  // the open of the bar after the cross
    int32_t best = 0;   // the highest high up to the dead cross
    int64_t ratio = 0;  // best / entry in units of 1 / scale, cut
};

// The cross starting at bar j (j < lastBar): from bar j + 1 through the first
// later dead cross, or through the last bar when none follows.
Cross CrossFrom(const CalcContext &c, int j, int lastBar, int64_t scale)
{
    Cross x;
    x.entry = c.open(j + 1);
    for (int k = j + 1; k <= lastBar; ++k) {
        x.best = std::max(x.best, c.high(k));
        if (c.sign(k) == kDeadCross)
            break;
    }
    if (x.entry == 0)
        throw PlatformError(kDivisionByZero);
    x.ratio = int64_t(x.best) * scale / x.entry;
    return x;
}

// A ratio in hundredths as its decimal text (105 -> 1.05).
QString Hundredths(double h)
{
    return NumberText(h / 100);
}

struct MonthlyStudy {
    int32_t start;
    const char *lineWord;  // after the month's number
};

// Rows 1..12: crosses, wins (5 % up and more) and the ratios in hundredths.
void MonthlyCrosses(StudyRun &run, const MonthlyStudy &study)
{
    run.eachStock([&study](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int j = 1; j <= b.lastBar - 1; ++j) {
            if (c.sign(j) != study.start)
                continue;
            const int month = c.date(j).mid(4, 2).toInt();
            if (month < 1 || month > 12)
                continue;
            const Cross x = CrossFrom(c, j, b.lastBar, 100);
            out.count(month, 1);
            out.add(month, 3, double(x.ratio));
            if (x.ratio >= 105)
                out.count(month, 2);
        }
    });
    const StatTable &t = run.table;
    QStringList lines;
    for (int m = 1; m <= 12; ++m) {
        if (t.at(m, 2) == 0)
            continue;
        lines.append(QString::number(m) + QString::fromUtf8(study.lineWord) + NumberText(t.at(m, 1)) +
                     QStringLiteral("回で勝率 ") + QString::number(CheckedTrunc(t.at(m, 2) * 100 / t.at(m, 1))) +
                     QStringLiteral("％") + QStringLiteral(" 平均上昇率は ") +
                     Hundredths(double(CheckedTrunc(t.at(m, 3) / t.at(m, 1)))) + QStringLiteral("倍"));
    }
    lines.append(QStringLiteral("検索終了"));
    run.append(lines);
}

// The stocks having a cross whose ratio reached the multiple of the field.
void CrossMultiple(StudyRun &run)
{
    const DecimalText field = ReadDecimalText(run.edit1);
    // R = (v - 1) x 1000 in ten-thousandths.
    const int64_t least = (field.whole - 1) * 10000000 + field.decimalDigits(1, 7);
    run.append(QStringLiteral("でのゴールデンクロス後の成績が") + NumberText(double(least) / 10000 + 0.0005).left(5) +
               QStringLiteral("倍以上の銘柄を調べました。"));
    run.numbered = 0;
    run.eachStock([least](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        int hits = 0;
        int64_t best = 0;
        for (int i = 1; i <= b.lastBar - 1; ++i) {
            if (c.sign(i) != kGoldenCross)
                continue;
            const Cross x = CrossFrom(c, i, b.lastBar, 10000);
            if (x.ratio < least)
                continue;
            ++hits;
            best = std::max(best, x.ratio / 100);
        }
        if (hits > 0)
            out.numberedLine(QStringLiteral("  ") + b.code + QStringLiteral(" ") + b.name + QStringLiteral(" ") +
                             Hundredths(double(best)) + QStringLiteral("倍"));
    });
    run.append(QStringLiteral("検索終了"));
}

}  // namespace

void MonthlyGoldenCross(StudyRun &run)
{
    BarKindState &kind = run.state.barKind;
    const QChar letter = run.edit3.isEmpty() ? QChar() : run.edit3.at(0);
    QString word;
    if (letter == QLatin1Char('D')) {
        kind.CalcMode = 1;
        word = QStringLiteral("日");
    } else if (letter == QLatin1Char('W')) {
        kind.CalcMode = 0;
        word = QStringLiteral("週");
    } else if (letter == QLatin1Char('M')) {
        kind.CalcMode = -1;
        word = QStringLiteral("月");
    } else {
        run.append(QStringLiteral("買いグループに D、W、M を入力してください"));
        return;
    }
    SelectBarKind(run.state);
    run.table.zero(0, 12);
    run.memo.clear();
    run.processEvents();
    run.append({QStringLiteral("月別の") + word + QStringLiteral("足ゴールデンクロス後の成績を調べます。"),
                QStringLiteral("5％上昇したら勝ちとしています。")});
    MonthlyCrosses(run, {kGoldenCross, "月のGCは "});
}

void MonthlyIchimoku1001(StudyRun &run)
{
    const int highest = run.state.barKind.MaxDailySet;
    run.state.barKind.CalcMode = highest;
    run.edit3 = QStringLiteral("D") + QString::number(highest);
    VariousCheckEdit3Change(run.state, run.edit3);
    SelectBarKind(run.state);
    run.table.zero(0, 12);
    run.memo.clear();
    run.processEvents();
    run.append({QStringLiteral("月別の日足一目1001出現後のの成績を調べます。"), QStringLiteral("5％上昇したら勝ちとしています。")});
    MonthlyCrosses(run, {1001, "月の日足一目1001は "});
}

void GoldenCrossResults(StudyRun &run)
{
    const double v = ReadNumber(run.edit1);
    std::vector<StockChoice> stocks;
    int64_t rate = 0;  // the base win rate x 1000 (700 for 0.070)
    if (v >= 1000) {
        const int entry = FindStockEntry(run.state, run.edit1, 1, run.stockCount() - 1);
        if (entry == 0) {
            run.append(QStringLiteral("検索終了"));
            return;
        }
        stocks.push_back(run.entry(entry));
    } else {
        if (v == 0) {
            run.append({QStringLiteral("全銘柄の時、勝率70%では　0.070　 のように基準勝率を入力してください."),
                        QStringLiteral("全銘柄の時、倍率20倍では　1.020　 のように基準倍率を入力してください.")});
            return;
        }
        const DecimalText field = ReadDecimalText(run.edit1);
        rate = (field.negative ? -1 : 1) * (field.whole * 10000 + field.decimalDigits(1, 4));
        if (rate > 10000) {  // B > 10
            CrossMultiple(run);
            return;
        }
        stocks = run.rowStocks();
    }
    const bool detail = stocks.size() == 1;
    run.numbered = 0;
    const StockPrologue heading = [&run, detail](const StockChoice &s, int) {
        if (detail)
            run.append(run.state.registered.StockNames.value(s.entry) + QStringLiteral("の") +
                       QStringLiteral("でのゴールデンクロス後の成績を調べました。"));
    };
    const QStringList &dates = run.state.dates.DateTexts;
    run.eachStock(stocks, [detail, rate, &dates](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        int count = 0, wins = 0;
        int64_t sum = 0, best = 0, worst = 0;  // in hundredths
        for (int i = 1; i <= b.lastBar - 1; ++i) {
            if (c.sign(i) != kGoldenCross)
                continue;
            const Cross x = CrossFrom(c, i, b.lastBar, 100);
            ++count;
            sum += x.ratio;
            best = count == 1 ? x.ratio : std::max(best, x.ratio);
            worst = count == 1 ? x.ratio : std::min(worst, x.ratio);
            if (x.ratio >= 110)
                ++wins;
            if (detail)
                out.line(QString::number(count) + QStringLiteral("  ") + dates.value(i) + QStringLiteral("  ") + b.name +
                         QStringLiteral("  ") + QString::number(x.entry) + QStringLiteral("  ") +
                         QString::number(x.best) + QStringLiteral("  ") + Hundredths(double(x.ratio)));
        }
        if (count == 0)
            return;
        const int64_t winPercent = RoundHalfAway(double(wins) * 100 / count);
        if (detail) {
            const double average = count < 3 ? double(sum) / count : double(sum - best - worst) / (count - 2);
            out.line(QStringLiteral("(3回以上ある場合は最大最少を除いた)平均＝") + Hundredths(double(RoundHalfAway(average))) +
                     QStringLiteral("倍"));
            out.line(QStringLiteral("(1割以上儲かれば勝ちとして)勝率＝") + QString::number(winPercent) + QStringLiteral("%"));
        } else if (rate * count <= int64_t(wins) * 1000) {
            out.numberedLine(QStringLiteral("  ") + b.code + QStringLiteral(" ") + b.name + QStringLiteral("  ") +
                             QString::number(winPercent) + QStringLiteral("%"));
        }
    }, heading);
    run.append(QStringLiteral("検索終了"));
}

}  // namespace tilm
