// Two weekly rules about runs of falling bars: two bars in a row that close more
// than 2 % below their opens, a white bar at the window high two bars back and
// two short patterns around a recent window high; and four black bars in a row,
// with and without gap-down opens, measured from the open of bar K-4 or K-3.
//
// Prices, lines, ages, scores and RSI compare as integers; a decimal factor, a
// ratio or an indicator column makes the comparison one of doubles; comparisons
// are strict unless the rule says "at least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

int32_t VoskRule10640(RuleScope &, CalcContext &x, const int K)
{
    // This is a reference to ASB12, so every assignment lands in the context at once.
    int32_t &code = x.ASB12;

    // The pattern for a steeper two-bar fall (all four bars 7 % down) would only
    // be tried when this first entry fails, which its own entry excludes: it
    // never acts, so it is left out.
    if (0.98 * x.open(K) > x.close(K) && 0.98 * x.open(K - 1) > x.close(K - 1) && x.close(K) < x.close(K - 1)
        && x.close(K - 1) < x.close(K - 2)) {
        // Two falling bars.
        if (x.AKKE < x.AXKE && x.ASH < x.ALL && x.AXKEO > x.KKE && x.AM4 >= x.AM1 && 0.98 * x.AN1 > x.AN4
            && x.ALH < x.AMH && x.ALL < x.AML && x.ALH >= x.AML && 54 < x.AXKEO && x.AXKEO < 106 && x.AKKEO < 26
            && 13 < x.RSI && x.RSI < 33 && x.KKE < 31) {
            // The read comes from indicator column 35 at the bar AXKEO bars back. The guard keeps
            // AXKEO between 55 and 105, so that bar lies 55 to 105 bars back. The value is read
            // once because the first and third alternatives below both test it.
            const double lineCountAtHigh = x.ind(K - x.AXKEO, 35);
            // The code is 29995 if any of the three alternatives holds, and 12310 otherwise; this
            // entry always sets a code.
            code = ((RatioAbove(x.AX, x.AK, 1.82) && x.AXKE > 118 && lineCountAtHigh < 20)
                    || (RatioAbove(x.AX, x.AK, 2.46) && x.STK < 7)
                    || (37 < x.AXKE && x.AXKE < 71 && lineCountAtHigh < 3 && x.BAK < 77))
                       ? 29995
                       : 12310;
        }
    } else if (x.high(K - 2) == x.AX && x.BAK < 26 && 0.95 * x.AL1 > x.AL4 && x.AS4 < x.AL4 && x.AL4 < x.close(K - 2)
               && x.close(K - 2) > x.open(K - 2) && int64_t{x.AX} < 2 * int64_t{x.AK} && x.AS1 > x.AL4) {
        // A white bar at the window high two bars back.
        if (0.96 * x.AS1 > x.AS4 && x.AL3 < x.low(K - 2) && 0.944 * x.AS2 > x.AS3
            && 1.1 * x.high(K - 3) > x.low(K - 2)) {
            // This needs AKKE above 78 or a one-price bar AKKE bars back. It has no else, so
            // failing leaves the code unchanged.
            if ((x.AKKE > 78 || x.high(K - x.AKKE) == x.low(K - x.AKKE)) && x.BAK < 5
                && 1.22 * x.close(K - 3) > x.open(K - 2))
                code = 13560;
        } else if (0.95 * x.AS1 > x.AS4 && x.AS1 < x.open(K - 2)) {
            // This is reached only when the inner test above fails. It needs AS1 more than 5 %
            // above AS4 and below open(K-2).
            code = 17980;
        }
    }

    // This test is independent of the if/else above. When it holds it overwrites any earlier code,
    // including 29995.
    if (x.AS4 > x.AS1 && 0.93 * x.AL1 > x.AL4 && 0.93 * x.open(K - 2) > x.close(K - 2) && x.LCN == 1
        && x.AS8 == x.AL8 && x.AXKE < 3 && x.high(K - 3) > x.low(K - 3) && x.ind(K - 3, 23) < 5
        && 1.3 * x.low(K - 4) > x.high(K - 4) && 1.24 * x.low(K - 3) > x.high(K - 3))
        code = 22370;

    // AXKE must be exactly 4. Bar K-2 must be white, and bars K-3 and K-4 must each close more
    // than 5 % below their opens.
    if (0.95 * x.AL1 > x.AL4 && x.close(K - 2) > x.open(K - 2) && 0.95 * x.open(K - 3) > x.close(K - 3)
        && 0.95 * x.open(K - 4) > x.close(K - 4) && x.AXKE == 4) {
        // An LCN of 3 always assigns a code. The other two branches are tried only for other LCN
        // values.
        if (x.LCN == 3) {
            // The first alternative needs AS4 above AS1, and the second needs AS4 below it, so at
            // most one can apply.
            code = ((x.AS4 > x.AS1 && x.AKKEO < 37 && x.STK > 3 && x.ind(K - x.KKE, 17) > 8)
                    || (x.AS4 < x.AS1 && x.AKKEO < 11 && x.BAK == 4))
                       ? 29995
                       : 11740;
        } else if (x.AS4 < x.AS1 && x.ABTK < 3 && x.AKKE > 32) {
            // If AS4 equals AS1 and this branch fails, no later branch matches and the code stays
            // as it was.
            code = 13970;
        } else if (x.AS4 > x.AS1) {
            // Code 10640 needs either of the two alternatives; otherwise the code is 21820.
            code = ((x.ind(K - 4, 17) > 5 && x.ind(K - 4, 18) < 5 && x.BTPK > 0)
                    || (x.LCN == 2 && x.KKE == 4 && x.ABTK == 0 && x.BAK > 4))
                       ? 10640
                       : 21820;
        }
    }
    // The value returned may be the one ASB12 held on entry.
    return code;
}

namespace {

// Step 2, after four gap-down black bars with open(K-4) more than 1.2 x close(K): base code 19690.
void GapDownRunFromHigherOpen(CalcContext &x, const int K)
{
    // The caller reaches this only after the run test has passed.
    int32_t &code = x.ASB12;
    // The base code replaces whatever the caller held. An LCN or KKE that matches no branch below
    // therefore still ends at 19690.
    code = 19690;
    // The branches below are tried in order, and the first match wins.
    if (x.LCN > 3 && x.AL8 > x.AS8 && 0.98 * x.AL1 > x.AL4) {
        // This is the fallback when none of the refinements below holds.
        code = 12700;
        // Because the 6 % test comes first, the 5 % branches only see AL4 from 94 % up to 95 % of
        // AL1. For example, with AL1 = 100 and AL4 = 94.5, the test 94 > 94.5 fails and 95 > 94.5
        // holds.
        if (0.94 * x.AL1 > x.AL4)
            code = 12250;
        else if (x.open(K - 4) < x.close(K - 4) && x.open(K - 5) > x.close(K - 6))
            code = 12150;
        else if (x.open(K - 4) < x.close(K - 4) && x.open(K - 5) > x.close(K - 5))
            code = 10860;
        else if (0.95 * x.AL1 > x.AL4 && x.open(K - 5) > x.close(K - 6))
            code = 15090;
        else if (0.95 * x.AL1 > x.AL4 && x.open(K - 5) > x.close(K - 5))
            code = 15890;
        else if (x.open(K - 5) > x.close(K - 5) && x.open(K - 6) > x.close(K - 6))
            code = 14980;
        else if (x.KKE < 17 && x.AS2 < x.AL3 && Diff(x.AS1, x.AS4) < Diff(x.AS4, x.AS3))
            code = 20010;
        else if (x.AXKE > 121 && x.AXKEO > x.KKE && 39 < x.KKE && x.KKE < 66)
            code = 29995;
    } else if (x.LCN == 2 && x.close(K - 4) < x.open(K - 4) && x.close(K - 5) > x.open(K - 5)) {
        // Within LCN 2, only a KKE of 4 or 3 changes the code; any other KKE keeps 19690.
        if (x.KKE == 4) {
            // Column 19 is read at bar K-1. Either condition in the parentheses suffices, but AL1
            // must also exceed AL4 by more than 1 %.
            code = ((x.ABTK > 0 || x.ind(K - 1, 19) > 35) && 0.99 * x.AL1 > x.AL4) ? 29995 : 16050;
        } else if (x.KKE == 3) {
            // h is the bar AXKE bars back.
            const int h = K - x.AXKE;
            // This needs bar h to be white and one of the two sub-patterns to hold.
            code = (x.close(h) > x.open(h)
                    && ((x.high(K - 2) < x.low(K - 3) && int64_t{x.AX} < 2 * int64_t{x.AK} && x.AXKE > 8)
                        || (x.AL2 > x.high(K - 2) && x.AXKE == 5 && Diff(x.AL2, x.AL1) > 5 * Diff(x.AL1, x.AL4))))
                       ? 29995
                       : 18550;
        }
    }
}

// Step 3 A: open(K-3) more than 1.4 x close(K).
void FourBlackFromFortyPercent(RuleScope &s, CalcContext &x, const int K)
{
    // There is no base code here, so a bar matching no branch keeps the caller's code.
    int32_t &code = x.ASB12;
    // The caller allows doji at K-1 and K-2, but this branch needs both to be strictly black.
    if (x.close(K - 2) < x.open(K - 2) && x.close(K - 1) < x.open(K - 1)) {
        // The tests run in order; 29880 catches every two-black case that the first two tests
        // miss.
        if (x.LCN > 5 && x.KKE < 4 && 0.985 * x.AS1 > x.AS4)
            code = 10370;
        else if (0.95 * x.AS1 > x.AS4 && 0.95 * x.AL1 > x.AL4 && x.AS8 < x.AL8 && x.LCN > 5)
            code = 10980;
        else
            code = 29880;
    } else if (x.LCN > 4 && x.KKE < 5 && 0.93 * x.AS1 > x.AS4) {
        // This branch is reached only when at least one of bars K-1 and K-2 is a doji.
        code = 14180;
    } else if (0.9 * x.AS1 > x.AS4 && x.AS4 > LimitDownPrice(s, x.AL4)) {
        // The value is compared with the price LimitDownPrice returns for AL4.
        code = 11320;
    } else if (x.open(K - 2) != x.close(K - 2)) {
        // The caller requires close(K-2) <= open(K-2), so inequality here means bar K-2 is
        // strictly black.
        if (x.AS1 == x.AS2 && x.AS4 == x.AS3 && x.AL1 == x.AL4)
            code = 17360;
        else if ((x.open(K - 2) != x.high(K - 2) || x.low(K - 3) != x.close(K - 3)) && x.AL2 > x.AL3)
            code = (x.STK < 11 || (x.STK2 < 5 && x.AL4 == x.AL1)) ? 29995 : 15040;
    } else if (x.open(K - 3) != x.high(K - 3) || x.low(K - 3) != x.close(K - 3)) {
        // Here bar K-2 is a doji, with open equal to close.
        if (x.AS1 != x.AS2 && x.AS4 > LimitDownPrice(s, x.AL4) && x.close(K - 2) > LimitDownPrice(s, x.close(K - 3))
            && x.high(K - 2) > x.low(K - 2))
            code = 15700;
    } else if (x.high(K - 2) > x.low(K - 2)) {
        // A doji K-2 with a range above zero that fails the K-3 shape test gets 13040.
        code = 13040;
    }
}

// Step 3 B: open(K-3) more than 1.3 x close(K): base code 29660.
void FourBlackFromThirtyPercent(RuleScope &s, CalcContext &x, const int K)
{
    // The code comes from the base value below or from a later branch.
    int32_t &code = x.ASB12;
    // The base replaces the caller's code unconditionally.
    code = 29660;
    // This branch is tested first, so the later LCN branches never see the combination of LCN
    // above 4 and KKE below 5.
    if (x.LCN > 4 && x.KKE < 5) {
        if (x.AS4 < x.AS7)
            code = 16190;
        else if (x.AS3 < x.AS4 && 0.97 * x.AS1 > x.AS4)
            code = 10320;
    } else if (x.LCN > 7) {
        // This is a comparison of doubles; AL8 must exceed AS8 by more than 20 %.
        if (x.AL8 > 1.2 * x.AS8)
            code = 10260;
        else if (x.AL8 > x.AS8 || x.BAK == 1)
            code = 13300;
        else
            code = 12630;
    } else if (x.LCN == 7) {
        // A KKE of 39 or 40 fails both the ">40" test and the "<39" tests, so it keeps 29660.
        if (x.KKE > 40)
            code = 10540;
        else if (x.AL8 > 1.2 * x.AS8 && x.KKE < 39)
            code = 10360;
        else if (x.AL8 > x.AS8 && x.KKE < 39)
            code = 10450;
        else if (x.AL4 < x.AL1 && x.KKE < 39 && x.KKE != 8)
            code = 11830;
    } else if (x.LCN >= 5 && x.KKE < 20) {
        // At this point LCN is 5 or 6 and KKE runs from 5 to 19.
        if (x.AS6 <= x.AS7) {
            if (x.AS8 < x.AL8)
                code = 14280;
        } else if (x.KKE < 8) {
            // This compares the line values 129 and 31 bars back. Failing it leaves 29660.
            if (x.AL1 <= x.open(K - 2) && x.line(K - 129) != x.line(K - 31))
                code = 13070;
        } else {
            // This is AS6 above AS7 with KKE from 8 to 19.
            code = 13180;
        }
    } else if (x.LCN > 3) {
        // Here LCN is 4, or 5 to 6 with KKE at least 20. A KKE below 12 therefore means LCN is 4.
        if (x.KKE < 12) {
            if ((x.AS8 < x.AL8 && ((0.98 * x.AS1 > x.AS4 && x.AL4 < x.AL1) || x.KKE < 7))
                || (x.AS8 == x.AL8 && x.AL4 < x.AL1 && 0.99 * x.open(K - 2) > x.close(K - 2)))
                code = 18040;
            else if (x.AS8 == x.AL8)
                code = 16020;
            else
                code = 11560;
        } else {
            // This tests the bar K-2 close against LimitDownPrice of close(K-2) via AL3.
            code = (0.98 * x.AS1 > x.AS4 && x.AL4 < x.AL1 && x.KKE < 120 && x.close(K - 2) > x.low(K - 2)
                    && x.AL3 > LimitDownPrice(s, x.close(K - 2)))
                       ? 13870
                       : 29560;
        }
    } else if (x.LCN == 3 && 0.97 * x.AS1 > x.AS4 && 0.97 * x.AL1 > x.AL4 && 0.98 * x.open(K - 2) > x.close(K - 2)
               && x.AS4 < x.AL4 && x.AL4 < x.close(K - 2)) {
        // An LCN below 3, or a failed LCN 3 test, leaves 29660.
        code = 13520;
    }
}

// Step 3 C: open(K-3) more than 1.2 x close(K) and bar K down more than 7 %.
void FourBlackFromTwentyPercent(CalcContext &x, const int K)
{
    // There is no base code; only the LCN above 4 branch always assigns.
    int32_t &code = x.ASB12;
    if (x.LCN > 4) {
        if ((x.BAK > 113 && x.AXKE < 58)
            || (x.BAK > 120 && x.AXKE > 120 && x.AKKE == 0 && x.STK == kNoLimitDay && (x.AS2 > x.AS1 || x.AS3 < x.AS4)))
            code = 20640;
        else if (x.BAK < 57 && x.AXKE > 86 && x.AS1 < x.AL1 && (x.AXKE < 105 || x.BAK > 3))
            code = 11920;
        else
            code = 14390;
        // This return skips the marker resolution below.
        return;
    }
    // A KKE of 5 or less leaves the caller's code.
    if (!(x.KKE > 5))
        return;
    code = kMarker110;
    // This needs LCN to be exactly 4 and the line to fall from K-1 to K.
    if (x.LCN == 4 && x.line(K) < x.line(K - 1)) {
        // A KKE of exactly 20 qualifies only if close(K-20) is at least 98 % of open(K-20).
        if (Diff(x.AS2, x.AS1) > Diff(x.AS4, x.AS3)
            && (x.KKE < 20 || (x.KKE == 20 && x.close(K - 20) >= 0.98 * x.open(K - 20))))
            code = 11310;
        else if (x.KKE < 12)
            code = (x.AKKE > 57 || x.AKKEO > 128) ? 12650 : 29995;
        else if (x.KKE < 18)
            code = x.BAK > 0 ? 16250 : 29995;
        else
            code = 14260;
    } else if (0.82 * x.AS2 > x.AS3 && x.KKE < 21) {
        // This needs AS3 more than 18 % below AS2.
        code = 12090;
    } else if (x.AS4 < x.AS8) {
        // This is the last refinement; if it fails, the marker stays.
        code = 19030;
    }
    // The marker is turned into 29995 or 13480.
    if (code == kMarker110) {
        // Any one of the four price shapes is enough.
        const bool decided = (x.AL2 == x.AL1 && x.AL3 == x.AL4 && x.open(K - 4) == x.low(K - 4))
                             || (x.AL3 == x.AS1 && 0.817 * x.AS1 > x.AS3 && x.open(K - 8) == x.high(K - 8))
                             || (x.AL4 == x.close(K - 2) && x.KKE == 6 && x.high(K - 5) == x.AX)
                             || (x.close(K - 6) > x.open(K - 6) && x.close(K - 7) > x.open(K - 7)
                                 && x.close(K - 8) == x.low(K - 8));
        // This is the final assignment for a KKE above 5 with LCN of 4 or less.
        code = decided ? 29995 : 13480;
    }
}

}  // namespace

// The run tests dispatch to the helpers; the closing tests apply only to codes that stay below
// kChainGate.
int32_t VoskRule10260(RuleScope &s, CalcContext &x, const int K)
{
    // Helpers write through ASB12, so code reflects what they set.
    int32_t &code = x.ASB12;

    // Four gap-down black bars: whatever they set, the rule ends here.
    if (AllBlack(x, K, K - 3) && x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2)
        && x.open(K - 2) < x.close(K - 3) && x.open(K - 3) < x.close(K - 4)) {
        // The 1.28 band is checked first. With close(K) = 100, an open(K-4) of 130 gives 18150 if
        // the AS test holds; an open(K-4) of 125 goes to the helper.
        if (x.open(K - 4) > 1.28 * x.close(K) && 0.935 * x.AS1 > x.AS4)
            code = 18150;
        else if (x.open(K - 4) > 1.2 * x.close(K))
            GapDownRunFromHigherOpen(x, K);
        // Returning here skips the closing tests. An open(K-4) at or below 1.2 x close(K) keeps
        // the entry code.
        return code;
    }

    // Four black bars (bars K-1 and K-2 may be doji).
    if (x.close(K) < x.open(K) && x.close(K - 1) <= x.open(K - 1) && x.close(K - 2) <= x.open(K - 2)
        && x.close(K - 3) < x.open(K - 3)) {
        // The thresholds descend, so each helper gets its own band. With close(K) = 100 and
        // open(K-3) = 135, the thirty-percent helper runs.
        if (x.open(K - 3) > 1.4 * x.close(K))
            FourBlackFromFortyPercent(s, x, K);
        else if (x.open(K - 3) > 1.3 * x.close(K))
            FourBlackFromThirtyPercent(s, x, K);
        else if (x.open(K - 3) > 1.2 * x.close(K) && 0.93 * x.AS1 > x.AS4)
            FourBlackFromTwentyPercent(x, K);
    }

    // Closing tests for a bar that got no code.
    if (code < kChainGate && AllFellBelow(x, K, K - 3, 0.98) && x.open(K - 3) >= x.open(K - 2)) {
        // This runs only for codes below kChainGate.
        if (x.LCN == 2) {
            // This needs LCN to be exactly 2.
            code = 19660;
            // 19660 is raised to 29630 when AL4 is more than 10 % below AL1.
            if (0.9 * x.AL1 > x.AL4)
                code = 29630;
        } else if (x.LCN > 2) {
            // Every LCN above 2 gets 19570 unless one of the two refinements holds.
            code = 19570;
            // This requires AXKE, BAK and KKE to be equal and KKE below 26.
            if (x.LCN == 3 && x.KKE < 26 && x.AXKE == x.KKE && x.BAK == x.KKE && x.line(K - 3) > x.AS8) {
                // j is the bar KKE bars back.
                const int j = K - x.KKE;
                if (x.close(j) > 1.01 * x.open(j) || (x.close(j) < x.open(j) && x.AS8 == x.AL8))
                    code = 14040;
            } else if (x.LCN == 3 && x.KKE < 10 && x.AXKE > x.KKE && x.BAK > x.AXKE && x.BAK < x.AKKE
                       && x.line(K - 2) > x.AS8 && x.close(K - 7) < x.open(K - 7) && x.close(K - 6) < x.open(K - 6)
                       && x.close(K - 5) < x.open(K - 5)) {
                // This needs black bars K-7, K-6 and K-5.
                code = 15870;
            }
        }
    }
    // The value returned is the helper's code, the closing code, or the entry value.
    return code;
}

}  // namespace tilm
