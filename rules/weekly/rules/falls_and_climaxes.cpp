// Six weekly rules on falls: a steep 12-bar fall ending in a long lower shadow at
// the window low, a volume climax at the window low, black bars after a bar with
// open = close, long fall runs of the sideways line graded by their score, and
// three wide black bars each opening above the previous close.
//
// Prices, lines, ages, scores and price limits compare as integers; a decimal
// factor, a volume or an indicator column makes the comparison one of doubles;
// comparisons are strict unless written <= or >=.
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule10580(RuleScope &, CalcContext &x, const int K)
{
    const double change12 = x.ind(K, 14);  // 12-bar rate of change of close, in percent

    if (-30 < change12 && change12 < -25 && x.LCN > 5 && x.KKE < 28 && 0.96 * x.AS1 > x.AS4 && x.AL1 < x.AL2
        && (x.AX < int64_t{8} * x.AK || x.KKE > 15)) {
        x.ASB12 = 10580;
        return x.ASB12;
    }
    if (!(change12 < -30 && x.AS4 < x.AS1 && x.AS4 < x.AL1 && x.AS6 < x.AS7 && x.AS2 > x.AS1 && x.AL12 != 6
          && x.AL2 > x.AL1 && x.AS1 - x.AS4 > x.AS4 - x.AS3 && x.AS3 == x.AK && x.BBX > x.ALV))
        return x.ASB12;
    if (x.LCN > 6) {
        x.ASB12 = (x.close(K - 2) < x.open(K - 2) && x.AS2 > x.AL3) ? 10730 : 30020;
        return x.ASB12;
    }
    if (!(0.996 * x.AL1 > x.AL4 && x.AL3 < x.AL4 && x.high(K - 3) > x.open(K - 3)))
        return x.ASB12;
    if (x.LCN == 6 && x.close(K - 2) > x.low(K - 2)) {
        x.ASB12 = 13410;
        return x.ASB12;
    }
    if (!(x.AL1 - x.AL4 > x.AL4 - x.AL3 && 0.9967 * x.AL4 > x.AL3 && x.AS2 > 1.0063 * x.AS1))
        return x.ASB12;
    if (x.LCN >= 5) {
        x.ASB12 = 15490;
        return x.ASB12;
    }
    if (!(0.997 * x.AS4 > x.AS3 && x.LCN == 4))
        return x.ASB12;
    x.ASB12 = (x.AKKE == 0 && x.AXKE > 51 && x.STK < 9) ? 29995 : 12960;
    return x.ASB12;
}

int32_t VoskRule16560(RuleScope &s, CalcContext &x, const int K)
{
    // A black bar at the window low on the window's highest volume; bar K-1's
    // low above a limit-down from close(K-2).
    if (!(x.AS3 == x.AK && x.ASV == x.BBX && x.BBX > 4.0 * x.ALV && x.AS4 < x.AS1 && x.AS8 < x.AL8
          && 0.98 * x.AS1 > x.AS4 && x.KKE < 127 && x.AL3 < x.AL4 && x.AS1 - x.AS4 > x.AS4 - x.AS3 && x.AL1 < x.AL2
          && !s.limitBelow(x.AL3, x.close(K - 2))))
        return x.ASB12;
    if (x.LCN >= 5) {
        x.ASB12 = 17610;
        return x.ASB12;
    }
    if (!(x.AL4 < x.AL1))
        return x.ASB12;
    if (x.LCN == 4) {
        if (x.AS2 > 0.9 * x.AL4)
            x.ASB12 = 16560;
        return x.ASB12;
    }
    // AS3 > AL4 - width(AL4): bar K's low above a limit-down from close(K-1).
    if (x.LCN == 3 && x.KKE < 94 && x.AS4 > 0.812 * x.AS1 && 0.998 * x.AL4 > x.AL3 && x.AL12 != 6
        && x.AS3 > 0.845 * x.AL4 && x.AS2 > 0.945 * x.AL3 && !s.limitBelow(x.AS3, x.AL4))
        x.ASB12 = 17620;
    return x.ASB12;
}

int32_t VoskRule10680(RuleScope &s, CalcContext &x, const int K)
{
    // Black bars K-2, K-1 and K after a bar K-3 with open = close.
    if (!(x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.close(K - 2) < x.open(K - 2) && x.open(K - 3) == x.close(K - 3)))
        return x.ASB12;

    const int32_t body2 = x.open(K - 2) - x.close(K - 2);
    const int32_t upper2 = x.high(K - 2) - x.open(K - 2);
    const int32_t lower2 = x.close(K - 2) - x.low(K - 2);
    if (x.LCN > 4 && x.KKE < 7 && (body2 > upper2 || body2 > lower2 || upper2 < lower2)) {
        if (x.AS8 < x.AL8 && x.AL1 < x.close(K - 2) && x.open(K - 3) > x.open(K - 2))
            x.ASB12 = 15220;
        else
            x.ASB12 = (x.open(K - 3) <= x.low(K - 3) && x.open(K - 3) >= x.high(K - 3) && x.open(K - 4) >= x.open(K - 3))
                          ? 10680
                          : 17730;
        return x.ASB12;
    }
    if (!(x.high(K - 4) > x.high(K - 2) && x.open(K - 3) == x.low(K - 3)))
        return x.ASB12;
    const bool shortUpperShadow = x.AS2 - x.AS1 < x.AS1 - x.AS4;
    if (x.LCN == 4 && x.KKE < 8 && shortUpperShadow) {
        x.ASB12 = 17800;
        return x.ASB12;
    }
    if (x.LCN == 3 && x.KKE < 8 && shortUpperShadow) {
        // low(K-3) > close(K-4) - width(close(K-4))
        x.ASB12 = !s.limitBelow(x.low(K - 3), x.close(K - 4)) ? 15780 : 29790;
        return x.ASB12;
    }
    if (!(x.LCN == 2 && x.KKE < 8 && shortUpperShadow && x.AL2 - x.AL1 < x.AL1 - x.AL4
          && 0.98 * x.close(K - 4) > x.open(K - 3) && body2 > lower2))
        return x.ASB12;
    x.ASB12 = (x.AS1 < x.close(K - 3) && x.line(K - 4) > 0.9 * x.AXO && x.AKKE > x.AXKE) ? 11250 : 20270;
    return x.ASB12;
}

int32_t VoskRule13390(RuleScope &, CalcContext &x, const int K)
{
    // A black bar after a fall run of the sideways line.
    if (x.LCN > 4 && x.AS4 < x.AS1 && x.AS8 < x.AL8) {
        if (x.AS1 < x.AL4 && x.AL1 < x.close(K - 2) && x.open(K - 2) < x.close(K - 3) && x.AL4 < x.AL1
            && x.close(K - 2) < x.open(K - 2) && x.close(K - 3) > x.open(K - 3) && x.AS3 < x.AS4
            && x.high(K - 3) >= x.line(K - 3) && x.open(K - 2) - x.close(K - 2) > x.AL1 - x.AL4)
            x.ASB12 = 13390;
        return x.ASB12;
    }
    if (!(x.LCN == 5 && x.KKE > 104 && x.AXKE > 104 && x.AXKEO > 104 && x.AKKE < 26 && x.AKKEO == 0
          && x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.close(K - 2) < x.open(K - 2) && x.close(K - 3) > x.open(K - 3)
          && 0.75 * x.AX > x.AK && x.AK > 0.45 * x.AX && x.AS8 == x.line(K - 15)))
        return x.ASB12;
    x.ASB12 = (x.AXKEO > x.KKE || (x.AXKEO == x.KKE && x.ind(K - x.KKE, 17) > 1)
               || (x.AXKE > 120 && x.AXKEO > 116 && x.BAK > 123 && x.AKKE < 14))
                  ? 22900
                  : 16120;
    return x.ASB12;
}

int32_t VoskRule10700(RuleScope &, CalcContext &x, const int K)
{
    if (x.LCN >= 10) {
        if (x.close(K - 2) < x.open(K - 2) && x.AL4 != x.close(K - 2)) {
            x.ASB12 = (x.LCN == 10 && x.AXKE < 88 && x.AXKEO > 82 && x.KKE > 82) ? 29995 : 16110;
            return x.ASB12;
        }
        if (!(1.05 * x.AS1 > x.AS4))
            return x.ASB12;
        x.ASB12 = ((x.KKE < 22 && x.AXKE > 93 && x.STK < 3 && x.AXKEO > x.KKE)
                   || (x.AXKE > 122 && x.AXKEO == x.KKE && x.LCN == 10)
                   || (x.AXKE > 128 && x.AXKEO > 122 && x.AXKEO > x.KKE)
                   || (x.AXKE < 89 && x.AXKEO > 83 && x.AXKEO == x.KKE && x.LCN == 10))
                      ? 29995
                      : 10700;
        return x.ASB12;
    }

    if (x.LCN >= 8 && x.KKE < 129) {
        if (1.05 * x.AS1 > x.AS4) {
            if (x.AS8 < x.AL8) {
                x.ASB12 = 17040;
                return x.ASB12;
            }
            if (0.98 * x.AS1 > x.AS4) {
                x.ASB12 = ((x.STK <= x.KKE && x.AXKE < 129 && x.KKE < 116 && x.BAK != x.AXKE && x.STK != x.BAK)
                           || (x.AXKEO > x.AXKE && x.AXKEO > 127))
                              ? 29995
                              : 18060;
                return x.ASB12;
            }
            x.ASB12 = 19430;
            if (x.AS4 < x.AS1) {
                if (x.AXKE > 125 && x.KKE > 78 && x.BAK > 118)
                    x.ASB12 = 29995;
                else if (x.STK > 22)
                    x.ASB12 = 18510;
                return x.ASB12;
            }
            if (x.AS4 == x.AS1) {
                x.ASB12 = 15010;
                return x.ASB12;
            }
            if (x.AS4 < 1.04 * x.AS1 && x.KKE < 55) {
                x.ASB12 = 29820;
                return x.ASB12;
            }
            if (!(0.98 * x.AL1 > x.AL4 && x.AS3 < x.AL3 && x.line(K - 3) > x.AS8))
                return x.ASB12;
            x.ASB12 = x.STK < 32 ? 29995 : 15630;
            return x.ASB12;
        }
        // Bar K rose by 5 % or more.
        if ((x.volume(K - 2) == 0 && x.volume(K - 1) > 0 && x.AS1 == x.AS3 && x.AS2 == x.AS4)
            || (x.close(K - 6) > x.open(K - 6) && x.close(K - 8) > x.open(K - 8) && x.close(K - 9) > x.open(K - 9))
            || (x.close(K - 11) > x.open(K - 11) && x.close(K - 10) > x.open(K - 10) && x.close(K - 9) > x.open(K - 9))
            || (x.AL4 > x.AL1 && x.close(K - 3) > x.open(K - 3) && x.close(K - 7) > x.open(K - 7))) {
            x.ASB12 = 22490;
            return x.ASB12;
        }
        if (!(1.06 * x.AS1 > x.AS4 && x.close(K - 50) > 0))
            return x.ASB12;
        x.ASB12 = (x.STK < 6 && x.LCN == 8 && x.KKE > 39 && x.AXKE > 127) ? 29995 : 14720;
        return x.ASB12;
    }

    // LCN at most 7, or a run that started 129 bars back.
    if (!(x.LCN >= 7))
        return x.ASB12;
    if (x.AS8 < x.AL8) {
        if (0.99 * x.AS1 > x.AS4 && x.KKE < 60 && x.AL4 <= x.AL1)
            x.ASB12 = 17880;
        return x.ASB12;
    }
    if (!(0.93 * x.AS1 > x.AS4))
        return x.ASB12;
    x.ASB12 = (x.LCN == 7 && x.AXKEO > 120 && x.AXKE < 81 && x.KKE > 74) ? 29995 : 16340;
    return x.ASB12;
}

int32_t VoskRule10780(RuleScope &, CalcContext &x, const int K)
{
    // Bars K and K-1 each open above the close before them.
    if (!(x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2)))
        return x.ASB12;
    // Each pattern starts from bar K's fall, which turns most bars away.
    if (0.95 * x.open(K) > x.close(K) && 0.98 * x.open(K - 2) > x.close(K - 2) && 0.9 * x.high(K - 2) > x.low(K - 2)
        && 0.96 * x.open(K - 1) > x.close(K - 1) && 0.9 * x.high(K - 1) > x.low(K - 1)
        && 0.92 * x.high(K) > x.low(K) && x.AS6 > x.AS7) {
        x.ASB12 = x.AS4 < x.AL4 ? 10780 : 20670;
        return x.ASB12;
    }
    if (0.965 * x.open(K) > x.close(K) && 0.95 * x.open(K - 2) > x.close(K - 2) && 0.8 * x.high(K - 2) > x.low(K - 2)
        && 0.93 * x.open(K - 1) > x.close(K - 1) && 0.86 * x.high(K - 1) > x.low(K - 1)
        && 0.925 * x.high(K) > x.low(K))
        x.ASB12 = 20050;
    return x.ASB12;
}

}  // namespace tilm
