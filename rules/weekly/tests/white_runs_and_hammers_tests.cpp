// The rules VoskRule16300 to VoskRule17450 on values set by hand.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// The same bar index as the bench, so rows are addressed as K - n.
constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule16300, BlackBarOnAFallingSidewaysLine)
{
    // The base sets only context fields; every bar row stays 0 unless a case writes it.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS1 1000 against AS4 970 is a 3 % drop; the case with 980, exactly 2 %, is expected to
        // fail.
        x.ABTK = 0; x.AS1 = 1000; x.AS4 = 970; x.AS8 = 90; x.AL8 = 100;
        x.AL1 = 1000; x.AL4 = 970; x.LCN = 4; x.KKE = 60;
        x.AXKEO = 50; x.AXKE = 90; x.BAK = 90;
    };
    // Each case changes one or two fields of the base, so neighbouring expectations pin where a
    // threshold lies; a fourth number gives the value on entry.
    CheckRule(&VoskRule16300, base,
              {
                  {"top volume at the window high", [](RuleBench &) {}, 16300},
                  {"opened above bar K-1, top volume between", [](RuleBench &b) { b.x.AS1 = 1010; b.x.BAK = 70; }, 29995},
                  {"no decision: interim 120", [](RuleBench &b) { b.x.BAK = 10; b.x.AKKE = 3; }, 21350},
                  {"line high 124 back, nothing set", [](RuleBench &b) { b.x.AXKEO = 124; }, kIncoming},
                  {"line high 124 back, 120 on entry", [](RuleBench &b) { b.x.AXKEO = 124; }, 21350, 120},
                  {"line high 124 back, 110 on entry", [](RuleBench &b) { b.x.AXKEO = 124; }, 110, 110},
                  {"line high 124 back, black bar K-2 on a falling line",
                   [](RuleBench &b) {
                       b.x.AXKEO = 124;
                       // Bar K-2 opens at 110 and closes at 100, a black bar; bar K-3 spans the
                       // same 95 to 112.
                       b.setCandle(K - 2, 110, 112, 95, 100);
                       b.setCandle(K - 3, 100, 112, 95, 101);
                       // The line is 200 at row K-59 and 100 at row K-10, so it fell between them.
                       b.x.IntRef(K - 59, 8) = 200; b.x.IntRef(K - 10, 8) = 100;
                   },
                   21350},
                  {"bar K fell 2 % exactly", [](RuleBench &b) { b.x.AS4 = 980; }, kIncoming},
                  {"line did not fall", [](RuleBench &b) { b.x.AS8 = 100; }, kIncoming},
              });
    // farBelow reuses the base and moves only LCN, AXKE, AX and BAK, so both tables start from the
    // same bars.
    auto farBelow = [&](RuleBench &b) {
        base(b);
        b.x.LCN = 3; b.x.AXKE = 79; b.x.AX = 1941; b.x.BAK = 27;
    };
    // Volume column 1 of K-1 is 0 unless set, so the untraded case differs from the traded one
    // only in that cell.
    CheckRule(&VoskRule16300, farBelow,
              {
                  {"no limit-down bar", [](RuleBench &b) { b.x.STK = kNoLimitDay; }, 19390},
                  {"limit-down bar K after a traded bar",
                   [](RuleBench &b) { b.x.STK = 0; b.x.VolRef(K - 1, 1) = 100; }, 22300},
                  {"limit-down bar K after an untraded bar", [](RuleBench &b) { b.x.STK = 0; }, kIncoming},
                  {"close at half the high", [](RuleBench &b) { b.x.STK = kNoLimitDay; b.x.AX = 1940; }, kIncoming},
              });
}

TEST(VoskRule10040, ThreeWhiteBarsAndABlackBar)
{
    auto blackThenWhites = [](RuleBench &b) {
        CalcContext &x = b.x;
        // ABT over AX is 100 / 200 = 50 %; 90 and 130, exactly 45 % and 65 %, are both rejected.
        // ASH 130 exceeds 3 × AK = 120, while ASH 129 with AK 43 meets 3 × 43 = 129 exactly and
        // fails.
        x.AN1 = 110; x.AN4 = 100; x.AM1 = 95; x.AM4 = 115; x.AL1 = 116; x.AL4 = 125; x.AS1 = 117; x.AS4 = 130;
        x.AX = 200; x.ABT = 100; x.ABTK = 5; x.ASH = 130; x.AK = 40;
    };
    CheckRule(&VoskRule10040, blackThenWhites,
              {
                  {"white bar K", [](RuleBench &) {}, 10040},
                  {"low after the high at 45 % exactly", [](RuleBench &b) { b.x.ABT = 90; }, kIncoming},
                  {"low after the high at 65 % exactly", [](RuleBench &b) { b.x.ABT = 130; }, kIncoming},
                  {"body top 3 times the window low exactly", [](RuleBench &b) { b.x.AK = 43; b.x.ASH = 129; }, kIncoming},
              });
    auto whitesThenBlack = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AN1 = 100; x.AN4 = 110; x.AM1 = 105; x.AM4 = 120; x.AL1 = 110; x.AL4 = 125; x.AS1 = 135; x.AS4 = 130;
        // ABTK 9 passes and 10 fails, so 9 bars back is the farthest accepted.
        x.AX = 200; x.ABT = 100; x.ABTK = 9; x.ASH = 135; x.AK = 40;
    };
    CheckRule(&VoskRule10040, whitesThenBlack,
              {
                  {"black bar K", [](RuleBench &) {}, 10530},
                  {"low after the high 10 back", [](RuleBench &b) { b.x.ABTK = 10; }, kIncoming},
              });
}

TEST(VoskRule15080, BlackBarOnAFallRunOf4)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN = 4;
        x.AN1 = 130; x.AN4 = 125; x.AM1 = 124; x.AM4 = 120; x.AL1 = 100; x.AL4 = 110; x.AS1 = 115; x.AS4 = 105;
        // AX / AK = 300 / 100 = 3; at exactly 2 the result drops to 19300, and AK 0 gives the same
        // 19300 rather than a rejection.
        x.AX = 300; x.AK = 100;
    };
    CheckRule(&VoskRule15080, base,
              {
                  {"all hold", [](RuleBench &) {}, 15080},
                  {"range 2 exactly", [](RuleBench &b) { b.x.AX = 200; }, 19300},
                  {"window low 0", [](RuleBench &b) { b.x.AK = 0; }, 19300},
                  {"fall run of 3", [](RuleBench &b) { b.x.LCN = 3; }, kIncoming},
                  {"white bar K", [](RuleBench &b) { b.x.AS4 = 116; }, kIncoming},
              });
}

TEST(VoskRule10430, BlackBarEngulfingAOnePriceBarAfterTwoLimitWidthRises)
{
    // Widths: 30 below 100, 50 from 100.
    auto base = [](RuleBench &b) {
        // Closes 70, 100 and 150 rise by exactly 30 and 50, the widths for those prices, and bar
        // K-1 is one-price at 150.
        SetCandleAndVars(b, K - 3, 60, 72, 58, 70);
        SetCandleAndVars(b, K - 2, 75, 100, 75, 100);
        SetCandleAndVars(b, K - 1, 150, 150, 150, 150);
        // Bar K opens at 159, exactly 3 × AK = 159; AK 54 raises that to 162 and fails.
        SetCandleAndVars(b, K, 159, 160, 135, 140);
        // AXKE 40 is the farthest accepted; 41 fails.
        b.x.AXKE = 40; b.x.AK = 53;
    };
    CheckRule(&VoskRule10430, base,
              {
                  {"body top exactly 3 times the window low, closes exactly a width up", [](RuleBench &) {}, 10430},
                  {"body top below 3 times the window low", [](RuleBench &b) { b.x.AK = 54; }, kIncoming},
                  {"bar K-1 one yen short of the limit", [](RuleBench &b) { SetCandleAndVars(b, K - 1, 149, 149, 149, 149); },
                   kIncoming},
                  {"bar K-1 not one-price", [](RuleBench &b) { SetCandleAndVars(b, K - 1, 150, 151, 150, 150); }, kIncoming},
                  {"window high 41 back", [](RuleBench &b) { b.x.AXKE = 41; }, kIncoming},
              });
}

TEST(VoskRule11640, DeepFallWithExhaustedOscillators)
{
    // Bars K, K-2 and K-4 each gap down; bars K-3 to K black.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        b.setCandle(K - 5, 1050, 1060, 1000, 1010);
        // Raising bar K-4's high to 1000, as later cases do, meets K-5's low and removes that gap.
        b.setCandle(K - 4, 990, 995, 950, 960);
        SetCandleAndVars(b, K - 3, 940, 945, 900, 905);
        SetCandleAndVars(b, K - 2, 890, 895, 850, 860);
        SetCandleAndVars(b, K - 1, 855, 870, 830, 840);
        SetCandleAndVars(b, K, 800, 810, 780, 790);
        x.AS7 = 1000;
        // Column 1 of bar K is 20; raising it to 30 is expected to fail.
        x.IndRef(K, 1) = 20; x.IndRef(K, 4) = -3;
        // Column 21 is 10 on K-2 to K; setting K alone to 40 gives a mean of (10 + 10 + 40) / 3 =
        // 20, which the case rejects.
        for (int j = K - 2; j <= K; ++j)
            x.IndRef(j, 21) = 10;
        // With LCN 4 and KKE 109 the result follows the value on entry: 0 stays, 110 gives 18170
        // and 120 gives 22920.
        x.LCN = 4; x.KKE = 109; x.AXKE = 10; x.AKKE = 20; x.BAK = 5;
    };
    // A fall run of 6 needs KKE 108 where 109 fails, a run of 7 passes at 109, and a run of 8
    // yields 110 from nothing on entry, with or without the gap at K-4.
    CheckRule(&VoskRule11640, base,
              {
                  {"fall run of 4, 109 back: nothing set", [](RuleBench &) {}, kIncoming},
                  {"... 110 on entry", [](RuleBench &) {}, 18170, 110},
                  {"... 120 on entry", [](RuleBench &) {}, 22920, 120},
                  {"fall run of 5, 110 on entry", [](RuleBench &b) { b.x.LCN = 5; }, 18170, 110},
                  {"fall run of 6 long ago", [](RuleBench &b) { b.x.LCN = 6; }, kIncoming},
                  {"fall run of 6", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 108; }, 18170},
                  {"fall run of 7 long ago", [](RuleBench &b) { b.x.LCN = 7; }, 18170},
                  {"fall run of 8: the marker goes on", [](RuleBench &b) { b.x.LCN = 8; }, 110},
                  {"fall run of 8 without the gaps", [](RuleBench &b) { b.x.LCN = 8; b.x.IntRef(K - 4, 2) = 1000; }, 110},
                  {"no gaps, bar K-2 closing on its low",
                   [](RuleBench &b) { b.x.IntRef(K - 4, 2) = 1000; b.x.IntRef(K - 2, 3) = 860; }, 19550},
                  {"bar K-3 white", [](RuleBench &b) { b.setCandle(K - 3, 900, 945, 900, 940); }, 11640},
                  {"RSI 30", [](RuleBench &b) { b.x.IndRef(K, 1) = 30; }, kIncoming},
                  {"stochastic average 20", [](RuleBench &b) { b.x.IndRef(K, 21) = 40; }, kIncoming},
              });
    // Bar K does not gap down: 19550, then the fall-run steps.
    CheckRule(&VoskRule11640,
              [&](RuleBench &b) {
                  base(b);
                  // Bar K's high 835 is above K-1's low 830, so bar K no longer gaps down.
                  SetCandleAndVars(b, K, 800, 835, 780, 790);
                  b.x.KKE = 50;
              },
              {
                  {"fall run of 5", [](RuleBench &b) { b.x.LCN = 5; }, 18170},
                  {"fall run of 5 after a rise step of 1 long ago",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.KKE = 105; b.x.IndRef(K - 105, 17) = 1; }, 22920},
                  {"fall run of 4 at the line high",
                   [](RuleBench &b) {
                       b.x.AXKEO = 50; b.x.AS8 = 1; b.x.AL8 = 2;
                       b.x.IntRef(K - 3, 3) = 880;  // low(K-3) below high(K-2)
                   },
                   22920},
              });
    // A long fall from a low window range: 13800 or 29840, then step 3 ends it.
    CheckRule(&VoskRule11640,
              [&](RuleBench &b) {
                  base(b);
                  CalcContext &x = b.x;
                  x.IntRef(K - 4, 2) = 1000;
                  x.IntRef(K - 2, 3) = 860;
                  // AK / AX = 560 / 1000 = 56 %; at 550, exactly 55 %, the result drops to 19550.
                  x.AX = 1000; x.AK = 560; x.AS8 = 1; x.AL8 = 2; x.IntRef(K - 52, 8) = 2;
              },
              {
                  {"window low far back", [](RuleBench &) {}, 13800},
                  {"fall run of 5", [](RuleBench &b) { b.x.LCN = 5; }, 29840},
                  {"low at 55 % of the high exactly", [](RuleBench &b) { b.x.AK = 550; }, 19550},
              });
}

TEST(VoskRule16860, WhiteBarInsideABlackBarOnARiseRun)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AL1 = 200; x.AL4 = 150; x.AS1 = 140; x.AS4 = 160;
        // BAK equal to AXKE at 10 passes and 11 gives 21370; BTPK 2 passes, 0 gives 21370 and 5
        // nothing; LCN2 3 fails where 4 passes.
        x.BTPK = 2; x.LCN2 = 4; x.KKE2 = 5; x.AXKE = 10; x.AKKE = 50; x.BAK = 10; x.AX = 300; x.ABT = 170;
    };
    CheckRule(&VoskRule16860, base,
              {
                  {"top volume at the high", [](RuleBench &) {}, 16860},
                  {"top volume older than the high", [](RuleBench &b) { b.x.BAK = 11; }, 21370},
                  {"high of the run on bar K", [](RuleBench &b) { b.x.BTPK = 0; }, 21370},
                  {"high of the run 5 back", [](RuleBench &b) { b.x.BTPK = 5; }, kIncoming},
                  {"rise run of 3", [](RuleBench &b) { b.x.LCN2 = 3; }, kIncoming},
              });
}

TEST(VoskRule14420, BlackHammerOnAFallRunOf2)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // The body from 110 to 105 is 5 and the lower shadow from 105 to 90 is 15, three bodies;
        // the case 110, 100, 106 has body 4 and shadow 6, exactly 1.5, and fails.
        SetCandleAndVars(b, K, 110, 112, 90, 105);
        // AX / AK = 2 here; 150 gives exactly 1.5 and fails.
        x.LCN = 2; x.KKE = 3; x.AXKE = 10; x.AX = 200; x.AK = 100; x.AXKEO = 10;
        x.IndRef(K - 1, 19) = 9.7;  // the bar 9 before K
        // Column 15 is read at K-9; moving the 2 to K-10 while K-9 holds 1 fails.
        x.IndRef(K - 9, 15) = 2;
    };
    CheckRule(&VoskRule14420, base,
              {
                  {"all hold", [](RuleBench &) {}, 14420},
                  {"the fall score read 10 bars back",
                   [](RuleBench &b) { b.x.IndRef(K - 9, 15) = 1; b.x.IndRef(K - 10, 15) = 2; }, kIncoming},
                  {"low after the high 8 back for bar K-1", [](RuleBench &b) { b.x.IndRef(K - 1, 19) = 8; }, kIncoming},
                  {"lower shadow 1.5 bodies exactly", [](RuleBench &b) { SetCandleAndVars(b, K, 110, 112, 100, 106); },
                   kIncoming},
                  {"range 1.5 exactly", [](RuleBench &b) { b.x.AX = 150; }, kIncoming},
              });
}

TEST(VoskRule14800, BlackBarOfMoreThan8PercentOnAFallRunOf1)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS4 919 against AS1 1000 is an 8.1 % fall; 920 is exactly 8 % and fails.
        x.AX = 200; x.AK = 100; x.AXKE = 27; x.LCN = 1; x.AS8 = 90; x.AL8 = 100; x.AS1 = 1000; x.AS4 = 919;
        x.IntRef(K - 27, 8) = 100;
    };
    CheckRule(&VoskRule14800, base,
              {
                  {"all hold", [](RuleBench &) {}, 14800},
                  {"fell 8 % exactly", [](RuleBench &b) { b.x.AS4 = 920; }, kIncoming},
                  {"window high 26 back", [](RuleBench &b) { b.x.AXKE = 26; b.x.IntRef(K - 26, 8) = 100; }, kIncoming},
                  {"line of bar K-1 not the line at the high", [](RuleBench &b) { b.x.IntRef(K - 27, 8) = 101; },
                   kIncoming},
              });
}

TEST(VoskRule10440, AlternatingBlackAndWhiteBars)
{
    // Both helpers span 89 to 101; fell5 closes 10 below its open and rose 10 above.
    auto fell5 = [](RuleBench &b, int j) { b.setCandle(j, 100, 101, 89, 90); };
    auto rose = [](RuleBench &b, int j) { b.setCandle(j, 90, 101, 89, 100); };
    CheckRule(&VoskRule10440,
              [&](RuleBench &b) {
                  // Bar K-2 stays zero here; KKE 6 passes and 5 fails.
                  SetCandleAndVars(b, K, 100, 111, 99, 110);
                  SetCandleAndVars(b, K - 1, 100, 101, 89, 90);
                  fell5(b, K - 3); rose(b, K - 4); fell5(b, K - 5); fell5(b, K - 6);
                  b.x.KKE = 6; b.x.AXKE = 16;
              },
              {
                  {"white bar after black ones", [](RuleBench &) {}, 13930},
                  {"fall run 5 back", [](RuleBench &b) { b.x.KKE = 5; }, kIncoming},
              });
    auto blackAfterWhite = [&](RuleBench &b) {
        SetCandleAndVars(b, K, 100, 101, 89, 90);
        SetCandleAndVars(b, K - 1, 90, 101, 89, 100);
        // Black bars sit on K-2, K-4, K-6 and K-7, with K-3 and K-5 left zero.
        fell5(b, K - 2); fell5(b, K - 4); fell5(b, K - 6); fell5(b, K - 7);
    };
    // Adding black bars at K-8 and K-9 changes the result only when K-1's high is also raised to
    // 123.
    CheckRule(&VoskRule10440, blackAfterWhite,
              {
                  {"black bars every other bar", [](RuleBench &) {}, 10440},
                  {"on a rise run", [](RuleBench &b) { b.x.LCN2 = 1; }, kIncoming},
                  {"stage 3 overwrites stage 2",
                   [&](RuleBench &b) { fell5(b, K - 8); fell5(b, K - 9); SetCandleAndVars(b, K - 1, 90, 123, 100, 100); },
                   29995},
                  {"stage 3 opens but sets nothing",
                   [&](RuleBench &b) { fell5(b, K - 8); fell5(b, K - 9); }, 10440},
              });
    auto whiteInsideBlack = [](RuleBench &b) {
        b.setCandle(K - 3, 120, 121, 99, 100);
        b.setCandle(K - 2, 98, 111, 97, 110);
        SetCandleAndVars(b, K - 1, 110, 116, 109, 115);
        SetCandleAndVars(b, K, 115, 121, 114, 120);
        CalcContext &x = b.x;
        // AX / AK = 2.2 passes; 2.5 with AXKE 9 gives 29995, and exactly 2 fails.
        x.LCN2 = 1; x.IndRef(K - 1, 15) = 2; x.AS8 = 2; x.AL8 = 1; x.AXKE = 12; x.AKKE = 110; x.AX = 220; x.AK = 100;
    };
    CheckRule(&VoskRule10440, whiteInsideBlack,
              {
                  {"white bars after a white bar inside a black one", [](RuleBench &) {}, 12910},
                  {"range above 2.49, high 9 back", [](RuleBench &b) { b.x.AX = 250; b.x.AXKE = 9; }, 29995},
                  {"bar K-1's fall run of 4 short", [](RuleBench &b) { b.x.IndRef(K - 1, 15) = 4; b.x.IndRef(K - 1, 16) = 7; },
                   29995},
                  {"range 2 exactly", [](RuleBench &b) { b.x.AX = 200; }, kIncoming},
              });
}

TEST(VoskRule17450, SmallGapDownAtTheFootOfTheWindow)
{
    auto base = [](RuleBench &b) {
        // Bar K's high 102 is 3 below K-1's low 105, a gap down.
        SetCandleAndVars(b, K - 1, 110, 112, 105, 108);
        SetCandleAndVars(b, K, 100, 102, 96, 98);
        CalcContext &x = b.x;
        // AX / AK = 1.3; exactly 1.5 fails, and a BAK of 1 fails too.
        x.AS8 = 1; x.AL8 = 2; x.LCN = 1; x.KKE = 5; x.AKKE = 110; x.AXKE = 5; x.AX = 130; x.AK = 100;
    };
    CheckRule(&VoskRule17450, base,
              {
                  {"black bar", [](RuleBench &) {}, 17450},
                  {"black bar, line at the start of bar K-1's rise run as at the window start",
                   [](RuleBench &b) {
                       b.x.IndRef(K - 1, 18) = 20.7; b.x.AKKEO = 49;
                       b.x.IntRef(K - 129, 8) = 50; b.x.IntRef(K - 21, 8) = 50;
                   },
                   29995},
                  {"... the age truncated to 21",
                   [](RuleBench &b) {
                       b.x.IndRef(K - 1, 18) = 21.2; b.x.AKKEO = 49;
                       b.x.IntRef(K - 129, 8) = 50; b.x.IntRef(K - 21, 8) = 50;
                   },
                   17450},
                  {"bar K with open equal to close, rise run long ago",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 100, 102, 96, 100); b.x.IndRef(K - 1, 18) = 108; }, 29995},
                  {"white bar, rise run long ago",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 98, 102, 96, 100); b.x.IndRef(K - 1, 18) = 108; }, 17450},
                  {"white bar just after the high and the fall step",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 98, 102, 96, 100); b.x.AXKE = 3; b.x.KKE = 1; }, 29995},
                  {"top volume one back", [](RuleBench &b) { b.x.BAK = 1; }, kIncoming},
                  {"range 1.5 exactly", [](RuleBench &b) { b.x.AX = 150; }, kIncoming},
              });
}
