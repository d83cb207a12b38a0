// Weekly rule VoskRule10050: three falling bars in a row (each closing more than
// 2.35 % below its open, falling closes, close(K) more than 15 % below open(K-2)),
// sorted by whether bar K-3 fell too, by gap-down opens and by how far the fall
// reaches; then a closing test for a black bar K-2 at the window high followed by
// two more black bars.
//
// Prices, lines, ages and scores compare as integers; a decimal factor, a ratio,
// a volume or an indicator column makes the comparison one of doubles;
// comparisons are strict unless the rule says "at least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// A, with gap-down opens on bars K and K-1: base code 19640.
void FourFallsWithGaps(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    code = 19640;
    if (x.KKE < 7 && x.LCN > 5) {
        code = 10180;
    } else if (x.open(K - 2) < x.close(K - 3) && x.AS3 < x.AS4 && x.KKE <= 10 && x.AS2 > x.AS1
               && x.low(K - 2) < x.close(K - 2)) {
        const int64_t upperK = Diff(x.AS2, x.AS1), lowerK = Diff(x.AS4, x.AS3), lowerK1 = Diff(x.AL4, x.AL3);
        if (x.LCN > 3)
            code = (x.LCN == 4 && x.AXKE > x.KKE && x.AXKE > 12 && x.AKKE > 101) ? 29995 : 10930;
        else if (x.open(K - 4) < x.close(K - 4) && upperK > lowerK && lowerK <= lowerK1)
            code = 11700;
        else if (x.open(K - 4) < x.close(K - 4) || upperK > lowerK || lowerK <= lowerK1)
            code = x.AS6 > x.AS7 ? 12640 : 12600;
        else if (Diff(x.open(K - 2), x.close(K - 2)) > Diff(x.AL1, x.AL4))
            code = 20260;
    } else if (0.9 * x.AS1 > x.AS4 && x.KKE > 2 && x.close(j) <= x.open(j)) {
        code = 13060;
    }
}

// A, without the gaps: base code 19450.
void FourFalls(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    code = 19450;
    if (x.high(K - 7) > 1.8 * x.close(K) && 0.89 * x.AS1 > x.AS4) {
        code = 11100;
    } else if (x.high(K - 7) > 1.65 * x.AS4 && 0.95 * x.AS1 > x.AS4 && x.LCN > 1) {
        code = (x.ind(K - x.AKKEO, 35) > 66 && x.AKKEO < 66 && x.LCN == 2) ? 29995 : 11260;
    } else if (x.LCN == 3 && x.KKE == 3 && x.AL8 > x.AS8 && x.close(K - 4) > x.open(K - 4)
               && x.close(K - 2) > x.low(K - 2) && x.low(K - 130) > 0) {
        code = 10650;
    } else if (x.LCN > 3 && x.KKE <= 5) {
        if (Diff(x.AS1, x.AS4) > Diff(x.AS4, x.AS3)) {
            if (x.LCN < 6 && Diff(x.AS2, x.AS1) > Diff(x.AS4, x.AS3))
                code = 13140;
            else if (x.close(j - 1) < x.open(j - 1) && x.AS6 > x.AS7)
                code = 13370;
        } else if (x.AS8 < x.AL8 && Diff(x.AL2, x.AL1) < Diff(x.AL4, x.AL3)) {
            code = 12580;
        }
    } else if (0.94 * x.AS1 > x.AS4 && x.AL1 < x.low(K - 2) && x.AXKE < 13 && x.BAK < 13) {
        if ((x.LCN == 2 || x.AXKE < 10) && x.AL2 < x.high(K - 2))
            code = (RatioAbove(x.AX, x.AK, 2.26) && x.AXKE < 5) ? 29995 : 11490;
    } else if (x.AXKE < x.BAK && x.BAK < x.AKKE && 3 < x.AXKE && x.AXKE < 6 && x.BAK > 7 && x.LCN > 2 && x.KKE > 3) {
        code = 10950;
    } else if (x.close(K - x.AXKE) < x.open(K - x.AXKE) && x.close(K - 3) < x.close(K - 4)
               && x.close(K - 4) < x.close(K - 5) && x.AXKE < 29 && x.BAK != x.AXKE) {
        code = 12180;
    }
}

// B: open(K-2) at least 1.3 x close(K): base code 29410.
void DeepFall(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    code = 29410;
    if (x.high(K - 7) > 1.7 * x.close(K)) {
        code = 14860;
    } else if (x.high(K - 7) > 1.58 * x.close(K) && 0.95 * x.AS1 > x.AS4) {
        code = 13590;
    } else if ((x.AL3 < x.AL4 || (x.low(K - 3) < x.high(K - 3) && x.AL1 < x.AL2) || x.low(K - 2) == x.close(K - 2))
               && x.LCN > 5 && x.AS1 <= x.AL4) {
        code = 11330;
    } else if ((s.limitBelow(x.close(K), x.close(K - 1)) || (x.KKE < 4 && 0.89 * x.AS1 >= x.AS4)) && x.LCN > 3
               && x.AS1 <= x.AL4) {
        if (x.high(K - 2) < x.high(K - 3))
            code = 17250;
        else if (x.open(K - 3) != x.close(K - 3))
            code = x.AS6 < x.AS7 ? 13920 : 20310;
        else
            code = 10380;
    } else if (x.LCN > 3 && x.KKE < 3 && x.AL4 > x.AL7 && x.AS4 < x.AS7) {
        code = 10250;
    } else if (0.9 * x.open(K) > x.close(K) && 0.93 * x.open(K - 1) > x.close(K - 1)
               && 0.9 * x.open(K - 2) > x.close(K - 2) && 0.73 * x.open(K - 2) > x.close(K) && x.MA9(K) > x.MA26(K)) {
        code = 10740;
    } else if (x.LCN > 4 && x.KKE <= 3) {
        code = 10470;
    } else if (s.limitAbove(x.close(K - 3), x.close(K - 4)) && x.close(K - 3) < x.open(K - 2)
               && Diff(x.open(K - 2), x.close(K - 2)) > Diff(x.AL1, x.AL4) && Diff(x.AS1, x.AS4) < Diff(x.AL1, x.AL4)
               && x.LCN > 2) {
        code = 20730;
        if (x.volume(K - 2) == x.BBX && x.ind(K - x.KKE, 18) < 91)
            code = 10940;
    }
}

// C: gap-down opens on bars K and K-1: base code 19560.
void GapDownFall(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    code = 19560;
    if (x.LCN > 4) {
        code = 14400;
    } else if (x.AS2 > x.AS1 && x.AL2 > x.AL1 && x.AL4 > x.AL3 && x.KKE > 8) {
        if (x.LCN > 3)
            code = 14510;
        else if (x.LCN == 3 && x.AS3 < x.AL3 && x.KKE > 13)
            code = ((x.AS2 < x.AL3 && x.AL2 < x.low(K - 2)) || x.BAK < 62
                    || (x.AKKE > 127 && x.AXKEO > x.KKE && x.KKE > 30))
                       ? 29490
                       : 13150;
    } else if (x.close(K - 65) > 0 && x.LCN == 1) {
        if (x.KKE == 1 && x.AS4 < x.AS7 && x.AS1 > x.AS7 && x.AXKE == 3 && x.close(K - 3) > x.open(K - 2))
            code = 21910;
    } else if (x.AXKE < 14 && x.BAK < 9 && x.close(K - 45) > 0) {
        if (x.LCN == 2 && x.AS8 < x.AL8 && x.AS4 < x.AS6 && x.line(K - x.KKE) == x.AXO && x.KKE > 2)
            code = 16640;
        else if (x.AXKE < 5 && x.low(K - 2) > 1.098 * x.AL2)
            code = 29995;
        else
            code = 15590;
    }
}

}  // namespace

int32_t VoskRule10050(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;

    if (0.9765 * x.AS1 > x.AS4 && 0.9765 * x.AL1 > x.AL4 && 0.9765 * x.open(K - 2) > x.close(K - 2)
        && x.close(K) < x.close(K - 1) && x.close(K - 1) < x.close(K - 2) && x.close(K - 2) < x.close(K - 3)
        && 0.85 * x.open(K - 2) > x.close(K)) {
        code = 19720;
        if (0.9765 * x.open(K - 3) > x.close(K - 3)) {
            if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2))
                FourFallsWithGaps(x, K);
            else
                FourFalls(x, K);
        } else if (x.open(K - 2) >= 1.3 * x.close(K)) {
            DeepFall(s, x, K);
        } else if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2)) {
            GapDownFall(x, K);
        } else if (0.85 * x.high(K - 2) > x.low(K - 2) && x.LCN == 3 && x.KKE < 3 && x.open(K - 1) < x.open(K - 2)) {
            if (x.open(K - 3) == x.close(K - 3))
                code = 10750;
            else if (x.open(K - 1) < x.close(K - 2))
                code = 10340;
            else
                code = 22590;
        } else if (x.AXKE < 26 && 1 < x.BAK && x.BAK < 26 && x.AKKE > 26 && x.ind(K, 11) > x.ind(K, 10)
                   && x.AS4 < x.AS7 && x.LCN < 7) {
            if (x.LCN > 2)
                code = 13220;
        } else if (x.AXKE > 100 && x.BAK > 100 && x.AS2 < x.AL3 && x.AKKE == 0) {
            code = 15980;
        }
    }

    // Closing test: a black bar K-2 at the window high, followed by two more black bars.
    if (0.9765 * x.AS1 > x.AS4 && 0.9765 * x.AL1 > x.AL4 && 0.9765 * x.open(K - 2) > x.close(K - 2) && x.AS2 < x.AL3
        && x.high(K - 2) == x.AX && x.low(K - 2) <= x.AL3 && x.high(K - 2) > x.AL2 && x.open(K - 2) > x.AL1
        && x.close(K - 2) < x.AL4 && x.KKE > 0)
        code = 10050;
    return code;
}

}  // namespace tilm
