#include "rules/daily/daily_frame.h"

#include "core/helpers.h"
#include "rules/common/run_scores.h"

#include <algorithm>

namespace tilm {

namespace {

using IntRow = std::array<int32_t, 14>;
using VolRow = std::array<double, 6>;
using IndRow = std::array<double, 42>;

// D3's start values of the window low and the lowest line: above any price, so
// only a valid bar of the window sets them.
constexpr int32_t kNeutralLow = 1000000000;

// When close(K) is exactly 0, open, high, low and close of bar K become close(K-1).
void RepairBarWithoutTrades(CalcContext &x, int K)
{
    if (x.close(K) != 0)
        return;
    const int32_t previous = x.close(K - 1);
    for (int c = 1; c <= 4; ++c)
        x.IntRef(K, c) = previous;
}

// The value of an average column once the newest j window bars are visited:
// the rounded mean of the valid closes (D2's 52-bar average always over 52
// bars), or D3's rounded midline of the running extremes; while the close sum is
// not positive, the previous bar's value.
double WindowAverage(const CalcContext &x, DailySet set, int j, int64_t sum, int valid, double previous)
{
    if (sum <= 0)
        return previous;
    if (set == DailySet::Qemt)
        return static_cast<double>(RoundHalfAway((static_cast<double>(x.AX) + x.AK) / 2));
    const int divisor = (set == DailySet::Days && j == 52) ? 52 : std::min(valid, j);
    return static_cast<double>(RoundHalfAway(static_cast<double>(sum) / divisor));
}

void StoreAverage(CalcContext &x, int K, DailySet set, int j, int64_t sum, int valid)
{
    switch (j) {
    case 9:
        x.IntRef(K, 6) = static_cast<int32_t>(WindowAverage(x, set, j, sum, valid, x.MA9(K - 1)));
        if (set != DailySet::Qemt)
            x.AvgLengthFlag = 9;
        break;
    case 26:
        x.IntRef(K, 7) = static_cast<int32_t>(WindowAverage(x, set, j, sum, valid, x.MA26(K - 1)));
        break;
    case 52:
        x.IntRef(K, 5) = static_cast<int32_t>(WindowAverage(x, set, j, sum, valid, x.MA52(K - 1)));
        break;
    case 75:
        x.IndRef(K, 24) = WindowAverage(x, set, j, sum, valid, x.MA75(K - 1));
        break;
    default:
        break;
    }
}

// Start values (taken before the repair of a bar without trades), the repair,
// then one pass over the window bars K .. K-n+1 and the look-back bars
// K-1 .. K-n. Every row it reads lies in 0 .. K, so it reads the rows directly.
void ScanWindow(CalcContext &x, int K, DailySet set)
{
    const bool qemt = set == DailySet::Qemt;
    const bool rsiRange = set == DailySet::Divi;
    const IntRow *ints = x.bars.BarInts.data();
    const VolRow *vols = x.bars.BarVols.data();
    const IndRow *inds = x.bars.BarInds.data();

    x.AS8 = ints[K][8];
    if (qemt) {
        x.AX = 0;
        x.AK = kNeutralLow;
        x.AXO = 0;
        x.AKO = kNeutralLow;
    } else {
        x.AX = ints[K][2];
        x.AK = ints[K][3];
        x.AXO = x.AKO = ints[K][8];
        x.SHKE = 0;
    }
    x.AXKE = x.AKKE = x.AXKEO = x.AKKEO = 0;
    x.MACX = x.MACL = inds[K][10];
    x.MACXK = x.MACLK = 0;
    x.BBX = x.BBL = vols[K][1];
    x.BAK = x.BLK = 0;
    if (rsiRange) {
        x.RSIX = 0;
        x.RSIL = inds[K][1];
    }

    RepairBarWithoutTrades(x, K);

    const int n = std::min(K, kDailyWindow);
    // D1 and D2 look back at most 129 bars; D3 as far as the window reaches.
    const int lookBack = qemt ? n : std::min(n, kDailyWindow - 1);
    int64_t sum = 0;  // closes of the valid window bars (64 bits: 130 large prices)
    int valid = 0;
    for (int j = 1; j <= n; ++j) {
        const int back = K - j;
        if (j <= lookBack) {
            const double volume = vols[back][1];
            if (volume > x.BBX) {
                x.BBX = volume;
                x.BAK = j;
            }
            if (x.BBL > volume) {
                x.BBL = volume;
                x.BLK = j;
            }
            const double macd = inds[back][10];
            if (macd > x.MACX) {
                x.MACX = macd;
                x.MACXK = j;
            }
            if (x.MACL > macd) {
                x.MACL = macd;
                x.MACLK = j;
            }
            if (!qemt && ints[back][8] == x.AS8)
                ++x.SHKE;
        }

        const int b = K + 1 - j;
        const IntRow &w = ints[b];
        if (w[3] > 0) {
            ++valid;
            if (w[2] > x.AX) {
                x.AX = w[2];
                x.AXKE = K - b;
            }
            if (w[3] <= x.AK) {  // among equal lows the oldest
                x.AK = w[3];
                x.AKKE = K - b;
            }
            if (w[8] > x.AXO) {
                x.AXO = w[8];
                x.AXKEO = K - b;
            }
            if (w[8] < x.AKO) {
                x.AKO = w[8];
                x.AKKEO = K - b;
            }
            sum += w[4];
        }

        if (j == 9 || j == 26 || j == 52 || j == 75)
            StoreAverage(x, K, set, j, sum, valid);

        if (rsiRange) {
            const double rsi = inds[back][1];
            if (rsi > x.RSIX)
                x.RSIX = rsi;
            if (x.RSIL > rsi)
                x.RSIL = rsi;
        }
    }
}

void StoreWindowColumns(CalcContext &x, int K, DailySet set)
{
    x.IndRef(K, 22) = x.AX;
    x.IndRef(K, 23) = x.AXKE;
    x.IndRef(K, 25) = x.AK;
    x.IndRef(K, 26) = x.AKKE;
    x.IndRef(K, 27) = x.BBX;
    x.IndRef(K, 28) = x.BAK;
    if (set == DailySet::Qemt)
        return;
    x.IndRef(K, 31) = x.AKO;
    x.IndRef(K, 32) = x.AKKEO;
    x.IndRef(K, 33) = x.AXO;
    x.IndRef(K, 34) = x.AXKEO;
    x.IndRef(K, 35) = x.SHKE;
    if (set != DailySet::Divi)
        return;
    x.IndRef(K, 36) = static_cast<double>(2 * int64_t{x.close(K)} - x.close(K - 1));
    x.IndRef(K, 37) = x.RSIX;
    x.IndRef(K, 38) = x.RSIL;
}

// The lowest low after the window high (ABT, ABTK; D2 counts the bar of the
// high too), and the highest high from there to bar K (BTP, BTPK); among equal
// values the oldest.
void ScanAfterHigh(CalcContext &x, int K, DailySet set)
{
    x.ABT = x.AX;
    x.ABTK = 0;
    const int first = K - x.AXKE + (set == DailySet::Days ? 0 : 1);
    for (int b = first; b <= K; ++b) {
        if (x.ABT > x.low(b)) {
            x.ABT = x.low(b);
            x.ABTK = K - b;
        }
    }
    x.IndRef(K, 19) = x.ABTK;
    if (set != DailySet::Days)
        x.IndRef(K, 20) = x.ABT;

    x.BTP = x.high(K);
    x.BTPK = 0;
    if (x.ABTK > 0) {
        for (int m = 0; m <= x.ABTK; ++m) {
            if (x.high(K - m) >= x.BTP) {
                x.BTP = x.high(K - m);
                x.BTPK = m;
            }
        }
    }
    if (set != DailySet::Days) {
        x.IndRef(K, 29) = x.BTP;
        x.IndRef(K, 30) = x.BTPK;
    }
}

// The rule variables of one bar: prices, averages, line, sign, candle body.
struct BarVars {
    int32_t &open, &high, &low, &close, &ma9, &ma26, &line, &bodyTop, &bodyBottom;
};

void SetBarVars(const CalcContext &x, int j, BarVars v)
{
    v.open = x.open(j);
    v.high = x.high(j);
    v.low = x.low(j);
    v.close = x.close(j);
    v.ma9 = x.MA9(j);
    v.ma26 = x.MA26(j);
    v.line = x.line(j);
    v.bodyTop = v.close > v.open ? v.close : v.open;
    v.bodyBottom = v.close > v.open ? v.open : v.close;
}

void SetRuleVariables(CalcContext &x, int K, DailySet set)
{
    SetBarVars(x, K, {x.AS1, x.AS2, x.AS3, x.AS4, x.AS6, x.AS7, x.AS8, x.ASH, x.ASL});
    SetBarVars(x, K - 1, {x.AL1, x.AL2, x.AL3, x.AL4, x.AL6, x.AL7, x.AL8, x.ALH, x.ALL});
    SetBarVars(x, K - 2, {x.AM1, x.AM2, x.AM3, x.AM4, x.AM6, x.AM7, x.AM8, x.AMH, x.AML});
    SetBarVars(x, K - 3, {x.AN1, x.AN2, x.AN3, x.AN4, x.AN6, x.AN7, x.AN8, x.ANH, x.ANL});
    x.IntRef(K, 12) = 0;
    x.AL12 = x.sign(K - 1);
    x.AM12 = x.sign(K - 2);
    x.AN12 = x.sign(K - 3);
    x.ASV = x.volume(K);
    x.ALV = x.volume(K - 1);
    if (set != DailySet::Days) {
        x.AS75 = x.MA75(K);
        x.AL75 = x.MA75(K - 1);
    }
}

// Percent distance of close(K) from column 6 and column 7; a bar without volume
// repeats the previous bar's, and a zero average is read as 1.
void SetDistances(CalcContext &x, int K)
{
    if (x.volume(K) <= 0) {
        x.IntRef(K, 11) = x.dev9(K - 1);
        x.IntRef(K, 10) = x.dev26(K - 1);
        return;
    }
    if (x.AS6 == 0)
        x.AS6 = 1;
    if (x.AS7 == 0)
        x.AS7 = 1;
    x.IntRef(K, 11) = TruncToInt32(static_cast<double>(x.AS4) / x.AS6 * 100 - 100);
    x.IntRef(K, 10) = TruncToInt32(static_cast<double>(x.AS4) / x.AS7 * 100 - 100);
}

}  // namespace

void DailyFrame(RuleScope &s, DailySet set)
{
    CalcContext &x = s.x;
    const int K = s.K;
    x.CurBar = K;
    ScanWindow(x, K, set);
    StoreWindowColumns(x, K, set);
    ScanAfterHigh(x, K, set);
    x.STK = BarsSinceLimitDown(s);
    if (set != DailySet::Qemt)
        x.STK2 = BarsSinceLimitUp(s);
    if (set == DailySet::Divi) {
        x.IndRef(K, 6) = x.STK;
        x.IndRef(K, 7) = x.STK2;
    }
    x.VolRef(K, 2) = (x.volume(K) + x.volume(K - 1) + x.volume(K - 2) + x.volume(K - 3)) / 4;
    SetRuleVariables(x, K, set);
    SetDistances(x, K);
}

int32_t DailyTrendClass(const CalcContext &x, DailySet set)
{
    if (x.AS6 < x.AS7)  // below: a cross down when bar K-1 was above
        return x.AL6 > x.AL7 ? 6 : 0;
    if (x.AL6 < x.AL7) {  // a cross up
        switch (set) {
        case DailySet::Divi:
            return (x.AL12 == 1 || x.AL12 == 2) ? 0 : 1;
        case DailySet::Days:
            return 1;
        case DailySet::Qemt:
            return x.AL12 == 1 ? 0 : (x.AL4 > x.AL6 ? 1 : 2);
        }
    }
    if (x.AS6 > x.AS7)
        return 9;
    // Equal lines on bar K, bar K-1 at or above.
    if (set == DailySet::Divi) {
        if (x.AL6 > x.AL7)
            return 6;
        return x.AL6 <= x.AS7 ? 9 : 0;
    }
    return x.AL6 > x.AS7 ? 6 : 9;
}

bool OnePriceStop(const CalcContext &x, int K, bool olderBarsToo)
{
    const bool onePrice = x.high(K - 1) == x.low(K - 1) || x.high(K - 2) == x.low(K - 2);
    return onePrice && x.open(K) > x.close(K) && (!olderBarsToo || x.open(K - 3) > x.close(K - 2));
}

double TradedOnBar(const ProgramState &view, const CalcContext &x, int K)
{
    const auto &traded = view.dates.TradedCount;
    const int pos = x.RecordOffset + K;
    return (pos >= 0 && pos < static_cast<int>(traded.size())) ? traded[pos] : 0;
}

}  // namespace tilm
