// The rules VoskRule12260 to VoskRule14910 on values set by hand, with the
// interim values 110, 120 and 210 turned into each rule's codes.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// Runs VoskRule12260, 11810, 13420, 11520, 10610, 14350, 11370, 16140, 17750 and 14910 through
// CheckRule tables. A base lambda sets bars and CalcContext fields on a RuleBench, each case
// tweaks a few, and the third field is the expected code. An optional fourth field gives the value
// held on entry, 110, 120 or 210. Those cases show which code each rule turns that value into, or
// that it comes out unchanged. SetCandleAndVars and setCandle take an absolute bar index; K is the
// bench's current bar.
constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule12260, ReboundLongAfterTheWindowHigh)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AX / AK = 400 / 100 is the window range. ABT 250, the low after the high, is 62.5 % of
        // AX, between 220 (55 %) and 280 (70 %), which both fail. Per the case names, AS4 103 over
        // AS1 100 makes K white and AS4 96 makes it black.
        x.AX = 400; x.AK = 100; x.ABT = 250; x.AXKE = 79; x.AKKE = 100; x.ABTK = 9;
        x.AS1 = 100; x.AS4 = 103; x.AL1 = 100; x.AL4 = 96;
    };
    // AXKE 79 passes and 78 fails, and ABTK 9 passes and 10 fails, so both bounds are sharp at
    // these values.
    CheckRule(&VoskRule12260, base,
              {
                  {"white bar after a black one, line flat", [](RuleBench &) {}, 12260},
                  {"black bar, line flat", [](RuleBench &b) { b.x.AS4 = 96; }, 17410},
                  {"white bar, line moved", [](RuleBench &b) { b.x.AS8 = 1; }, 15240},
                  {"low after the high at 55 % exactly", [](RuleBench &b) { b.x.ABT = 220; }, kIncoming},
                  {"low after the high at 70 % exactly", [](RuleBench &b) { b.x.ABT = 280; }, kIncoming},
                  {"high 78 back", [](RuleBench &b) { b.x.AXKE = 78; }, kIncoming},
                  {"low after the high 10 back", [](RuleBench &b) { b.x.ABTK = 10; }, kIncoming},
              });
}

TEST(VoskRule11810, FiveCases)
{
    auto longFall4 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // K-1 is black from 1000 to 950, and K-2 is black too. KKE 101 puts the fall start at
        // K-101, whose line of 10 differs from K-129's until the last case sets that to 10 as
        // well.
        SetCandleAndVars(b, K - 1, 1000, 1010, 940, 950);
        Black(b, 2);
        x.LCN = 4; x.KKE = 101; x.BAK = 25; x.IntRef(K - 6, 8) = 10; x.AS8 = 9; x.IntRef(K - 101, 8) = 10;
    };
    // K is white from 1000. A close of 1072, 7.2 % up, keeps 17470, while 1073, 7.3 % exactly,
    // fails, yet an entry of 110 still becomes 17470.
    CheckRule(&VoskRule11810, longFall4,
              {
                  {"black bar", [](RuleBench &b) { SetCandleAndVars(b, K, 960, 970, 900, 910); }, 17470},
                  {"black bar after a long lower shadow, top volume a bar back",
                   [](RuleBench &b) {
                       SetCandleAndVars(b, K, 960, 970, 900, 910);
                       SetCandleAndVars(b, K - 1, 1000, 1060, 800, 950);
                       b.x.BAK = 1; b.x.AL8 = 1;
                   },
                   29995},
                  {"white bar up less than 7.3 %", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 1080, 990, 1072); }, 17470},
                  {"white bar up 7.3 % exactly", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 1080, 990, 1073); },
                   kIncoming},
                  {"... 110 on entry", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 1080, 990, 1073); }, 17470, 110},
                  {"line at the fall start as at the window start",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 960, 970, 900, 910); b.x.IntRef(K - 129, 8) = 10; }, kIncoming},
              });
    // A fall run of 5 with a gap above bar K-1: the first case does not open
    // (its fall step is 104 or more back), the third decides.
    CheckRule(&VoskRule11810,
              [](RuleBench &b) {
                  SetCandleAndVars(b, K - 1, 1000, 1010, 940, 950);
                  // K opens at 1020 with a low of 1015, above K-1's high of 1010. KKE 104 keeps
                  // the first case shut, as the comment above says.
                  SetCandleAndVars(b, K, 1020, 1060, 1015, 1040);
                  b.x.IntRef(K - 2, 3) = 1000;
                  b.x.LCN = 5; b.x.KKE = 104; b.x.AKKE = 1; b.x.AS8 = b.x.AL8 = 5; b.x.AX = 2000; b.x.AK = 900;
                  b.x.BAK = 10; b.x.AXKE = 110;
              },
              {
                  {"gap above bar K-1", [](RuleBench &) {}, 14290},
                  {"long upper shadow below the line two back",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 1020, 1080, 1015, 1040); b.x.IntRef(K - 2, 8) = 6; }, 29995},
              });
    // The fourth case: bar K-1's fall run of 5 that began 110 bars before it.
    auto runOfBarKMinus1 = [](RuleBench &b) {
        SetCandleAndVars(b, K, 100, 111, 99, 110);
        SetCandleAndVars(b, K - 1, 90, 99, 89, 98);
        b.setCandle(K - 2, 80, 89, 79, 88);
        b.x.IntRef(K - 3, 2) = 78;
        // Slots 15 and 16 of K-1's indicator row carry the run's score of 5 and its start 110 bars
        // back. K-109's line of 300 differs from the line at K-28, and making them equal gives
        // 29995.
        b.x.IndRef(K - 1, 15) = 5; b.x.IndRef(K - 1, 16) = 110; b.x.AKKE = 3;
        b.x.IntRef(K - 109, 8) = 300;
    };
    CheckRule(&VoskRule11810, runOfBarKMinus1,
              {
                  {"line then not as 28 bars back", [](RuleBench &) {}, 11810},
                  {"line then as 28 bars back", [](RuleBench &b) { b.x.IntRef(K - 28, 8) = 300; }, 29995},
              });
    // The fifth case: a black bar at a new high after four white bars.
    auto blackAtHigh = [](RuleBench &b) {
        Black(b, 0); White(b, 1); White(b, 2); White(b, 3); White(b, 4); White(b, 5);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.KKE2 = 3; x.AX = 300; x.AK = 100; x.AXKE = 0; x.AKKE = 105; x.AKKEO = 64;
        // K-82 and K-83 rise from 100 to 200, exactly twice, and BAK chooses which of them holds
        // the top volume. At K-83 a close of 200 gives 22060 and 201 gives 15110, so exactly
        // double does not count as doubled.
        b.setCandle(K - 82, 100, 201, 99, 200);
        b.setCandle(K - 83, 100, 201, 99, 200);
    };
    // With BAK 82, KKE2 3 gives 15110 and KKE2 2 gives 22060.
    CheckRule(&VoskRule11810, blackAtHigh,
              {
                  {"top volume 82 back", [](RuleBench &b) { b.x.BAK = 82; }, 15110},
                  {"top volume 83 back", [](RuleBench &b) { b.x.BAK = 83; }, 22060},
                  {"top volume 83 back on a bar that doubled",
                   [](RuleBench &b) { b.x.BAK = 83; b.setCandle(K - 83, 100, 201, 99, 201); }, 15110},
                  {"top volume 82 back, rise run 2 back", [](RuleBench &b) { b.x.BAK = 82; b.x.KKE2 = 2; }, 22060},
              });
}

TEST(VoskRule13420, BarsRightAfterACrossBelowTheAverage)
{
    auto crossedBelow = [](RuleBench &b) {
        // Column 12 of K-1 at 6 marks the cross below the average. 0 there removes it, and so does
        // 9 in the 14350 test.
        b.x.IntRef(K - 1, 12) = 6;
        SetCandleAndVars(b, K, 100, 101, 90, 95);
        CalcContext &x = b.x;
        x.AXKE = 10; x.AKKE = 50; x.AX = 180; x.AK = 100; x.LCN2 = 1; x.ABT = 150; x.KKE2 = 16;
        x.IntRef(K - 18, 8) = 3;
    };
    CheckRule(&VoskRule13420, crossedBelow,
              {
                  {"black bar after the cross", [](RuleBench &) {}, 13420},
                  {"line as 18 bars back at the window start",
                   [](RuleBench &b) { b.x.IntRef(K - 129, 8) = 5; b.x.IntRef(K - 18, 8) = 5; }, 29995},
                  {"low after the high at 94.5 %",
                   [](RuleBench &b) { b.x.ABT = 171; b.x.AX = 170; b.x.AKKE = 35; b.x.AXKE = 11; b.x.STK = 3; },
                   15030},
                  {"no cross on bar K-1", [](RuleBench &b) { b.x.IntRef(K - 1, 12) = 0; }, kIncoming},
              });
    // The cross here sits on K-2 and K-1 is black, so K is the white bar a bar later. Slot 19 of
    // K-1's indicator row at 1 shuts this branch.
    CheckRule(&VoskRule13420,
              [](RuleBench &b) {
                  b.x.IntRef(K - 2, 12) = 6;
                  SetCandleAndVars(b, K - 1, 100, 101, 90, 95);
                  SetCandleAndVars(b, K, 95, 101, 94, 100);
                  CalcContext &x = b.x;
                  x.AXKE = 10; x.AKKE = 50; x.AX = 130; x.AK = 100; x.ABT = 120;
              },
              {
                  {"white bar a bar later", [](RuleBench &) {}, 15950},
                  {"bar K-1 was after its low", [](RuleBench &b) { b.x.IndRef(K - 1, 19) = 1; }, kIncoming},
              });
    CheckRule(&VoskRule13420,
              [&](RuleBench &b) {
                  crossedBelow(b);
                  CalcContext &x = b.x;
                  // The low ABT 150 and the top after it, BTP 179, give a ratio just under 1.2;
                  // 180 is 1.2 exactly and fails.
                  x.AXKE = 60; x.AKKE = 40; x.ABTK = 30; x.LCN = 2; x.BTPK = 10; x.BAK = 1; x.ABT = 150; x.BTP = 179;
              },
              {
                  {"black bar, low older than the high", [](RuleBench &) {}, 17500},
                  {"top after the low 1.2 times it exactly", [](RuleBench &b) { b.x.BTP = 180; }, kIncoming},
              });
}

TEST(VoskRule11520, WhiteBarAtANewWindowHigh)
{
    auto base = [](RuleBench &b) {
        SetCandleAndVars(b, K, 100, 110, 99, 108);
        // K is white from 100 to 108, and AXKE 0 puts the window high of 110 on K itself.
        b.x.AXKE = 0; b.x.AX = 110; b.x.AK = 25; b.x.BAK = 1;
    };
    CheckRule(&VoskRule11520, base,
              {
                  {"previous high 10 back on a black bar: the marker", [](RuleBench &b) {
                       // Slot 23 of K-1's indicator row gives the previous high's distance: 10.5
                       // leads to K-11 and 9 to K-10, counted from K-1 without the fraction. K-11
                       // falls from 100 to 91, 9 %.
                       b.x.IndRef(K - 1, 23) = 10.5; b.setCandle(K - 11, 100, 101, 90, 91); }, 110},
                  {"... bar K's range 4.9 % exactly", [](RuleBench &b) {
                       b.x.IndRef(K - 1, 23) = 10.5; b.setCandle(K - 11, 100, 101, 90, 91);
                       // Low 1000 to high 1049 is a range of 4.9 %, which fails.
                       SetCandleAndVars(b, K, 1000, 1049, 1000, 1040); b.x.AK = 200; b.x.AX = 1049; }, kIncoming},
                  {"previous high 10 back on a bar down 9.5 % at most",
                   [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 10.5; b.setCandle(K - 11, 100, 101, 90, 92); }, kIncoming},
                  {"previous high 9 back", [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 9; b.setCandle(K - 10, 100, 101, 90, 91); },
                   kIncoming},
              });
    // Steps 3 and 4 judge the previous high (bar K-13) and the low after it.
    auto midRange = [&](RuleBench &b) {
        base(b);
        CalcContext &x = b.x;
        // Slot 23 at 12 puts the previous high at K-13. Slots 22 and 20 hold 1000 and 700.
        x.IndRef(K - 1, 23) = 12.0; x.IndRef(K - 1, 22) = 1000; x.IndRef(K - 1, 20) = 700; x.AX = 120; x.AK = 29;
        x.IndRef(K - 1, 19) = 5;
    };
    CheckRule(&VoskRule11520, midRange,
              {
                  {"previous high on a black bar", [](RuleBench &b) { b.setCandle(K - 13, 100, 101, 90, 91); }, 11520},
                  {"... with a long range on bar K",
                   [](RuleBench &b) { b.setCandle(K - 13, 100, 101, 90, 91); SetCandleAndVars(b, K, 100, 120, 99, 110); },
                   15290},
                  {"previous high on a white bar, line rising", [](RuleBench &b) { b.x.AS8 = 2; }, 20710},
                  {"... 110 on entry, nothing set", [](RuleBench &) {}, 15290, 110},
              });
    CheckRule(&VoskRule11520,
              [&](RuleBench &b) {
                  midRange(b);
                  b.x.IndRef(K - 1, 20) = 850; b.x.AK = 59;
                  // The previous high bar must rise strictly between 1 % and 2 %: 200 to 203 is
                  // 1.5 % and passes, while 100 to 101 and 100 to 102 fail. K-12 must fall more
                  // than 4 %: 100 to 95 passes and 100 to 96 fails.
                  b.setCandle(K - 12, 100, 101, 90, 95);
              },
              {
                  {"previous high bar up 1.5 %", [](RuleBench &b) { b.setCandle(K - 13, 200, 204, 199, 203); }, 17740},
                  {"previous high bar up 1 % exactly", [](RuleBench &b) { b.setCandle(K - 13, 100, 102, 99, 101); }, kIncoming},
                  {"previous high bar up 2 % exactly", [](RuleBench &b) { b.setCandle(K - 13, 100, 103, 99, 102); }, kIncoming},
                  {"bar after it down 4 % exactly",
                   [](RuleBench &b) { b.setCandle(K - 13, 200, 204, 199, 203); b.setCandle(K - 12, 100, 101, 90, 96); }, kIncoming},
              });
    // Step 5: the window low newer than the previous high.
    CheckRule(&VoskRule11520,
              [&](RuleBench &b) {
                  base(b);
                  // Slot 23 at 50 puts the previous high far back, and AKKE 40 makes the window
                  // low newer than it. With nothing on entry no code is set, and 110 becomes 18340
                  // unless column 4 of K-110 is 0.
                  b.x.IndRef(K - 1, 23) = 50; b.x.AKKE = 40; b.x.LCN2 = 2; b.x.BAK = 0; b.x.IntRef(K - 110, 4) = 100;
              },
              {
                  {"nothing set", [](RuleBench &) {}, kIncoming},
                  {"110 on entry", [](RuleBench &) {}, 18340, 110},
                  {"110 on entry, no bar 110 back", [](RuleBench &b) { b.x.IntRef(K - 110, 4) = 0; }, 110, 110},
              });
}

TEST(VoskRule10610, LongBlackBarJustAfterTheWindowHigh)
{
    auto base = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 1000, 1100, 995, 1090);
        // K-1 rises from 1000 to 1090 with a high of 1100, the AX value. K falls from 990 to 920,
        // 70 on 990, just over 7 %, while 1000 to 930 is 7 % exactly and fails. AKKE 21 passes and
        // 20 fails.
        SetCandleAndVars(b, K, 990, 994, 900, 920);
        CalcContext &x = b.x;
        x.AS8 = 1; x.AL8 = 2; x.AXKE = 2; x.AX = 1100; x.AKKE = 21;
    };
    CheckRule(&VoskRule10610, base,
              {
                  {"all hold", [](RuleBench &) {}, 10610},
                  {"a bar after the high, low long ago", [](RuleBench &b) { b.x.AXKE = 1; b.x.AKKE = 99; b.x.AKKEO = 93; }, 29995},
                  {"fell 7 % exactly", [](RuleBench &b) { SetCandleAndVars(b, K, 1000, 994, 900, 930); }, kIncoming},
                  {"low 20 back", [](RuleBench &b) { b.x.AKKE = 20; }, kIncoming},
              });
}

TEST(VoskRule14350, BarsRightAfterACrossBelowTheAverage)
{
    auto deepBelow = [](RuleBench &b) {
        // AX / AK is 5, and AL4 890 is 89 % of AL7 1000.
        b.x.IntRef(K - 1, 12) = 6;
        CalcContext &x = b.x;
        x.AL7 = 1000; x.AL4 = 890; x.AX = 500; x.AK = 100; x.AXKE = 10; x.AKKE = 50; x.LCN2 = 1;
    };
    // With no branch firing, an entry of 110 becomes 14460 and 120 becomes 21170. ABTK 3 and LCN
    // 2, with slot 19 of K-2 at 25 instead of 30, give 21170 without an entry value.
    CheckRule(&VoskRule14350, deepBelow,
              {
                  {"nothing set", [](RuleBench &b) { b.x.IndRef(K - 2, 19) = 30; }, kIncoming},
                  {"nothing set, 110 on entry", [](RuleBench &b) { b.x.IndRef(K - 2, 19) = 30; }, 14460, 110},
                  {"nothing set, 120 on entry", [](RuleBench &b) { b.x.IndRef(K - 2, 19) = 30; }, 21170, 120},
                  {"on a fall run, low after the high 3 back",
                   [](RuleBench &b) { b.x.ABTK = 3; b.x.LCN = 2; b.x.IndRef(K - 2, 19) = 25; }, 21170},
                  {"black bar, low after the high 29 back",
                   [](RuleBench &b) { Black(b, 0); b.x.ABTK = 29; b.x.IndRef(K - 2, 19) = 30; }, 21170},
                  {"black bar, high 9 back, no rise run",
                   [](RuleBench &b) { Black(b, 0); b.x.AXKE = 9; b.x.LCN2 = 0; b.x.IndRef(K - 2, 19) = 30; }, 14460},
                  {"no cross on bar K-1", [](RuleBench &b) { b.x.IntRef(K - 1, 12) = 9; }, kIncoming},
              });
    CheckRule(&VoskRule14350,
              [](RuleBench &b) {
                  b.x.IntRef(K - 1, 12) = 6;
                  SetCandleAndVars(b, K - 1, 1000, 1005, 990, 995);
                  // K-1 falls from 1000 to 995, 0.5 %, while 1000 to 990, 1 % exactly, fails. K
                  // rises from 1000 to 1030, and AX / AK is 2.5.
                  SetCandleAndVars(b, K, 1000, 1100, 1000, 1030);
                  CalcContext &x = b.x;
                  x.AX = 250; x.AK = 100; x.LCN = 1; x.AXKE = 19; x.AKKE = 81; x.KKE = 4;
              },
              {
                  {"white bar on a fall run of 1", [](RuleBench &) {}, 14350},
                  {"bar K-1 down 1 % exactly", [](RuleBench &b) { SetCandleAndVars(b, K - 1, 1000, 1005, 980, 990); }, kIncoming},
              });
}

TEST(VoskRule11370, CandlePatternsInThreeStages)
{
    auto whiteBlackWhite = [](RuleBench &b) {
        // K-3 is white, K-2 black from 125 to 122, and K-1 and K white. AX / AK is 3, and only a
        // range above 4 (401 / 100) with AKKE 1 and LCN 1 yields a code.
        SetCandleAndVars(b, K - 3, 100, 111, 99, 110);
        SetCandleAndVars(b, K - 2, 125, 130, 121, 122);
        SetCandleAndVars(b, K - 1, 105, 120, 104, 115);
        SetCandleAndVars(b, K, 116, 130, 110, 120);
        b.x.AX = 300; b.x.AK = 100;
    };
    CheckRule(&VoskRule11370, whiteBlackWhite,
              {
                  {"no alternative", [](RuleBench &) {}, kIncoming},
                  {"range above 4, low older than the high", [](RuleBench &b) { b.x.AX = 401; b.x.AKKE = 1; b.x.LCN = 1; }, 15930},
              });
    // A black bar K-2 engulfing bar K-3's body, above bar K-1.
    CheckRule(&VoskRule11370,
              [](RuleBench &b) {
                  // K-2 opens at 115 and closes at 98, so its body covers K-3's from 100 to 110.
                  // K-1's high of 95 lies under K-2's low of 96.
                  SetCandleAndVars(b, K - 3, 100, 111, 99, 110);
                  SetCandleAndVars(b, K - 2, 115, 116, 96, 98);
                  SetCandleAndVars(b, K - 1, 85, 95, 84, 93);
                  SetCandleAndVars(b, K, 90, 110, 89, 100);
                  b.x.AX = 300; b.x.AK = 100; b.x.AS8 = 1;
              },
              {
                  {"bar K-2 inside bar K-3's body, long upper shadow", [](RuleBench &) {}, 17580},
                  {"... line as 52 bars back", [](RuleBench &b) { b.x.AS8 = 3; b.x.IntRef(K - 52, 8) = 3; }, 22040},
                  {"... near the high and low, many bars on the line",
                   [](RuleBench &b) { b.x.SHKE = 17; }, 29995},
              });
    CheckRule(&VoskRule11370,
              [](RuleBench &b) {
                  SetCandleAndVars(b, K, 110, 111, 99, 100);
                  SetCandleAndVars(b, K - 1, 100, 111, 99, 110);
                  b.setCandle(K - 2, 100, 111, 99, 110);
                  b.setCandle(K - 3, 100, 111, 99, 110);
                  b.setCandle(K - 4, 120, 125, 115, 117);
                  // AX / AK is 2.5. ABT 201 is 80.4 % of AX 250, and 200, 80 % exactly, fails.
                  // K-4's low of 115 lies above the highs of 111 of the white K-3 to K-1.
                  b.x.AX = 250; b.x.AK = 100; b.x.AXKE = 2; b.x.ABT = 201;
              },
              {
                  {"black bar after three white ones below a gap", [](RuleBench &) {}, 13690},
                  {"low after the high 80 % exactly", [](RuleBench &b) { b.x.ABT = 200; }, kIncoming},
              });
    CheckRule(&VoskRule11370,
              [](RuleBench &b) {
                  SetCandleAndVars(b, K, 110, 111, 99, 100);
                  SetCandleAndVars(b, K - 1, 100, 111, 99, 110);
                  b.setCandle(K - 2, 100, 111, 99, 110);
                  b.setCandle(K - 3, 125, 130, 112, 115);
                  // Two white bars lie under K-3's low of 112. AXKE 8 passes and 7 fails.
                  b.x.AX = 500; b.x.AK = 100; b.x.AXKE = 8; b.x.ABT = 341;
              },
              {
                  {"black bar after two white ones below a gap", [](RuleBench &) {}, 11370},
                  {"high 7 back", [](RuleBench &b) { b.x.AXKE = 7; }, kIncoming},
              });
}

TEST(VoskRule16140, BlackBarBelowThe9BarAverage)
{
    auto base = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 100, 111, 99, 110);
        SetCandleAndVars(b, K, 110, 111, 99, 100);
        CalcContext &x = b.x;
        // AX 301 over AK 100 is just over 3, inside the range up to 4. AXKE 8 against KKE2 5
        // leaves the high three bars older than the rise step, and AXKE 7 makes it two.
        x.AX = 301; x.AK = 100; x.LCN2 = 1; x.AS6 = 105; x.AS7 = 90; x.AXKE = 8; x.KKE2 = 5; x.ABTK = 7; x.ABT = 210;
        x.AL7 = 100;
    };
    CheckRule(&VoskRule16140, base,
              {
                  {"range up to 4, nothing set", [](RuleBench &) {}, kIncoming},
                  {"range up to 4, 110 on entry", [](RuleBench &) {}, 16140, 110},
                  {"range up to 4, line steady, long body",
                   [](RuleBench &b) { b.x.AL7 = 90; },
                   16140},
                  {"high exactly two bars older than the rise step", [](RuleBench &b) { b.x.AXKE = 7; }, 110, 110},
                  {"range above 4", [](RuleBench &b) { b.x.AX = 401; b.x.ABT = 290; }, 16140},
                  {"range above 4, many bars on the line", [](RuleBench &b) { b.x.AX = 401; b.x.ABT = 290; b.x.AXKEO = 26; b.x.SHKE = 8; },
                   29995},
                  {"range above 4, line fell into the rise step after a black bar",
                   [](RuleBench &b) {
                       b.x.AX = 401; b.x.ABT = 290;
                       b.x.IntRef(K - 7, 8) = 5; b.setCandle(K - 7, 110, 111, 99, 100);
                       b.setCandle(K - 8, 110, 111, 99, 100);
                   },
                   20250},
              });
}

TEST(VoskRule17750, BlackBarWhoseHighReachedTheLimit)
{
    // Width 50 from 100: bar K's high 150 reaches the limit above bar K-1's close 100.
    auto base = [](RuleBench &b) {
        // K-1 closes at 100, so with a width of 50 the limit is 150 and K's high of 150 reaches
        // it. At 149 the rule returns entries of 110 and 210 unchanged.
        SetCandleAndVars(b, K - 1, 90, 101, 89, 100);
        SetCandleAndVars(b, K, 140, 150, 100, 120);
        CalcContext &x = b.x;
        x.AXKE = 10; x.AKKE = 5; x.AKKEO = 1; x.LCN2 = 2; x.AL8 = 100; x.AS8 = 120;
    };
    // The long-upper-shadow bar, from 120 to 115 with a high of 150, splits on BAK: 9 gives 22520,
    // and 10 sets nothing unless 210 is on entry.
    CheckRule(&VoskRule17750, base,
              {
                  {"long lower shadow, line as two bars back", [](RuleBench &b) { b.x.IntRef(K - 2, 8) = 100; }, 22520},
                  {"long lower shadow, line rose less than 30 %", [](RuleBench &) {}, 17750},
                  {"high one yen short of the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 140, 149, 100, 120); }, kIncoming},
                  {"high short, 110 on entry", [](RuleBench &b) { SetCandleAndVars(b, K, 140, 149, 100, 120); }, 110, 110},
                  {"high short, 210 on entry", [](RuleBench &b) { SetCandleAndVars(b, K, 140, 149, 100, 120); }, 210, 210},
                  {"long upper shadow, top volume on bar K, line high above the first",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 120, 150, 110, 115); b.x.AXO = 5; }, 17750},
                  {"long upper shadow, top volume after the high",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 120, 150, 110, 115); b.x.BAK = 9; }, 22520},
                  {"long upper shadow, nothing set",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 120, 150, 110, 115); b.x.BAK = 10; }, kIncoming},
                  {"long upper shadow, 210 on entry",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 120, 150, 110, 115); b.x.BAK = 10; }, 22520, 210},
              });
}

TEST(VoskRule14910, BlackBarSoonAfterAHighThatFollowedTwoOnePriceBars)
{
    auto base = [](RuleBench &b) {
        // Bar K's date string decides the first four cases: the later named date and the non-date
        // string keep 14910, while the earlier date and an empty string fail.
        b.x.bars.BarDates[K] = QStringLiteral("20200804");
        SetCandleAndVars(b, K, 110, 111, 99, 100);
        // K-6 and K-7 are one-price bars, with all four prices equal, and AXKE 5 puts the high on
        // K-5 right after them. Raising K-6's high to 51 breaks that.
        b.setCandle(K - 6, 50, 50, 50, 50);
        b.setCandle(K - 7, 40, 40, 40, 40);
        CalcContext &x = b.x;
        x.AXKE = 5; x.LCN = 3; x.AS8 = 1; x.AL8 = 2; x.KKE = 3; x.AX = 300; x.AK = 100;
    };
    CheckRule(&VoskRule14910, base,
              {
                  {"dated 4 August 2020", [](RuleBench &) {}, 14910},
                  {"dated 3 August 2020", [](RuleBench &b) { b.x.bars.BarDates[K] = QStringLiteral("20200803"); }, kIncoming},
                  {"a trial bar", [](RuleBench &b) { b.x.bars.BarDates[K] = QStringLiteral("nissoku"); }, 14910},
                  {"no date", [](RuleBench &b) { b.x.bars.BarDates[K].clear(); }, kIncoming},
                  {"high right after the one-price bars, low near",
                   [](RuleBench &b) {
                       b.x.AXKE = 3; b.x.AKKE = 41; b.x.AX = 332;
                       b.setCandle(K - 4, 50, 50, 50, 50);
                       b.setCandle(K - 5, 40, 40, 40, 40);
                   },
                   29995},
                  {"bar before the high not one-price", [](RuleBench &b) { b.x.IntRef(K - 6, 2) = 51; }, kIncoming},
              });
}
