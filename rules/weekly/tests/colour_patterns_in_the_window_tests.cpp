// The rules VoskRule13240 to VoskRule14600 on values set by hand: each block
// from a state where it opens.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// The bar index the cases set values around.
constexpr int K = RuleBench::K;

// Shortly after the window low, long after the window high, the rise run
// starting at the line low.
void NearTheLow(RuleBench &b, int32_t lcn2, int32_t kke2)
{
    CalcContext &x = b.x;
    // AKKEO is set to kke2, so the two stay equal unless a case sets one of them again.
    x.LCN2 = lcn2; x.KKE2 = kke2; x.AKKEO = kke2; x.AKKE = 20; x.AXKE = 110;
}

}  // namespace

TEST(VoskRule13240, BlocksShortlyAfterTheWindowLow)
{
    // With KKE2 at 10, the fall-run values are set on bar K - 10. A column 16 value of 42 gives
    // 17770, and 41 gives kIncoming.
    CheckRule(&VoskRule13240,
              [](RuleBench &b) {
                  Black(b, 0); White(b, 1); White(b, 2); Black(b, 3); Black(b, 4);
                  NearTheLow(b, 2, 10);
                  b.x.IndRef(K - 10, 16) = 42; b.x.IndRef(K - 10, 15) = 5;
              },
              {
                  {"block 1", [](RuleBench &) {}, 17770},
                  {"block 1 opens, its fall run too short", [](RuleBench &b) { b.x.IndRef(K - 10, 16) = 41; }, kIncoming},
              });
    auto block2 = [](RuleBench &b) {
        // Bar K-1's high is 1000, and bar K's low of 1095 is 9.5 % above it exactly, giving 22690.
        // A low of 1096 gives 15660, as does BTPK 17.
        SetCandleAndVars(b, K - 1, 900, 1000, 890, 990);
        SetCandleAndVars(b, K, 1100, 1200, 1095, 1190);
        White(b, 2); White(b, 3); Black(b, 4);
        NearTheLow(b, 3, 5);
        b.x.IndRef(K - 5, 15) = 4;
    };
    CheckRule(&VoskRule13240, block2,
              {
                  {"low 9.5 % above bar K-1's high exactly", [](RuleBench &) {}, 22690},
                  {"low more than 9.5 % above", [](RuleBench &b) { SetCandleAndVars(b, K, 1100, 1200, 1096, 1190); }, 15660},
                  {"top of the run far back", [](RuleBench &b) { b.x.BTPK = 17; }, 15660},
              });
    auto block3 = [](RuleBench &b) {
        White(b, 0); White(b, 2); White(b, 3); Black(b, 4);
        SetCandleAndVars(b, K - 1, 100, 106, 99, 105);
        NearTheLow(b, 1, 2);
        CalcContext &x = b.x;
        x.AX = 100; x.AK = 60; x.BAK = 79;
        x.IndRef(K - 2, 15) = 3; x.IndRef(K - 2, 16) = 80.5;  // that fall run began at bar K-82
        // AXO is 50, the same value as column 8 at K - 83, the bar before the fall run. Changing
        // that to 49 gives 17910, as does AXKE 129 with column 8 at K - 40 set to AL8.
        x.AXO = 50; x.IntRef(K - 129, 8) = 45; x.IntRef(K - 83, 8) = 50;
    };
    CheckRule(&VoskRule13240, block3,
              {
                  {"no alternative", [](RuleBench &) {}, 22750},
                  {"line before the fall run below the line high", [](RuleBench &b) { b.x.IntRef(K - 83, 8) = 49; }, 17910},
                  {"window high at its start", [](RuleBench &b) { b.x.AXKE = 129; b.x.IntRef(K - 40, 8) = b.x.AL8; }, 17910},
              });
    auto block4 = [](RuleBench &b) {
        // Bar K is white, 98 to 112, after black bars K-1 and K-2, and AS8 2 gives kIncoming. A
        // fall run of 4 at K-5 gives 15330, or 22330 with BTPK 3, AKKE 15 and BAK 83.
        SetCandleAndVars(b, K, 98, 115, 97, 112);
        Black(b, 1); Black(b, 2); White(b, 3);
        NearTheLow(b, 3, 5);
    };
    CheckRule(&VoskRule13240, block4,
              {
                  {"after a short fall run, line flat, top of the run on bar K", [](RuleBench &) {}, 17860},
                  {"after a short fall run, line rising", [](RuleBench &b) { b.x.AS8 = 2; }, kIncoming},
                  {"after a fall run of 4", [](RuleBench &b) { b.x.IndRef(K - 5, 15) = 4; }, 15330},
                  {"after a fall run of 4, top volume long ago",
                   [](RuleBench &b) { b.x.IndRef(K - 5, 15) = 4; b.x.BTPK = 3; b.x.AKKE = 15; b.x.BAK = 83; }, 22330},
              });
    auto block5 = [](RuleBench &b) {
        // Three white bars after a black K-3 give 28550. Column 16 of K-5 at 20, with AS8 equal to
        // K-2's column 8 (both 7), gives 13240.
        White(b, 0); White(b, 1); White(b, 2); Black(b, 3);
        NearTheLow(b, 2, 5);
        b.x.BAK = 105; b.x.AX = 300; b.x.AK = 100; b.x.IndRef(K - 5, 15) = 4;
    };
    CheckRule(&VoskRule13240, block5,
              {
                  {"no alternative", [](RuleBench &) {}, 28550},
                  {"long fall run before, line as two bars back",
                   [](RuleBench &b) { b.x.IndRef(K - 5, 16) = 20; b.x.AS8 = 7; b.x.IntRef(K - 2, 8) = 7; }, 13240},
              });
    // Block 6: three white bars with upper shadows, long after the high.
    auto shadowed = [](RuleBench &b, int j) { SetCandleAndVars(b, j, 100, 115, 99, 110); };
    // Each shadowed bar has a body from 100 to 110 and an upper shadow from 110 to 115.
    auto block6 = [&](RuleBench &b) {
        shadowed(b, K); shadowed(b, K - 1); shadowed(b, K - 2);
        NearTheLow(b, 2, 5);
        b.x.AXKE = 60; b.x.AX = 300; b.x.AK = 100;
    };
    // BAK 24 gives 15560 and 23 gives 22560. Four shadowed bars after a black K-4 give 16150, and
    // 29995 with LCN2, KKE2 and AKKEO at 1. K-2's high lowered to its close of 110, so no shadow,
    // gives kIncoming.
    CheckRule(&VoskRule13240, block6,
              {
                  {"after a black bar, top volume 24 back", [](RuleBench &b) { Black(b, 3); b.x.BAK = 24; }, 15560},
                  {"after a black bar, top volume 23 back", [](RuleBench &b) { Black(b, 3); b.x.BAK = 23; }, 22560},
                  {"four white bars after a black one", [&](RuleBench &b) { shadowed(b, K - 3); Black(b, 4); }, 16150},
                  {"... first step of a rise run",
                   [&](RuleBench &b) { shadowed(b, K - 3); Black(b, 4); b.x.LCN2 = 1; b.x.KKE2 = b.x.AKKEO = 1; }, 29995},
                  {"bar K-2 without an upper shadow", [](RuleBench &b) { Black(b, 3); b.x.IntRef(K - 2, 2) = 110; },
                   kIncoming},
              });
}

TEST(VoskRule17340, TwoStages)
{
    // With KKE2 at 5, the fall run sits on bar K - 5. A column 16 value of 23 gives 19070, and 22
    // gives kIncoming.
    auto sixBars = [](RuleBench &b) {
        Black(b, 0); White(b, 1); Black(b, 2); White(b, 3); White(b, 4); Black(b, 5);
        CalcContext &x = b.x;
        x.LCN2 = 2; x.KKE2 = 5; x.AKKE = 20; x.AXKE = 101; x.BAK = 27;
        x.IndRef(K - 5, 15) = 4; x.IndRef(K - 5, 16) = 23;
    };
    CheckRule(&VoskRule17340, sixBars,
              {
                  {"six-bar pattern after a long fall run", [](RuleBench &) {}, 19070},
                  {"six-bar pattern after a short fall run", [](RuleBench &b) { b.x.IndRef(K - 5, 16) = 22; }, kIncoming},
              });
    auto whiteAfterTwoBlack = [](RuleBench &b) {
        // The lows rise bar by bar: 89 at K-3, then 90, 91 and 92 at K. Bars K-2 and K-1 are black
        // and K is white.
        SetCandleAndVars(b, K, 100, 111, 92, 110);
        SetCandleAndVars(b, K - 1, 110, 111, 91, 100);
        SetCandleAndVars(b, K - 2, 110, 111, 90, 100);
        b.x.IntRef(K - 3, 3) = 89;
        CalcContext &x = b.x;
        x.AX = 300; x.AK = 100; x.LCN2 = 2; x.KKE2 = x.AKKEO = 5; x.AKKE = 20; x.AXKE = 101; x.BAK = 27; x.BTPK = 3;
    };
    // BTPK 0 gives kIncoming. AK 180 against AX 300 is 60 % exactly and gives kIncoming, against
    // 100 of 300 in the base.
    CheckRule(&VoskRule17340, whiteAfterTwoBlack,
              {
                  {"rising lows", [](RuleBench &) {}, 17340},
                  {"top of the run on bar K", [](RuleBench &b) { b.x.BTPK = 0; }, kIncoming},
                  {"low 60 % of the high exactly", [](RuleBench &b) { b.x.AK = 180; }, kIncoming},
              });
}

TEST(VoskRule13130, FourBlocks)
{
    CheckRule(&VoskRule13130,
              [](RuleBench &b) {
                  // Bar K falling from 100 to 95, 5 %, after two black bars gives 17210, and 29995
                  // with KKE 7 and BAK 11. A fall from 1000 to 951, 4.9 %, gives kIncoming.
                  SetCandleAndVars(b, K, 100, 101, 90, 95);
                  Black(b, 1); Black(b, 2);
                  CalcContext &x = b.x;
                  x.LCN = 2; x.AX = 300; x.AK = 80; x.AXKE = 10; x.AKKE = 50; x.KKE = 10;
              },
              {
                  {"black bars far below the high", [](RuleBench &) {}, 17210},
                  {"top volume between high and low, fall step recent",
                   [](RuleBench &b) { b.x.KKE = 7; b.x.BAK = 11; }, 29995},
                  {"fell 4.9 % exactly", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 1001, 900, 951); }, kIncoming},
              });
    auto block2 = [](RuleBench &b) {
        Black(b, 0); White(b, 1); Black(b, 2);
        CalcContext &x = b.x;
        // AKKEO 79 gives 16880, while 80 gives 28520, as does AKKEO 19 with KKE2 20. A doji K-2
        // gives 29710, and column 23 of K-4 at 1 gives kIncoming.
        x.LCN2 = 2; x.AXKE = 2; x.AX = 300; x.AK = 100; x.AKKEO = 79; x.KKE2 = 5;
    };
    CheckRule(&VoskRule13130, block2,
              {
                  {"line low near, rise run short", [](RuleBench &) {}, 16880},
                  {"... far range, limit-up bar near",
                   [](RuleBench &b) { b.x.AKKE = 95; b.x.STK2 = 9; b.x.AX = 594; }, 29995},
                  {"line low near, rise run long: both hold", [](RuleBench &b) { b.x.AKKEO = 19; b.x.KKE2 = 20; }, 28520},
                  {"line low far", [](RuleBench &b) { b.x.AKKEO = 80; }, 28520},
                  {"bar K-2 a doji", [](RuleBench &b) { SetCandleAndVars(b, K - 2, 100, 110, 90, 100); }, 29710},
                  {"bar K-4 was not its window high", [](RuleBench &b) { b.x.IndRef(K - 4, 23) = 1; }, kIncoming},
              });
    CheckRule(&VoskRule13130,
              [](RuleBench &b) {
                  // Bars K and K-1, both 85 to 90, lie inside bar K-2's body of 100 to 80. AX 151
                  // against AK 100 gives 15960, and 150, 1.5 times, gives kIncoming.
                  SetCandleAndVars(b, K, 85, 95, 82, 90);
                  SetCandleAndVars(b, K - 1, 85, 95, 81, 90);
                  b.setCandle(K - 2, 100, 101, 79, 80);
                  CalcContext &x = b.x;
                  x.LCN2 = 1; x.AXKE = 53; x.AKKE = 60; x.AX = 151; x.AK = 100;
              },
              {
                  {"two white bars inside a black bar's body", [](RuleBench &) {}, 15960},
                  {"range 1.5 exactly", [](RuleBench &b) { b.x.AX = 150; }, kIncoming},
              });
    CheckRule(&VoskRule13130,
              [](RuleBench &b) {
                  // Bar K-4 spans 50 to 200, with AXKE 4. Bars K-3 to K stay inside its range, and
                  // raising K-3's high to 200 gives kIncoming.
                  b.setCandle(K - 4, 100, 200, 50, 150);
                  SetCandleAndVars(b, K, 100, 120, 90, 106);
                  SetCandleAndVars(b, K - 1, 100, 120, 90, 110);
                  b.setCandle(K - 2, 100, 120, 90, 110);
                  b.setCandle(K - 3, 100, 120, 90, 110);
                  b.x.AXKE = 4; b.x.LCN2 = 2; b.x.AX = 201; b.x.AK = 100;
              },
              {
                  {"bars inside the window-high bar", [](RuleBench &) {}, 13130},
                  {"bar K-3's high on bar K-4's", [](RuleBench &b) { b.x.IntRef(K - 3, 2) = 200; }, kIncoming},
              });
}

TEST(VoskRule14600, TenBlocks)
{
    CheckRule(&VoskRule14600,
              [](RuleBench &b) {
                  // Bar K opens at 120, above bar K-1's high of 110, and closes lower, after a
                  // white K-1 and a black K-2.
                  SetCandleAndVars(b, K - 1, 100, 110, 99, 109);
                  SetCandleAndVars(b, K, 120, 125, 114, 113);
                  Black(b, 2);
                  b.x.AKKE = 2; b.x.LCN = 1; b.x.KKE = 3; b.x.AXKEO = 3;
              },
              {
                  {"block 1: gap above a white bar, then a fall", [](RuleBench &) {}, 17020},
                  {"low 3 % above bar K-1's high exactly", [](RuleBench &b) { b.x.AS3 = 113; b.x.AL2 = 110; }, kIncoming},
              });
    auto block2 = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 110, 115, 104, 108);
        SetCandleAndVars(b, K, 100, 112, 99, 110);
        CalcContext &x = b.x;
        // With AXKEO 1 the result is 29995. AXKEO 5, equal to AS8 and AL8, gives 17920, as does a
        // white K-2.
        x.AX = 140; x.AK = 100; x.LCN = 1; x.AXKE = 53; x.AKKE = 60; x.IndRef(K - 1, 19) = 21; x.AXKEO = 1; x.AS8 = x.AL8 = 5;
    };
    CheckRule(&VoskRule14600, block2,
              {
                  {"no alternative", [](RuleBench &) {}, 29995},
                  {"line-high age equal to the line value", [](RuleBench &b) { b.x.AXKEO = 5; }, 17920},
                  {"bar K-2 white", [](RuleBench &b) { b.setCandle(K - 2, 100, 110, 99, 105); }, 17920},
              });
    CheckRule(&VoskRule14600,
              [](RuleBench &b) {
                  SetCandleAndVars(b, K, 1000, 1010, 950, 970);
                  Black(b, 1);
                  CalcContext &x = b.x;
                  x.AX = 140; x.AK = 100; x.LCN = 2; x.AXKE = 105; x.AKKE = 110; x.KKE = 50;
                  // Column 19 of K-1 at 49.5, with KKE 50, gives 17280; at 50 it gives kIncoming.
                  x.AS8 = 1; x.AL8 = 2; x.IndRef(K - 1, 19) = 49.5;
              },
              {
                  {"block 3: fall below the line, after the low after the high", [](RuleBench &) {}, 17280},
                  {"fall step 50 back, low after the high 50 back",
                   [](RuleBench &b) { b.x.IndRef(K - 1, 19) = 50; }, kIncoming},
              });
    CheckRule(&VoskRule14600,
              [](RuleBench &b) {
                  Black(b, 0); Black(b, 1); White(b, 2);
                  CalcContext &x = b.x;
                  // AXKE 110 gives 15390, and 129 gives kIncoming.
                  x.LCN = 2; x.KKE = 105; x.AS8 = 1; x.AL8 = 2; x.AXKE = 110; x.AKKE = 0; x.AX = 200; x.AK = 100;
              },
              {
                  {"block 5: black bars at the window low", [](RuleBench &) {}, 15390},
                  {"window high at the window start", [](RuleBench &b) { b.x.AXKE = 129; }, kIncoming},
              });
    CheckRule(&VoskRule14600,
              [](RuleBench &b) {
                  SetCandleAndVars(b, K - 1, 110, 115, 104, 108);
                  SetCandleAndVars(b, K, 100, 103, 90, 95);
                  CalcContext &x = b.x;
                  // BBX 2001 against column 27 of K-1 at 1000 is just above twice and gives 22810,
                  // and KKE 101 gives 17940. BBX 2000, exactly twice, gives kIncoming.
                  x.AS8 = 1; x.AL8 = 2; x.AKKE = 0; x.BBX = 2001; x.IndRef(K - 1, 27) = 1000; x.LCN = 2; x.KKE = 17;
              },
              {
                  {"block 6: gap down on twice the volume", [](RuleBench &) {}, 22810},
                  {"fall step 101 back", [](RuleBench &b) { b.x.KKE = 101; }, 17940},
                  {"volume exactly twice", [](RuleBench &b) { b.x.BBX = 2000; }, kIncoming},
              });
    // Block 7: a white bar gapping down at the lowest line of the window.
    auto block7 = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 110, 115, 104, 108);
        SetCandleAndVars(b, K, 95, 103, 90, 100);
        CalcContext &x = b.x;
        x.LCN = 2; x.AS8 = 1; x.AL8 = 2; x.AXKE = 30; x.AKKE = 100; x.KKE = 20; x.AXKEO = 20;
        // Column 31 of K-1 equals column 8 at K - 129 (both 7). KKE and AXKEO of 20 give 16840 and
        // 28 gives 29995, while 8, 62 or an AKKE of 119 give kIncoming.
        x.IntRef(K - 129, 8) = 7; x.IndRef(K - 1, 31) = 7; x.IndRef(K - 1, 32) = 102;
    };
    CheckRule(&VoskRule14600, block7,
              {
                  {"fall step 20 back", [](RuleBench &) {}, 16840},
                  {"fall step 28 back, line high 28 back", [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 28; }, 29995},
                  {"fall step 8 back", [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 8; }, kIncoming},
                  {"fall step 62 back", [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 62; }, kIncoming},
                  {"low 119 back", [](RuleBench &b) { b.x.AKKE = 119; }, kIncoming},
              });
    auto block8 = [](RuleBench &b) {
        Black(b, 0); White(b, 1); White(b, 2);
        CalcContext &x = b.x;
        // The base gives kIncoming. A white K-3 with AXKE 13 gives 22980. AXKE 41 with K-3's
        // column 31 equal to column 8 at K - 129 gives 17960.
        x.LCN = 2; x.AXKE = 10; x.AKKE = 100; x.KKE = 5; x.AXKEO = 5;
    };
    CheckRule(&VoskRule14600, block8,
              {
                  {"no alternative", [](RuleBench &) {}, kIncoming},
                  {"three white bars", [](RuleBench &b) { White(b, 3); b.x.AXKE = 13; }, 22980},
                  {"lowest line of bar K-3's window at the window start",
                   [](RuleBench &b) { b.x.AXKE = 41; b.x.IntRef(K - 129, 8) = 7; b.x.IndRef(K - 3, 31) = 7; b.x.IndRef(K - 3, 32) = 106; },
                   17960},
              });
    auto block9 = [](RuleBench &b) {
        Black(b, 0); White(b, 1); Black(b, 2);
        CalcContext &x = b.x;
        x.LCN = 2; x.AKKE = 0; x.AXKE = 40; x.KKE = 5; x.AXKEO = 5;
        // The base gives 16960. KKE and AXKEO at 2 with a white K-3 give 29995.
        x.IntRef(K - 129, 8) = 7; x.IndRef(K - 5, 31) = 7; x.IndRef(K - 1, 26) = 41;
    };
    CheckRule(&VoskRule14600, block9,
              {
                  {"no alternative keeps 16960", [](RuleBench &) {}, 16960},
                  {"fall step 2 back after a white bar K-3", [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 2; White(b, 3); }, 29995},
              });
    auto block10 = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 100, 110, 99, 108);
        // Bar K's low of 111 is above bar K-1's high of 110. AXKE 51 with KKE and AXKEO at 39
        // gives 29995, and column 26 of K-3 at 129 gives kIncoming.
        SetCandleAndVars(b, K, 112, 120, 111, 118);
        Black(b, 2);
        CalcContext &x = b.x;
        x.LCN = 2; x.AKKE = 1; x.AXKE = 52; x.KKE = 5; x.AXKEO = 5;
        x.IntRef(K - 129, 8) = 7; x.IndRef(K - 7, 31) = 7; x.IndRef(K - 3, 26) = 60;
    };
    CheckRule(&VoskRule14600, block10,
              {
                  {"gap up a bar after the low", [](RuleBench &) {}, 17650},
                  {"high 51 back, line high older, top volume on bar K",
                   [](RuleBench &b) { b.x.AXKE = 51; b.x.KKE = b.x.AXKEO = 39; }, 29995},
                  {"bar K-3's low at its window start", [](RuleBench &b) { b.x.IndRef(K - 3, 26) = 129; }, kIncoming},
              });
}
