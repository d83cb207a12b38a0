// VoskRule11180 (a close under half the window high at the lowest low since it)
// on values set by hand.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Alias of RuleBench::K; only the oversold cases use it, as the row for IndRef columns 21 and 1.
constexpr int K = RuleBench::K;

}  // namespace

// One base, underHalf, serves every case. The ages written to AXKE and BAK pick the group (both
// old, high old, volume old), and the further writes in each lambda pick the code within that
// group.
TEST(VoskRule11180, SortedByTheAgesOfTheHighAndTheTopVolume)
{
    // Bar 0 opens 500, reaches 510, dips to 400 and closes 450. AX at 1000 puts half at 500, above
    // that close, and ABT matches the 400 low. Raising AX to 900 makes half 450, the close itself,
    // and expects kIncoming; lowering ABT to 399 also expects kIncoming.
    auto underHalf = [](RuleBench &b) {
        Candle(b, 0, 500, 510, 400, 450);
        b.x.AX = 1000; b.x.ABT = 400;
    };
    // Writes the high age to AXKE and the volume age to BAK. Both at 101 reach the patterns. 101
    // with 99 or less opens the high-old group, and 99 or less with 101 opens the volume-old
    // group. The pairs 100/101, 101/100 and 99/100 each expect kIncoming.
    auto ages = [](RuleBench &b, int32_t high, int32_t volume) {
        b.x.AXKE = high;
        b.x.BAK = volume;
    };
    // Each case lambda writes only what differs from underHalf. Where a lambda calls Candle on bar
    // 0 again, as the white K and doji cases do, the new open, high, low and close take the place
    // of the 500/510/400/450 bar.
    CheckRule(&VoskRule11180, underHalf,
              {
                  {"both 101 back, no pattern", [&](RuleBench &b) { ages(b, 101, 101); }, 19460},
                  {"high 100 back", [&](RuleBench &b) { ages(b, 100, 101); }, kIncoming},
                  {"high 101 back, volume 100 back", [&](RuleBench &b) { ages(b, 101, 100); }, kIncoming},
                  {"high 99 back, volume 100 back", [&](RuleBench &b) { ages(b, 99, 100); }, kIncoming},
                  {"close at half the high", [&](RuleBench &b) { ages(b, 101, 101); b.x.AX = 900; }, kIncoming},
                  {"low above the low after the high", [&](RuleBench &b) { ages(b, 101, 101); b.x.ABT = 399; }, kIncoming},
                  {"both old, line stepped down",
                   [&](RuleBench &b) { ages(b, 101, 101); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 3; }, 18100},
                  {"both old, line stepped down, white K",
                   [&](RuleBench &b) {
                       // LCN 4 and a white bar 0 from 420 to 450, with AL3 at 470, move the
                       // stepped-down case from 18100 to 16610.
                       ages(b, 101, 101); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 4;
                       Candle(b, 0, 420, 460, 400, 450); b.x.AL3 = 470;
                   },
                   16610},
                  {"both old, line stepped down, doji, limit-down bar 110 back",
                   [&](RuleBench &b) {
                       // Identical to the next case except for STK 110; that one write turns 22550
                       // into 11180, the rule's own number.
                       ages(b, 101, 101); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 3; b.x.STK = 110;
                       Candle(b, 0, 450, 460, 400, 450);
                   },
                   11180},
                  {"both old, line stepped down, doji",
                   [&](RuleBench &b) {
                       ages(b, 101, 101); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 3;
                       Candle(b, 0, 450, 460, 400, 450);
                   },
                   22550},
                  {"both old, at the low on low volume",
                   [&](RuleBench &b) {
                       // AX 1200 puts half at 600, still above the close of 450. Volume age 115,
                       // LCN 2, BBX 1000 and ASV 600 together give 16350.
                       ages(b, 101, 115); b.x.LCN = 2; b.x.AS8 = 500; b.x.AX = 1200;
                       Candle(b, 0, 480, 490, 400, 450); b.x.BBX = 1000; b.x.ASV = 600;
                   },
                   16350},
                  {"both old, under K-1's low",
                   [&](RuleBench &b) { ages(b, 101, 101); b.x.LCN = 4; Candle(b, 1, 600, 610, 520, 550); }, 14520},
                  {"high old, line stepped down", [&](RuleBench &b) { ages(b, 101, 99); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 3; b.x.BAK = 38; }, 18180},
                  {"high old, line stepped down, score 1",
                   [&](RuleBench &b) { ages(b, 101, 99); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 1; }, 16690},
                  {"high old, line stepped down, score 1, low over a quarter of the high",
                   [&](RuleBench &b) { ages(b, 101, 99); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 1; b.x.AK = 250; }, 19530},
                  {"high old, line stepped down, white K",
                   [&](RuleBench &b) {
                       ages(b, 101, 31); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 4; Candle(b, 0, 420, 430, 400, 430);
                   },
                   18140},
                  {"high old, at the window low", [&](RuleBench &b) { ages(b, 101, 71); b.x.LCN = 3; b.x.AK = 300; }, 14130},
                  {"high old, at the window low, score 6 with a run 66 back",
                   [&](RuleBench &b) { ages(b, 101, 71); b.x.LCN = 6; b.x.KKE = 66; b.x.AK = 300; }, 19530},
                  {"high old, at the window low, oversold",
                   [&](RuleBench &b) {
                       ages(b, 101, 71); b.x.LCN = 3; b.x.AK = 300;
                       b.x.STK = 34; b.x.KKE = 18; b.x.AXKEO = 101;
                       // STK 34, KKE 18 and AXKEO 101, with column 21 at 24 and column 1 at 20,
                       // give 16240. The next two cases change only column 21 to 25 or column 1 to
                       // 19, and both fall back to 14130, the plain window-low code.
                       b.x.IndRef(K, 21) = 24; b.x.IndRef(K, 1) = 20;
                   },
                   16240},
                  {"the same with a stochastic of 25",
                   [&](RuleBench &b) {
                       ages(b, 101, 71); b.x.LCN = 3; b.x.AK = 300;
                       b.x.STK = 34; b.x.KKE = 18; b.x.AXKEO = 101;
                       b.x.IndRef(K, 21) = 25; b.x.IndRef(K, 1) = 20;
                   },
                   14130},
                  {"the same with an RSI of 19",
                   [&](RuleBench &b) {
                       ages(b, 101, 71); b.x.LCN = 3; b.x.AK = 300;
                       b.x.STK = 34; b.x.KKE = 18; b.x.AXKEO = 101;
                       b.x.IndRef(K, 21) = 24; b.x.IndRef(K, 1) = 19;
                   },
                   14130},
                  {"high old, white K after a black K-2, long run",
                   [&](RuleBench &b) {
                       ages(b, 101, 71); b.x.LCN = 6; b.x.KKE = 50; b.x.AK = 400;
                       // Bar 0 is white from 420 to 450, bar 1 black from 500 to 480, and Black
                       // marks bar 2. With LCN 6, KKE 50 and AK 400 the code is 16980.
                       Candle(b, 0, 420, 460, 400, 450); Candle(b, 1, 500, 510, 470, 480); Black(b, 2);
                   },
                   16980},
                  {"volume old, line stepped down", [&](RuleBench &b) { ages(b, 99, 101); b.x.AS8 = 450; b.x.AL8 = 500; }, 18120},
                  {"volume old, line stepped down, high 60 back",
                   [&](RuleBench &b) { ages(b, 60, 101); b.x.AS8 = 450; b.x.AL8 = 500; }, 19600},
                  {"volume old, line stepped down, white K",
                   [&](RuleBench &b) { ages(b, 99, 101); b.x.AS8 = 450; b.x.AL8 = 500; Candle(b, 0, 420, 460, 400, 450); }, 13090},
                  {"volume old, line stepped down, white K under K-1's low",
                   [&](RuleBench &b) {
                       ages(b, 99, 101); b.x.AS8 = 450; b.x.AL8 = 500; b.x.LCN = 3; b.x.STK = 8;
                       // Bar 1 (475 close, 470 low) sits above bar 0's 400 low. STK 8 with LCN 3
                       // gives 22080, against 13090 for the same white bar 0 without them.
                       Candle(b, 0, 420, 460, 400, 450); Candle(b, 1, 480, 490, 470, 475);
                   },
                   22080},
                  {"volume old, falling bar at the run start: the mark",
                   [&](RuleBench &b) { ages(b, 99, 101); b.x.LCN = 1; b.x.KKE = 3; Black(b, 2); }, 14700},
                  {"the same, line high 85 back",
                   [&](RuleBench &b) {
                       // High age 90, AXKEO 85 and AK 300 on the falling-bar setup give 29995
                       // instead of 14700; a White bar 2 in the following case gives 19600.
                       ages(b, 90, 101); b.x.LCN = 1; b.x.KKE = 3; Black(b, 2); b.x.AXKEO = 85; b.x.AK = 300;
                   },
                   29995},
                  {"volume old, rising bar at the run start",
                   [&](RuleBench &b) { ages(b, 99, 101); b.x.LCN = 1; b.x.KKE = 3; White(b, 2); }, 19600},
              });
}
