// VoskRule11820, VoskRule14120 and VoskRule15060 on values set by hand: each
// table starts from a state where one branch of the rule opens and changes one
// thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// K is the bench's bar under test, so offsets such as K - 2 or K - 52 below all count back from
// that same bar.
constexpr int K = RuleBench::K;

// Two black bars after a gap down between bars K-2 and K-1.
void GapDown(RuleBench &b)
{
    // In each call the second value is the largest and the third the smallest. Bar K-2's 1150 lies
    // above bar K-1's 1110, and bar K-1's 1020 lies above bar K's 1005, so no two neighbouring
    // bars overlap. Every bar's first value is above its last.
    CandleAt(b, K, 1000, 1005, 900, 950);
    CandleAt(b, K - 1, 1100, 1110, 1020, 1050);
    CandleAt(b, K - 2, 1200, 1250, 1150, 1160);
}

}  // namespace

TEST(VoskRule11820, BlackBarsAfterAGapDown)
{
    // Baseline for branch G. Each case applies its lambda on top of this, so the first case, with
    // an empty lambda, shows the code the baseline alone yields.
    auto branchG = [](RuleBench &b) {
        GapDown(b);
        CalcContext &x = b.x;
        // Column 21 at 10 on bar K keeps the rule on this branch. The case that writes 20 there on
        // bars K, K-1 and K-2 expects the incoming code instead.
        x.AS6 = 900; x.AS7 = 1000; IndAt(b, K, 21, 10);
        x.LCN = 3; x.KKE = 60; x.AX = 2000; x.AKKE = 40; x.ABTK = 5;
    };
    CheckRuleCases(&VoskRule11820, branchG,
                   {
                       {"score 3 long after the high, flat line", [](RuleBench &) {}, 29830},
                       {"fall run 52 back", [](RuleBench &b) { b.x.KKE = 52; }, 29995},
                       {"low after the high on bar K: 110, never 29830", [](RuleBench &b) { b.x.ABTK = 0; }, 15500},
                       {"score 7", [](RuleBench &b) { b.x.LCN = 7; }, 16890},
                       {"score 7, fall run 88 back", [](RuleBench &b) { b.x.LCN = 7; b.x.KKE = 88; }, 19810},
                       {"stochastic mean exactly 20: branch H", [](RuleBench &b) {
                            IndAt(b, K, 21, 20); IndAt(b, K - 1, 21, 20); IndAt(b, K - 2, 21, 20);
                        }, kIncoming},
                       {"score 4 from 100 back, at the window low",
                        [](RuleBench &b) {
                            // The chained assignment sets KKE and AXKEO to the same 100. The next
                            // two cases swap BAK 5 for BAK 1 (29995), or drop BAK and set SHKE 1
                            // (19810).
                            b.x.LCN = 4; b.x.KKE = b.x.AXKEO = 100; b.x.AXKE = 89; b.x.AKKE = 0; b.x.BAK = 5;
                        },
                        13850},
                       {"... on the top volume", [](RuleBench &b) {
                            b.x.LCN = 4; b.x.KKE = b.x.AXKEO = 100; b.x.AXKE = 89; b.x.AKKE = 0; b.x.BAK = 1;
                        }, 29995},
                       {"... with one bar on the line", [](RuleBench &b) {
                            b.x.LCN = 4; b.x.KKE = b.x.AXKEO = 100; b.x.AXKE = 89; b.x.AKKE = 0; b.x.SHKE = 1;
                        }, 19810},
                   });
}

TEST(VoskRule11820, LongAfterTheHigh)
{
    auto branchH = [](RuleBench &b) {
        GapDown(b);
        CalcContext &x = b.x;
        x.AS6 = x.AS7 = 1000;
        // With KKE and AXKEO at 105 the code is 12160. The case at 104 gets the incoming code
        // back, so 104 falls outside this branch and 105 inside it.
        x.AXKE = 110; x.AKKE = 0; x.LCN = 3; x.KKE = x.AXKEO = 105; x.AS8 = 800; x.AL8 = 900;
    };
    CheckRuleCases(&VoskRule11820, branchH,
                   {
                       {"under the low of bar K-1 on a falling line", [](RuleBench &) {}, 12160},
                       {"high above that low, line as 52 back", [](RuleBench &b) {
                            // AS2 at 1030 with the line at 900 on bar K - 52 gives 16910. The next
                            // case is the same without SetLine and keeps the incoming code, so the
                            // value at K - 52 decides.
                            b.x.AS2 = 1030; SetLine(b, K - 52, 900);
                        }, 16910},
                       {"high above that low, another line 52 back", [](RuleBench &b) { b.x.AS2 = 1030; }, kIncoming},
                       {"fall run 104 back", [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 104; }, kIncoming},
                   });

    auto lowOneBack = [](RuleBench &b) {
        GapDown(b);
        CalcContext &x = b.x;
        x.AS6 = x.AS7 = 1000;
        x.AXKE = 110; x.AKKE = 1; x.LCN = 3; x.KKE = 105; x.AS8 = x.AL8 = 900;
        // The line is 1000 on bars K-52 and K-3 and 900 on bar K-2, so it steps down exactly on
        // bar K-2.
        SetLine(b, K - 52, 1000); SetLine(b, K - 3, 1000); SetLine(b, K - 2, 900);
    };
    CheckRuleCases(&VoskRule11820, lowOneBack,
                   {
                       {"the line stepped down on bar K-2", [](RuleBench &) {}, 11820},
                       {"bar K-2 down under 2 %", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 1180; }, kIncoming},
                   });
}

TEST(VoskRule14120, BlackHarami)
{
    // Bar K's 1080 and 1020 both lie within bar K-1's 1000 to 1100. Column 17 is set on bar K-10,
    // the same distance back as KKE.
    auto step2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1080, 1090, 1010, 1020);
        CandleAt(b, K - 1, 1000, 1110, 990, 1100);
        x.AS6 = 1000; x.AS7 = 900; x.LCN = 1;
        x.AXKE = 110; x.AKKE = 40; x.BTPK = 3; x.KKE = 10; IndAt(b, K - 10, 17, 4.0);
        x.STK = kNoLimitDay; x.AS8 = 1100;
    };
    // AS8 at 1100 and at 1020, bar K's last value, both give 21360, while 1019 gives 14120, so
    // equality falls on the 21360 side. STK 35 also keeps 21360, while STK 36 switches to 14120.
    CheckRuleCases(&VoskRule14120, step2,
                   {
                       {"no limit-down bar, close under the line", [](RuleBench &) {}, 21360},
                       {"close on the line", [](RuleBench &b) { b.x.AS8 = 1020; }, 21360},
                       {"close above the line", [](RuleBench &b) { b.x.AS8 = 1019; }, 14120},
                       {"limit-down bar 36 back", [](RuleBench &b) { b.x.STK = 36; }, 14120},
                       {"limit-down bar 35 back", [](RuleBench &b) { b.x.STK = 35; }, 21360},
                       {"high 104 back", [](RuleBench &b) { b.x.AXKE = 104; }, kIncoming},
                       {"not inside: opens above the close of bar K-1",
                        [](RuleBench &b) { b.x.AS1 = 1101; }, kIncoming},
                   });

    // This baseline sets no LCN, so each case chooses its own score. The case that rewrites bar
    // K-2 with its first value below its last loses the code.
    auto step3 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1080, 1090, 1010, 1020);
        CandleAt(b, K - 1, 1000, 1105, 990, 1100);
        b.setCandle(K - 2, 1050, 1060, 1000, 1010);
        x.AS6 = 900; x.AS7 = 1000; x.AL7 = 1200; x.AXKE = 50;
    };
    // In the last case, 990 × 1.12 = 1108.8, so AL2 at 1109 lies just above 1.12 times bar K-1's
    // smallest value, and the incoming code comes back.
    CheckRuleCases(&VoskRule14120, step3,
                   {
                       {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 16260},
                       {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 18280},
                       {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 16100},
                       {"score 3, bar K-2 white", [](RuleBench &b) { b.x.LCN = 3; b.setCandle(K - 2, 1000, 1060, 990, 1050); },
                        kIncoming},
                       {"score 5, bar K-1 high 1.12 x its low", [](RuleBench &b) { b.x.LCN = 5; b.x.AL2 = 1109; },
                        kIncoming},
                   });

    auto step4 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1080, 1090, 1010, 1020);
        CandleAt(b, K - 1, 1000, 1110, 990, 1100);
        x.AS6 = 1000; x.AS7 = 900; x.LCN = 2; x.LCN2 = 3; x.AXKE = 95; x.AKKE = 20;
        IndAt(b, K - 1, 24, 1000); x.AL6 = 900; x.AL8 = 900; SetLine(b, K - 2, 800);
        x.KKE2 = 10; x.BAK = 5;
    };
    // Of BAK 5, 4 and 3, only 4 gives 22450 and the others give 17010, so one exact value is
    // pinned, not a threshold.
    CheckRuleCases(&VoskRule14120, step4,
                   {
                       {"rise run 10 back, top volume 5 back", [](RuleBench &) {}, 17010},
                       {"top volume 4 back", [](RuleBench &b) { b.x.BAK = 4; }, 22450},
                       {"top volume 3 back", [](RuleBench &b) { b.x.BAK = 3; }, 17010},
                       {"rise score 2", [](RuleBench &b) { b.x.LCN2 = 2; }, kIncoming},
                   });
}

TEST(VoskRule15060, WhiteHarami)
{
    auto branchA = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1020, 1060, 1010, 1050);
        CandleAt(b, K - 1, 1000, 1110, 990, 1100);
        b.setCandle(K - 2, 1120, 1130, 1000, 1050);
        x.AS6 = 900; x.AS7 = 1000; x.LCN = 4;
    };
    // From 1000 to 1005 is a rise of exactly 0.5 %, and the expected incoming code shows that this
    // exact value does not open branch A.
    CheckRuleCases(&VoskRule15060, branchA,
                   {
                       {"score 4", [](RuleBench &) {}, 15060},
                       {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 15840},
                       {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 17120},
                       {"score 3, low after the high 81 back", [](RuleBench &b) { b.x.LCN = 3; b.x.ABTK = 81; }, 29995},
                       {"fall run 129 back", [](RuleBench &b) { b.x.KKE = 129; }, kIncoming},
                       {"bar K up 0.5 % exactly", [](RuleBench &b) { CandleAt(b, K, 1000, 1060, 990, 1005); },
                        kIncoming},
                   });

    auto branchB = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1020, 1060, 1010, 1050);
        CandleAt(b, K - 1, 1000, 1110, 990, 1100);
        WhiteAt(b, K - 2); WhiteAt(b, K - 3); WhiteAt(b, K - 4);
        x.AS6 = 1000; x.AS7 = 900; x.LCN2 = 8; x.AXKE = 1; x.AKKE = 50; x.BAK = 2; x.MACXK = 20; x.MACD = 72.0;
    };
    // With bar K-4 black, MACD at 72 gives 29940 and at 71.9 gives 16900, so 72 itself counts. At
    // 71.9, 29940 is still reached when column 22 on bars K-3 and K-4 is 112 and AL2 is 1080.
    CheckRuleCases(&VoskRule15060, branchB,
                   {
                       {"three white bars before", [](RuleBench &) {}, 16900},
                       {"bar K-4 black, MACD 72 exactly", [](RuleBench &b) { BlackAt(b, K - 4); }, 29940},
                       {"bar K-4 black, MACD under 72", [](RuleBench &b) { BlackAt(b, K - 4); b.x.MACD = 71.9; }, 16900},
                       {"bar K-4 black, bars K-3 and K-4 at their window highs", [](RuleBench &b) {
                            BlackAt(b, K - 4); IndAt(b, K - 3, 22, 112); IndAt(b, K - 4, 22, 112); b.x.MACD = 71.9;
                            b.x.AL2 = 1080;
                        }, 29940},
                       {"high 2 back", [](RuleBench &b) { b.x.AXKE = 2; }, kIncoming},
                   });
}
