// VoskRule10350, VoskRule13710, VoskRule13900, VoskRule20070 and VoskRule12420
// on values set by hand: each table starts from a state where one branch of the
// rule opens and changes one thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

// Alias of RuleBench::K. CandleAt(b, K - n, ...) reaches Candle with back n and fills body fields
// only for n from 0 to 3, so bars from K-4 on are set through setCandle.
constexpr int K = RuleBench::K;

// There are two stage-1 bases. fiveBack has AXKE 5 with BAK 3, and eightBack has AXKE 8 with BAK
// 53. Raising BAK to 7 in the first, or lowering it to 52 in the second, expects kIncoming.
TEST(VoskRule10350, HighFiveBarsBack)
{
    // Stage 1: the window high a black bar five bars back, the line stepped down from its level.
    auto fiveBack = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1010, 940, 950);
        CandleAt(b, K - 1, 990, 1000, 960, 980);
        CandleAt(b, K - 2, 960, 1000, 950, 995);
        CandleAt(b, K - 3, 1000, 1010, 950, 960);
        b.setCandle(K - 4, 1050, 1060, 990, 1000);
        b.setCandle(K - 5, 1100, 1200, 1060, 1080);
        // LCN 1 with AS8 800 under AL8 900. SetLine puts 900 at bar K-5, whose 1200 high equals
        // AX.
        x.LCN = 1; x.AS8 = 800; x.AL8 = 900; SetLine(b, K - 5, 900);
        x.AXKE = 5; x.BAK = 3; x.AX = 1200;
    };
    // Bar K-4 falls 50 (1050 to 1000) and bar K-5 only 20 (1100 to 1080), giving 15450. The second
    // case sets bar K-5's column 4 to 1040, a fall of 60, and expects 17630.
    CheckRuleCases(&VoskRule10350, fiveBack,
                   {
                       {"bar K-4 fell more than the bar of the high", [](RuleBench &) {}, 15450},
                       {"it fell less", [](RuleBench &b) { b.x.IntRef(K - 5, 4) = 1040; }, 17630},
                       {"bar K-3 white", [](RuleBench &b) { CandleAt(b, K - 3, 950, 1010, 945, 1000); }, 13500},
                       {"bars K-3 white and K-2 black", [](RuleBench &b) {
                            CandleAt(b, K - 3, 950, 1010, 945, 1000);
                            CandleAt(b, K - 2, 1000, 1005, 960, 970);
                        }, 15370},
                       {"... with the low 124 back and a range of 1.92",
                        [](RuleBench &b) {
                            CandleAt(b, K - 3, 950, 1010, 945, 1000);
                            CandleAt(b, K - 2, 1000, 1005, 960, 970);
                            // AX 1200 over AK 625 is the range of 1.92 named in the case. With
                            // AKKE 124, the white K-3 and black K-2 pair turns from 15370 to
                            // kIncoming.
                            b.x.AKKE = 124; b.x.AK = 625;
                        },
                        kIncoming},
                       {"top volume 7 back", [](RuleBench &b) { b.x.BAK = 7; }, kIncoming},
                   });

    // Stage 1 with the high eight bars back and the top volume between the high and the low.
    auto eightBack = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1010, 940, 950);
        CandleAt(b, K - 1, 1000, 1000, 970, 980);
        b.setCandle(K - 7, 1000, 1010, 960, 970);
        b.setCandle(K - 8, 1100, 1200, 1060, 1080);
        x.LCN = 1; x.AS8 = 800; x.AL8 = 900; SetLine(b, K - 8, 900);
        // AX 3000 over AK 1000 is a range of 3.0, under 3.2, giving 16040. AX 3200 reaches 3.2
        // exactly and gives 29995. BAK 53 lies between AXKE 8 and AKKE 54.
        x.AXKE = 8; x.BAK = 53; x.AKKE = 54; x.AX = 3000; x.AK = 1000;
    };
    CheckRuleCases(&VoskRule10350, eightBack,
                   {
                       {"range under 3.2", [](RuleBench &) {}, 16040},
                       {"range 3.2 exactly", [](RuleBench &b) { b.x.AX = 3200; }, 29995},
                       {"bar K-7 white, bar K-9 black",
                        [](RuleBench &b) { b.setCandle(K - 7, 970, 1010, 960, 1000); b.setCandle(K - 9, 1000, 1000, 960, 970); },
                        14060},
                       {"top volume 52 back", [](RuleBench &b) { b.x.BAK = 52; }, kIncoming},
                   });
}

TEST(VoskRule10350, FlatLineAfterAWhiteHigh)
{
    // Stage 2: the high ten bars back, a white bar of more than 2 % and a black one after it.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1005, 960, 970);
        CandleAt(b, K - 1, 950, 990, 940, 980);
        CandleAt(b, K - 2, 1000, 1005, 960, 970);
        // Bar K-10 rises from 1000 to 1050, 5 %, and bar K-9 falls from 1050 to 1010. Bars K to
        // K-2 go black, white, black.
        b.setCandle(K - 10, 1000, 1100, 990, 1050);
        b.setCandle(K - 9, 1050, 1060, 1000, 1010);
        IndAt(b, K - 10, 17, 3.0);
        // AS8 and AL8 are both 900. AXO 1100 and the line point at K-10 equal bar K-10's high,
        // which AXKE 10 points at.
        x.LCN = 1; x.AS8 = x.AL8 = 900; x.AXKE = 10; x.AXO = 1100; SetLine(b, K - 10, 1100);
        // BAK 12 with a line point at K-129 gives 16930. A second point at K-42 makes BAK 12
        // expect kIncoming, while BAK 13 gives 16930 again; BAK 118 alone also expects kIncoming.
        x.BAK = 12; SetLine(b, K - 129, 500);
    };
    CheckRuleCases(&VoskRule10350, base,
                   {
                       {"none of the sell patterns", [](RuleBench &) {}, 16930},
                       {"low 100 back, range under 1.77", [](RuleBench &b) {
                            // AX 1100 over AK 1000 is a range of 1.1, under 1.77. With AKKE 100
                            // and AXKEO 10 it gives 22780.
                            b.x.AKKE = 100; b.x.AXKEO = 10; b.x.AX = 1100; b.x.AK = 1000;
                        }, 22780},
                       {"top volume 118 back", [](RuleBench &b) { b.x.BAK = 118; }, kIncoming},
                       {"top volume 12 back with the line as 42 bars back", [](RuleBench &b) { SetLine(b, K - 42, 500); },
                        kIncoming},
                       {"top volume 13 back with the same line", [](RuleBench &b) {
                            SetLine(b, K - 42, 500); b.x.BAK = 13;
                        }, 16930},
                   });
}

TEST(VoskRule10350, LaterStages)
{
    // Stages 3 and 4: the high on bar K-5, the top volume after it.
    auto highFiveBack = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1010, 980, 1000);
        CandleAt(b, K - 1, 1050, 1060, 990, 1000);
        b.setCandle(K - 5, 1100, 1200, 1000, 1050);
        // Bar K-5 is black, 1100 to 1050, with its 1200 high equal to AX. With LCN 4 this gives
        // 10350, the rule's own code; BAK 7 instead of 3 expects kIncoming.
        x.LCN = 4; x.BAK = 3; x.AX = 1200; x.AS8 = x.AL8 = 900;
    };
    CheckRuleCases(&VoskRule10350, highFiveBack,
                   {
                       {"score 4 after a black high bar", [](RuleBench &) {}, 10350},
                       {"top volume 7 back", [](RuleBench &b) { b.x.BAK = 7; }, kIncoming},
                       {"score 2 after a white high bar, bar K under bar K-1", [](RuleBench &b) {
                            // LCN 2 and bar K-5 redrawn white, 1000 to 1050. AS4 990 sits under
                            // bar K's close of 1000 and gives 14830; adding AL4 980 gives 16060.
                            b.x.LCN = 2; b.setCandle(K - 5, 1000, 1200, 990, 1050); b.x.AS4 = 990;
                        }, 14830},
                       {"the same, bar K above bar K-1's close", [](RuleBench &b) {
                            b.x.LCN = 2; b.setCandle(K - 5, 1000, 1200, 990, 1050); b.x.AS4 = 990; b.x.AL4 = 980;
                        }, 16060},
                   });

    // Stage 8: a rise-run score of 5 on the line high, 20 bars after a black high bar.
    auto riseScore5 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1010, 950, 960);
        b.setCandle(K - 20, 1500, 1500, 1400, 1420);
        // AX 1500 equals bar K-20's high, which AXKE 20 points at, and AX over AK is 1.5. AXO and
        // AS8 at 1200, AS7 at 1000 and LCN2 5 complete the base, which gives 14080.
        x.AX = 1500; x.AK = 1000; x.AXKE = 20; x.AXO = x.AS8 = 1200; x.AS7 = 1000; x.LCN2 = 5;
    };
    CheckRuleCases(&VoskRule10350, riseScore5,
                   {
                       {"the high above the bar before it", [](RuleBench &) {}, 14080},
                       {"the high equal to the bar before it", [](RuleBench &b) { b.x.IntRef(K - 21, 2) = 1500; }, 22530},
                       {"... with an old low, young top volume, range over 1.95", [](RuleBench &b) {
                            // AX 1980 over AK 1000 is 1.98, above 1.95, giving 19995. The next
                            // case sets only AX to 2000 on the plain base, a range of 2.0, and
                            // expects kIncoming.
                            b.x.IntRef(K - 21, 2) = 1500; b.x.AKKE = 96; b.x.AKKEO = 86; b.x.AX = 1980;
                        }, 19995},
                       {"range 2 exactly", [](RuleBench &b) { b.x.AX = 2000; }, kIncoming},
                   });
    // With 110 passed as the trailing argument, the base still expects 14080, the same code as
    // without it.
    CheckRuleCases(&VoskRule10350, riseScore5, {{"an incoming 110 replaced as well", [](RuleBench &) {}, 14080}}, 110);

    // Stage 9: a long black bar with short shadows, the line where the high and the fall run began.
    auto stage9 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1010, 890, 900);
        x.LCN = 1; x.AXKE = 30; x.KKE = 10; SetLine(b, K - 30, 1000); SetLine(b, K - 10, 1000);
        // Bar K falls from 1000 to 900, a body of 100 with 10 of shadow on each side. SetLine puts
        // 1000 at K-30 and K-10, the bars AXKE and KKE point at. ABTK 26 instead of 27 expects
        // kIncoming, as does AS3 850 (50 under the close, half the body).
        x.ABTK = 27; x.AKKE = 20; x.BAK = 31; x.AS8 = x.AL8 = 950;
    };
    CheckRuleCases(&VoskRule10350, stage9,
                   {
                       {"all hold", [](RuleBench &) {}, 15150},
                       {"low after the high 26 back", [](RuleBench &b) { b.x.ABTK = 26; }, kIncoming},
                       {"lower shadow of half the body", [](RuleBench &b) { b.x.AS3 = 850; }, kIncoming},
                   });
}

TEST(VoskRule13710, FiveBlackBarsFromALineTop)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1005, 945, 950);
        CandleAt(b, K - 1, 1000, 1010, 990, 996);
        CandleAt(b, K - 2, 1050, 1060, 1000, 1010);
        CandleAt(b, K - 3, 1100, 1110, 1040, 1050);
        b.setCandle(K - 4, 1150, 1160, 1090, 1100);
        b.setCandle(K - 5, 1200, 1210, 1100, 1150);
        x.AXO = 1100; SetLine(b, K - 5, 1100); x.AS8 = 900; x.AKO = 700; x.LCN = 1;
        // All six bars from K-5 to K close under their open. AX 1210 is bar K-5's high, and 1210
        // over AK 600 is about 2.02; AX 1050 gives 1.75 exactly and 16710. Bar K-4 reopened at
        // 1090 under its close expects kIncoming.
        x.AX = 1210; x.AK = 600; x.AXKE = 5; x.BAK = 8;
    };
    CheckRuleCases(&VoskRule13710, base,
                   {
                       {"far under the open of the line top", [](RuleBench &) {}, 13710},
                       {"range 1.75 exactly", [](RuleBench &b) { b.x.AX = 1050; }, 16710},
                       {"bar K-1 fell 1 %", [](RuleBench &b) { b.x.AL4 = 990; }, 18560},
                       {"bar K-1 fell 1 %, top volume on the high", [](RuleBench &b) { b.x.AL4 = 990; b.x.BAK = 5; },
                        kIncoming},
                       {"bar K-4 white", [](RuleBench &b) { b.setCandle(K - 4, 1090, 1160, 1090, 1100); }, kIncoming},
                   });
}

TEST(VoskRule13900, LongBlackBarUnderTheAverages)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS1 1000 and AS4 940 are 6 % apart; AS4 950, 5 % exactly, expects kIncoming. LCN 4 comes
        // with AS8 800 under AL8 900 and a line of 900 at K-20.
        x.AS1 = 1000; x.AS4 = 940; x.LCN = 4; x.AS8 = 800; x.AL8 = 900; SetLine(b, K - 20, 900);
        // AS6 is 800, AS7 900 and AS75 950; AS75 lowered to 900, level with AS7, gives 19650. AKKE
        // 1 with KKE 48 gives 17400, KKE 49 gives 19650 and AKKE 2 gives 13900.
        x.AS6 = 800; x.AS7 = 900; x.AS75 = 950; x.AKKE = 1; x.KKE = 48;
    };
    CheckRuleCases(&VoskRule13900, base,
                   {
                       {"low 1 back, fall run 48 back", [](RuleBench &) {}, 17400},
                       {"fall run 49 back", [](RuleBench &b) { b.x.KKE = 49; }, 19650},
                       {"low 2 back", [](RuleBench &b) { b.x.AKKE = 2; }, 13900},
                       {"75-bar average on the 26-bar one", [](RuleBench &b) { b.x.AS75 = 900; }, 19650},
                       {"bar K down 5 % exactly", [](RuleBench &b) { b.x.AS4 = 950; }, kIncoming},
                   });
}

TEST(VoskRule20070, UpperShadowAfterAWhiteBarOfTenPercent)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K opens 1200, closes 1150 and peaks at 1301: a body of 50 under a 101 upper shadow,
        // over twice the body. The case setting AS2 to 1300, 100 above the open, expects
        // kIncoming.
        CandleAt(b, K, 1200, 1301, 1100, 1150);
        CandleAt(b, K - 1, 1000, 1160, 990, 1150);
        b.x.IntRef(K - 60, 4) = 100;
        // BBX 5000 against bar K's volume column 1 at 4999 gives 22270. At 5000 it gives 20070,
        // and adding AS6 2 over AS7 1 gives 21840. Column 4 of bar K-60 set to 0 expects
        // kIncoming.
        x.AS8 = x.AL8 = 900; x.LCN2 = 3; x.BBX = 5000; b.x.VolRef(K, 1) = 4999;
    };
    CheckRuleCases(&VoskRule20070, base,
                   {
                       {"not on the top volume", [](RuleBench &) {}, 22270},
                       {"on the top volume", [](RuleBench &b) { b.x.VolRef(K, 1) = 5000; }, 20070},
                       {"on the top volume, 9-bar average above", [](RuleBench &b) {
                            b.x.VolRef(K, 1) = 5000; b.x.AS6 = 2; b.x.AS7 = 1;
                        }, 21840},
                       {"shadow exactly twice the body", [](RuleBench &b) { b.x.AS2 = 1300; }, kIncoming},
                       {"no bar 60 back", [](RuleBench &b) { b.x.IntRef(K - 60, 4) = 0; }, kIncoming},
                   });
}

TEST(VoskRule12420, AfterAFallOfThirtyPercent)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        IndAt(b, K, 14, -31.0);
        CandleAt(b, K, 1000, 1010, 900, 950);
        CandleAt(b, K - 1, 1050, 1100, 1000, 1020);
        // Column 14 at -31.0 gives 19500, and -30.0 expects kIncoming. AX 2000 over AK 900 is
        // about 2.22, with AXKE 20, AKKE 50 and KKE 10.
        x.KKE = 10; x.AXKE = 20; x.AKKE = 50; x.AX = 2000; x.AK = 900;
    };
    CheckRuleCases(&VoskRule12420, base,
                   {
                       {"nothing else", [](RuleBench &) {}, 19500},
                       {"exactly 30 %", [](RuleBench &b) { IndAt(b, K, 14, -30.0); }, kIncoming},
                       {"score 7", [](RuleBench &b) { b.x.LCN = 7; }, 12420},
                       {"score 7, old low, the fall run from the high",
                        [](RuleBench &b) { b.x.LCN = 7; b.x.AKKE = 115; b.x.AXKE = 10; }, 29995},
                       {"score 3, young high, no limit-down bar for 11",
                        [](RuleBench &b) { b.x.LCN = 3; b.x.AS6 = 900; b.x.STK = 11; }, 15640},
                       {"no limit-down bar for 10", [](RuleBench &b) { b.x.LCN = 3; b.x.AS6 = 900; b.x.STK = 10; }, 19500},
                       {"white bar inside bar K-1 above the 75-bar average", [](RuleBench &b) {
                            CandleAt(b, K, 950, 1010, 940, 1000);
                            // White bar K, 950 to 1000, with AL75 1030 and column 4 of K-130 at
                            // 100, gives 13700.
                            b.x.AL75 = 1030; b.x.IntRef(K - 130, 4) = 100;
                        }, 13700},
                       {"white bar K inside bar K-1 closing above bar K-2", [](RuleBench &b) {
                            CandleAt(b, K, 1000, 1060, 990, 1055);
                            // Bar K closes 1055, above bar K-2's column 4 set to 1030; with AL2
                            // 1100 this gives 14150.
                            b.x.AL2 = 1100; b.x.IntRef(K - 2, 4) = 1030;
                        }, 14150},
                       {"two black bars on an unchanged line", [](RuleBench &b) {
                            b.setCandle(K - 2, 1100, 1110, 1050, 1060);
                            b.setCandle(K - 3, 1150, 1160, 1100, 1110);
                            // Bars K-2 and K-3 are both black through setCandle, with AS8 900 and
                            // a line of 900 at K-3, giving 13190.
                            b.x.AS8 = 900; SetLine(b, K - 3, 900);
                        }, 13190},
                   });

    auto oneStepUp = [](RuleBench &b) {
        CalcContext &x = b.x;
        IndAt(b, K, 14, -31.0);
        CandleAt(b, K, 300, 310, 290, 295);
        // AK 300 over AX 1000 is 0.300, under 0.336, giving 29995. AK 336 makes exactly 0.336 and
        // gives 15340. AXKE 49 instead of 48 gives 19500, the plain code of the first table.
        x.KKE = 70; x.LCN2 = 1; x.KKE2 = 1; x.AXKE = 48; x.BAK = 108; x.STK = 10; x.AX = 1000; x.AK = 300;
    };
    CheckRuleCases(&VoskRule12420, oneStepUp,
                   {
                       {"old top volume, low under 0.336 of the high", [](RuleBench &) {}, 29995},
                       {"low 0.336 of the high exactly", [](RuleBench &b) { b.x.AK = 336; }, 15340},
                       {"high 49 back: the second group applies", [](RuleBench &b) { b.x.AXKE = 49; }, 19500},
                   });
}
