// The rules VoskRule10720 to VoskRule20610 on values set by hand.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// Bar offsets below are relative to K; the row texts call K-1 the bar before bar K.
constexpr int K = RuleBench::K;

// Limit widths: 30 below 100, 50 from 100, 80 from 200.
// Bars K-3, K-2 and K-1 one-price, each closing a limit width up from 100.
void ThreeLimitUps(RuleBench &b)
{
    // Under the widths above, closes step 100, then 150 (+50), 200 (+50), 280 (+80); the next
    // limit from 280 is 280 + 80 = 360.
    b.x.IntRef(K - 4, 4) = 100;
    OnePrice(b, K - 3, 150);
    OnePrice(b, K - 2, 200);
    OnePrice(b, K - 1, 280);
}

// Bars K-2 and K-1 one-price limit-ups after a bar K-3 that was not one.
void TwoLimitUps(RuleBench &b)
{
    // K-3 closes at 150, up 10 from 140 and short of a width, so only K-2 (200) and K-1 (280) are
    // limit-ups.
    b.x.IntRef(K - 4, 4) = 140;
    b.setCandle(K - 3, 140, 152, 139, 150);
    OnePrice(b, K - 2, 200);
    OnePrice(b, K - 1, 280);
}

}  // namespace

// Rows give name, change and expected code; an optional fourth value, as in the last row of the
// follow-up table, sets the incoming code.
TEST(VoskRule10720, RunsOfLimitWidthCloses)
{
    // Bar K reaches the next limit price (360) without closing there.
    CheckRule(&VoskRule10720, ThreeLimitUps,
              {
                  {"white bar reaching the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 300, 360, 290, 330); }, 20510},
                  {"doji reaching the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 330, 360, 290, 330); }, 20510},
                  {"black bar reaching the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 340, 360, 290, 330); },
                   21090},
                  {"white bar short of the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 300, 359, 290, 330); },
                   17690},
                  {"black bar short of the limit", [](RuleBench &b) { SetCandleAndVars(b, K, 340, 359, 290, 330); },
                   20560},
                  {"bar K closes at the limit too, bar K-4 did not",
                   [](RuleBench &b) { b.x.IntRef(K - 5, 4) = 100; SetCandleAndVars(b, K, 300, 360, 290, 360); }, 20750},
                  {"five limit closes in a row",
                   [](RuleBench &b) { b.x.IntRef(K - 5, 4) = 50; SetCandleAndVars(b, K, 300, 360, 290, 360); }, kIncoming},
              });
    // Each row changes bar K after two one-price limit-ups; those that break every step get
    // kIncoming.
    CheckRule(&VoskRule10720, TwoLimitUps,
              {
                  {"black bar below bar K-1", [](RuleBench &b) { SetCandleAndVars(b, K, 279, 285, 260, 270); }, 28580},
                  {"black bar below bar K-1 at the window high after a long climb",
                   [](RuleBench &b) {
                       SetCandleAndVars(b, K, 279, 285, 260, 270);
                       // These three values together turn the black bar's 28580 into 19995.
                       b.x.AKKE = 126; b.x.AKKEO = 125; b.x.STK2 = 1;
                   },
                   19995},
                  {"black bar above bar K-1, long shadow", [](RuleBench &b) { SetCandleAndVars(b, K, 320, 330, 270, 290); },
                   20690},
                  {"black bar above bar K-1, short shadows",
                   [](RuleBench &b) { SetCandleAndVars(b, K, 320, 340, 270, 300); }, kIncoming},
                  {"white bar", [](RuleBench &b) { SetCandleAndVars(b, K, 300, 330, 290, 320); }, 29670},
                  {"doji", [](RuleBench &b) { SetCandleAndVars(b, K, 300, 330, 290, 300); }, kIncoming},
                  {"bar K closes at the limit too", [](RuleBench &b) { SetCandleAndVars(b, K, 300, 360, 290, 360); }, 28740},
                  {"bar K at the limit after a white limit-up bar K-2",
                   [](RuleBench &b) { SetCandleAndVars(b, K - 2, 160, 200, 160, 200); SetCandleAndVars(b, K, 300, 360, 290, 360); },
                   21230},
              });

    // Bars K and K-1 closed a limit width up, bar K-2 did not.
    auto twoUpAfterBlack = [](RuleBench &b) {
        // K-3 closes at 100 and K-2 is black (110 to 105). K-1 and K close at 160 and 212, the two
        // closes the comment above calls a width up.
        b.x.IntRef(K - 3, 4) = 100;
        SetCandleAndVars(b, K - 2, 110, 112, 104, 105);
        // From an open of 130 the rise to 160 is 23.1 %; the row opening at 129 makes it 24.0 %
        // and gets 28890.
        SetCandleAndVars(b, K - 1, 130, 160, 130, 160);
        SetCandleAndVars(b, K, 200, 212, 200, 212);
        // AX of 220 lies above bar K's high of 212, with AXKE 0 and the window low at 100.
        b.x.AXKE = 0; b.x.AX = 220; b.x.AK = 100;
    };
    CheckRule(&VoskRule10720, twoUpAfterBlack,
              {
                  {"rise run of 8, 12 back, line low at the window start",
                   [](RuleBench &b) { b.x.LCN2 = 8; b.x.KKE2 = 12; b.x.AKKEO = 124; }, 10720},
                  {"rise run of 4 long ago", [](RuleBench &b) { b.x.LCN2 = 4; b.x.KKE2 = 30; b.x.AKKE = 125; }, 10720},
                  {"no buy pattern", [](RuleBench &) {}, 20730},
                  {"bar K-1 rose 24 % or more", [](RuleBench &b) { SetCandleAndVars(b, K - 1, 129, 160, 129, 160); }, 28890},
                  {"bar K black", [](RuleBench &b) { SetCandleAndVars(b, K, 215, 215, 200, 212); }, 21160},
              });

    // The follow-up codes of bar K-1's code, with no other step applying.
    auto plain = [](RuleBench &) {};
    // White opens 100 and closes 110; black is the reverse. Both share the 112 high and 98 low, so
    // only the bar's colour differs.
    auto white = [](RuleBench &b) { SetCandleAndVars(b, K, 100, 112, 98, 110); };
    auto black = [](RuleBench &b) { SetCandleAndVars(b, K, 110, 112, 98, 100); };
    // No bars are set, so only AL12 (bar K-1's code) and bar K's colour pick the result. 20510
    // with a white bar gets kIncoming, while the other codes map to 20430, 20370, 20420 and 20300.
    CheckRule(&VoskRule10720, plain,
              {
                  {"17690, white bar", [&](RuleBench &b) { white(b); b.x.AL12 = 17690; }, 20430},
                  {"17690, black bar", [&](RuleBench &b) { black(b); b.x.AL12 = 17690; }, 20430},
                  {"20510, black bar", [&](RuleBench &b) { black(b); b.x.AL12 = 20510; }, 20370},
                  {"20510, white bar", [&](RuleBench &b) { white(b); b.x.AL12 = 20510; }, kIncoming},
                  {"21090, black bar", [&](RuleBench &b) { black(b); b.x.AL12 = 21090; }, 20420},
                  {"20420, black bar", [&](RuleBench &b) { black(b); b.x.AL12 = 20420; }, 20300},
                  {"20420, black bar, incoming marker", [&](RuleBench &b) { black(b); b.x.AL12 = 20420; }, 20300, 110},
              });
}

TEST(VoskRule10830, WideBlackBarAtTheWindowHigh)
{
    // Bar K: low below 84 % of its high, opened 3 % above its close, at the window high.
    auto base = [](RuleBench &b) {
        // Low 800 is below 0.84 × 1010 = 848.4, and open 1000 is above 950 × 1.03 = 978.5; AXKE 0
        // places the high at the window high.
        SetCandleAndVars(b, K, 1000, 1010, 800, 950);
        b.x.AXKE = 0;
    };
    auto deepFall = [](RuleBench &b) {
        // Close 899 against K-1's 1000 is a 10.1 % fall. The "exactly 10 %" row closes at 900 and
        // gets 29580, as with no pattern.
        SetCandleAndVars(b, K, 1000, 1010, 800, 899);
        SetCandleAndVars(b, K - 1, 900, 1005, 900, 1000);
        b.x.IntRef(K - 2, 4) = 850;
        b.x.AS6 = 1160; b.x.AS7 = 1000;
    };
    auto runOf6 = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 900, 1000, 850, 990);
        b.x.IntRef(K - 2, 3) = 700;
        // A rise run of 6 with the high at 1010 and the low at 500. The last row raises the low to
        // 404, which is lower than 500 and not higher, and gets 29580.
        b.x.LCN2 = 6; b.x.KKE2 = 20; b.x.AK = 500; b.x.AX = 1010;
    };
    CheckRule(&VoskRule10830, base,
              {
                  {"no pattern", [](RuleBench &) {}, 29580},
                  {"high not at the window high", [](RuleBench &b) { b.x.AXKE = 1; }, kIncoming},
                  {"fell 10 %", deepFall, 29010},
                  {"fell exactly 10 %",
                   [&](RuleBench &b) { deepFall(b); SetCandleAndVars(b, K, 1000, 1010, 800, 900); }, 29580},
                  {"fell 10 % after a limit-up bar K-1 on a rise run",
                   [&](RuleBench &b) {
                       deepFall(b);
                       SetCandleAndVars(b, K - 1, 900, 1005, 801, 1000);
                       // K-2 now closes at 700, so K-1's 1000 close is 300 higher. Index 17 of 7
                       // is the rise score the row text calls a rise run.
                       b.x.IntRef(K - 2, 4) = 700;
                       b.x.IndRef(K - 1, 17) = 7;
                   },
                   20400},
                  {"top volume after three bars up 10 %",
                   [](RuleBench &b) {
                       // Closes step 600, 700, 900 over K-3 to K-1, with BBX and ASV equal at 1000
                       // for the top-volume row.
                       SetCandleAndVars(b, K - 1, 800, 950, 800, 900);
                       b.setCandle(K - 2, 600, 700, 600, 700);
                       b.setCandle(K - 3, 500, 600, 500, 600);
                       b.x.BBX = b.x.ASV = 1000;
                   },
                   20030},
                  {"rise run of 6", runOf6, 10830},
                  {"rise run of 6, low at the window start",
                   [&](RuleBench &b) { runOf6(b); b.x.AKKE = 129; b.x.AKKEO = 100; b.x.KKE2 = 14; }, 20170},
                  {"rise run of 6 with a low range", [&](RuleBench &b) { runOf6(b); b.x.AK = 404; }, 29580},
              });
}

TEST(VoskRule20060, WhiteBarsWithGaps)
{
    // Four white bars, each opening 4 above the close before; gaps 12 = 8.2 % of close(K).
    auto gappedRun = [](RuleBench &b) {
        // Each bar opens 4 above the close before: 114 - 110, 126 - 122, 138 - 134, for gaps of
        // 12. 12 / 146 ≈ 8.2 % of bar K's close.
        b.x.IntRef(K - 4, 4) = 90;
        SetCandleAndVars(b, K - 3, 100, 110, 100, 110);
        SetCandleAndVars(b, K - 2, 114, 122, 114, 122);
        SetCandleAndVars(b, K - 1, 126, 134, 126, 134);
        SetCandleAndVars(b, K, 138, 146, 138, 146);
        b.x.AX = 146; b.x.AK = 50;
    };
    CheckRule(&VoskRule20060, gappedRun,
              {
                  {"gaps of 8 %", [](RuleBench &) {}, 28180},
                  {"gaps of 8 % at the window high long after the low",
                   [](RuleBench &b) { b.x.AXKE = 0; b.x.AKKE = 100; b.x.AKKEO = 99; }, 19995},
                  {"gaps exactly 11.5 % of close(K)",
                   [](RuleBench &b) {
                       // gaps 4 + 4 + 15 = 23, close(K) 200
                       SetCandleAndVars(b, K, 149, 200, 149, 200);
                   },
                   28180},
                  {"gaps above 11.5 %",
                   [](RuleBench &b) {
                       // The gap to K becomes 150 - 134 = 16, for a total of 24 = 12 % of 200.
                       // That is above the 11.5 % row's 23 / 200, and the code moves from 28180 to
                       // 28530.
                       SetCandleAndVars(b, K, 150, 200, 150, 200);
                   },
                   28530},
                  {"a code set by the gaps leaves the later stages out", [](RuleBench &b) { b.x.IndRef(K, 1) = 90; }, 28180},
              });

    // Bars up 3.5 % without enough gaps for the first stage.
    auto risingRun = [](RuleBench &b) {
        // Bar K rises from 131 to 140, about 6.9 % from its own open. The last row opens at 137
        // and gets 2.2 % and kIncoming.
        b.x.IntRef(K - 4, 4) = 95;
        SetCandleAndVars(b, K - 3, 100, 110, 100, 110);
        SetCandleAndVars(b, K - 2, 111, 120, 111, 120);
        SetCandleAndVars(b, K - 1, 121, 130, 121, 130);
        SetCandleAndVars(b, K, 131, 140, 131, 140);
        b.x.AX = 160; b.x.AK = 50;
    };
    CheckRule(&VoskRule20060, risingRun,
              {
                  {"four rising bars", [](RuleBench &) {}, 29430},
                  {"... with RSI above 80 on bars K and K-1, gapping up",
                   [](RuleBench &b) { b.x.IndRef(K, 1) = 81; b.x.IndRef(K - 1, 1) = 81; b.x.IntRef(K - 3, 3) = 100; }, 22070},
                  {"... bar K opening at the close before",
                   [](RuleBench &b) {
                       b.x.IndRef(K, 1) = 81; b.x.IndRef(K - 1, 1) = 81;
                       SetCandleAndVars(b, K, 130, 140, 130, 140);
                   },
                   28710},
                  {"... at the window high, bar K-2 limit up",
                   [](RuleBench &b) {
                       // K-3 closes at 60 and K-2 rises 60 to 120. AX of 140 matches bar K's high.
                       SetCandleAndVars(b, K - 3, 55, 60, 55, 60);
                       b.x.IntRef(K - 4, 4) = 50;
                       SetCandleAndVars(b, K - 2, 60, 120, 60, 120);
                       b.x.AX = 140; b.x.AK = 30;
                   },
                   21030},
                  {"bar K up 2.9 % or less", [](RuleBench &b) { SetCandleAndVars(b, K, 137, 140, 137, 140); }, kIncoming},
              });

    // Three bars up 8 % or more after one that was not.
    auto eightPercent = [](RuleBench &b) {
        // Each bar's rise is measured open to close: K-3 rises 3 % (100 to 103), and K-2 to K each
        // rise 9 %. A rise run of 4 in place of 3 hands kIncoming back.
        SetCandleAndVars(b, K - 3, 100, 103, 100, 103);
        SetCandleAndVars(b, K - 2, 100, 109, 100, 109);
        SetCandleAndVars(b, K - 1, 100, 109, 100, 109);
        SetCandleAndVars(b, K, 100, 109, 100, 109);
        b.x.IntRef(K - 4, 4) = 100;
        b.x.AX = 200; b.x.AK = 50; b.x.LCN2 = 3;
    };
    // Bars rise 12 %, and AX of 200 sits far above the 112 close; lowering AX to 112 puts the
    // close at the high and gives kIncoming.
    auto tenPercent = [](RuleBench &b) {
        SetCandleAndVars(b, K - 3, 100, 103, 100, 103);
        SetCandleAndVars(b, K - 2, 100, 112, 100, 112);
        SetCandleAndVars(b, K - 1, 100, 112, 100, 112);
        SetCandleAndVars(b, K, 100, 112, 100, 112);
        b.x.IntRef(K - 4, 4) = 100;
        b.x.AX = 200; b.x.AK = 50; b.x.LCN2 = 4; b.x.AXKE = 3; b.x.AKKE = 10;
    };
    CheckRule(&VoskRule20060, eightPercent,
              {
                  {"up 9 % each", [](RuleBench &) {}, 28190},
                  {"rise run of 4", [](RuleBench &b) { b.x.LCN2 = 4; }, kIncoming},
              });
    // K-1 closes at 80 and K rises from 100 to 140, the close the row text calls a limit width up.
    auto limitClose = [](RuleBench &b) {
        SetCandleAndVars(b, K - 1, 70, 80, 70, 80);
        SetCandleAndVars(b, K, 100, 140, 100, 140);
    };
    CheckRule(&VoskRule20060, tenPercent,
              {
                  {"up 12 %, below the high", [](RuleBench &) {}, 20060},
                  {"up 12 %, at the high", [](RuleBench &b) { b.x.AX = 112; }, kIncoming},
                  {"bar K closed a limit width up, below the high", limitClose, 22170},
                  {"bar K closed a limit width up at the high",
                   [&](RuleBench &b) { limitClose(b); b.x.AX = 140; }, 20200},
              });
}

TEST(VoskRule20610, WhiteBarsClosingAtTheirHighsFarAboveTheCloseBefore)
{
    // Each bar closes at its high 12 % above the close before.
    auto base = [](RuleBench &b) {
        b.x.IntRef(K - 2, 4) = 1000;
        // K-2 closes at 1000 and K-1 at 1120, exactly 12 % higher; bar K's 1255 is 12.05 % above
        // 1120, and each bar closes at its high.
        b.setCandle(K - 1, 1050, 1120, 1040, 1120);
        b.setCandle(K, 1200, 1255, 1190, 1255);
    };
    CheckRule(&VoskRule20610, base,
              {
                  {"two bars", [](RuleBench &) {}, 29090},
                  {"three bars",
                   [](RuleBench &b) { b.x.IntRef(K - 3, 4) = 890; b.setCandle(K - 2, 900, 1000, 900, 1000); }, 20610},
                  {"four bars",
                   [](RuleBench &b) {
                       // Closes step 790, 890, 1000, rises of 12.7 % and 12.4 %, so four bars in a
                       // row qualify.
                       b.x.IntRef(K - 4, 4) = 790;
                       b.setCandle(K - 3, 800, 890, 800, 890);
                       b.setCandle(K - 2, 900, 1000, 900, 1000);
                   },
                   22030},
                  {"bar K-1 exactly 11.8 % up", [](RuleBench &b) { b.setCandle(K - 1, 1050, 1118, 1040, 1118); }, kIncoming},
                  {"bar K below its high", [](RuleBench &b) { b.x.IntRef(K, 2) = 1256; }, kIncoming},
              });
}
