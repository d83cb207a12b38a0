// Four weekly rules on capitulation: a close below the four closes before it
// after a fall from bar K-5, five or six black bars in a row, a close at or
// below 65.7 % of the 26-bar average, and a limit-down touch on bar K-1
// followed by wide bars.
//
// Prices, lines, ages, scores, codes and price limits compare as integers; a
// decimal factor, a ratio, AS75, a volume or an indicator column makes the
// comparison one of doubles; comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// Codes from here on are signs; below it a code is a trend class or an interim value.
constexpr int32_t kSignFrom = 10000;

// Bar K-5 or K-4 a black bar of 2 % or more, and bar K below 65 % of bar K-5's
// high or 63 % of bar K-4's.
bool FellFromBarsFourAndFiveBack(const CalcContext &x, int K)
{
    return (0.98 * x.open(K - 5) > x.close(K - 5) || 0.98 * x.open(K - 4) > x.close(K - 4))
           && (0.65 * x.high(K - 5) > x.AS4 || 0.63 * x.high(K - 4) > x.AS4);
}

// The bar after the newest limit-down bar opened less than 10 % above where it closed.
bool AfterLimitDownNotRising10(const CalcContext &x, int K)
{
    return 1.1 * x.open(K - x.STK + 1) > x.close(K - x.STK + 1);
}

// Step 2 of VoskRule10100: the first pattern that opens sets the code.
void BelowFourCloses10100(const RuleScope &s, CalcContext &x, const int K)
{
    if (x.LCN == 2 && 1.3 * x.AS8 > x.line(K - x.AXKEO) && x.KKE < 3
        && 2.2 * (x.AS4 - x.AS3) > x.AS1 - x.AS4) {
        x.ASB12 = x.AX > int64_t{2} * x.AK ? 13310 : 11780;
    } else if (x.LCN >= 2 && x.AL3 > x.AL7 && x.AS2 < x.AS7) {
        if (x.AL8 > x.AS8) {
            if (x.AS4 < x.AS8 && x.AS1 > x.AS8 && x.AL4 < x.AL8 && x.AL1 > x.AL8 && x.AL7 <= x.AS7)
                x.ASB12 = 12050;
            else if (x.AKKE < x.AXKE)
                x.ASB12 = 15850;
            else if (x.STK2 < 30 && x.AXKE < 8 && RatioAbove(x.AX, x.AK, 1.9) && x.AKKE < 40)
                x.ASB12 = 29995;
            else
                x.ASB12 = 16330;
        } else if (x.LCN == 2 && x.high(K - 2) > x.low(K - 2)) {
            x.ASB12 = 17200;
        }
    } else if (FellFromBarsFourAndFiveBack(x, K)) {
        if (0.994 * x.AL1 > x.AL4 && x.AS2 > x.AS1) {
            if (x.LCN > 5 && x.KKE < 7) {
                // close(K-2) > close(K-3) - width(close(K-3))
                if (!s.limitBelow(x.close(K - 2), x.close(K - 3)))
                    x.ASB12 = 10280;
            } else if (3 < x.STK && x.STK < kNoLimitDay && AfterLimitDownNotRising10(x, K)) {
                x.ASB12 = 14680;
            }
        } else if (x.AL1 <= x.AL4) {
            // AL4 > close(K-2) - width(close(K-2))
            if (0.696 * x.open(K - 3) > x.AS4 && !s.limitBelow(x.AL4, x.close(K - 2)))
                x.ASB12 = x.AS4 < x.MA26(K) ? 13320 : 10690;
            else if (x.LCN > 5 && x.KKE < 9 && x.AL1 != x.AL4 && x.open(K - 2) > x.close(K - 2) && x.AS4 >= x.AS7)
                x.ASB12 = 11130;
        }
    } else if (x.AS1 - x.AS4 < x.AS4 - x.AS3 && x.AS8 < x.AL8 && x.LCN == 2 && x.AXKEO < 114) {
        x.ASB12 = 11910;
    }
}

// Step 3 of VoskRule10100: the base code 19680, and the first pattern that opens replaces it.
void BaseCode10100(CalcContext &x, int K)
{
    x.ASB12 = 19680;
    if (x.LCN > 6 && 0.92 * x.AS1 > x.AS4 && (x.AL4 <= x.AL1 || x.close(K - 3) < x.open(K - 3))) {
        x.ASB12 = 13960;
    } else if (x.STK < K && x.high(K - 7) > 1.56 * x.close(K) && 0.9 * x.AS1 > x.AS4 && x.AL1 > x.AL4 && x.LCN > 2
               && x.STK > 3 && AfterLimitDownNotRising10(x, K)) {
        x.ASB12 = 10100;
    } else if (x.LCN > 3 && x.KKE < 5 && x.AL4 > x.AL1) {
        x.ASB12 = 10220;
    } else if (x.AL4 < x.AL1 && 0.94 * x.AS1 > x.AS4 && x.AXKE < x.AKKE && x.AS8 == x.AL8 && x.BAK > 1) {
        if (x.LCN == 1 && x.AXKE < 7 && x.BAK < 9)
            x.ASB12 = 12460;
        else if (x.LCN > 3 && x.AXKE < 26 && x.BAK < 26)
            x.ASB12 = 12040;
    } else if (x.BAK < x.AKKE && x.BAK > x.AXKE && x.AS8 == x.AXO && x.AS8 == x.line(K - x.AXKE)
               && x.AXO > 1.3 * x.AKO && 1.65 * x.AKO > x.AXO) {
        x.ASB12 = 17080;
    } else if (x.LCN == 5 && x.ABTK == 0 && x.AS8 < x.AL8 && x.AL8 == x.line(K - 3)) {
        if (x.KKE < 68 && x.AL8 < x.line(K - 20) && x.KKE > 8 && x.low(K - 4) < x.high(K - 3)
            && x.low(K - 3) < x.high(K - 2))
            x.ASB12 = 11270;
        else if ((x.AXKE > 109 && x.BAK > 0) || (x.line(K - 29) == x.AL8 && x.AXKE < 54)
                 || (x.AXKE < 88 && x.AXKEO > 81 && x.AKKE == 0 && x.BAK > 73 && x.AXKE > x.AXKEO))
            x.ASB12 = 14920;
        else
            x.ASB12 = 22470;
    } else if (0.94 * x.AS1 > x.AS4 && 0.95 * x.open(K - 2) > x.close(K - 2) && x.close(K - 3) > x.open(K - 3)
               && 0.95 * x.open(K - 4) > x.close(K - 4) && 0.95 * x.open(K - 5) > x.close(K - 5) && x.AXKE == 5) {
        x.ASB12 = 11190;
    } else if (x.LCN == 4 && x.AL4 > x.AL1 && x.AS4 < x.AL1 && x.AS1 > x.AL4 && x.AL2 > x.AS2 && x.AS3 > x.AL3) {
        x.ASB12 = 10910;
    }
}

}  // namespace

int32_t VoskRule10100(RuleScope &s, CalcContext &x, const int K)
{
    // A close below the four closes before it after a fall from bar K-5. Bar K's
    // fall of 5 % rejects most bars and is tested first.
    if (0.95 * x.open(K) > x.close(K) && 0.9 * x.open(K - 5) > x.close(K) && x.close(K) < x.close(K - 1)
        && x.close(K) < x.close(K - 2) && x.close(K) < x.close(K - 3) && x.close(K) < x.close(K - 4)
        && x.MA26(K) < x.MA9(K - 5) && x.low(K - 6) >= x.low(K - 5) && x.AL2 > x.AL3) {
        BelowFourCloses10100(s, x, K);
        if (x.ASB12 < kSignFrom)
            BaseCode10100(x, K);
        if (K > x.STK && x.AS8 < x.AL8 && x.AL4 < x.AL1 && 0.95 * x.AS1 > x.AS4 && 0.9 * x.AS1 > x.AS3 && x.LCN > 3
            && 2 < x.KKE && x.KKE < 8 && x.STK > 3 && AfterLimitDownNotRising10(x, K))
            x.ASB12 = 12750;
        return x.ASB12;
    }

    if (!(K > x.STK && x.LCN == 1 && 27 < x.AXKE && x.AXKE < 52 && x.AKKE > 100 && x.BAK > 52 && x.AKKE > x.BAK
          && x.line(K - x.KKE) == x.line(K - x.AXKE)))
        return x.ASB12;
    if (x.KKE == 1 && 0.98 * x.AS1 > x.AS4 && 0.97 * x.AS1 > x.AS3 && 0.99 * x.AS4 > x.AS3 && x.AL4 > x.AL1
        && 0.98 * x.open(K - 2) > x.close(K - 2))
        x.ASB12 = 14200;
    else if (x.KKE < 11 && 0.98 * x.AS1 > x.AS4 && 0.82 * x.AX > x.AS3 && x.AL4 > x.AL1 && 1.01 * x.AL1 > x.AL4
             && x.close(K - 2) < x.open(K - 2) && x.close(K - 2) > 0.96 * x.open(K - 2) && x.AS4 > 1.08 * x.AK)
        x.ASB12 = 17220;
    return x.ASB12;
}

int32_t VoskRule10360(RuleScope &, CalcContext &x, const int K)
{
    // Five black bars in a row, above the 26-bar average three bars back.
    for (int j = K; j >= K - 4; --j) {
        if (!(x.close(j) < x.open(j)))
            return x.ASB12;
    }
    if (!(x.MA26(K - 3) < x.MA9(K - 3)))
        return x.ASB12;
    const bool fellFifth = x.open(K - 4) >= 1.2 * x.close(K);  // open(K-4) >= 1.2 x close(K)

    if (x.open(K - 5) <= x.close(K - 5)) {
        if (0.965 * x.open(K) > x.close(K)) {
            if (fellFifth && x.LCN > 4 && x.KKE < 7)
                x.ASB12 = 14300;
            return x.ASB12;
        }
        if (!fellFifth)
            return x.ASB12;
        x.ASB12 = 19740;
        if (x.LCN > 4 && x.AS1 < x.AL1) {
            x.ASB12 = 16310;
            return x.ASB12;
        }
        if (x.LCN == 4 && x.KKE <= 6) {
            if (x.KKE == 6)
                x.ASB12 = 17230;
            else if (x.AS8 < x.AL8 && x.KKE == 5)
                x.ASB12 = 10360;
            else if (x.AS8 == x.AL8 && x.close(K - x.KKE) < x.open(K - x.KKE))
                x.ASB12 = (x.AXKE > 3 && x.AKKE < 27 && RatioAbove(x.AX, x.AK, 2.79) && x.STK2 < 6) ? 19995 : 22630;
            return x.ASB12;
        }
        if (x.line(K - 4) == x.AXO && x.AS4 > 0.995 * x.AS1 && x.AS8 > x.AKO && x.LCN > 0 && x.AXO > 1.6 * x.AKO
            && x.AS4 > x.AS75 && x.open(K - 4) > x.AXO && x.AS3 > 0.95 * x.AS4 && x.close(K - 5) > x.AS1
            && (x.AKKE < 117 || x.BAK > 2)) {
            x.ASB12 = 16130;
            return x.ASB12;
        }
        if (x.LCN2 == 1 && x.AXKE < x.AKKE && x.volume(K - 4) == x.BBX && x.high(K - 4) == x.AX)
            x.ASB12 = x.ABTK == 1 ? 14760 : 29995;
        return x.ASB12;
    }

    // A sixth black bar.
    if (x.LCN == 2 && x.AS8 < x.AL8 && fellFifth && x.AL4 > 0.993 * x.AL1 && x.AS1 - x.AS4 >= x.AS4 - x.AS3) {
        x.ASB12 = 12830;
        return x.ASB12;
    }
    if (!(x.LCN > 0 && x.AS8 < x.AL8 && x.AXKE < x.AKKE && x.AXKE < 6 && x.BAK < 6 && x.open(K - 5) >= x.open(K - 4)
          && 0.98 * x.open(K - 5) > x.close(K - 5)))
        return x.ASB12;
    x.ASB12 = (x.BAK == 0 && x.AKKEO > 128) ? 29995 : 13400;
    return x.ASB12;
}

int32_t VoskRule10030(RuleScope &, CalcContext &x, const int K)
{
    // A black bar of 10 % or more closing at or below 65.7 % of the 26-bar average.
    if (!(x.close(K) <= 0.657 * x.MA26(K) && 0.9 * x.open(K) > x.close(K)))
        return x.ASB12;
    if (FellFromBarsFourAndFiveBack(x, K) && 0.68 * x.open(K - 3) > x.AS4 && x.AS4 < x.MA26(K))
        x.ASB12 = 15180;
    if (x.ASB12 >= kSignFrom)
        return x.ASB12;

    x.ASB12 = (x.AL2 == x.AL3 || x.high(K - 2) == x.low(K - 2)) ? 20520 : 11840;
    if (x.close(K - 1) > x.open(K - 1) && 1.13 * x.open(K - 1) > x.close(K - 1)) {
        if (!(x.volume(K - 5) < 2 && x.high(K - 6) == x.low(K - 6)))
            x.ASB12 = 11710;
        return x.ASB12;
    }
    if (0.76 * x.AS2 > x.AS3) {
        x.ASB12 = 10030;
        return x.ASB12;
    }
    if (x.LCN > 2 && x.KKE < 20) {
        if (x.AS3 < x.AS4 || x.AS2 > x.AS1)
            x.ASB12 = 10810;
        return x.ASB12;
    }
    if (x.KKE > 2) {
        x.ASB12 = 13490;
        return x.ASB12;
    }
    if (x.AL4 > x.AL1 && x.AS8 <= x.AL8) {
        x.ASB12 = 10670;
        return x.ASB12;
    }
    if ((0.063 * x.AX > x.AS4 && x.AL4 < x.AL1) || (x.LCN2 == 2 && x.AL1 < x.AL4 && x.close(K - 7) > x.open(K - 7)))
        x.ASB12 = 22250;
    return x.ASB12;
}

int32_t VoskRule10150(RuleScope &s, CalcContext &x, const int K)
{
    // Either code needs bar K to fall 5 % or more: tested before the limit
    // table is walked.
    if (!(0.94 * x.open(K) > x.close(K) || 0.95 * x.open(K) > x.close(K)))
        return x.ASB12;

    // Bar K-1 touched the limit down from close(K-2).
    if (!s.limitBelow(x.low(K - 1), x.close(K - 2)))
        return x.ASB12;

    if (0.93 * x.open(K - 1) > x.close(K - 1) && 0.94 * x.open(K) > x.close(K)) {
        if (x.open(K - 3) == x.close(K - 3)) {
            if (x.AS1 <= x.AL4)
                x.ASB12 = 10150;
            else if (x.AS1 - x.AS4 <= x.AS4 - x.AS3)
                x.ASB12 = 10340;
            return x.ASB12;
        }
        x.ASB12 = ((x.STK == 0 && x.STK2 == 0 && RatioAbove(x.AX, x.AK, 18.35) && x.AXKE < 2 && x.AKKE > 104)
                   || (x.STK == 1 && x.STK2 == 2 && RatioAbove(x.AX, x.AK, 4.04) && x.AXKE < 2 && x.AKKE > 126)
                   || (x.STK == 1 && x.STK2 == 0 && RatioAbove(x.AX, x.AK, 4.44) && x.AXKE < 2 && x.AKKE > 125)
                   || (x.STK == 1 && x.STK2 == 2 && RatioBelow(x.AX, x.AK, 1.65) && x.AXKE < 3 && x.AKKE > 123))
                      ? 29995
                      : 15680;
        return x.ASB12;
    }

    // A white bar K-1 after the touch, then a black bar of 5 % or more, with bar K-1's code below 20000.
    if (!(x.close(K - 1) > x.open(K - 1) && 0.95 * x.open(K) > x.close(K) && x.sign(K - 1) < 20000))
        return x.ASB12;
    if (x.high(K - 7) > 1.5 * x.close(K) && x.AS4 < x.AS1)
        x.ASB12 = 11790;
    else
        x.ASB12 = (x.BAK < 3 || x.AKKE > 115) ? 29995 : 12820;
    return x.ASB12;
}

}  // namespace tilm
