// Weekly rule VoskRule10140: three falling bars in a row, sorted by how much
// each fell, where they opened against the close before them and the fall run
// of the sideways line; four patterns tried in order, the third with a closing
// test of bar K against its 26-bar average.
//
// Prices, lines, ages and scores compare as integers; a decimal factor makes
// the comparison one of doubles; comparisons are strict unless the rule says
// "at least" or "at most".
#include "rules/weekly/vosk_fall_terms.h"
#include "rules/weekly/vosk_rules.h"

namespace tilm {

namespace {

// Serves as the starting code and as the test at the end of ShortRunFall that no open-gap branch
// replaced it, so changing it changes both.
constexpr int32_t kShortRun = 22180;  // pattern 1's base code

// Pattern 1: a short fall run with bars that fell 9 %, 5 % and 4 %.
void ShortRunFall(CalcContext &x, const int K)
{
    // Aliases x.ASB12, so every assignment here is the rule's result with no copy back.
    int32_t &code = x.ASB12;
    code = kShortRun;
    // Splits on whether bars K and K-1 opened above or below the close before them. An open equal
    // to that close matches none of the four branches and leaves kShortRun.
    if (x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2)) {
        // Bar K-2's low must lie more than 20 % under its high. With a high of 100, a low of 79
        // passes (80 > 79) and a low of 80 fails.
        if (0.8 * x.high(K - 2) > x.low(K - 2) && 0.86 * x.AL2 > x.AL3)
            code = x.AL2 < x.high(K - 2) ? 16540 : 17870;
    } else if (x.open(K) > x.close(K - 1) && x.open(K - 1) < x.close(K - 2)) {
        if (x.AS1 < x.AS2 && x.AS1 < x.AL1) {
            if (x.AL8 > x.AS8) {
                // If this or the outer tests fail, code stays kShortRun and may still become 19995
                // below.
                if (x.AL3 < x.AL4 && x.open(K - 4) > x.low(K - 4))
                    code = (x.AKKE > 97 && x.AXKE > 82 && x.KKE < 3) ? 29995 : 12130;
            } else if (x.KKE > 2 || x.BAK > 4) {
                code = 14780;
            }
        }
    } else if (x.open(K) < x.close(K - 1) && x.open(K - 1) > x.close(K - 2)) {
        if (x.high(K - 2) != x.open(K - 2)) {
            if (x.KKE < 3) {
                code = 11060;
                if (x.AL1 > x.open(K - 2))
                    code = 10190;
            } else {
                code = 11010;
            }
        }
    } else if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2)
               && (x.AS4 != x.AS3 || x.AL1 != x.AL2 || x.AL3 != x.AL4)) {
        code = 12990;
    }
    // Only a code no branch replaced can become 19995. For example AXKE 1, AKKE 128, STK2 2 and
    // AKKEO 124 give 19995.
    if (code == kShortRun && x.AXKE < 2 && x.AKKE > 127 && x.STK2 < 3 && x.AKKEO > 123)
        code = 19995;
}

// Pattern 3 B1: bar K-3 fell too.
void FourthFallingBar(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // j is read again for the close before the run start and for that bar's high, line and
    // averages.
    const int j = K - x.KKE;  // where the fall run starts
    // kMarker120 marks "not decided yet"; every branch that assigns nothing leaves it for the
    // fallback at the end.
    code = kMarker120;
    // This is at least, not more than: open 130 over close 100 passes exactly at 1.3.
    if (x.open(K - 4) >= 1.3 * x.close(K)) {
        if (x.LCN > 4 && x.KKE < 5 && 0.95 * x.AS1 > x.AS4)
            code = 10840;
        else if (x.BAK > 95 || x.AXKE < 6 || x.AXKE > 125 || x.BAK < 2)
            code = 29995;
        else
            code = 11980;
    } else if (x.KKE < 6 && 0.91 * x.AS1 > x.AS4 && x.AS1 > 100) {
        // When the 0.905 test also fails, nothing is assigned and the fallback decides.
        if (x.AS4 < x.AS7)
            code = 15990;
        else if (0.905 * x.AS1 > x.AS4)
            code = 10140;
    } else if (0.82 * x.AS2 > x.AS3) {
        code = 10330;
    } else if (x.KKE < 5 && x.close(j - 1) > x.close(j)) {
        code = 22130;
    } else if (x.close(K - 4) > x.open(K - 4) && x.LCN == 3) {
        if (x.KKE >= 7) {
            code = x.high(j) >= x.line(j) ? 12610 : 15050;
        } else if (x.KKE == 6 || (x.KKE == 2 && x.open(K - 2) > x.AL1)) {
            code = 13380;
        } else if (x.KKE == 5 || (x.KKE == 4 && x.close(K - 4) > x.open(K - 3))
                   || (x.KKE == 3
                       && (x.close(K - 4) > x.low(K - 3) || x.high(K - 4) > x.close(K - 4)
                           || x.low(K - 4) < x.open(K - 4)))) {
            code = x.MA9(j) > x.MA26(j) ? 10760 : 10970;
        }
    }
    // This catches every path that set no code, including failed inner tests under the 0.91 and
    // LCN == 3 branches.
    if (code == kMarker120) {
        // A zero close 30 bars back also sends the bar to 29995.
        code = (x.BAK < 7 || x.close(K - 30) == 0 || x.AXKE > 127
                || (x.AXKE < 9 && x.AKKEO > 76 && x.AKKE < 85 && x.BAK < 34))
                   ? 29995
                   : 18110;
    }
}

// Pattern 3 B2 after its first alternatives: the base code 19490.
void FallUnderTheAverages(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    const int j = K - x.KKE;
    // 19490 stays when a chosen branch's inner test fails, as at the 0.92 test or the fallK
    // comparison.
    code = 19490;
    // The wider 1.8 factor is tried first. A high of 170 over a close of 100 reaches the 1.65
    // branch, while 185 stays here even if the 0.92 test fails.
    if (x.high(K - 7) > 1.8 * x.close(K)) {
        if (0.92 * x.AS1 > x.AS4)
            code = 10270;
    } else if (x.high(K - 7) > 1.65 * x.close(K) && 0.94 * x.AS1 > x.AS4) {
        code = 13580;
    } else if (x.LCN >= 3 && x.KKE < 5) {
        if (x.KKE == 4) {
            // With KKE == 4 the code depends only on STK, before the averages are looked at.
            code = x.STK > 10 ? 14740 : 29995;
        } else if (x.AS8 == x.AL8) {
            code = 10870;
        } else if (x.AS3 < x.AS4 && x.AL4 == x.AL3) {
            if (x.MA26(j) < x.MA9(j) && x.AL2 > x.AL1)
                code = 16000;
            else if (x.AL4 > LimitDownPrice(s, x.close(K - 2))
                     && (x.LCN > 3 || x.KKE > 2 || x.AL1 != x.AL2 || x.open(K - 2) != x.high(K - 2)))
                code = 10170;
            else
                code = 21310;
        } else {
            code = (x.AXKE < 14 && x.AKKE > 97 && x.KKE < 4 && x.AXKEO == x.KKE) ? 29995 : 11380;
        }
    } else if (x.LCN == 2 && x.close(K - 4) < x.open(K - 4) && x.close(K - 3) < x.open(K - 3)
               && x.close(K - 3) < x.close(K - 4) && x.close(K - 2) < x.close(K - 3) && x.open(K - 4) > x.line(K - 4)
               && x.AL3 < x.AL4 && x.AS3 < x.AS4) {
        // Any one of the four differences being no larger than fallK is enough for 15280.
        const int64_t fallK = Diff(x.AS1, x.AS4);
        if (fallK >= Diff(x.AL1, x.AL4) || fallK >= Diff(x.open(K - 2), x.close(K - 2))
            || fallK >= Diff(x.open(K - 3), x.close(K - 3)) || fallK >= Diff(x.open(K - 4), x.close(K - 4)))
            code = 15280;
    } else if (x.LCN > 7 && x.AS2 > x.AS1 && x.KKE < 95) {
        code = 11240;
    } else if (x.LCN == 2 && x.KKE == 2 && 0.5 * x.AX > x.AS4 && x.AXKE > 80) {
        code = x.close(K - 3) > x.open(K - 3) ? 15070 : 12670;
    }
}

// Pattern 3 B2: the 9-bar average below the 26-bar one.
void FallBelowNineBarAverage(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // A fall of more than 10 % in bar K decides before any body or average test. Like the rest of
    // this function, a path that assigns nothing keeps the code the rule started with.
    if (0.9 * x.open(K) > x.close(K)) {
        code = 18210;
    } else if (x.AS1 < x.AL4 && x.AL1 < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)) {
        if (0.86 * x.AS2 > x.AS3) {
            code = 12120;
        } else if (x.AS3 > 0.9 * x.AS2) {
            if (x.line(K - 1) < x.line(K - 3))
                code = (x.LCN != 2 || x.BAK != x.AXKE) ? 13880 : 29995;
            else if (0.99 * x.AS4 > x.AS3)
                code = 10590;
            else if (0.97 * x.line(K) > x.AS4)
                code = 16740;
        }
    } else if (AllBlack(x, K - 4, K - 7) && x.LCN > 3) {
        // Only the one combination LCN 5, a non-black bar K-3 and KKE 7 is excluded.
        if (x.LCN != 5 || x.close(K - 3) < x.open(K - 3) || x.KKE != 7)
            code = 15380;
    } else {
        // Reached only when none of the three shape tests above matched.
        FallUnderTheAverages(s, x, K);
    }
}

// Pattern 3 B4: open(K-4) at least 1.3 x close(K).
void FallFromOpenFourBack(CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    if (x.LCN > 3 && x.KKE < 9) {
        // 4 < LCN < 7 admits only LCN 5 and 6.
        if (x.KKE < 4 && 4 < x.LCN && x.LCN < 7)
            code = 10310;
        else if (Diff(x.AS1, x.AS4) >= Diff(x.AL1, x.AL4) || x.AS4 != x.AS3 || x.AL1 != x.AL2 || x.AL4 != x.AL3)
            code = 11020;
    } else if (x.AS4 > x.AS7) {
        code = ((x.AXKE < 5 && x.AKKE < 43 && x.BAK == x.AXKE && x.AXKEO > x.KKE)
                || (x.AXKE < 5 && x.AKKE > 127 && x.BAK > 118 && x.AXKEO == x.KKE))
                   ? 29995
                   : 18250;
    } else if (x.AS1 > x.AS7) {
        if (x.line(K - x.KKE) == x.AXO)
            code = (x.LCN == 2 && x.KKE == 4) ? 29995 : 11150;
        else
            code = 21280;
    } else if (x.AXKE > 128 || Diff(x.AXKE, x.BAK) == 2 || Diff(x.AKKE, x.BAK) == 2) {
        code = 29995;
    }
}

// Pattern 3: three bars that each fell more than 3.5 %.
void ThreeFallingBars(RuleScope &s, CalcContext &x, const int K)
{
    int32_t &code = x.ASB12;
    // A steep fall: bars of more than 10 %, 7 % and 10 %, with close(K) under 73 % of open(K-2).
    // This returns whether or not 11090 was set, so later branches never see it.
    if (0.9 * x.open(K) > x.close(K) && 0.93 * x.open(K - 1) > x.close(K - 1) && 0.9 * x.open(K - 2) > x.close(K - 2)
        && x.close(K) < x.close(K - 1) && x.close(K - 1) < x.close(K - 2) && 0.73 * x.open(K - 2) > x.close(K)) {
        if (x.MA9(K) > x.MA26(K) && 0.893 * x.AS1 > x.AS4)
            code = 11090;
        return;
    }
    // Each close must be below the one before. Otherwise the code is left as it was.
    if (!(x.LCN >= 2 && x.close(K) < x.close(K - 1) && x.close(K - 1) < x.close(K - 2)))
        return;
    // Order decides the code. A fall of more than 3.5 % in bar K-3 wins over the average and gap
    // tests below.
    if (0.965 * x.open(K - 3) > x.close(K - 3) && x.LCN > 2) {
        FourthFallingBar(x, K);
    } else if (x.MA9(K) < x.MA26(K)) {
        FallBelowNineBarAverage(s, x, K);
    } else if (x.open(K) < x.close(K - 1) && x.open(K - 1) < x.close(K - 2) && x.open(K - 2) < x.close(K - 3)) {
        // Only when this fails is 29640 set; a passing test with a short upper shadow on K-3 sets
        // nothing.
        if (x.LCN > 2 && x.KKE < 7) {
            if (Diff(x.high(K - 3), x.open(K - 3)) > Diff(x.open(K - 3), x.low(K - 3)))
                code = (x.KKE < 5 || x.LCN > 3) ? 13350 : 11590;
        } else {
            code = 29640;
        }
    } else if (x.open(K - 4) >= 1.3 * x.close(K)) {
        FallFromOpenFourBack(x, K);
    } else if (x.open(K - 4) >= 1.2 * x.close(K)) {
        // False only when AS1 equals AS2 and AS3 equals AS4.
        const bool notOnePrice = x.AS1 != x.AS2 || x.AS3 != x.AS4;
        if (x.LCN > 3 && x.KKE < 5 && 0.91 * x.AS1 > x.AS4 && notOnePrice)
            code = 10550;
        else if (x.LCN > 3 && x.KKE < 9 && 0.91 * x.AS1 > x.AS4 && notOnePrice)
            code = 12330;
        else if (x.LCN > 4 && x.AS8 == x.AL8)
            code = 14320;
        else if (x.open(K - 4) > 1.2 * x.close(K))
            code = 29440;
    }
}

}  // namespace

int32_t VoskRule10140(RuleScope &s, CalcContext &x, const int K)
{
    // Aliases the rule's result, so the helpers and this function write the same value.
    int32_t &code = x.ASB12;

    // Pattern 1 needs fall-run score 2, KKE under 4 and falls of more than 9 %, 5 % and 4 % in
    // bars K-2, K-1 and K.
    if (x.LCN == 2 && x.KKE < 4 && 0.91 * x.open(K - 2) > x.close(K - 2) && 0.95 * x.open(K - 1) > x.close(K - 1)
        && 0.96 * x.open(K) > x.close(K)) {
        ShortRunFall(x, K);
        return code;
    }

    // Pattern 2: three bars that each opened above the close before them but
    // fell within the bar; bar K's fall rejects most bars and is tested first.
    if (0.95 * x.open(K) > x.close(K) && 0.98 * x.open(K - 2) > x.close(K - 2) && 0.8 * x.high(K - 2) > x.low(K - 2)
        && 0.96 * x.open(K - 1) > x.close(K - 1) && 0.86 * x.high(K - 1) > x.low(K - 1)
        && x.open(K) > x.close(K - 1) && x.open(K - 1) > x.close(K - 2)) {
        // A code is set only on these two paths; otherwise pattern 2 returns the entry code.
        if (x.AS4 < x.AS8)
            code = x.BAK != x.AXKE ? 13110 : 29995;
        else if (Diff(x.close(K), x.low(K)) < Diff(x.high(K), x.open(K)))
            code = 11500;
        return code;
    }

    // Pattern 3's entry. Matching it ends the rule even when ThreeFallingBars sets nothing.
    if (AllFellBelow(x, K, K - 2, 0.965)) {
        ThreeFallingBars(s, x, K);
        // Closing test: bar K against its 26-bar average.
        if (FellThroughRisingAverage(x)) {
            const bool decided = (1.6 * x.AK > x.AX && (x.AXKE < 7 || x.AKKE < 43 || x.BAK == x.AKKE))
                                 || (x.AXKE > x.AKKE && x.AKKE < 16 && x.AXKE > 95)
                                 || (x.AXKE < x.BAK && x.AXKE > x.AKKE && x.AXKE > 100)
                                 || (x.AKKE > 102 && x.AXKE < 4) || (x.BAK > x.AKKE && x.BAK < 23 && x.AXKE > 70)
                                 || (x.BAK < x.AKKE && x.BAK < 16 && x.AXKE > 112);
            // Any one of the six age and ratio combinations gives 19800.
            code = decided ? 19800 : 29170;
        }
        return code;
    }

    // Pattern 4: a fall after a long upper shadow two bars back.
    if (x.LCN == 2 && x.KKE == 2 && 0.95 * x.AS1 > x.AS4 && 0.95 * x.AL1 > x.AL4 && x.close(K - 2) < x.open(K - 2)
        && x.high(K - 2) > x.line(K - 2) && x.open(K - 2) > x.open(K - 1)
        && Diff(x.high(K - 2), x.open(K - 2)) > Diff(x.close(K - 2), x.low(K - 2)) && x.high(K - 2) > x.high(K - 3)) {
        // Any one of the four age combinations sends the bar to 29995 instead of 14990.
        const bool high = (x.AXKE < 3 && x.AXKE == x.AXKEO && x.AXKEO == x.KKE && x.AKKE < 121 && x.AKKEO > 118)
                          || (x.AXKE < 42 && x.AXKEO > 34 && x.AXKEO > x.KKE && x.AKKE > 128 && x.AKKEO > 123)
                          || (x.AXKE < 3 && x.AXKEO < 3 && x.STK < 2 && x.STK2 < 64 && x.SHKE == 0)
                          || (x.AXKE < 3 && x.AXKEO == x.AXKE && x.AKKE < 82 && x.AKKEO > 64 && x.SHKE == 0
                              && x.BAK < 15);
        code = high ? 29995 : 14990;
    }
    // When no pattern matched, the rule returns the code it was entered with.
    return code;
}

}  // namespace tilm
