// VoskRule11160 on values set by hand: the three blocks of its first stage,
// the blocks of the second after a close far from the 26-bar average, and the
// sharp two-bar fall of the third.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Runs VoskRule11160 through CheckRuleCases tables. Each table has a setup that fills CalcContext
// fields and per-bar rows, and a list of cases. A case is a name, one change made over that setup,
// and the code the rule should return. Where a fourth argument such as 110 is given, it is the
// value held before the rule runs, so those tables show whether a held code is turned into 19370
// or passed through. A case that expects kIn expects the incoming trend value back, meaning the
// rule set nothing. Setups are lambdas that call earlier ones (entry, then rising, then
// highOnBarK), so changing one of them moves every case built on it.
constexpr int K = RuleBench::K;
constexpr int32_t kIn = kIncomingTrend;

// A 26-bar average that keeps the second stage out of the way.
void QuietAverage(RuleBench &b) { b.x.AS7 = 1100; }

}  // namespace

// These cases exercise the first block of stage one. ASV equal to BBX at 5000 is part of the base:
// the case that raises BBX to 5001 breaks that equality and gets kIn.
TEST(VoskRule11160, VolumeSpikeOnTheLineLow)
{
    auto base = [](RuleBench &b) {
        QuietAverage(b);
        CalcContext &x = b.x;
        // AS2 1200 against AS3 1000 is a 20 % spread. The last case cuts AS2 to 1100, which is 10
        // % exactly, and also moves AS4 to 1050. That case returns kIn, so exactly 10 % is not
        // enough.
        x.LCN2 = 1; x.AL8 = x.AKO = 500; x.AS1 = 1100; x.AS2 = 1200; x.AS3 = 1000; x.AS4 = 1150;
        x.ASV = x.BBX = 5000;
    };
    // The first case changes nothing, so 19910 is the base's own result. Each other code is
    // reached from the base by one change only.
    CheckRuleCases(&VoskRule11160, base,
                   {
                       {"no further test holds", [](RuleBench &) {}, 19910},
                       {"a fall run before it",
                        [](RuleBench &b) { b.x.IndRef(K - 1, 15) = 5; b.x.IndRef(K - 1, 16) = 20; }, 15620},
                       {"the line far higher 20 bars back",
                        [](RuleBench &b) { SetLine(b, K - 20, 801); b.x.AS8 = 599; }, 11690},
                       {"a falling bar with a long upper shadow",
                        [](RuleBench &b) { b.x.AS1 = 1150; b.x.AS4 = 1050; }, 29770},
                       {"not the top volume", [](RuleBench &b) { b.x.BBX = 5001; }, kIn},
                       {"range of 10 % exactly", [](RuleBench &b) { b.x.AS2 = 1100; b.x.AS4 = 1050; }, kIn},
                   });
}

TEST(VoskRule11160, ModestRiseOfTheLineInsideItsRange)
{
    // Block B's entry: the line 1100 stepped up from 1000, its range 800 to
    // 1200, the window high 20 bars back on a rise score of 4.
    auto entry = [](RuleBench &b) {
        QuietAverage(b);
        CalcContext &x = b.x;
        // AXKEO and AXKE are both 20. In the held-110 table, moving AXKE to 16 makes the 110 come
        // back unchanged, which shows this block depends on AXKE.
        x.LCN2 = 1; x.AL8 = 1000; x.AS8 = 1100; x.AS2 = 1150; x.AX = 1300; x.AXKEO = x.AXKE = 20;
        x.AKO = 800; x.AXO = 1200; x.AKKEO = 50;
        // Row 17 of bar K-20 is the rise score at the high. The table shows that 5 passes as well
        // as 4.
        x.IndRef(K - 1, 15) = 2; x.IndRef(K - 20, 17) = 4;
        x.BBX = 5000; x.ASV = 1000;
    };
    // A rising bar K that passes every stop of the rising branch.
    auto rising = [&](RuleBench &b) {
        entry(b);
        CalcContext &x = b.x;
        // AS4 1120 above AS1 1100 selects the rising branch. The falling setup reverses the two
        // values, 1120 and 1100.
        x.AS1 = 1100; x.AS4 = 1120; x.AS3 = 1050; x.AL4 = 1000; x.AL1 = 950; x.AL3 = 900;
        b.setCandle(K - 20, 1000, 1300, 1000, 1200);
        b.setCandle(K - 21, 1000, 1100, 950, 1050);
        b.x.IntRef(K - 22, 4) = 1000;  // the bar before the high did not reach a limit width up
        b.setCandle(K - 2, 1000, 1050, 990, 1040);
        // The line three bars back matches AL8's 1000. Moving it to 990 makes the case return kIn.
        SetLine(b, K - 3, 1000);
    };
    // These cases test the line-high bounds. AXO 1150 over AL8 1000 is 1.15 exactly and still
    // gives 19370, while AXO 1600 is 1.6 and gives kIn.
    CheckRuleCases(&VoskRule11160, rising,
                   {
                       {"rising, every test passed", [](RuleBench &) {}, 19370},
                       {"rise score 5 at the high", [](RuleBench &b) { b.x.IndRef(K - 20, 17) = 5; }, 19370},
                       {"the line moved 3 bars back", [](RuleBench &b) { SetLine(b, K - 3, 990); }, kIn},
                       {"high a limit width above bar K-1", [](RuleBench &b) { b.x.AL4 = 900; }, kIn},
                       {"a doji at the line high", [](RuleBench &b) { b.setCandle(K - 20, 1000, 1300, 1000, 1000); },
                        kIn},
                       {"line high exactly 1.15 x AL8", [](RuleBench &b) { b.x.AXO = 1150; b.x.AKO = 790; }, 19370},
                       {"line high at 1.6 x AL8", [](RuleBench &b) { b.x.AXO = 1600; }, kIn},
                   });
    // A held candidate becomes 19370 when the block applies, even after a stop.
    CheckRuleCases(&VoskRule11160, rising,
                   {
                       {"stop at the first test", [](RuleBench &b) { b.x.AL4 = 900; }, 19370},
                       {"block B does not apply", [](RuleBench &b) { b.x.AXKE = 16; }, 110},
                   },
                   110);

    // The line high on bar K: the rows after it are read while loaded.
    auto highOnBarK = [&](RuleBench &b) {
        rising(b);
        // AXKEO 0 moves the line high onto bar K itself, so bar K gets its own candle. Row 17 of
        // bar K-20 is raised to 6.
        b.x.AXKEO = 0;
        b.x.IndRef(K - 20, 17) = 6;
        b.setCandle(K, 1100, 1150, 1050, 1120);
        // The lines of 500 and 600 after bar K rise, and while those rows are loaded the case
        // returns kIn.
        SetLine(b, K + 1, 500);
        SetLine(b, K + 2, 600);
    };
    // Lowering BarCount to K+1 shortens the loaded rows so the rise after bar K is no longer read,
    // and 19370 returns.
    CheckRuleCases(&VoskRule11160, highOnBarK,
                   {
                       {"the line rises after bar K", [](RuleBench &) {}, kIn},
                       {"bar K the last but one loaded", [](RuleBench &b) { b.x.BarCount = K + 1; }, 19370},
                   });

    // A falling bar K.
    auto falling = [&](RuleBench &b) {
        // This setup builds on entry rather than rising, so none of the rising branch's candles or
        // lines are set. AS4 1100 under AS1 1120 selects the falling branch.
        entry(b);
        b.x.AS1 = 1120; b.x.AS4 = 1100;
    };
    // BBX set equal to ASV turns 19370 into 21070. The third case reaches 21070 another way: a
    // line of 1001 five bars back, just above AL8's 1000, together with a fall run of 12.
    CheckRuleCases(&VoskRule11160, falling,
                   {
                       {"falling", [](RuleBench &) {}, 19370},
                       {"falling on the top volume", [](RuleBench &b) { b.x.BBX = b.x.ASV; }, 21070},
                       {"falling, a line above 5 bars back, a fall run of 12",
                        [](RuleBench &b) { SetLine(b, K - 5, 1001); b.x.IndRef(K - 1, 16) = 12; }, 21070},
                   });
}

TEST(VoskRule11160, RiseRunFromTheLineLow)
{
    auto base = [](RuleBench &b) {
        QuietAverage(b);
        CalcContext &x = b.x;
        // KKE2 and AKKEO are both 30. Moving AKKEO alone to 31 makes the rule return kIn, so the
        // two must agree.
        x.LCN2 = 4; x.AS8 = 600; x.AL8 = 500; x.KKE2 = x.AKKEO = 30;
        // AXKE 110 places the high far back. The second case pushes it to 125 and puts a line of
        // 500 under AXO 700 129 bars back, which gives 19995.
        x.AS3 = 1030; x.AL2 = 1000; x.AS1 = 1040; x.AS4 = 1100; x.AXKE = 110; x.AKKE = 30;
        x.AX = 2000; x.AK = 1000;
    };
    // An AKKE of 26 and an AKKE of 52 both give 29960 in place of 22760.
    CheckRuleCases(&VoskRule11160, base,
                   {
                       {"a gap up from an old high", [](RuleBench &) {}, 22760},
                       {"the high older still, the line rose since",
                        [](RuleBench &b) { b.x.AXKE = 125; b.x.AXO = 700; SetLine(b, K - 129, 500); }, 19995},
                       {"low 26 bars back", [](RuleBench &b) { b.x.AKKE = 26; }, 29960},
                       {"low 52 bars back", [](RuleBench &b) { b.x.AKKE = 52; }, 29960},
                       {"the run did not start at the line low", [](RuleBench &b) { b.x.AKKEO = 31; }, kIn},
                   });
}

TEST(VoskRule11160, CloseFarFromTheAverage)
{
    // Far below: 0.7 x AS7 above the close.
    auto below = [](RuleBench &b) {
        CalcContext &x = b.x;
        // 0.7 x AS7 1000 is 700, which is above AS4 690, so this close counts as far below.
        // Zeroing the value 50 bars back makes the case return kIn.
        x.AS7 = 1000; x.AS4 = 690; x.AS1 = 680;
        x.IntRef(K - 50, 4) = 500;
    };
    // The last case first meets stage one's first-block conditions, and 19910 is kept, so this
    // second-stage code does not replace a code that is already set.
    CheckRuleCases(&VoskRule11160, below,
                   {
                       {"rising bar", [](RuleBench &) {}, 18320},
                       {"falling bar", [](RuleBench &b) { b.x.AS1 = 700; }, 12740},
                       {"no close 50 bars back", [](RuleBench &b) { b.x.IntRef(K - 50, 4) = 0; }, kIn},
                       {"stage 1 set a code first", [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.LCN2 = 1; x.AL8 = x.AKO = 500; x.AS2 = 800; x.AS3 = 600; x.ASV = x.BBX = 5000;
                        },
                        19910},
                   });

    // Far above: D1, rising bars to the high.
    auto d1 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS4 1400 over AS7 1000 is 1.4. The last case cuts AS4 to 1300, exactly 1.3, and gets
        // kIn.
        x.AS7 = 1000; x.AS4 = 1400; x.AS1 = 1350; x.AL4 = 1340; x.AL1 = 1300; x.AS2 = x.AX = 1450; x.AL3 = 1280;
        x.LCN2 = 4; x.BBX = 5000;
        b.setCandle(K - 2, 1200, 1270, 1190, 1260);  // body 60
        b.setCandle(K - 3, 1100, 1150, 1090, 1140);  // body 40
        b.setCandle(K - 4, 1100, 1110, 1000, 1010);
    };
    // Moving bar K-2's open to 1220 cuts its body from 60 to 40, the same as bar K-3's, and the
    // code moves from 17240 to 22110.
    CheckRuleCases(&VoskRule11160, d1,
                   {
                       {"top volume on bar K", [](RuleBench &) {}, 17240},
                       {"score 7", [](RuleBench &b) { b.x.LCN2 = 7; }, 29460},
                       {"old low, recent top volume", [](RuleBench &b) { b.x.BAK = 5; b.x.AKKE = 121; }, 16810},
                       {"bar K-2 no bigger than K-3", [](RuleBench &b) { b.setCandle(K - 2, 1220, 1270, 1190, 1260); },
                        22110},
                       {"close 1.3 x the average", [](RuleBench &b) { b.x.AS4 = 1300; }, kIn},
                   });

    // D2: two deep falls after a long rise run; D3: two falls far above an old low.
    auto d2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS1 = 1500; x.AS4 = 1400; x.AL1 = 1600; x.AL4 = 1400;
        // Bar K-2's candle tops at 1650, under the 1700 in row 22, which gives 11160. Raising
        // IntRef(K-2, 2) to 1700 gives 20700.
        x.IndRef(K - 1, 17) = 6; x.IndRef(K - 2, 22) = 1700;
        b.setCandle(K - 2, 1600, 1650, 1500, 1600);
    };
    auto d3 = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS1 = 1500; x.AS4 = 1400; x.AL1 = 1600; x.AL4 = 1500;
        // AX 5000 over AK 1000 is 5.0, above 4.95. AX 4900 is 4.9 and gives 12590, while AXKE 0
        // gives 22600.
        x.BAK = 3; x.AX = 5000; x.AK = 1000; x.AKKE = 121; x.AXKE = 5;
    };
    CheckRuleCases(&VoskRule11160, d2,
                   {
                       {"bar K-2 below the high it saw", [](RuleBench &) {}, 11160},
                       {"bar K-2 at that high", [](RuleBench &b) { b.x.IntRef(K - 2, 2) = 1700; }, 20700},
                   });
    CheckRuleCases(&VoskRule11160, d3,
                   {
                       {"high above 4.95 x the low", [](RuleBench &) {}, 11460},
                       {"high below 4.95 x", [](RuleBench &b) { b.x.AX = 4900; }, 12590},
                       {"high on bar K", [](RuleBench &b) { b.x.AXKE = 0; }, 22600},
                   });

    // D7 and D8.
    auto d7 = [](RuleBench &b) {
        // Bars K-4 to K are rising bars with a falling bar before them. Taken separately, AKKE 91
        // or BAK 1 changes 17950 to 29460.
        for (int j = K - 4; j <= K; ++j)
            RisingBar(b, j);
        FallingBar(b, K - 5);
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS4 = 1400; x.AS1 = 1350; x.LCN2 = 4; x.KKE2 = 10; x.AX = 3000; x.AK = 1000; x.AXKE = 0;
        x.BAK = 10; x.IndRef(K - 1, 23) = 1; x.AKKE = 92;
    };
    CheckRuleCases(&VoskRule11160, d7,
                   {
                       {"five rising bars to the high, old low", [](RuleBench &) {}, 17950},
                       {"low 91 back", [](RuleBench &b) { b.x.AKKE = 91; }, 29460},
                       {"top volume one back", [](RuleBench &b) { b.x.BAK = 1; }, 29460},
                   });
    auto d8 = [](RuleBench &b) {
        // These rows are 850, 850 and 1000 on bars K-4 to K-2. Lowering K-4 to 700 turns the two
        // limit-width closes into three and gives 29460 in place of 20600.
        b.x.IntRef(K - 4, 4) = 850;
        b.x.IntRef(K - 3, 4) = 850;
        b.x.IntRef(K - 2, 4) = 1000;
        CalcContext &x = b.x;
        x.AS7 = 900; x.AL4 = 1300; x.AL1 = 1310; x.AS1 = 1280; x.AS4 = 1250; x.AS2 = 1350; x.AL2 = 1320;
    };
    CheckRuleCases(&VoskRule11160, d8,
                   {
                       {"two limit-width closes", [](RuleBench &) {}, 20600},
                       {"three", [](RuleBench &b) { b.x.IntRef(K - 4, 4) = 700; }, 29460},
                   });
}

TEST(VoskRule11160, SharpTwoBarFallSoonAfterTheHigh)
{
    auto base = [](RuleBench &b) {
        QuietAverage(b);
        // This overrides QuietAverage's 1100. 0.7 x 1000 is 700, below AS4 935, and 935 is under
        // 1.3 x 1000, so the second stage stays out.
        b.x.AS7 = 1000;
        // Bars K-3 and K-2 close above their opens, while bars K-1 and K close below.
        b.setCandle(K, 1000, 1000, 920, 935);
        b.setCandle(K - 1, 1100, 1100, 970, 980);
        b.setCandle(K - 2, 900, 1000, 900, 990);
        b.setCandle(K - 3, 800, 900, 800, 890);
        CalcContext &x = b.x;
        // AS4 935 over AS1 1000 is a 6.5 % fall. At 929 the fall is 7.1 % and the rule returns
        // kIn. AXKE 2 passes, and at 4 the rule returns kIn.
        x.AS1 = 1000; x.AS4 = 935; x.AL4 = 980; x.AL2 = 1100; x.AXKE = 2; x.AX = 3000; x.AK = 1000;
    };
    // With AS7 1400, 0.7 x 1400 is 980, above AS4 935. Even so, 15970 holds until a close 50 bars
    // back is set; once it is, the second stage's 12740 comes out instead.
    CheckRuleCases(&VoskRule11160, base,
                   {
                       {"two falls after two rises", [](RuleBench &) {}, 15970},
                       {"bar K fell 7 % or more", [](RuleBench &b) { b.x.AS4 = 929; }, kIn},
                       {"high 4 bars back", [](RuleBench &b) { b.x.AXKE = 4; }, kIn},
                       // Far below the average but no close 50 bars back: the second stage sets nothing.
                       {"far below the average, no close 50 back", [](RuleBench &b) { b.x.AS7 = 1400; }, 15970},
                       {"the same with a close 50 back",
                        [](RuleBench &b) { b.x.AS7 = 1400; b.x.IntRef(K - 50, 4) = 500; }, 12740},
                   });
}
