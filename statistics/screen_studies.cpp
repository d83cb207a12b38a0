// Quick screens of prices and volumes: the days one stock fell by a percentage,
// how often its day reached a width from the open, the series with a volume
// burst in the last weeks, and how the market moved on the latest day.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

namespace tilm {

namespace {

// The bars the two screens of the latest days read.
constexpr int kRecentBars = 256;

// The date list must reach back kRecentBars positions from `end`; otherwise the
// kit's message, and false.
bool HasRecentBars(StudyRun &run, int end)
{
    if (end >= kRecentBars)
        return true;
    run.host().message(FewerDatesMessage(kRecentBars, end));
    return false;
}

}  // namespace

void CrashCount(StudyRun &run)
{
    const QStringList fields = ReadCommaPair(run.edit1);
    const int32_t code = ReadWholeNumber(fields[1]);
    const double percent = fields[2].isEmpty() ? 0 : ReadNumber(fields[2]);
    // Only a registered code is read: another stock's days would be reported as its own.
    const int entry = code >= 1000 && percent > 0 ? FindStockEntry(run.state, fields[1], 1, run.stockCount() - 1) : 0;
    if (entry == 0) {
        run.host().message(QStringLiteral("銘柄コード,下げ率をEdit1に入力してください"));
        return;
    }
    run.memo.clear();
    run.append(fields[2] + QStringLiteral("％以上の下げ幅の回数を調べています"));
    run.table.zero(1, 1);
    run.eachStock({run.entry(entry)}, [percent](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // Row 0 holds no bar: the first bar is compared with a close of 0 and never counts.
        for (int i = 1; i <= b.lastBar; ++i) {
            const double close = c.close(i);
            if (close > 0 && c.close(i - 1) * (100 - percent) >= close * 100) {
                out.count(1);
                out.line(c.date(i));
            }
        }
    });
    run.append({NumberText(run.table.at(1, 1)) + QStringLiteral("回ありました。"), QStringLiteral("検索終了")});
}

void TenYenMoves(StudyRun &run)
{
    if (run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("Edit1に、「銘柄コード,変動幅」を記入してください"));
        return;
    }
    run.memo.clear();
    const QStringList fields = ReadCommaPair(run.edit1);
    const int32_t width = ReadWholeNumber(fields[2]);
    // Row 1: big rises, small rises, big falls, small falls.
    run.table.zero(1, 1);
    if (const int entry = FindStockEntry(run.state, fields[1], 1, run.stockCount() - 3)) {
        run.eachStock({run.entry(entry)}, [width](const StockBars &b, StockEvents &out) {
            const CalcContext &c = b.ctx;
            for (int i = 1; i <= b.lastBar; ++i) {
                if (!(c.volume(i) > 0))
                    continue;
                out.count(1, c.high(i) - c.open(i) >= width ? 1 : 2);
                out.count(1, c.open(i) - c.low(i) >= width ? 3 : 4);
            }
        });
    }
    const StatTable &t = run.table;
    const auto line = [&](const char *side, int column) {
        return QString::fromUtf8(side) + fields[2] + QStringLiteral("より多いのは") + NumberText(t.at(1, column)) +
               QStringLiteral("回、") + QStringLiteral("小さいのは") + NumberText(t.at(1, column + 1)) +
               QStringLiteral("回です。");
    };
    run.append({line("上げ幅が", 1), line("下げ幅が", 3), QStringLiteral("検索終了")});
}

void VolumeBursts(StudyRun &run)
{
    static constexpr double kBurst = 10000000;
    run.edit1 = QStringLiteral("0");
    run.memo.clear();
    if (!HasRecentBars(run, run.state.dates.DateCount))
        return;
    run.lastBars = kRecentBars;
    // Every registered entry, the index series and the average included.
    std::vector<StockChoice> stocks;
    for (int i = 1; i <= run.stockCount(); ++i)
        stocks.push_back(run.entry(i));
    run.eachStock(
        stocks,
        [](const StockBars &b, StockEvents &out) {
            // The 26 bars before the latest one; the latest bar itself is not looked at.
            for (int r = kRecentBars - 26; r <= kRecentBars - 1; ++r) {
                const double volume = b.ctx.volume(r);
                if (volume >= kBurst) {
                    out.line(QString::number(b.entry) + QStringLiteral("  ") + b.code + QStringLiteral("  ") +
                             NumberText(volume));
                    return;
                }
            }
        },
        [&run](const StockChoice &stock, int) {
            run.memo.replaceFirstLine(QStringLiteral("出来高異常の銘柄を検索中 ") + QString::number(stock.entry));
        });
    run.append(QStringLiteral("検索終了"));
}

void TodaysMarket(StudyRun &run)
{
    const int32_t percent = ReadWholeNumber(run.edit1);
    if (percent <= 0) {
        run.host().message(QStringLiteral("Edit1に何％以上の下げ率数を調べるかを入れてください"));
        return;
    }
    run.append(QStringLiteral("今日の相場を調べています"));
    const DateList &dates = run.state.dates;
    if (!HasRecentBars(run, std::min(dates.DateCount, dates.CurDay)))
        return;
    run.lastBars = kRecentBars;
    run.loadEnd = dates.CurDay;
    // Row 1: rises, falls, unchanged, not traded, x % rises, x % falls.
    run.table.zero(1, 1);
    run.eachStock([percent](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        if (!(c.volume(kRecentBars) > 0)) {
            out.count(1, 4);
            return;
        }
        const int64_t close = c.close(kRecentBars), previous = c.close(kRecentBars - 1);
        out.count(1, close > previous ? 1 : close < previous ? 2 : 3);
        if (close * 100 >= previous * (100 + percent))
            out.count(1, 5);
        if (previous * (100 - percent) >= close * 100)
            out.count(1, 6);
    });
    const StatTable &t = run.table;
    const auto n = [&](int column) { return NumberText(t.at(1, column)); };
    run.append(QStringLiteral("上げ＝") + n(1) + QStringLiteral("　下げ＝") + n(2) + QStringLiteral("　同値＝") + n(3) +
               QStringLiteral("　できず＝") + n(4) + QStringLiteral("　") + run.edit1 + QStringLiteral("%上げ＝") + n(5) +
               QStringLiteral("　") + run.edit1 + QStringLiteral("%下げ＝") + n(6));
}

}  // namespace tilm
