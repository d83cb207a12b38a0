// Five weekly rules: a bar that opens above the 75-bar average and closes below
// it (VoskRule10620), a long lower shadow on the top volume or a black bar over
// the top-volume bar before it (VoskRule11650), black bars shortly after a step
// down of the sideways line by fall-run score (VoskRule10710), a limit-down
// close and black bars at the end of rise runs (VoskRule20530), and a small body
// opening below the body of the bar before (VoskRule15800).
//
// Prices, lines, ages and scores compare as integers (whole multiples in 64
// bits); a decimal factor, a quotient, a volume, AS75, AL75 or an indicator
// column makes the comparison one of doubles. Comparisons are strict unless
// written <= or >=.
#include "rules/weekly/vosk_shapes.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule10620(RuleScope &, CalcContext &x, const int K)
{
    // Opens above the 75-bar average and closes below it.
    if (!(x.AS75 > x.AS4 && x.AL4 > x.AL75 && x.AS1 > x.AS75 && x.AS7 > x.AS75 && x.AS7 > x.AS6 && x.AXKE < x.AKKE))
        return x.ASB12;

    if (0.9 * x.AS1 > x.AS4) {  // a black bar of more than 10 %
        if (x.AL4 >= x.AL1)
            x.ASB12 = 19730;
        else if (x.BAK == 0 || x.BAK > 120 || x.close(K - 50) == 0
                 || (RatioAbove(x.AS1, x.AS4, 1.19) && x.STK == 0 && x.BAK > 111))
            x.ASB12 = 29995;
        else
            x.ASB12 = 18230;
        return x.ASB12;
    }

    if (!(x.AS4 < x.AS1 && 0.5 * x.AX > x.AS4 && x.AL1 > x.AS75 && x.AX > 4LL * x.AK && x.LCN < 2))
        return x.ASB12;
    if (x.LCN <= 0 || x.AXKE >= 78 || x.close(K - 50) <= 0) {
        x.ASB12 = 16380;
        return x.ASB12;
    }
    x.ASB12 = 12240;
    // Back to the window high (bar K-1 at least): did the close cross below the 75-bar average?
    for (int i = 1; i == 1 || i <= x.AXKE; ++i) {
        if (x.ind(K - i, 24) > x.close(K - i) && x.close(K - i - 1) > x.ind(K - i - 1, 24))
            return x.ASB12;
    }
    if (x.AL4 > 0.94 * x.AL1)
        x.ASB12 = 10620;
    return x.ASB12;
}

int32_t VoskRule11650(RuleScope &, CalcContext &x, const int K)
{
    // Stage 1: a white bar with a long lower shadow on the window's highest volume.
    if (x.LCN > 2 && x.AS8 < x.AL8 && x.AS4 > x.AS1 && x.AL4 < x.AL1 && x.BBX == x.volume(K) && 0.5 * x.AX > x.AS3
        && x.AS4 - x.AS1 < x.AS1 - x.AS3 && x.high(K - 3) > x.low(K - 3)) {
        if (x.AS2 >= x.AL3)
            x.ASB12 = 15740;
        else
            x.ASB12 = (x.AXKE < 51 && x.AXKEO == x.KKE && x.BAK == 0 && x.KKE > 41 && x.LCN == 6) ? 29995 : 16730;
    }

    // Stage 2: a black bar whose body holds that of the white bar before it, which had the top volume.
    if (x.BAK == 1 && x.AS1 > x.AL4 && x.AS4 < x.AL1 && x.AS4 < x.AS1 && x.AL4 > x.AL1 && x.AS7 > x.AS6
        && 0.7 * x.AS7 > x.AS4)
        x.ASB12 = 11650;
    return x.ASB12;
}

namespace {

// VoskRule10710 with a fall-run score of 3.
int32_t FallScore3(CalcContext &x, const int K)
{
    x.ASB12 = 19710;
    if (!(x.AXKE < x.AKKE && x.AXKE > x.BAK))
        return x.ASB12;
    if (x.AS8 == x.line(K - 10)) {
        if (x.AXKE > 40 && x.BAK > 52) {
            x.ASB12 = 15710;
        } else if (10 < x.BAK && x.BAK < 26 && x.AXKE < 29 && x.AKKE > 37 && 1.033 * x.AL1 > x.AL4) {
            if (x.AL4 > x.AL1)
                x.ASB12 = 21260;
            else
                x.ASB12 = (x.AXKE < 21 && x.AKKE > 111 && x.BAK < 20 && RatioAbove(x.AX, x.AK, 2.48) && x.AKKEO > 111)
                              ? 19995
                              : 22700;
        } else if (x.AS8 == x.line(K - 13) && x.ABTK < 13) {
            x.ASB12 = 11630;
        }
        return x.ASB12;
    }
    if (x.AS8 == x.line(K - 5) && x.AS2 < x.AL3 && x.AS4 > 0.98 * x.AS1)
        x.ASB12 = 17590;
    return x.ASB12;
}

// VoskRule10710 with a fall-run score of 4.
int32_t FallScore4(CalcContext &x, const int K)
{
    x.ASB12 = 19590;
    if (x.AXKE < x.AKKE && x.AXKE < 26 && x.AS8 < x.AL8 && x.BAK < 26 && x.AS4 > 0.99 * x.AS1 && x.AKKE > 26) {
        x.ASB12 = Rising(x, K - x.KKE) ? 21150 : 17640;
        return x.ASB12;
    }
    if (x.AS8 < x.AL8 && 0.98 * x.AS1 > x.AS4) {
        if (x.KKE < 5) {
            x.ASB12 = 21110;
            if (x.AL4 > x.AL1 && Falling(x, K - 2) && Falling(x, K - 3))
                x.ASB12 = 17710;
            else if (Rising(x, K - 5) && x.line(K - 5) == x.AXO)
                x.ASB12 = 19020;
        } else if (x.AS4 > x.AS7) {
            x.ASB12 = 11300;
        } else if (x.AS75 > x.AS7) {
            if (x.AS3 > x.AK)
                x.ASB12 = 11660;
            else if ((x.AXKE - x.BAK == 7 && x.BAK > 109) || x.AXKE > 128)
                x.ASB12 = 11400;
            else
                x.ASB12 = (x.AXKE < 62 && x.AXKEO > 57 && x.BAK < 27) ? 29995 : 13760;
        }
        return x.ASB12;
    }
    if (x.AS8 == x.AL8 && 0.97 * x.AS1 > x.AS4 && x.AL4 < x.AL1 && x.AXKE < 26 && x.AXKE == x.KKE && x.KKE > 5
        && 0.9 * x.open(K - x.AXKE) > x.close(K - x.AXKE)) {
        if ((x.BAK < 26 || x.line(K - 10) > x.AS8) && x.AXKE != x.BAK && (x.AXKE < 11 || x.BAK != x.AXKE + 1))
            x.ASB12 = 10710;
        return x.ASB12;
    }
    if (x.AS4 > 0.99 * x.AS1 && 0.98 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2)
        && 0.98 * x.open(K - 3) > x.close(K - 3)) {
        x.ASB12 = (x.KKE < 10 && x.AKKEO < 47 && x.AKKEO > x.AXKE) ? 29995 : 11800;
        return x.ASB12;
    }
    if (0.98 * x.AS1 > x.AS4 && x.KKE == 11 && x.STK > 9 && x.AXKE > 12)
        x.ASB12 = 14880;
    return x.ASB12;
}

}  // namespace

int32_t VoskRule10710(RuleScope &, CalcContext &x, const int K)
{
    // Black bars shortly after a step down of the sideways line.
    if (!(x.AS4 < x.AS1 && x.KKE < 21))
        return x.ASB12;
    switch (x.LCN) {
    case 3:
        return FallScore3(x, K);
    case 4:
        return FallScore4(x, K);
    case 5:
        x.ASB12 = 19480;
        break;
    case 6:
        if (x.AS8 < x.AL8 && 0.98 * x.AS1 > x.AS4 && x.KKE < 19)
            x.ASB12 = 20220;
        else
            x.ASB12 = (x.AXKE < 18 && x.AKKE > 126 && x.BAK < 21 && x.STK2 < 22 && x.AKKEO > 73) ? 19995 : 28510;
        break;
    case 7:
        x.ASB12 = 11430;
        break;
    default:
        break;
    }
    return x.ASB12;
}

int32_t VoskRule20530(RuleScope &s, CalcContext &x, const int K)
{
    // A close at the limit-down price at the end of a rise run of bar K-1.
    // The limit table is walked last.
    if (x.ind(K - 1, 17) > 3.0 && x.AL4 < x.AL1 && s.limitBelow(x.AS4, x.AL4)) {
        const int32_t u = TruncToInt32(x.ind(K - 1, 18));
        if (x.ind(RowBack(int64_t{K} - 1 - u), 15) == 1.0 && x.ind(RowBack(int64_t{K} - 2 - u), 17) > 3.0) {
            x.ASB12 = 20530;
            return x.ASB12;
        }
    }

    // A black bar of less than 2 % at the end of a rise run of bar K.
    if (!(x.ind(K, 17) > 3.0))
        return x.ASB12;
    const int32_t v = TruncToInt32(x.ind(K, 18));
    if (!(x.ind(RowBack(int64_t{K} - v), 15) == 1.0 && x.ind(RowBack(int64_t{K} - v - 1), 17) > 3.0))
        return x.ASB12;
    if (!(0.98 * x.AS1 < x.AS4 && x.AS4 < x.AS1))
        return x.ASB12;
    x.ASB12 = 29120;
    if (x.AS2 == x.AX && x.AS4 > x.AL4 && x.AS2 - x.AS1 > x.AS4 - x.AS3)
        x.ASB12 = 22100;
    return x.ASB12;
}

int32_t VoskRule15800(RuleScope &, CalcContext &x, const int K)
{
    // A small body opening below the body of the bar before.
    if (!(1.01 * x.ASL > x.ASH && 0.98 * x.AL1 > x.AL4 && x.LCN > 1 && x.ALL > x.ASH))
        return x.ASB12;
    x.ASB12 = 19310;
    if (!(x.LCN == 4 && x.AS4 > x.AS1 && 0.98 * x.AM1 > x.AM4 && x.AN4 > x.AN1 && x.KKE > 64 && x.AXKEO == x.KKE
          && x.AKKE == 0 && x.SHKE < 54 && x.ind(K - x.KKE, 17) < 7.0))
        return x.ASB12;
    x.ASB12 = (x.BAK < 3 && x.AXKE > 114 && x.SHKE < 3) ? 29995 : 15800;
    return x.ASB12;
}

}  // namespace tilm
