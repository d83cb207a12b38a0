// Six weekly rules: a close above the falling line through the recent highs,
// hammer-shaped bars, a strong white bar two bars after a one-price limit-up bar
// (limit-day group), a doji after three white bars above the midpoint of the
// averages 26 bars back, bars far above the 26-bar average, and three black bars
// after a white bar far above that average.
//
// Prices, lines, ages and scores compare as integers (multiples in 64 bits); a
// decimal factor, a ratio, a volume, the 75-bar average or an indicator column
// makes the comparison one of doubles; comparisons are strict unless written
// <= or >=.
#include "core/helpers.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

bool SignOneOf(const CalcContext &x, int j, std::initializer_list<int32_t> codes)
{
    for (int32_t c : codes) {
        if (x.sign(j) == c)
            return true;
    }
    return false;
}

// The code VoskRule20290 gives a bar whose close breaks above the line through
// the recent highs, or 0 when such a bar keeps its code. It reads only the
// window variables and bars K and K-2, none of which the line changes.
int32_t BreakoutCode(const CalcContext &x, const int K)
{
    if (x.AS7 > x.AS75 && x.AXKE < x.AKKE && x.AL75 > x.AL4 && 0.5 * x.AX > x.AL4 && 1.06 * x.AS1 > x.AS4)
        return x.AXKE < 26 ? 22570 : 0;

    if (!(x.close(K) > 1.1 * x.open(K) && x.AXKE < x.AKKE && x.AL4 < x.AS7))
        return 0;

    if (x.AS7 > x.AS75 && 0.5 * x.AX > x.AS3 && x.LCN2 > 1 && x.KKE2 < 13) {
        return (x.AS4 < x.AS7 && x.AS4 > x.AS75 && x.AS75 > x.AL4 && x.AL8 == x.line(K - 2)
                && int64_t{x.AS2} - x.AS4 < int64_t{x.AS4} - x.AS1)
                   ? 20290
                   : 20780;
    }

    return 0.7 * x.AX > x.AS3 ? 29070 : 0;
}

}  // namespace

int32_t VoskRule20290(RuleScope &, CalcContext &x, const int K)
{
    // What a breakout would give is known before the scans: a bar that would
    // keep its code anyway is turned away without them.
    const int32_t breakout = BreakoutCode(x, K);
    if (breakout == 0)
        return x.ASB12;

    for (int j = K - 1; j >= K - 4; --j) {
        if (SignOneOf(x, j, {20290, 22570, 20780, 29070}))
            return x.ASB12;
    }

    // The high point: a running maximum from bar K-1 back to K-14; p holds it,
    // q held it before the last replacement.
    int p = K - 1;
    int q = K - 1;
    int replaced = 0;
    for (int j = K - 2; j >= K - 14; --j) {
        if (x.high(j) > x.high(p)) {
            q = p;
            p = j;
            ++replaced;
        }
    }
    if (replaced < 2)
        return x.ASB12;
    // The high point stays where it is while the line moves: one at most seven
    // bars back gives no code whatever the line.
    if (!(p <= K - 8))
        return x.ASB12;

    // The line through high(p) and high(q), moved to the first bar after p that
    // stands above it until none does. Each move brings q nearer to K, so there
    // are at most K-1-p passes.
    auto slopeTo = [&](int bar) { return (double(x.high(bar)) - double(x.high(p))) / double(bar - p); };
    double slope = slopeTo(q);
    for (int pass = 0; pass < K - 1 - p; ++pass) {
        bool moved = false;
        for (int i = p + 1; i <= K - 1; ++i) {
            if (x.high(i) > slope * (i - p) + x.high(p) + 0.5) {
                q = i;
                slope = slopeTo(q);
                moved = true;
                break;
            }
        }
        if (!moved)
            break;
    }

    if (x.close(K) > slope * (K - p) + x.high(p))
        x.ASB12 = breakout;
    return x.ASB12;
}

int32_t VoskRule16410(RuleScope &, CalcContext &x, const int K)
{
    const int64_t o = x.open(K), h = x.high(K), l = x.low(K), c = x.close(K);

    // A white hammer after a white bar.
    if (h - c < o - l && o - l > 5 * (c - o) && x.close(K - 1) > x.open(K - 1) && c > o) {
        if (o > 1.2 * x.MA26(K) && o > x.high(K - 1))
            x.ASB12 = 29550;
        return x.ASB12;
    }

    // A black bar gapping above a white bar at the window high.
    if (x.AS1 > x.AS4 && x.AL4 > x.AL1 && x.close(K - 2) > x.open(K - 2) && x.AS3 > x.AL2 && x.LCN2 == 2
        && x.AX > 2 * int64_t{x.AK} && x.AXKE == 0 && x.AKKE > 104 && x.KKE2 < 29 && x.AKKEO > 86
        && x.ind(K - 1, 23) < 59) {
        const bool sell = (x.AKKE > 123 && RatioBelow(x.AX, x.AK, 2.033) && x.line(K - 129) == x.AKO)
                          || (x.AKKE == 129 && x.AKKEO > 127 && RatioAbove(x.AX, x.AK, 2.16) && x.BAK < 14);
        x.ASB12 = sell ? 29995 : 16820;
        return x.ASB12;
    }

    // A black hammer after a white bar.
    if (!(h - o < c - l && c - l > 5 * (o - c) && x.close(K - 1) > x.open(K - 1) && c < o))
        return x.ASB12;
    x.ASB12 = 19920;

    if (x.AKKE < x.AXKE && x.BAK < x.AXKE && x.AXKE < 26 && 0.9 * x.line(K - x.AXKE) > x.AS8) {
        if (!(x.high(K - 2) < x.AS2 || x.high(K - 2) < x.AL2))
            return x.ASB12;
        if (x.AX > 1.3 * x.AK)
            x.ASB12 = 16410;
        return x.ASB12;
    }

    if (x.AKKE > x.AXKE && x.BAK > x.AXKE && x.AXKE < 40 && 0.9 * x.line(K - x.AXKE) > x.AS8 && x.LCN2 > 0
        && x.AX < 2 * int64_t{x.AK}) {
        if (!(x.AS8 > 0.8 * x.line(K - x.AXKE) && (x.high(K - 2) < x.AS2 || x.high(K - 2) < x.AL2) && x.AL2 < x.AS2
              && x.high(K - 4) < x.AS2 && x.BAK < 99))
            return x.ASB12;
        const bool firstWay = (x.AKKE < 53 || x.BAK > 45) && x.ind(K - x.KKE2, 15) == 2 && 1.05 * x.AS8 > x.AS4
                              && ((x.AS4 > x.AS7 && x.AS4 > x.AL4) || x.KKE2 < 4);
        const bool secondWay = x.AXKE > 36 && x.AKKE < 68 && x.BAK < 40;
        x.ASB12 = (firstWay || secondWay) ? 17790 : 29450;
        return x.ASB12;
    }

    if (!(x.AS2 == x.AX && x.AKKE < x.BAK && x.AKKE > 78 && int64_t{x.AS4} - x.AS3 > 4.5 * (int64_t{x.AS2} - x.AS1)
          && x.AS4 > x.AL4 && x.AS3 < x.AL2))
        return x.ASB12;
    x.ASB12
        = (x.AXKE == 0 && x.AXKEO == 0 && x.AKKE > 119 && x.AKKEO == 0 && RatioBelow(x.AX, x.AK, 1.17)) ? 19995 : 28720;
    return x.ASB12;
}

int32_t VoskRule10130(RuleScope &s, CalcContext &x, const int K)
{
    const int32_t c2 = x.close(K - 2);
    const int32_t c3 = x.close(K - 3);
    if (x.AS4 > 1.06 * x.AS1 && x.AL4 > x.AL1 && x.low(K - 2) == x.high(K - 2) && x.BBX == x.ASV && x.AS2 == x.AX
        && int64_t{x.AL2} == int64_t{c2} + s.width(c2) && int64_t{c2} == int64_t{c3} + s.width(c3)) {
        if (1.02 * x.AL1 > x.AL4)
            x.ASB12 = 20210;
        else if (x.AS4 > 1.08 * x.AS1)
            x.ASB12 = 29850;
        else
            x.ASB12 = 10130;
    }
    return x.ASB12;
}

int32_t VoskRule29100(RuleScope &, CalcContext &x, const int K)
{
    // Bar K a doji with shadows on both sides first: few bars are, and the
    // midpoint below is worked out only for those.
    if (!(x.open(K) == x.close(K) && x.open(K) < x.high(K) && x.low(K) < x.close(K)))
        return x.ASB12;
    // The midpoint of the averages 26 bars back: summed as integers, halved in double.
    const int64_t midpoint = RoundHalfAway((int64_t{x.MA26(K - 26)} + x.MA9(K - 26)) / 2.0);
    if (x.open(K) > midpoint && x.open(K) > x.MA52(K - 26) && x.open(K - 1) < x.close(K - 1)
        && x.open(K - 2) < x.close(K - 2) && x.open(K - 3) < x.close(K - 3) && x.open(K - 3) > x.close(K - 4)
        && x.MA9(K - 1) > x.MA26(K - 1) && x.close(K - 5) > 1.15 * x.MA26(K - 5))
        x.ASB12 = 29100;
    return x.ASB12;
}

int32_t VoskRule20020(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.AS4 >= 1.3 * x.AS7))
        return x.ASB12;

    if (x.close(K) > 1.02 * x.open(K) && x.close(K - 1) >= 1.02 * x.open(K - 1)
        && x.close(K - 2) >= 1.02 * x.open(K - 2) && x.open(K - 3) > x.close(K - 3) && x.open(K) > x.close(K - 1)
        && x.open(K - 1) > x.close(K - 2) && x.MA9(K - 3) > x.MA26(K - 3) && x.open(K - 3) > x.MA9(K - 3)
        && x.high(K) > 1.6 * x.low(K - 3)) {
        x.ASB12 = 20330;
        return x.ASB12;
    }
    if (x.AS4 > 2.6 * x.AS7) {
        x.ASB12 = 29760;
        return x.ASB12;
    }
    if (x.AX == x.AS2 && x.AS4 >= 1.03 * x.AS1 && x.ind(K, 1) > 85 && x.LCN2 > 6 && x.KKE2 < 40) {
        x.ASB12 = 29130;
        if (s.limitAbove(x.AS4, x.AL4) && x.LCN2 > 8)
            x.ASB12 = 20240;
        return x.ASB12;
    }
    if (x.AS4 > x.AS1 && x.LCN2 > 7 && s.limitAbove(x.AS4, x.AL4)) {
        x.ASB12 = 22090;
        return x.ASB12;
    }
    if (x.AS4 > x.AS1 && x.LCN2 > 4 && x.AS2 == x.AX && x.AS4 > 5 * int64_t{x.AK}
        && s.limitAbove(x.AL4, x.close(K - 2))) {
        x.ASB12 = (x.AS4 > x.AL4 && x.AS1 >= x.AL4) ? 20020 : 22620;
        return x.ASB12;
    }
    if (x.AS4 < x.AS1 && x.AS4 > x.AL4 && x.AL4 > x.AL1 && x.AS2 == x.AX && x.AS4 > 5 * int64_t{x.AK} && x.LCN2 > 4) {
        x.ASB12 = x.AS3 < x.AL2 ? 28880 : 21290;
        return x.ASB12;
    }
    // A white bar engulfing a black bar.
    if (x.AS2 > x.AL2 && x.AS3 < x.AL3 && x.AS4 > x.AL1 && x.AS1 < x.AL4 && x.AS4 > x.AS1 && x.AL1 > 1.03 * x.AL4) {
        x.ASB12 = 29110;
        return x.ASB12;
    }
    // A white bar inside a black bar.
    if (x.AS2 < x.AL2 && x.AS3 > x.AL3 && x.AS4 < x.AL1 && x.AS1 > x.AL4 && x.AS4 > x.AS1 && x.AL1 > x.AL4) {
        x.ASB12 = 29030;
        return x.ASB12;
    }
    // A black bar inside a black bar.
    if (x.AS2 < x.AL2 && x.AS3 > x.AL3 && x.AS4 > x.AL4 && x.AS1 < x.AL1 && x.AS4 < x.AS1 && x.AL4 < x.AL1)
        x.ASB12 = 29500;
    return x.ASB12;
}

int32_t VoskRule14500(RuleScope &, CalcContext &x, const int K)
{
    if (!(x.AS1 > 1.035 * x.AS4 && x.AL1 < x.AL4 && x.open(K - 2) > 1.035 * x.close(K - 2)
          && x.open(K - 3) > 1.035 * x.close(K - 3) && x.open(K - 4) < x.close(K - 4)
          && x.close(K - 4) > 1.3 * x.MA26(K - 4)))
        return x.ASB12;
    x.ASB12 = (x.AXKE == 3 && x.KKE == 3 && x.ABTK == 0 && x.close(K - 2) < 0.95 * x.open(K - 2)) ? 14500 : 28500;
    return x.ASB12;
}

}  // namespace tilm
