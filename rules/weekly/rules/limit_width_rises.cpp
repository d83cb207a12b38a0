// Four weekly rules: runs of closes a full price-limit width above the close
// before (a pre-rule, which also turns some codes of bar K-1 into follow-up
// codes), a wide black bar at the window high, runs of white bars with gaps
// between them, and runs of white bars closing at their highs more than 11.8 %
// above the close before.
//
// Prices, lines, ages and scores compare as integers (sums and multiples in 64
// bits); a decimal factor, a ratio, a volume or an indicator column makes the
// comparison one of doubles; comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

namespace {

// Bar j closed a full limit width above the close before it.
bool ClosedLimitUp(const RuleScope &s, int j)
{
    return s.limitAbove(s.x.close(j), s.x.close(j - 1));
}

}  // namespace

int32_t VoskRule10720(RuleScope &s, CalcContext &x, const int K)
{
    // Both runs need bar K-1 a full limit width up: one width lookup for it,
    // and the run of bars K and K-1 is tried only when bar K-2 has failed.
    const bool upK1 = ClosedLimitUp(s, K - 1);
    if (upK1 && ClosedLimitUp(s, K - 2)) {
        if (!ClosedLimitUp(s, K)) {
            if (ClosedLimitUp(s, K - 3) && OnePriceBar(x, K - 1) && OnePriceBar(x, K - 2) && OnePriceBar(x, K - 3)) {
                if (s.limitAbove(x.AS2, x.AL4)) {
                    // Bar K reached the next limit price without closing there.
                    if (x.AS2 > x.AS3) {
                        x.ASB12 = 20510;
                        if (x.AS4 < x.AS1)
                            x.ASB12 = 21090;
                    }
                } else {
                    x.ASB12 = x.AS4 > x.AS1 ? 17690 : 20560;
                }
            } else if (!ClosedLimitUp(s, K - 3) && OnePriceBar(x, K - 1) && OnePriceBar(x, K - 2)) {
                const int64_t body = int64_t{x.AS1} - x.AS4;
                if (x.AS4 < x.AS1 && x.AS4 < x.AL4) {
                    const bool sell = (x.AXKE < 1 && x.AKKE > 125 && x.STK2 < 2 && x.BAK < 1 && x.AKKEO > 124)
                                      || (x.AXKE < 69 && x.AKKE < 4 && x.STK2 < 2 && x.BAK > 67 && x.AKKEO == x.AKKE);
                    x.ASB12 = sell ? 19995 : 28580;
                } else if (x.AS4 < x.AS1 && x.AS4 >= x.AL4) {
                    if (int64_t{x.AS2} - x.AS1 < body || int64_t{x.AS4} - x.AS3 < body) {
                        const bool sell = (x.AXKE < 1 && 27 < x.AKKE && x.AKKE < 31 && x.STK2 < 2 && x.BAK < 1)
                                          || (x.AXKE < 1 && x.AKKE == 129 && x.STK2 < 2 && x.BAK < 1 && x.AKKEO > 71);
                        x.ASB12 = sell ? 19995 : 20690;
                    }
                } else if (x.AS4 > x.AS1) {
                    x.ASB12 = 29670;
                }
            }
        } else if (!ClosedLimitUp(s, K - 3)) {
            x.ASB12 = 28740;
            if (x.AS4 > x.AS1 && x.AL4 == x.AL1 && x.close(K - 2) > x.open(K - 2)) {
                x.ASB12 = (x.AL3 < x.AL2 && x.AS1 > x.AL4
                           && int64_t{x.AS4} - x.AS1 < int64_t{x.close(K - 2)} - x.open(K - 2))
                              ? 20340
                              : 21230;
            }
        } else if (!ClosedLimitUp(s, K - 4)) {
            x.ASB12 = 20750;
        }
    } else if (upK1 && ClosedLimitUp(s, K)) {
        if (x.AS1 > x.AS4) {
            x.ASB12 = 21160;
        } else {
            x.ASB12 = 28890;
            if (x.AS4 > 1.04 * x.AS1 && 1.05 * x.AL1 < x.AL4 && x.AL4 < 1.24 * x.AL1 && x.close(K - 2) < x.open(K - 2)
                && x.AXKE == 0 && x.AX > 1.6 * x.AK) {
                const bool buy = (x.LCN2 > 7 && x.KKE2 < 13 && x.AKKEO > 123)
                                 || (x.LCN2 > 8 && x.KKE2 < 8 && x.LCN2 < 12)
                                 || (x.LCN2 == 4 && x.KKE2 > 29 && x.AKKE > 124);
                x.ASB12 = buy ? 10720 : 20730;
            }
        }
    }

    // Follow-up codes of bar K-1's code, whatever happened above.
    if (x.AS4 < x.AS1) {
        if (x.AL12 == 20510)
            x.ASB12 = 20370;
        else if (x.AL12 == 21090)
            x.ASB12 = 20420;
        else if (x.AL12 == 20420)
            x.ASB12 = 20300;
    }
    if (x.AL12 == 17690)
        x.ASB12 = 20430;
    return x.ASB12;
}

int32_t VoskRule10830(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.low(K) < 0.84 * x.high(K) && x.open(K) > 1.03 * x.close(K) && x.AXKE == 0))
        return x.ASB12;

    if (x.close(K) < 0.9 * x.open(K) && x.AS6 > 1.15 * x.AS7 && x.AL4 > x.close(K - 2) && x.AL4 >= x.AL1) {
        x.ASB12 = (x.AL2 < x.AS2 && x.AL3 > x.AS3 && ClosedLimitUp(s, K - 1) && x.ind(K - 1, 17) > 6) ? 20400 : 29010;
        return x.ASB12;
    }
    if (x.BBX == x.ASV && x.AL4 > 1.1 * x.AL1 && x.close(K - 2) > 1.1 * x.open(K - 2)
        && x.close(K - 3) > 1.1 * x.open(K - 3) && x.AS1 > x.AL4) {
        x.ASB12 = 20030;
        return x.ASB12;
    }

    x.ASB12 = 29580;
    if (!(x.LCN2 == 6 && x.KKE2 < 26 && 2.5 * x.AK > x.AX && x.AS3 > x.low(K - 2) && x.AL4 > x.AL1))
        return x.ASB12;
    const bool sell = (x.KKE2 < 15 && x.ind(K - 1, 23) > 73 && (x.AS3 > x.AL2 || x.open(K - 2) == x.close(K - 2)))
                      || (x.AKKE > 128 && x.AKKEO < 120 && x.KKE2 < 15)
                      || (x.KKE2 < 4 && x.AS3 < x.high(K - 2) && x.AKKE > 89)
                      || (x.AS3 > x.AL2 && x.KKE2 < 4 && x.AKKE < 16) || (x.KKE2 < 5 && x.AS2 == x.AS1 && x.BAK == 1);
    x.ASB12 = sell ? 20170 : 10830;
    return x.ASB12;
}

int32_t VoskRule20060(RuleScope &s, CalcContext &x, const int K)
{
    const int32_t incoming = x.ASB12;
    auto risesBy = [&](int j, double factor) { return x.close(j) > factor * x.open(j); };
    // The three gaps between the opens and the closes before them, summed only
    // for a white bar K (the first pattern needs one).
    auto gaps = [&] {
        return (int64_t{x.open(K)} - x.close(K - 1)) + (int64_t{x.open(K - 1)} - x.close(K - 2))
               + (int64_t{x.open(K - 2)} - x.close(K - 3));
    };

    if (Rising(x, K) && gaps() > 0.06 * x.close(K) && Rising(x, K - 1) && Rising(x, K - 2) && Rising(x, K - 3)
        && x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2) && x.open(K - 2) > x.close(K - 3)
        && x.close(K) > x.close(K - 1) && x.close(K - 1) > x.close(K - 2) && x.close(K - 2) > x.close(K - 3)
        && x.close(K - 3) > x.close(K - 4) && risesBy(K, 1.035) && risesBy(K - 1, 1.035) && risesBy(K - 2, 1.035)) {
        if (gaps() > 0.115 * x.close(K)) {
            x.ASB12 = 28530;
        } else {
            const bool sell
                = (x.AXKE < 36 && x.AKKE > 122 && x.BAK > 84 && x.AKKEO == x.AKKE && RatioAbove(x.AX, x.AK, 3.4))
                  || (x.AXKE > 60 && x.AKKE < 9 && x.BAK > 67 && x.AKKEO > 2 && RatioAbove(x.AX, x.AK, 2.1))
                  || (x.AXKE == 0 && x.AKKE > 99 && x.BAK == 0 && x.AKKEO > 98 && RatioAbove(x.AX, x.AK, 2.27));
            x.ASB12 = sell ? 19995 : 28180;
        }
    }

    if (x.ASB12 == incoming && risesBy(K, 1.029) && risesBy(K - 1, 1.035) && risesBy(K - 2, 1.035)
        && risesBy(K - 3, 1.035)) {
        x.ASB12 = 29430;
        if (x.AS2 > 1.3 * x.low(K - 3) && x.ind(K, 1) > 80 && x.ind(K - 1, 1) > 80 && x.open(K - 1) > x.close(K - 2)
            && x.open(K - 2) > x.close(K - 3)) {
            if (x.open(K) > x.close(K - 1)) {
                const bool sell
                    = x.AXKE == 0 && x.AKKE < 29 && x.BAK < 26 && RatioAbove(x.AX, x.AK, 2.05) && x.AKKEO > 25;
                x.ASB12 = sell ? 19995 : 22070;
            } else if (x.open(K - 3) > x.close(K - 4)) {
                x.ASB12 = 28710;
            }
        } else if (x.AS2 == x.AX && x.AS4 > 4 * int64_t{x.AK} && ClosedLimitUp(s, K - 2) && x.AS4 > x.AS1) {
            x.ASB12 = 21030;
        }
    }

    if (x.ASB12 == incoming) {
        if (x.AS4 > 1.08 * x.AS1 && x.AL4 > 1.08 * x.AL1 && risesBy(K - 2, 1.08)
            && x.close(K - 3) < 1.08 * x.open(K - 3) && x.LCN2 < 4) {
            const bool sell
                = (x.AXKE == 0 && x.AKKE > 71 && x.BAK < 2 && x.AKKEO < 24 && RatioAbove(x.AX, x.AK, 2.88))
                  || (x.AXKE > 104 && x.AKKE < 5 && x.BAK > 95 && x.AKKEO > 2 && RatioAbove(x.AX, x.AK, 1.78));
            x.ASB12 = sell ? 19995 : 28190;
        } else if (x.AS4 > 1.1 * x.AS1 && x.AL4 > 1.1 * x.AL1 && risesBy(K - 2, 1.1)
                   && x.close(K - 3) < 1.08 * x.open(K - 3) && x.AXKE < x.AKKE) {
            if (ClosedLimitUp(s, K))
                x.ASB12 = x.AS2 < x.AX ? 22170 : 20200;
            else if (x.AS2 < x.AX)
                x.ASB12 = 20060;
        }
    }
    return x.ASB12;
}

int32_t VoskRule20610(RuleScope &, CalcContext &x, const int K)
{
    // A white bar closing at its high more than 11.8 % above the close before.
    auto surge = [&](int j) {
        return x.open(j) < x.close(j) && x.close(j) > 1.118 * x.close(j - 1) && x.close(j) == x.high(j);
    };
    if (!(surge(K) && surge(K - 1)))
        return x.ASB12;
    if (surge(K - 2))
        x.ASB12 = surge(K - 3) ? 22030 : 20610;
    else
        x.ASB12 = 29090;
    return x.ASB12;
}

}  // namespace tilm
