// The rules VoskRule20160 to VoskRule13010 on values set by hand: each table
// starts from a state where the rule acts and changes one thing per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Row offsets such as K - 2 below are counted back from the bench's bar under test.
constexpr int K = RuleBench::K;
// Short name for kIncomingTrend, the result each table expects where its rule does not act.
constexpr int32_t kIn = kIncomingTrend;

}  // namespace

TEST(VoskRule20160, TwoLargeFallingBarsAfterALimitMove)
{
    // Bars K-1 and K fall 8 % and 15 %, each closing lower; bar K closes at
    // exactly 0.85 x open(K-2).
    auto base = [](RuleBench &b) {
        b.setCandle(K - 2, 1000, 1000, 980, 990);
        b.setCandle(K - 1, 1000, 1000, 910, 920);
        // Closes of 990, 920 and 850 each fall. K-1's 920 is 8 % under its open of 1000, and K's
        // 850 is 15 % under its open and exactly 0.85 × open(K-2).
        b.setCandle(K, 1000, 1000, 840, 850);
        // Lowering AL4 to 920, under AS1's 1000, turns the result into 29810 in the cases.
        b.x.AS1 = 1000; b.x.AL4 = 1000;  // stage 1 keeps 20630
    };
    // A close of 849 is below 0.85 × 1000. It gives 20580 when column 6 (1100) is above column 7
    // (1000), and 20630 otherwise. A close of 900 gives 20160, and a K-2 close of 910 under K-1's
    // 920 still gives 20630.
    CheckRuleCases(&VoskRule20160, base,
                   {
                       {"0.85 x open(K-2) exactly is not below it: the 0.9 test", [](RuleBench &) {}, 21210},
                       {"below 0.85 x, MA9 above MA26",
                        [](RuleBench &b) { b.x.IntRef(K, 4) = 849; b.x.IntRef(K, 6) = 1100; b.x.IntRef(K, 7) = 1000; },
                        20580},
                       {"below 0.85 x, MA9 not above: stage 1 survives", [](RuleBench &b) { b.x.IntRef(K, 4) = 849; },
                        20630},
                       {"below 0.85 x, opened above bar K-1's close",
                        [](RuleBench &b) { b.x.IntRef(K, 4) = 849; b.x.AL4 = 920; }, 29810},
                       {"bar K at 0.9 x its open: stage 2 alone", [](RuleBench &b) { b.x.IntRef(K, 4) = 900; }, 20160},
                       {"bar K-1 down 6.5 %: stage 1 alone",
                        [](RuleBench &b) { b.x.IntRef(K - 1, 4) = 935; b.x.AL4 = 935; b.x.AS1 = 936; }, 29810},
                       {"bar K-1 closed above bar K-2", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 910; }, 20630},
                   });
}

TEST(VoskRule10160, FallingBarAfterAnExactLimitUpClose)
{
    auto base = [](RuleBench &b) {
        b.x.IntRef(K - 3, 4) = 1000;
        // width(1000) is 300 in this fixture, so close(K-2) is 1300, exactly one width over
        // close(K-3). Adding 1 gives kIn.
        b.x.IntRef(K - 2, 4) = 1000 + b.scope().width(1000);  // exactly one width up
        CalcContext &x = b.x;
        x.AS1 = 1000; x.AS4 = 900; x.AL2 = 1300; x.AL4 = 1100; x.KKE = 1; x.LCN = 3;
        // AL1 1200 falling to AL4 1100 is about 8.3 %. 1150 (about 4.3 %) gives 10200, and 1170
        // (just under 6 %) gives kIn.
        x.AL1 = 1200;
    };
    // AL2 1600 is 1300 plus one width of 300 and still gives 10160. 1601 gives kIn, as do KKE 2
    // and LCN 2.
    CheckRuleCases(&VoskRule10160, base,
                   {
                       {"bar K-1 fell 8 %", [](RuleBench &) {}, 10160},
                       {"bar K-1 fell less than 5 %", [](RuleBench &b) { b.x.AL1 = 1150; }, 10200},
                       {"bar K-1 fell between 5 and 6 %", [](RuleBench &b) { b.x.AL1 = 1170; }, kIn},
                       {"bar K-1's high above one more width",
                        [](RuleBench &b) { b.x.AL2 = 1601; b.x.AL4 = 1290; b.x.AL1 = 1400; }, kIn},
                       {"bar K-1's high at one more width",
                        [](RuleBench &b) { b.x.AL2 = 1600; b.x.AL4 = 1290; b.x.AL1 = 1400; }, 10160},
                       {"more than a limit width up", [](RuleBench &b) { b.x.IntRef(K - 2, 4) += 1; }, kIn},
                       {"fall run two bars old", [](RuleBench &b) { b.x.KKE = 2; }, kIn},
                       {"fall score 2", [](RuleBench &b) { b.x.LCN = 2; }, kIn},
                   });
}

TEST(VoskRule10290, RisingBarAfterAOnePriceLimitUpBar)
{
    // Bar K-1 one-price at 1300, one width (300) above bar K-2; bar K's high one more width up.
    auto base = [](RuleBench &b) {
        // A close(K-2) of 1000 with width 300 puts the one-price K-1 at 1300, one width up.
        b.x.IntRef(K - 2, 4) = 1000;
        CalcContext &x = b.x;
        x.AL2 = x.AL3 = x.AL4 = 1300;
        // AS2 1600 is one more width over 1300. AS4 1550 is about 3.3 % over AS1 1500, and 1590 (6
        // %) gives kIn. AS3 1540, 3.75 % under the high, gives 10290 with LCN2 7.
        x.AS1 = 1500; x.AS2 = 1600; x.AS3 = 1500; x.AS4 = 1550;
        // AXKE 0 puts the window high on bar K. With AXKE 1 the result is 29750 only when BAK is
        // 0.
        x.AXKE = 0; x.BAK = 5; x.LCN2 = 7;
    };
    auto stage2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS8 1100 is over AL8 1000, with lines of 1000 and 900 at 46 and 90 bars back. Making
        // those two equal gives 29750 instead of 22510.
        x.AK = 1100; x.AX = 1600; x.BAK = 0; x.AS8 = 1100; x.AL8 = 1000;
        SetLine(b, K - 46, 1000);
        SetLine(b, K - 90, 900);
    };
    // AS2 1900, two widths up, still gives 29750. 1601, between one and two widths, gives kIn.
    CheckRuleCases(&VoskRule10290, base,
                   {
                       {"low far below the high", [](RuleBench &) {}, 29750},
                       {"low within 4 % of the high, score 7", [](RuleBench &b) { b.x.AS3 = 1540; }, 10290},
                       {"low within 4 %, score 6", [](RuleBench &b) { b.x.AS3 = 1540; b.x.LCN2 = 6; }, 29750},
                       {"high two widths up", [](RuleBench &b) { b.x.AS2 = 1900; b.x.AS4 = 1560; }, 29750},
                       {"high between the widths", [](RuleBench &b) { b.x.AS2 = 1601; }, kIn},
                       {"window high 1 back, top volume on bar K",
                        [](RuleBench &b) { b.x.AXKE = 1; b.x.BAK = 0; }, 29750},
                       {"neither age 0", [](RuleBench &b) { b.x.AXKE = 1; }, kIn},
                       {"rose 6 % or more", [](RuleBench &b) { b.x.AS4 = 1590; }, kIn},
                       {"stage 2 replaces stage 1", stage2, 22510},
                       {"stage 2, the line the same 46 and 90 bars back",
                        [&](RuleBench &b) { stage2(b); SetLine(b, K - 90, 1000); }, 29750},
                   });
}

TEST(VoskRule10070, FourRisingBarsAfterAFallingOne)
{
    // Bar K-4 falls (low 900); bars K-3 to K each rise over 3 % and open above
    // the close before; high(K) 1400 is more than 1.5 x 900.
    auto base = [](RuleBench &b) {
        b.setCandle(K - 4, 1000, 1000, 900, 950);
        b.setCandle(K - 3, 1000, 1100, 1000, 1100);
        b.setCandle(K - 2, 1110, 1200, 1110, 1200);
        b.setCandle(K - 1, 1210, 1300, 1210, 1300);
        // Bar K-3 gains 10 %, K-2 about 8.1 %, K-1 about 7.4 % and K about 6.9 %, each opening
        // above the close before. The high of 1400 beats 1.5 × 900 = 1350, and a high of 1350
        // gives kIn.
        b.setCandle(K, 1310, 1400, 1310, 1400);
        b.x.IntRef(K - 3, 6) = 950;  // MA9(K-3) above MA26(K-3), below open(K-3)
        // Column 6 over column 7 on K-3 (950 over 900), both under open 1000. averagesCrossed
        // makes the two equal.
        b.x.IntRef(K - 3, 7) = 900;
        // Step 4's values: bar K gapped above bar K-1 and its high is a width above AL4.
        CalcContext &x = b.x;
        // AS2 1700 is at least AL4 1300 plus one width of 300. 1599, one yen under 1600, gives
        // 29050, as does LCN2 4.
        x.AS3 = 1305; x.AL2 = 1300; x.AS4 = 1400; x.AS2 = 1700; x.AL4 = 1300; x.LCN2 = 5;
        // AX 3170 is 3.17 × AK 1000. AX 3160 or AK 0 gives 22230.
        x.AKKE = 126; x.AX = 3170; x.AK = 1000; x.KKE2 = 5; x.BAK = 0;
    };
    // Column 6 at 900 equals column 7, so the order test on K-3 fails and step 4 decides.
    auto averagesCrossed = [](RuleBench &b) { b.x.IntRef(K - 3, 6) = 900; };
    // A doji on K-1 (open equal to close at 1300) gives 19995, and a doji on K-4 gives kIn.
    CheckRuleCases(&VoskRule10070, base,
                   {
                       {"strong rises above the averages", [](RuleBench &) {}, 10070},
                       {"bar K-1 a doji: step 1 holds, step 3 does not",
                        [](RuleBench &b) { b.setCandle(K - 1, 1300, 1300, 1210, 1300); }, 19995},
                       {"high 1.5 x the low exactly", [](RuleBench &b) { b.x.IntRef(K, 2) = 1350; }, kIn},
                       {"bar K-4 a doji", [](RuleBench &b) { b.setCandle(K - 4, 950, 1000, 900, 950); }, kIn},
                       {"averages not in order: step 4, old low far below", averagesCrossed, 19995},
                       {"step 4, window low 0: the ratio does not hold",
                        [&](RuleBench &b) { averagesCrossed(b); b.x.AK = 0; }, 22230},
                       {"step 4, range 3.16 x", [&](RuleBench &b) { averagesCrossed(b); b.x.AX = 3160; }, 22230},
                       {"step 4, high short of the limit width",
                        [&](RuleBench &b) { averagesCrossed(b); b.x.AS2 = 1599; }, 29050},
                       {"step 4, score 4", [&](RuleBench &b) { averagesCrossed(b); b.x.LCN2 = 4; }, 29050},
                   });
}

TEST(VoskRule17160, StrongRisingBarsInThreeStages)
{
    // Stage 1: a strong rising bar K-1 under falling averages.
    auto stage1 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS6 900 is under AS7 1000, and AS6 1001 gives kIn. AS4 1010 is 1 % over AS1 1000, and
        // 1004 (0.4 %) gives kIn.
        x.AS6 = 900; x.AS7 = 1000; x.AS1 = 1000; x.AS4 = 1010;
        // Bar K-1 rises 7 % from 1000 to 1070 and closes at its high.
        b.setCandle(K - 1, 1000, 1070, 1000, 1070);
    };
    CheckRuleCases(&VoskRule17160, stage1,
                   {
                       {"bar K-1 up 7 %", [](RuleBench &) {}, 29730},
                       {"bar K up less than 0.5 %", [](RuleBench &b) { b.x.AS4 = 1004; }, kIn},
                       {"averages rising", [](RuleBench &b) { b.x.AS6 = 1001; }, kIn},
                   });

    // Stage 2: two strong rising bars soon after the window high.
    auto stage2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AL1 1000 to AL4 1080 is a rise of 8 %, and AS1 1020 to AS4 1090 about 6.9 %.
        x.AL1 = 1000; x.AL4 = 1080; x.AS1 = 1020; x.AS4 = 1090; x.AS2 = 1100;
        // ABT 3000 is 60 % of AX 5000, and 2800 (56 %) gives kIn. BAK 0 or a fall score of 4 on
        // K-2 also gives kIn.
        x.AXKE = 12; x.BAK = 3; x.AKKE = 100; x.AX = 5000; x.AK = 1000; x.LCN2 = 2; x.ABT = 3000;
    };
    // AXKE 8 with AXKEO and BAK both 19 gives 29995, unless column 35 of K-19 is above 0, which
    // brings back 17160.
    CheckRuleCases(&VoskRule17160, stage2,
                   {
                       {"all hold", [](RuleBench &) {}, 17160},
                       {"top volume and line high together, nothing since",
                        [](RuleBench &b) { b.x.AXKE = 8; b.x.AXKEO = 19; b.x.BAK = 19; }, 29995},
                       {"the line high bar's count above 0",
                        [](RuleBench &b) { b.x.AXKE = 8; b.x.AXKEO = 19; b.x.BAK = 19; b.x.IndRef(K - 19, 35) = 1; },
                        17160},
                       {"low after the high at 56 % of it", [](RuleBench &b) { b.x.ABT = 2800; }, kIn},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, kIn},
                       {"fall score 4 two bars back", [](RuleBench &b) { b.x.IndRef(K - 2, 15) = 4; }, kIn},
                   });

    // Stage 3: bars K-1 and K up more than 10 % and 8 %.
    auto stage3 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // K-1 rises 11 % (1000 to 1110) and K 12 % (1000 to 1120).
        x.AS1 = 1000; x.AS4 = 1120; x.AL1 = 1000; x.AL4 = 1110; x.AS2 = 1130; x.AS7 = 1000;
        // AX 3000 is 10 × AK 300, more than 8 ×.
        x.AX = 3000; x.AK = 300; x.AXKE = 10; x.AKKE = 50;
        b.x.IntRef(K - 2, 4) = 1000;
        // Closes of 1000 on K-2 and K-3 give a width of 300, so a K-2 close of 700 is a full width
        // down and returns 20230.
        b.x.IntRef(K - 3, 4) = 1000;
    };
    // Step 2: the fall run of bar K-2 began where the rise score equals the one at the high.
    auto sameRise = [](RuleBench &b) {
        b.x.IndRef(K - 2, 15) = 3;
        // Fall score 3 on K-2 with its run 5 bars old.
        b.x.IndRef(K - 2, 16) = 5;  // m = K - 7
        b.x.IndRef(K - 10, 17) = 3;
        // Rise score 3 at K-10, the high with AXKE 10, matches rise score 3 at K-7. Changing K-7's
        // score to 4 returns 20230.
        b.x.IndRef(K - 7, 17) = 3;
        b.x.IntRef(K - 2, 3) = 900;
    };
    // AK 375 makes AX exactly 8 × the low. Then a doji at K-10 gives 19995 and a non-doji 20550.
    // AS2 1410, which is AL4 1110 plus 300, gives 29530, as does close(K-2) 1500, half of AX.
    CheckRuleCases(&VoskRule17160, stage3,
                   {
                       {"8 x the low below the high", [](RuleBench &) {}, 20230},
                       {"the fall run began on the same rise score", sameRise, 24550},
                       {"a different rise score where it began",
                        [&](RuleBench &b) { sameRise(b); b.x.IndRef(K - 7, 17) = 4; }, 20230},
                       {"bar K-2 closed a full width down",
                        [&](RuleBench &b) { sameRise(b); b.x.IntRef(K - 2, 4) = 700; }, 20230},
                       {"high exactly 8 x the low, a doji at the high",
                        [](RuleBench &b) { b.x.AK = 375; b.setCandle(K - 10, 900, 3000, 800, 900); }, 19995},
                       {"high exactly 8 x the low", [](RuleBench &b) { b.x.AK = 375; b.setCandle(K - 10, 900, 3000, 800, 950); },
                        20550},
                       {"high a width above AL4",
                        [](RuleBench &b) { b.x.AK = 375; b.x.AS2 = 1410; }, 29530},
                       {"bar K-2 above half the high", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 1500; }, 29530},
                       {"stage 2 as well: stage 3 decides",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AX = 5000; x.AK = 1000; x.AXKE = 12; x.BAK = 3; x.AKKE = 100; x.LCN2 = 2; x.ABT = 3000;
                            // A close(K-2) of 2600 added to the stage 2 values gives 29530, stage
                            // 3's code.
                            x.IntRef(K - 2, 4) = 2600;
                        },
                        29530},
                   });
}

TEST(VoskRule20790, RisingBarHighAboveTheFootOfALineRise)
{
    // The line rose in four steps from 400 (bar K-6) to 1000; high(K) 900 is above 2.05 x 400.
    auto base = [](RuleBench &b) {
        // Lines from bar K back are 1000 twice, 800 twice, 600, 500 and 400, then 500 at K-7. So
        // K-6 is the foot and the rise has four steps.
        const int32_t lines[] = {1000, 1000, 800, 800, 600, 500, 400, 500};
        for (int i = 0; i < 8; ++i)
            SetLine(b, K - i, lines[i]);
        // Bar K rises from 800 to 850 with a high of 900, over 2.05 × 400 = 820.
        b.setCandle(K, 800, 900, 800, 850);
        CalcContext &x = b.x;
        x.AS2 = 900; x.AS4 = 850; x.AL4 = 850;  // width(850) 150: no limit-width high
    };
    // AL4 600 puts 900 a width over it, giving 28750, or 20790 when AS4 is also 900. Raising K-6
    // to 600 makes K-5's 500 the foot with three steps, giving kIn, and 28750 already in column 12
    // of K-3 also gives kIn.
    CheckRuleCases(&VoskRule20790, base,
                   {
                       {"four steps", [](RuleBench &) {}, 29420},
                       {"high a width above bar K-1's close, closing lower", [](RuleBench &b) { b.x.AL4 = 600; }, 28750},
                       {"the same, closing at the high",
                        [](RuleBench &b) { b.x.AL4 = 600; b.x.AS4 = 900; }, 20790},
                       {"three steps", [](RuleBench &b) { SetLine(b, K - 6, 600); }, kIn},
                       {"the rise marked already", [](RuleBench &b) { b.x.IntRef(K - 3, 12) = 28750; }, kIn},
                       {"high below 2.05 x the foot", [](RuleBench &b) { b.x.IntRef(K, 2) = 819; }, kIn},
                       // 2.05 x 400 is just below 820 in doubles.
                       {"high 820", [](RuleBench &b) { b.x.IntRef(K, 2) = 820; }, 29420},
                       {"bar K falls", [](RuleBench &b) { b.setCandle(K, 850, 900, 800, 800); }, kIn},
                   });
}

TEST(VoskRule10800, FirstLimitWidthCloseAfterFiftyQuietBars)
{
    // Quiet bars at 1000 on a line of 1000; bar K closes one width (300) up.
    auto base = [](RuleBench &b) {
        // Sixty one-price bars at 1000 on a line of 1000 fill K-60 to K-1.
        for (int j = K - 60; j < K; ++j) {
            b.setCandle(j, 1000, 1000, 1000, 1000);
            SetLine(b, j, 1000);
        }
        // Bar K closes at 1300, exactly one width of 300 over 1000.
        b.setCandle(K, 1000, 1300, 1000, 1300);
    };
    // Each call returns a case change that puts a one-width close at the given bars back.
    auto limitUpAt = [](int back) {
        return [back](RuleBench &b) { b.setCandle(K - back, 1000, 1300, 1000, 1300); };
    };
    // A one-width close 50 bars back gives kIn, and one 51 back gives 29600. With a close at K-20,
    // a line of 1 on K-10 or on K-20 itself still gives 29600.
    CheckRuleCases(&VoskRule10800, base,
                   {
                       {"quiet", [](RuleBench &) {}, 29600},
                       {"a limit-width close 50 bars back", limitUpAt(50), kIn},
                       {"a limit-width close 51 bars back", limitUpAt(51), 29600},
                       {"a line of 1 before the older close",
                        [&](RuleBench &b) { limitUpAt(20)(b); SetLine(b, K - 10, 1); }, 29600},
                       {"a line of 1 on the bar with the close",
                        [&](RuleBench &b) { limitUpAt(20)(b); SetLine(b, K - 20, 1); }, 29600},
                       {"bar K one yen short of the width", [](RuleBench &b) { b.x.IntRef(K, 4) = 1299; }, kIn},
                   });

    // The branches after 29600, on the same quiet bars.
    CheckRuleCases(&VoskRule10800, base,
                   {
                       {"a close on its high above the 75-bar average",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AS6 = 1100; x.AS7 = 1000; x.AS75 = 1200; x.AS1 = 1150; x.AS2 = x.AS4 = 1300; x.AS3 = 1100;
                            x.AL4 = 900; x.AL1 = 1000; x.LCN2 = 2; x.AXKE = 10; x.AKKE = 5;
                        },
                        15470},
                       {"a one-price bar at the window high, gapped 9 % or more",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AS1 = x.AS2 = x.AS4 = x.AX = 1300; x.AS3 = 1180; x.AL2 = 1100;
                        },
                        20540},
                       {"a rise after a falling bar, low young, high old",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            // K-1 falls (AL1 1000 to AL4 900) and K rises 30 % (AS1 1000 to AS4
                            // 1300), with the low 10 back and the high 60 back.
                            x.AS1 = 1000; x.AS4 = 1300; x.AL4 = 900; x.AL1 = 1000; x.AKKE = 10; x.AXKE = 60;
                            x.BAK = 0; x.LCN2 = 4;
                            b.setCandle(K - 2, 900, 1000, 900, 1000);
                        },
                        11550},
                   });
    auto lastStep = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AS1 = 1000; x.AS4 = 1300; x.AL4 = 900; x.AL1 = 1000; x.AKKE = 10; x.AXKE = 110;
        // AK 1000 is about 33 % of AX 3000, while 840 (28 %) gives 20500 unless KKE2 is 1 and BAK
        // is 0.
        x.BTP = 1600; x.ABT = 1000; x.AK = 1000; x.AX = 3000; x.LCN2 = 5; x.BAK = 3;
        b.setCandle(K - 2, 1000, 1000, 900, 900);
    };
    // BTP 1600 is 1.6 × ABT 1000, and 1500, exactly 1.5 ×, gives 29600 instead of 10800.
    CheckRuleCases(&VoskRule10800, [&](RuleBench &b) { base(b); lastStep(b); },
                   {
                       {"low above 28 % of the high, score 5", [](RuleBench &) {}, 10800},
                       {"low 28 % of the high or less", [](RuleBench &b) { b.x.AK = 840; }, 20500},
                       {"rise run of one bar on the top volume",
                        [](RuleBench &b) { b.x.AK = 840; b.x.KKE2 = 1; b.x.BAK = 0; }, 10800},
                       {"top of the run at 1.5 x the low after the high", [](RuleBench &b) { b.x.BTP = 1500; }, 29600},
                   });
}

TEST(VoskRule13010, FallingBarOfAlmostTenPercent)
{
    auto base = [](RuleBench &b) {
        // Bar K falls from 1000 to 901, about 9.9 %. A close of 902, 0.902 × open, gives kIn.
        b.setCandle(K, 1000, 1000, 900, 901);
        CalcContext &x = b.x;
        // AS4 901 is under AS7 1000 and AL4 950 under AL7 1000. Raising AS4 to 1001 gives 29470,
        // and raising AL4 to 1001 gives 29680.
        x.AS4 = 901; x.AS7 = 1000; x.AL4 = 950; x.AL7 = 1000; x.AL1 = 1000;
    };
    auto twoEarlierFalls = [](RuleBench &b) {
        // AL1 900 under AL4 950 makes K-1 a rising bar.
        b.x.AL1 = 900;
        b.setCandle(K - 2, 1000, 1000, 900, 949);
        // K-2 and K-3 each fall 5.1 % (1000 to 949). K-3 at exactly 5 % (950) gives 19540 instead
        // of 13010.
        b.setCandle(K - 3, 1000, 1000, 900, 949);
    };
    CheckRuleCases(&VoskRule13010, base,
                   {
                       {"below the averages", [](RuleBench &) {}, 19540},
                       {"close exactly 0.902 x open", [](RuleBench &b) { b.x.IntRef(K, 4) = 902; }, kIn},
                       {"bar K above its average", [](RuleBench &b) { b.x.AS4 = 1001; }, 29470},
                       {"bar K-1 above its average", [](RuleBench &b) { b.x.AL4 = 1001; }, 29680},
                       {"after two more falls and a rising bar K-1", twoEarlierFalls, 13010},
                       {"bar K-3 fell exactly 5 %",
                        [&](RuleBench &b) { twoEarlierFalls(b); b.setCandle(K - 3, 1000, 1000, 900, 950); }, 19540},
                   });
}
