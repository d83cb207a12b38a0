/*
 * Checks the standard indicators on small hand-built contexts against values worked out by hand.
 * Each test fills rows with chosen closes, sets the previous bar's indicator values or rule
 * variables where a fallback or a window needs them, runs one indicator at bar K, and reads back
 * the table cells and the RSI and MACD fields.
 */
#include "core/calc_context.h"
#include "calc/indicators.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tilm;

namespace {

// A context whose rows 1..n hold the closes given (open, high and low equal the
// close) with the same volume each.
CalcContext WithCloses(const std::vector<int32_t> &closes, double volume = 10)
{
    // resetRows(n + 210) leaves spare rows past the last close, so windows and later bars read
    // zeros rather than leftover values.
    CalcContext ctx;
    const int n = int(closes.size());
    ctx.resetRows(n + 210);
    ctx.BarCount = n;
    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= 4; ++c)
            ctx.IntRef(r, c) = closes[r - 1];
        ctx.VolRef(r, 1) = volume;
    }
    return ctx;
}

std::vector<int32_t> Rising(int from, int count)
{
    std::vector<int32_t> closes;
    for (int k = 0; k < count; ++k)
        closes.push_back(from + k);
    return closes;
}

}  // namespace

TEST(StandardIndicators, RisingClosesGiveFullStrength)
{
    // Every close rises by 1, so each window holds only up-moves. RSI is 100, psychological is
    // 12/12, and with no down or flat volume the volume ratio takes its cap of 1000.
    CalcContext ctx = WithCloses(Rising(100, 21));  // 100, 101, ..., 120
    const int K = 21;
    CalcStandardIndicators(ctx, K);
    EXPECT_EQ(ctx.RSI, 100);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 1), 100);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 12), 1);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 13), 1000);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 14), 11);  // 120 over 108: 11.1 %
    // The mean of closes 101..120 is 110.5.
    EXPECT_DOUBLE_EQ(ctx.ind(K, 2), 110.5);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 4), 1.64);  // 9.5 over a deviation of 5.766: 1.6475, truncated
}

TEST(StandardIndicators, FlatClosesRepeatThePreviousValues)
{
    CalcContext ctx = WithCloses(std::vector<int32_t>(25, 500));
    const int K = 25;
    // Flat closes give no up or down moves and no deviation, so RSI and %B fall back to the
    // previous bar's values set here.
    ctx.IndRef(K - 1, 1) = 55.5;
    ctx.IndRef(K - 1, 4) = -1.23;
    CalcRsi14(ctx, K);
    CalcBand20(ctx, K);
    EXPECT_EQ(ctx.RSI, 56);  // rounded half away from zero
    EXPECT_DOUBLE_EQ(ctx.ind(K, 3), 0);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 4), -1.23);

    ctx.IndRef(K - 1, 1) = -2.5;
    CalcRsi14(ctx, K);
    EXPECT_EQ(ctx.RSI, -3);

    CalcVolumeRatio14(ctx, K);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 13), 100);  // only flat volume: (flat/2) / (flat/2)
    // A zero close 12 bars back makes the rate of change 0 instead of dividing by zero.
    ctx.IntRef(K - 12, 4) = 0;
    CalcRoc12(ctx, K);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 14), 0);
}

TEST(StandardIndicators, MacdStartsFromZeroAveragesOnTheFirstComputedBar)
{
    // The averages at bar 104 are still 0, so e1 = 2·1000/13 = 153.85 and e2 = 2000/27 = 74.07,
    // giving MACD 79.77. The signal adds nine MACDs over 9, and only bar 105's is non-zero:
    // 79.77/9 = 8.86.
    CalcContext ctx = WithCloses(std::vector<int32_t>(120, 1000));
    CalcMacd(ctx, 105);
    EXPECT_NEAR(ctx.ind(105, 10), 79.7720797720798, 1e-12);
    EXPECT_NEAR(ctx.ind(105, 11), 8.86356441911998, 1e-13);
    EXPECT_DOUBLE_EQ(ctx.MACD, ctx.ind(105, 10));
    EXPECT_DOUBLE_EQ(ctx.ind(105, 9), ctx.ind(105, 10) - ctx.ind(105, 11));
    EXPECT_NEAR(ctx.ema(105, 9), 2000.0 / 13, 1e-12);
    EXPECT_NEAR(ctx.ema(105, 10), 2000.0 / 27, 1e-12);

    CalcMacd(ctx, 106);  // the averages carry on from bar 105
    EXPECT_NEAR(ctx.ema(106, 9), 2000.0 / 13 + 2 * (1000 - 2000.0 / 13) / 13, 1e-9);
    EXPECT_NEAR(ctx.ind(106, 11), (ctx.ind(105, 10) + ctx.ind(106, 10)) / 9, 1e-12);
}

TEST(StandardIndicators, DirectionalMovementAndStochasticReadTheRuleVariables)
{
    CalcContext ctx = WithCloses(std::vector<int32_t>(30, 100));
    const int K = 30;
    // What the previous bar's step left: high, low of bar K-1; high, low, close of K-2.
    ctx.AS2 = 110, ctx.AS3 = 100, ctx.AS4 = 108;
    ctx.AL2 = 105, ctx.AL3 = 98, ctx.AL4 = 104;
    // True range is max(110−100, 110−104, 104−100) = 10. The up move 110−105 = 5 beats the down
    // move 98−100 = −2, so down becomes 0 and DX = 100·(0.5−0)/(0.5+0) = 100.
    CalcDmi14(ctx, K);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 5), 10);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 6), 5);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 7), 0);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 8), 100);

    struct Move {
        int32_t high, previousHigh, low, previousLow;
        double up, down;
    };
    // The three cases: both moves negative (−5, −2) give 0, 0. An up move of 1 against a down move
    // of 2 keeps only the down move. Equal moves of 1 and 1 cancel to 0, 0.
    for (const Move m : {Move{100, 105, 101, 99, 0, 0}, Move{106, 105, 97, 99, 0, 2}, Move{106, 105, 98, 99, 0, 0}}) {
        ctx.AS2 = m.high, ctx.AL2 = m.previousHigh, ctx.AS3 = m.low, ctx.AL3 = m.previousLow;
        CalcDmi14(ctx, K);
        EXPECT_DOUBLE_EQ(ctx.ind(K, 6), m.up) << m.high << " " << m.low;
        EXPECT_DOUBLE_EQ(ctx.ind(K, 7), m.down) << m.high << " " << m.low;
    }
    // No range anywhere in the 14 bars: the previous index stays.
    CalcContext flat = WithCloses(std::vector<int32_t>(30, 100));
    flat.IndRef(K - 1, 8) = 42;
    CalcDmi14(flat, K);
    EXPECT_DOUBLE_EQ(flat.ind(K, 8), 42);

    ctx.AS2 = 110, ctx.AS3 = 100, ctx.AS4 = 108;
    // Over the nine earlier bars, the high of 120 at K−3 and the low of 90 at K−4 set the range.
    // That gives 108−90 = 18 and 120−90 = 30.
    ctx.IntRef(K - 3, 2) = 120;
    ctx.IntRef(K - 4, 3) = 90;
    ctx.IntRef(K - 5, 3) = 0;  // a low of 0 never counts
    ctx.IndRef(K - 1, 19) = 6;
    ctx.IndRef(K - 1, 20) = 30;
    CalcStochastic9(ctx, K);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 19), 18);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 20), 30);
    EXPECT_DOUBLE_EQ(ctx.ind(K, 21), 40);  // 100 (18 + 6) / (30 + 30)
}
