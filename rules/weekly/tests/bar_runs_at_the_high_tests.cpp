// VoskRule11610, VoskRule15770, VoskRule14610, VoskRule16870 and VoskRule15900
// on values set by hand: each table starts from a state where one branch of the
// rule opens and changes one thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

// The first and last prices are both 105, between a high of 112 and a low of 98, so the bar
// neither rises nor falls. The 11610 case that puts it at K-8 breaks the nine-bar white run, and
// no branch sets a code.
void Doji(RuleBench &b, int j) { CandleAt(b, j, 105, 112, 98, 105); }

// White bars K .. K-`whites`+1 at a new window high on the line high.
void WhiteRun(RuleBench &b, int whites)
{
    // The loop runs from K-whites+1 through K inclusive, so whites = 9 paints nine bars, K-8 to K.
    // That leaves bar K-whites, here K-9, for the caller's black bar.
    for (int j = K - whites + 1; j <= K; ++j)
        WhiteAt(b, j);
    b.x.AXKE = 0; b.x.AS8 = b.x.AXO = 500;
}

}  // namespace

TEST(VoskRule11610, NineWhiteBarsAtANewHigh)
{
    // Nine white bars after a black one (stage 1, step 2).
    auto nine = [](RuleBench &b) {
        WhiteRun(b, 9);
        BlackAt(b, K - 9);
        CalcContext &x = b.x;
        x.AX = 300; x.AK = 100; x.BAK = 5; x.AKKE = 99; x.LCN2 = 4; x.KKE2 = 20;
    };
    // Each case runs nine() first and then only its own tweak. AX 300 over AK 100 gives a ratio of
    // 3, above 2.5, and the fifth case lowers AX to 250 to land on 2.5 exactly. Column 17 of bar
    // K-9 set to 2.0 gives 22190, while 3.0 gives kIncoming, so that comparison is strict.
    CheckRuleCases(&VoskRule11610, nine,
                   {
                       {"range over 2.5, old low", [](RuleBench &) {}, 13160},
                       {"the same with recent top volume and a young rise run",
                        [](RuleBench &b) { b.x.AKKE = 114; b.x.KKE2 = 8; }, 29995},
                       {"low 98 back: rise score over that of bar K-9 plus 1",
                        [](RuleBench &b) { b.x.AKKE = 98; b.x.AS4 = 108; IndAt(b, K - 9, 17, 2.0); }, 22190},
                       {"rise score exactly that of bar K-9 plus 1",
                        [](RuleBench &b) { b.x.AKKE = 98; b.x.AS4 = 108; IndAt(b, K - 9, 17, 3.0); }, kIncoming},
                       {"range 2.5 exactly: young rise run, top volume 5 back",
                        [](RuleBench &b) { b.x.AKKE = 98; b.x.AS4 = 108; IndAt(b, K - 9, 17, 3.0); b.x.AX = 250; },
                        22190},
                       {"bar K-8 a doji: neither branch", [](RuleBench &b) { Doji(b, K - 8); }, kIncoming},
                   });
    // The trailing 120 is the incoming code for this table. With AX 200 over AK 100, a ratio of
    // exactly 2, the expected result is still 120. With AKKE 30 and BAK 80 at ratio 3, the same
    // incoming 120 becomes 22190.
    CheckRuleCases(&VoskRule11610, nine,
                   {
                       {"range exactly 2: no code, an incoming 120 stays", [](RuleBench &b) { b.x.AX = 200; }, 120},
                       {"range over 2: an incoming 120 converted when no test holds",
                        [](RuleBench &b) { b.x.AKKE = 30; b.x.BAK = 80; }, 22190},
                   },
                   120);

    // Eight white bars after a black one, closing above bar K-1 that opened above bar K.
    auto eight = [](RuleBench &b) {
        WhiteRun(b, 8);
        BlackAt(b, K - 8);
        CalcContext &x = b.x;
        // AX 201 over AK 100 is 2.01, just over 2. The second case drops the ratio to exactly
        // 2.00, and the third keeps 2.00 but adds KKE2 = 123.
        x.AS1 = 99; x.AS4 = 120; x.AL1 = 100; x.AL4 = 110; x.LCN2 = 4; x.AX = 201; x.AK = 100;
    };
    CheckRuleCases(&VoskRule11610, eight,
                   {
                       {"range over 2", [](RuleBench &) {}, 14970},
                       {"range exactly 2", [](RuleBench &b) { b.x.AX = 200; }, 15140},
                       {"range 2, rise run 123 back", [](RuleBench &b) { b.x.AX = 200; b.x.KKE2 = 123; }, 29995},
                   });
}

TEST(VoskRule11610, BlackBarAfterTwelveWhiteBars)
{
    auto base = [](RuleBench &b) {
        BlackAt(b, K);
        // Bars K-12 through K-1 give twelve white bars, with black bars on both sides at K-13 and
        // K.
        for (int j = K - 12; j <= K - 1; ++j)
            WhiteAt(b, j);
        BlackAt(b, K - 13);
        CalcContext &x = b.x;
        // Coming after BlackAt, this sets bar K to open at 120 and close at 119, a one-point fall
        // with a low of 100. The 0.2 % cases use 500 to 499, since 1/500 is 0.2 %.
        CandleAt(b, K, 120, 125, 100, 119);
        x.AXKE = 0; x.AX = 200; x.AK = 100; x.LCN2 = 4; x.KKE2 = 10;
    };
    CheckRuleCases(&VoskRule11610, base,
                   {
                       {"low under the close of bar K-1", [](RuleBench &) {}, 11610},
                       {"bar K down only 0.2 %, score 4 from 76 back",
                        [](RuleBench &b) { CandleAt(b, K, 500, 510, 100, 499); b.x.KKE2 = 76; }, 22460},
                       {"bar K down only 0.2 %", [](RuleBench &b) { CandleAt(b, K, 500, 510, 100, 499); }, 17090},
                       {"bar K-13 white", [](RuleBench &b) { WhiteAt(b, K - 13); }, kIncoming},
                       {"bar K-9 black, score 2 from the line low, young run, old low",
                        [](RuleBench &b) {
                            // Besides turning bar K-9 black, the case writes 50 to the line at row
                            // K-10. That matches the AKO value of 50 set in the same case.
                            BlackAt(b, K - 9); b.x.LCN2 = 2; b.x.AKO = 50; SetLine(b, K - 10, 50);
                            b.x.AS8 = b.x.AXO = 500; b.x.BAK = 2; b.x.AKKE = 49;
                        },
                        16070},
                   });
}

TEST(VoskRule15770, ThreeWindowHighsInARow)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 100, 130, 95, 120);
        CandleAt(b, K - 1, 110, 125, 100, 105);
        CandleAt(b, K - 2, 100, 120, 95, 110);
        BlackAt(b, K - 3);
        BlackAt(b, K - 4);
        x.AX = 130;
        // These column-22 values copy the highs of bars K-1 (125) and K-2 (120) exactly, just as
        // AX 130 copies bar K's high. Bars K-3 and K-4 get 200 instead. The last case moves bar
        // K-1's value to 125.5, so the equality misses by half a point and the result is
        // kIncoming.
        IndAt(b, K - 1, 22, 125); IndAt(b, K - 2, 22, 120); IndAt(b, K - 3, 22, 200); IndAt(b, K - 4, 22, 200);
        x.LCN2 = 4; x.AKKE = 106; x.AKKEO = 84; x.BAK = 59; x.KKE2 = 30;
    };
    // The fall-run case writes columns 15 and 16 at row K-30, which is the row that KKE2 = 30
    // points back to.
    CheckRuleCases(&VoskRule15770, base,
                   {
                       {"old low, top volume 59 back", [](RuleBench &) {}, 15770},
                       {"the rise run began a fall run of 1 of age 5",
                        [](RuleBench &b) { IndAt(b, K - 30, 15, 1.0); IndAt(b, K - 30, 16, 5.0); }, 22870},
                       {"top volume 58 back, bars K-1 and K-3 fell", [](RuleBench &b) { b.x.BAK = 58; }, 22410},
                       {"top volume 109 back, young rise run, long upper shadow",
                        [](RuleBench &b) { b.x.BAK = 109; b.x.AKKE = 200; b.x.KKE2 = 10; }, 29740},
                       {"bar K-1 high not its window high exactly",
                        [](RuleBench &b) { IndAt(b, K - 1, 22, 125.5); }, kIncoming},
                   });
}

TEST(VoskRule14610, BlackBarAfterTheCrossBelow)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AL12 = 6; x.AS8 = x.AL8 = 800; SetLine(b, K - 2, 800);
        x.AL1 = 1000; x.AL4 = 970; x.AS1 = 980; x.AS4 = 960;
        // KKE 5 pairs with the line value 900 at row K-5, which equals AXO. The cases that change
        // KKE to 4 or 26 also write 900 at the new row, so only the distance changes; both give
        // kIncoming, bracketing 5.
        x.KKE = 5; x.AXO = 900; SetLine(b, K - 5, 900); x.LCN = 2;
        // AX 2860 over AK 1000 is 2.86, just above 2.85. The second case sets AX to 2850 for
        // exactly 2.85 and expects 20660 instead of 14610.
        x.AKKE = 118; x.AXKE = 17; x.AXKEO = 15; x.AX = 2860; x.AK = 1000;
    };
    CheckRuleCases(&VoskRule14610, base,
                   {
                       {"range over 2.85", [](RuleBench &) {}, 14610},
                       {"range exactly 2.85", [](RuleBench &b) { b.x.AX = 2850; }, 20660},
                       {"fall run 4 back", [](RuleBench &b) { b.x.KKE = 4; SetLine(b, K - 4, 900); }, kIncoming},
                       {"fall run 26 back", [](RuleBench &b) { b.x.KKE = 26; SetLine(b, K - 26, 900); }, kIncoming},
                       {"bar K-1 did not cross below", [](RuleBench &b) { b.x.AL12 = 9; }, kIncoming},
                   });
}

TEST(VoskRule16870, SmallBlackBarsNearTheHigh)
{
    // Step 1: bar K-1 a doji, bars K-2 and K-3 small black bars closing higher.
    auto step1 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1005, 990, 995);
        CandleAt(b, K - 1, 998, 1006, 995, 998);
        b.setCandle(K - 2, 1002, 1003, 999, 1000);
        b.setCandle(K - 3, 1020, 1021, 1000, 1005);
        x.AX = 1099; x.AK = 1000; x.ABTK = 0; x.KKE2 = 80;
        // With AX 1099, 0.9 × AX is 989.1, below bar K's low of 990. The last case raises AX to
        // 1100, which makes 0.9 × AX exactly 990, and the result falls to kIncoming.
        IndAt(b, K, 1, 50); IndAt(b, K, 12, 0.5);
    };
    // Column 1 of bar K at 40.0 still yields 29995, but 39.9 yields 16870, so the test at 40 is
    // strict. Column 4 at -1.01 and KKE2 at 73 each flip the result the same way on their own.
    CheckRuleCases(&VoskRule16870, step1,
                   {
                       {"none of the buy signs", [](RuleBench &) {}, 29995},
                       {"RSI exactly 40", [](RuleBench &b) { IndAt(b, K, 1, 40.0); }, 29995},
                       {"RSI under 40", [](RuleBench &b) { IndAt(b, K, 1, 39.9); }, 16870},
                       {"close under the band by more than 1", [](RuleBench &b) { IndAt(b, K, 4, -1.01); }, 16870},
                       {"rise run 73 back", [](RuleBench &b) { b.x.KKE2 = 73; }, 16870},
                       {"bar K-1 under the high of bar K", [](RuleBench &b) { b.x.IntRef(K - 1, 2) = 1004; }, 16870},
                       {"low at 0.9 x the window high", [](RuleBench &b) { b.x.AX = 1100; }, kIncoming},
                   });

    // Step 2: bar K-3 a doji, bars K-1 and K-2 small black bars.
    auto step2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K falls from 1000 to 975, which is 2.5 %. The 3.1 % case closes it at 969 instead.
        CandleAt(b, K, 1000, 1001, 970, 975);
        CandleAt(b, K - 1, 1010, 1011, 1000, 1001);
        b.setCandle(K - 2, 1020, 1021, 1010, 1012);
        b.setCandle(K - 3, 1025, 1030, 1020, 1025);
        x.AX = 1100; x.ABTK = 0;
    };
    // Each threshold is tested against its neighbour: KKE 122 against 123, and BAK 3 against 2.
    // The last case sets column 4 of bar K-3 to 1024, so it no longer equals that bar's open of
    // 1025.
    CheckRuleCases(&VoskRule16870, step2,
                   {
                       {"fall score 3", [](RuleBench &b) { b.x.LCN = 3; b.x.KKE = 122; }, 18500},
                       {"fall score 3 from 123 back", [](RuleBench &b) { b.x.LCN = 3; b.x.KKE = 123; }, 29995},
                       {"fall score 2, top volume 3 back", [](RuleBench &b) { b.x.LCN = 2; b.x.BAK = 3; }, 18500},
                       {"fall score 2, top volume 2 back", [](RuleBench &b) { b.x.LCN = 2; b.x.BAK = 2; }, 29995},
                       {"fall score 1, bar K down 2.5 %", [](RuleBench &b) { b.x.LCN = 1; }, kIncoming},
                       {"fall score 1, bar K down 3.1 %",
                        [](RuleBench &b) { b.x.LCN = 1; CandleAt(b, K, 1000, 1001, 965, 969); }, 18500},
                       {"fall score 4", [](RuleBench &b) { b.x.LCN = 4; }, kIncoming},
                       {"bar K-3 not a doji", [](RuleBench &b) { b.x.LCN = 3; b.x.IntRef(K - 3, 4) = 1024; }, kIncoming},
                   });
    // The lambda captures step2 by reference and only adds LCN 4. Run alone in the step2 table,
    // LCN 4 gives kIncoming. With an incoming 110 it gives 18500, and with an incoming 120 it
    // gives 29995.
    auto score4 = [&](RuleBench &b) { step2(b); b.x.LCN = 4; };
    CheckRuleCases(&VoskRule16870, score4, {{"fall score 4 with an incoming 110", [](RuleBench &) {}, 18500}}, 110);
    CheckRuleCases(&VoskRule16870, score4, {{"fall score 4 with an incoming 120", [](RuleBench &) {}, 29995}}, 120);
}

TEST(VoskRule15900, BlackBarsOpeningBelowTheCloseBefore)
{
    auto stage1 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Each bar here opens below the close of the bar before it: 900 < 910, 950 < 960 and 1000
        // < 1010. The last case opens bar K at 915, above 910, and the result falls back to
        // kIncoming.
        CandleAt(b, K, 900, 905, 850, 860);
        CandleAt(b, K - 1, 950, 955, 900, 910);
        CandleAt(b, K - 2, 1000, 1005, 950, 960);
        CandleAt(b, K - 3, 1050, 1055, 1000, 1010);
        x.LCN = 4; x.AXKE = 30; x.AKKE = 10; x.BAK = 20;
    };
    CheckRuleCases(&VoskRule15900, stage1,
                   {
                       {"all hold", [](RuleBench &) {}, 15900},
                       {"top volume on the bar of the low", [](RuleBench &b) { b.x.BAK = 10; }, kIncoming},
                       {"high 105 back", [](RuleBench &b) { b.x.AXKE = 105; }, kIncoming},
                       {"bar K opens above the close of bar K-1",
                        [](RuleBench &b) { CandleAt(b, K, 915, 920, 850, 860); }, kIncoming},
                   });

    auto stage2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 900, 905, 850, 860);
        CandleAt(b, K - 1, 950, 951, 906, 910);
        CandleAt(b, K - 2, 1000, 1005, 952, 960);
        CandleAt(b, K - 3, 990, 1055, 980, 1010);
        // AX 1200 over AK 850 is about 1.41. The last case sets AX to 1275, which makes the ratio
        // exactly 1.5 and yields kIncoming.
        x.AX = 1200; x.AK = 850; x.AXKE = 10; x.LCN = 1; x.KKE = 20;
    };
    // The rise-run cases write columns 17 and 18 at row K-20, which is the row KKE = 20 points
    // back to. A column-18 value of 128 gives 19995, while 127 leaves 22880.
    CheckRuleCases(&VoskRule15900, stage2,
                   {
                       {"three black bars after a white one", [](RuleBench &) {}, 22880},
                       {"the fall run began after a rise run of 2 from 128 back",
                        [](RuleBench &b) { IndAt(b, K - 20, 18, 128.0); IndAt(b, K - 20, 17, 2.0); }, 19995},
                       {"that rise run 127 back exactly",
                        [](RuleBench &b) { IndAt(b, K - 20, 18, 127.0); IndAt(b, K - 20, 17, 2.0); }, 22880},
                       {"range 1.5 exactly", [](RuleBench &b) { b.x.AX = 1275; }, kIncoming},
                   });
}
