// The two-bar candle rules VoskRule11890 to VoskRule11410 on values set by hand:
// each table starts from a state where one branch fires and changes one thing
// per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Bars are placed by their distance back from the bench's bar K.
constexpr int K = RuleBench::K;

// The sideways line at `value` on bars K .. K - (count - 1), a different one before.
void LineRun(RuleBench &b, int count, int32_t value = 500)
{
    for (int i = 0; i < count; ++i)
        b.x.IntRef(K - i, 8) = value;
    b.x.IntRef(K - count, 8) = value + 100;
}

}  // namespace

TEST(VoskRule11890, WhiteBarInsideABlackBodyAfterAFallRun)
{
    // Bar K white inside the body of a black bar K-1, MA9(K-1) under MA26(K-1).
    auto inside = [](RuleBench &b) {
        // Bar K-1 is black from 1100 to 1000 and bar K is white from 1010 to 1050, so K's body
        // lies inside K-1's body of 1000 .. 1100.
        Candle(b, 1, 1100, 1110, 990, 1000);
        Candle(b, 0, 1010, 1060, 1000, 1050);
        // Column 6 of K-1 at 900 is under column 7 at 1000; the case raising column 6 to 1001 ends
        // in kIncoming.
        b.x.IntRef(K - 1, 6) = 900;
        b.x.IntRef(K - 1, 7) = 1000;
        // KKE 105 with LCN 6 gives 11890. KKE 106 gives 22710, while 6 and 120 give kIncoming.
        b.x.KKE = 105;
        LineRun(b, 10);
    };
    CheckRule(&VoskRule11890, inside,
              {
                  {"score 6, run 105 back, 10 bars on the line", [](RuleBench &b) { b.x.LCN = 6; }, 11890},
                  {"11 bars on the line", [](RuleBench &b) { b.x.LCN = 6; LineRun(b, 11); }, 22710},
                  {"run 106 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 106; }, 22710},
                  {"run 6 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 6; }, kIncoming},
                  {"run 120 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 120; }, kIncoming},
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 15870},
                  {"score 4, high of K-1 2 % over its open", [](RuleBench &b) { b.x.LCN = 4; Candle(b, 1, 1100, 1130, 990, 1000); }, 15200},
                  {"score 3, long upper shadow",
                   [](RuleBench &b) { b.x.LCN = 3; Candle(b, 1, 1100, 1130, 990, 1000); Candle(b, 0, 1010, 1070, 1000, 1050); }, 12900},
                  {"score 3, short upper shadow", [](RuleBench &b) { b.x.LCN = 3; Candle(b, 1, 1100, 1130, 990, 1000); }, kIncoming},
                  {"MA9(K-1) over MA26(K-1)", [](RuleBench &b) { b.x.LCN = 6; b.x.IntRef(K - 1, 6) = 1001; }, kIncoming},
              });

    // Step 3.2: bar K's low under bar K-1's, far under a window high 8 lows up.
    auto farBelowTheHigh = [&](RuleBench &b) {
        inside(b);
        // Bar K now closes at 1020, and AL3 1001 is one over bar K's low of 1000.
        Candle(b, 0, 1010, 1060, 1000, 1020);
        b.x.AL3 = 1001;
        b.x.LCN = 2;
        // 8 x AK is 1600, under AX 2100; the case with AK 263 makes it 2104, over 2100, and ends
        // in kIncoming. AXKE 41 gives 12270 and AXKE 42 gives 17830.
        b.x.AX = 2100; b.x.AK = 200; b.x.AXKE = 41; b.x.AKKE = 100; b.x.AS75 = 1100;
    };
    CheckRule(&VoskRule11890, farBelowTheHigh,
              {
                  {"high 41 back", [](RuleBench &) {}, 12270},
                  {"high 42 back", [](RuleBench &b) { b.x.AXKE = 42; }, 17830},
                  {"high not 8 lows up", [](RuleBench &b) { b.x.AK = 263; }, kIncoming},
              });

    // Step 1: a white bar K-1 inside the body of a black bar K-2.
    auto insideK2 = [](RuleBench &b) {
        Candle(b, 2, 1200, 1210, 990, 1000);
        // K-1, white from 1050 to 1150, lies inside the body 1000 .. 1200 of the black K-2.
        Candle(b, 1, 1050, 1160, 1040, 1150);
        // AX 1500 is 1.25 x the close of 1200 that the first case gives bar K; the case with AX
        // 1428 makes it 1.19 and ends in kIncoming.
        b.x.AS6 = 900; b.x.AS7 = 1000; b.x.AX = 1500;
    };
    CheckRule(&VoskRule11890, insideK2,
              {
                  {"white bar K opening over K-1's close", [](RuleBench &b) { Candle(b, 0, 1160, 1210, 1150, 1200); }, 19820},
                  {"black bar K opening under K-1's close", [](RuleBench &b) { Candle(b, 0, 1100, 1110, 1040, 1050); }, 19830},
                  {"black bar K opening over it: ends the rule",
                   [](RuleBench &b) { Candle(b, 0, 1160, 1170, 1090, 1100); }, kIncoming},
                  {"window high too near", [](RuleBench &b) { Candle(b, 0, 1160, 1210, 1150, 1200); b.x.AX = 1428; }, kIncoming},
              });

    // Step 4: score 1 or less.
    auto scoreOne = [&](RuleBench &b) {
        inside(b);
        b.x.LCN = 1;
        b.x.AS6 = 1100; b.x.AS7 = 1005;
        // With KKE 11 and AXKE 10 the result is 22220; moving KKE to 12 gives 12510.
        b.x.AX = 1400; b.x.AK = 300; b.x.ABT = 1000; b.x.AXKE = 10; b.x.KKE = 11;
    };
    CheckRule(&VoskRule11890, scoreOne,
              {
                  {"run 12 back", [](RuleBench &b) { b.x.KKE = 12; }, 12510},
                  {"low long ago, volume recent", [](RuleBench &b) { b.x.KKE = 2; b.x.AKKE = 86; b.x.BAK = 15; }, 12510},
                  {"none of them", [](RuleBench &) {}, 22220},
                  {"close over MA9", [](RuleBench &b) { Candle(b, 0, 1010, 1110, 1000, 1100); }, kIncoming},
                  {"bar of rise 2 %, high 3 back",
                   [](RuleBench &b) {
                       // AS6 becomes equal to AS7, at 1005. With AX 1200 and AK 500, AXKE 3 gives
                       // 21930, and AXKE 4 in the next case gives kIncoming.
                       b.x.AS6 = b.x.AS7;
                       b.x.AX = 1200; b.x.AK = 500; b.x.AXKE = 3; b.x.BAK = 5; b.x.AKKE = 64;
                       Black(b, 3);
                   },
                   21930},
                  {"bar of rise 2 %, high 4 back",
                   [](RuleBench &b) { b.x.AS6 = b.x.AS7; b.x.AX = 1200; b.x.AK = 500; b.x.AXKE = 4; b.x.BAK = 5; }, kIncoming},
                  {"inside bar K-1 on a line from 5 bars back",
                   [](RuleBench &b) {
                       b.x.LCN = 0;
                       Candle(b, 1, 1100, 1110, 990, 1000);
                       White(b, 2);
                       b.x.AXKE = 6; b.x.AX = 1500; b.x.AK = 500; b.x.LCN2 = 3; b.x.AKKE = 105;
                       // AS8 500 equals the value LineRun wrote into column 8 on bars K .. K-9.
                       b.x.AS8 = 500;
                   },
                   16500},
              });
}

TEST(VoskRule11730, BlackBarsInsideBlackBars)
{
    // Stage 1: bar K black inside the black bar K-1 after a fall run.
    auto stage1 = [](RuleBench &b) {
        // K-1 is black from 1000 to 950 with a range of 930 .. 1020, and bar K, black from 990 to
        // 960, stays inside its body. 930 is about 91.2 % of 1020, while the high of 1040 in a
        // later case makes it about 89.4 %.
        Candle(b, 1, 1000, 1020, 930, 950);
        Candle(b, 0, 990, 1000, 940, 960);
        b.x.IntRef(K - 1, 6) = 900;
        b.x.IntRef(K - 1, 7) = 1000;
        // AXKE 5 is the value the score 3 case gives BAK as well, and that case ends in kIncoming.
        b.x.AXKE = 5;
    };
    CheckRule(&VoskRule11730, stage1,
              {
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 16030},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 14820},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 17540},
                  {"score 3, top volume at the high", [](RuleBench &b) { b.x.LCN = 3; b.x.BAK = 5; }, kIncoming},
                  {"score 4, bar K-1's low under 90 % of its high",
                   [](RuleBench &b) { b.x.LCN = 4; Candle(b, 1, 1000, 1040, 930, 950); }, kIncoming},
                  {"stage 3 overwrites stage 1",
                   [](RuleBench &b) {
                       b.x.LCN = 5; b.x.AS6 = 1100; b.x.AS7 = 1000;
                       // K-2 falls from 1100 to 940. With the rest set as here, White(b, 4) gives
                       // 12190, and leaving it out gives 22210.
                       Candle(b, 2, 1100, 1110, 900, 940);
                       b.x.AXKE = 6; b.x.KKE = 2; b.x.ABT = 900; b.x.AX = 1200; b.x.AK = 200;
                       White(b, 4);
                   },
                   12190},
                  {"stage 3 without a buy pattern",
                   [](RuleBench &b) {
                       b.x.LCN = 5; b.x.AS6 = 1100; b.x.AS7 = 1000;
                       Candle(b, 2, 1100, 1110, 900, 940);
                       b.x.AXKE = 6; b.x.KKE = 2; b.x.ABT = 900; b.x.AX = 1200; b.x.AK = 200;
                   },
                   22210},
              });

    // Stage 2: a black bar K inside the body of the black bar K-1, over MA26.
    auto stage2 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1020, 930, 950);
        // Bar K, from 990 to 970, keeps its body inside K-1's body of 950 .. 1000.
        Candle(b, 0, 990, 1000, 960, 970);
        b.x.IntRef(K - 1, 6) = 1;  // stage 1 needs MA9(K-1) at most MA26(K-1)
        b.x.AS6 = 1100; b.x.AS7 = 1000;
    };
    auto topsBefore = [](RuleBench &b) {
        b.x.LCN2 = 2; b.x.AX = 1100;
        // Column 22 of K-1 is 1100, equal to AX, and column 22 of K-2 is 1050, equal to the high
        // set for K-2 just after.
        b.x.IndRef(K - 1, 22) = 1100;
        Candle(b, 2, 900, 1050, 890, 1000);
        b.x.IndRef(K - 2, 22) = 1050;
        White(b, 3);
    };
    CheckRule(&VoskRule11730, stage2,
              {
                  {"rising bars before K-1", topsBefore, 24100},
                  {"high and low recent, narrow window",
                   [&](RuleBench &b) {
                       topsBefore(b);
                       // AX - AK here is 300. The next case is the same with AK 0 and gives the
                       // 24100 of topsBefore alone instead of 19995.
                       b.x.AXKE = 2; b.x.AKKE = 122; b.x.BAK = 1; b.x.AKKEO = 112; b.x.AK = 800;
                   },
                   19995},
                  {"the same with a window low of 0",
                   [&](RuleBench &b) {
                       topsBefore(b);
                       b.x.AXKE = 2; b.x.AKKE = 122; b.x.BAK = 1; b.x.AKKEO = 112; b.x.AK = 0;
                   },
                   24100},
                  {"fall run 2 back after a rising K-2",
                   [](RuleBench &b) {
                       // AXKE 4 gives 11730; the next case, with AXKE 3 and all else the same,
                       // gives 21300.
                       b.x.LCN = 1; b.x.AX = 1100; b.x.AK = 200; b.x.ABT = 800; b.x.AXKE = 4; b.x.KKE = 2;
                       White(b, 2);
                   },
                   11730},
                  {"high 3 back",
                   [](RuleBench &b) {
                       b.x.LCN = 1; b.x.AX = 1100; b.x.AK = 200; b.x.ABT = 800; b.x.AXKE = 3; b.x.KKE = 2;
                       White(b, 2);
                   },
                   21300},
              });
}

TEST(VoskRule15880, WhiteBarEngulfingTheWhiteBarBefore)
{
    auto base = [](RuleBench &b) {
        // K-1 is white from 1000 to 1011, a body of 11 over a lower shadow of 9, and bar K opens
        // at 990 under it and closes at 1030 over it. A low of 989 in a later case makes the
        // shadow 11, equal to the body.
        Candle(b, 1, 1000, 1015, 991, 1011);
        // Bar K spans 980 .. 1040. In the later cases with its low at 900, a high of 1062 is
        // exactly 1.18 x 900 and gives 15880, and 1063 goes past it to kIncoming.
        Candle(b, 0, 990, 1040, 980, 1030);
        Black(b, 2);
        b.x.AS7 = 1100; b.x.AS6 = 1000;
        b.x.KKE = 10;
    };
    CheckRule(&VoskRule15880, base,
              {
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 16270},
                  {"score 5, steep range, low recent",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.STK = 26; b.x.AXKE = 70; b.x.AX = 1500; b.x.AK = 500; b.x.AKKE = 4; }, 29995},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 15880},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 16750},
                  {"score 4, high exactly 1.18 x low",
                   [](RuleBench &b) { b.x.LCN = 4; Candle(b, 0, 990, 1062, 900, 1030); }, 15880},
                  {"high one yen more", [](RuleBench &b) { b.x.LCN = 4; Candle(b, 0, 990, 1063, 900, 1030); }, kIncoming},
                  {"K-1's body equal to its lower shadow",
                   [](RuleBench &b) { b.x.LCN = 4; Candle(b, 1, 1000, 1015, 989, 1011); }, kIncoming},
                  {"run 122 back", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 122; }, kIncoming},
              });

    // Step 3: MA26 not over MA9, a rise run of score 2 from the line low.
    auto riseRun = [](RuleBench &b) {
        Candle(b, 1, 1005, 1015, 995, 1010);
        // Bar K rises 20 from 1000, or 2 %, with shadows of 30 each way; a close of 1012 in a
        // later case is a rise of exactly 1.2 %.
        Candle(b, 0, 1000, 1050, 970, 1020);
        // AKKEO 5 equals KKE2 5; the case setting AKKEO to 6 ends in kIncoming.
        b.x.LCN2 = 2; b.x.KKE2 = 5; b.x.AKKEO = 5; b.x.AX = 2000; b.x.AK = 500;
    };
    CheckRule(&VoskRule15880, riseRun,
              {
                  {"long shadows both ways", [](RuleBench &) {}, 16570},
                  {"line low elsewhere", [](RuleBench &b) { b.x.AKKEO = 6; }, kIncoming},
                  {"rise of 1.2 % exactly", [](RuleBench &b) { Candle(b, 0, 1000, 1050, 970, 1012); }, kIncoming},
              });
}

TEST(VoskRule13730, WhiteBarEngulfingABlackBar)
{
    // Stage 1, under MA26 on an unchanged line.
    auto stage1 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 950, 960);
        // Bar K opens at 950, under K-1's close of 960, and closes at 1020, over K-1's open of
        // 1000.
        Candle(b, 0, 950, 1040, 940, 1020);
        // AS8 equals AL8 at 500; lowering AS8 to 490 ends in kIncoming.
        b.x.AS7 = 1100; b.x.AS6 = 1000; b.x.AS8 = b.x.AL8 = 500;
        b.x.IntRef(K - 2, 4) = 1100;
        // Column 3 of K-2 is 1000, under K-1's high of 1010; setting it to 1010 gives 17290.
        b.x.IntRef(K - 2, 3) = 1000;
        // Column 8 three bars back is 600; setting it to 500 gives 14840.
        b.x.IntRef(K - 3, 8) = 600;
        b.x.LCN = 4; b.x.KKE = 30;
    };
    CheckRule(&VoskRule13730, stage1,
              {
                  {"score 5, run 29 back", [](RuleBench &b) { b.x.LCN = 5; b.x.KKE = 29; }, 15320},
                  {"score 4, K-1's high over K-2's low", [](RuleBench &) {}, 13730},
                  {"line low on bar K, high long after the low",
                   [](RuleBench &b) { b.x.AXKE = 42; b.x.AKKE = 109; b.x.AXKEO = 31; }, 29995},
                  {"K-1's high at K-2's low", [](RuleBench &b) { b.x.IntRef(K - 2, 3) = 1010; }, 17290},
                  {"K-1's high at K-2's low, run 40 back",
                   [](RuleBench &b) { b.x.IntRef(K - 2, 3) = 1010; b.x.KKE = 40; }, 22820},
                  {"line three back not higher", [](RuleBench &b) { b.x.IntRef(K - 3, 8) = 500; }, 14840},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, kIncoming},
                  {"score no higher than five bars back", [](RuleBench &b) { b.x.IndRef(K - 5, 15) = 4; }, kIncoming},
                  {"line changed", [](RuleBench &b) { b.x.AS8 = 490; }, kIncoming},
              });

    // Stage 2, over MA26.
    auto stage2 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 950, 960);
        Candle(b, 0, 950, 1020, 940, 1010);
        // K-2 is white from 1000 to 1050; making it black ends in kIncoming.
        Candle(b, 2, 1000, 1060, 990, 1050);
        b.x.AS6 = 1100; b.x.AS7 = 1000;
        b.x.LCN2 = 5; b.x.AX = 2000; b.x.AK = 500; b.x.AXKE = 10; b.x.AKKE = 104; b.x.BAK = 10;
    };
    CheckRule(&VoskRule13730, stage2,
              {
                  {"rise run 5, rising K-2", [](RuleBench &) {}, 19010},
                  {"falling K-2", [](RuleBench &b) { Black(b, 2); }, kIncoming},
              });
    auto newHigh = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 950, 960);
        Candle(b, 0, 950, 1020, 940, 1010);
        // K-1 falls 40 from 1000 to 960, and a close of 999 in a later case is a fall of 1 that
        // ends in kIncoming. STK2 4 gives 16210 and STK2 3 gives 29995.
        b.x.AX = 2000; b.x.AK = 500; b.x.AKKE = 126; b.x.KKE2 = 5; b.x.LCN2 = 1; b.x.STK2 = 4;
    };
    CheckRule(&VoskRule13730, newHigh,
              {
                  {"high on bar K", [](RuleBench &) {}, 16210},
                  {"high on bar K, limit-up bar recent", [](RuleBench &b) { b.x.STK2 = 3; }, 29995},
                  {"K-1 fell one yen only", [](RuleBench &b) { Candle(b, 1, 1000, 1010, 950, 999); }, kIncoming},
                  {"high one back, rise run 2", [](RuleBench &b) { b.x.AXKE = 1; b.x.LCN2 = 2; b.x.BAK = 10; }, 16220},
                  {"high one back, volume 30 back", [](RuleBench &b) { b.x.AXKE = 1; b.x.LCN2 = 2; b.x.BAK = 30; }, 22020},
              });
}

TEST(VoskRule12570, BlackBarEngulfingTheBarBefore)
{
    auto stage1 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1030, 985, 1020);
        // Bar K opens at 1030, over K-1's close of 1020, and closes at 990, under K-1's open of
        // 1000. A close and low of 984 in a later case is 1 under K-1's low of 985.
        Candle(b, 0, 1030, 1040, 980, 990);
        b.x.AS7 = 1100; b.x.AS6 = 1000;
        b.x.IntRef(K - 2, 4) = 1010;
        // With LCN 5, STK 33 gives 13340 and STK 32 gives kIncoming.
        b.x.KKE = 20;
    };
    CheckRule(&VoskRule12570, stage1,
              {
                  {"score 5, run 30 back", [](RuleBench &b) { b.x.LCN = 5; b.x.KKE = 30; }, 16830},
                  {"score 5, limit-down bar long ago", [](RuleBench &b) { b.x.LCN = 5; b.x.STK = 33; }, 13340},
                  {"score 5, limit-down bar 32 back", [](RuleBench &b) { b.x.LCN = 5; b.x.STK = 32; }, kIncoming},
                  {"score 5, close at the low", [](RuleBench &b) { b.x.LCN = 5; Candle(b, 0, 1030, 1040, 984, 984); }, 15610},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 15610},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 12570},
                  {"score 3 under MA9", [](RuleBench &b) { b.x.LCN = 3; b.x.AS6 = 1100; }, kIncoming},
                  {"run 44 back, long after the high",
                   [](RuleBench &b) {
                       // AX 1400 is 1.4 x AK 1000.
                       b.x.KKE = 44; b.x.LCN = 2; b.x.AKKE = 120; b.x.AXKE = 106; b.x.AX = 1400; b.x.AK = 1000;
                   },
                   17260},
                  {"K-1 a doji", [](RuleBench &b) { b.x.LCN = 4; Candle(b, 1, 1000, 1030, 985, 1000); }, kIncoming},
              });

    // Stage 1, second pattern: a shaven black bar K at the window high.
    auto shaven = [](RuleBench &b) {
        Candle(b, 1, 1000, 1030, 985, 1020);
        // Bar K opens at its high of 1030 and closes at its low of 990, so it has no shadow.
        Candle(b, 0, 1030, 1030, 990, 990);
        b.x.AS6 = 1100; b.x.AS7 = 1000;
        b.x.LCN2 = 2; b.x.AX = 2000; b.x.AK = 500; b.x.AXKE = 0; b.x.BAK = 31;
        White(b, 3);
    };
    CheckRule(&VoskRule12570, shaven,
              {
                  {"K-8 not a doji", [](RuleBench &b) { White(b, 8); }, 16400},
                  {"none of the four", [](RuleBench &) {}, 22260},
              });

    // Stage 2: over MA26, bar K-1 a doji at the window high.
    auto stage2 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1030, 990, 1000);
        Candle(b, 0, 1040, 1050, 980, 990);
        b.x.AS6 = 1100; b.x.AS7 = 1000;
        // AX 1050 is bar K's high and 2.1 x AK 500; AK 300 in a later case makes it 3.5, over
        // 3.05, and gives 14630.
        b.x.LCN2 = 2; b.x.AX = 1050; b.x.AK = 500; b.x.KKE2 = 3;
        // Column 22 of K-1, K-2 and K-3 holds each bar's high from the candle set with it: 1030,
        // 1040 and 1020.
        b.x.IndRef(K - 1, 22) = 1030;
        Candle(b, 2, 1000, 1040, 990, 1030);
        b.x.IndRef(K - 2, 22) = 1040;
        Candle(b, 3, 1000, 1020, 990, 1000);
        b.x.IndRef(K - 3, 22) = 1020;
        // KKE2 3 points to K-3, where column 15 is 1 and column 16 is 10.
        b.x.IndRef(K - 3, 15) = 1;
        b.x.IndRef(K - 3, 16) = 10;
    };
    CheckRule(&VoskRule12570, stage2,
              {
                  {"rise run from a fall score 1", [](RuleBench &) {}, 22890},
                  {"range over 3.05", [](RuleBench &b) { b.x.AK = 300; }, 14630},
                  {"K-3 not a doji", [](RuleBench &b) { White(b, 3); b.x.IntRef(K - 3, 2) = 1020; }, kIncoming},
              });

    // Stage 3: a white bar K entirely under the low of the black bar K-1.
    auto stage3 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 960, 970);
        Candle(b, 2, 980, 995, 970, 990);
        // Bar K's high of 950 lies under K-1's low of 960. With AXKE 2, LCN2 1 gives 21200 and
        // LCN2 3 gives 16770, while AXKE 3 gives kIncoming.
        Candle(b, 0, 900, 950, 890, 940);
        b.x.AX = 2000; b.x.AK = 500; b.x.AXKE = 2;
    };
    CheckRule(&VoskRule12570, stage3,
              {
                  {"rise run 1", [](RuleBench &b) { b.x.LCN2 = 1; }, 21200},
                  {"rise run 3", [](RuleBench &b) { b.x.LCN2 = 3; }, 16770},
                  {"high 3 back", [](RuleBench &b) { b.x.AXKE = 3; }, kIncoming},
              });
}

TEST(VoskRule11410, BlackBarEngulfingTheBlackBarBefore)
{
    auto base = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 970, 975);
        // Bar K opens at 1005, 0.5 % over K-1's open of 1000, and closes at 965, under K-1's close
        // of 975. The open of 1001 in a later case is 0.1 % over and, at LCN 3, ends in kIncoming.
        Candle(b, 0, 1005, 1020, 960, 965);
        b.x.AS7 = 1100; b.x.AS6 = 1000;
    };
    CheckRule(&VoskRule11410, base,
              {
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 15310},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 11410},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 14580},
                  {"score 3, K opens 0.1 % over K-1", [](RuleBench &b) { b.x.LCN = 3; Candle(b, 0, 1001, 1020, 960, 965); }, kIncoming},
                  {"score as six bars back", [](RuleBench &b) { b.x.LCN = 4; b.x.IndRef(K - 6, 15) = 4; }, kIncoming},
                  {"score 1", [](RuleBench &b) { b.x.LCN = 1; }, kIncoming},
              });
}
