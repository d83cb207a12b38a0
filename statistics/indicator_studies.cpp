// Studies of the indicator columns: the MACD crosses of the last bar, the candle
// after a close far from its mean, and the hits of the next-close forecast.
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

namespace tilm {

namespace {

// Indicator columns.
constexpr int kBbr = 4;
constexpr int kMacd = 10;
constexpr int kMacdSignal = 11;
constexpr int kForecast = 36;

// The MACD window of one stock: its highest and lowest MACD and their ages.
struct MacdWindow {
    // high starts at 0, so a window whose MACD never rises above 0 keeps high 0 and highAge 0. low
    // starts at 100000000, so the first traded bar's MACD normally replaces it.
    double high = 0, low = 100000000;
    int32_t highAge = 0, lowAge = 0;
};

}  // namespace

// Every listed stock's bar 300 is tested for a MACD cross of its signal line since bar 299. The
// cross only counts when the window's extreme MACD is recent and the bar's volume passes the
// filter. Matches are listed as stock codes under a buy heading and a sell heading.
void TodaysMacd(StudyRun &run)
{
    static constexpr int kBars = 300;
    static constexpr int kWindow = 130;
    static constexpr int kNear = 10;
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足のMACDで今日出た買いサイン売りサインの銘柄を調べます。"));
    // Rows from 1 up take the found entries, one per stock: buys in column 1, sells in column 2.
    run.table.zero(0, 4000);
    run.lastBars = kBars;
    const int dateCount = run.state.dates.DateCount;
    // Fewer than 300 dates means bar 300 cannot be read, so the study stops with a message and the
    // memo keeps only its opening line.
    if (dateCount < kBars) {
        run.host().message(FewerDatesMessage(kBars, dateCount));
        return;
    }
    const double volumeLower = run.state.bounds.FilterMinVolume;
    const std::vector<StockChoice> stocks = run.rowStocks();
    // Per entry, written by the one worker that loads it: 1 buy, 2 sell.
    std::vector<int8_t> found(stocks.size() + 1, 0);
    std::vector<MacdWindow> windows(stocks.size() + 1);
    run.eachStock(stocks, [&found, &windows, volumeLower](const StockBars &b, StockEvents &) {
        const CalcContext &c = b.ctx;
        MacdWindow w;
        // The walk covers bars 300 down to 171 (130 bars) and skips bars with no positive low. An
        // age counts bars back from bar 300, so bar 300 has age 0. Ties keep the newest bar,
        // because only a strictly higher or lower MACD replaces the extreme.
        for (int r = kBars; r > kBars - kWindow; --r) {
            if (!(c.low(r) > 0))
                continue;
            const double m = c.ind(r, kMacd);
            if (m > w.high) {
                w.high = m;
                w.highAge = kBars - r;
            }
            if (m < w.low) {
                w.low = m;
                w.lowAge = kBars - r;
            }
        }
        // The window is stored before the volume test, so stocks that fail the filter still leave
        // their window.
        windows[size_t(b.entry)] = w;
        if (!(c.volume(kBars) > volumeLower))
            return;
        // Buy when MACD minus signal goes from below 0 at bar 299 to 0 or above at bar 300, and
        // the lowest MACD lies within bars 291–300 (age under 10). Sell is the mirror case and
        // uses the highest MACD.
        const double d0 = c.ind(kBars, kMacd) - c.ind(kBars, kMacdSignal);
        const double d1 = c.ind(kBars - 1, kMacd) - c.ind(kBars - 1, kMacdSignal);
        if (d0 >= 0 && d1 < 0 && w.lowAge < kNear)
            found[size_t(b.entry)] = 1;
        else if (d0 < 0 && d1 >= 0 && w.highAge < kNear)
            found[size_t(b.entry)] = 2;
    });

    // The last stock's window stays in the shared rule variables.
    if (!stocks.empty()) {
        const MacdWindow &w = windows.back();
        CalcContext &shared = run.state.calc;
        // The shared context is left pointing at bar 300.
        shared.CurBar = kBars;
        shared.MACX = w.high;
        shared.MACL = w.low;
        shared.MACXK = w.highAge;
        shared.MACLK = w.lowAge;
    }
    StatTable &t = run.table;
    int buys = 0, sells = 0;
    // Walking the list rather than the workers' order keeps the codes in list order, whichever
    // worker finished first.
    for (const StockChoice &s : stocks) {
        if (found[size_t(s.entry)] == 1)
            t.at(++buys, 1) = s.entry;
        else if (found[size_t(s.entry)] == 2)
            t.at(++sells, 2) = s.entry;
    }
    // Writes ten codes per line, each followed by a comma. With no matches it writes nothing at
    // all, not even the heading.
    const auto list = [&](const char *heading, int count, int column) {
        if (count == 0)
            return;
        QStringList lines{QString::fromUtf8(heading)};
        QString line;
        for (int n = 1; n <= count; ++n) {
            line += run.state.registered.StockCodes.value(int(t.at(n, column))) + QStringLiteral(",");
            if (n % 10 == 0 || n == count) {
                lines.append(line);
                line.clear();
            }
        }
        run.append(lines);
    };
    list("MACDの買いサイン", buys, 1);
    list("MACDの売りサイン", sells, 2);
    run.append(QStringLiteral("検索終了"));
}

void CandleAfterSigma(StudyRun &run)
{
    BarKindState &kind = run.state.barKind;
    // Any text but "M" and "W" is the first daily set.
    kind.CalcMode = run.edit3 == QLatin1String("M") ? -1 : run.edit3 == QLatin1String("W") ? 0 : 1;
    SelectBarKind(run.state);
    // A threshold of 0 is refused before the memo is cleared.
    const int32_t threshold = ReadWholeNumber(run.edit1);
    if (threshold == 0) {
        run.host().message(QStringLiteral("EDIT1にBBRの値を入れてください。"));
        return;
    }
    const QString word = kind.CalcMode == -1 ? QStringLiteral("月") : kind.CalcMode == 0 ? QStringLiteral("週")
                                                                                         : QStringLiteral("日");
    const QString next = run.edit1 + QStringLiteral("σ以上の翌") + word;
    run.memo.clear();
    run.processEvents();
    run.append(next + QStringLiteral("の陰線陽線の確率を計算します。"));
    run.table.zero(1, 4);
    run.eachStock([threshold](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // Row 4 column 2 counts traded bars (volume above 0). Row 4 column 1 counts bars whose BBR
        // reaches the threshold, whatever their volume. Rows 1–3 column 1 count the next candle as
        // up, unchanged or down. Scanning stops one bar early, so bar j + 1 always exists.
        for (int j = 21; j <= b.lastBar - 1; ++j) {
            if (c.volume(j) > 0)
                out.count(4, 2);
            if (!(c.ind(j, kBbr) >= threshold))
                continue;
            out.count(4, 1);
            const int32_t open = c.open(j + 1), close = c.close(j + 1);
            out.count(close > open ? 1 : close == open ? 2 : 3, 1);
        }
    });

    const StatTable &t = run.table;
    // Gives a share of the threshold bars to one decimal. Example: 37 up of 120 gives 308.33 +
    // 0.05, truncated to 308, shown as 30.8.
    const auto share = [&](int row) {
        return NumberText(double(CheckedTrunc(CheckedDivide(t.at(row, 1), t.at(4, 1)) * 1000 + 0.05)) / 10);
    };
    run.append(next + QStringLiteral("の陽線数は") + NumberText(t.at(1, 1)));
    run.append(next + QStringLiteral("の陽線確率は") + share(1) + QStringLiteral("%"));
    run.append(next + QStringLiteral("の同値確率は") + share(2) + QStringLiteral("%"));
    run.append(next + QStringLiteral("の陰線確率は") + share(3) + QStringLiteral("%"));
    // Gives a share to two decimals. Example: 120 threshold bars of 5000 traded gives 240.005,
    // truncated to 240, shown as 2.4.
    run.append(run.edit1 + QStringLiteral("σ以上の確率は") +
               NumberText(double(CheckedTrunc(CheckedDivide(t.at(4, 1), t.at(4, 2)) * 10000 + 0.005)) / 100) +
               QStringLiteral("%"));
}

// A bar j is a hit when column 36's forecast lies on the same side of close j as close j + 1 does.
// When the close is unchanged, the forecast must equal it.
void ForecastSuccess(StudyRun &run)
{
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足での株価予想の成功率を調べています。暫く時間がかかります。"));
    run.table.zero(1, 2);
    run.eachStock([](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // Counts are kept per stock and added once to rows 1 and 2, which holds the table traffic
        // to two events per stock.
        int64_t hits = 0, misses = 0;
        for (int j = 3; j <= b.lastBar - 1; ++j) {
            const double forecast = c.ind(j, kForecast);
            const double close = c.close(j), nextClose = c.close(j + 1);
            const bool hit = nextClose > close   ? forecast > close
                             : nextClose < close ? forecast < close
                                                 : forecast == close;
            ++(hit ? hits : misses);
        }
        out.add(1, 1, double(hits));
        out.add(2, 1, double(misses));
    });

    // Each share is rounded to the nearest whole percent. Example: 55 hits of 90 gives 61.1 + 0.5,
    // which becomes 61.
    const double hits = run.table.at(1, 1), misses = run.table.at(2, 1);
    const double scored = hits + misses;
    // The line leads with the number of bars scored.
    run.append(NumberText(scored) + QStringLiteral(":成功") +
               QString::number(CheckedTrunc(CheckedDivide(hits * 100, scored) + 0.5)) + QStringLiteral("  ") +
               QStringLiteral("失敗") + QString::number(CheckedTrunc(CheckedDivide(misses * 100, scored) + 0.5)));
}

}  // namespace tilm
