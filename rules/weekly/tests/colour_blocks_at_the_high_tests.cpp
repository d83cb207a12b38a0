// VoskRule11750 on values set by hand: each block from a state where it opens,
// and the final stage.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// The bar index the cases set values around.
constexpr int K = RuleBench::K;

// At a new window high far above a window low at least 105 bars back.
void AtHigh(RuleBench &b, int32_t ax, int32_t ak)
{
    // Most cases pass an ax three times ak (300 and 100). The "range" rows vary AX against this
    // AK, for example 500 / 100 for range 5.
    b.x.AXKE = 0; b.x.AKKE = 105; b.x.AX = ax; b.x.AK = ak;
}

}  // namespace

TEST(VoskRule11750, BlocksOneToThree)
{
    // From 15940: a rise run 8 back with AXKEO 53 gives 22790, and column 23 of K-1 at 61 gives
    // 22750. Lowering column 19 of K-1 from 3 to 2 gives kIncoming.
    CheckRule(&VoskRule11750,
              [](RuleBench &b) {
                  White(b, 0); White(b, 1); Black(b, 2); White(b, 3); White(b, 4);
                  AtHigh(b, 300, 100);
                  b.x.LCN2 = 1; b.x.KKE2 = 4; b.x.IndRef(K - 1, 19) = 3; b.x.AXKEO = 60;
              },
              {
                  {"no alternative", [](RuleBench &) {}, 15940},
                  {"rise run 8 back, line high near", [](RuleBench &b) { b.x.KKE2 = 8; b.x.AXKEO = 53; }, 22790},
                  {"bar K-1's high older than the line high", [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 61; }, 22750},
                  {"low after the high 2 back for bar K-1", [](RuleBench &b) { b.x.IndRef(K - 1, 19) = 2; }, kIncoming},
              });
    CheckRule(&VoskRule11750,
              [](RuleBench &b) {
                  // Bar K is white, 100 to 110, after black bars K-1 to K-3. Setting BTPK to 1
                  // turns 16720 into kIncoming.
                  SetCandleAndVars(b, K, 100, 111, 99, 110);
                  Black(b, 1); Black(b, 2); Black(b, 3); White(b, 4);
                  AtHigh(b, 300, 100);
                  b.x.AXKE = 6; b.x.LCN = 1; b.x.KKE = 4; b.x.AKKEO = 72; b.x.ABTK = 2;
              },
              {
                  {"white bar after three black ones", [](RuleBench &) {}, 16720},
                  {"top of the run not on bar K: the block decides nothing", [](RuleBench &b) { b.x.BTPK = 1; }, kIncoming},
              });
    auto block3 = [](RuleBench &b) {
        // Bars K-3 to K-1 are black. Bar K rising from 1000 to 1150, 15 % exactly, gives 15530. A
        // close of 1151 is just above 15 % and gives 29995, unless BAK is 1, which brings back
        // 15530.
        SetCandleAndVars(b, K - 1, 990, 995, 960, 970);
        SetCandleAndVars(b, K - 2, 995, 998, 970, 980);
        SetCandleAndVars(b, K - 3, 999, 999, 980, 985);
        SetCandleAndVars(b, K, 1000, 1160, 1000, 1150);
        AtHigh(b, 2600, 1000);
    };
    CheckRule(&VoskRule11750, block3,
              {
                  {"up 15 % exactly after two black bars, top volume on bar K", [](RuleBench &) {}, 15530},
                  {"up more than 15 %", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 1160, 1000, 1151); }, 29995},
                  {"top volume older", [](RuleBench &b) { b.x.BAK = 1; SetCandleAndVars(b, K, 1000, 1160, 1000, 1151); },
                   15530},
                  {"after three white bars on a rising line",
                   [](RuleBench &b) {
                       // Bars K-2, K-1 and K-4 turn white, with AS8 above AL8. LCN2 of 5 gives
                       // 21830; LCN2 of 2 with BAK 9 gives 13980.
                       SetCandleAndVars(b, K - 1, 900, 995, 900, 990);
                       SetCandleAndVars(b, K - 2, 880, 900, 880, 895);
                       SetCandleAndVars(b, K - 4, 800, 860, 800, 850);
                       b.x.AS8 = 2; b.x.AL8 = 1; b.x.KKE2 = 2; b.x.LCN2 = 5;
                   },
                   21830},
                  {"... on a short rise run",
                   [](RuleBench &b) {
                       SetCandleAndVars(b, K - 1, 900, 995, 900, 990);
                       SetCandleAndVars(b, K - 2, 880, 900, 880, 895);
                       SetCandleAndVars(b, K - 4, 800, 860, 800, 850);
                       b.x.AS8 = 2; b.x.AL8 = 1; b.x.KKE2 = 2; b.x.LCN2 = 2; b.x.BAK = 9;
                   },
                   13980},
                  {"bars K-1 and K-2 of mixed colours", [](RuleBench &b) { White(b, 2); }, kIncoming},
              });
}

TEST(VoskRule11750, BlocksFourToSevenAtTheWindowHigh)
{
    // Bars K to K-3 are white after a black K-4, with AX 301, just above three times AK.
    auto fourWhite = [](RuleBench &b) {
        White(b, 0); White(b, 1); White(b, 2); White(b, 3); Black(b, 4);
        AtHigh(b, 301, 100);
        b.x.KKE2 = 10; b.x.AKKEO = 105; b.x.LCN2 = 3;
    };
    // KKE2 is 10, and the row labelled for the rise run's start sets column 15 on bar K - 10. With
    // K-4 white instead: LCN2 4 and AS8 above AL8 give 14230, KKE2 3 gives 21100, and a flat line
    // gives 14070. AX 421, 4.21 times AK, with BAK 16 gives 29995.
    CheckRule(&VoskRule11750, fourWhite,
              {
                  {"after a black bar, rise run of 3", [](RuleBench &) {}, 13210},
                  {"... short rise run, top volume on bar K", [](RuleBench &b) { b.x.KKE2 = 7; }, 29995},
                  {"bar K-1 below its own window high", [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 1; }, kIncoming},
                  {"rise run started from a fall score of 2", [](RuleBench &b) { b.x.IndRef(K - 10, 15) = 2; }, kIncoming},
                  {"after a white bar, rise run of 4, line rising",
                   [](RuleBench &b) { White(b, 4); b.x.LCN2 = 4; b.x.AS8 = 2; b.x.AL8 = 1; }, 14230},
                  {"... rise run 3 back", [](RuleBench &b) { White(b, 4); b.x.LCN2 = 4; b.x.AS8 = 2; b.x.AL8 = 1; b.x.KKE2 = 3; },
                   21100},
                  {"... line flat", [](RuleBench &b) { White(b, 4); b.x.LCN2 = 4; }, 14070},
                  {"... line flat, range above 4.2",
                   [](RuleBench &b) { White(b, 4); b.x.LCN2 = 4; b.x.AX = 421; b.x.BAK = 16; b.x.AKKEO = 107; }, 29995},
              });
    // A black bar K after three white ones, with AX 400 (four times AK), gives 15430. AX 500, five
    // times, gives kIncoming.
    CheckRule(&VoskRule11750,
              [](RuleBench &b) {
                  Black(b, 0); White(b, 1); White(b, 2); White(b, 3);
                  AtHigh(b, 400, 100);
                  b.x.LCN2 = 5; b.x.KKE2 = 10; b.x.BAK = 10;
              },
              {
                  {"black bar after three white ones", [](RuleBench &) {}, 15430},
                  {"long upper shadow, top volume near",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 110, 120, 99, 100); b.x.AL3 = 100; b.x.BAK = 3; }, 29995},
                  {"range 5 exactly", [](RuleBench &b) { b.x.AX = 500; }, kIncoming},
              });
    // Block 7: black, white, white, black; upper shadow 40 = 4 bodies.
    CheckRule(&VoskRule11750,
              [](RuleBench &b) {
                  // Bar K's upper shadow is 150 - 110 = 40 and its body 110 - 100 = 10, four
                  // bodies exactly, giving 16540. A high of 151 makes the shadow 41 and gives
                  // 29995. AX 250 against AK 100 gives kIncoming.
                  SetCandleAndVars(b, K, 110, 150, 99, 100);
                  SetCandleAndVars(b, K - 1, 90, 106, 89, 105);
                  White(b, 2); Black(b, 3);
                  AtHigh(b, 300, 100);
                  b.x.LCN2 = 3; b.x.AKKE = 128; b.x.AKKEO = 117; b.x.BAK = 42;
              },
              {
                  {"upper shadow exactly 4 bodies", [](RuleBench &) {}, 16540},
                  {"upper shadow above 4 bodies", [](RuleBench &b) { SetCandleAndVars(b, K, 110, 151, 99, 100); }, 29995},
                  {"range 2.5 exactly", [](RuleBench &b) { b.x.AX = 250; }, kIncoming},
              });
}

TEST(VoskRule11750, BlocksEightToElevenAndTheFinalStage)
{
    // A white bar above bar K-1's high after a small white bar K-1.
    auto smallWhiteAfterFlat = [](RuleBench &b) {
        // Bar K opens at 103, above bar K-1's high of 102. Bar K-1's body is only 100 to 101.
        SetCandleAndVars(b, K - 1, 100, 102, 99, 101);
        SetCandleAndVars(b, K, 103, 110, 103, 108);
        AtHigh(b, 300, 100);
        b.x.KKE2 = 10;
    };
    CheckRule(&VoskRule11750, smallWhiteAfterFlat,
              {
                  {"line rising, rise run of 4", [](RuleBench &b) { b.x.AS8 = 2; b.x.AL8 = 1; b.x.LCN2 = 4; }, 21340},
                  {"... after a long fall run of 2",
                   [](RuleBench &b) {
                       b.x.AS8 = 2; b.x.AL8 = 1; b.x.LCN2 = 4;
                       // The fall run on bar K - 10 has 26.5 in column 16, and column 17 is set at
                       // K - 10 - 26 = K - 36. Together they turn 21340 into 19995.
                       b.x.IndRef(K - 10, 15) = 2; b.x.IndRef(K - 10, 16) = 26.5; b.x.IndRef(K - 36, 17) = 4;
                   },
                   19995},
                  {"line flat, rise run of 3", [](RuleBench &b) { b.x.LCN2 = 3; }, 13080},
                  {"line flat, low at the window start",
                   [](RuleBench &b) { b.x.LCN2 = 3; b.x.AKKE = 129; b.x.AKKEO = 124; }, 21820},
              });
    // A black bar engulfing a white bar K-1.
    auto insideBlack = [](RuleBench &b) {
        // Bar K's body, 112 to 98, covers bar K-1's body, 100 to 110. AX 449 gives 21010, and 450,
        // 4.5 times AK, gives kIncoming.
        SetCandleAndVars(b, K - 1, 100, 115, 99, 110);
        SetCandleAndVars(b, K, 112, 116, 95, 98);
        AtHigh(b, 300, 100);
        b.x.KKE2 = 10;
    };
    CheckRule(&VoskRule11750, insideBlack,
              {
                  {"rise run of 6, line flat", [](RuleBench &b) { b.x.LCN2 = 6; b.x.AX = 449; }, 21010},
                  {"range 4.5 exactly", [](RuleBench &b) { b.x.LCN2 = 6; b.x.AX = 450; }, kIncoming},
              });
    // Two large black bars one bar after the window high.
    auto afterHigh = [](RuleBench &b) {
        // Bar K's high of 990 is below bar K-1's low of 1000, a gap down after two falling bars.
        SetCandleAndVars(b, K, 980, 990, 900, 920);
        SetCandleAndVars(b, K - 1, 1100, 1110, 1000, 1040);
        White(b, 2);
        b.x.KKE = 1; b.x.LCN = 1; b.x.AXKE = 1; b.x.AX = 1200; b.x.AK = 500; b.x.AKKE = 70; b.x.AKKEO = 70;
    };
    // The gap alone gives 12500, and with AKKE 60, AKKEO 59 and BAK 21 it gives 29995. In the
    // no-gap rows, K-2's body of 1045 to 1048 lies inside K-1's body of 1100 to 1040. With AL3 800
    // this gives 12480, and AXKEO 2 turns it into 29995.
    CheckRule(&VoskRule11750, afterHigh,
              {
                  {"bar K gaps down", [](RuleBench &) {}, 12500},
                  {"bar K gaps down near the low", [](RuleBench &b) { b.x.AKKE = 60; b.x.AKKEO = 59; b.x.BAK = 21; }, 29995},
                  {"no gap, bar K-1 engulfing bar K-2",
                   [](RuleBench &b) { b.x.AL3 = 800; b.setCandle(K - 2, 1045, 1050, 1040, 1048); },
                   12480},
                  {"... line high older", [](RuleBench &b) { b.x.AL3 = 800; b.setCandle(K - 2, 1045, 1050, 1040, 1048); b.x.AXKEO = 2; },
                   29995},
              });
    // The final stage: a white bar after two large black bars two bars below the high.
    auto finalStage = [](RuleBench &b) {
        // Bars K-2 and K-1 are large black bars (1100→1040 and 1000→940) after a white K-3. Bar K
        // is white, 900 to 950.
        SetCandleAndVars(b, K, 900, 960, 890, 950);
        SetCandleAndVars(b, K - 1, 1000, 1010, 900, 940);
        SetCandleAndVars(b, K - 2, 1100, 1110, 1000, 1040);
        SetCandleAndVars(b, K - 3, 1000, 1100, 990, 1090);
        b.setCandle(K - 4, 900, 1000, 900, 990);
        b.x.KKE = 2; b.x.AXKE = 2; b.x.AX = 1200; b.x.AK = 500; b.x.AKKE = 105;
    };
    // LCN 1 gives 17070, but column 23 of K-3 at 5 gives kIncoming. LCN 2 with AS8 below AL8 gives
    // 11750, and bar K from 800 to 920, up 15 %, gives kIncoming.
    CheckRule(&VoskRule11750, finalStage,
              {
                  {"fall run of 1, line flat", [](RuleBench &b) { b.x.LCN = 1; }, 17070},
                  {"... bar K-3 was 5 bars from its high", [](RuleBench &b) { b.x.LCN = 1; b.x.IndRef(K - 3, 23) = 5; },
                   kIncoming},
                  {"fall run of 2, line falling", [](RuleBench &b) { b.x.LCN = 2; b.x.AS8 = 1; b.x.AL8 = 2; }, 11750},
                  {"... bar K up 15 %",
                   [](RuleBench &b) { b.x.LCN = 2; b.x.AS8 = 1; b.x.AL8 = 2; SetCandleAndVars(b, K, 800, 960, 790, 920); },
                   kIncoming},
              });
}
