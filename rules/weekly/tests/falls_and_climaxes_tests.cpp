// The fall rules VoskRule10580 to VoskRule10780 on values set by hand: each
// table starts from a state where one branch fires and changes one thing per
// case. Price-limit widths of the fixture: 150 under 1000 yen, 300 from 1000
// to 1499.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// K is the bench's index of the current bar, so IndRef(K, 14) and IntRef(K - 2, 4) address
// absolute bars. Candle, White and Black instead take a count of bars back from K as their second
// argument: 0 is bar K, 1 is bar K-1.
constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule10580, SteepFallEndingInALongLowerShadow)
{
    // With IndRef(K, 14) at -27 the first table shows that both ends of the band are excluded. The
    // rows at -25 and -30 give kIncoming, so only falls strictly between them reach 10580.
    auto fall27 = [](RuleBench &b) {
        b.x.IndRef(K, 14) = -27;
        b.x.LCN = 6; b.x.KKE = 10;
        Candle(b, 1, 1000, 1010, 950, 960);
        // Bar K opens 1000 and closes 950 with a low of 900, so its lower shadow of 50 equals its
        // body of 50. Bar K-1 closes 960, ten above it.
        Candle(b, 0, 1000, 1010, 900, 950);
        // AX is twice AK here. The rows raising AX to 4000 make it eight times AK. That leaves the
        // rule with kIncoming while KKE is 10, but still gives 10580 once KKE is 16.
        b.x.AX = 1000; b.x.AK = 500;
    };
    // Each row applies the base, then its one change, and compares the code the rule returns.
    // kIncoming marks the rows where none of the rule's own codes comes back.
    CheckRule(&VoskRule10580, fall27,
              {
                  {"12-bar fall of 27 %", [](RuleBench &) {}, 10580},
                  {"fall of 25 %", [](RuleBench &b) { b.x.IndRef(K, 14) = -25; }, kIncoming},
                  {"fall of 30 %", [](RuleBench &b) { b.x.IndRef(K, 14) = -30; }, kIncoming},
                  {"high 8 lows up, run recent", [](RuleBench &b) { b.x.AX = 4000; }, kIncoming},
                  {"high 8 lows up, run 16 back", [](RuleBench &b) { b.x.AX = 4000; b.x.KKE = 16; }, 10580},
              });

    // A fall of more than 30 %: bar K black, long lower shadow, at the window low.
    auto fall31 = [](RuleBench &b) {
        // At -31 the fall is past the 30 % edge. The row that moves it back to -30 with score 5
        // leaves this branch and gives kIncoming.
        b.x.IndRef(K, 14) = -31;
        // Bar K is black, from 1000 to 940, and its low of 900 equals AK. Setting AK to 899 in the
        // last row leaves the low above AK and gives kIncoming.
        Candle(b, 0, 1000, 1010, 900, 940);
        Candle(b, 1, 1000, 1010, 950, 960);
        // K-2 and K-3 start white. Only the score-7 rows depend on K-2: they give 30020 while it
        // rises and 10730 once Black makes it fall.
        White(b, 2);
        White(b, 3);
        b.x.AK = 900; b.x.AS6 = 900; b.x.AS7 = 1000; b.x.BBX = 5000; b.x.ALV = 1000;
    };
    // The codes step with LCN, which the labels call the score. Score 7 gives 10730 or 30020, 6
    // gives 13410, 5 gives 15490 and 4 gives 12960. Score 3 gives kIncoming, so scores below 4 end
    // here. Score 4 with AXKE 52 and STK 8 is moved to 29995.
    CheckRule(&VoskRule10580, fall31,
              {
                  {"score 7, K-2 falling", [](RuleBench &b) { b.x.LCN = 7; Black(b, 2); }, 10730},
                  {"score 7, K-2 rising", [](RuleBench &b) { b.x.LCN = 7; }, 30020},
                  {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, 13410},
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 15490},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 12960},
                  {"score 4 at the window low, high long ago",
                   [](RuleBench &b) { b.x.LCN = 4; b.x.AXKE = 52; b.x.STK = 8; }, 29995},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, kIncoming},
                  {"fall of 30 %", [](RuleBench &b) { b.x.LCN = 5; b.x.IndRef(K, 14) = -30; }, kIncoming},
                  {"low above the window low", [](RuleBench &b) { b.x.LCN = 5; b.x.AK = 899; }, kIncoming},
              });
}

TEST(VoskRule16560, BlackBarAtTheLowOnTheTopVolume)
{
    auto base = [](RuleBench &b) {
        // Bar K falls from 1000 to 940, and its low of 900 equals AK. Bar K-1's low is 950.
        Candle(b, 0, 1000, 1010, 900, 940);
        Candle(b, 1, 1010, 1020, 950, 960);
        // Close(K-2) of 1200 has a limit width of 300, so K-1's low of 950 is 250 below it, inside
        // one width. The row raising the close to 1300 puts the low 350 below, past the width, and
        // the rule gives kIncoming.
        b.x.IntRef(K - 2, 4) = 1200;
        // ASV equals BBX at 50000, and an ASV of 49999 gives kIncoming, so ASV has to reach BBX.
        // BBX is 5 times ALV. At ALV 12500 the ratio is exactly 4 and the rule also gives
        // kIncoming, so the ratio must exceed 4.
        b.x.AK = 900; b.x.ASV = b.x.BBX = 50000; b.x.ALV = 10000;
        // AS8 of 400 under AL8 of 500 is the state the other tables label a line stepped down. KKE
        // is 10.
        b.x.AS8 = 400; b.x.AL8 = 500; b.x.KKE = 10;
    };
    // Score 5 gives 17610, score 4 gives 16560 and score 3 gives 17620. Score 3 with AL12 at 6
    // gives kIncoming instead. The boundary rows all use score 4, so only the volume and low tests
    // are varied.
    CheckRule(&VoskRule16560, base,
              {
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 17610},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 16560},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 17620},
                  {"score 3 after a cross below", [](RuleBench &b) { b.x.LCN = 3; b.x.AL12 = 6; }, kIncoming},
                  {"volume short of the top by one", [](RuleBench &b) { b.x.LCN = 4; b.x.ASV = 49999; }, kIncoming},
                  {"K-1's low a limit width under close(K-2)",
                   [](RuleBench &b) { b.x.LCN = 4; b.x.IntRef(K - 2, 4) = 1300; }, kIncoming},
                  {"top volume 4 x the previous exactly", [](RuleBench &b) { b.x.LCN = 4; b.x.ALV = 12500; }, kIncoming},
              });
}

TEST(VoskRule10680, BlackBarsAfterABarWithOpenEqualClose)
{
    auto base = [](RuleBench &b) {
        // Bars K-2, K-1 and K are black, with closes of 1040, 1000 and 950, each below the one
        // before.
        Candle(b, 0, 1000, 1010, 940, 950);
        Candle(b, 1, 1030, 1050, 990, 1000);
        Candle(b, 2, 1090, 1100, 1030, 1040);
        // Bar K-3 is one-price at 1100. The row that moves its low to 1090 and its close to 1099
        // stops it being a doji and gives kIncoming, so its open and close must match.
        Candle(b, 3, 1100, 1100, 1100, 1100);
        // K-4 opens 1150, above K-3's 1100; reopening it at 1090 moves score 5 from 10680 to
        // 17730. K-4's close of 1130 has a width of 300, and K-3 lies only 30 below it. The
        // score-3 row moves that close to 1450, which puts K-3 350 below, past one width, and
        // gives 29790.
        Candle(b, 4, 1150, 1200, 1100, 1130);
        b.x.KKE = 5;
    };
    // The score-2 rows set the line four bars back, IntRef(K - 4, 8), to 1000. With AXO at 1000
    // the code is 11250. With AXO at 1112 it is 20270, because 90 % of 1112 is 1000.8, which is
    // above 1000. Score 1 gives kIncoming.
    CheckRule(&VoskRule10680, base,
              {
                  {"score 5, one-price K-3, K-4 opened higher", [](RuleBench &b) { b.x.LCN = 5; }, 10680},
                  {"score 5, K-4 opened lower",
                   [](RuleBench &b) { b.x.LCN = 5; Candle(b, 4, 1090, 1200, 1080, 1130); }, 17730},
                  {"score 5, line stepped down", [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = 400; b.x.AL8 = 500; }, 15220},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 17800},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 15780},
                  {"score 3, K-3 a limit width under K-4",
                   [](RuleBench &b) { b.x.LCN = 3; Candle(b, 4, 1460, 1500, 1400, 1450); }, 29790},
                  {"score 2", [](RuleBench &b) { b.x.LCN = 2; b.x.IntRef(K - 4, 8) = 1000; b.x.AXO = 1000; b.x.AKKE = 5; b.x.AXKE = 2; }, 11250},
                  {"score 2, line 4 back under 90 % of its high",
                   [](RuleBench &b) { b.x.LCN = 2; b.x.IntRef(K - 4, 8) = 1000; b.x.AXO = 1112; }, 20270},
                  {"score 1", [](RuleBench &b) { b.x.LCN = 1; }, kIncoming},
                  {"K-3 not a doji", [](RuleBench &b) { b.x.LCN = 5; Candle(b, 3, 1100, 1100, 1090, 1099); }, kIncoming},
              });
}

TEST(VoskRule13390, BlackBarAfterAFallRun)
{
    auto stepped = [](RuleBench &b) {
        // K-3 rises from 1000 to 1090, and its high of 1100 equals IntRef(K - 3, 8). One more in
        // that field gives kIncoming, so the high has to reach it.
        Candle(b, 3, 1000, 1100, 990, 1090);
        b.x.IntRef(K - 3, 8) = 1100;
        // Three black bars follow, closing at 1030, 1010 and 990.
        Candle(b, 2, 1080, 1085, 1020, 1030);
        Candle(b, 1, 1025, 1030, 1000, 1010);
        Candle(b, 0, 1005, 1008, 980, 990);
        // AS8 of 400 under AL8 of 500 gives the stepped-down line that the first table relies on.
        b.x.LCN = 5; b.x.AS8 = 400; b.x.AL8 = 500;
    };
    CheckRule(&VoskRule13390, stepped,
              {
                  {"black bars after a rising K-3", [](RuleBench &) {}, 13390},
                  {"K-3's high under its line", [](RuleBench &b) { b.x.IntRef(K - 3, 8) = 1101; }, kIncoming},
              });

    auto longRun = [](RuleBench &b) {
        Candle(b, 3, 1000, 1100, 990, 1090);
        Candle(b, 2, 1080, 1085, 1020, 1030);
        Candle(b, 1, 1025, 1030, 1000, 1010);
        Candle(b, 0, 1005, 1008, 980, 990);
        // With AS8 equal to AL8 the line is no longer stepped down. The code then turns on where
        // AXKEO stands against the KKE of 110.
        b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 500;
        b.x.IntRef(K - 15, 8) = 500;
        // AK is half of AX. Dropping AK to 900, which is 45 % of AX, gives kIncoming.
        b.x.KKE = 110; b.x.AXKE = 110; b.x.AXKEO = 105; b.x.AKKE = 10; b.x.AX = 2000; b.x.AK = 1000;
    };
    // AXKEO of 105, after the run start at 110, gives 16120, and 111, before it, gives 22900. The
    // value 110 itself gives 22900 when IndRef(K - 110, 17) is 2.
    CheckRule(&VoskRule13390, longRun,
              {
                  {"line high after the run start", [](RuleBench &) {}, 16120},
                  {"line high before it", [](RuleBench &b) { b.x.AXKEO = 111; }, 22900},
                  {"line high at it, rise score 2 there",
                   [](RuleBench &b) { b.x.AXKEO = 110; b.x.IndRef(K - 110, 17) = 2; }, 22900},
                  {"low at 45 % of the high", [](RuleBench &b) { b.x.AK = 900; }, kIncoming},
              });
}

TEST(VoskRule10700, LongFallRunsGradedByScore)
{
    auto whiteK2 = [](RuleBench &b) {
        // Bar K falls 2 %, from 1000 to 980. The row lifting it to a close of 1050, a 5 % rise,
        // gives kIncoming at score 11.
        Candle(b, 0, 1000, 1010, 950, 980);
        White(b, 2);
        // AXKEO equals KKE at 50, which the labels call the line high at the run start.
        b.x.KKE = 50; b.x.AXKE = 100; b.x.AXKEO = 50;
    };
    // A falling K-2 moves score 11 from 10700 to 16110, and setting AL4 to 100 brings it back to
    // 10700. Score 10 with AXKE raised to 123 gives 29995.
    CheckRule(&VoskRule10700, whiteK2,
              {
                  {"score 11", [](RuleBench &b) { b.x.LCN = 11; }, 10700},
                  {"score 10, line high at the run start, high long ago",
                   [](RuleBench &b) { b.x.LCN = 10; b.x.AXKE = 123; }, 29995},
                  {"score 11, bar K up 5 %", [](RuleBench &b) { b.x.LCN = 11; Candle(b, 0, 1000, 1060, 990, 1050); }, kIncoming},
                  {"score 11, falling K-2", [](RuleBench &b) { b.x.LCN = 11; Black(b, 2); }, 16110},
                  {"score 10, falling K-2, high and line high long ago",
                   [](RuleBench &b) { b.x.LCN = 10; Black(b, 2); b.x.AXKE = 87; b.x.AXKEO = 83; b.x.KKE = 83; }, 29995},
                  {"score 11, falling K-2 closing at close(K-1)",
                   [](RuleBench &b) { b.x.LCN = 11; Black(b, 2); b.x.AL4 = 100; }, 10700},
              });

    auto score8 = [](RuleBench &b) {
        // K-1 falls from 1000 to 970, and bar K falls 1 %, from 1000 to 990. STK starts at 131.
        // The rows show 22 and 23 as a boundary (19430 against 18510), and 5 or 31 as values that
        // move their cases to 29995.
        Candle(b, 1, 1000, 1010, 960, 970);
        Candle(b, 0, 1000, 1010, 950, 990);
        b.x.LCN = 8; b.x.KKE = 50; b.x.AXKE = 100; b.x.STK = 131; b.x.AS8 = b.x.AL8 = 500;
        // IntRef(K - 3, 8) of 600 sits above AS8 and AL8, which are both 500.
        b.x.IntRef(K - 3, 8) = 600;
    };
    // The code follows bar K's close against its open of 1000. A close of 970 (down 3 %) gives
    // 18060; 990 gives 19430 or 18510 by STK; 1000 gives 15010; 1030 (up 3 %) gives 29820. A close
    // of 1045 (up 4.5 %) gives 15630, or 19430 once its low of 961 is above K-1's 960. A close of
    // 1059 gives 14720 only with a close set at K-50, and kIncoming without one.
    CheckRule(&VoskRule10700, score8,
              {
                  {"line stepped down", [](RuleBench &b) { b.x.AS8 = 400; }, 17040},
                  {"fall over 2 %", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 950, 970); }, 18060},
                  {"fall over 2 %, limit-down bar after the run start",
                   [](RuleBench &b) { Candle(b, 0, 1000, 1010, 950, 970); b.x.STK = 5; }, 29995},
                  {"small black bar", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 950, 990); b.x.STK = 22; }, 19430},
                  {"small black bar, limit-down bar 23 back",
                   [](RuleBench &b) { Candle(b, 0, 1000, 1010, 950, 990); b.x.STK = 23; }, 18510},
                  {"doji", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 950, 1000); }, 15010},
                  {"rise under 4 %", [](RuleBench &b) { Candle(b, 0, 1000, 1040, 950, 1030); }, 29820},
                  {"rise between 4 and 5 %", [](RuleBench &b) { Candle(b, 0, 1000, 1050, 950, 1045); }, 15630},
                  {"rise between 4 and 5 %, limit-down bar 31 back",
                   [](RuleBench &b) { Candle(b, 0, 1000, 1050, 950, 1045); b.x.STK = 31; }, 29995},
                  {"rise between 4 and 5 %, low over K-1's",
                   [](RuleBench &b) { Candle(b, 0, 1000, 1050, 961, 1045); }, 19430},
                  {"rise of 5 %, one-price bar after a bar without trades",
                   [](RuleBench &b) { Candle(b, 0, 1000, 1060, 1000, 1060); b.x.VolRef(K - 1, 1) = 100; }, 22490},
                  {"rise of 5.9 %", [](RuleBench &b) { Candle(b, 0, 1000, 1060, 990, 1059); b.x.IntRef(K - 50, 4) = 800; }, 14720},
                  {"rise of 5.9 % with nothing 50 bars back", [](RuleBench &b) { Candle(b, 0, 1000, 1060, 990, 1059); }, kIncoming},
                  {"run 129 back, fall of 8 %",
                   [](RuleBench &b) { b.x.KKE = 129; Candle(b, 0, 1000, 1010, 900, 920); }, 16340},
              });

    auto score7 = [](RuleBench &b) {
        Candle(b, 1, 1000, 1010, 960, 970);
        // Bar K falls 8 %, from 1000 to 920. At a close of 930, exactly 7 %, the rule gives
        // kIncoming, so the fall must exceed 7 %.
        Candle(b, 0, 1000, 1010, 900, 920);
        b.x.LCN = 7; b.x.KKE = 50; b.x.AS8 = b.x.AL8 = 500;
    };
    // Score 6 gives kIncoming. AS8 at 400 turns 16340 into 17880, and AXKEO 121 with AXKE 80 and
    // KKE 75 gives 29995.
    CheckRule(&VoskRule10700, score7,
              {
                  {"fall of 8 %", [](RuleBench &) {}, 16340},
                  {"fall of 8 %, line high long ago",
                   [](RuleBench &b) { b.x.AXKEO = 121; b.x.AXKE = 80; b.x.KKE = 75; }, 29995},
                  {"fall of 7 % exactly", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 900, 930); }, kIncoming},
                  {"line stepped down", [](RuleBench &b) { b.x.AS8 = 400; }, 17880},
                  {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, kIncoming},
              });
}

TEST(VoskRule10780, ThreeWideBlackBarsEachOpeningAboveTheCloseBefore)
{
    auto wide = [](RuleBench &b) {
        // Each bar opens above the close before it: K-1 opens at 980 over 970, and K opens at 940
        // over 930. The bar ranges are 110, 105 and 90.
        Candle(b, 2, 1000, 1000, 890, 970);
        Candle(b, 1, 980, 985, 880, 930);
        Candle(b, 0, 940, 940, 850, 890);
        // The labels call AS6 above AS7 being over MA26. Making them equal at 900 gives kIncoming,
        // because these bars are not wide enough for the other pattern.
        b.x.AS6 = 1000; b.x.AS7 = 900;
    };
    // Closing K-1 at 850 and K at 880 gives 20670. Reopening K at 930, level with K-1's close,
    // gives kIncoming, so an open equal to the prior close does not count.
    CheckRule(&VoskRule10780, wide,
              {
                  {"over MA26, K closes under K-1", [](RuleBench &) {}, 10780},
                  {"K closes over K-1",
                   [](RuleBench &b) { Candle(b, 1, 980, 985, 800, 850); Candle(b, 0, 940, 940, 850, 880); }, 20670},
                  {"under MA26, not wide enough for the second pattern", [](RuleBench &b) { b.x.AS6 = 900; }, kIncoming},
                  {"K opens at K-1's close", [](RuleBench &b) { Candle(b, 0, 930, 940, 850, 890); }, kIncoming},
              });
    auto wider = [](RuleBench &b) {
        // The ranges here are 210, 140 and 70, and AS6 and AS7 are left as the bench sets them.
        Candle(b, 2, 1000, 1000, 790, 940);
        Candle(b, 1, 960, 960, 820, 890);
        // Bar K's low of 830 is 92.2 % of its high of 900. A low of 833 is above 832.5, which is
        // 92.5 %, and gives kIncoming.
        Candle(b, 0, 900, 900, 830, 865);
    };
    CheckRule(&VoskRule10780, wider,
              {
                  {"under MA26, wider bars", [](RuleBench &) {}, 20050},
                  {"K's low over 92.5 % of its high", [](RuleBench &b) { Candle(b, 0, 900, 900, 833, 865); }, kIncoming},
              });
}
