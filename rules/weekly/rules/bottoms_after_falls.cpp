// Five weekly rules judging bottoms after falls: small-bodied bars with a wide
// range under falling averages, falls that started above the 26-bar average,
// black bars at the end of long fall runs of the sideways line, a fall measured
// by a scan of the sideways line and the highs back over the window, and a white
// hammer far below the 26-bar average.
//
// Prices, lines, ages, scores and price limits compare as integers; a decimal
// factor, a ratio or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written <= or >=. Where a rule runs in stages,
// each stage runs after the one before and overwrites the code it set.
#include "rules/weekly/vosk_rules.h"

#include <algorithm>

namespace tilm {

int32_t VoskRule12080(RuleScope &s, CalcContext &x, const int K)
{
    // Every code needs a fall score above 2; the second pattern returns
    // without one, and the others do not open: tested before any bar is read.
    if (!(x.LCN > 2))
        return x.ASB12;

    // A black or flat bar K with a small body and a range of more than 7 %, closing below close(K-1).
    if (1.004 * x.close(K) >= x.open(K) && x.AS4 <= x.AS1 && x.close(K - 1) < x.open(K - 1)
        && x.close(K - 1) > x.close(K) && 0.93 * x.high(K) > x.low(K) && x.line(K) < x.line(K - 1)
        && x.close(K) <= x.MA9(K) && x.MA9(K) <= x.MA26(K) && x.LCN > 2) {
        x.ASB12 = 15170;
        if (x.LCN > 3 && 0.87 * x.AL2 > x.AS3) {
            if (x.AS2 < x.AL3)
                x.ASB12 = 14710;
            else if (0.995 * x.AS1 > x.AS4 || x.AL4 != x.AL3 || x.close(K - 2) < x.open(K - 2))
                x.ASB12 = 13530;
            return x.ASB12;
        }
        if (x.high(K - 7) > 1.39 * x.close(K) && x.AS4 < x.AS1) {
            x.ASB12 = 12100;
            return x.ASB12;
        }
        if (x.KKE < 19 && x.AS2 - x.AS1 < x.AS4 - x.AS3) {
            x.ASB12 = 12080;
            return x.ASB12;
        }
        if (x.KKE > 19 && x.AS2 - x.AS1 > x.AS4 - x.AS3) {
            x.ASB12 = 14470;
            return x.ASB12;
        }
        if (x.BAK - x.AXKE == 21 || x.AXKE > 127 || (x.AXKE < 52 && x.BAK > 104)
            || (int64_t{5} * (x.AS1 - x.AS4) < x.AS4 - x.AS3 && x.LCN == 5))
            x.ASB12 = 29995;
        return x.ASB12;
    }

    // A white or flat bar K with a small body inside the body of a black bar K-1.
    if (1.003 * x.open(K) >= x.close(K) && x.AS4 >= x.AS1 && x.close(K - 1) < x.open(K - 1)
        && x.close(K - 1) > x.open(K) && 0.93 * x.high(K) > x.low(K) && x.line(K) < x.line(K - 1)
        && x.close(K) <= x.MA9(K) && x.MA9(K) <= x.MA26(K)) {
        // AS3 > AL4 - width(AL4)
        if (!(x.LCN >= 3 && x.KKE < 64 && x.AS2 < x.AL2 && !s.limitBelow(x.AS3, x.AL4)))
            return x.ASB12;
        x.ASB12 = (x.KKE >= 19 && 1.1 * x.AS3 <= x.AL3 && x.AKKE == 0) ? 29995 : 13720;
        return x.ASB12;
    }

    // Three small black or flat bodies in a row after a black bar K-3.
    if (1.01 * x.close(K - 2) >= x.open(K - 2) && x.close(K - 2) <= x.open(K - 2) && x.close(K - 3) < x.open(K - 3)
        && x.close(K - 3) > x.close(K - 2) && 0.94 * x.high(K - 2) > x.low(K - 2) && x.LCN > 2
        && 1.01 * x.close(K - 1) >= x.open(K - 1) && x.close(K - 1) <= x.open(K - 1) && 1.01 * x.close(K) >= x.open(K)
        && x.close(K) <= x.open(K) && (x.AS2 > x.AS1 || x.AS3 < x.AS4)) {
        x.ASB12 = 15790;
        return x.ASB12;
    }

    // Four small black or flat bodies in a row, the oldest strictly within 1 %.
    if (x.LCN > 2 && 1.01 * x.close(K - 3) > x.open(K - 3) && x.close(K - 3) < x.open(K - 3)
        && 1.01 * x.close(K - 2) >= x.open(K - 2) && x.close(K - 2) <= x.open(K - 2)
        && 1.01 * x.close(K - 1) >= x.open(K - 1) && x.close(K - 1) <= x.open(K - 1) && (x.AL2 > x.AL1 || x.AL3 < x.AL4)
        && 1.01 * x.close(K) >= x.open(K) && x.close(K) <= x.open(K) && (x.AS2 > x.AS1 || x.AS3 < x.AS4)
        && x.AS4 >= x.open(K - 2) && x.KKE < 21)
        x.ASB12 = 15860;
    return x.ASB12;
}

namespace {

// The interim mark of VoskRule11340 that it replaces before it returns.
constexpr int32_t kMark110 = 110;

}  // namespace

int32_t VoskRule11340(RuleScope &, CalcContext &x, const int K)
{
    // A fall run of the sideways line that started above the 26-bar average.
    if (!(x.LCN > 2 && x.AL8 > x.AS8 && x.line(K - x.KKE) > x.MA26(K - x.KKE) && x.KKE < 21
          && (x.AS2 < x.AS7 || x.AL4 < x.AL7)))
        return x.ASB12;
    x.ASB12 = 19610;

    if (x.BAK < x.AKKE && x.AXKE < x.BAK && x.AXKE < 20 && x.LCN == 3 && x.STK == kNoLimitDay
        && x.close(K - x.AXKE) > x.open(K - x.AXKE)) {
        if (x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.open(K - 2) > x.close(K - 2) && x.open(K - 3) > x.close(K - 3)
            && (x.open(K - 4) > x.close(K - 4) || x.open(K - 5) > x.close(K - 5)))
            x.ASB12 = 13100;
        return x.ASB12;
    }

    if (x.LCN == 3 && x.AS4 > x.AS1) {
        if (0.6 * x.AX > x.AS4 && 1.006 * x.AS1 > x.AS4 && x.AS2 > x.AL3 && x.ind(K - 1, 19) < 51
            && x.ind(K - x.KKE, 17) == 1) {
            x.ASB12 = 13570;
            return x.ASB12;
        }
        if (!(1.02 * x.AS1 > x.AS4 && x.AL3 > x.AS2 && x.KKE > 5 && x.AKKE > 55 && x.AXKE < 100
              && x.AS8 > 0.8 * x.AL8 && x.AX > 1.7 * x.AK))
            return x.ASB12;
        if (x.AX > 3.5 * x.AK)
            x.ASB12 = 20450;
        else
            x.ASB12 = (x.AXKE < 24 && x.AKKE > 115 && RatioBelow(x.AX, x.AK, 1.77) && x.BAK > 69) ? 29995 : 15830;
        return x.ASB12;
    }

    if (x.LCN > 3) {
        if (0.7 * x.AS7 > x.AS4) {
            x.ASB12 = (x.STK < 5 || x.AS4 > 1.1 * x.AS1) ? 29995 : 13990;
            return x.ASB12;
        }
        if (0.8 * x.AS7 > x.AS4) {
            if (x.LCN > 5) {
                if (x.low(K - 130) > 0 && 1.073 * x.AS1 > x.AS4 && 1.114 * x.AS3 > x.AS2)
                    x.ASB12 = kMark110;
            } else if (x.LCN == 5 && x.AS4 > x.AS1) {
                if (1.066 * x.AS1 > x.AS4
                    && x.open(K - 2) - x.low(K - 2) < int64_t{11} * (x.high(K - 2) - x.open(K - 2))
                    && x.AS2 - x.AS1 < int64_t{16} * (x.AS1 - x.AS3))
                    x.ASB12 = kMark110;
            } else if (x.LCN == 5) {
                if (1.174 * x.AS8 > x.AS1 && x.AS1 != x.AS4)
                    x.ASB12 = kMark110;
            } else if (x.LCN == 4 && x.STK > 10) {
                if (x.AS4 < x.AS1 && x.AXKE < 117 && x.BAK < 110)
                    x.ASB12 = 18310;
                else if (x.AS4 > x.AS1 && x.AXKE > 12 && 1.075 * x.AS1 > x.AS4 && x.BAK > 0 && x.AS2 > x.AL3
                         && x.ind(K - x.KKE, 17) < 3)
                    x.ASB12 = 19170;
            }
            if (x.ASB12 == kMark110)
                x.ASB12 = 18030;
            return x.ASB12;
        }
        if (x.AS4 > x.AS1 && 0.95 * x.AL1 > x.AL4 && 0.95 * x.open(K - 3) > x.close(K - 3)
            && x.close(K - 4) > x.open(K - 4) && 0.95 * x.open(K - 5) > x.close(K - 5))
            x.ASB12 = 11340;
        return x.ASB12;
    }

    // LCN = 3 and bar K not white.
    if (x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AL2 < x.AS2 && x.AL3 > x.AS3)
        x.ASB12 = 14570;
    return x.ASB12;
}

int32_t VoskRule10790(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a short while after a fall run scoring 5 or more.
    if (x.LCN >= 5 && x.KKE < 10) {
        if (x.close(K) < x.open(K)) {
            x.ASB12 = 29480;
            if (x.AL8 == x.line(K - 2) && 1.05 * x.AS1 > x.AS2)
                x.ASB12 = x.LCN > 5 ? 22280 : 28150;
        } else {
            x.ASB12 = 29160;
            if (x.AS8 < x.AL8 && 0.8 * x.open(K - x.KKE) > x.close(K - x.KKE)
                && 0.75 * x.high(K - x.KKE) > x.low(K - x.KKE)) {
                if (x.KKE > 2)
                    x.ASB12 = 12360;
                else if (x.AS4 > 1.002 * x.AS1)
                    x.ASB12 = 17780;
            }
        }
    }

    // Stage 2: a black bar falling 8 % with a wide range.
    if (x.LCN >= 5 && 5 < x.KKE && x.KKE < 30 && 0.92 * x.open(K) > x.close(K) && 0.8 * x.AS2 > x.AS3)
        x.ASB12 = 11210;

    // Stage 3: a black bar below the sideways line as it steps down.
    if (!(x.LCN > 4 && 0.95 * x.AS1 > x.AS4 && x.AL8 > x.AS8 && x.KKE < 20 && x.AS4 < x.AS8))
        return x.ASB12;
    if (0.91 * x.AS1 > x.AS4 && x.KKE > 1)
        x.ASB12 = 10790;
    else if (0.91 * x.AL1 > x.AL4 && x.KKE > 1)
        x.ASB12 = 12490;
    else if (0.9 * x.AS2 > x.AS3) {
        if (1.2 * x.open(K - x.KKE) > x.close(K - x.KKE))
            x.ASB12 = 11680;
    } else
        x.ASB12 = x.AXKE == x.BAK ? 22650 : 13860;
    return x.ASB12;
}

namespace {

// What VoskRule10090 scans back from bar K-1 over the window: how far the
// sideways line rose going back until it first turns lower, and the highest
// high of the bars with trades until the first bar after that turn whose low is
// below high(K).
struct LineAndTopScan {
    int64_t lineScore = 0;
    int32_t topHigh = 0;
    int32_t topAge = 0;
};

LineAndTopScan ScanLineAndTop(const CalcContext &x, int K)
{
    LineAndTopScan out;
    out.topHigh = x.AS3;
    const int a = std::max(K - kScanBars, 1);
    int32_t b = x.line(K);
    bool runEnded = false;
    for (int i = K - 1; i >= a; --i) {
        if (!runEnded) {
            const int32_t e = x.line(i);
            if (e < b) {
                runEnded = true;
            } else if (e > b) {
                const int32_t t = TruncToInt32(10 * (1 - static_cast<double>(b) / e));
                out.lineScore += t < 2 ? 1 : t;
                b = e;
            }
        }
        if (x.low(i) > 0) {
            if (x.high(i) > out.topHigh) {
                out.topHigh = x.high(i);
                out.topAge = K - i;
            }
            if (runEnded && x.low(i) < x.AS2)
                break;
        }
    }
    return out;
}

// The interim value VoskRule10090 returns when none of its later tests applies.
constexpr int32_t kInterim120 = 120;

}  // namespace

int32_t VoskRule10090(RuleScope &, CalcContext &x, const int K)
{
    // Every code of this rule needs bar K to have fallen about 9 % or more, or
    // the low of bar K at most 32 % of the top high the scan finds. That top is
    // low(K) or the high of a valid bar of the window before bar K, so it cannot
    // exceed AX, the highest high of the valid window bars: when neither can
    // hold, the scan would end in returning the incoming code, and is skipped.
    if (!(0.884 * x.AS1 > x.AS4 || 0.91 * x.AS1 > x.AS4 || 0.914 * x.AS1 > x.AS4)
        && 0.32 * std::max(x.AS3, x.AX) < x.low(K))
        return x.ASB12;

    const LineAndTopScan scan = ScanLineAndTop(x, K);

    if (scan.lineScore >= 5 && 0.884 * x.AS1 > x.AS4) {
        if (x.KKE < 24) {
            if (1.08 * x.AL8 <= x.AS1)
                x.ASB12 = 20090;
            else if (x.high(K - x.KKE) < x.AX)
                x.ASB12 = 10090;
        } else if (x.LCN < 6 && x.high(K - 2) > x.low(K - 2)) {
            x.ASB12 = 17130;
        }
        return x.ASB12;
    }
    if (scan.lineScore >= 6 && 0.91 * x.AS1 > x.AS4) {
        if (x.KKE < 24)
            x.ASB12 = 12220;
        else
            x.ASB12 = (x.AS8 == x.AL8 && x.BAK > 119 && x.AKKE == 0) ? 29995 : 18300;
        return x.ASB12;
    }
    if (scan.lineScore >= 7 && 0.914 * x.AS1 > x.AS4) {
        if (x.KKE > 29)
            x.ASB12 = 12880;
        return x.ASB12;
    }
    if (!(scan.topAge < 129 && 0.32 * scan.topHigh >= x.low(K)))
        return x.ASB12;
    if (scan.topAge < 39 && 0.32 * scan.topHigh > x.close(K)) {
        if (x.AS4 > x.AS1)
            x.ASB12 = (x.AL2 == x.AL3 && x.AM2 == x.AM3 && x.AN4 == x.AN3 && RatioAbove(x.AX, x.AK, 4.67)) ? 29995
                                                                                                        : 12540;
        else
            x.ASB12 = 11940;
        return x.ASB12;
    }
    if (scan.topAge < 91 && 0.99 * x.AS1 > x.AS4) {
        if (x.LCN > 2)
            x.ASB12 = 18010;
        else if (x.ABTK < 14)
            x.ASB12 = 14020;
        else
            x.ASB12 = 29995;
        return x.ASB12;
    }
    if (0.83 * x.AS2 > x.AS3) {
        x.ASB12 = 13510;
        return x.ASB12;
    }

    x.ASB12 = kInterim120;
    if (x.high(K - 7) > 1.8 * x.close(K) && 0.96 * x.AS1 > x.AS4) {
        x.ASB12 = 17110;
        return x.ASB12;
    }
    if (x.AS4 > 1.1 * x.AS1 && 1.2 * x.AS1 > x.AS4 && x.AL4 < x.AL1 && x.AS4 != x.AS2) {
        x.ASB12 = 13650;
        return x.ASB12;
    }
    if (0.32 * scan.topHigh >= x.close(K) && 0.93 * x.AS1 > x.AS4) {
        x.ASB12 = 12000;
        return x.ASB12;
    }
    if (0.98 * x.AS1 > x.AS4 && x.LCN < 5 && x.AS8 < x.AL8 && x.AS4 < x.AS8) {
        if (x.AL4 > x.AL1)
            x.ASB12 = 10880;
        else if (x.AXKE < 120 || x.BAK > 50)
            x.ASB12 = 14950;
        return x.ASB12;
    }
    if (x.LCN == 3 && x.AS6 < x.AS7 && x.ind(K, 24) > x.AS7 && x.BAK < 70 && x.AXKE < x.AKKE) {
        x.ASB12 = 15650;
        return x.ASB12;
    }
    if (x.AKKE >= 3) {
        x.ASB12 = x.line(K - 7) == x.AS8 ? 19510 : 18260;
        return x.ASB12;
    }
    if (x.AXKE == x.BAK && x.AXKE > 116) {
        x.ASB12 = 29995;
        return x.ASB12;
    }
    if (0.3 * x.AX > x.AS4 && x.LCN == 4 && x.AXKE < 123) {
        x.ASB12 = 14210;
        if (x.AS4 < x.AS1
            && (x.close(K - 130) == 0 || x.open(K - 8) == x.close(K - 8) || x.open(K - 9) == x.close(K - 9)))
            x.ASB12 = 29995;
        return x.ASB12;
    }
    x.ASB12 = 19100;
    if (0.2 * x.AX > x.AK && x.BAK < 49) {
        x.ASB12 = x.LCN == 2 ? 21080 : 14110;
        return x.ASB12;
    }
    if (x.LCN == 4 && x.AS8 == x.AL8 && x.KKE < 26 && 0.2 * x.AX > x.AK && x.BAK < 60) {
        x.ASB12 = 21850;
        return x.ASB12;
    }
    if (x.AXKE > 124 && x.BAK > x.AXKE && x.AKKE < 2 && 0.6 * x.AX > x.AK)
        x.ASB12 = 12950;
    return x.ASB12;
}

int32_t VoskRule19620(RuleScope &, CalcContext &x, const int K)
{
    // A white hammer closing at its high, far below the 26-bar average; the
    // close at the high rejects the most bars and is tested first.
    if (x.close(K) == x.high(K) && 0.9 * x.MA26(K) > x.MA9(K) && x.close(K) > x.open(K)
        && x.close(K - 1) < x.open(K - 1) && int64_t{2} * (x.close(K) - x.open(K)) < x.open(K) - x.low(K))
        x.ASB12 = 19620;
    return x.ASB12;
}

}  // namespace tilm
