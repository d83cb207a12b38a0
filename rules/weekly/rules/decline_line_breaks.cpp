// A weekly rule for a black bar that breaks clearly below a decline line fitted
// to the closes of the last 25 bars (16 for high-priced stocks) and below the
// lowest low of those bars. Such a bar gets the base code 19470, which a list of
// patterns grades; a last test can turn 19470 or 29995 into 12520 or 29995.
//
// Prices, lines, ages, scores and price limits compare as integers; a decimal
// factor, a ratio, AS75 or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"

#include <vector>

namespace tilm {

namespace {

constexpr int32_t kBase19470 = 19470;
// The interim mark of the last grading step, replaced at once.
constexpr int32_t kMark110 = 110;

// Row of bar j as the decline line addresses it: wrapped into 1 .. BarCount,
// which is j itself for every bar the rule reads when K is a loaded bar.
int WrappedRow(const CalcContext &x, int j)
{
    return x.BarCount > 0 ? (j - 1) % x.BarCount + 1 : j;
}

// The stock's price divisor; 0 (or a stock outside the list) reads as 1.
int32_t PriceDivisor(const RuleScope &s)
{
    const std::vector<int32_t> &bt = s.view.registered.StockBT;
    const int idx = s.x.CurStockIdx;
    if (idx < 0 || idx >= static_cast<int>(bt.size()) || bt[idx] == 0)
        return 1;
    return bt[idx];
}

// Steps 1 to 4: bar K a black bar breaking below the decline line of the closes
// before it and below the lowest low of those bars.
bool BreaksBelowDeclineLine(const RuleScope &s, const CalcContext &x, const int K)
{
    // Bar K black and more than 2.5 % below its open, bar K-2 not a one-price
    // bar: the two terms that turn most bars away, tested before the window.
    if (!(0.975 * x.open(K) > x.close(K) && x.high(K - 2) > x.low(K - 2)))
        return false;

    const bool highPriced = static_cast<double>(x.close(K)) / PriceDivisor(s) > 400;
    const int t = highPriced ? 16 : 25;           // window length
    const double f = highPriced ? 0.125 : 0.159;  // least fall from the start bar to bar K-1
    const double d = highPriced ? 0.0928 : 0.01;  // least decline of the line
    const double m = highPriced ? 0.964 : 0.92;   // break margin below the line

    const int start = K - t - 1;
    const int32_t w = x.close(WrappedRow(x, start));
    if (!(w - x.close(WrappedRow(x, K - 1)) > f * w))
        return false;
    if (!(w > x.close(K)))
        return false;

    int64_t count = 0, positions = 0, closes = 0;
    int32_t lowest = w;
    for (int j = start + 1; j <= start + t; ++j) {
        const int row = WrappedRow(x, j);
        if (!(x.close(row) > 0))
            continue;
        ++count;
        positions += j - start;
        closes += x.close(row);
        if (0 < x.low(row) && x.low(row) < lowest)
            lowest = x.low(row);
    }
    if (!(closes > 0))
        return false;
    const int32_t decline = TruncToInt32((t + 1) * (static_cast<double>(w) * count - closes) / positions);

    return decline > d * w && lowest > x.close(K) && m * (int64_t{w} - decline) > x.close(K)
           && x.low(WrappedRow(x, start)) > x.close(K);
}

// Step 8: a recent window high on a flat sideways line.
void RecentHighFlatLine10380(CalcContext &x, int K)
{
    x.ASB12 = 13820;
    if (x.LCN == 3) {
        if (0.99 * x.open(K - 2) > x.close(K - 2) && x.AS7 > x.AS75 && x.AS75 > x.AS6)
            x.ASB12 = 14670;
    } else if (x.LCN == 4) {
        if ((x.AKKE > 124 && x.AM3 > 1.1 * x.AL2 && x.AXKEO > x.KKE) || (x.AKKE < 53 && x.AXKE > 18 && x.AXKEO == x.KKE)
            || (8 < x.STK && x.STK < 131))
            x.ASB12 = 29995;
    }
}

// Step 16: a black bar as the sideways line steps down after a long fall run.
void LongFallRun10380(CalcContext &x, int K)
{
    if (0.95 * x.AS1 > x.AS4 && x.AL4 > x.AL1) {
        if (x.close(K - 2) <= x.open(K - 2))
            x.ASB12 = ((x.KKE > 67 && x.BAK == 0 && x.AK == x.AS3)
                       || (x.KKE < 26 && x.AXKE < 69 && x.AXKEO > 64 && x.AKKE == 0 && x.LCN == 6))
                          ? 29995
                          : 14310;
        else
            x.ASB12 = (x.close(K - 2) <= x.AL4 && x.AS2 == x.AS1) ? 10380 : 11420;
    } else if (x.AL4 < x.AL1 && x.LCN == 6 && x.KKE > 52) {
        if ((x.AXKE < 84 && x.AXKEO > 63 && x.BAK < 35 && x.ind(K - x.KKE, 17) > 1)
            || (x.AXKE > 108 && x.AXKEO < 103 && x.BAK < 36) || (x.AXKE > 120 && x.AXKEO > 120 && x.BAK > 117))
            x.ASB12 = 29995;
        else if (x.BAK == 0 && x.AXKEO == x.KKE)
            x.ASB12 = 11580;
        else if (RatioAbove(x.AX, x.AK, 2.19) && x.AXKE > 117 && x.AKKE == 0 && x.STK < 10)
            x.ASB12 = 29995;
        else
            x.ASB12 = 15360;
    }
}

// Step 20: bars K-3 and K-5 closed above their lows, bar K's high above bar K-1's low.
void ClosesAboveLows10380(CalcContext &x, int K)
{
    if (x.LCN > 6) {
        x.ASB12 = 13280;
    } else if (x.KKE < 35 && x.AS2 > x.AS1) {
        if (x.LCN == 6) {
            x.ASB12 = (x.KKE == 34 && x.AXKE < 42 && x.AS8 == x.AL8) ? 29995 : 13940;
        } else if (x.AS2 > 1.0026 * x.AS1 && x.AL2 > x.AL1) {
            if (x.LCN == 5)
                x.ASB12 = (x.STK < 21 && x.AXKE > 63 && x.AKKE == 0 && x.SHKE < 10 && x.BAK < 20) ? 29995 : 19040;
            else if (x.AL2 > 1.0017 * x.AL1 && x.AL2 > 1.0008 * x.AS2 && x.KKE < 27 && x.AL4 < x.AL1 && x.AS3 < x.AS4
                     && x.AL2 > x.low(K - 2) && x.LCN == 4)
                x.ASB12 = 18070;
        }
    } else if (x.AS8 < x.AL8 && x.ABTK == 0 && x.LCN > 3 && x.AXKE > x.BAK + 2 && x.BAK > 51) {
        x.ASB12 = 17330;
    }
}

// Step 21: none of the patterns before opened.
void NoPatternOpened10380(CalcContext &x, int K)
{
    if (x.BAK < x.AKKE && x.AXKE < x.BAK && x.AXKE < 15 && x.LCN == 2 && x.AL4 < x.AL1
        && x.close(K - x.AXKE) > x.open(K - x.AXKE)) {
        x.ASB12 = 16280;
        return;
    }
    if (!(x.LCN == 4 && 0.98 * x.AS1 > x.AS4 && x.AL3 > x.AS2))
        return;
    if (x.AKKE > x.BAK && x.BAK > x.AXKE) {
        if (x.BAK < 59) {
            x.ASB12 = ((x.AKKE < 97 && x.KKE > 24 && x.AXKE < 32)
                       || (x.AKKE > 102 && x.AXKE < 30 && x.KKE > 26 && x.AKKE < 127))
                          ? 29995
                          : kMark110;
        } else if (x.close(K - x.AXKE) < x.open(K - x.AXKE)) {
            x.ASB12 = x.high(K - x.AXKE) > x.high(K - x.AXKE - 2) ? 11010 : 29995;
        } else {
            x.ASB12 = (x.AKKE > 121 && (x.ind(K - 1, 19) > 4 || x.AL4 > x.AL1)) ? 29995 : kMark110;
        }
        if (x.ASB12 == kMark110)
            x.ASB12 = 13460;
    } else if (x.AXKE < 102 && x.KKE < 57 && x.AL2 > x.AL3) {
        x.ASB12 = (x.STK < 8 && x.AXKE < 52 && x.SHKE < 6 && RatioAbove(x.AX, x.AK, 1.77)) ? 29995 : 18330;
    }
}

}  // namespace

int32_t VoskRule10380(RuleScope &s, CalcContext &x, const int K)
{
    if (!BreaksBelowDeclineLine(s, x, K))
        return x.ASB12;
    x.ASB12 = kBase19470;

    // Grading: the first pattern whose opening test holds.
    if (x.AL4 > x.AL1 && x.AS75 > x.AL2 && x.AS75 > x.close(K - 2) && x.close(K - 3) > x.AS75 && x.AS75 > x.AS2
        && x.AXKE < 15) {
        x.ASB12 = 15670;
    } else if (x.LCN == 3 && x.AXKE > 78 && x.BAK > x.AXKE && x.AKKE == 0 && x.KKE < 15 && 0.55 * x.AX > x.AK
               && x.STK > 50) {
        x.ASB12 = 14650;
    } else if (x.AXKE < 26 && x.AS75 > x.AS2 && x.KKE < 20 && x.AS8 == x.AL8 && x.AL4 < x.AL1 && x.BAK < x.AXKE
               && x.AXKE < x.AKKE && (x.LCN >= 3 || (x.LCN == 2 && x.KKE < 10))) {
        RecentHighFlatLine10380(x, K);
    } else if (x.LCN > 4 && 0.95 * x.AS1 > x.AS4 && x.AS8 == x.AL8 && x.AXKE < 26 && x.BAK < 26) {
        x.ASB12 = 11860;
    } else if (x.LCN == 1 && x.BAK > x.AXKE && x.AXKE < x.AKKE && 1.1 * x.AK > x.AS3 && x.AXKE > 29
               && 1.4 * x.AKO > x.AXO) {
        x.ASB12 = (52 < x.BAK && x.BAK < x.AKKE) ? 13260 : 17700;
    } else if ((0.98 * x.open(K - 5) > x.close(K - 5) || 0.98 * x.open(K - 4) > x.close(K - 4))
               && (0.65 * x.high(K - 5) > x.AS4 || 0.63 * x.high(K - 4) > x.AS4)) {
        if (x.AL1 > x.AL4 && x.KKE < 21)
            x.ASB12 = (0.97 * x.AL4 > x.AS4 && 0.97 * x.AS1 > x.AS4) ? 11080 : 17850;
        else if (0.81 * x.open(K - 3) > x.AS4 && x.STK > 1)
            x.ASB12 = 11000;
    } else if (x.LCN > 6 && x.KKE < 60 && 0.94 * x.AS1 > x.AS4) {
        x.ASB12 = 13270;
    } else if (x.LCN > 5 && 0.91 * x.AS1 > x.AS4 && x.KKE < 50) {
        x.ASB12 = 11070;
    } else if (x.LCN > 4 && 0.9 * x.AS1 > x.AS4 && x.KKE < 30) {
        if (!(x.AS2 <= x.AS1 && x.open(K - 2) <= x.low(K - 2) && x.open(K - 2) < x.close(K - 2)))
            x.ASB12 = 12680;
    } else if (x.high(K - 7) > 1.5 * x.close(K) && 0.91 * x.AS1 > x.AS4 && !s.limitBelow(x.close(K), x.close(K - 1))) {
        // close(K) > close(K-1) - width(close(K-1))
        x.ASB12 = 12010;
    } else if (x.LCN > 5 && x.AS4 < x.AS1 && x.AS8 < x.AL8) {
        LongFallRun10380(x, K);
    } else if (x.LCN == 4 && x.KKE < 17 && 0.95 * x.AS1 > x.AS4 && x.AL4 > x.AL1
               && 0.96 * x.open(K - 2) >= x.close(K - 2) && x.close(K - 3) <= x.open(K - 3)) {
        x.ASB12 = 13290;
    } else if (x.LCN == 5 && x.KKE < 30 && 0.98 * x.AS1 > x.AS4 && x.AS8 < x.AL8) {
        if (x.close(K - 2) > x.open(K - 2)) {
            if (x.AL4 > x.AL1)
                x.ASB12 = 12060;
        } else if (x.KKE < 22 && x.close(K - 3) > x.open(K - 3) && x.STK > 7) {
            x.ASB12 = 15100;
        }
    } else if (0.32 * x.AX > x.AS3 && x.AS8 < x.AL8) {
        if (x.LCN > 4)
            x.ASB12 = 14590;
        else if (x.LCN == 4) {
            if (x.high(K - 5) > x.low(K - 5))
                x.ASB12 = (50 < x.STK && x.STK < 54 && x.AXKE > 124) ? 29995 : 14730;
        } else if (x.AS2 >= x.AL3 && x.STK > 25) {
            x.ASB12 = 12790;
        }
    } else if (x.close(K - 3) > x.low(K - 3) && x.close(K - 5) > x.low(K - 5) && x.KKE < 66 && x.AL3 < x.AS2) {
        ClosesAboveLows10380(x, K);
    } else {
        NoPatternOpened10380(x, K);
    }

    // A fall run of score 2 from near the line high, long after the window low.
    if (x.ASB12 > 19199 && x.LCN == 2 && x.ABTK == 0 && x.AXKE < 39 && x.AX > int64_t{2} * x.AK
        && x.AXKE < x.AKKE && x.AKKE > 85 && x.AXKE > 25 && x.AS8 < x.AL8 && x.ABT > 0.55 * x.AX
        && x.line(K - x.KKE) < x.AXO && x.high(K - 2) > x.AL2)
        x.ASB12 = ((x.AKKE > 102 && x.AXKE > 35 && 0.61 * x.AX > x.AS4)
                   || (x.AKKE > 128 && x.AXKE > 27 && 0.56 * x.AX > x.AS4))
                      ? 29995
                      : 12520;
    return x.ASB12;
}

}  // namespace tilm
