// Weekly rule VoskRule10080: a bar whose sideways line has just stepped down
// inside a fall run that scored at least 3. Five branches by where the close
// stands against the line, by the score and age of the run and by bar K's fall
// from its open, each with finer patterns of the last bars, of the bar where the
// run began and of the window ages; closing tests look again at a bar that got
// no code.
//
// Prices, lines, ages, scores and their integer multiples compare as integers;
// a decimal factor, a ratio, a double rule variable or an indicator column makes
// the comparison one of doubles; comparisons are strict unless the rule says
// "at least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// Marks branch C as not yet decided; BranchC sets it first and replaces it at its end with 29995
// or 13050, so the value never leaves that function.
constexpr int32_t kMark130 = 130;  // branch C not decided yet

// Branch A: below the line, a young run, bar K down more than 3.5 %.
void BranchA(RuleScope &s, CalcContext &x, const int K)
{
    // Each assignment through this reference writes the rule's result. Paths that assign nothing
    // leave the code the rule held on entry.
    int32_t &code = x.ASB12;
    // Bar where the fall run began; the caller keeps KKE below 8 here, so j and j + 1 stay within
    // the last eight bars.
    const int j = K - x.KKE;  // where the fall run began

    // Bars K and K-1 both open below the prior close. Such bars are decided in this block and
    // return at its end, so the 29910 base below applies only to bars without this double gap.
    if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2)) {
        // When AS4 is not above LimitDownPrice of AL4, the branch ends with the code unchanged.
        if (!(x.AS4 > LimitDownPrice(s, x.AL4)))
            return;
        if (x.close(K) < x.MA26(K)) {
            // Unless both AL4 equals AL3 and AL1 equals AL2; when both pairs are equal, only the
            // AS4 > AS3 test below can assign.
            if (x.AL4 != x.AL3 || x.AL1 != x.AL2) {
                // Equal AL1 and AL4 wins over the later tests in this chain.
                if (x.AL1 == x.AL4)
                    code = 11390;
                else if (x.LCN > 5 && x.KKE < 6)
                    code = (x.STK < 3 && x.STK2 < 47 && RatioAbove(x.AX, x.AK, 11.31)) ? 29995 : 10080;
                else if (x.open(K - 2) > x.low(K - 2))
                    code = 18220;
            } else if (x.AS4 > x.AS3) {
                code = 17820;
            }
        } else if (x.open(K - 3) != x.close(K - 3)) {
            // With AL1 = 100, 20130 needs AL4 above 108.5 and close(K-2) above 125, or bar K-3
            // closing more than 28 % above its open.
            if ((x.AL4 > 1.085 * x.AL1 && 0.8 * x.close(K - 2) > x.AL1) || x.close(K - 3) > 1.28 * x.open(K - 3))
                code = 20130;
            else if (x.LCN > 4)
                code = 10210;
            else if (x.AL1 > 0.83 * x.close(K - 2))
                code = 11870;
        } else if (x.KKE < 3 && x.close(K - 2) < x.open(K - 2)) {
            code = 10240;
        }
        // Ends the gapped case so the base code below is never set for it.
        return;
    }

    // Base code, kept when no test below assigns, including the first test holding with KKE at
    // most 1, since that test still blocks all later ones.
    code = 29910;
    // With low(K) = 100, high(K-3) must exceed 130.
    if (x.high(K - 3) > 1.3 * x.low(K) && x.LCN > 4 && x.KKE < 7) {
        if (x.KKE > 1)
            code = 12690;
    } else if (x.close(K - 2) > 0.85 * x.open(K - 2) && x.KKE < 4 && x.LCN > 4 && x.high(K - 2) > 1.21 * x.AL4
               && x.AS3 != x.AS4) {
        code = 10390;
    } else if (x.AL1 < x.AL4) {
        // AS4 within 10 % under AS1 and fewer than 9 scored steps give 17170, or 29995 on the
        // extra STK bar test; otherwise a drop of more than 10 % on bar K-2 gives 11220.
        if (x.AS4 > 0.9 * x.AS1 && x.LCN < 9)
            code = (x.STK < x.KKE && x.high(K - x.STK) == x.low(K - x.STK)) ? 29995 : 17170;
        else if (0.9 * x.open(K - 2) > x.close(K - 2) && x.KKE != 4)
            code = 11220;
    } else if (x.KKE < 2 && x.AS2 > x.AL3 && x.AS2 > x.AS1 && x.AL1 > x.AL8
               && x.close(K - 2) == LimitUpPrice(s, x.close(K - 3))) {
        code = 21190;
    } else if (0.98 * x.AS1 > x.AS4 && x.AS8 < x.AL8 && 0.8 * x.open(j) > x.close(j) && 0.75 * x.high(j) > x.low(j)) {
        if (x.KKE >= 4 && x.low(j) < x.close(j))
            code = 14220;
    } else if (x.LCN > 4 && x.KKE < 7) {
        code = 10260;
    } else if (x.LCN == 4 && x.close(j) < x.open(j)) {
        // Splits the LCN = 4 case by run age: under 5, 5 or 6, and 7, the only age left below the
        // caller's limit of 8.
        if (x.KKE < 5) {
            code = 16850;
        } else if (x.KKE < 7) {
            if (x.MA9(j) > x.MA26(j)) {
                // Reads bar j + 1, the second bar of the run; with KKE at least 5 that is no later
                // than K-4.
                if ((x.high(j + 1) < x.close(j) || x.AL4 == x.AL1 || x.close(K - 2) == x.open(K - 2))
                    && 0.98 * x.open(j) > x.close(j) && x.close(j + 1) < x.open(j + 1))
                    code = 22860;
            } else if (x.close(j + 1) <= LimitDownPrice(s, x.close(j))
                       || (x.high(j + 1) <= x.close(j)
                           && (0.89 * x.close(j) >= x.close(j + 1) || 0.98 * x.open(j) >= x.close(j)))) {
                code = 12860;
            }
        } else if ((0.98 * x.open(j) >= x.close(j) || x.close(j + 1) > LimitDownPrice(s, x.close(j)))
                   && 0.98 * x.AL1 > x.AL4) {  // KKE = 7
            code = 11360;
        }
    }
}

// Branch B: below the line, a young run, bar K and bar K-1 black but bar K down at most 3.5 %.
void BranchB(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    // With AS1 = 200, AS4 must be below 198.
    if (0.99 * x.AS1 > x.AS4) {
        if (x.LCN > 4)
            code = 17760;
        else if (x.close(j) > 0.9 * x.open(j)) {  // LCN = 4
            if ((x.close(K - 3) <= x.open(K - 3) || x.low(K - 2) < x.close(K - 2) || x.low(K - 4) < x.close(K - 4))
                && (x.KKE > 3 || x.open(K - 2) < x.high(K - 2)))
                code = 11290;
        } else {
            // Reached when bar j closes at or below 90 % of its open; 22160 needs both BAK at
            // least 99 and AKKE at least 108.
            code = (x.BAK < 99 || x.AKKE < 108) ? 17890 : 22160;
        }
    } else if (x.AL3 < x.AL4) {
        code = 14530;
    }
}

// Branch C: below the line, a run 8 to 20 bars old, bar K down 2 % to 5 %.
void BranchC(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    // Set before the tests so the check at the end can tell whether any of them assigned.
    code = kMark130;
    // With open(K-1) = 100, bar K-1 must close below 90.
    if (0.9 * x.open(K - 1) > x.close(K - 1) && x.AS4 < x.AS7) {
        if (Diff(x.AS2, x.AS1) > Diff(x.AS4, x.AS3))
            code = 16200;
        else if (x.LCN < 7)
            code = 13360;
    } else if (x.close(K - 1) > 0.92 * x.open(K - 1) && 0.96 * x.open(K - 1) > x.close(K - 1)) {
        if (x.AL4 > x.AL3)
            code = int64_t{x.AX} < 3 * int64_t{x.AK} ? 18540 : 10890;
        else if (x.LCN > 4)
            code = 12330;
        else
            code = x.KKE > 16 ? 16650 : 12470;
    } else if (0.97 * x.high(K - 1) > x.close(K - 2) && x.AS4 > 0.78 * x.AL4) {
        // When AS1 equals AS2 and AL4 equals AL2, no code is set and the end check decides.
        if (x.AS1 != x.AS2 || x.AL4 != x.AL2) {
            if (x.high(K - 2) > x.open(K - 2) && x.STK > 0)
                code = (x.AXKE > 92 && x.BAK == x.AXKE && x.AKKEO < 15 && RatioAbove(x.AX, x.AK, 2.04)) ? 19995 : 28780;
            else if (x.LCN == 4)
                code = x.AL4 > x.AL1 ? 11530 : 10250;
            else
                code = 20470;
        }
    } else if (x.close(K - 2) > x.AL2) {
        // The first test holds unless all five equalities hold at once, and it also needs KKE
        // under 19 and AL4 above AL3.
        if ((x.AS3 != x.AS4 || x.open(K - 3) != x.close(K - 3) || x.low(K - 2) != x.close(K - 2)
             || x.open(K - 2) != x.high(K - 2) || x.open(K - 4) != x.close(K - 4))
            && x.KKE < 19 && x.AL4 > x.AL3)
            code = (x.AXKE > 18 && x.AXKEO < 26 && x.AXKEO > x.AXKE && x.AKKE > 112 && x.AKKEO < 34) ? 29995 : 18090;
        else if (x.line(K - 1) < x.line(K - 15))
            code = (x.AL2 == x.AL3 || Diff(x.BAK, x.AXKE) == 6 || Diff(x.AXKE, x.BAK) == 4) ? 29995 : 13610;
    } else if (x.LCN > 4 && x.KKE < 20 && x.close(K - 130) > 0) {
        code = 14170;
    } else if (x.LCN == 4) {
        if (x.KKE < 11 && x.AS4 > x.AS75 && x.AKKE > 14)
            code = 11140;
        else if (x.KKE > 11 && x.line(j) == x.AXO)
            code = (x.KKE < 15 && x.AKKE < 52 && x.BAK == 0) ? 29995 : 15250;
    }

    // Still undecided: for example BAK = 126, or BAK equal to AXKE, gives 29995; when none of the
    // listed terms hold, 13050.
    if (code == kMark130) {
        const bool decided = x.BAK > 125 || x.close(K - 30) == 0 || x.AXKE > 115 || x.BAK == x.AXKE
                             || x.STK < kNoLimitDay || (x.AXKE > x.BAK && x.BAK > x.AKKE)
                             || Diff(x.BAK, x.AXKE) == 3
                             || (x.AXKE < 46 && x.AKKEO > 87 && x.AKKE > 128 && x.BAK < 59);
        code = decided ? 29995 : 13050;
    }
}

// Branch D, with gap-down opens on bars K and K-1: base code 19580.
void BranchDWithGaps(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    // Replaces the 19700 set by BranchD; it stays when no test below assigns.
    code = 19580;
    if (0.96 * x.AS1 > x.AS4 && x.KKE <= 5 && x.high(K - 2) > x.low(K - 2)) {
        if (x.AS3 == x.AS4 && x.AS2 == x.AS1) {
            if (x.AS8 > 0.8 * x.AL8)
                code = 14620;
            else if (x.KKE > 1)
                code = 11350;
        } else if (x.high(K - 4) > x.open(K - 5) && 1.03 * x.open(K - 5) > x.high(K - 4)) {
            if (x.close(j) > x.open(j) && x.AS4 > x.AS3 && x.ABTK == 0)
                code = (x.AL4 > x.AL1 || x.close(j + 1) > x.open(j + 1) || x.AL3 > 1.14 * x.AS2) ? 16360 : 11540;
            else if (x.AS3 < x.AS4)
                code = 12840;
        } else if (x.high(K - 4) > x.open(K - 4) && 1.05 * x.open(K - 4) > x.high(K - 4)) {
            if (x.close(j) > 1.03 * x.open(j) && x.AL2 > x.AL3 && x.STK > 0)
                code = x.ind(j, 18) > 93 ? 29995 : 12730;
            else if (x.AS3 == x.AS4 && (1.2 * x.AS8 > x.AL8 || x.AL3 < x.AL1) && x.AS3 > 0.807 * x.AL4
                     && x.close(K - 2) > x.low(K - 2))
                code = 10460;
        } else if (0.89 * x.AS1 > x.AS4 && x.AS4 < x.AS8) {
            if (x.close(K - 2) < x.open(K - 2))
                code = 12940;
            else if (x.KKE == 2)
                code = 17000;
        }
    } else if (x.KKE <= 8 && x.close(K - 2) > x.open(K - 2) && x.AL4 < x.AL1) {
        // Steepest fall of bar K-3 is tested first: with open 100, a close below 90 gives 20180,
        // 90 to 94 gives 11230, and 94 to 95 gives 14410 if KKE is at most 7.
        if (0.9 * x.open(K - 3) > x.close(K - 3))
            code = 20180;
        else if (0.94 * x.open(K - 3) > x.close(K - 3))
            code = 11230;
        else if (x.KKE <= 7 && 0.95 * x.open(K - 3) > x.close(K - 3))
            code = 14410;
        else if (x.AS2 < x.AS8)
            code = 15300;
    } else if (x.KKE < 20 && x.close(K) < x.MA26(K) && x.AL6 > x.AL7 && 0.9 * x.AS1 > x.AS4
               && x.close(K - 2) > x.open(K - 2)) {
        code = 12930;
    } else if (x.AS4 < x.AS1 && x.AS4 > 0.98 * x.AS1 && x.AL4 < x.AL1 && x.AL4 > 0.988 * x.AL1
               && x.close(K - 2) == x.open(K - 2) && x.AS1 < x.AL4 && x.AL1 < x.close(K - 2)) {
        // Bar K-2 is a doji between AL1 and AL4, which lie within about 1.2 % of each other.
        code = ((x.ABTK == 0 && x.KKE < 73) || x.ind(K, 4) < -3) ? 14550 : 29995;
    } else if (x.AL4 < x.AL1 && x.close(K - 2) >= x.open(K - 2) && x.AKKE == 0 && x.AXKEO > 104 && 0.7 * x.AX > x.AS4
               && x.KKE > 52) {
        code = (x.AXKE > 81 && x.BAK > 82 && x.SHKE == 0 && x.AXKEO > 126) ? 29995 : 15260;
    }
}

// line(K - Trunc(ind(j, 18))): the sideways line as many bars back from bar K
// as the age of the last rise step stored for bar j.
int32_t LineBackByRiseAge(const CalcContext &x, int K, int j)
{
    // The truncated age is subtracted in 64 bits. A row outside 0 to BarCount yields 0 instead of
    // a read of the line.
    const int64_t row = int64_t{K} - TruncToInt32(x.ind(j, 18));
    return row >= 0 && row <= x.BarCount ? x.line(static_cast<int>(row)) : 0;
}

// Branch D: below the line, a run that scored exactly 3, bar K black: base code 19700.
void BranchD(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    // Base code kept when no pattern below assigns.
    code = 19700;
    // Same double gap test as branch A; BranchDWithGaps then overwrites this base with its own.
    if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2)) {
        BranchDWithGaps(x, K);
    } else if (x.KKE < 12 && x.AS3 < x.AS4 && x.AS1 < x.AS2 && 0.88 * x.AS1 > x.AS4) {
        // Older runs (4 to 11 bars) are split by bar j against its 9-bar and 26-bar averages;
        // younger ones need bar K-2 to open above AL1 or close below AL4.
        if (x.KKE > 3) {
            if (x.close(j) > x.MA9(j) && x.MA9(j) > x.MA26(j) && x.AS1 < x.AL1)
                code = 10490;
            else if (Diff(x.AS4, x.AS3) > 2 * Diff(x.AS2, x.AS1))
                code = (x.BAK == 0 && x.AXKE > 122) ? 29995 : 11720;
            else
                code = x.AS1 < x.AL1 ? 10920 : 14430;
        } else if (x.open(K - 2) > x.AL1 || x.close(K - 2) < x.AL4) {
            if (Diff(x.AS4, x.AS3) > Diff(x.AS2, x.AS1))
                code = (x.AXKE > 9 && x.AXKEO > 8 && x.AKKEO < 63) ? 29995 : 13670;
            else if (x.KKE > 1)
                code = 16080;
        }
    } else if (0.91 * x.AS1 > x.AS4 && 0.91 * x.open(K - 2) > x.close(K - 2)) {
        if (x.close(K - 3) < x.open(K - 3))
            code = 12660;
        else if (x.AL4 < x.AL1)
            code = x.AL4 > 0.965 * x.AL1 ? 12170 : 17600;
        else
            code = 13330;
    } else if (0.9 * x.AL1 > x.AL4 && x.close(K - 2) < x.open(K - 2)) {
        // Three cases for bar K-3: black, white, or open equal to close, the last giving 12070
        // only when open(K-2) is below AL1.
        if (x.close(K - 3) < x.open(K - 3)) {
            code = x.AXKE < 128 ? 12110 : 29995;
        } else if (x.close(K - 3) > x.open(K - 3)) {
            if (0.97 * x.AS1 > x.AS4 || x.open(K - 2) > 0.85 * x.high(K - 2))
                code = 13660;
        } else if (x.open(K - 2) < x.AL1) {
            code = 12070;
        }
    } else if (x.AL4 > x.AL1 && 0.98 * x.open(K - 2) > x.close(K - 2) && x.AXKE < x.AKKE) {
        if (1.02 * x.AL3 > x.AL2)
            code = 17100;
        else if (0.96 * x.AS1 > x.AS4 && x.KKE > 26 && x.ABTK == 0 && x.AX > 1.6 * x.AK && 0.65 * x.AX > x.ABT)
            code = (x.KKE > 56 && x.AKKE > 126 && x.AKKEO == x.AKKE) ? 29995 : 10820;
    } else if (0.98 * x.AS1 > x.AS4 && x.AXKEO > x.KKE && x.ABTK > 10 && x.AS8 < x.AL8
               && LineBackByRiseAge(x, K, j) > x.AS8 && x.AXKE < 52 && x.BAK < 52) {
        code = 15910;
    } else if (0.98 * x.AS1 > x.AS4 && 0.98 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2)
               && x.close(K - 3) > x.open(K - 3) && x.AS8 < x.AL8 && x.STK > 129) {
        if (x.AKKE > 0 && x.ind(K - x.BTPK, 17) < 5 && x.AXKE > 10)
            code = ((x.AXKE < 30 && x.AXKEO > 23 && x.KKE == x.AXKEO) || (x.KKE < 6 && x.AXKE == x.AXKEO)) ? 29995
                                                                                                            : 14030;
    } else if (0.98 * x.AS1 > x.AS4 && x.AL4 > x.AL1 && x.ABTK == 0 && x.KKE > 26 && x.AXKE > 56
               && x.AL8 == x.line(K - 20) && x.AXKE < 117 && x.KKE < 100 && x.AXKEO < 117 && x.AKKE < 117
               && x.AS2 > 0.9 * x.AL2 && x.AL8 < x.line(K - 52)) {
        if (x.AKKE == 0 && x.AXKEO > x.KKE && x.KKE > 38 && x.BAK > 14)
            code = (x.AXKE > 97 && x.AXKEO > 98 && x.KKE > 59 && 97 < x.BAK && x.BAK < 121) ? 19995 : 21380;
        else
            code = (x.AXKE > 62 && x.AXKEO < 63 && x.KKE > 61 && x.BAK > 122 && RatioBelow(x.AX, x.AK, 1.46)) ? 29995
                                                                                                                : 16590;
    } else if (x.KKE > 52 && x.AKKE > x.AXKE && x.AL4 < x.AL1 && x.close(K - 2) < x.open(K - 2) && 75 < x.AKKE
               && x.AKKE < 123 && x.AXKE < 99) {
        code = 17520;
    } else if (0.6 * x.AX > x.AK && x.AXKE > 104 && x.BAK > 104 && x.AKKE < 3 && x.KKE > 26) {
        // 0.6 * AX above AK means AK is under 60 % of AX; below 40 % alone is enough for 19220.
        code = (0.98 * x.AL1 > x.AL4 || (x.AS4 > 0.95 * x.AS1 && x.AS2 > 0.98 * x.AL3) || 0.4 * x.AX > x.AK
                || (x.AXKE > 128 && x.BAK > 124 && x.KKE > 48 && RatioBelow(x.AK, x.AX, 0.44)))
                   ? 19220
                   : 22730;
    }
}

// Branch E: at or above the line, a young run, bar K down more than 3.5 % from a gap-down open.
void BranchE(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // With low(K) = 100, high(K-3) must exceed 145; the later test uses 140.
    if (x.high(K - 3) > 1.45 * x.low(K)) {
        if (x.close(K) < x.MA26(K) && x.AS1 > LimitDownPrice(s, x.AL4)) {
            if (x.AL4 <= x.AL1)
                code = ((RatioAbove(x.AX, x.AK, 4.52) && x.AXKE < 9) || x.BAK < 3) ? 29995 : 11280;
            else
                code = (RatioAbove(x.AX, x.AK, 10.23) && x.AXKE < 9) ? 29995 : 10500;
        } else if (Diff(x.AS4, x.AS3) < Diff(x.AS2, x.AS1)) {
            // The product LCN * KKE is taken in 64 bits, like 3 * AK.
            if ((int64_t{x.LCN} * x.KKE > 8 && int64_t{x.AX} > 3 * int64_t{x.AK}) || x.LCN > 4)
                code = 10520;
        } else if (x.KKE > 1 && x.low(K - 2) <= x.AL2) {
            code = 13020;
        }
    } else if (x.close(K - 1) > 1.03 * x.open(K - 1)) {
        // Together with the test above, bar K-1 closes between 3 % and 8 % above its open.
        if (1.08 * x.open(K - 1) > x.close(K - 1) && x.KKE < 7) {
            if (x.KKE < 2)
                code = 10570;
            else if (x.open(K - 3) > x.open(K - 2) && 0.96 * x.open(K - 2) > x.close(K - 2))
                code = (x.AXKE < 4 && x.AKKE < 30 && x.BAK > 120) ? 29995 : 11600;
            else
                code = 12280;
        } else if (x.LCN > 3 && 0.98 * x.AS1 > x.AS4) {
            code = 14810;
        } else {
            // Every other case of the 3 % rise on bar K-1 gets a code here.
            code = ((x.AXKE > 110 && x.AL3 == x.AL1) || (x.KKE == 2 && x.AXKE == 2)) ? 20490 : 14360;
        }
    } else if (x.high(K - 3) > 1.4 * x.low(K) && x.close(K) < x.MA26(K)) {
        code = 0.85 * x.AS2 > x.AS3 ? 11760 : 12800;
    }
}

}  // namespace

int32_t VoskRule10080(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // Only a bar whose line fell from bar K-1 and whose run scored at least 3 is examined; any
    // other bar returns the code unchanged.
    if (!(x.LCN >= 3 && x.line(K) < x.line(K - 1)))
        return code;

    // At most one branch runs: A and B split on a fall of 3.5 % (open 100, close 96 goes to A,
    // close 97 may go to B), C needs KKE 8 to 20, D needs LCN = 3, and E needs the close at or
    // above the line.
    const bool belowLine = x.close(K) < x.line(K);
    if (belowLine && x.LCN > 3 && x.KKE < 8 && 0.965 * x.open(K) > x.close(K))
        BranchA(s, x, K);
    else if (belowLine && x.LCN > 3 && x.KKE < 8 && 0.965 * x.open(K) <= x.close(K) && x.AS4 < x.AS1
             && x.close(K - 1) < x.open(K - 1))
        BranchB(x, K);
    else if (belowLine && x.LCN > 3 && 8 <= x.KKE && x.KKE < 21 && 0.98 * x.open(K) > x.close(K)
             && x.close(K) > 0.95 * x.open(K))
        BranchC(x, K);
    else if (belowLine && x.LCN == 3 && x.close(K) < x.open(K))
        BranchD(x, K);
    else if (!belowLine && x.KKE < 8 && 0.965 * x.open(K) > x.close(K) && x.open(K) < x.close(K - 1))
        BranchE(s, x, K);

    // Closing tests for a bar that got no code.
    if (code < kChainGate && 0.5 * x.AX > x.AS4 && x.AS8 < x.AL8 && x.KKE < 15) {
        // Only a code still below kChainGate reaches here; 19120 stands unless one of the three
        // tests below, tried in order, replaces it.
        code = 19120;
        if (x.LCN > 4 && x.AS4 < x.AS1 && x.AS2 < x.AL3 && Diff(x.AS2, x.AS1) > Diff(x.AS4, x.AS3))
            code = 11900;
        else if (x.BAK < x.AKKE && x.BAK > x.AXKE && x.BAK > 26 && x.LCN > 3 && 0.98 * x.AS1 > x.AS4 && x.AS1 < x.AL1)
            code = 12760;
        else if (x.LCN > 5 && x.KKE > 11 && x.AS4 < x.AS1)
            code = 13250;
    }
    // The returned value is also left in ASB12 through the reference.
    return code;
}

}  // namespace tilm
