// VoskRule11130 on values set by hand: each block on a state where it fires,
// the last firing block deciding, the held candidate of block 12 and its chained
// run ages.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;
// kIn, the incoming trend code, is what a case expects when no block fires.
constexpr int32_t kIn = kIncomingTrend;

// Rising and Falling share high 1000, low 900 and close 950 and differ only in the open, 900 or
// 1000, so only the body's direction changes.
void Rising(RuleBench &b, int j) { b.setCandle(j, 900, 1000, 900, 950); }
void Falling(RuleBench &b, int j) { b.setCandle(j, 1000, 1000, 900, 950); }

void WideRange(RuleBench &b)
{
    // A window high three times the low; block 8's cases show that 1680 over 1000 is already
    // enough to change its code.
    b.x.AX = 3000;
    b.x.AK = 1000;
}

}  // namespace

TEST(VoskRule11130, TheLastBlockThatFiresDecides)
{
    // Block 1 (a gap-up rise after a rise of bar K-1) and block 13's sixth
    // sub-block (high 4 bars back) on the same bar.
    auto both = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        // AS3 1000 above AL2 990 is the gap between bar K's low and bar K-1's high that block 1
        // needs.
        x.AS1 = 1000; x.AS2 = 1035; x.AS3 = 1000; x.AS4 = 1030; x.AL1 = 900; x.AL4 = 950; x.AL2 = 990;
        x.AXKE = 4; x.AKKE = 50; x.LCN2 = 4; x.KKE2 = 8; x.AS8 = x.AL8 = 500;
        b.setCandle(K - 2, 1000, 1010, 950, 960);
        b.setCandle(K - 3, 900, 1000, 900, 990);
        b.setCandle(K - 4, 850, 950, 850, 900);
    };
    // Both firing gives block 13's 22440; a score of 5 stops block 13 and leaves block 1's 16370,
    // while closing the gap stops block 1 without changing the result.
    CheckRuleCases(&VoskRule11130, both,
                   {
                       {"blocks 1 and 13", [](RuleBench &) {}, 22440},
                       {"block 1 alone (score 5)", [](RuleBench &b) { b.x.LCN2 = 5; }, 16370},
                       {"block 13 alone (bar K's low not above bar K-1's high)",
                        [](RuleBench &b) { b.x.AL2 = 1000; }, 22440},
                   });
}

TEST(VoskRule11130, Block7RiseAtTheHighOnAFlatLine)
{
    auto base = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        // Bar K opens at 1000, below bar K-1's close of 1010, and closes at 1030; opening at 1020,
        // above that close, moves the result from 22310 to 17440.
        x.AS1 = 1000; x.AS4 = 1030; x.AL1 = 900; x.AL4 = 1010; x.AS2 = 1050; x.AL2 = 1040; x.AS3 = 990;
        x.AS8 = x.AL8 = 600; x.LCN2 = 3; x.AXKE = 0; x.AKKE = 70; x.KKE2 = 50;
        Falling(b, K - 2);
        b.setCandle(K - 2, 1000, 1000, 900, 900);
        SetLine(b, K - 129, 400);
        // The run starts 50 bars back (KKE2) with the line at 500; the row 30 bars before that
        // start, K-80, holds 450, and setting it to 500 gives the incoming code.
        SetLine(b, K - 50, 500);
        SetLine(b, K - 30, 500);
        SetLine(b, K - 80, 450);
    };
    // An old limit-up bar (STK2 96) with the line low AKO 300 turns 17440 into 29995. In the next
    // table a run 169 bars old still fires, while one 180 old puts the row 30 before its start
    // ahead of the first bar.
    CheckRuleCases(&VoskRule11130, base,
                   {
                       {"step 2", [](RuleBench &) {}, 22310},
                       {"the line 30 bars before the run as at its start", [](RuleBench &b) { SetLine(b, K - 80, 500); },
                        kIn},
                       {"opened above bar K-1's close",
                        [](RuleBench &b) { b.x.AS1 = 1020; b.x.AS4 = 1045; }, 17440},
                       {"the same after an old limit-up bar, far above the line low",
                        [](RuleBench &b) { b.x.AS1 = 1020; b.x.AS4 = 1045; b.x.STK2 = 96; b.x.AKO = 300; }, 29995},
                   });
    // A run so long that the row 30 bars before its start lies before the first
    // bar: that test is not met.
    CheckRuleCases(&VoskRule11130, base,
                   {
                       {"run 180 bars old", [](RuleBench &b) { b.x.KKE2 = 180; SetLine(b, K - 180, 500); }, kIn},
                       {"run 169 bars old", [](RuleBench &b) { b.x.KKE2 = 169; SetLine(b, K - 169, 500); }, 22310},
                   });
}

TEST(VoskRule11130, Block8DojiOnAStepOfFour)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K is a doji at 1000 with an upper shadow of 10 and a lower of 20; an upper of 20 as
        // well gives the incoming code. RSI (column 1) of 80 after a falling K-2 gives 21020,
        // while 79 keeps 15760.
        x.AS1 = x.AS4 = 1000; x.AS2 = 1010; x.AS3 = 980; x.AL1 = 950; x.AL4 = 990; x.AL2 = 1000;
        x.AS8 = 510; x.AL8 = 500; x.LCN2 = 4; x.KKE2 = 10;
    };
    CheckRuleCases(&VoskRule11130, base,
                   {
                       {"nothing else holds: a candidate", [](RuleBench &) {}, 15760},
                       {"gap over bar K-1's high", [](RuleBench &b) { b.x.AL2 = 970; }, 15760},
                       {"range above 1.67", [](RuleBench &b) { b.x.AX = 1680; b.x.AK = 1000; }, 21020},
                       {"RSI exactly 79 after a falling bar K-2",
                        [](RuleBench &b) { b.x.IndRef(K, 1) = 79; Falling(b, K - 2); }, 15760},
                       {"RSI 80 after a falling bar K-2",
                        [](RuleBench &b) { b.x.IndRef(K, 1) = 80; Falling(b, K - 2); }, 21020},
                       {"upper shadow as long as the lower", [](RuleBench &b) { b.x.AS2 = 1020; }, kIn},
                   });
}

TEST(VoskRule11130, Blocks9To11AtTheHighOnAStepOfFour)
{
    auto block9 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        // Bar K-1 is a doji at 990 inside a high of 1000 and low of 980; a one-price bar at 990
        // gives 14240 instead of 22350, and a top volume 112 back instead of 50 stops the block.
        x.AXKE = 0; x.LCN2 = 4; x.AS1 = 1000; x.AS4 = 1050; x.AL1 = x.AL4 = 990; x.AL2 = 1000; x.AL3 = 980;
        x.BAK = 50;
    };
    CheckRuleCases(&VoskRule11130, block9,
                   {
                       {"bar K-1 a doji", [](RuleBench &) {}, 22350},
                       {"bar K-1 one-price", [](RuleBench &b) { b.x.AL2 = b.x.AL3 = 990; }, 14240},
                       {"top volume 112 back", [](RuleBench &b) { b.x.BAK = 112; }, kIn},
                   });

    auto block10 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AXKE = 0; x.LCN2 = 4; x.AS1 = 1000; x.AS4 = 1050; x.AL1 = 950; x.AL4 = 990; x.AS8 = 510;
        // A run 70 bars old and a low 101 back give 19995; a low 100 back gives 22640, and a run
        // of 9 with the top volume 5 back gives 15510.
        x.KKE2 = 70; x.BAK = 0; x.AKKE = 101;
        b.setCandle(K - 2, 1000, 1010, 990, 1000);
        b.setCandle(K - 3, 900, 900, 850, 900);
    };
    CheckRuleCases(&VoskRule11130, block10,
                   {
                       {"old run and low", [](RuleBench &) {}, 19995},
                       {"low 100 back", [](RuleBench &b) { b.x.AKKE = 100; }, 22640},
                       {"young run, recent top volume", [](RuleBench &b) { b.x.KKE2 = 9; b.x.BAK = 5; }, 15510},
                       {"bar K-2's low far above bar K-3's high", [](RuleBench &b) { b.x.IntRef(K - 3, 2) = 820; },
                        15510},
                   });

    auto block11 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AXKE = 0; x.LCN2 = 4; x.AS1 = 1050; x.AS2 = 1060; x.AS3 = 990; x.AS4 = 1000; x.AL1 = 950;
        x.AL4 = 990; x.AL2 = 1000; x.AS8 = 510;
        Rising(b, K - 2);
        b.setCandle(K - 3, 900, 950, 850, 900);
        // The line at K-3 (500) differs from the current 510, giving 20720; matching it, or a
        // one-price bar on K-3, gives 16800.
        SetLine(b, K - 3, 500);
    };
    CheckRuleCases(&VoskRule11130, block11,
                   {
                       {"no alternative", [](RuleBench &) {}, 20720},
                       {"the line as 3 bars back", [](RuleBench &b) { SetLine(b, K - 3, 510); }, 16800},
                       {"bar K-3 one-price", [](RuleBench &b) { b.setCandle(K - 3, 900, 900, 900, 900); }, 16800},
                   });
}

TEST(VoskRule11130, Block12CandidateAndChainedRunAges)
{
    // Bar K and K-1 fall after two rising bars, the high one bar back; steps 1
    // to 14 do not apply.
    auto base = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AXKE = 1; x.LCN2 = 4; x.AS8 = 510; x.AL8 = 500;
        x.AS1 = 1100; x.AS2 = 1110; x.AS3 = 990; x.AS4 = 1000;
        x.AL1 = 1200; x.AL2 = 1210; x.AL3 = 1090; x.AL4 = 1100;
        x.KKE2 = 20;
        b.setCandle(K - 2, 1000, 1060, 990, 1050);
        b.setCandle(K - 3, 950, 1000, 940, 990);
        b.setCandle(K - 4, 1000, 1000, 900, 950);
        SetLine(b, K - 19, 500);
        // The line rows K-19 (500) and K+9 (600) lie 28 bars apart; making them equal turns 19995
        // into 14960, unless BarCount K + 5 puts K+9 past the last loaded bar.
        SetLine(b, K + 9, 600);
        // The rise run began after a one-step fall run of 7 bars, which followed a rise run of 9.
        x.IndRef(K - 20, 15) = 1;
        // The rise run starts at K-20 (KKE2 20); its columns 15 and 16 lead back 7 rows to K-27,
        // whose column 18 leads back 9 more to K-36.
        x.IndRef(K - 20, 16) = 7;
        x.IndRef(K - 27, 18) = 9;
        x.IndRef(K - 27, 17) = 4;
        x.IndRef(K - 36, 15) = 2;
    };
    {
        RuleBench b;
        base(b);
        EXPECT_EQ(b.call(&VoskRule11130, kIn), 19995);
        // The rule writes the chained ages onto the context: KKE3 = 20 + 7 = 27 and KKE4 = 27 + 9
        // = 36.
        EXPECT_EQ(b.x.KKE3, 27);
        EXPECT_EQ(b.x.KKE4, 36);
    }
    // The chained scores matter: a fall run before scoring 1 instead of 2, or a rise before
    // scoring 3 instead of 4, gives 28790; a doji on K-4 gives 14960.
    CheckRuleCases(&VoskRule11130, base,
                   {
                       {"the fall run before it scored 1", [](RuleBench &b) { b.x.IndRef(K - 36, 15) = 1; }, 28790},
                       {"the rise before scored 3", [](RuleBench &b) { b.x.IndRef(K - 27, 17) = 3; }, 28790},
                       {"bar K-4 a doji", [](RuleBench &b) { b.setCandle(K - 4, 950, 1000, 900, 950); }, 14960},
                       {"the line the same 28 bars apart", [](RuleBench &b) { SetLine(b, K + 9, 500); }, 14960},
                       // A row past the last loaded bar reads 0.
                       {"that row past the last loaded bar",
                        [](RuleBench &b) { SetLine(b, K + 9, 500); b.x.BarCount = K + 5; }, 19995},
                       {"bar K opened below bar K-1's close and closed above it",
                        [](RuleBench &b) { b.x.AS1 = 1050; b.x.AS4 = 1150; b.x.AS3 = 1040; b.x.AS2 = 1160; }, kIn},
                   });

    // Step 14: two more rising bars before, on a young run.
    auto step14 = [&](RuleBench &b) {
        base(b);
        b.x.KKE2 = 14;
        SetLine(b, K - 13, 500);
        Rising(b, K - 4);
        Rising(b, K - 5);
        // The top volume 84 back lies just outside the limit: 83 back gives 17670.
        b.x.BAK = 84;
        b.x.AKKE = 94;
    };
    CheckRuleCases(&VoskRule11130, step14,
                   {
                       {"top volume 84 back", [](RuleBench &) {}, kIn},
                       {"top volume 83 back", [](RuleBench &b) { b.x.BAK = 83; }, 17670},
                   });
    // The same state with the incoming code 110 instead of kIn returns 14960, so here the result
    // depends on the code passed in.
    CheckRuleCases(&VoskRule11130, step14, {{"a held candidate", [](RuleBench &) {}, 14960}}, 110);
}

TEST(VoskRule11130, Block13StepOfFourOnAFlatLine)
{
    auto sub1 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.AS8 = x.AL8 = 500; x.AXKE = 2;
        x.AS1 = 1000; x.AS4 = 1050; x.AL1 = 1100; x.AL4 = 1000;
        Falling(b, K - 2);
        Rising(b, K - 3);
        Rising(b, K - 4);
        SetLine(b, K - 7, 500);
    };
    // With no candidate test the code is 21320; the line at K-16 equal to the current 500, or a
    // close of 1150 with the top volume 5 back, gives 19050.
    CheckRuleCases(&VoskRule11130, sub1,
                   {
                       {"no candidate test", [](RuleBench &) {}, 21320},
                       {"the line as 16 bars back", [](RuleBench &b) { SetLine(b, K - 16, 500); }, 19050},
                       {"closed above bar K-1's open, recent top volume",
                        [](RuleBench &b) { b.x.AS4 = 1150; b.x.BAK = 5; }, 19050},
                       {"the same on an old top volume and low, the line up since bar K-7",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AS4 = 1150; x.BAK = 115; x.AKKE = 128;
                            SetLine(b, K - 7, 490);
                        },
                        29995},
                   });

    auto sub2 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.AS8 = x.AL8 = 500; x.AXKE = 3;
        x.AS1 = 1000; x.AS4 = 1050; x.AL1 = 900; x.AL4 = 950; x.AKKE = 112; x.AKKEO = 100; x.BAK = 50;
        b.setCandle(K - 2, 1000, 1000, 900, 900);
        Falling(b, K - 3);
        Rising(b, K - 4);
    };
    // The low's age flips the code at one bar: 112 back gives 29995, 111 back 17320.
    CheckRuleCases(&VoskRule11130, sub2,
                   {
                       {"low 112 back", [](RuleBench &) {}, 29995},
                       {"low 111 back", [](RuleBench &b) { b.x.AKKE = 111; }, 17320},
                   });
}

TEST(VoskRule11130, Blocks14To16AroundTheHigh)
{
    auto block14 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AS1 = 1100; x.AS2 = 1200; x.AS4 = 1000; x.AL1 = 1010; x.AL4 = 1050; x.AL3 = 1020;
        Rising(b, K - 2);
        Falling(b, K - 3);
        Falling(b, K - 4);
    };
    CheckRuleCases(&VoskRule11130, block14,
                   {
                       {"bar K-1 not at its high", [](RuleBench &) {}, 20540},
                       {"bar K-1's high age above 0, bar K-3's low high",
                        [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 1; }, 11130},
                   });

    auto block15 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AS1 = 1100; x.AS4 = 1000; x.AL1 = 1010; x.AL4 = 1020; x.AL3 = 900; x.AS8 = 500;
        b.setCandle(K - 2, 850, 890, 850, 880);
        SetLine(b, K - 5, 490);
    };
    CheckRuleCases(&VoskRule11130, block15,
                   {
                       {"the line moved since 5 bars back", [](RuleBench &) {}, 22120},
                       {"the line as 5 bars back", [](RuleBench &b) { SetLine(b, K - 5, 500); }, 14330},
                   });

    auto block16 = [](RuleBench &b) {
        WideRange(b);
        CalcContext &x = b.x;
        x.AXKE = 1; x.AS1 = 1000; x.AS4 = 1010; x.AL1 = 1100; x.AL4 = 1000;
        b.setCandle(K - 2, 1010, 1030, 900, 1020);
        Rising(b, K - 3);
        Falling(b, K - 4);
    };
    // Bar K-1 falls from 1100 to 1000, 100 / 1100 or about 9.1 %, giving 16680; closing at 990
    // makes 110 / 1100 = 10 % and 20460.
    CheckRuleCases(&VoskRule11130, block16,
                   {
                       {"bar K-1 fell less than 9.4 %", [](RuleBench &) {}, 16680},
                       {"bar K-1 fell more", [](RuleBench &b) { b.x.AL4 = 990; }, 20460},
                   });
}
