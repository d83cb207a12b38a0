// Four weekly rules: a new window high on a rise run of the sideways line, judged
// with the oscillators, and three around a full price-limit move: a close a
// limit width above the close before it, and a close exactly at the limit-down
// price.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a ratio
// or an indicator column makes the comparison one of doubles; comparisons are
// strict unless written "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

namespace {

// Branch B of VoskRule10850: a falling bar on a young rise run of score 3.
void YoungRunFall(CalcContext &x, int K)
{
    x.ASB12 = 22480;
    if (x.ind(K, 1) < 80 && x.ind(K - 1, 1) > 80 && x.ind(K - 2, 1) < 80) {
        x.ASB12 = 15690;
        return;
    }
    if (!((x.AS2 > x.AS1 && x.AL2 > x.AL4) || (x.AL7 * 1.3 > x.AL4 && x.ind(K - 1, 1) < 94) || x.ind(K, 14) > 30.7
          || x.ind(K - 1, 14) < 33.1))
        return;
    const bool buy = x.BAK - x.AXKE == 3 || x.BAK - x.AXKE == 15 || x.open(K - 32) == 0
                     || (x.AXKE == 0 && x.AKKE > 86 && x.BAK < 2 && RatioAbove(x.AX, x.AK, 1.68));
    x.ASB12 = buy ? 29995 : 14770;
}

// Branch D of VoskRule10850: a strong rising bar on a rise run of score 4.
void StrongRiseOnRun(RuleScope &s, CalcContext &x, const int K)
{
    x.ASB12 = 29040;
    if (!(x.ind(K, 1) > 77 && x.ind(K, 4) > 1.71 && x.ind(K, 12) > 0.74 && x.ind(K, 13) > 196 && x.ind(K, 8) < 47))
        return;
    if (s.limitAbove(x.AS2, x.AL4)) {
        x.ASB12 = 14050;
        return;
    }
    const int32_t upper = x.AS2 - x.AS4;
    x.ASB12 = (x.AS1 - x.AS3 < upper && upper < x.AS4 - x.AS1 && 52 < x.BAK && x.BAK < 78 && x.AKKE > 104) ? 29995
                                                                                                        : 12810;
}

// Branch E of VoskRule10850: a long rise run with RSI at 80 or more.
void LongRunHighRsi(CalcContext &x, int K)
{
    if (!(x.LCN2 >= 5 && x.KKE2 < 50 && x.ind(K, 1) >= 80))
        return;
    if (x.AS8 == x.AL8 && x.AS4 > x.AS1 * 1.03) {
        x.ASB12 = 29720;
        return;
    }
    if (!(x.AS8 > x.AL8 && x.AS4 > x.AS1 * 1.02 && x.KKE2 < 40))
        return;
    x.ASB12 = 29540;
    if (x.AL4 > x.AL1 && x.AS4 > x.AL4 && x.AL1 > x.AS1 && x.AS4 > x.AS1 * 1.1) {
        const bool buy = (x.KKE2 > 6 && x.BAK < 102 && 13 < x.AKKE && x.AKKE < 109 && x.AKKEO > 15
                          && (x.ind(K - 1, 23) < 125 || x.AS2 - x.AS4 < x.AS4 - x.AS1))
                         || (x.BAK == 0 && x.AL3 > x.high(K - 2))
                         || (x.AKKE > 118 && x.AKKEO > 112 && (x.BAK < 3 || (52 < x.BAK && x.BAK < 78)));
        x.ASB12 = buy ? 10850 : 21810;
        return;
    }
    if (!(x.AL4 > x.AL1 && Falling(x, K - 2) && Rising(x, K - 3) && x.AS3 > x.AL2 && x.AKKE > 104
          && x.AK * 2.5 < x.AX && x.AX < x.AK * 4.5 && x.AS4 > x.AS7 * 1.3))
        return;
    const bool buy = (x.BAK < 6 && x.AKKE > 105 && x.AKKEO > 104 && x.KKE2 > 10 && (x.KKE2 < 22 || x.BAK > 0)
                      && x.ind(K - 1, 23) < 63)
                     || (x.BAK < 20 && x.AKKE > 119 && x.AKKEO > 106 && x.BAK > x.KKE2)
                     || (x.BAK > 10 && x.AKKE < 112 && x.AKKEO < 100 && x.BAK < x.KKE2)
                     || (x.BAK < 7 && x.AKKE > 123 && x.AKKEO < 59 && x.BAK < x.KKE2);
    x.ASB12 = buy ? 10960 : 22340;
}

}  // namespace

int32_t VoskRule10850(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.AS2 == x.AX && x.LCN2 >= 3))
        return x.ASB12;

    // The first branch whose opening conditions hold decides.
    if (x.ind(K, 1) > 80 && x.AS4 > x.AS1 * 1.05 && x.AS7 * 1.3 > x.AS4 && x.KKE2 < 20) {
        if (x.LCN2 == 3 && x.AS2 == x.AS4 && x.AS1 == x.AS3 && x.ind(K - 1, 1) < 80 && x.KKE2 < 12 && x.AL4 > x.AL1
            && Rising(x, K - 2))
            x.ASB12 = 20810;
        else if (x.LCN2 >= 5)
            x.ASB12 = 29700;
        return x.ASB12;
    }
    if (x.LCN2 == 3 && x.KKE2 < 12 && x.AS1 * 0.97 > x.AS4 && x.AL4 > x.AL1 * 1.05 && x.AS1 > x.AL2
        && Rising(x, K - 2) && Rising(x, K - 3) && x.AL8 == x.AS8) {
        YoungRunFall(x, K);
        return x.ASB12;
    }
    if (x.LCN2 == 3 && x.KKE2 < 17 && x.AS1 * 0.98 > x.AS4 && x.AL4 > x.AL1 && x.AS1 > x.AL4 && Rising(x, K - 2)
        && Falling(x, K - 3) && x.line(K - 2) == x.AS8) {
        if (x.ind(K - 1, 1) >= 80)
            return x.ASB12;
        x.ASB12 = (x.AXO > x.AS8 || x.AKKE > 126 || (x.BAK > x.AKKE && x.AKKE > 104)) ? 20740 : 14850;
        return x.ASB12;
    }
    if (x.LCN2 == 4 && x.KKE2 < 20 && x.AS8 > x.AL8 && x.AS4 > x.AS1 * 1.05 && x.ind(K, 1) < 80) {
        StrongRiseOnRun(s, x, K);
        return x.ASB12;
    }
    LongRunHighRsi(x, K);
    return x.ASB12;
}

int32_t VoskRule12290(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: bar K-1 closed a limit width up and bar K, at the window high, fell
    // (the limit width, a table walk, tested last).
    if (x.AS2 == x.AX && x.AS1 * 0.98 > x.AS4 && x.AL4 > x.AL1 * 1.1 && x.AS4 > x.AL1
        && s.limitAbove(x.AL4, x.close(K - 2))) {
        x.ASB12 = 29020;
        if (x.AS1 >= x.AL4)
            x.ASB12 = 29060;
        else if (Falling(x, K - 2) && s.limitAbove(x.close(K - 3), x.close(K - 4)) && x.ind(K - 5, 16) > 0
                 && x.AL4 > x.AL1 && Rising(x, K - 3))
            x.ASB12 = 12290;
    }

    // Stage 2: two deep falls after a rise of 10 % or more on bar K-2.
    if (x.AL1 * 0.93 > x.AL4 && x.AXKE > 3 && x.AS1 * 0.935 > x.AS4 && x.close(K - 2) >= x.open(K - 2) * 1.1
        && s.limitAbove(x.close(K - 2), x.close(K - 3))) {
        if (x.ind(K - 1, 17) > 3)
            x.ASB12 = 21220;
        else if (x.AXKE > 5 && x.ind(K - 1, 17) > 0)
            x.ASB12 = 22840;
    }
    return x.ASB12;
}

int32_t VoskRule13030(RuleScope &s, CalcContext &x, const int K)
{
    // Bar K-1, not a one-price bar, closed exactly at the limit-down price below a
    // window-high bar K-2 (the limit width looked up last).
    if (!(x.AX == x.high(K - 2) && x.AL2 > x.AL3 && x.AL4 == x.close(K - 2) - s.width(x.close(K - 2))))
        return x.ASB12;
    const int32_t c2 = x.close(K - 2), o2 = x.open(K - 2);
    if (x.AS4 > x.AS1) {
        if (c2 > o2)
            x.ASB12 = 22510;
        else if (c2 < o2) {
            if (x.AL4 > x.AL1 * 0.86 && x.AS1 * 1.14 > x.AS4)
                x.ASB12 = 20760;
        } else
            x.ASB12 = 20040;
    } else {
        if (c2 > o2) {
            if (x.AS2 - x.AS1 < x.AS4 - x.AS3 && x.AL1 * 0.92 > x.AL4)
                x.ASB12 = 21130;
        } else if (c2 < o2) {
            if (x.AL1 * 0.86 > x.AL4 || x.AS2 - x.AS1 < x.AS4 - x.AS3 || x.AS4 < x.AL4)
                x.ASB12 = 20440;
        } else
            x.ASB12 = 13030;
    }
    return x.ASB12;
}

int32_t VoskRule12070(RuleScope &s, CalcContext &x, int)
{
    // Bar K opened and closed at the limit-down price (the equalities first, the
    // limit width last).
    if (!(x.AL2 == x.AX && x.AS1 == x.AS4 && x.AS4 == x.AL4 - s.width(x.AL4)))
        return x.ASB12;
    if (x.AS2 > x.AS3)
        x.ASB12 = 20350;
    else  // bar K a one-price bar
        x.ASB12 = x.AL4 == x.AL1 ? 12070 : 20080;
    return x.ASB12;
}

}  // namespace tilm
