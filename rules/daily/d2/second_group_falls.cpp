// D2 rules for steep falls of the candles themselves: a low far under a recent
// high, runs of three or four large black bars with or without gap-down opens,
// a fall below a falling sideways line, a 12-bar fall of more than 35 %, and two
// black bars of more than 7 %.
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a ratio,
// a volume or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written <= or >=.
#include "rules/daily/d2/days_rules.h"

#include <limits>

namespace tilm {

namespace {

bool Black(const CalcContext &x, int j) { return x.close(j) < x.open(j); }
bool White(const CalcContext &x, int j) { return x.close(j) > x.open(j); }

// Bar j fell by more than (1 - f) of its open: f x open > close.
bool FellMore(const CalcContext &x, int j, double f) { return f * x.open(j) > x.close(j); }

// The n bars K, K-1, ... K-n+1 each open below the close of the bar before them.
bool GapsDown(const CalcContext &x, int K, int n)
{
    for (int j = K; j > K - n; --j) {
        if (!(x.open(j) < x.close(j - 1)))
            return false;
    }
    return true;
}

// c[K] < c[K-1] < ... < c[K-n].
bool ClosesFall(const CalcContext &x, int K, int n)
{
    for (int j = K; j > K - n; --j) {
        if (!(x.close(j) < x.close(j - 1)))
            return false;
    }
    return true;
}

// a - b without overflow.
int64_t Diff(int32_t a, int32_t b) { return int64_t{a} - b; }

// num / den < bound; a zero divisor makes it not hold.
bool RatioBelow(double num, double den, double bound) { return den != 0 && num / den < bound; }

}  // namespace

// A low at most 32 % of a recent high.
int32_t DaysRule10040(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    // The highest high before bar K, back to the first bar that went lower than
    // bar K (that bar's high still counts); bars without a low are passed over.
    int32_t H = x.high(K);
    int age = 0;
    const int n = K < 130 ? K - 1 : 129;
    for (int d = 1; d <= n; ++d) {
        const int j = K - d;
        if (x.low(j) <= 0)
            continue;
        if (x.high(j) > H) {
            H = x.high(j);
            age = d;
        }
        if (x.low(j) < x.low(K))
            break;
    }
    const double deep = 0.32 * H;
    if (x.low(K) > deep)
        return code;

    code = 18280;
    if (age <= 30)
        return code = 18140;
    if (age <= 100 && 0.94 * x.AS1 > x.AS4)
        return code = 18040;

    if (x.close(K) > deep) {
        // The four white bars from the window high back are read only once the
        // age puts them inside the tables.
        const bool whiteBeforeHigh = x.LCN == 1 && 116 < x.AXKE && x.AXKE < 126
                                     && White(x, RowBefore(K, x.AXKE)) && White(x, RowBefore(K, x.AXKE, 1))
                                     && White(x, RowBefore(K, x.AXKE, 2)) && White(x, RowBefore(K, x.AXKE, 3));
        if (whiteBeforeHigh
            || (x.LCN == 1 && x.AXKE > 127 && x.AXKEO > 119 && x.KKE < 4 && x.AS4 < x.AS1 && x.AL4 < x.AL1)
            || (x.LCN == 2 && x.AXKE < 123 && x.AXKEO > 120 && x.KKE < 7 && x.AS4 > x.AS1 && x.AL4 < x.AL1))
            return code = 29995;
        return code = 18170;
    }

    if (age <= 60 && 1.02 * x.AS1 > x.AS4) {
        code = 10080;
    } else if (age <= 100 && x.AS4 < x.AS1) {
        code = 18150;
    } else if (x.AL1 < x.AL4 && x.AS4 < x.AS1) {
        code = 19150;
    } else if (x.AS4 == x.AS1) {
        if (age <= 67)
            code = 10040;
        else if (119 <= age && age <= 129)
            code = (x.LCN == 3 && x.AXKE < 128 && x.AXKEO > 105 && x.AS2 > x.AL3 && x.BAK < 112) ? 29995 : 18270;
    } else if (x.AS4 > x.AS1) {
        code = age <= 80 ? 10140 : 19040;
    } else if (0.95 * x.AS1 > x.AS4 && x.high(K - 2) > x.high(K - 1) && Black(x, K - 2)) {
        code = 18130;
    }
    return code;
}

// Four falling black bars.
int32_t DaysRule10030(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    const bool patternA = FellMore(x, K, 0.965) && FellMore(x, K - 1, 0.965) && FellMore(x, K - 2, 0.965)
                          && FellMore(x, K - 3, 0.965) && GapsDown(x, K, 3) && x.close(K - 3) > 1.23 * x.low(K)
                          && x.LCN > 2;
    if (patternA) {
        if (x.LCN == 3)
            code = 10100;
        else if (x.AKKE < 126 && x.AXKE < 15)
            code = 10030;
        return code;
    }
    if (0.9 * x.AS1 > x.AS4 && FellMore(x, K - 1, 0.93) && FellMore(x, K - 2, 0.9) && ClosesFall(x, K, 2)
        && 0.73 * x.open(K - 2) > x.close(K))
        code = 29030;
    return code;
}

namespace {

// The eight window shapes under which three black bars without gap-down opens
// after a trend class 0 are no buy.
bool NoBuyAfterThreeBlackBars(const CalcContext &x)
{
    return (x.AKKE > 128 && x.AKKEO > 128 && x.AXKE < 28 && x.AXKEO > 26 && x.STK == 3)
           || (x.AKKE < 99 && x.AKKEO > 64 && x.AXKE < 13 && x.AXKEO > 2 && x.BAK > 44)
           || (x.AKKE < 95 && x.AKKEO > 86 && x.AXKE < 35 && x.AXKEO > 26 && x.BAK == 1)
           || (x.AKKE < 112 && x.AKKEO > 106 && x.AXKE < 63 && x.AXKEO > 60 && x.BAK < 13)
           || (x.AKKE < 129 && x.AKKEO > 125 && x.AXKE < 93 && x.AXKEO > 64 && x.BAK > 123)
           || (x.AKKE < 126 && x.AKKEO > 124 && x.AXKE < 62 && x.AXKEO > 60 && x.BAK < 2)
           || (x.AKKE < 105 && x.AKKEO > 65 && x.AXKE < 24 && x.AXKE == x.AXKEO && x.BAK == x.AXKE)
           || (x.AKKE < 46 && x.AXKE > 127 && x.AXKEO > 125 && 21 < x.BAK && x.BAK < 24);
}

// Three falling black bars after a trend class other than 0 and without three
// gap-down opens, bar K-4 opening at least 30 % above bar K's close.
void FarAboveOnFourBack(const RuleScope &s, const CalcContext &x, const int K, int32_t &code)
{
    if (x.LCN == 2) {
        code = x.volume(K - 1) == x.BBX ? 20110 : 19390;
        return;
    }
    if (!(int64_t{x.AS4} > int64_t{x.AL4} - s.width(x.AL4)))
        return;
    if (x.ABTK >= 15) {
        // The line where the rise before the fall run began: the run of bar
        // K-KKE's stored rise score back from that bar.
        const int runStart = RowBefore(K, x.KKE);
        const int32_t riseLength = TruncToInt32(x.ind(runStart, 18));
        if (x.AS4 >= x.line(RowBefore(runStart, riseLength)))
            return;
    }
    if (x.AXKE > 12 && x.STK > 32)
        code = 10130;
}

}  // namespace

// Three black bars of more than 3.5 %.
int32_t DaysRule10130(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int32_t incoming = code;

    if (!(FellMore(x, K, 0.965) && FellMore(x, K - 1, 0.965) && FellMore(x, K - 2, 0.965) && x.LCN >= 2))
        return code;

    if (!ClosesFall(x, K, 2)) {
        code = 0.905 * x.open(K) > x.close(K) ? 20020 : 19320;
        return code;
    }
    if (FellMore(x, K - 3, 0.965) && x.LCN > 2) {
        if (x.open(K - 4) >= 1.3 * x.close(K))
            code = 19240;
        else if (x.AXKE < 9 && x.AXKEO > 4 && x.AKKE < 85 && x.AKKEO > 76 && x.BAK > 31
                 && RatioBelow(x.AX, x.AK, 1.84))
            code = 29995;
        else
            code = 18240;
    } else if (incoming == 0) {
        if (GapsDown(x, K, 3))
            code = (x.AKKE < 88 && x.AKKEO > 85 && x.AXKE < 61 && x.AXKEO > 57 && x.BAK > 84) ? 29995 : 19120;
        else
            code = NoBuyAfterThreeBlackBars(x) ? 29995 : 19110;
    } else if (GapsDown(x, K, 3)) {
        code = 19310;
    } else if (x.open(K - 4) >= 1.3 * x.close(K)) {
        FarAboveOnFourBack(s, x, K, code);
    } else {
        code = x.open(K - 4) >= 1.2 * x.close(K) ? 19580 : 19510;
    }
    return code;
}

// Three black bars of more than 2.35 % after a fall of more than 15 %.
int32_t DaysRule19140(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (!(FellMore(x, K, 0.9765) && FellMore(x, K - 1, 0.9765) && FellMore(x, K - 2, 0.9765) && ClosesFall(x, K, 3)
          && 0.85 * x.open(K - 2) > x.close(K)))
        return code;

    if (FellMore(x, K - 3, 0.9765))
        code = GapsDown(x, K, 2) ? 19300 : 19230;
    else if (x.open(K - 2) >= 1.3 * x.close(K))
        code = 19140;
    else
        code = GapsDown(x, K, 2) ? 19340 : 19490;
    return code;
}

// Four gapping black bars, or four black bars after a fall.
int32_t DaysRule19070(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int32_t incoming = code;

    if (Black(x, K) && Black(x, K - 1) && Black(x, K - 2) && Black(x, K - 3) && GapsDown(x, K, 4)) {
        const double c = x.close(K);
        if (x.open(K - 4) > 1.3 * c && 0.987 * x.AS1 > x.AS4) {
            const bool noBuy =
                (x.LCN == 2 && x.KKE < 4 && x.AXKE < 85 && 0.9 * x.AN3 > x.AM2 && x.BAK < 3)
                || (x.BAK == 0 && x.AXKE < 107 && 0.9 * x.AL4 > x.AS1 && x.AXKEO > 128)
                || (x.KKE < 5 && x.AXKE < 11 && x.AKKEO > 122 && 0.9 * x.AL4 > x.AS1)
                || (x.LCN == 4 && x.AXKE < 8 && x.AXKEO > 5 && x.BAK < 3 && x.AKKE == 0);
            code = noBuy ? 29995 : 19070;
        } else if (x.open(K - 4) > 1.2 * c) {
            code = 19440;
        }
    }
    if (code != incoming)
        return code;

    // Black bars K and K-3 with K-1 and K-2 black or doji.
    if (Black(x, K) && x.close(K - 1) <= x.open(K - 1) && x.close(K - 2) <= x.open(K - 2) && Black(x, K - 3)) {
        const double c = x.close(K);
        if (x.open(K - 3) > 1.4 * c)
            code = Black(x, K - 2) && Black(x, K - 1) ? 19550 : 19250;
        else if (x.open(K - 3) > 1.3 * c)
            code = 19410;
        else if (x.open(K - 3) > 1.2 * c)
            code = 19360;
    }
    return code;
}

namespace {

// Bar K closes below the falling sideways line after a fall run of more than 3
// that began less than 8 bars back.
void BelowLineShortRun(const CalcContext &x, int K, int32_t &code)
{
    if (!FellMore(x, K, 0.965)) {
        if (Black(x, K) && Black(x, K - 1))
            code = 19590;
        return;
    }
    if (GapsDown(x, K, 2)) {
        code = 18200;
        const bool noBuy =
            (x.AKKE == 0 && x.low(K - 2) > 1.19 * x.AL2 && x.BAK == 1)
            || (x.BAK == 3 && Diff(x.high(K - 3), x.close(K - 3)) > Diff(x.close(K - 3), x.open(K - 3))
                && Diff(x.high(K - 2), x.open(K - 2)) > 6.6 * Diff(x.open(K - 2), x.close(K - 2))
                && Diff(x.AL2, x.AL1) > 2.6 * Diff(x.AS1, x.AS4));
        if (noBuy)
            code = 29995;
    } else if (x.high(K - 3) > 1.3 * x.low(K)) {
        code = 19010;
        if (x.BAK == 1 && x.AKKE < 70 && x.AKKEO > 68 && x.AXKE < 4 && x.AXKEO > 2
            && Diff(x.AM2, x.AM1) > 23.2 * Diff(x.AM1, x.AM4))
            code = 29995;
    }
}

}  // namespace

// A fall below a falling sideways line.
int32_t DaysRule18200(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (!(x.line(K) < x.line(K - 1) && x.LCN >= 3))
        return code;

    const bool bigBlack = FellMore(x, K, 0.965);
    if (x.close(K) < x.line(K)) {
        if (x.LCN > 3 && x.KKE < 8)
            BelowLineShortRun(x, K, code);
        else if (x.LCN > 3 && bigBlack)
            code = 19090;
        else if (x.LCN == 3 && bigBlack)
            code = GapsDown(x, K, 2) ? 19030 : 19280;
    } else if (x.KKE < 8 && bigBlack && x.open(K) < x.close(K - 1)) {
        if (x.high(K - 3) > 1.4 * x.low(K))
            code = 19060;
        else if (Black(x, K - 1))
            code = 19420;
    }
    return code;
}

// A 12-bar fall of more than 35 %.
int32_t DaysRule18210(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    const double roc12 = x.ind(K, 14);
    if (roc12 < -35)
        code = 19400;

    const bool shadowOnK = x.AS4 > x.AS3 || x.AS2 > x.AS1;
    const bool shadowedK1 = (x.AL4 < x.AL1 && (x.AL4 > x.AL3 || x.AL2 > x.AL1))
                            || (x.AL4 > x.AL1 && (x.AL1 > x.AL3 || x.AL2 > x.AL4));
    if (roc12 < -40 && 0.9 * x.AS1 > x.AS4 && shadowOnK && shadowedK1) {
        const bool onePriceRun = x.close(K - 4) == x.low(K - 4) && x.high(K - 5) == x.low(K - 5)
                                 && x.high(K - 6) == x.low(K - 6);
        const bool noBuy = onePriceRun
                           || (x.AXKE < 11 && x.AXKEO > 9 && x.AKKE < 64 && x.AKKEO > 61 && x.BAK < 8)
                           || (x.LCN == 2 && 0.96 * x.AS1 > x.AS4 && x.AKKE > 87 && x.BAK > x.AKKE);
        code = noBuy ? 29995 : 18210;
    }
    return code;
}

// Two black bars of more than 7 %.
int32_t DaysRule19130(RuleScope &, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int32_t incoming = code;

    if (!(FellMore(x, K, 0.93) && FellMore(x, K - 1, 0.93) && ClosesFall(x, K, 2)))
        return code;

    if (0.85 * x.open(K - 2) > x.close(K)) {
        if (incoming == 0) {
            const bool noBuy =
                (x.AXKE < 34 && x.AXKEO > 25 && x.AKKE < 94 && x.AKKEO > 85 && x.BAK == 0)
                || (x.AXKE < 88 && x.AXKEO > 94 && x.AKKE < 129 && x.AKKEO > 127 && x.BAK > 119)
                || (x.AXKE < 81 && x.AXKEO > 75 && x.AKKE == 0 && x.AKKEO > 114 && 68 < x.BAK && x.BAK < x.AXKEO);
            code = noBuy ? 29995 : 19130;
        } else {
            code = (x.ind(K - 1, 17) == 1.0 && x.AKKE < 129) ? 26130 : 19470;
        }
    } else {
        code = 0.9 * x.open(K - 2) > x.close(K) ? 19270 : 19260;
    }
    return code;
}

}  // namespace tilm
