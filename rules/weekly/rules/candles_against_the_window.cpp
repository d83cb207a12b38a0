// Ten weekly rules that judge bar K by its candle and those of the few bars
// before it, set against the window extremes and their ages, the low after the
// window high, and the sideways line with its run scores: rebounds long after a
// window high, bars right after a cross below the 26-bar average, a new window
// high on a white or black bar, a bar whose high touched the limit-up price,
// runs of white bars.
//
// Prices, lines, ages and scores compare as integers (multiples in 64 bits); a
// decimal factor, a quotient or an indicator column makes the comparison one of
// doubles; comparisons are strict unless written <= or >=. Where a rule runs in
// stages, each stage runs after the one before and may overwrite its code.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

#include <QLatin1String>

namespace tilm {

int32_t VoskRule12260(RuleScope &, CalcContext &x, int)
{
    if (!(x.AX > 3 * int64_t{x.AK} && 0.55 * x.AX < x.ABT && x.ABT < 0.7 * x.AX && x.AXKE > 78 && x.AKKE > x.AXKE
          && x.ABTK < 10))
        return x.ASB12;
    if (x.AS8 == x.AL8) {
        if (x.AS4 > 1.02 * x.AS1 && 0.97 * x.AL1 > x.AL4)
            x.ASB12 = 12260;
        else if (0.97 * x.AS1 > x.AS4)
            x.ASB12 = 17410;
        return x.ASB12;
    }
    if (x.AS4 > x.AS1 && x.AS4 > 1.02 * x.AS1)
        x.ASB12 = 15240;
    return x.ASB12;
}

int32_t VoskRule11810(RuleScope &, CalcContext &x, const int K)
{
    // A fall run of 5 or more.
    if (x.LCN > 4 && x.KKE < 104 && x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.AS8 == x.AL8 && 0.6 * x.AX > x.AK && x.BAK < 52
        && x.AXKE > 100 && x.AKKE > 4) {
        if (x.BTPK > 2 && x.line(K - 129) != x.line(K - x.KKE) && x.KKE < 39 && x.close(K - 2) < x.open(K - 2)
            && x.STK > x.KKE)
            x.ASB12 = 13200;
        return x.ASB12;
    }
    // A long fall run of 4.
    if (x.LCN == 4 && 100 < x.KKE && x.KKE < 130 && x.BAK < 26 && x.line(K - 6) > x.AS8 && x.AL4 < x.AL1
        && x.close(K - 2) < x.open(K - 2) && x.line(K - 129) != x.line(K - x.KKE)) {
        if (x.AS4 < x.AS1) {
            const int64_t fallBefore = int64_t{x.AL1} - x.AL4;
            const bool sell = fallBefore <= int64_t{x.AL4} - x.AL3 && int64_t{x.AL2} - x.AL1 >= fallBefore && x.BAK == 1
                              && x.AS8 != x.AL8;
            x.ASB12 = sell ? 29995 : kMarker110;
        } else if (1.073 * x.AS1 > x.AS4 && x.AL4 > 0.928 * x.AL1) {
            x.ASB12 = kMarker110;
        }
        if (x.ASB12 == kMarker110)
            x.ASB12 = 17470;
        return x.ASB12;
    }
    // A fall run of 5 with a gap above bar K-1.
    if (x.LCN == 5 && x.KKE > 100 && x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.AS3 > x.AL2 && x.AL2 > x.low(K - 2)
        && x.AKKE == 1) {
        x.ASB12 = (int64_t{x.AS2} - x.AS4 > int64_t{x.AS4} - x.AS1 && x.AL8 < x.line(K - 2)) ? 29995 : 14290;
        return x.ASB12;
    }
    // Bar K-1's run.
    if (x.AKKE == 3 && x.AS4 > x.AS1 && x.AL4 > x.AL1 && x.ind(K - 1, 15) == 5.0 && x.ind(K - 1, 16) > 100.0
        && x.close(K - 2) > x.open(K - 2) && x.low(K - 2) > x.high(K - 3)) {
        const double t = x.ind(K - 1, 16);
        x.ASB12 = x.line(AgedRow(K, t, 1)) == x.line(AgedRow(K, t, 82)) ? 29995 : 11810;
        return x.ASB12;
    }
    // A black bar at a new high after four white bars.
    if (x.AXKE == 0 && x.LCN2 == 4 && x.KKE2 < 15 && x.AS4 < x.AS1 && x.AL4 > x.AL1 && Rising(x, K - 2)
        && Rising(x, K - 3) && Rising(x, K - 4) && Rising(x, K - 5) && x.AX > 2.5 * x.AK) {
        const int v = K - x.BAK;  // the bar of the top volume
        const bool any = x.AKKE <= 104 || x.AKKEO <= 63 || x.KKE2 <= 2 || x.BAK <= 0 || x.BAK >= 83;
        x.ASB12 = (x.close(v) <= 2 * int64_t{x.open(v)} && any) ? 22060 : 15110;
    }
    return x.ASB12;
}

int32_t VoskRule13420(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a black bar right after the cross below.
    if (x.sign(K - 1) == 6 && 0.98 * x.AS1 > x.AS4 && x.AXKE < x.AKKE && x.AX < 2 * int64_t{x.AK}) {
        if (x.LCN2 == 1 && x.ABTK == 0 && x.AKKE < 78 && 0.945 * x.AX > x.ABT
            && ((x.BAK < 103 && x.BAK > x.AKKE) || x.KKE2 < 17)) {
            const bool sell
                = (x.AXKE < 9 && x.AXKEO > 77 && x.AKKE > 68 && x.AKKEO < 24) || x.line(K - 129) == x.line(K - 18);
            x.ASB12 = sell ? 29995 : 13420;
        } else if (x.KKE2 < 17 && x.LCN2 == 1 && 34 < x.AKKE && x.AKKE < 73 && 1.75 * x.AK > x.AX && 10 < x.AXKE
                   && x.AXKE < 29 && 1.014 * x.AS2 > x.AL3 && x.STK > 2) {
            x.ASB12 = 15030;
        }
    }
    // Stage 2: a white bar one bar later.
    if (x.sign(K - 2) == 6 && 0.98 * x.AL1 > x.AL4 && x.AXKE < x.AKKE && 1.36 * x.AK > x.AX && x.AS4 > 1.02 * x.AS1
        && x.ind(K - 1, 19) == 0.0 && 0.831 * x.AX < x.ABT && x.ABT < 0.945 * x.AX && x.AKKE < 68)
        x.ASB12 = 15950;
    // Stage 3: a black bar right after the cross below, the low older than the high.
    if (x.sign(K - 1) == 6 && 0.98 * x.AS1 > x.AS4 && x.AXKE > x.AKKE && x.AX < 2 * int64_t{x.AK} && x.ABTK > 3
        && x.LCN == 2 && 6 < x.BTPK && x.BTPK < 31 && 27 < x.ABTK && x.ABTK < 82 && 48 < x.AXKE && x.AXKE < 114
        && x.BAK > 0 && 1.2 * x.ABT > x.BTP)
        x.ASB12 = 17500;
    return x.ASB12;
}

int32_t VoskRule11520(RuleScope &, CalcContext &x, const int K)
{
    // Every code needs a white bar K at the window high.
    if (!(x.AS4 > x.AS1 && x.AXKE == 0))
        return x.ASB12;

    // The age of the window high as it stood for bar K-1: bar K-t-1 is that high.
    const double highAgeBefore = x.ind(K - 1, 23);
    const int32_t t = TruncToInt32(highAgeBefore);
    const int highBar = AgedRow(K, highAgeBefore, -1);
    const int afterHighBar = AgedRow(K, highAgeBefore);

    if (!(highAgeBefore > 9.0))
        return x.ASB12;

    if (highAgeBefore < 12.0) {
        if (0.915 * x.open(highBar) > x.close(highBar) && x.AS2 > 1.049 * x.AS3 && x.BAK > 0 && 5.7 * x.AK > x.AX)
            x.ASB12 = kMarker110;  // handed on to the later rules of the chain
        return x.ASB12;
    }

    const double highBefore = x.ind(K - 1, 22);
    const double lowAfterHighBefore = x.ind(K - 1, 20);
    const int64_t bodyK = int64_t{x.AS4} - x.AS1;
    const int64_t upperShadow = int64_t{x.AS2} - x.AS4;

    if (x.AX > 4 * int64_t{x.AK} && 0.68 * highBefore < lowAfterHighBefore && lowAfterHighBefore < 0.8 * highBefore) {
        const int u = AgedRow(K, x.ind(K - 1, 19), -1);
        if (1.38 * x.AS3 > x.AS2 && x.ind(K - 1, 28) > 0.0 && x.ind(u, 15) < 3.0 && x.KKE2 < 8 && x.AS2 > x.AS4
            && x.AS8 > x.AL8) {
            x.ASB12 = kMarker110;
        } else if (x.AKKE > x.BAK && x.BAK > highAgeBefore
                   && ((1.3 * bodyK < upperShadow && upperShadow < 3.3 * bodyK) || (x.AS2 == x.AS4 && x.AS1 == x.AS3)
                       || (x.KKE2 > 11 && x.LCN2 < 3))) {
            x.ASB12 = kMarker110;
        } else if (0.915 * x.open(highBar) > x.close(highBar)) {
            x.ASB12 = (x.AS2 > 1.127 * x.AS3 && x.BAK > 0) ? kMarker110 : 11520;
        } else if (x.AS8 > x.AL8) {
            x.ASB12 = (RatioAbove(x.AX, x.AK, 5.25) && x.LCN2 == 2 && x.KKE2 > 2 && x.BAK > 32 && x.AKKE < 129) ? 19995
                                                                                                                : 20710;
        }
        if (x.ASB12 == kMarker110)
            x.ASB12 = 15290;
        return x.ASB12;
    }

    if (x.AX > 2 * int64_t{x.AK} && 0.8 * highBefore < lowAfterHighBefore && lowAfterHighBefore < 0.9 * highBefore) {
        if (!(1.01 * x.open(highBar) < x.close(highBar) && x.close(highBar) < 1.02 * x.open(highBar)
              && 0.96 * x.open(afterHighBar) > x.close(afterHighBar)))
            return x.ASB12;
        x.ASB12 = (x.LCN2 >= 4 && x.BAK <= 1 && x.AL3 >= x.high(K - 2)) ? 29995 : 17740;
        return x.ASB12;
    }

    if (!(t > x.AKKE && x.LCN2 == 2 && x.BAK == 0 && x.close(K - 110) > 0))
        return x.ASB12;
    if (upperShadow < bodyK && x.KKE2 > 7 && 7 * upperShadow > int64_t{x.AS1} - x.AS3 && x.AS4 > 1.018 * x.AS1
        && x.close(K - 4) != x.AL4 && 1.016 * x.AL2 > x.AS3 && 1.081 * x.AS1 > x.AS4 && x.AKKE < 66
        && x.line(K - 25) != x.AL8 && t < 100 && (t > 51 || x.AKKE > 25)) {
        x.ASB12 = kMarker110;
    } else if (upperShadow > bodyK && 100 < t && t < 127 && x.ind(K - 1, 28) > 0.0 && 1.4 * x.AKO > x.AXO
               && x.AKKE < 112 && (x.AL2 > x.AL4 || x.AL3 < x.AL1) && x.KKE2 > 1 && 1.058 * x.AL2 > x.AS3
               && x.AS4 > 1.011 * x.AS1 && x.line(K - 65) != x.line(K - 9) && 3 * bodyK > upperShadow
               && bodyK > int64_t{x.AS1} - x.AS3) {
        x.ASB12 = kMarker110;
    }
    if (x.ASB12 == kMarker110)
        x.ASB12 = 18340;
    return x.ASB12;
}

int32_t VoskRule10610(RuleScope &, CalcContext &x, int)
{
    if (!(x.ABTK == 0 && 0.93 * x.AS1 > x.AS4 && x.AS8 < x.AL8 && x.AXKE < 3 && 0.84 * x.AX > x.AS4 && x.BAK == 0
          && x.AS2 < x.AL3 && x.AL4 > x.AL1 && x.AKKE > 20))
        return x.ASB12;
    x.ASB12 = (x.AKKE > 98 && x.AKKEO < 94 && x.AXKE == 1) ? 29995 : 10610;
    return x.ASB12;
}

int32_t VoskRule14350(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.sign(K - 1) == 6 && x.AKKE > x.AXKE))
        return x.ASB12;

    if (0.9 * x.AL7 > x.AL4 && x.AX > 4 * int64_t{x.AK}) {
        const double lowAgeBefore2 = x.ind(K - 2, 19);
        if (lowAgeBefore2 < 26.0 && x.ABTK > 2 && x.LCN > 1) {
            x.ASB12 = kMarker120;
        } else if (x.AS4 > x.AS1) {
            if ((lowAgeBefore2 < 26.0 && x.ind(K - 3, 19) > 12.0 && x.ABTK > 2 && x.AXKE < 97)
                || (lowAgeBefore2 > 26.0 && x.AXKE < 97 && x.AL2 > 0.885 * x.low(K - 2)))
                x.ASB12 = kMarker120;
            else if (x.AXKE > 19 && int64_t{x.AS2} - x.AS4 < int64_t{x.AS4} - x.AS1 && x.AS4 < x.AS7
                     && x.ABT > 0.5 * x.AX)
                x.ASB12 = kMarker110;
        } else {
            if (x.ABTK > 28 || (1 < x.ABTK && x.ABTK < 28 && x.LCN > 0))
                x.ASB12 = kMarker120;
            else if (x.AXKE > 8 && x.LCN2 < 1)
                x.ASB12 = kMarker110;
        }
        if (x.ASB12 == kMarker110)
            x.ASB12 = 14460;
        else if (x.ASB12 == kMarker120)
            x.ASB12 = 21170;
        return x.ASB12;
    }

    if (x.AS4 > x.AS1 && x.AX > 2 * int64_t{x.AK} && x.LCN == 1 && x.AXKE < 20 && 0.99 * x.AL1 < x.AL4 && x.AL4 < x.AL1
        && x.AS4 > 1.02 * x.AS1 && x.AKKE > 80 && x.BAK < 23 && x.KKE > 3 && x.BTPK == 0 && x.ABTK < 5
        && x.AS2 > 1.043 * x.AS3)
        x.ASB12 = 14350;
    return x.ASB12;
}

int32_t VoskRule11370(RuleScope &, CalcContext &x, const int K)
{
    const int64_t ak = x.AK;

    // Stage 1: white, black, white, white.
    if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && Falling(x, K - 2) && Rising(x, K - 3) && x.AS4 > x.AL4 && x.AS1 >= x.AL1
        && x.low(K - 2) > x.AL2 && x.AX > 2 * ak) {
        if (x.close(K - 2) < x.open(K - 3) && x.open(K - 2) > x.close(K - 3)
            && int64_t{x.AS2} - x.AS4 > 0.5 * (int64_t{x.AS4} - x.AS1)) {
            const bool first = (x.AXKE > 113 && x.AKKE > 87 && x.LCN2 == 3)
                               || (x.AXKE > 69 && x.AKKE > 124 && x.LCN2 == 1)
                               || (x.AXKE > 93 && x.AKKE > 38 && x.LCN > 1) || (x.BAK > 65 && x.AKKE > 122 && x.LCN > 1)
                               || x.line(K - 52) == x.AS8;
            if (first)
                x.ASB12 = 22040;
            else
                x.ASB12 = (x.AXKE < 30 && x.AKKE < 55 && RatioAbove(x.AX, x.AK, 2.85) && x.SHKE > 16) ? 29995 : 17580;
        } else if ((x.AL4 < x.AL7 && x.AS4 > x.AS7 && 0.97 * x.open(K - 2) > x.close(K - 2) && x.AL7 > x.AS7)
                   || (x.AX > 4 * ak && x.AXKE < x.AKKE && x.LCN == 1)
                   || (0.97 * x.open(K - 2) > x.close(K - 2) && x.AKKE > 95 && x.AXKE < 26 && 2 < x.BAK && x.BAK < 26
                       && x.close(K - 4) > 0.97 * x.open(K - 4) && x.ind(K - 1, 15) < 2.0)) {
            x.ASB12 = 15930;
        }
    }
    // Stage 2: black, white, white, white after a gap down.
    if (1 < x.AXKE && x.AXKE < 7 && x.AL4 > x.AL1 && 0.98 * x.AS1 > x.AS4 && Rising(x, K - 2) && Rising(x, K - 3)
        && 0.98 * x.open(K - 4) > x.close(K - 4) && x.low(K - 4) > x.high(K - 3) && x.AX > 2 * ak
        && x.ABT > 0.8 * x.AX) {
        x.ASB12 = 13690;
        return x.ASB12;
    }
    // Stage 3
    if (7 < x.AXKE && x.AXKE < 27 && x.AL4 > x.AL1 && x.ABT > 0.68 * x.AX && x.AX > 4 * ak && 0.98 * x.AS1 > x.AS4
        && Rising(x, K - 2) && 0.98 * x.open(K - 3) > x.close(K - 3) && x.low(K - 3) > x.high(K - 2))
        x.ASB12 = 11370;
    return x.ASB12;
}

int32_t VoskRule16140(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AX > 3 * int64_t{x.AK} && x.LCN2 == 1 && x.AS8 == x.AL8 && x.AS4 < x.AS6
          && x.AS6 > x.AS7 && x.AXKE < 26 && x.AXKE > int64_t{x.KKE2} + 2 && x.ABTK > 6 && 0.68 * x.AX < x.ABT
          && x.ABT < 0.78 * x.AX))
        return x.ASB12;

    const int j = K - x.KKE2;  // the bar of the rise run's last step
    if (x.AX > 4 * int64_t{x.AK}) {
        if (x.line(j - 2) > x.line(j) && Falling(x, j - 2)
            && (x.AXKE < 11 || (x.AL4 < x.AL7 && x.AS1 < x.AS8) || (x.AS4 > x.AS7 && x.low(K - 2) < x.MA26(K - 2))))
            x.ASB12 = (Falling(x, K - x.AXKE) && x.BAK < 104) ? 20250 : kMarker110;
        else
            x.ASB12 = ((x.AXKE < 17 && x.AXKEO > 25 && x.SHKE > 7)
                       || (RatioAbove(x.AX, x.AK, 5.17) && x.AXKE < 13 && x.SHKE < 5))
                          ? 29995
                          : kMarker110;
    } else if (x.line(j - 3) == x.line(j) && x.AS1 > x.AS7 && x.AL1 > x.AL7
               && (double(x.AS1) - x.AS4) / 2.0 > int64_t{x.AS4} - x.AS3) {
        x.ASB12 = kMarker110;
    }
    if (x.ASB12 == kMarker110)
        x.ASB12 = 16140;
    return x.ASB12;
}

int32_t VoskRule17750(RuleScope &s, CalcContext &x, const int K)
{
    // The ages and the colour first: the limit test walks the limit table.
    if (!(x.AKKEO == 1 && x.AS4 < x.AS1 && x.AXKE > x.AKKE && x.LCN2 > 1 && s.limitAbove(x.AS2, x.AL4)))
        return x.ASB12;

    if (int64_t{x.AS2} - x.AS1 < int64_t{x.AS4} - x.AS3) {
        if (x.AL8 == x.line(K - 2) && x.AXKE < 129)
            x.ASB12 = kMarker210;
        else if (1.3 * x.AL8 > x.AS8 || x.AS4 <= x.AS8)
            x.ASB12 = kMarker110;
    } else if (x.AXO > x.line(K - 129) && x.BAK == 0) {
        x.ASB12 = kMarker110;
    } else if (x.AXKEO < 118 && x.BAK < x.AXKE) {
        x.ASB12 = kMarker210;
    }
    if (x.ASB12 == kMarker110)
        x.ASB12 = 17750;
    else if (x.ASB12 == kMarker210)
        x.ASB12 = 22520;
    return x.ASB12;
}

int32_t VoskRule14910(RuleScope &, CalcContext &x, const int K)
{
    // Only bars dated after 3 August 2020; the texts compare ordinally, so a
    // trial bar "nissoku" is judged too. The date is copied last.
    if (!(x.AXKE < 31 && x.LCN > 2 && x.AS4 < x.AS1 && x.AS8 < x.AL8 && x.ABTK == 0 && x.KKE > 2
          && x.high(K - x.AXKE - 1) == x.low(K - x.AXKE - 1) && x.high(K - x.AXKE - 2) == x.low(K - x.AXKE - 2)
          && x.date(K) > QLatin1String("20200803")))
        return x.ASB12;
    x.ASB12 = (RatioAbove(x.AX, x.AK, 3.31) && x.AXKE < 4 && x.AKKE < 42 && x.BAK < 3) ? 29995 : 14910;
    return x.ASB12;
}

}  // namespace tilm
