// The rules VoskRule14000 to VoskRule28730 on values set by hand: each table
// starts from a state where the rule acts and changes one thing per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Reference bar index taken from RuleBench; every bar position below is K minus an offset.
constexpr int K = RuleBench::K;
// A case expecting kIn checks that the rule returned its incoming code 9 untouched.
constexpr int32_t kIn = kIncomingTrend;

}  // namespace

TEST(VoskRule14000, ThreeStages)
{
    // Stage 1: bar K closes at 70.5 % of the window high, down 7.2 %.
    auto stage1 = [](RuleBench &b) {
        // Column 4 of bar K at 7050 matches AS4, bar K-10's high 10000 matches AX with AXKE 10,
        // and AX 10000 over AK 2100 is about 4.76.
        b.x.IntRef(K, 4) = 7050;
        b.setCandle(K - 10, 9000, 10000, 8000, 8500);
        CalcContext &x = b.x;
        // The close 7050 is 70.5 % of 10000 and 7.2 % under the open 7600; AK 2000 makes the ratio
        // exactly 5 and gives kIn, and so does the high 8 or 12 bars back instead of 10.
        x.AX = 10000; x.AK = 2100; x.AS1 = 7600; x.AS4 = 7050; x.AXKE = 10;
    };
    // With LCN 1, KKE 5 still yields 20120 while KKE 6 gives kIn.
    CheckRuleCases(&VoskRule14000, stage1,
                   {
                       {"close near 70 % of the high", [](RuleBench &) {}, 20120},
                       {"high exactly 5 x the low", [](RuleBench &b) { b.x.AK = 2000; }, kIn},
                       {"high 8 bars back", [](RuleBench &b) { b.x.AXKE = 8; b.setCandle(K - 8, 9000, 10000, 8000, 8500); },
                        kIn},
                       {"high 12 bars back",
                        [](RuleBench &b) { b.x.AXKE = 12; b.setCandle(K - 12, 9000, 10000, 8000, 8500); }, kIn},
                       {"fall run of one step 6 bars old", [](RuleBench &b) { b.x.LCN = 1; b.x.KKE = 6; }, kIn},
                       {"fall run of one step 5 bars old", [](RuleBench &b) { b.x.LCN = 1; b.x.KKE = 5; }, 20120},
                   });

    // Stage 2: a rising bar on a fall run, the low after the high at 60 % of it.
    auto stage2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K rises from 5000 to 5100 and ABT 6000 is 60 % of AX 10000; ABT 6500, 65 %, gives
        // kIn.
        x.LCN = 3; x.AS1 = 5000; x.AS4 = 5100; x.AX = 10000; x.AK = 2000; x.ABT = 6000;
        // Bar K-1 falls from 5200 to 5000, so bar K's close 5100 ends above it; a bar K-1 falling
        // from 5300 to 5200 leaves bar K below it and still yields 22610, while a rising bar K-1
        // closing at 5300 gives kIn.
        x.AL1 = 5200; x.AL4 = 5000;
    };
    // AXKE and BAK both 10 with ABTK 2 drop the result to kIn.
    CheckRuleCases(&VoskRule14000, stage2,
                   {
                       {"bar K-1 fell, bar K closed above it", [](RuleBench &) {}, 22610},
                       {"the same, high young on the top volume",
                        [](RuleBench &b) { b.x.AXKE = b.x.BAK = 10; b.x.ABTK = 2; }, kIn},
                       {"bar K-1 fell, bar K closed below it", [](RuleBench &b) { b.x.AL1 = 5300; b.x.AL4 = 5200; },
                        22610},
                       {"bar K-1 rose", [](RuleBench &b) { b.x.AL4 = 5300; }, kIn},
                       {"low after the high at 65 %", [](RuleBench &b) { b.x.ABT = 6500; }, kIn},
                   });
    // A 120 held on entry becomes 22610 once the stage opens, even when neither branch sets it.
    CheckRuleCases(&VoskRule14000, stage2,
                   {
                       {"bar K-1 rose", [](RuleBench &b) { b.x.AL4 = 5300; }, 22610},
                       {"fall score 2", [](RuleBench &b) { b.x.LCN = 2; b.x.AL4 = 5300; }, 120},
                   },
                   120);

    // Stage 3: bars K-5 and K-4 closed a full width up, four falling bars since.
    auto stage3 = [](RuleBench &b) {
        // Bar K-7 closes 1000, bar K-6 is flat at 1000, then bars K-5 and K-4 close 1300 and 1600,
        // each 300 up; bars K-3 to K fall 1600 to 1500, 1500 to 1400, 1400 to 1300 and 1400 to
        // 1350.
        b.x.IntRef(K - 7, 4) = 1000;
        b.setCandle(K - 6, 1000, 1000, 1000, 1000);
        b.setCandle(K - 5, 1000, 1300, 1000, 1300);
        b.setCandle(K - 4, 1300, 1600, 1300, 1600);
        b.setCandle(K - 3, 1600, 1600, 1500, 1500);
        b.setCandle(K - 2, 1500, 1500, 1400, 1400);
        CalcContext &x = b.x;
        x.LCN = 1; x.AL1 = 1400; x.AL4 = 1300; x.AS1 = 1400; x.AS4 = 1350;
    };
    // Bar K's close 1350 above bar K-1's 1300 yields 14000 and 1250 below it 20590; bar K-7's
    // close 700 makes bar K-6's 1000 a third 300 step and gives kIn.
    CheckRuleCases(&VoskRule14000, stage3,
                   {
                       {"bar K closed above bar K-1", [](RuleBench &) {}, 14000},
                       {"bar K closed below bar K-1", [](RuleBench &b) { b.x.AS4 = 1250; }, 20590},
                       {"bar K-6 closed a width up too", [](RuleBench &b) { b.x.IntRef(K - 7, 4) = 700; }, kIn},
                       {"over a stage-1 code",
                        [&](RuleBench &b) {
                            // Stage-1 values laid over stage 3 still yield 14000, although AS1 and
                            // AS4 now read 7600 and 7050.
                            b.x.IntRef(K, 4) = 7050;
                            b.setCandle(K - 10, 9000, 10000, 8000, 8500);
                            CalcContext &x = b.x;
                            x.AX = 10000; x.AK = 2100; x.AS1 = 7600; x.AS4 = 7050; x.AXKE = 10; x.KKE = 5;
                        },
                        14000},
                   });
}

TEST(VoskRule22540, OnePriceOpenCloseLowAtTheWindowHigh)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K-1 opens, lows and closes at 1000 with a high of 1100, matching column 22 of bar
        // K-1; 1101 there gives kIn.
        x.AL1 = x.AL3 = x.AL4 = 1000; x.AL2 = 1100;
        x.IndRef(K - 1, 22) = 1100; x.IndRef(K - 1, 17) = 3;
        b.setCandle(K - 2, 900, 990, 880, 950);
        // ALV 800 passes with no bound set, but a bound of 1000 and a bound equal to it, 800, both
        // give kIn.
        x.KKE2 = 5; x.BAK = 10; x.AKKE = 50; x.ALV = 800;
    };
    // KKE2 5 and 91 pass and 92 fails; 4 fails unless BAK is 6 or AKKE 123.
    CheckRuleCases(&VoskRule22540, base,
                   {
                       {"no volume bound", [](RuleBench &) {}, 22540},
                       {"volume bound 1000", [](RuleBench &b) { b.view.bounds.FilterMinVolume = 1000; }, kIn},
                       {"volume at the bound", [](RuleBench &b) { b.view.bounds.FilterMinVolume = 800; }, kIn},
                       {"rise run 91 bars old", [](RuleBench &b) { b.x.KKE2 = 91; }, 22540},
                       {"rise run 92 bars old", [](RuleBench &b) { b.x.KKE2 = 92; }, kIn},
                       {"rise run 4 bars old", [](RuleBench &b) { b.x.KKE2 = 4; }, kIn},
                       {"4 bars old, top volume 6 back", [](RuleBench &b) { b.x.KKE2 = 4; b.x.BAK = 6; }, 22540},
                       {"4 bars old, low 123 back", [](RuleBench &b) { b.x.KKE2 = 4; b.x.AKKE = 123; }, 22540},
                       {"bar K-1 not the high of its window", [](RuleBench &b) { b.x.IndRef(K - 1, 22) = 1101; }, kIn},
                   });
}

TEST(VoskRule19060, FiveRisingBarsAtTheWindowHigh)
{
    // Five rising bars, each closing higher; bars K-2 to K open above the close
    // before and reach more than 1 % above their open.
    auto base = [](RuleBench &b) {
        // Each bar from K-3 to K opens above the close before (1060 over 1050, 1110 over 1100,
        // 1160 over 1150, 1210 over 1200), and the closes climb 50 a bar.
        b.setCandle(K - 4, 1000, 1060, 1000, 1050);
        b.setCandle(K - 3, 1060, 1112, 1060, 1100);
        b.setCandle(K - 2, 1110, 1160, 1110, 1150);
        b.setCandle(K - 1, 1160, 1210, 1160, 1200);
        b.setCandle(K, 1210, 1260, 1210, 1250);
        CalcContext &x = b.x;
        // AS2 and AX both hold bar K's high 1260; cases that set AL8 to 1300 make it equal to AS8.
        x.AS1 = 1210; x.AS2 = x.AX = 1260; x.AS4 = 1250; x.AL2 = 1210;
        x.AKKE = 125; x.BAK = 100; x.AS8 = 1300; x.AKO = 1000; x.AXKEO = 50; x.KKE2 = 4;
    };
    // score3 levels AL8 with AS8 at 1300 and gives column 17 of bar K-7 the value 6; raising it to
    // 7 turns 19060 into 29570.
    auto score3 = [](RuleBench &b) {
        b.x.LCN2 = 3; b.x.AL8 = 1300;
        b.x.IndRef(K - 4, 23) = 3;  // the high seen from the run's start: bar K-7
        b.x.IndRef(K - 7, 17) = 6;
    };
    // LCN2 2 or 4 yields 19060 and 5 yields 29570; AXKEO 99 turns score 2 into 29570, and KKE 129
    // with column 23 of bar K-4 at 125 turns score 4 into kIn.
    CheckRuleCases(&VoskRule19060, base,
                   {
                       {"score 2, new high over bar K-1", [](RuleBench &b) { b.x.LCN2 = 2; }, 19060},
                       {"score 2, old line high", [](RuleBench &b) { b.x.LCN2 = 2; b.x.AXKEO = 99; }, 29570},
                       {"score 2, every extreme long ago",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.LCN2 = 2; x.AKKE = 129; x.BAK = 120; x.SHKE = 23;
                        },
                        29995},
                       {"score 3", score3, 19060},
                       {"score 3, rise score 7 at that high", [&](RuleBench &b) { score3(b); b.x.IndRef(K - 7, 17) = 7; },
                        29570},
                       {"score 3, bar K-2 got 19060", [&](RuleBench &b) { score3(b); b.x.IntRef(K - 2, 12) = 19060; },
                        29570},
                       {"score 4, line flat", [](RuleBench &b) { b.x.LCN2 = 4; b.x.AL8 = 1300; }, 29570},
                       {"score 4", [](RuleBench &b) { b.x.LCN2 = 4; }, 19060},
                       {"score 4, both ages at 129",
                        [](RuleBench &b) { b.x.LCN2 = 4; b.x.KKE = 129; b.x.IndRef(K - 4, 23) = 125; }, kIn},
                       {"score 5, old low", [](RuleBench &b) { b.x.LCN2 = 5; }, 29570},
                       {"score 5, line high 4 back, bar K smaller than bar K-3",
                        [](RuleBench &b) { b.x.LCN2 = 5; b.x.AXKEO = 4; b.setCandle(K - 3, 1050, 1112, 1050, 1100); },
                        19060},
                       {"bar K-2 high only 1 % above its open",
                        [](RuleBench &b) { b.x.LCN2 = 4; b.x.IntRef(K - 2, 2) = 1121; }, kIn},
                   });
    // Markers held on entry become final codes whatever the bars.
    CheckRuleCases(&VoskRule19060, [](RuleBench &) {}, {{"110 held", [](RuleBench &) {}, 19060}}, 110);
    // With an empty base the result follows the incoming marker alone: 110 becomes 19060 and 210
    // becomes 29570.
    CheckRuleCases(&VoskRule19060, [](RuleBench &) {}, {{"210 held", [](RuleBench &) {}, 29570}}, 210);
    // After a bar that got 29570, a rising bar K replaces any result.
    auto after29570 = [](RuleBench &b) {
        // Bar K-1 holding 29570 in column 12 and bar K rising from 1000 to 1010 under marker 210
        // yield 25250; a close of 990 leaves the 29570 that marker 210 maps to.
        b.x.IntRef(K - 1, 12) = 29570;
        b.x.AS1 = 1000; b.x.AS4 = 1010;
    };
    // AKKE 123, BAK 121 and AKKEO 122 turn 25250 into 19995.
    CheckRuleCases(&VoskRule19060, after29570,
                   {
                       {"rising bar K", [](RuleBench &) {}, 25250},
                       {"rising bar K at the high, every low long ago",
                        [](RuleBench &b) { CalcContext &x = b.x; x.AKKE = 123; x.BAK = 121; x.AKKEO = 122; }, 19995},
                       {"falling bar K", [](RuleBench &b) { b.x.AS4 = 990; }, 29570},
                   },
                   210);
}

TEST(VoskRule14090And13790, NewWindowHighOnAShortRiseRun)
{
    auto base14090 = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 2; x.AS2 = x.AX = 1100; x.BAK = 5; x.AS1 = 1000; x.AS4 = 1050; x.AL1 = 950; x.AL4 = 990;
        // Column 16 is set KKE2 bars back here (bar K-5) and in base13790 (bar K-3); 10 passes and
        // 40 gives kIn, and column 1 of bar K at 95 passes while 94.9 fails.
        x.AS8 = x.AL8 = 500; x.KKE2 = 5; x.IndRef(K - 5, 16) = 10; x.IndRef(K, 1) = 95; x.IntRef(K - 2, 4) = 960;
        // AXO 640 over AKO 500 is 1.28; AXO 650 makes it exactly 1.3 and the code changes from
        // 14090 to 21190.
        x.AKO = 500; x.AXO = 640;
    };
    CheckRuleCases(&VoskRule14090, base14090,
                   {
                       {"RSI exactly 95, line range below 1.3", [](RuleBench &) {}, 14090},
                       {"line high exactly 1.3 x its low", [](RuleBench &b) { b.x.AXO = 650; }, 21190},
                       {"RSI below 95", [](RuleBench &b) { b.x.IndRef(K, 1) = 94.9; }, kIn},
                       {"fall run before the rise 40 bars", [](RuleBench &b) { b.x.IndRef(K - 5, 16) = 40; }, kIn},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, kIn},
                   });

    auto base13790 = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 2; x.AS2 = x.AX = 1100; x.BAK = 5; x.AS1 = 1000; x.AS4 = 1040; x.AL1 = 950; x.AL4 = 990;
        b.setCandle(K - 2, 900, 940, 900, 930);
        // Bar K rises 1000 to 1040 (4 %), bar K-1 950 to 990 (about 4.2 %) and bar K-2 900 to 930
        // (about 3.3 %); 918 on bar K-2 is 2 % and gives kIn, and column 1 of bar K at 85 fails
        // where 86 passes.
        x.IndRef(K, 1) = 86; x.AS8 = 510; x.AL8 = 500; x.KKE2 = 3; x.IndRef(K - 3, 16) = 1;
    };
    CheckRuleCases(&VoskRule13790, base13790,
                   {
                       {"three rises of 3 % and more", [](RuleBench &) {}, 13790},
                       {"RSI 85", [](RuleBench &b) { b.x.IndRef(K, 1) = 85; }, kIn},
                       {"no fall run before the rise", [](RuleBench &b) { b.x.IndRef(K - 3, 16) = 0; }, kIn},
                       {"bar K-2 up 2 %", [](RuleBench &b) { b.setCandle(K - 2, 900, 940, 900, 918); }, kIn},
                   });
}

TEST(VoskRule16950, TwoFallingBarsUnderTheLongAverage)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K falls from 950 to 900 and bar K-1 from 1000 to 950; bar K's close lies under AS75
        // 1000, AS6 1050 and AS7 1100, and AS8 400 is under AL8 500.
        x.AS8 = 400; x.AL8 = 500; x.LCN = 2; x.KKE = 30; x.AS75 = 1000; x.AS4 = 900; x.AS1 = 950;
        x.AL4 = 950; x.AL1 = 1000; x.AS6 = 1050; x.AS7 = 1100; x.AXKE = 50; x.AKKE = 10;
        x.AX = 2000; x.AK = 1000;
    };
    // AKKE 0 gives 22800 at AX 2000 over AK 1000, exactly 2; AK 999, just above 2, or ABTK 1 with
    // the line at 600 on bar K-29 brings back 16950, and closing at 1000, level with AS75, gives
    // kIn.
    CheckRuleCases(&VoskRule16950, base,
                   {
                       {"fall run under 73 bars", [](RuleBench &) {}, 16950},
                       {"low on bar K, high twice the low", [](RuleBench &b) { b.x.AKKE = 0; }, 22800},
                       {"low on bar K, high over twice the low", [](RuleBench &b) { b.x.AKKE = 0; b.x.AK = 999; },
                        16950},
                       {"low on bar K, a line above 29 bars back",
                        [](RuleBench &b) { b.x.AKKE = 0; b.x.ABTK = 1; SetLine(b, K - 29, 600); }, 16950},
                       {"bar K closes at the 75-bar average", [](RuleBench &b) { b.x.AS4 = 1000; b.x.AS1 = 1010; },
                        kIn},
                   });
}

TEST(VoskRule28840, FirstTurnDownOfADoubledAverage)
{
    // MA9: 2200 (K-3), 2300, 2200, 2100 (K): the fall began after bar K-2; MA9 26 bars back 1000.
    auto base = [](RuleBench &b) {
        // setBack writes column 6 from bar K backward, 2100, 2200, 2300, 2200, so the peak is bar
        // K-2.
        b.setBack(6, {2100, 2200, 2300, 2200});
        b.x.IntRef(K, 7) = 1500;
        // Column 6 of bar K-26 at 1000 puts bar K's 2100 at 2.1 times it; 1050 makes it exactly 2
        // and gives kIn.
        b.x.IntRef(K - 26, 6) = 1000;
        CalcContext &x = b.x;
        // Bar K rises from 1000 to 1010 after bar K-1 falls from 1000 to 990, giving 28840; bar K
        // falling to 990 gives 29150, and bar K-1 already holding 29150 in column 12 gives kIn.
        x.AS1 = 1000; x.AS4 = 1010; x.AL1 = 1000; x.AL4 = 990;
    };
    // longerFall moves the peak to bar K-3 at 2400, so bar K-2 lies inside the fall and its 28840
    // in column 12 gives kIn, while on the peak bar the same value leaves 28840.
    auto longerFall = [](RuleBench &b) { b.setBack(6, {2100, 2200, 2300, 2400, 2300}); };
    CheckRuleCases(&VoskRule28840, base,
                   {
                       {"rising bar after a falling one", [](RuleBench &) {}, 28840},
                       {"falling bar K", [](RuleBench &b) { b.x.AS4 = 990; }, 29150},
                       {"bar K-1 carries the sign", [](RuleBench &b) { b.x.IntRef(K - 1, 12) = 29150; }, kIn},
                       {"the bar where the fall began is not looked at",
                        [](RuleBench &b) { b.x.IntRef(K - 2, 12) = 28840; }, 28840},
                       {"a longer fall carrying the sign two bars back",
                        [&](RuleBench &b) { longerFall(b); b.x.IntRef(K - 2, 12) = 28840; }, kIn},
                       {"MA9 exactly twice its value 26 bars back", [](RuleBench &b) { b.x.IntRef(K - 26, 6) = 1050; },
                        kIn},
                   });
}

TEST(VoskRule28570, TwoBarsWithLongLowerShadows)
{
    auto base = [](RuleBench &b) {
        // After bar K-2 rises from 900 to 1000, bar K-1 (open 1000, low 900, close 990) and bar K
        // (open and close 1000, low 900) carry lower shadows of 90 and 100 against bodies of 10
        // and 0.
        b.setCandle(K - 2, 900, 1000, 900, 1000);
        b.setCandle(K - 1, 1000, 1000, 900, 990);
        b.setCandle(K, 1000, 1000, 900, 1000);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.AL1 = 1000; x.AL4 = 990;
    };
    // AL4 1000 puts bar K-1's close on its open and yields 28570; bar K closing at 980 makes the
    // closes 1000, 990, 980 and yields 29510; LCN2 3 gives kIn.
    CheckRuleCases(&VoskRule28570, base,
                   {
                       {"bar K-1 fell", [](RuleBench &) {}, 28590},
                       {"bar K-1 a doji", [](RuleBench &b) { b.x.AL4 = 1000; }, 28570},
                       {"each closing lower", [](RuleBench &b) { b.setCandle(K, 1000, 1000, 900, 980); }, 29510},
                       {"at the high, far above an old low",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            // AX 1940 over AK 1000 is 1.94 and gives 19995; the next case differs
                            // only in AX 1930, 1.93, and stays at 28590.
                            x.AXKE = 1; x.AKKE = 79; x.BAK = 2; x.AKKEO = 67; x.AX = 1940; x.AK = 1000;
                        },
                        19995},
                       {"the same, high 1.93 x the low", [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AXKE = 1; x.AKKE = 79; x.BAK = 2; x.AKKEO = 67; x.AX = 1930; x.AK = 1000;
                        },
                        28590},
                       {"rise score 3", [](RuleBench &b) { b.x.LCN2 = 3; }, kIn},
                   });
}

TEST(VoskRule28730, LimitUpCloseThenARisingBarAtTheHigh)
{
    auto base = [](RuleBench &b) {
        // Bar K-2 closes 1000 and bar K-1 closes 1300, 300 higher; AL4 1299 falls one short and
        // gives kIn.
        b.x.IntRef(K - 2, 4) = 1000;
        CalcContext &x = b.x;
        // Bar K rises from 1310 to 1350 with its high 1400 equal to AX; its low 1300 leaves a
        // lower shadow of 10, which yields 29080.
        x.AL4 = 1300; x.AL1 = 1100; x.AS1 = 1310; x.AS4 = 1350; x.AS2 = x.AX = 1400; x.AS3 = 1300;
        x.BBX = x.ASV = 5000; x.AS7 = 1000;
    };
    // AS3 1200 lengthens the shadow to 110; the close 1350 then sits 350 above AS7 1000 for 29520,
    // and with AS7 1100 the result is 28730, while BBX 5001 against ASV 5000 returns 29080.
    CheckRuleCases(&VoskRule28730, base,
                   {
                       {"top volume, short lower shadow", [](RuleBench &) {}, 29080},
                       {"top volume, long lower shadow, far above the average", [](RuleBench &b) { b.x.AS3 = 1200; },
                        29520},
                       {"the same near the average", [](RuleBench &b) { b.x.AS3 = 1200; b.x.AS7 = 1100; }, 28730},
                       {"not the top volume", [](RuleBench &b) { b.x.AS3 = 1200; b.x.BBX = 5001; }, 29080},
                       {"bar K-1 one yen short of the width", [](RuleBench &b) { b.x.AL4 = 1299; }, kIn},
                   });
}
