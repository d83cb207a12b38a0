// The rules VoskRule20290 to VoskRule14500 on values set by hand.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// K is the bench's current bar. IntRef(j, 2) is the high slot, as SetHigh shows.
constexpr int K = RuleBench::K;

// Writes only the high of bar j, so the line rows can shape the running maximum without touching
// opens, lows or closes.
void SetHigh(RuleBench &b, int j, int32_t high) { b.x.IntRef(j, 2) = high; }

}  // namespace

TEST(VoskRule20290, CloseAboveTheFallingLineThroughTheHighs)
{
    // Highs from K-14 to K-1: the running maximum moves from K-1 (95) to K-4
    // (110) to K-8 (130), so the line falls 5 a bar from bar K-8 and stands at
    // 90 on bar K.
    auto base = [](RuleBench &b) {
        // Every high from K-14 to K-1 starts at 90, so only the three bars set next move the
        // running maximum.
        for (int j = K - 14; j <= K - 1; ++j)
            SetHigh(b, j, 90);
        SetHigh(b, K - 1, 95);
        SetHigh(b, K - 4, 110);
        SetHigh(b, K - 8, 130);
        // Bar K opens at 80 and closes at 91, up 13.75 % and one above the line's 90. Closing at
        // 90, or opening at 83 for a rise of 9.6 %, gives kIncoming.
        SetCandleAndVars(b, K, 80, 95, 79, 91);
        CalcContext &x = b.x;
        // AS75 stays at 100 in the base. step7 drops it to 90 and sets LCN2 and KKE2, which moves
        // the code to 20290.
        x.AS7 = 100; x.AS75 = 100; x.AL4 = 50; x.AL75 = 0;
        // AX of 200 against bar K's high of 95 gives 29070. AX of 110 gives kIncoming.
        x.AXKE = 5; x.AKKE = 10; x.AX = 200;
    };
    // This change is shared by the last two rows. With an upper shadow of 4 (95 over 91) the code
    // is 20290, and with a high of 110, a shadow of 19, it is 20780.
    auto step7 = [](RuleBench &b) { b.x.AS75 = 90; b.x.LCN2 = 2; b.x.KKE2 = 5; };
    // Setting K-9 equal to K-8's 130 keeps 29070, so the nearer of two equal highs holds. Lowering
    // K-4 to 90 or raising K-2 to 110 changes the line and gives kIncoming. Field 12 holding 29070
    // on K-4 or 22570 on K-2 gives kIncoming, but 20290 on K-5 does not.
    CheckRule(&VoskRule20290, base,
              {
                  {"low far below the high", [](RuleBench &) {}, 29070},
                  {"close on the line at K", [](RuleBench &b) { SetCandleAndVars(b, K, 80, 95, 79, 90); }, kIncoming},
                  {"high point 7 bars back",
                   [](RuleBench &b) { SetHigh(b, K - 8, 80); SetHigh(b, K - 7, 130); }, kIncoming},
                  {"maximum replaced once", [](RuleBench &b) { SetHigh(b, K - 4, 90); }, kIncoming},
                  {"an equal older high keeps the nearer bar", [](RuleBench &b) { SetHigh(b, K - 9, 130); }, 29070},
                  {"a bar above the line moves it up", [](RuleBench &b) { SetHigh(b, K - 2, 110); }, kIncoming},
                  {"bar K-4 carries 29070", [](RuleBench &b) { b.x.IntRef(K - 4, 12) = 29070; }, kIncoming},
                  {"bar K-2 carries 22570", [](RuleBench &b) { b.x.IntRef(K - 2, 12) = 22570; }, kIncoming},
                  {"bar K-5 carries 20290", [](RuleBench &b) { b.x.IntRef(K - 5, 12) = 20290; }, 29070},
                  {"bar K rose less than 10 %", [](RuleBench &b) { SetCandleAndVars(b, K, 83, 95, 79, 91); }, kIncoming},
                  {"low less far below the high", [](RuleBench &b) { b.x.AX = 110; }, kIncoming},
                  {"below the 75-bar average on bar K-1, high near",
                   [](RuleBench &b) { b.x.AS75 = 90; b.x.AL75 = 60; SetCandleAndVars(b, K, 90, 95, 79, 91); }, 22570},
                  {"below the 75-bar average on bar K-1, high 26 back",
                   [](RuleBench &b) {
                       // With the high 26 bars back and the low 40 back, the 22570 path no longer
                       // applies and the rule gives kIncoming.
                       b.x.AS75 = 90; b.x.AL75 = 60; b.x.AXKE = 26; b.x.AKKE = 40;
                       SetCandleAndVars(b, K, 90, 95, 79, 91);
                   },
                   kIncoming},
                  {"on a rise run, short upper shadow", step7, 20290},
                  {"on a rise run, long upper shadow",
                   [&](RuleBench &b) { step7(b); SetCandleAndVars(b, K, 80, 110, 79, 91); }, 20780},
              });
}

TEST(VoskRule16410, HammerShapedBars)
{
    // K-1 is white, from 90 to 95, in every table that calls this.
    auto whiteBefore = [](RuleBench &b) { SetCandleAndVars(b, K - 1, 90, 99, 85, 95); };
    // A white hammer after a white bar: lower shadow 60, body 10.
    CheckRule(&VoskRule16410,
              [&](RuleBench &b) {
                  whiteBefore(b);
                  SetCandleAndVars(b, K, 100, 112, 40, 110);
                  // Against 80 in IntRef(K, 7) the open of 100 is 25 % higher; at 90 it is 11 %
                  // higher and the rule gives kIncoming. A low of 50 makes the shadow exactly five
                  // bodies and also gives kIncoming, so the shadow must be longer.
                  b.x.IntRef(K, 7) = 80;
              },
              {
                  {"opens 20 % above the average and above bar K-1", [](RuleBench &) {}, 29550},
                  {"ends the rule without a code", [](RuleBench &b) { b.x.IntRef(K, 7) = 90; }, kIncoming},
                  {"lower shadow exactly five bodies", [](RuleBench &b) { SetCandleAndVars(b, K, 100, 112, 50, 110); },
                   kIncoming},
              });

    // A black hammer after a white bar: lower shadow 60, body 10.
    auto blackHammer = [&](RuleBench &b) {
        whiteBefore(b);
        // The bar opens at 110, closes at 100 and reaches a low of 40: a shadow of 60 and a body
        // of 10 again, now black.
        SetCandleAndVars(b, K, 110, 112, 40, 100);
        // K-2's high of 111 is under bar K's 112. Raising it to 120, above both K and K-1, gives
        // 19920 in the near-low table.
        b.x.IntRef(K - 2, 2) = 111;
        // AX is twice AK. At 130, a ratio of exactly 1.3, the near-low table gives 19920.
        b.x.AX = 200; b.x.AK = 100;
    };
    auto nearLow = [&](RuleBench &b) {
        blackHammer(b);
        CalcContext &x = b.x;
        // AKKE 2 under AXKE 10 is the low newer than the high. The line at K-10, 1000, above AS8's
        // 800 is the fall the label names.
        x.AXKE = 10; x.AKKE = 2; x.BAK = 5; x.IntRef(K - 10, 8) = 1000; x.AS8 = 800;
    };
    // An upper shadow of 60 (170 over 110), equal to the lower shadow, gives kIncoming.
    CheckRule(&VoskRule16410, nearLow,
              {
                  {"low newer than the high, line fell", [](RuleBench &) {}, 16410},
                  {"range 1.3 exactly", [](RuleBench &b) { b.x.AX = 130; }, 19920},
                  {"bar K-2 higher than bars K and K-1", [](RuleBench &b) { b.x.IntRef(K - 2, 2) = 120; }, 19920},
                  {"upper shadow as long as the lower", [](RuleBench &b) { SetCandleAndVars(b, K, 110, 170, 40, 100); },
                   kIncoming},
              });
    auto afterHigh = [&](RuleBench &b) {
        blackHammer(b);
        CalcContext &x = b.x;
        // BAK is set twice, and the 46 on the next line is the value the rows start from.
        x.AXKE = 10; x.AKKE = 60; x.BAK = 20; x.IntRef(K - 10, 8) = 1000; x.AS8 = 850; x.LCN2 = 1;
        // AX of 150 against AK of 100 gives a ratio of 1.5. K-4's high of 100 is under bar K's.
        x.AX = 150; x.IntRef(K - 4, 2) = 100; x.BAK = 46;
    };
    // The base gives 29450. AXKE 37 with a 1000 line there and BAK 39 gives 17790, and so does
    // KKE2 3 with IndRef(K - 3, 15) at 2. AS8 of 800, 80 % of the 1000 line, gives 19920.
    CheckRule(&VoskRule16410, afterHigh,
              {
                  {"no way to 17790", [](RuleBench &) {}, 29450},
                  {"high 37 back, low 60 back, top volume 39 back",
                   [](RuleBench &b) { b.x.AXKE = 37; b.x.IntRef(K - 37, 8) = 1000; b.x.BAK = 39; }, 17790},
                  {"rise run from a fall score of 2, close under the line",
                   [](RuleBench &b) { b.x.KKE2 = 3; b.x.IndRef(K - 3, 15) = 2; }, 17790},
                  {"line at 80 % of the high's line", [](RuleBench &b) { b.x.AS8 = 800; }, 19920},
              });
    // At the window high long after the low.
    CheckRule(&VoskRule16410,
              [&](RuleBench &b) {
                  blackHammer(b);
                  CalcContext &x = b.x;
                  SetCandleAndVars(b, K, 110, 110, 40, 100);
                  SetCandleAndVars(b, K - 1, 90, 99, 85, 95);
                  // Bar K's high of 110 now equals AX, with AXKE 0, and the low lies 120 bars
                  // back. AXKEO of 1 gives 28720 and 0 gives 19995. Adding AK 0 to the AXKEO 0 row
                  // returns 28720.
                  x.AX = 110; x.AK = 100; x.AXKE = 0; x.AXKEO = 1; x.AKKE = 120; x.BAK = 121; x.AL2 = 99; x.AL4 = 95;
                  x.IntRef(K - 2, 2) = 105;
              },
              {
                  {"not quite at the low", [](RuleBench &) {}, 28720},
                  {"at the low in every respect",
                   [](RuleBench &b) { b.x.AXKEO = 0; }, 19995},
                  {"window low 0: the ratio does not hold", [](RuleBench &b) { b.x.AXKEO = 0; b.x.AK = 0; }, 28720},
              });
    // A black bar gapping above a white bar at the window high.
    CheckRule(&VoskRule16410,
              [](RuleBench &b) {
                  // Bar K opens at 120, above K-1's high of 105, and closes at 115. K-1 and K-2
                  // are white.
                  SetCandleAndVars(b, K, 120, 125, 110, 115);
                  SetCandleAndVars(b, K - 1, 100, 105, 99, 104);
                  SetCandleAndVars(b, K - 2, 90, 99, 89, 98);
                  CalcContext &x = b.x;
                  // AX of 210 against AK of 100 is 2.1. The row with AX 203 has a ratio of 2.03,
                  // under the 2.033 its label names, and with AKO and K-129's line at 5 it gives
                  // 29995.
                  x.LCN2 = 2; x.AX = 210; x.AK = 100; x.AXKE = 0; x.AKKE = 105; x.KKE2 = 28; x.AKKEO = 87;
                  // IndRef(K - 1, 23) at 58 gives 16820, and at 59 the rule gives kIncoming.
                  x.IndRef(K - 1, 23) = 58;
              },
              {
                  {"gap above the white bar", [](RuleBench &) {}, 16820},
                  {"low at the window start", [](RuleBench &b) { b.x.AKKE = 129; b.x.AKKEO = 128; b.x.AX = 217; }, 29995},
                  {"line low at the window start, range under 2.033",
                   [](RuleBench &b) { b.x.AKKE = 124; b.x.AX = 203; b.x.AKO = 5; b.x.IntRef(K - 129, 8) = 5; }, 29995},
                  {"bar K-1 high 59 back", [](RuleBench &b) { b.x.IndRef(K - 1, 23) = 59; }, kIncoming},
              });
}

TEST(VoskRule10130, StrongWhiteBarAfterAOnePriceLimitUp)
{
    // Widths: 50 from 100 and from 150, 80 from 200.
    auto base = [](RuleBench &b) {
        // A close of 100 with a width of 50 puts the limit at 150, where K-2 is one-price. From
        // 150 the width of 50 puts the next limit at 200, K-1's high.
        b.x.IntRef(K - 3, 4) = 100;
        SetCandleAndVars(b, K - 2, 150, 150, 150, 150);
        // K-1 rises from 160 to 170, 6.25 %. Opening at 168, a 1.2 % rise, gives 20210. Opening at
        // 150 with a close of 153, exactly 2 %, goes on to the 8 % test and still gives 10130.
        SetCandleAndVars(b, K - 1, 160, 200, 150, 170);
        // A close of 184 is 8.2 % over the open of 170 and gives 29850.
        SetCandleAndVars(b, K, 170, 200, 165, 181);  // 6.5 % up
        // ASV equals BBX at 5000, and 4999 gives kIncoming. AL2 of 199, short of the 200 limit,
        // and a K-2 low of 149 also give kIncoming.
        b.x.AX = 200; b.x.BBX = 5000; b.x.ASV = 5000;
    };
    CheckRule(&VoskRule10130, base,
              {
                  {"bar K-1 rose 6 %", [](RuleBench &) {}, 10130},
                  {"bar K-1 rose less than 2 %", [](RuleBench &b) { SetCandleAndVars(b, K - 1, 168, 200, 150, 170); },
                   20210},
                  {"bar K-1 rose 2 % exactly: on to the 8 % test",
                   [](RuleBench &b) { SetCandleAndVars(b, K - 1, 150, 200, 150, 153); }, 10130},
                  {"bar K rose more than 8 %", [](RuleBench &b) { SetCandleAndVars(b, K, 170, 200, 165, 184); }, 29850},
                  {"bar K-1's high short of the limit", [](RuleBench &b) { b.x.AL2 = 199; }, kIncoming},
                  {"bar K-2 not one-price", [](RuleBench &b) { b.x.IntRef(K - 2, 3) = 149; }, kIncoming},
                  {"not the top volume", [](RuleBench &b) { b.x.ASV = 4999; }, kIncoming},
              });
}

TEST(VoskRule29100, DojiAboveTheMidpointOfTheAveragesAfterThreeWhiteBars)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.IntRef(K - 26, 7) = 1001;  // MA26
        x.IntRef(K - 26, 6) = 1000;  // MA9: midpoint 1000.5 rounds to 1001
        x.IntRef(K - 26, 5) = 900;   // MA52
        // Bar K is a doji at 1002, one above the rounded midpoint. Opening and closing at 1001
        // gives kIncoming, so the open must be strictly above it, and a close of 1003 breaks the
        // doji.
        b.setCandle(K, 1002, 1010, 995, 1002);
        // K-3 to K-1 each rise from 950 to 990. Flipping K-2 to fall from 990 to 950 gives
        // kIncoming.
        for (int j = K - 3; j <= K - 1; ++j)
            b.setCandle(j, 950, 1000, 940, 990);
        x.IntRef(K - 4, 4) = 940;
        x.IntRef(K - 1, 6) = 960; x.IntRef(K - 1, 7) = 950;
        // K-5 closes at 1200, 20 % over its field 7 of 1000. At 1150, exactly 15 % over, the rule
        // gives kIncoming.
        x.IntRef(K - 5, 4) = 1200; x.IntRef(K - 5, 7) = 1000;
    };
    CheckRule(&VoskRule29100, base,
              {
                  {"open above the midpoint", [](RuleBench &) {}, 29100},
                  {"open on the rounded midpoint", [](RuleBench &b) { b.setCandle(K, 1001, 1010, 995, 1001); }, kIncoming},
                  {"not a doji", [](RuleBench &b) { b.x.IntRef(K, 4) = 1003; }, kIncoming},
                  {"bar K-2 black", [](RuleBench &b) { b.setCandle(K - 2, 990, 1000, 940, 950); }, kIncoming},
                  {"bar K-5 15 % above its average exactly", [](RuleBench &b) { b.x.IntRef(K - 5, 4) = 1150; }, kIncoming},
              });
}

TEST(VoskRule20020, BarsFarAboveThe26BarAverage)
{
    auto base = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 100, 120, 95, 110);
        // Bar K closes at 130 over K-1's 110. With AS7 at 100 the close is exactly 1.3 times it
        // and gives kIncoming. At 49 the ratio is about 2.65, over 2.6, and gives 29760.
        SetCandleAndVars(b, K, 110, 140, 108, 130);
        b.x.AS7 = 100;
        // With AX at 140, equal to bar K's high, and IndRef(K, 1) at 86, LCN2 7 with KKE2 10 gives
        // 29130, and LCN2 9 with AL4 99 gives 20240. LCN2 8 with AL4 99 gives 22090 at the base
        // AX.
        b.x.AX = 200; b.x.AK = 20;
    };
    // A black bar K from 135 to 131 with a low of 112 gives 28880, and with a low of 121, above
    // K-1's high of 120, it gives 21290. A black K-1 from 140 to 120 with a white K inside it
    // gives 29030.
    CheckRule(&VoskRule20020, base,
              {
                  {"exactly 1.3 times the average, no pattern", [](RuleBench &) {}, kIncoming},
                  {"below 1.3 times", [](RuleBench &b) { b.x.AS7 = 101; }, kIncoming},
                  {"2.6 times", [](RuleBench &b) { b.x.AS7 = 49; }, 29760},
                  {"at the high on a rise run, RSI above 85",
                   [](RuleBench &b) { b.x.AX = 140; b.x.IndRef(K, 1) = 86; b.x.LCN2 = 7; b.x.KKE2 = 10; }, 29130},
                  {"at the high, closed a limit width up",
                   [](RuleBench &b) { b.x.AX = 140; b.x.IndRef(K, 1) = 86; b.x.LCN2 = 9; b.x.AL4 = 99; }, 20240},
                  {"closed a limit width up on a rise run of 8",
                   [](RuleBench &b) { b.x.LCN2 = 8; b.x.AL4 = 99; }, 22090},
                  {"bar K-1 closed a limit width up, bar K at the high",
                   [](RuleBench &b) { b.x.LCN2 = 5; b.x.IntRef(K - 2, 4) = 80; b.x.AX = 140; }, 20020},
                  {"... opening below bar K-1's close",
                   [](RuleBench &b) {
                       b.x.LCN2 = 5; b.x.IntRef(K - 2, 4) = 80; b.x.AX = 140;
                       // Opening bar K at 105, under K-1's close of 110, turns 20020 into 22620.
                       SetCandleAndVars(b, K, 105, 140, 104, 130);
                   },
                   22620},
                  {"black bar above a rising bar K-1 at the high",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 135, 140, 112, 131); b.x.AX = 140; b.x.LCN2 = 5; }, 28880},
                  {"... its low above bar K-1's high",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 135, 140, 121, 131); b.x.AX = 140; b.x.LCN2 = 5; }, 21290},
                  {"white bar inside a black bar",
                   [](RuleBench &b) { SetCandleAndVars(b, K - 1, 140, 150, 100, 120); SetCandleAndVars(b, K, 125, 138, 124, 131); },
                   29030},
              });
    // Step 2 comes before the 2.6 test.
    CheckRule(&VoskRule20020,
              [](RuleBench &b) {
                  CalcContext &x = b.x;
                  // AS7 of 40 puts bar K's close of 120 at three times it, past the 2.6 test, so
                  // the 20330 row shows the step-2 pattern is checked first.
                  x.AS7 = 40;
                  b.setCandle(K - 3, 100, 102, 90, 95);
                  // K-3 is black, from 100 to 95, with its fields 6 and 7 at 92 and 90.
                  x.IntRef(K - 3, 6) = 92; x.IntRef(K - 3, 7) = 90;
                  SetCandleAndVars(b, K - 2, 96, 105, 96, 104);
                  SetCandleAndVars(b, K - 1, 105, 115, 105, 110);
                  // K's high of 150 is 1.67 times K-3's low of 90. At 144, exactly 1.6 times, the
                  // pattern fails and 29760 comes back.
                  SetCandleAndVars(b, K, 111, 150, 111, 120);
              },
              {
                  {"three rising bars after a black one", [](RuleBench &) {}, 20330},
                  {"high 1.6 times the low of bar K-3 exactly", [](RuleBench &b) { b.x.IntRef(K, 2) = 144; }, 29760},
              });
}

TEST(VoskRule14500, ThreeBlackBarsAfterAWhiteBarFarAboveTheAverage)
{
    auto base = [](RuleBench &b) {
        b.setCandle(K - 4, 100, 140, 100, 140);
        // K-4 is white, from 100 to 140, 40 % over its field 7 of 100. A close of 130, exactly 30
        // % over, gives kIncoming.
        b.x.IntRef(K - 4, 7) = 100;
        b.setCandle(K - 3, 140, 140, 130, 135);
        // With K-2 falling from 140 to 132 the code is 14500. A close of 133, exactly 0.95 of 140,
        // leaves the code at 28500.
        b.setCandle(K - 2, 135, 135, 120, 129);
        SetCandleAndVars(b, K - 1, 120, 125, 110, 126);
        // K-1 is white, from 120 to 126, and K is black, from 126 to 120, a drop of 6, which is 5
        // % of its close. A bar from 1035 to 1000 drops 35, exactly 3.5 % of its close, and gives
        // kIncoming.
        SetCandleAndVars(b, K, 126, 126, 110, 120);
        // AXKE and KKE are both 3.
        b.x.AXKE = 3; b.x.KKE = 3; b.x.ABTK = 0;
    };
    CheckRule(&VoskRule14500, base,
              {
                  {"bar K-2 fell 5.2 %", [](RuleBench &) {}, 28500},
                  {"bar K-2 fell more than 5 %", [](RuleBench &b) { b.setCandle(K - 2, 140, 140, 120, 132); }, 14500},
                  {"close(K-2) exactly 0.95 open(K-2)", [](RuleBench &b) { b.setCandle(K - 2, 140, 140, 120, 133); },
                   28500},
                  {"bar K fell 3.5 % exactly",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 1035, 1035, 900, 1000); }, kIncoming},
                  {"bar K-4 30 % above its average exactly", [](RuleBench &b) { b.x.IntRef(K - 4, 4) = 130; }, kIncoming},
              });
}
