// The rules VoskRule30001 to VoskRule12920 on values set by hand: each table
// starts from a state where the rule fires and changes one thing per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// K is the bench's current bar; every row in these tables is addressed relative to it, K - 1 being
// the bar before.
constexpr int K = RuleBench::K;


}  // namespace

TEST(VoskRule30001, MacdCrossingSoonAfterTheWindowExtreme)
{
    // Column 10 goes from level with column 11 on bar K-1 (both 0) to above it on bar K (2 against
    // 1), an upward crossing.
    auto crossUp = [](RuleBench &b) {
        b.x.IndRef(K, 10) = 2; b.x.IndRef(K, 11) = 1;
        b.x.IndRef(K - 1, 10) = 0; b.x.IndRef(K - 1, 11) = 0;
    };
    // The mirror image: column 10 ends below column 11 (1 against 2) after both were 0 on bar K-1.
    auto crossDown = [](RuleBench &b) {
        b.x.IndRef(K, 10) = 1; b.x.IndRef(K, 11) = 2;
        b.x.IndRef(K - 1, 10) = 0; b.x.IndRef(K - 1, 11) = 0;
    };
    // An up crossing fires with the low (MACLK) 5 back, a down crossing with the high (MACXK) 9
    // back; 10 back, or the extreme on bar K, gives the incoming code. Those cases set the other
    // extreme to 5, so a near high does not rescue an up crossing.
    CheckRuleCases(&VoskRule30001, [](RuleBench &) {},
              {
                  {"up, low 5 back", [&](RuleBench &b) { crossUp(b); b.x.MACLK = 5; }, 30001},
                  {"up, low 10 back", [&](RuleBench &b) { crossUp(b); b.x.MACLK = 10; b.x.MACXK = 5; }, kIncoming},
                  {"up, low on bar K", [&](RuleBench &b) { crossUp(b); b.x.MACXK = 5; }, kIncoming},
                  {"down, high 9 back", [&](RuleBench &b) { crossDown(b); b.x.MACXK = 9; }, 30001},
                  {"down, high 10 back", [&](RuleBench &b) { crossDown(b); b.x.MACXK = 10; b.x.MACLK = 5; }, kIncoming},
                  {"above on both bars",
                   [&](RuleBench &b) { crossUp(b); b.x.IndRef(K - 1, 10) = 1; b.x.MACLK = 5; }, kIncoming},
              });
}

TEST(VoskRule28995, OpensAboveAndClosesBelowTheAverage)
{
    // Bar K opens at 1000 above its average AS7 (950) and closes at 900 below it; the low (AKKE
    // 10) is older than the high (AXKE 5), and giving both the same age fails.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AL4 = 1000; x.AL7 = 900; x.AL1 = 1100;
        x.AS1 = 1000; x.AS7 = 950; x.AS4 = 900;
        x.AKKE = 10; x.AXKE = 5;
        x.AK = 400;
    };
    // The code steps with AS3 as a multiple of AK = 400: 1600 (4 x) gives 28999, 1200 28998, 800
    // (exactly 2 x) 28997, 600 (1.5 x) 28996, 400 28995; AS3 and AK both 0, or a close of 950
    // equal to AS7, give the incoming code.
    CheckRuleCases(&VoskRule28995, base,
              {
                  {"low 4 x AK", [](RuleBench &b) { b.x.AS3 = 1600; }, 28999},
                  {"3 x", [](RuleBench &b) { b.x.AS3 = 1200; }, 28998},
                  {"2 x exactly", [](RuleBench &b) { b.x.AS3 = 800; }, 28997},
                  {"1.5 x", [](RuleBench &b) { b.x.AS3 = 600; }, 28996},
                  {"the window low", [](RuleBench &b) { b.x.AS3 = 400; }, 28995},
                  {"window low 0", [](RuleBench &b) { b.x.AS3 = 0; b.x.AK = 0; }, kIncoming},
                  {"low and high the same age", [](RuleBench &b) { b.x.AS3 = 800; b.x.AKKE = 5; }, kIncoming},
                  {"close on the average", [](RuleBench &b) { b.x.AS3 = 800; b.x.AS4 = 950; }, kIncoming},
              });
}

TEST(VoskRule11200, LongUpperShadowsOnBarsKAndKMinusTwo)
{
    // Both shadows are 20 %: AS2 1200 over ASH 1000 on bar K and AM2 1200 over AMH 1000 on bar
    // K-2; lowering either top to 1100 fails.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AS2 = 1200; x.ASH = 1000; x.AM2 = 1200; x.AMH = 1000;
        x.AX = 1200; x.AK = 399; x.AXKE = 2; x.AKKE = 4;
    };
    // AX 1200 over AK 399 is above 3 x and gives 20680; AK 400 (exactly 3 x) and AK 0 both give
    // 29180, so a zero low counts as the ratio not holding.
    CheckRuleCases(&VoskRule11200, base,
              {
                  {"high of the window near, more than 3 x the low", [](RuleBench &) {}, 20680},
                  {"3 x exactly", [](RuleBench &b) { b.x.AK = 400; }, 29180},
                  {"window low 0: the ratio does not hold", [](RuleBench &b) { b.x.AK = 0; }, 29180},
                  {"low 4 back", [](RuleBench &b) { b.x.AXKE = 3; }, 11200},
                  {"low 5 back", [](RuleBench &b) { b.x.AXKE = 3; b.x.AKKE = 5; }, kIncoming},
                  {"shadow of 10 % on bar K", [](RuleBench &b) { b.x.AS2 = 1100; }, kIncoming},
                  {"shadow of 10 % on bar K-2", [](RuleBench &b) { b.x.AM2 = 1100; }, kIncoming},
              });
}

TEST(VoskRule20820, TopVolumeRiseAfterTwoFallingBars)
{
    // Bar K rises 1000 to 1100 on the top volume (BAK 0); bars K-1 (AL) and K-2 (AM) each fall 3
    // %, bar K-3 (AN) rose 3 %, and AX over AK is 1.5.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.BAK = 0; x.AS4 = 1100; x.AS1 = 1000;
        x.AL1 = 1000; x.AL4 = 970; x.AM1 = 1000; x.AM4 = 970;
        x.AN1 = 1000; x.AN4 = 1030;
        x.AXKE = 3; x.AKKE = 10; x.AX = 1500; x.AK = 1000;
    };
    // A 2 % move on K-1 or K-3 is too small, a range of 1.4 too narrow, and column 28 of bar K-1
    // must stay 0 for the rule to fire.
    CheckRuleCases(&VoskRule20820, base,
              {
                  {"all hold", [](RuleBench &) {}, 20820},
                  {"bar K-1 not the top volume of its scan", [](RuleBench &b) { b.x.IndRef(K - 1, 28) = 1; }, kIncoming},
                  {"top volume one bar back", [](RuleBench &b) { b.x.BAK = 1; }, kIncoming},
                  {"bar K-1 fell 2 %", [](RuleBench &b) { b.x.AL4 = 980; }, kIncoming},
                  {"bar K-3 rose 2 %", [](RuleBench &b) { b.x.AN4 = 1020; }, kIncoming},
                  {"range below 1.46", [](RuleBench &b) { b.x.AX = 1400; }, kIncoming},
                  {"high older than the low", [](RuleBench &b) { b.x.AXKE = 10; }, kIncoming},
              });
}

TEST(VoskRule11110, RisingRunsAgainstTheSidewaysLine)
{
    // Step 1 and 2: four (or five) rising bars.
    auto fourRising = [](RuleBench &b) {
        // Bars K-4 to K all rise, five in a row; a case that turns K-4 into a falling bar leaves
        // four.
        for (int j = K - 4; j <= K; ++j)
            RisingBar(b, j);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.KKE2 = 5; x.BAK = 0; x.AXKE = 30; x.AKKE = 60; x.BTPK = 0; x.ABTK = 11;
        x.AS1 = 1000; x.AS4 = 1100;
    };
    // A 10 % rise (1000 to 1100) gives 11110; 13 % or a run 14 back gives 20770; four rising gives
    // 11950 with the high 40 back and 22380 at 30.
    CheckRuleCases(&VoskRule11110, fourRising,
              {
                  {"five rising, small rise", [](RuleBench &) {}, 11110},
                  {"bar K up 13 % exactly", [](RuleBench &b) { b.x.AS4 = 1130; }, 20770},
                  {"rise run 14 back", [](RuleBench &b) { b.x.KKE2 = 14; }, 20770},
                  {"four rising, high 40 back", [](RuleBench &b) { FallingBar(b, K - 4); b.x.AXKE = 40; }, 11950},
                  {"four rising, high 30 back", [](RuleBench &b) { FallingBar(b, K - 4); }, 22380},
                  {"low after the high 10 back", [](RuleBench &b) { b.x.ABTK = 10; }, kIncoming},
                  {"bar K-3 falling", [](RuleBench &b) { FallingBar(b, K - 3); }, kIncoming},
              });

    // Step 3: a falling bar after five rising ones.
    auto fallAfterFive = [](RuleBench &b) {
        FallingBar(b, K);
        // Bar K falls after exactly five rising bars because K-6 is set falling; making K-6 rise
        // gives six and the incoming code.
        for (int j = K - 5; j <= K - 1; ++j)
            RisingBar(b, j);
        FallingBar(b, K - 6);
        CalcContext &x = b.x;
        x.LCN2 = 4; x.KKE2 = 5; x.AXKE = 30; x.AKKE = 60; x.BTPK = 1;
    };
    CheckRuleCases(&VoskRule11110, fallAfterFive,
              {
                  {"rise run 5 back", [](RuleBench &) {}, 12140},
                  {"rise run 10 back", [](RuleBench &b) { b.x.KKE2 = 10; }, 21920},
                  {"six rising", [](RuleBench &b) { RisingBar(b, K - 6); }, kIncoming},
                  {"top of the run on bar K", [](RuleBench &b) { b.x.BTPK = 0; }, kIncoming},
              });
}

TEST(VoskRule10400, LimitUpBarWithTheTopVolume)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K closes at 1100 with a high of 1200, an upper shadow of about 9 %; a high of 1150
        // leaves 50 on 1100, under 5 %, and the rule fails.
        x.STK2 = 0; x.BAK = 0; x.AS1 = 1000; x.AS4 = 1100; x.AS2 = 1200;
        x.AX = 1600; x.AK = 1000; x.AKKEO = 25; x.AXKE = 5; x.AKKE = 50;
        x.LCN2 = 1; x.AS8 = 1100; x.AL8 = 1000;
    };
    // Each case moves one value just past its limit: a line low 26 back where 25 passes, the
    // window high 1 back where 5 passes.
    CheckRuleCases(&VoskRule10400, base,
              {
                  {"all hold", [](RuleBench &) {}, 10400},
                  {"limit-up bar one back", [](RuleBench &b) { b.x.STK2 = 1; }, kIncoming},
                  {"line low 26 back", [](RuleBench &b) { b.x.AKKEO = 26; }, kIncoming},
                  {"window high one back", [](RuleBench &b) { b.x.AXKE = 1; }, kIncoming},
                  {"rise score 2", [](RuleBench &b) { b.x.LCN2 = 2; }, kIncoming},
                  {"upper shadow under 5 %", [](RuleBench &b) { b.x.AS2 = 1150; }, kIncoming},
              });
}

TEST(VoskRule20800, ThreeLimitUpClosesInARow)
{
    // Widths: 50 from 100 and from 150, 80 from 200.
    auto base = [](RuleBench &b) {
        b.x.IntRef(K - 3, 4) = 100;
        b.x.IntRef(K - 2, 4) = 150;
        b.x.AL4 = 200;
        b.x.AS4 = 280;
    };
    // Exact widths pass and one yen short fails, on bar K (280 to 279) or bar K-2 (150 to 149), so
    // each close must reach the close before plus its width.
    CheckRuleCases(&VoskRule20800, base,
              {
                  {"each close exactly one width up", [](RuleBench &) {}, 20800},
                  {"bar K one yen short", [](RuleBench &b) { b.x.AS4 = 279; }, kIncoming},
                  {"bar K-2 one yen short", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 149; }, kIncoming},
              });
}

TEST(VoskRule12920, LineFallsFromTheHighAfterTwoLimitUpCloses)
{
    // The fall run starts kke bars back, at the window high, after two limit-up closes.
    auto fallRun = [](RuleBench &b, int kke) {
        CalcContext &x = b.x;
        // j is the start of the fall run; the closes 100, 150 and 200 on j-3 to j-1 make the two
        // limit-up closes before it.
        const int j = K - kke;
        x.IntRef(j - 3, 4) = 100;
        x.IntRef(j - 2, 4) = 150;
        x.IntRef(j - 1, 4) = 200;
        x.KKE = x.AXKE = kke;
        // The line falls on bar K (AS8 900 against AL8 1000); the case that sets AS8 to 1000 gives
        // the incoming code.
        x.AX = 1600; x.AK = 1000; x.AKKE = 50; x.AS8 = 900; x.AL8 = 1000; x.ABTK = 0;
        x.AKKEO = 40; x.AS1 = 1000; x.AS4 = 950;  // bar K fell 5 %
    };
    // With the run 6 back, score 3 gives 12920 if bar K fell, 22290 if not; a close of 199 on K-7,
    // which is j-1 here, breaks the second limit-up.
    CheckRuleCases(&VoskRule12920, [&](RuleBench &b) { fallRun(b, 6); },
              {
                  {"score 2, 6 back", [](RuleBench &b) { b.x.LCN = 2; }, 22140},
                  {"score 3, fell", [](RuleBench &b) { b.x.LCN = 3; }, 12920},
                  {"score 3, not fallen", [](RuleBench &b) { b.x.LCN = 3; b.x.AS4 = 1000; }, 22290},
                  {"not after two limit-up closes", [](RuleBench &b) { b.x.LCN = 3; b.x.IntRef(K - 7, 4) = 199; }, kIncoming},
                  {"line rose on bar K", [](RuleBench &b) { b.x.LCN = 3; b.x.AS8 = 1000; }, kIncoming},
              });
    // Score 2 fires only with the run near: 10 back gives the incoming code where 6 back gave
    // 22140.
    CheckRuleCases(&VoskRule12920, [&](RuleBench &b) { fallRun(b, 10); },
              {
                  {"score 2, 10 back", [](RuleBench &b) { b.x.LCN = 2; }, kIncoming},
              });
    CheckRuleCases(&VoskRule12920, [&](RuleBench &b) { fallRun(b, 127); },
              {
                  {"run 127 back", [](RuleBench &b) { b.x.LCN = 3; }, kIncoming},
              });
    // On a 4-bar run the bar after its start, K-3, decides: rising gives 22290, falling 12920.
    CheckRuleCases(&VoskRule12920, [&](RuleBench &b) { fallRun(b, 4); },
              {
                  {"short run, rising bar after its start",
                   [](RuleBench &b) { b.x.LCN = 3; RisingBar(b, K - 3); }, 22290},
                  {"short run, falling bar after its start",
                   [](RuleBench &b) { b.x.LCN = 3; FallingBar(b, K - 3); }, 12920},
              });
    CheckRuleCases(&VoskRule12920, [&](RuleBench &b) { fallRun(b, 12); },
              {
                  {"long run, rising after its start",
                   [](RuleBench &b) {
                       // Bar K-1 rose from 1000 to 1010 and bar K-2 rises, so the run does not
                       // keep falling after its start, giving 22290.
                       b.x.LCN = 3; b.x.AL4 = 1010; b.x.AL1 = 1000;
                       RisingBar(b, K - 2);
                       b.setCandle(K - 11, 100, 130, 110, 120);  // j + 1 above j
                       b.setCandle(K - 12, 100, 105, 100, 100);
                   },
                   22290},
                  {"long run, not fallen, gap over the close before",
                   [](RuleBench &b) {
                       // Bar K did not fall (AS4 equals AS1), yet the gap at the run's start still
                       // gives 12920.
                       b.x.LCN = 3; b.x.AS4 = 1000; b.x.AKKEO = 10;
                       b.setCandle(K - 12, 260, 270, 250, 260);  // low 250 above close(j-1) 200
                   },
                   12920},
              });
}
