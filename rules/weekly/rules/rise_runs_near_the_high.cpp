// Sixteen pattern blocks over the last six bars, most about a rise run of the
// sideways line with score 3 or 4 close to the window high. The blocks run one
// after the other on the same code, so the last block that fires decides.
//
// Prices, lines, ages and counts compare as integers; a decimal factor, a ratio
// or an indicator column makes the comparison one of doubles; comparisons are
// strict unless the rule says "at least" or "at most".
#include "rules/weekly/vosk_rules.h"
#include "rules/weekly/vosk_shapes.h"

namespace tilm {

namespace {

// Shapes of bars K and K-1 (bar K falls wherever its body is used).
struct Shapes {
    // Four signed differences taken once from the context. Block11 to Block13 read them, and no
    // block writes AS1 to AS4 or AL1 to AL4, so the snapshot stays current through the whole rule.
    int32_t bodyK, lowerK, dropK1, lowerK1;
    // Example: AS1 100, AS4 90, AS3 85, AL1 95, AL4 97 and AL3 93 give bodyK 10, lowerK 5, dropK1
    // -2 and lowerK1 4. A negative field only means the subtraction ran the other way, and the
    // blocks compare these signed values directly.
    explicit Shapes(const CalcContext &x)
        : bodyK(x.AS1 - x.AS4), lowerK(x.AS4 - x.AS3), dropK1(x.AL1 - x.AL4), lowerK1(x.AL4 - x.AL3)
    {
    }
};

// Strict on both sides, so Between(26, BAK, 52) holds only for 27 to 51.
bool Between(int64_t lo, int64_t v, int64_t hi) { return lo < v && v < hi; }

// Writes 16370 or 22770 and nothing else. When the entry holds but neither inner test fires, the
// code held before stays.
void Block1(CalcContext &x, int K)
{
    if (!(x.AS4 > x.AS1 && x.AL4 > x.AL1 * 1.05 && x.AS3 > x.AL2 && (x.AS2 - x.AS4) > 2 * (x.AS1 - x.AS3)
          && x.AS3 * 1.04 > x.AS2 && x.AX > 2 * x.AK))
        return;
    // The two-rising branch below is reached whenever any term of this test fails, not only the
    // bar directions.
    if (Falling(x, K - 2) && Rising(x, K - 3) && x.AXKE < x.AKKE && x.LCN2 > 3 && x.KKE2 > 7
        && x.low(K - 3) < x.high(K - 4))
        x.ASB12 = 16370;
    else if (Rising(x, K - 2) && Rising(x, K - 3)) {
        // Either alternative is enough. AL2 is compared with indicator column 22, so that equality
        // is one of doubles.
        if ((x.LCN2 > 5 && x.AS8 > x.AL8 && x.AL2 == x.ind(K - 1, 22))
            || (x.high(K - 2) > x.open(K - 3) && x.AS1 * 1.029 > x.AS4))
            x.ASB12 = 22770;
    }
}

void Block2(CalcContext &x, int K)
{
    // The same range-against-body test as Block1, moved one bar back onto the AL fields and bars
    // K-2 to K-5.
    if (x.AL4 > x.AL1 && x.close(K - 2) > x.open(K - 2) * 1.05 && x.AL3 > x.high(K - 2)
        && (x.AL2 - x.AL4) > 2 * (x.AL1 - x.AL3) && x.AL3 * 1.04 > x.AL2 && x.AX > 2 * x.AK && Falling(x, K - 3)
        && Rising(x, K - 4) && x.AXKE < x.AKKE && x.LCN2 > 3 && x.KKE2 > 8 && x.low(K - 4) < x.high(K - 5)
        && x.AS4 < x.AS1) {
        // 13230 needs only one of these three; otherwise the code is left alone.
        if (x.AS1 > x.AL4 || x.AS4 < x.AL1 || x.AS3 < x.AL3)
            x.ASB12 = 13230;
    }
}

void Block3(CalcContext &x, int K)
{
    // KKE2 is compared with column 23 two bars back, so that test is one of doubles.
    if (x.LCN2 == 3 && x.AXKE == 0 && x.AS8 > x.AL8 && x.AS4 < x.AS1 && x.ind(K - 1, 23) == 0
        && x.KKE2 > x.ind(K - 2, 23) && x.AL4 > x.AL1 * 1.02 && x.KKE2 < 106 && x.close(K - 2) > x.open(K - 2) * 1.02
        && x.AS4 > x.AS1 * 0.98 && x.AS1 > x.AL4 && x.AS4 < x.AL4 && x.BAK < 100)
        x.ASB12 = 15480;
}

void Block4(CalcContext &x, int K)
{
    // The only block that takes LCN2 7, the third score the gate in VoskRule11130 lets through.
    if (x.LCN2 == 7 && x.AL1 * 0.98 > x.AL4 && x.AS1 * 0.98 > x.AS4 && x.AXKE == 1 && x.BAK < 26
        && (x.AL1 - x.AL4) < (x.AS1 - x.AS4) && x.AS1 < x.AL1 && x.AS3 < x.AL3
        && x.line(K - 129) != x.line(K - x.KKE2) && x.KKE2 > 10)
        x.ASB12 = 22320;
}

void Block5(CalcContext &x, int K)
{
    if (x.AS1 * 0.98 > x.AS4 && x.AL4 > x.AL1 * 1.02 && x.AXKE == 1 && Between(x.AL1, x.AS1, x.AL4)
        && Between(x.AL3, x.AS4, x.AL1) && x.AS2 < x.AL2 && x.AS3 < x.AL3 && x.LCN2 == 3 && x.AX > 2 * x.AK
        && x.AS8 == x.AL8 && x.AS8 > x.line(K - 20))
        x.ASB12 = 14100;
}

void Block6(CalcContext &x, int K)
{
    // Bounds AX on both sides. int64_t{6} makes the product 64-bit. Example: AK 100 admits AX from
    // 201 to 599.
    if (x.LCN2 == 3 && x.AXKE == 0 && x.AS8 == x.AL8 && x.AS4 > x.AS1 * 1.02 && x.AL1 * 0.98 > x.AL4
        && Rising(x, K - 2) && x.AS4 > x.AL1 && x.AS1 < x.AL4 && x.AS3 < x.AL3 && Between(2 * x.AK, x.AX, int64_t{6} * x.AK)) {
        // The entry can pass with no change to the code.
        if ((x.BAK < 26 && x.AKKE > 104) || (x.KKE2 > 9 && x.ind(K - 2, 23) == 0 && x.BAK > 1))
            x.ASB12 = 17370;
    }
}

void Block7(CalcContext &x, int K)
{
    if (!(x.LCN2 == 3 && x.AXKE == 0 && x.AS8 == x.AL8 && x.AS4 > x.AS1 * 1.02 && x.AL4 > x.AL1 * 1.02
          && x.open(K - 2) * 0.98 > x.close(K - 2) && x.AS2 > x.AL2 && x.AS3 < x.AL2))
        return;
    // Either alternative writes and returns, so the 22310 test below runs only when both fail.
    if ((x.AS1 > x.AL4 && x.open(K - 2) < x.AL4 && Between(20, x.KKE2, 94) && x.ind(K - 1, 23) == 0)
        || (x.AS4 > x.AL4 && x.AX > 2 * x.AK && Between(0, x.BAK, 73) && x.KKE2 > 5 && x.AKKE > 79
            && x.open(K - 3) != x.close(K - 3))) {
        x.ASB12 = (x.STK2 > 95 && x.line(K - 129) > x.AKO * 1.2 && x.AKKE > 53) ? 29995 : 17440;
        return;
    }
    // The line 30 bars before the run's start: a row before the first bar does not meet the test.
    const int beforeRun = K - x.KKE2 - 30;
    // Example: K 200 and KKE2 20 give beforeRun 150. K 40 and KKE2 15 give -5, which fails
    // beforeRun >= 1 and with it the whole test.
    if (x.AKKE > 60 && x.KKE2 > 11 && x.AX > x.AK * 1.51 && x.line(K - 129) != x.line(K - x.KKE2)
        && x.ind(K - 3, 23) < 116 && x.line(K - 30) < x.AS8 && beforeRun >= 1
        && x.line(beforeRun) != x.line(K - x.KKE2) && x.ind(K - 2, 23) < 32 && x.ind(K - 1, 23) == 0
        && (x.BAK < 89 || x.KKE2 > 19))
        x.ASB12 = 22310;
}

void Block8(CalcContext &x, int K)
{
    if (!(x.LCN2 == 4 && x.AS8 > x.AL8 && x.AS1 == x.AS4 && (x.AS2 - x.AS1) < (x.AS1 - x.AS3) && x.AL4 > x.AL1
          && x.KKE2 < 94 && x.ind(K - 2, 23) == 0))
        return;
    // The chain ends in a plain else, so once the entry holds the code is always overwritten.
    // Three of the four outcomes are the candidate marker.
    if (x.AL2 < x.AS3 && x.KKE2 > 4 && x.AS2 > x.AS4)
        x.ASB12 = kMarker110;
    else if (x.KKE2 > 4 && x.BAK > 0 && x.AL2 > x.AL4 && x.AKKE > 37)
        x.ASB12 = kMarker110;
    else if ((x.ind(K, 1) > 79 && Falling(x, K - 2)) || x.AX > x.AK * 1.67)
        x.ASB12 = 21020;
    else
        x.ASB12 = kMarker110;
    // The marker is turned into the buy here, so Block8 always ends on 15760 or 21020.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 15760;
}

void Block9(CalcContext &x, int K)
{
    // Block9, Block10 and Block11 share four entry terms. AL4 == AL1 against AL4 > AL1, and AS4 >
    // AS1 against AS4 < AS1, keep them apart, so at most one of the three fires on a bar.
    if (!(x.AXKE == 0 && x.LCN2 == 4 && x.AX > 2 * x.AK && x.ind(K - 1, 23) == 0 && x.AS4 > x.AS1 && x.AL4 == x.AL1))
        return;
    // If this test fails and BAK is 112 or more, the code stays as it was.
    if ((x.high(K - 2) < x.AL3 && x.KKE2 > 4 && x.BAK > 1 && x.AS8 == x.AL8 && x.AK * 4.4 > x.AX && x.AKKE > 61)
        || (x.AS8 == x.line(K - 2) && x.AS8 > x.line(K - 4) && x.AXKE < x.AKKE && x.BAK < 112) || x.AL2 == x.AL3)
        x.ASB12 = 14240;
    else if (x.BAK < 112)
        x.ASB12 = 22350;
}

void Block10(CalcContext &x, int K)
{
    if (!(x.AXKE == 0 && x.LCN2 == 4 && x.AX > 2 * x.AK && x.ind(K - 1, 23) == 0 && x.AS4 > x.AS1 && x.AL4 > x.AL1
          && x.open(K - 2) == x.close(K - 2)))
        return;
    if ((x.open(K - 3) != x.close(K - 3) && x.AS3 < x.AL2 && x.AS8 == x.AL8 && x.KKE2 > 18 && x.BAK > 3)
        || (x.AL4 == x.AL2 && x.AL2 < x.AS3 && x.AS1 * 1.1 > x.AS4) || (x.KKE2 < 10 && x.BAK < 6)
        || x.low(K - 2) * 0.83 > x.high(K - 3))
        x.ASB12 = kMarker110;
    else
        x.ASB12 = (x.BAK == 0 && x.AKKE > 100 && x.KKE2 > 62) ? 19995 : 22640;
    // Block10 therefore always ends on 15510, 19995 or 22640 once its entry holds.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 15510;
}

void Block11(CalcContext &x, int K, const Shapes &b)
{
    if (!(x.AXKE == 0 && x.LCN2 == 4 && x.AX > 2 * x.AK && x.ind(K - 1, 23) == 0 && x.AS4 < x.AS1 && x.AL4 > x.AL1
          && x.open(K - 2) < x.close(K - 2) && x.open(K - 3) == x.close(K - 3)))
        return;
    // lowerK > bodyK uses the snapshot from Shapes. The column-17 sums are doubles compared with
    // the integer LCN2.
    const bool buy = x.AS8 == x.line(K - 3)
                     || ((x.AL2 - x.AL4) < (x.AL4 - x.AL1) && x.ind(K - 5, 17) + 3 > x.LCN2 && x.KKE2 > 17
                         && x.BAK > 14)
                     || (b.lowerK > b.bodyK && b.lowerK > x.AS2 - x.AS1) || (x.BAK > 26 && x.ind(K - 2, 17) + 2 > x.LCN2)
                     || x.high(K - 3) == x.low(K - 3) || x.ind(K - 2, 23) > 0;
    x.ASB12 = buy ? 16800 : 20720;
}

// Steps 1 to 15 of block 12: the first that applies decides.
void Block12Steps(CalcContext &x, int K, const Shapes &b)
{
    // The steps form one else-if chain. The first step whose test holds ends the chain, even if
    // its inner test then writes nothing. If no step holds, the code is untouched.
    if (x.open(K - 4) == x.close(K - 4)) {
        x.ASB12 = kMarker110;
    } else if (b.dropK1 < b.lowerK1
               && ((b.lowerK > b.bodyK && b.lowerK > x.AS2 - x.AS4)
                   || (b.lowerK < b.bodyK && x.AS1 == x.AS2 && x.AL1 > x.close(K - 2)))) {
        x.ASB12 = kMarker110;
    } else if (b.lowerK < b.bodyK && b.dropK1 > b.lowerK1 && x.AL1 == x.AL2 && x.AL1 > x.close(K - 2)
               && x.AL4 < x.open(K - 2)) {
        x.ASB12 = kMarker110;
    } else if (b.lowerK > b.bodyK && b.dropK1 > b.lowerK1 && (x.AL1 == x.AL2 || x.AL3 == x.AL4)) {
        x.ASB12 = kMarker110;
    } else if (b.lowerK < b.bodyK && x.AL4 == x.AL3 && b.dropK1 > x.AL2 - x.AL1
               && (x.AL2 > x.AL1 || x.KKE2 > 5 || x.BAK > 2)) {
        x.ASB12 = kMarker110;
    } else if (x.AS1 < x.AL1 && x.AL4 < x.AS4) {
        // The only step in the chain that can yield 29995. Otherwise it gives the candidate
        // marker.
        x.ASB12 = (x.AKKE < 118 && x.AKKEO > 79 && x.BAK < 3 && RatioAbove(x.AX, x.AK, 2.04) && x.AXKEO == 0)
                      ? 29995
                      : kMarker110;
    } else if ((x.AS2 - x.AS1) > b.lowerK && (x.AL2 - x.AL1) > b.lowerK1 && x.AL4 * 1.03 > x.AS1
               && x.AL1 * 0.99 > x.AL4) {
        x.ASB12 = kMarker110;
    } else if (x.KKE2 < 8 && x.open(K - 2) * 1.1 > x.close(K - 2) && x.open(K - 3) * 1.1 > x.close(K - 3)) {
        x.ASB12 = kMarker110;
    } else if (x.KKE2 < 8 && x.close(K - 2) > x.open(K - 2) * 1.1 && x.AL2 <= x.high(K - 2)) {
        x.ASB12 = kMarker110;
    } else if (x.KKE2 < 10 && x.close(K - 2) > x.open(K - 2) * 1.1 && x.AL1 > x.high(K - 2)
               && x.AL4 < x.close(K - 2)) {
        x.ASB12 = kMarker110;
    } else if (x.BAK > 26 && x.AKKE < 88) {
        x.ASB12 = kMarker110;
    } else if (x.KKE2 < 9 && x.BAK < 5 && x.AKKE > 125) {
        x.ASB12 = kMarker110;
    } else if (x.line(K - x.KKE2 + 1) == LoadedLine(x, K - x.KKE2 + 29)) {
        // The second row lies after bar K when the run is younger than 29 bars.
        x.ASB12 = kMarker110;
    } else if (Rising(x, K - 4) && Rising(x, K - 5) && x.KKE2 < 15 && x.AX > x.AK * 2.5) {
        // When this inner test fails, the chain has already stopped. The code keeps its earlier
        // value, and the last step is not tried.
        if (x.BAK < 84 && x.AKKE > 93)
            x.ASB12 = 17670;
    } else if (x.ind(K - x.KKE2, 15) == 1) {
        // Chained run ages: where the fall run before the rise run began, and the
        // rise run before that. Rows before the first bar read 0.
        x.KKE3 = x.KKE2 + TruncToInt32(x.ind(K - x.KKE2, 16));
        // Example: KKE2 8 and column 16 at K-8 of 5.0 give KKE3 13. Column 18 at K-13 of 7.0 then
        // gives KKE4 20. Both are written into the context, so they stay visible after the rule
        // returns.
        x.KKE4 = x.KKE3 + TruncToInt32(x.ind(K - x.KKE3, 18));
        // Reads the run scores at the two chained starts. KKE2 above 17 is also needed for 19995.
        x.ASB12 = (x.ind(K - x.KKE3, 17) == 4 && x.KKE2 > 17 && x.ind(K - x.KKE4, 15) > 1) ? 19995 : 28790;
    }
}

void Block12(CalcContext &x, int K, const Shapes &b)
{
    if (!(x.AXKE == 1 && x.LCN2 == 4 && x.AX > 2 * x.AK && x.ind(K - 3, 23) == 0 && x.AS4 < x.AS1 && x.AL4 < x.AL1
          && x.open(K - 2) < x.close(K - 2) && x.open(K - 3) < x.close(K - 3)))
        return;
    // The steps may leave the code unchanged. In that case only a marker already present is
    // converted below.
    Block12Steps(x, K, b);
    // A candidate, also one the code held when the rule started, becomes the buy.
    if (x.ASB12 == kMarker110)
        x.ASB12 = 14960;
}

void Block13First(CalcContext &x, int K, const Shapes &b)
{
    // Every branch, the final else included, writes the code. Block13First therefore ends on
    // 19050, 29995 or 21320.
    if (x.AL4 > x.AS1 && x.AKKE > x.AXKE && x.AS3 < x.AL3 && x.KKE2 > 13)
        x.ASB12 = kMarker110;
    else if (Between(26, x.BAK, 52) && x.AKKE > 104 && b.dropK1 > b.lowerK1)
        x.ASB12 = kMarker110;
    else if ((x.BAK < 10 && x.AS4 > x.AL1) || (x.AS4 > x.AL1 && x.AL1 != x.AL4 && x.AS8 > x.line(K - 7)))
        x.ASB12 = (x.BAK > 114 && x.AKKE > 127 && RatioAbove(x.AX, x.AK, 2.4)) ? 29995 : kMarker110;
    else if (x.AS8 > x.line(K - 7) && (x.AXO < x.AS2 || x.AXO < x.AL2))
        x.ASB12 = kMarker110;
    else if (x.AS8 == x.line(K - 16))
        x.ASB12 = kMarker110;
    else
        x.ASB12 = 21320;
    if (x.ASB12 == kMarker110)
        x.ASB12 = 19050;
}

void Block13(CalcContext &x, int K, const Shapes &b)
{
    // Sub-blocks are tried in order. The two with AXKE 2 are split by bar K's direction (AS4 > AS1
    // * 1.02 against AS1 > AS4). The two with AXKE 3 are split by AL4 against AL1. The last one,
    // AXKE < 10, is reached only when all earlier entries fail.
    if (!(x.LCN2 == 4 && x.AS8 == x.AL8 && x.AX > 2 * x.AK))
        return;
    // The first sub-block whose entry holds decides.
    if (x.AS4 > x.AS1 * 1.02 && x.AL1 * 0.98 > x.AL4 && Falling(x, K - 2) && x.AXKE == 2 && Rising(x, K - 3)
        && Rising(x, K - 4)) {
        Block13First(x, K, b);
    } else if (x.AXKE == 3 && x.AS4 > x.AS1 && x.AL4 > x.AL1 * 1.02 && x.open(K - 2) * 0.98 > x.close(K - 2)
               && Falling(x, K - 3) && x.close(K - 4) > x.open(K - 4) * 1.02) {
        x.ASB12 = (x.AKKE > 111 && x.AKKEO < 106 && x.BAK < 71) ? 29995 : 17320;
    } else if (x.AXKE == 0 && x.AS1 > x.AL4 && x.AS4 < x.AL1 && x.AL4 > x.AL1 && Rising(x, K - 2) && Falling(x, K - 3)
               && x.AL3 > x.high(K - 2)) {
        x.ASB12 = 12020;
    } else if (x.AXKE == 2 && x.AS1 > x.AS4 && x.AL4 > x.AL1 && Falling(x, K - 2) && Rising(x, K - 3)
               && Rising(x, K - 4) && x.low(K - 3) > x.high(K - 4)) {
        // Between again admits BAK from 27 to 51 only.
        x.ASB12 = (x.AS8 == x.line(K - 4) || (Between(26, x.BAK, 52) && x.AKKE > x.BAK && x.KKE2 > 7)) ? 17420 : 22660;
    } else if (x.AS4 > x.AS1 && x.AL4 < x.AL1 && Rising(x, K - 2) && x.open(K - 3) * 0.98 > x.close(K - 3)
               && x.AXKE == 3) {
        const bool buy = (x.line(K - 5) < x.AS8 && x.line(K - 4) == x.AS8
                          && (x.AS1 > x.AL4 || x.KKE2 > 18 || x.AS4 > x.AL1))
                         || (Between(26, x.BAK, 52) && x.AKKE > 104 && x.KKE2 > 18);
        x.ASB12 = buy ? 17460 : 22660;
    } else if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && Falling(x, K - 2) && Rising(x, K - 3) && x.AXKE == 4) {
        const bool buy = (x.open(K - 4) * 0.98 > x.close(K - 4) && x.low(K - 4) * 1.064 > x.high(K - 4)
                          && x.AL4 > x.AL7 && x.close(K - 2) < x.AL4)
                         || (Between(26, x.BAK, 52) && x.AKKE > 104 && x.AL4 > x.AL7);
        x.ASB12 = buy ? 17900 : 22440;
    } else if (x.AS4 > x.AS1 && x.AL4 > x.AL1 && Rising(x, K - 2) && Falling(x, K - 3) && x.AXKE == 5) {
        // Both alternatives also need bar K-5 not to have closed above its open.
        const bool buy = ((Between(26, x.BAK, 52) && x.AKKE > 104) || (Falling(x, K - 4) && x.AL1 * 1.045 > x.AL4))
                         && x.close(K - 5) <= x.open(K - 5);
        x.ASB12 = buy ? 14340 : 22670;
    } else if (x.AS1 * 0.98 > x.AS4 && x.open(K - 6) * 0.98 > x.close(K - 6) && x.AXKE == 6) {
        x.ASB12 = (x.AL4 > x.AL1 || Rising(x, K - 5)) ? 16970 : 22680;
    } else if (x.AS1 * 0.99 < x.AS4 && x.AS4 < x.AS1 && x.AS1 * 0.96 > x.AS3 && x.AXKE < 10
               && x.AL1 * 0.98 > x.AL4) {
        // With positive integers, the entry above needs AS1 of at least 101. AS1 200 leaves only
        // AS4 199, and AS1 100 leaves no integer between 99 and 100.
        x.ASB12 = (x.AL4 > x.AL1 * 0.9 && x.KKE2 > 11 && x.BAK > 13) ? 12980 : 21240;
    }
}

void Block14(CalcContext &x, int K)
{
    // Shares seven entry terms with Block15. Both can fire on the same bar, and Block15, which
    // runs later, then decides.
    if (x.AX > 2 * x.AK && x.AXKE == 0 && x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AS1 > x.AL4 && x.AS4 < x.AL1
        && x.close(K - 2) > x.open(K - 2) * 1.02 && x.open(K - 3) * 0.98 > x.close(K - 3) && Falling(x, K - 4)
        && x.AL3 > x.high(K - 2)) {
        const bool buy = (x.ind(K - 1, 23) > 0 && x.low(K - 3) > x.AS2 * 0.7)
                         || (x.AKKE > 95 && x.BAK > 26 && x.AKKE > x.BAK);
        x.ASB12 = buy ? 11130 : 20540;
    }
}

void Block15(CalcContext &x, int K)
{
    // int64_t{3} makes the product 64-bit before it is compared.
    if (x.AX > 2 * x.AK && x.AXKE == 0 && x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AS1 > x.AL4 && x.AS4 < x.AL1
        && int64_t{3} * (x.AL4 - x.AL1) < (x.AL1 - x.AL3) && x.AL3 > x.high(K - 2) && Rising(x, K - 2))
        x.ASB12 = x.AS8 == x.line(K - 5) ? 14330 : 22120;
}

void Block16(CalcContext &x, int K)
{
    // Example: AL1 1000 needs AL4 of 907 or more for 16680. AL4 of 906 or less gives 20460.
    if (x.AX > 2 * x.AK && x.AXKE == 1 && x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.AL1 > x.close(K - 2)
        && x.AL4 < x.open(K - 2) && int64_t{3} * (x.close(K - 2) - x.open(K - 2)) < (x.open(K - 2) - x.low(K - 2))
        && Rising(x, K - 2) && Rising(x, K - 3) && Falling(x, K - 4))
        x.ASB12 = x.AL4 > x.AL1 * 0.906 ? 16680 : 20460;
}

}  // namespace

// After the gate, all sixteen blocks run without condition. Each tests its own entry and writes
// only ASB12, or KKE3 and KKE4 in Block12.
int32_t VoskRule11130(RuleScope &, CalcContext &x, const int K)
{
    // Every block needs the window high above twice the window low or a rise
    // run of score 3, 4 or 7 (most both); a bar with neither keeps its code.
    if (!(x.AX > 2 * x.AK || x.LCN2 == 3 || x.LCN2 == 4 || x.LCN2 == 7))
        return x.ASB12;
    // Built only after the gate has passed, and shared by Block11 to Block13.
    const Shapes b(x);
    // The order matters. A block writes only when its tests hold, so the last writer wins. A bar
    // that meets both Block14 and Block15 ends with Block15's code.
    Block1(x, K);
    Block2(x, K);
    Block3(x, K);
    Block4(x, K);
    Block5(x, K);
    Block6(x, K);
    Block7(x, K);
    Block8(x, K);
    Block9(x, K);
    Block10(x, K);
    Block11(x, K, b);
    // Can also turn a marker held before the rule started into 14960, even when no step in
    // Block12Steps writes.
    Block12(x, K, b);
    Block13(x, K, b);
    Block14(x, K);
    Block15(x, K);
    Block16(x, K);
    return x.ASB12;
}

}  // namespace tilm
