// The sideways line around its window low and high, a close far from the 26-bar
// average after runs of rising or falling bars, and a sharp two-bar fall soon
// after the window high: three stages, each only while the code is below 10000.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a ratio
// or an indicator column makes the comparison one of doubles; comparisons are
// strict unless the rule says "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

namespace {

// A code at or above this ends the rule's stages.
constexpr int32_t kStageGate = 10000;

// A volume spike on the line's low: returns false when the block does not apply.
bool LineLowSpike(CalcContext &x, const int K)
{
    if (!(x.LCN2 > 0 && x.AL8 == x.AKO && x.AS2 > x.AS3 * 1.1 && x.ASV == x.BBX))
        return false;
    x.ASB12 = 19910;
    if (x.ind(K - 1, 15) > 4 && x.ind(K - 1, 16) < 21 && x.AS2 > x.AS4)
        x.ASB12 = 15620;
    else if (x.line(K - 20) > x.AL8 * 1.6 && x.AL8 * 1.2 > x.AS8)
        x.ASB12 = 11690;
    else if ((x.AS2 - x.AS4) > (x.AS4 - x.AS3) && x.AS4 < x.AS1)
        x.ASB12 = 29770;
    return true;
}

// The tests of a rising (or unchanged) bar K in the modest-rise block, in their
// order: true when the bar is a candidate (marker 110), false on a stop.
// h is the rise-run score stored at the window high.
bool ModestRiseCandidate(const RuleScope &s, const CalcContext &x, const int K, double h)
{
    const int hi = K - x.AXKEO;  // the bar of the line's window high
    const int lo = K - x.AKKEO;  // the bar of the line's window low
    // Tests reading rows past the last loaded bar are not met (no stop).
    const bool twoAfterLoaded = hi + 2 <= x.BarCount;
    const bool threeAfterLoaded = hi + 3 <= x.BarCount;

    if (s.limitAbove(x.AS2, x.AL4))
        return false;
    if (x.close(hi) == x.open(hi))
        return false;
    if (h == 7 && x.line(K - 4) > x.AL8 && x.ind(K - 1, 16) == 16)
        return false;
    if (twoAfterLoaded && x.line(hi + 1) < x.line(hi + 2))
        return false;
    if (s.limitAbove(x.high(hi - 1), x.close(hi - 2)))
        return false;
    if (s.limitAbove(x.high(lo + 1), x.close(lo)))
        return false;
    if (h >= 6)
        return true;
    if (threeAfterLoaded && x.line(hi + 1) < x.line(hi + 3))
        return false;
    if (x.AXKEO <= 11)
        return false;
    if (x.AKKEO - x.AXKEO >= 44)
        return false;
    if (x.AL1 == x.AL3 && x.high(K - 2) == x.close(K - 2) && x.high(K - 3) == x.open(K - 3))
        return false;
    if (x.ind(K - 1, 15) == 4 && x.line(K - 6) > x.AL8)
        return false;
    if (x.open(K - 2) == x.low(K - 2) && x.open(K - 3) == x.close(K - 3))
        return false;
    if (h == 5)
        return true;
    if (h != 4)
        return false;
    if (x.line(K - 3) != x.AL8)
        return false;
    if (x.AXKEO >= 34)
        return false;
    if (x.AS1 == x.AS3 && x.line(K - 25) == x.AL8)
        return false;
    if (x.AS2 == x.AS4 && x.AS1 == x.AS3 && x.AL1 == x.AL4)
        return false;
    if (x.close(hi - 1) == x.open(hi - 1) && x.close(hi - 2) == x.open(hi - 2))
        return false;
    return true;
}

// A modest rise of the line inside its range: returns false when the block does not apply.
bool ModestLineRise(RuleScope &s, CalcContext &x, const int K)
{
    if (!(x.AS2 < x.AX && 1 <= x.LCN2 && x.LCN2 <= 2 && x.AS8 > x.AL8 && x.AS2 > x.AL8 * (1 + x.LCN2 / 10.0)
          && x.AXKEO < 40 && x.AXKE < 40 && x.AL8 > x.AKO && x.AXO >= x.AL8 * 1.15 && x.AL8 * 1.6 > x.AXO
          && x.AXKE > 16 && x.ind(K - 1, 15) > 1 && x.ind(K - x.AXKE, 17) > 3 && x.AXO <= 2 * x.AKO
          && x.AXO > x.AKO * 1.45 && x.AKKEO < 60))
        return false;
    const double h = x.ind(K - x.AXKE, 17);  // the rise-run score stored at the window high

    if (x.AS4 < x.AS1) {
        const double age = x.ind(K - 1, 16);
        if ((h == 6 && x.line(K - 10) > x.AL8 && age == 24) || (h == 4 && x.line(K - 5) > x.AL8 && age == 12)
            || (h == 4 && x.line(K - 10) > x.AL8 && age == 22) || x.BBX == x.ASV)
            x.ASB12 = 21070;
        else
            x.ASB12 = kMarker110;
    } else if (ModestRiseCandidate(s, x, K, h)) {
        x.ASB12 = kMarker110;
    }
    // A candidate, also one the code held when the rule started, becomes the buy.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 19370;
    return true;
}

// A gap-up rise run that starts at the line's window low.
void RiseFromLineLow(CalcContext &x, const int K)
{
    if (!(x.LCN2 >= 4 && x.AS8 > x.AL8 && x.KKE2 == x.AKKEO))
        return;
    x.ASB12 = 29960;
    if (!(x.AS3 > x.AL2 * 1.02 && x.AS4 > x.AS1 && x.LCN2 == 4 && x.AXKE > x.AKKE && x.AXKE > 104 && 26 < x.AKKE
          && x.AKKE < 52 && x.AX * 0.65 > x.AK && x.AK > x.AX * 0.45))
        return;
    x.ASB12 = (x.AXKE > 124 && x.KKE2 == x.AKKE && x.line(K - 129) < x.AXO) ? 19995 : 22760;
}

// Runs of rising bars before a rise (D1).
void RisingRunsToTheHigh(CalcContext &x, const int K)
{
    if (x.AS2 == x.AX && x.BAK < 6 && x.AKKE > 120 && (x.KKE2 <= 100 || x.LCN2 <= 6)) {
        x.ASB12 = 16810;
        return;
    }
    const int32_t b2 = x.close(K - 2) - x.open(K - 2);
    const int32_t b3 = x.close(K - 3) - x.open(K - 3);
    if (!((x.LCN2 > 3 && b2 > b3 && x.BAK < 2) || (x.LCN2 == 3 && b2 > b3 && x.BAK == 1)
          || (x.LCN2 > 3 && b2 > b3 && x.BAK > 114))) {
        x.ASB12 = 22110;
        return;
    }
    const bool keep = (x.LCN2 == 4 && x.AS4 > x.AL4 && x.AS1 < x.AL1) || (x.LCN2 == 5 && x.BAK == 1)
                      || (x.LCN2 == 3 && x.ind(K - 4, 15) == 1) || x.LCN2 == 7;
    if (!keep)
        x.ASB12 = 17240;
}

// A close far below or far above the 26-bar average.
void FarFromTheAverage(RuleScope &s, CalcContext &x, const int K)
{
    if (x.AS7 * 0.7 > x.AS4 && x.close(K - 50) > 0) {
        x.ASB12 = 18320;
        if (x.AS4 < x.AS1)
            x.ASB12 = 12740;
        return;
    }
    if (!(x.AS4 > x.AS7 * 1.3))
        return;
    x.ASB12 = 29460;

    // The first block whose entry holds decides.
    if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && Rising(x, K - 2) && Rising(x, K - 3) && Falling(x, K - 4) && x.AS2 == x.AX
        && x.AL3 > x.high(K - 2)) {
        RisingRunsToTheHigh(x, K);
        return;
    }
    if (x.AL1 * 0.9 > x.AL4 && x.AS1 * 0.94 > x.AS4 && x.ind(K - 1, 17) > 5) {
        x.ASB12 = x.ind(K - 2, 22) > x.high(K - 2) ? 11160 : 20700;
        return;
    }
    if (x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.BAK < 4 && x.AX > int64_t{4} * x.AK && x.AKKE > 120) {
        if ((x.LCN > 0 && x.line(K - x.KKE) == x.AXO) || x.AXKE == 0)
            x.ASB12 = 22600;
        else
            x.ASB12 = x.AX > x.AK * 4.95 ? 11460 : 12590;
        return;
    }
    if (x.LCN2 > 5 && x.AX > int64_t{3} * x.AK && x.AS4 < x.AS1 && x.AL4 > x.AL1 * 1.05 && AllRising(x, K - 2, K - 5)) {
        if (x.AS3 < x.AS4 && x.AXKE == 0 && x.AS3 < x.AL4)
            x.ASB12 = 15190;
        return;
    }
    if (x.LCN2 > 5 && x.AX > int64_t{3} * x.AK && x.AS4 < x.AS1 && x.AL4 < x.AL1 && x.close(K - 2) > x.open(K - 2) * 1.05
        && AllRising(x, K - 3, K - 6)) {
        x.ASB12 = 13910;
        return;
    }
    if (x.LCN2 > 5 && x.AX > x.AK * 2.5 && x.AS4 > x.AS1 && x.AL4 > x.AL1 && Falling(x, K - 2) && Falling(x, K - 3)
        && Rising(x, K - 4) && Falling(x, K - 5) && Rising(x, K - 6)) {
        x.ASB12 = 14440;
        return;
    }
    if (AllRising(x, K, K - 4) && Falling(x, K - 5) && x.LCN2 == 4 && x.KKE2 < 15 && x.AX > x.AK * 2.5
        && x.AXKE == 0) {
        if (x.KKE2 <= 5 || x.BAK >= 55 || x.BAK <= 1)
            return;
        if (x.AKKE > 91 || x.ind(K - 1, 23) == 0 || (x.AL2 - x.AL4) > int64_t{5} * (x.AL4 - x.AL1))
            x.ASB12 = 17950;
        return;
    }
    // The bar terms first, the three limit widths last.
    if (x.AS4 < x.AS1 && x.AS2 > x.AL2 && x.AS4 < x.AL4 && x.AKKE < 105 && s.limitAbove(x.AL4, x.close(K - 2))
        && s.limitAbove(x.close(K - 2), x.close(K - 3)) && x.close(K - 3) < x.close(K - 4) + s.width(x.close(K - 4)))
        x.ASB12 = 20600;
}

}  // namespace

int32_t VoskRule11160(RuleScope &s, CalcContext &x, const int K)
{
    // Stage 1: exactly one of the three blocks applies.
    if (!LineLowSpike(x, K) && !ModestLineRise(s, x, K))
        RiseFromLineLow(x, K);

    if (x.ASB12 < kStageGate)
        FarFromTheAverage(s, x, K);

    // Stage 3: a sharp two-bar fall after two rising bars, soon after the window high.
    if (x.ASB12 < kStageGate && x.open(K) * 0.94 > x.close(K) && x.open(K - 1) * 0.9 > x.close(K - 1)
        && Rising(x, K - 2) && Rising(x, K - 3) && x.AXKE < 4 && x.AX > x.AK * 2.65 && x.AL2 > x.open(K - 2)
        && x.AS4 < x.AL4 && x.AS4 > x.AS1 * 0.93)
        x.ASB12 = 15970;
    return x.ASB12;
}

}  // namespace tilm
