// The rules VoskRule10850 to VoskRule12070 on values set by hand: each table
// starts from a state where the rule acts and changes one thing per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;
// kIn is the expected value whenever a rule passes the incoming trend on unchanged.
constexpr int32_t kIn = kIncomingTrend;

}  // namespace

TEST(VoskRule10850, BranchAStrongRiseWithRsiAbove80)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Index 1 is what the row texts call RSI. Bar K's 85 passes branch A; the last row's 80
        // fails A and reaches branch E instead.
        x.IndRef(K, 1) = 85; x.IndRef(K - 1, 1) = 70;
        // AS2 = AX puts bar K's high at the window high; the row with AX = 1101 leaves it one yen
        // below and gets kIn.
        x.AS1 = x.AS3 = 1000; x.AS2 = x.AS4 = x.AX = 1100; x.AS7 = 1000; x.KKE2 = 10; x.LCN2 = 3;
        x.AL1 = 900; x.AL4 = 950;
        // This is the shaven rising bar of the first row. Scores 3 and 5 set codes, 4 opens the
        // branch without setting one, and 2 does not reach it.
        RisingBar(b, K - 2);
    };
    CheckRuleCases(&VoskRule10850, base,
                   {
                       {"score 3, shaven rising bar", [](RuleBench &) {}, 20810},
                       {"score 5", [](RuleBench &b) { b.x.LCN2 = 5; }, 29700},
                       {"score 4: the branch opens and sets nothing", [](RuleBench &b) { b.x.LCN2 = 4; }, kIn},
                       {"not the window high", [](RuleBench &b) { b.x.AX = 1101; }, kIn},
                       {"score 2", [](RuleBench &b) { b.x.LCN2 = 2; }, kIn},
                       // RSI 80 fails branch A and passes branch E's opening test.
                       {"RSI exactly 80, score 5, the line flat",
                        [](RuleBench &b) { b.x.IndRef(K, 1) = 80; b.x.LCN2 = 5; }, 29720},
                   });
}

TEST(VoskRule10850, BranchBFallOnAYoungRun)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 3; x.KKE2 = 5; x.AS1 = 1000; x.AS4 = 960; x.AS2 = x.AX = 1050; x.AL1 = 900; x.AL4 = 1000;
        x.AL2 = 990; x.AS8 = x.AL8 = 500;
        // Index 14 is what the rows call GCR. Bar K-1's 40 passes the below-33.1 test only when a
        // row lowers it to 33.
        x.IndRef(K, 1) = 70; x.IndRef(K - 1, 1) = 70; x.IndRef(K - 1, 14) = 40;
        // The open 32 bars back is non-zero here; one row sets it to 0 and gets 29995.
        x.IntRef(K - 32, 1) = 1000;
        RisingBar(b, K - 2);
        RisingBar(b, K - 3);
    };
    // gcr sets bar K's GCR to 30.8, just above 30.7. Later rows capture it by reference and add
    // one change; each such row returns 29995 except the window-low-0 row, which stays at 14770.
    auto gcr = [](RuleBench &b) { b.x.IndRef(K, 14) = 30.8; };
    CheckRuleCases(&VoskRule10850, base,
                   {
                       {"no oscillator test holds", [](RuleBench &) {}, 22480},
                       {"RSI of bar K-1 alone above 80", [](RuleBench &b) { b.x.IndRef(K - 1, 1) = 81; }, 15690},
                       {"GCR above 30.7", gcr, 14770},
                       {"GCR of bar K-1 below 33.1", [](RuleBench &b) { b.x.IndRef(K - 1, 14) = 33; }, 14770},
                       {"top volume 3 bars before the high", [&](RuleBench &b) { gcr(b); b.x.BAK = 3; }, 29995},
                       {"top volume 15 bars before the high", [&](RuleBench &b) { gcr(b); b.x.BAK = 15; }, 29995},
                       {"no open 32 bars back", [&](RuleBench &b) { gcr(b); b.x.IntRef(K - 32, 1) = 0; }, 29995},
                       {"old low far below", [&](RuleBench &b) { gcr(b); b.x.AKKE = 87; b.x.AK = 600; }, 29995},
                       {"old low, window low 0", [&](RuleBench &b) { gcr(b); b.x.AKKE = 87; }, 14770},
                   });
}

TEST(VoskRule10850, BranchCFallAfterARisingBar)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 3; x.KKE2 = 14; x.AS1 = 1000; x.AS4 = 970; x.AS2 = x.AX = 1050; x.AL1 = 900; x.AL4 = 950;
        x.AS8 = x.AXO = 500; x.AKKE = 100; x.IndRef(K - 1, 1) = 70;
        // The line at K-2 equals AS8's 500. Moving it to 490 is the row the text calls "the line
        // moved on bar K-1", and that row gets kIn.
        SetLine(b, K - 2, 500);
        RisingBar(b, K - 2);
        FallingBar(b, K - 3);
    };
    CheckRuleCases(&VoskRule10850, base,
                   {
                       {"at the line high", [](RuleBench &) {}, 14850},
                       {"below the line high", [](RuleBench &b) { b.x.AXO = 600; }, 20740},
                       {"RSI of bar K-1 at 80", [](RuleBench &b) { b.x.IndRef(K - 1, 1) = 80; }, kIn},
                       {"the line moved on bar K-1", [](RuleBench &b) { SetLine(b, K - 2, 490); }, kIn},
                   });
}

// Each row changes one thing in a rise run of four (LCN2 = 4) whose bar K high of 1150 is the
// window high.
TEST(VoskRule10850, BranchDStrongRiseOnARunOfFour)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 4; x.KKE2 = 10; x.AS8 = 600; x.AL8 = 500; x.AS1 = 1000; x.AS4 = 1100; x.AS3 = 990;
        x.AS2 = x.AX = 1150; x.AL4 = 1000; x.IndRef(K, 1) = 70;
    };
    auto oscillators = [](RuleBench &b) {
        CalcContext &x = b.x;
        // RSI 78 plus indexes 4, 12, 13 and 8 make the "strong" set; the DX row raises index 8
        // from 40 to 47 and falls back to 29040.
        x.IndRef(K, 1) = 78; x.IndRef(K, 4) = 1.8; x.IndRef(K, 12) = 0.8; x.IndRef(K, 13) = 200; x.IndRef(K, 8) = 40;
    };
    CheckRuleCases(&VoskRule10850, base,
                   {
                       {"oscillators not all strong", [](RuleBench &) {}, 29040},
                       {"oscillators strong", oscillators, 12810},
                       {"high a limit width above bar K-1", [&](RuleBench &b) { oscillators(b); b.x.AL4 = 850; }, 14050},
                       {"shadows in order, old low",
                        [&](RuleBench &b) { oscillators(b); b.x.BAK = 60; b.x.AKKE = 110; }, 29995},
                       {"DX at 47", [&](RuleBench &b) { oscillators(b); b.x.IndRef(K, 8) = 47; }, 29040},
                   });
}

// A run of five with RSI 85. The base's code 10850 changes when only the low's age, the line or
// the run's age differs.
TEST(VoskRule10850, BranchELongRunWithRsiAt80)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN2 = 5; x.KKE2 = 25; x.IndRef(K, 1) = 85; x.AS8 = 600; x.AL8 = 500;
        x.AS1 = 1000; x.AS4 = 1200; x.AL1 = 1050; x.AL4 = 1150; x.AS2 = x.AX = 1250;
        // BAK, AKKE and AKKEO are old enough here; AKKE of 109 in the second row moves the result
        // to 21810.
        x.BAK = 50; x.AKKE = 50; x.AKKEO = 20;
    };
    CheckRuleCases(&VoskRule10850, base,
                   {
                       {"rise over a gap-down bar K-1's open", [](RuleBench &) {}, 10850},
                       {"the low 109 bars back", [](RuleBench &b) { b.x.AKKE = 109; }, 21810},
                       {"line flat, up over 3 %", [](RuleBench &b) { b.x.AS8 = 500; }, 29720},
                       {"run 40 bars old", [](RuleBench &b) { b.x.KKE2 = 40; }, kIn},
                       {"RSI below 80", [](RuleBench &b) { b.x.IndRef(K, 1) = 79.9; }, kIn},
                   });

    // Step 5: neither the gap pattern nor its alternatives.
    auto step5 = [](RuleBench &b) {
        // Same run and RSI as the base above, but bar K-1 opens at 900 and closes at 1000 below
        // bar K's open of 1000. K-2 falls and K-3 rises, so neither the gap pattern nor its
        // alternatives hold.
        CalcContext &x = b.x;
        x.LCN2 = 5; x.KKE2 = 25; x.IndRef(K, 1) = 85; x.AS8 = 600; x.AL8 = 500;
        x.AS1 = 1000; x.AS4 = 1080; x.AL1 = 900; x.AL4 = 1000; x.AS3 = 1010; x.AL2 = 1005;
        x.AKKE = 110; x.AK = 400; x.AS2 = x.AX = 1250; x.AS7 = 800; x.BAK = 3; x.AKKEO = 105;
        FallingBar(b, K - 2);
        RisingBar(b, K - 3);
    };
    CheckRuleCases(&VoskRule10850, step5,
                   {
                       {"top volume recent, old lows", [](RuleBench &) {}, 10960},
                       {"top volume 30 back", [](RuleBench &b) { b.x.BAK = 30; }, 22340},
                       {"bar K-2 rising: neither step 4 nor 5", [](RuleBench &b) { RisingBar(b, K - 2); }, 29540},
                   });
}

// Each row changes one thing in the stage-1 setup; rows that break its pattern get kIn.
TEST(VoskRule12290, LimitWidthCloseOfBarKMinusOne)
{
    // Bar K-1 closed exactly one width (300) above bar K-2; bar K fell at the window high.
    auto stage1 = [](RuleBench &b) {
        // Bar K-2 closes at 1000, and AL4 = 1300 puts bar K-1's close exactly 300 above it.
        // Lowering AL4 to 1299 gives kIn.
        b.x.IntRef(K - 2, 4) = 1000;
        CalcContext &x = b.x;
        // Bar K opens at 1250 below K-1's 1300 close and closes at 1200, with its high 1350 at the
        // window high.
        x.AL4 = 1300; x.AL1 = 1100; x.AS1 = 1250; x.AS4 = 1200; x.AS2 = x.AX = 1350;
    };
    auto earlierLimitUp = [](RuleBench &b) {
        // K-2's one-price-looking bar keeps its close at 1000. K-3 closes at 850 = 700 + 150, the
        // width the note gives for 700.
        b.setCandle(K - 2, 1050, 1050, 1000, 1000);
        b.setCandle(K - 3, 800, 850, 800, 850);
        b.x.IntRef(K - 4, 4) = 700;  // width(700) 150
        // Index 16 of bar K-5 is the fall run before; clearing it in the next row turns 12290 back
        // into 29020.
        b.x.IndRef(K - 5, 16) = 1;
    };
    CheckRuleCases(&VoskRule12290, stage1,
                   {
                       {"opened below bar K-1's close", [](RuleBench &) {}, 29020},
                       {"opened at bar K-1's close", [](RuleBench &b) { b.x.AS1 = 1300; }, 29060},
                       {"bar K-3 closed a width up too", earlierLimitUp, 12290},
                       {"the same without a fall run before", [&](RuleBench &b) { earlierLimitUp(b); b.x.IndRef(K - 5, 16) = 0; },
                        29020},
                       {"bar K-1 one yen short of the width", [](RuleBench &b) { b.x.AL4 = 1299; }, kIn},
                   });

    // Stage 2: bar K-2 rose 10 % and a full width; bars K-1 and K fell 7 % and more.
    auto stage2 = [](RuleBench &b) {
        // K-3 closes at 1000 and K-2 rises from 1100 (10 % above) to 1300, a full 300 width above
        // 1000.
        b.x.IntRef(K - 3, 4) = 1000;
        b.setCandle(K - 2, 1100, 1300, 1100, 1300);
        CalcContext &x = b.x;
        // K-1 falls 1300 to 1200 (7.7 %) and K 1200 to 1100 (8.3 %). Index 17 of K-1 is the rise
        // score the rows vary: 4 and 2 set codes, 0 gets kIn.
        x.AL1 = 1300; x.AL4 = 1200; x.AS1 = 1200; x.AS4 = 1100; x.AXKE = 6; x.IndRef(K - 1, 17) = 4;
    };
    CheckRuleCases(&VoskRule12290, stage2,
                   {
                       {"rise score 4", [](RuleBench &) {}, 21220},
                       {"rise score 2", [](RuleBench &b) { b.x.IndRef(K - 1, 17) = 2; }, 22840},
                       {"rise score 2, high 5 back", [](RuleBench &b) { b.x.IndRef(K - 1, 17) = 2; b.x.AXKE = 5; },
                        kIn},
                       {"rise score 0", [](RuleBench &b) { b.x.IndRef(K - 1, 17) = 0; }, kIn},
                       {"bar K-2 one yen short of the width", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 1299; }, kIn},
                   });
}

TEST(VoskRule13030, LimitDownCloseBelowAWindowHighBar)
{
    // Bar K-2 made the window high (1200) and closed at 1000; bar K-1 closed
    // exactly one width (300) lower.
    auto base = [](RuleBench &b) {
        // Candle order is open, high, low, close: K-2 opens at 900, reaches the 1200 window high
        // and closes at 1000.
        b.setCandle(K - 2, 900, 1200, 900, 1000);
        CalcContext &x = b.x;
        // K-1 opens at 790, closes at 700 = 1000 - 300 and falls (790 - 700) / 790 ≈ 11.4 %. The
        // row with AL1 = 820 makes that 14.6 % and gets kIn.
        x.AX = 1200; x.AL4 = 700; x.AL2 = 800; x.AL3 = 700; x.AL1 = 790;
        x.AS1 = 700; x.AS4 = 750;
    };
    auto fallingK = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K opens at 750 and closes at 720, a falling bar, in place of the base's 700 rise to
        // 750.
        x.AS1 = 750; x.AS4 = 720; x.AS2 = 760; x.AS3 = 700;
    };
    auto k2Falling = [](RuleBench &b) { b.setCandle(K - 2, 1100, 1200, 1000, 1000); };
    auto k2Doji = [](RuleBench &b) { b.setCandle(K - 2, 1000, 1200, 1000, 1000); };
    CheckRuleCases(&VoskRule13030, base,
                   {
                       {"K rising, K-2 rising", [](RuleBench &) {}, 22510},
                       {"K rising, K-2 falling", k2Falling, 20760},
                       {"K rising, K-2 falling, K-1 fell 14 % or more",
                        [&](RuleBench &b) { k2Falling(b); b.x.AL1 = 820; }, kIn},
                       {"K rising, K-2 a doji", k2Doji, 20040},
                       {"K falling, K-2 rising", fallingK, 21130},
                       {"K falling, K-2 falling", [&](RuleBench &b) { fallingK(b); k2Falling(b); }, 20440},
                       {"K falling, K-2 a doji", [&](RuleBench &b) { fallingK(b); k2Doji(b); }, 13030},
                       {"bar K-1 one-price", [&](RuleBench &b) { fallingK(b); k2Doji(b); b.x.AL2 = 700; }, kIn},
                       {"bar K-1 one yen above the limit-down price", [](RuleBench &b) { b.x.AL4 = 701; }, kIn},
                   });
}

TEST(VoskRule12070, OpenedAndClosedAtTheLimitDownPrice)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // K-1 closes at 1000. Bar K opens, bottoms and closes at 700 = 1000 - 300 with a high of
        // 750; the rows lower the high to 700 to make bar K one-price.
        x.AL4 = 1000; x.AL1 = 950; x.AS1 = x.AS4 = x.AS3 = 700; x.AS2 = 750; x.AL2 = x.AX = 1100;
    };
    CheckRuleCases(&VoskRule12070, base,
                   {
                       {"a high above", [](RuleBench &) {}, 20350},
                       {"one-price after a doji", [](RuleBench &b) { b.x.AS2 = 700; b.x.AL1 = 1000; }, 12070},
                       {"one-price", [](RuleBench &b) { b.x.AS2 = 700; }, 20080},
                       {"one yen above the limit-down price",
                        [](RuleBench &b) { b.x.AS1 = b.x.AS4 = 701; }, kIn},
                   });
}
