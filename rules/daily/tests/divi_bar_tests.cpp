// The D1 per-bar step on loaded stocks, and the daily frame it shares with D2
// and D3: window values and their ties, averages, trend classes, stops.
#include "calc/calc_driver.h"
#include "calc/indicators.h"
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "rules/common/run_scores.h"
#include "rules/daily/d1/grid.h"
#include "rules/daily/d2/days_bar.h"
#include "rules/daily/daily_frame.h"
#include "rules/daily/daily_rules.h"
#include "rules/daily/tests/daily_editions.h"

#include <set>

using namespace tilm;
using namespace tilm::testing;

TEST_F(DailyEdition, AFlatSeriesReachesTheGridFromBar131)
{
    writeEveryFile(FlatSeries());
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 140, 140), 140);
    // Up to bar 130 the MA9 of bar K-26 lies before bar 105 and holds 0: no trend class.
    for (int K = 105; K <= 130; ++K)
        EXPECT_EQ(ctx.sign(K), 0) << K;
    // Then white on white, equal bodies, window high on bar K and low 129 bars back.
    for (int K = 131; K <= 140; ++K)
        EXPECT_EQ(ctx.sign(K), 19680) << K;
    EXPECT_EQ(ctx.MA9(140), 1000);
    EXPECT_EQ(ctx.AXKE, 0);
    EXPECT_EQ(ctx.AKKE, 129);
    EXPECT_EQ(ctx.AvgLengthFlag, 9);
}

TEST_F(DailyEdition, IndexEntryChecksOverwriteOneAnother)
{
    writeEveryFile(FlatSeries());
    state.dates.TradedCount[140] = 200;
    ASSERT_EQ(LoadStockBars(state, ctx, 4, 140, 140), 140);  // the all-stock average
    ASSERT_EQ(ctx.RecordOffset, 0);
    EXPECT_EQ(ctx.sign(140), 19680);  // no test holds: the chain as for a stock

    struct Case {
        double rsi, value4;
        int32_t expected;
    };
    // Breadth 50 is above 0.2 x 200 = 40 and overwrites the RSI code; 40 is not.
    for (const Case &c : {Case{90, 50, 29980}, Case{90, 40, 29990}, Case{82.9, 40, 19680}, Case{0, 41, 29980}}) {
        ctx.IndRef(140, 1) = c.rsi;
        ctx.VolRef(140, 4) = c.value4;
        DiviSubCalBar(state, ctx, 140);
        EXPECT_EQ(ctx.sign(140), c.expected) << c.rsi << " " << c.value4;
    }

    // An ordinary stock with the same values gets no index code.
    CalcContext stock;
    ASSERT_EQ(LoadStockBars(state, stock, 1, 140, 140), 140);
    stock.IndRef(140, 1) = 90;
    stock.VolRef(140, 4) = 50;
    DiviSubCalBar(state, stock, 140);
    EXPECT_EQ(stock.sign(140), 19680);
}

TEST_F(DailyEdition, AFallFromTheOpenUnderRisingAveragesIsTheLastIndexCode)
{
    std::vector<TBarRecord> bars = FlatSeries();
    for (int r = 100; r <= 139; ++r)  // rising closes lift MA9 above MA26
        bars[r - 1] = FlatBar((20000000 + r) * 10 + 1, 1000 + 5 * (r - 99), 1000);
    bars[139] = TBarRecord{(20000000 + 140) * 10 + 1, 1300, 1300, 1200, 1250, 1000, 1000, 0, 0};
    writeEveryFile(bars);
    state.dates.TradedCount[140] = 200;
    ASSERT_EQ(LoadStockBars(state, ctx, 3, 140, 140), 140);
    ctx.IndRef(140, 1) = 90;
    ctx.VolRef(140, 4) = 50;
    DiviSubCalBar(state, ctx, 140);
    ASSERT_GT(ctx.MA9(140), ctx.MA26(140));
    EXPECT_EQ(ctx.sign(140), 29970);  // 1300 > 1250 x 1.023
}

TEST(DailyTrendClass, TablesOfTheThreeSets)
{
    struct Case {
        int32_t AS6, AS7, AL6, AL7, AL12, AL4;
        int32_t d1, d2, d3;
    };
    const Case cases[] = {
        {9, 10, 11, 10, 0, 0, 6, 6, 6},    // a cross down
        {9, 10, 10, 10, 0, 0, 0, 0, 0},
        {10, 10, 9, 10, 0, 20, 1, 1, 1},   // a cross up, K-1 closed above its MA9
        {11, 10, 9, 10, 1, 20, 0, 1, 0},   // after a bar with 1
        {11, 10, 9, 10, 2, 5, 0, 1, 2},    // after a bar with 2; K-1 closed below its MA9
        {11, 10, 10, 10, 0, 0, 9, 9, 9},
        {10, 10, 11, 10, 0, 0, 6, 6, 6},   // equal today, K-1 above and above AS7
        {10, 10, 10, 9, 0, 0, 6, 9, 9},    // equal today, K-1 above but not above AS7
        {10, 10, 10, 10, 0, 0, 9, 9, 9},   // equal on both bars
        {10, 10, 11, 11, 0, 0, 0, 6, 6},   // equal on both bars, K-1's above AS7
    };
    for (const Case &c : cases) {
        CalcContext x;
        x.AS6 = c.AS6;
        x.AS7 = c.AS7;
        x.AL6 = c.AL6;
        x.AL7 = c.AL7;
        x.AL12 = c.AL12;
        x.AL4 = c.AL4;
        const std::string what = std::to_string(c.AS6) + "," + std::to_string(c.AS7) + " / " + std::to_string(c.AL6) +
                                 "," + std::to_string(c.AL7) + " after " + std::to_string(c.AL12);
        EXPECT_EQ(DailyTrendClass(x, DailySet::Divi), c.d1) << what;
        EXPECT_EQ(DailyTrendClass(x, DailySet::Days), c.d2) << what;
        EXPECT_EQ(DailyTrendClass(x, DailySet::Qemt), c.d3) << what;
    }
}

TEST(OnePriceStop, BlackBarAfterAOnePriceBar)
{
    struct Case {
        bool onePriceK1, onePriceK2, blackK;
        int32_t openK3, closeK2;
        bool d1, d3;
    };
    const Case cases[] = {
        {true, false, true, 110, 100, true, true},
        {false, true, true, 110, 100, true, true},
        {true, false, true, 100, 100, false, true},  // open of K-3 not above close of K-2: D1 goes on
        {true, false, false, 110, 100, false, false},
        {false, false, true, 110, 100, false, false},
    };
    for (const Case &c : cases) {
        CalcContext x;
        x.bars.resize(20);
        auto bar = [&](int j, int32_t o, int32_t h, int32_t l, int32_t cl) {
            x.IntRef(j, 1) = o;
            x.IntRef(j, 2) = h;
            x.IntRef(j, 3) = l;
            x.IntRef(j, 4) = cl;
        };
        bar(10, c.blackK ? 105 : 95, 110, 90, 100);
        bar(9, 100, c.onePriceK1 ? 100 : 105, 100, 100);
        bar(8, 100, c.onePriceK2 ? c.closeK2 : 120, c.onePriceK2 ? c.closeK2 : 90, c.closeK2);
        if (c.onePriceK2)
            x.IntRef(8, 1) = c.closeK2;
        bar(7, c.openK3, 130, 80, 100);
        EXPECT_EQ(OnePriceStop(x, 10, true), c.d1) << &c - cases;
        EXPECT_EQ(OnePriceStop(x, 10, false), c.d3) << &c - cases;
    }
}

namespace {

constexpr int K = 200;

// 260 bars of 1,000 with line 1,000 and volume 1,000, bar K current, a view
// with the price limits of the exchange.
struct FrameBench {
    ProgramState view;
    CalcContext x;

    FrameBench()
    {
        x.bars.resize(260 + kBarTableSlack);
        x.BarCount = 260;
        for (int j = 1; j <= 260; ++j) {
            setBar(j, 1000, 1000, 1000, 1000);
            x.IndRef(j, 1) = 50;  // RSI
        }
        const QStringList bands = SamplePriceLimitLines();
        for (int r = 0; r < bands.size(); ++r) {
            view.limits.PriceLimitTable[r + 1][1] = bands[r].section(',', 0, 0).toInt();
            view.limits.PriceLimitTable[r + 1][2] = bands[r].section(',', 1, 1).toInt();
        }
    }
    void setBar(int j, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        x.IntRef(j, 1) = open;
        x.IntRef(j, 2) = high;
        x.IntRef(j, 3) = low;
        x.IntRef(j, 4) = close;
        x.IntRef(j, 8) = 1000;
        x.VolRef(j, 1) = 1000;
    }
    void run(DailySet set = DailySet::Divi)
    {
        RuleScope s{view, x, K};
        DailyFrame(s, set);
    }
};

}  // namespace

TEST(DailyFrame, WindowTiesTakeTheNewestHighAndTheOldestLow)
{
    FrameBench b;
    b.run();
    EXPECT_EQ(b.x.AX, 1000);
    EXPECT_EQ(b.x.AXKE, 0);
    EXPECT_EQ(b.x.AK, 1000);
    EXPECT_EQ(b.x.AKKE, 129);  // the window ends 129 bars back
    EXPECT_EQ(b.x.SHKE, 129);
    EXPECT_EQ(b.x.STK, kNoLimitDay);
    EXPECT_EQ(b.x.STK2, kNoLimitDay);

    FrameBench t;
    t.setBar(K - 5, 1000, 1100, 1000, 1000);
    t.setBar(K - 20, 1000, 1100, 1000, 1000);
    t.setBar(K - 10, 1000, 1000, 900, 1000);
    t.setBar(K - 40, 1000, 1000, 900, 1000);
    t.setBar(K - 60, 1000, 5000, 0, 1000);  // no low: not a window bar
    t.run();
    EXPECT_EQ(t.x.AX, 1100);
    EXPECT_EQ(t.x.AXKE, 5);
    EXPECT_EQ(t.x.AK, 900);
    EXPECT_EQ(t.x.AKKE, 40);
    // After the high: the lows of bars K-4 .. K are all 1,000, the oldest counts;
    // the highest high from there to K likewise.
    EXPECT_EQ(t.x.ABT, 1000);
    EXPECT_EQ(t.x.ABTK, 4);
    EXPECT_EQ(t.x.BTP, 1000);
    EXPECT_EQ(t.x.BTPK, 4);
    EXPECT_EQ(t.x.ind(K, 19), 4);
    EXPECT_EQ(t.x.ind(K, 20), 1000);
    EXPECT_EQ(t.x.ind(K, 22), 1100);
    EXPECT_EQ(t.x.ind(K, 26), 40);

    // Bar K holds the window high: nothing after it.
    FrameBench h;
    h.setBar(K, 1000, 1200, 950, 1000);
    h.run();
    EXPECT_EQ(h.x.AXKE, 0);
    EXPECT_EQ(h.x.ABT, 1200);
    EXPECT_EQ(h.x.ABTK, 0);
    EXPECT_EQ(h.x.BTP, 1200);
    EXPECT_EQ(h.x.BTPK, 0);
}

TEST(DailyFrame, AveragesRangesAndStoredColumns)
{
    FrameBench b;
    b.setBar(K - 2, 1000, 1090, 1000, 1090);
    b.setBar(K - 3, 1000, 1000, 0, 1000);  // no low: left out of the averages
    b.setBar(K - 1, 1000, 1000, 1000, 980);
    b.x.IndRef(K, 1) = 50;
    b.x.IndRef(K - 3, 1) = 10;
    b.x.IndRef(K - 130, 1) = 95;  // the RSI range reaches 130 bars back
    b.x.IndRef(K - 131, 1) = 99;
    b.x.IndRef(K - 7, 10) = 3.5;  // MACD
    b.x.VolRef(K - 129, 1) = 5000;
    b.x.VolRef(K - 130, 1) = 9000;  // beyond the look-back
    b.run();
    EXPECT_EQ(b.x.MA9(K), 1009);  // (6 x 1,000 + 1,090 + 980) / 8 = 1008.75
    EXPECT_EQ(b.x.RSIX, 95);
    EXPECT_EQ(b.x.RSIL, 10);
    EXPECT_EQ(b.x.MACX, 3.5);
    EXPECT_EQ(b.x.MACXK, 7);
    EXPECT_EQ(b.x.BBX, 5000);
    EXPECT_EQ(b.x.BAK, 129);
    EXPECT_EQ(b.x.ind(K, 36), 2 * 1000 - 980);
    EXPECT_EQ(b.x.ind(K, 37), 95);
    EXPECT_EQ(b.x.ind(K, 38), 10);
    EXPECT_EQ(b.x.AL4, 980);
    EXPECT_EQ(b.x.AM4, 1090);
    EXPECT_EQ(b.x.dev9(K), int(1000.0 / 1009 * 100 - 100));
    EXPECT_EQ(b.x.vol4(K), 1000);
}

TEST(DailyFrame, ABarWithoutTradesStartsTheWindowFromItsZeroLow)
{
    FrameBench b;
    b.setBar(K, 0, 0, 0, 0);
    b.setBar(K - 1, 1000, 1000, 1000, 990);
    b.x.VolRef(K, 1) = 0;
    b.x.IntRef(K - 1, 10) = 7;
    b.x.IntRef(K - 1, 11) = -3;
    b.run();
    EXPECT_EQ(b.x.close(K), 990);  // repaired from bar K-1
    EXPECT_EQ(b.x.open(K), 990);
    EXPECT_EQ(b.x.AK, 0);  // the start value, taken before the repair
    EXPECT_EQ(b.x.AKKE, 0);
    EXPECT_EQ(b.x.AX, 1000);
    EXPECT_EQ(b.x.dev26(K), 7);  // no volume: the distances of bar K-1
    EXPECT_EQ(b.x.dev9(K), -3);
}

TEST(DailyFrame, TheSetsDifferWhereTheirStepsDo)
{
    auto prepared = [] {
        FrameBench b;
        b.setBar(K - 5, 1000, 1101, 1000, 1000);  // window high
        b.setBar(K - 40, 1000, 1000, 900, 1000);  // window low
        b.setBar(K - 45, 1000, 1000, 0, 1000);    // no low, among the newest 52
        b.x.IntRef(K - 5, 3) = 990;               // the high's bar has the lowest low after it
        b.x.AS75 = -1;
        b.x.SHKE = -1;
        return b;
    };
    FrameBench d1 = prepared(), d2 = prepared(), d3 = prepared();
    d1.run(DailySet::Divi);
    d2.run(DailySet::Days);
    d3.run(DailySet::Qemt);

    EXPECT_EQ(d1.x.MA52(K), 1000);                          // 51 valid closes
    EXPECT_EQ(d2.x.MA52(K), 981);                           // 51,000 / 52
    EXPECT_EQ(d3.x.MA52(K), 1001);                          // (1,101 + 900) / 2, rounded half away
    EXPECT_EQ(d3.x.MA9(K), 1046);                           // (1,101 + 990) / 2 = 1045.5
    EXPECT_EQ(d1.x.ABTK, 4);                                // D1 and D3 start after the high's bar
    EXPECT_EQ(d3.x.ABTK, 4);
    EXPECT_EQ(d2.x.ABTK, 5);                                // D2 counts it
    EXPECT_EQ(d2.x.ABT, 990);
    EXPECT_EQ(d1.x.AS75, 1000);
    EXPECT_EQ(d2.x.AS75, -1);                               // D2 leaves the 75-bar values
    EXPECT_EQ(d3.x.SHKE, -1);                               // D3 counts no SHKE
    EXPECT_EQ(d1.x.ind(K, 6), d1.x.STK);                    // only D1 stores the limit days
    EXPECT_EQ(d2.x.ind(K, 38), 0);
    EXPECT_EQ(d3.x.ind(K, 35), 0);
    EXPECT_EQ(d1.x.AvgLengthFlag, 9);
    EXPECT_EQ(d3.x.AvgLengthFlag, 0);
}

TEST(DailyFrame, CarryingTheWindowGivesWhatScanningItGives)
{
    SampleMarket market;
    ProgramState &state = market.state;
    state.barKind.CalcMode = 4;  // a daily mode without a rule set: the loads compute indicators only
    for (const DailySet set : {DailySet::Divi, DailySet::Days, DailySet::Qemt}) {
        for (int i = 1; i <= state.registered.StockCount; ++i) {
            CalcContext carried, scanned;
            ASSERT_EQ(LoadStockBars(state, carried, i, 700, 700), 700);
            ASSERT_EQ(LoadStockBars(state, scanned, i, 700, 700), 700);
            scanned.stepScratch.rescanEachBar = true;
            for (int K = 105; K <= 700; ++K) {
                CalcStandardIndicators(carried, K);
                CalcStandardIndicators(scanned, K);
                RuleScope a{state, carried, K}, b{state, scanned, K};
                DailyFrame(a, set);
                DailyFrame(b, set);
                if (set != DailySet::Days) {
                    DailyRunScores(a);
                    FallRunScore(b, scanned.AS8, 129);
                    RiseRunScore(b, scanned.AS8, 129);
                } else {  // D2's own, passing runs of equal lines in one step only on the carried window
                    DaysFallRunScore(a, carried.AS8, kDaysFallBars);
                    DaysRiseRunScore(a, carried.AS8, kDaysRiseBars);
                    DaysFallRunScore(b, scanned.AS8, kDaysFallBars);
                    DaysRiseRunScore(b, scanned.AS8, kDaysRiseBars);
                }
                const auto vars = [](const CalcContext &x) {
                    return std::vector<double>{double(x.AX),   double(x.AXKE),  double(x.AK),   double(x.AKKE),
                                               double(x.AXO),  double(x.AXKEO), double(x.AKO),  double(x.AKKEO),
                                               double(x.SHKE), x.BBX,           double(x.BAK),  x.BBL,
                                               double(x.BLK),  x.MACX,          double(x.MACXK), x.MACL,
                                               double(x.MACLK), x.RSIX,         x.RSIL,         double(x.STK),
                                               double(x.STK2), double(x.ABT),   double(x.BTPK), double(x.LCN),
                                               double(x.KKE),  double(x.LCN2),  double(x.KKE2)};
                };
                ASSERT_EQ(vars(carried), vars(scanned)) << "stock " << i << " bar " << K << " set " << int(set);
            }
            for (int r = 0; r <= 700; ++r) {
                ASSERT_EQ(carried.bars.BarInts[r], scanned.bars.BarInts[r]) << i << " " << r;
                ASSERT_EQ(carried.bars.BarVols[r], scanned.bars.BarVols[r]) << i << " " << r;
                ASSERT_EQ(carried.bars.BarInds[r], scanned.bars.BarInds[r]) << i << " " << r;
            }
        }
    }
}

// The carried count of look-back bars on bar K's line (SHKE) through many
// hundred distinct lines, which fill the count table and make it refill, with
// lines that come back every seventh and every thirteenth bar.
TEST(DailyFrame, CarriedLineCountsThroughManyDistinctLines)
{
    constexpr int kBars = 1498;  // a multiple of 7: the last line recurs
    for (const DailySet set : {DailySet::Divi, DailySet::Days}) {
        ProgramState view;
        CalcContext carried;
        carried.bars.resize(kBars + 1 + kBarTableSlack);
        carried.BarCount = kBars;
        for (int j = 1; j <= kBars; ++j) {
            const int32_t price = 1000 + j % 50;
            for (int c = 1; c <= 4; ++c)
                carried.IntRef(j, c) = price;
            carried.IntRef(j, 8) = j % 7 == 0 ? 500 : j % 13 == 0 ? 600 + j % 3 : 2000 + j;
            carried.VolRef(j, 1) = 1000 + j % 11;
        }
        CalcContext scanned = carried;
        scanned.stepScratch.rescanEachBar = true;
        for (int K = 4; K <= kBars; ++K) {
            RuleScope a{view, carried, K}, b{view, scanned, K};
            DailyFrame(a, set);
            DailyFrame(b, set);
            ASSERT_EQ(carried.SHKE, scanned.SHKE) << "bar " << K << " set " << int(set);
        }
        EXPECT_GT(carried.SHKE, 0);  // the last bar's line recurs in its look-back
    }
}

TEST(DiviSubCalBar, MarketSignsAreValidAndTheSameOnAnyNumberOfContexts)
{
    SampleMarket market;
    ProgramState &state = market.state;
    const int n = state.registered.StockCount;
    const std::vector<std::vector<int32_t>> serial = market.signs(false), parallel = market.signs(true);

    std::set<int32_t> allowed{0, 1, 6, 9, 29970, 29980, 29990};
    for (const divi::GridRule &rule : divi::GridRules()) {
        allowed.insert(rule.baseCode);
        for (const divi::GridItem &item : rule.rows->items)
            if (item.kind == divi::GridItem::Kind::Row || item.kind == divi::GridItem::Kind::Choice)
                allowed.insert(item.code);
    }
    std::set<int32_t> gridCodes;
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(parallel[i], serial[i]) << i;
        for (int32_t code : serial[i]) {
            EXPECT_TRUE(allowed.count(code)) << code;
            if (code >= 19210 && code <= 19680)
                gridCodes.insert(code);
        }
    }
    EXPECT_GT(gridCodes.size(), 20u);  // most cells occur in a few thousand bars
}
