// The bottom rules VoskRule12080 to VoskRule19620 on values set by hand: each
// table starts from a state where one branch fires and changes one thing per
// case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Runs the bottom rules VoskRule12080, VoskRule11340, VoskRule10790, VoskRule10090 and
// VoskRule19620 through CheckRule tables. A base lambda fills a RuleBench's bars and CalcContext
// fields. Each case lambda then alters a few of them, and the third field is the code the case
// expects, with kIncoming where no branch is meant to fire. Candle takes a count of bars back from
// K, then open, high, low and close; setCandle takes an absolute bar index. K is the bench's
// current bar, so K - n is the bar n back.
constexpr int K = RuleBench::K;

// Sets columns 6 and 7 of bar K only: the 9-bar and 26-bar averages, as the parameter names have
// them. Earlier bars keep whatever the base left there.
void Averages(RuleBench &b, int32_t ma9, int32_t ma26)
{
    b.x.IntRef(K, 6) = ma9;
    b.x.IntRef(K, 7) = ma26;
}

// Sets column 8, the line the case names speak of, on bar K and bar K-1. A K value below K-1's is
// the falling line the 12080 base needs, and 600 on both turns the rule off.
void Lines(RuleBench &b, int32_t lineK, int32_t lineK1)
{
    b.x.IntRef(K, 8) = lineK;
    b.x.IntRef(K - 1, 8) = lineK1;
}

}  // namespace

TEST(VoskRule12080, SmallBodiesWithAWideRangeUnderTheAverages)
{
    // Bar K: a black body of 0.4 % exactly, a range of over 7 %, under a falling line.
    auto smallBlack = [](RuleBench &b) {
        // The body from 1004 to 1000 is 4/1000 = 0.4 %, and the range 1050 - 950 = 100 is 10 % of
        // the close. K-1 is black, from 1100 to 1010.
        Candle(b, 0, 1004, 1050, 950, 1000);
        Candle(b, 1, 1100, 1110, 1000, 1010);
        Lines(b, 500, 600);
        Averages(b, 1000, 1100);
        b.x.LCN = 3; b.x.KKE = 10;
    };
    // A body of 5/1000 = 0.5 % already fails, so the small-body bound lies between 0.4 % and 0.5
    // %. In another case LCN 4 with K's high of 1020 under K-1's low of 1030 picks 14710. The K-7
    // high, set through column 2, picks 12100.
    CheckRule(&VoskRule12080, smallBlack,
              {
                  {"short upper shadow, run 10 back", [](RuleBench &) {}, 12080},
                  {"body of 0.5 %", [](RuleBench &b) { Candle(b, 0, 1005, 1050, 950, 1000); }, kIncoming},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 13530},
                  {"score 4, high under K-1's low",
                   [](RuleBench &b) { b.x.LCN = 4; Candle(b, 0, 1004, 1020, 940, 1000); Candle(b, 1, 1100, 1110, 1030, 1040); }, 14710},
                  {"high 7 back 39 % over", [](RuleBench &b) { b.x.IntRef(K - 7, 2) = 1400; }, 12100},
                  {"run 19 back", [](RuleBench &b) { b.x.KKE = 19; }, 15170},
                  {"run 19 back, volume 21 bars after the high", [](RuleBench &b) { b.x.KKE = 19; b.x.BAK = 21; }, 29995},
                  {"run 20 back, long upper shadow", [](RuleBench &b) { b.x.KKE = 20; Candle(b, 0, 1004, 1060, 950, 1000); }, 14470},
                  {"line not lower", [](RuleBench &b) { Lines(b, 600, 600); }, kIncoming},
              });

    // Bar K: a white body of 0.2 % inside the body of a black K-1.
    auto smallWhite = [](RuleBench &b) {
        // Open 1000 and close 1002 give a white body of 2/1000 = 0.2 %, with MA9 1010 under MA26
        // 1100.
        Candle(b, 0, 1000, 1050, 950, 1002);
        Candle(b, 1, 1100, 1110, 1000, 1010);
        Lines(b, 500, 600);
        Averages(b, 1010, 1100);
        b.x.LCN = 3; b.x.KKE = 10;
    };
    // LCN 3 passes and LCN 2 fails, so this branch needs a score of at least 3.
    CheckRule(&VoskRule12080, smallWhite,
              {
                  {"score 3", [](RuleBench &) {}, 13720},
                  {"run 19 back, low 10 % under K-1's, at the window low",
                   [](RuleBench &b) { b.x.KKE = 19; Candle(b, 1, 1100, 1110, 1050, 1060); }, 29995},
                  {"score 2", [](RuleBench &b) { b.x.LCN = 2; }, kIncoming},
                  // 1.003 x 1000 is just under 1003 in double precision.
                  {"body of 0.3 %", [](RuleBench &b) { Candle(b, 0, 1000, 1050, 950, 1003); }, kIncoming},
              });

    // Three or four small black bodies in a row.
    auto threeSmall = [](RuleBench &b) {
        // K-3 is black from 1100 to 1050, and K-2, K-1 and K are black with bodies of 10, 5 and 5
        // on prices near 1000.
        Candle(b, 3, 1100, 1110, 1040, 1050);
        Candle(b, 2, 1010, 1080, 990, 1000);
        Candle(b, 1, 1000, 1010, 980, 995);
        Candle(b, 0, 995, 1000, 980, 990);
        b.x.LCN = 3;
    };
    CheckRule(&VoskRule12080, threeSmall, {{"after a black K-3", [](RuleBench &) {}, 15790}});
    auto fourSmall = [](RuleBench &b) {
        // K-3 runs from 1009 to 1000, a body of 9 on 1000, under 1 %. The second case widens it to
        // 1010, exactly 1 %, and fails, so the bound is strict. K-2, K-1 and K keep bodies of 5, 2
        // and 0.
        Candle(b, 3, 1009, 1020, 990, 1000);
        Candle(b, 2, 1000, 1005, 990, 995);
        Candle(b, 1, 998, 1003, 990, 996);
        Candle(b, 0, 1000, 1005, 990, 1000);
        b.x.LCN = 3; b.x.KKE = 20;
    };
    CheckRule(&VoskRule12080, fourSmall,
              {
                  {"K-3's body under 1 %", [](RuleBench &) {}, 15860},
                  {"K-3's body 1 % exactly", [](RuleBench &b) { Candle(b, 3, 1010, 1020, 990, 1000); }, kIncoming},
              });
}

TEST(VoskRule11340, FallRunThatStartedAboveTheAverage)
{
    auto base = [](RuleBench &b) {
        // KKE 10 places the start of the fall run at K-10, whose line and MA26 are set on the next
        // two lines.
        b.x.LCN = 3; b.x.AL8 = 500; b.x.AS8 = 450; b.x.KKE = 10;
        b.x.IntRef(K - 10, 8) = 600;
        // A line of 600 over MA26 550 at the run start lets the base fire. The second case raises
        // MA26 there to 600, equal to the line, and fails, so the line must be strictly above.
        b.x.IntRef(K - 10, 7) = 550;
        b.x.AS7 = 2000;
    };
    // AX / AK is the range: 2000 / 500 = 4 is over 3.5, and 2000 / 1000 = 2 is not. With K closing
    // at 1000, AS7 2000 puts K at 50 %, under 70 %. AS7 1300 puts it near 77 %, under 80 % but not
    // under 70 %. STK 5 passes where STK 4 gives 29995.
    CheckRule(&VoskRule11340, base,
              {
                  {"nothing finer", [](RuleBench &) {}, 19610},
                  {"run started under MA26", [](RuleBench &b) { b.x.IntRef(K - 10, 7) = 600; }, kIncoming},
                  {"five black bars after a white bar at the high",
                   [](RuleBench &b) {
                       // BAK, AKKE and AXKE place the top volume, the low and the high. The case
                       // reaches 13100 only with K-4 black as well; stopping the loop at K-3 falls
                       // back to the base code 19610.
                       b.x.BAK = 7; b.x.AKKE = 10; b.x.AXKE = 6; b.x.STK = kNoLimitDay;
                       White(b, 6);
                       for (int back = 0; back <= 4; ++back)
                           Black(b, back);
                   },
                   13100},
                  {"the same without the black K-4 and K-5",
                   [](RuleBench &b) {
                       b.x.BAK = 7; b.x.AKKE = 10; b.x.AXKE = 6; b.x.STK = kNoLimitDay;
                       White(b, 6);
                       for (int back = 0; back <= 3; ++back)
                           Black(b, back);
                   },
                   19610},
                  {"small white K, rise score 1 at the run start",
                   [](RuleBench &b) {
                       Candle(b, 0, 1000, 1010, 990, 1005); Candle(b, 1, 1000, 1005, 980, 990);
                       // K is white from 1000 to 1005 and K-1 black from 1000 to 990. Slot 17 of
                       // the indicator row at K-10, the run start, carries the rise score of 1.
                       b.x.AX = 2000; b.x.IndRef(K - 10, 17) = 1;
                   },
                   13570},
                  {"small white K under K-1's low, range over 3.5",
                   [](RuleBench &b) {
                       Candle(b, 0, 1000, 1010, 990, 1005); Candle(b, 1, 1030, 1040, 1020, 1025);
                       b.x.AKKE = 56; b.x.AXKE = 50; b.x.AX = 2000; b.x.AK = 500;
                   },
                   20450},
                  {"the same, range 2",
                   [](RuleBench &b) {
                       Candle(b, 0, 1000, 1010, 990, 1005); Candle(b, 1, 1030, 1040, 1020, 1025);
                       b.x.AKKE = 56; b.x.AXKE = 50; b.x.AX = 2000; b.x.AK = 1000;
                   },
                   15830},
                  {"score 4 under 70 % of MA26", [](RuleBench &b) { b.x.LCN = 4; b.x.STK = 5; Candle(b, 0, 1020, 1030, 990, 1000); }, 13990},
                  {"the same, limit-down bar 4 back",
                   [](RuleBench &b) { b.x.LCN = 4; b.x.STK = 4; Candle(b, 0, 1020, 1030, 990, 1000); }, 29995},
                  {"score 4 under 80 %",
                   [](RuleBench &b) { b.x.LCN = 4; b.x.STK = 11; b.x.AS7 = 1300; Candle(b, 0, 1020, 1030, 990, 1000); }, 18310},
                  {"score 5 under 80 %, open near the line: the mark",
                   [](RuleBench &b) {
                       b.x.LCN = 5; b.x.AS7 = 1300; b.x.AS8 = 900; b.x.AL8 = 1000;
                       Candle(b, 0, 1020, 1030, 990, 1000);
                   },
                   18030},
                  {"score 6 under 80 %, bar 130 back traded",
                   [](RuleBench &b) {
                       b.x.LCN = 6; b.x.AS7 = 1300; Candle(b, 0, 1020, 1030, 990, 1000);
                       // Column 3 holds a bar's low, per the case names. A low of 500 on K-130
                       // gives 18030, and leaving it unset falls back to 19610.
                       b.x.IntRef(K - 130, 3) = 500;
                   },
                   18030},
                  {"the same, bar 130 back without a low",
                   [](RuleBench &b) { b.x.LCN = 6; b.x.AS7 = 1300; Candle(b, 0, 1020, 1030, 990, 1000); }, 19610},
                  {"black K engulfing a white K-1",
                   [](RuleBench &b) { Candle(b, 0, 1020, 1040, 980, 1000); Candle(b, 1, 990, 1030, 985, 1000); }, 14570},
              });
}

TEST(VoskRule10790, BlackBarsAtTheEndOfAFallRun)
{
    auto base = [](RuleBench &b) {
        // A black K from 1000 to 990 ends a run starting at K-3. The line drops from 600 at K-2 to
        // AL8 500, and setting K-2 to 500 flattens it for 28150. LCN 4 fails, so a score of at
        // least 5 is needed.
        b.x.LCN = 5; b.x.KKE = 3; b.x.AL8 = 500;
        b.x.IntRef(K - 2, 8) = 600;
        Candle(b, 0, 1000, 1010, 980, 990);
    };
    CheckRule(&VoskRule10790, base,
              {
                  {"black bar", [](RuleBench &) {}, 29480},
                  {"black bar, line flat since K-2", [](RuleBench &b) { b.x.IntRef(K - 2, 8) = 500; }, 28150},
                  {"the same, score 6", [](RuleBench &b) { b.x.LCN = 6; b.x.IntRef(K - 2, 8) = 500; }, 22280},
                  {"white bar", [](RuleBench &b) { Candle(b, 0, 990, 1010, 980, 1000); }, 29160},
                  {"white bar after a wide black bar at the run start",
                   [](RuleBench &b) { Candle(b, 0, 990, 1010, 980, 1000); b.x.AS8 = 400; Candle(b, 3, 1000, 1000, 700, 750); }, 12360},
                  {"the same, run 2 back",
                   [](RuleBench &b) {
                       // KKE 2 moves the run start from K-3 to K-2, so the wide black bar (1000 to
                       // 750) moves with it. The code changes from 12360 to 17780.
                       Candle(b, 0, 990, 1010, 980, 1000); b.x.AS8 = 400; b.x.KKE = 2;
                       Candle(b, 2, 1000, 1000, 700, 750);
                   },
                   17780},
                  {"fall of 10 %, run 6 back", [](RuleBench &b) { b.x.KKE = 6; Candle(b, 0, 1000, 1010, 780, 900); }, 11210},
                  {"under the line, fall over 9 %",
                   [](RuleBench &b) { b.x.KKE = 6; b.x.AS8 = 950; b.x.AL8 = 1000; Candle(b, 0, 1000, 1010, 880, 900); }, 10790},
                  {"under the line, K-1 fell over 9 %",
                   [](RuleBench &b) {
                       b.x.KKE = 6; b.x.AS8 = 950; b.x.AL8 = 1000;
                       // K-1 falls from 1000 to 900, 10 %, while K falls only from 1000 to 940, 6
                       // %.
                       Candle(b, 0, 1000, 1010, 900, 940); Candle(b, 1, 1000, 1010, 880, 900);
                   },
                   12490},
                  {"under the line, wide range, wide bar at the run start",
                   [](RuleBench &b) {
                       b.x.KKE = 6; b.x.AS8 = 950; b.x.AL8 = 1000;
                       Candle(b, 0, 1000, 1010, 900, 940); Candle(b, 1, 1000, 1010, 950, 960);
                       // With KKE 6, K-6 is the run start, so this white bar supplies what the
                       // case asks for there; without it the next case stays at 29480.
                       White(b, 6);
                   },
                   11680},
                  {"the same, nothing at the run start: stage 1 stays",
                   [](RuleBench &b) {
                       b.x.KKE = 6; b.x.AS8 = 950; b.x.AL8 = 1000;
                       Candle(b, 0, 1000, 1010, 900, 940); Candle(b, 1, 1000, 1010, 950, 960);
                   },
                   29480},
                  {"under the line, narrow range",
                   [](RuleBench &b) { b.x.KKE = 6; b.x.AS8 = 950; b.x.AL8 = 1000; Candle(b, 0, 1000, 1010, 920, 940); b.x.BAK = 1; }, 13860},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, kIncoming},
              });
}

TEST(VoskRule10090, ScanOfTheLineAndTheHighs)
{
    // The line stepped from 1000 down to line(K) on bar K; bar K fell 13 %.
    auto lineFall = [](RuleBench &b) {
        // K falls from 1000 to 870, 13 %. The line is 900 at K-2 and 1000 at K-1, and each case
        // sets the line at K.
        Candle(b, 0, 1000, 1010, 850, 870);
        b.x.IntRef(K - 1, 8) = 1000;
        b.x.IntRef(K - 2, 8) = 900;
        b.x.AL8 = 1000; b.x.KKE = 5; b.x.AX = 2000;
    };
    // The step from K-1's line of 1000 scores by size: 500 is a step of 0.5 and scores 5, and 550
    // is 0.45 and scores 4. 400 scores 6 and 300 scores 7. Falls are taken open to close: 895 is
    // 10.5 % and 912 is 8.8 %. With score 7, KKE 30 passes and KKE 29 fails.
    CheckRule(&VoskRule10090, lineFall,
              {
                  {"line score 5", [](RuleBench &b) { b.x.IntRef(K, 8) = 500; }, 10090},
                  {"line score 5, open 8 % over K-1's line", [](RuleBench &b) { b.x.IntRef(K, 8) = 500; b.x.AL8 = 900; }, 20090},
                  {"line score 5, run 24 back",
                   [](RuleBench &b) { b.x.IntRef(K, 8) = 500; b.x.KKE = 24; b.x.LCN = 5; White(b, 2); }, 17130},
                  {"line score 4 (a step of 0.45 scores 4)", [](RuleBench &b) { b.x.IntRef(K, 8) = 550; }, kIncoming},
                  {"line score 6, fall of 10.5 %",
                   [](RuleBench &b) { b.x.IntRef(K, 8) = 400; Candle(b, 0, 1000, 1010, 880, 895); }, 12220},
                  {"the same, run 30 back",
                   [](RuleBench &b) { b.x.IntRef(K, 8) = 400; b.x.KKE = 30; Candle(b, 0, 1000, 1010, 880, 895); }, 18300},
                  {"line score 7, fall of 8.8 %, run 30 back",
                   [](RuleBench &b) { b.x.IntRef(K, 8) = 300; b.x.KKE = 30; Candle(b, 0, 1000, 1010, 880, 912); }, 12880},
                  {"the same, run 29 back",
                   [](RuleBench &b) { b.x.IntRef(K, 8) = 300; b.x.KKE = 29; Candle(b, 0, 1000, 1010, 880, 912); }, kIncoming},
                  {"small steps score one each",
                   [](RuleBench &b) {
                       // Lines climb back from 1000 at K through 1010 to 1050 at K-5, five steps
                       // of 10, with 0 at K-6. The expected 10090 equals that of the single step
                       // scoring 5.
                       b.x.IntRef(K, 8) = 1000;
                       const int32_t steps[] = {1010, 1020, 1030, 1040, 1050};
                       for (int i = 0; i < 5; ++i)
                           b.x.IntRef(K - 1 - i, 8) = steps[i];
                       b.x.IntRef(K - 6, 8) = 0;
                   },
                   10090},
              });

    // No line step; the top high of the bars before with a low, which is also
    // the window high AX, as the step leaves it.
    auto topHigh = [](RuleBench &b, int age) {
        // K is black, from 300 to 290. The bar age back gets the high of 1000, which AX repeats,
        // and 290 is under a third of it (333).
        Candle(b, 0, 300, 310, 280, 290);
        b.setCandle(K - age, 900, 1000, 890, 950);
        b.x.AX = 1000;
    };
    // The third case zeroes that bar's low and drops AX to 310, K's own high, so no earlier bar
    // has a low.
    CheckRule(&VoskRule10090, [&](RuleBench &b) { topHigh(b, 10); },
              {
                  {"black bar under a third of a high 10 back", [](RuleBench &) {}, 11940},
                  {"white bar", [](RuleBench &b) { Candle(b, 0, 280, 310, 275, 300); }, 12540},
                  {"no bar before with a low", [](RuleBench &b) { b.setCandle(K - 10, 900, 1000, 0, 950); b.x.AX = 310; },
                   kIncoming},
              });
    // With the high 50 back, ABTK 13 gives 14020 and ABTK 14 gives 29995, so 13 is the oldest low
    // that still counts as recent.
    CheckRule(&VoskRule10090, [&](RuleBench &b) { topHigh(b, 50); },
              {
                  {"high 50 back, score 3", [](RuleBench &b) { b.x.LCN = 3; }, 18010},
                  {"high 50 back, low after it recent", [](RuleBench &b) { b.x.ABTK = 13; }, 14020},
                  {"high 50 back, low after it 14 back", [](RuleBench &b) { b.x.ABTK = 14; }, 29995},
              });
    auto longAgo = [&](RuleBench &b) {
        topHigh(b, 100);
        b.x.AK = 280;
        // Column 4 of K-130 is nonzero here; the case that sets it to 0 drops from 14210 to 29995.
        // K-8 and K-9 are white.
        b.x.IntRef(K - 130, 4) = 500;
        White(b, 8);
        White(b, 9);
    };
    // In the last two cases AK 200 is under a fifth of AX 1500 (300), and LCN 2 picks 21080 over
    // 14110. The case with AXKE 120 expects 120, an interim value rather than a final code.
    CheckRule(&VoskRule10090, longAgo,
              {
                  {"long upper shadow", [](RuleBench &b) { Candle(b, 0, 300, 340, 280, 290); }, 13510},
                  {"nothing further", [](RuleBench &b) { b.x.AS8 = 5; }, 19100},
                  {"low 3 back, line as 7 back", [](RuleBench &b) { b.x.AKKE = 3; }, 19510},
                  {"low 3 back, line unlike 7 back", [](RuleBench &b) { b.x.AKKE = 3; b.x.AS8 = 5; }, 18260},
                  {"under a stepped-down line, K-1 rose",
                   [](RuleBench &b) { b.x.AS8 = 300; b.x.AL8 = 400; Candle(b, 1, 290, 310, 280, 300); }, 10880},
                  {"under a stepped-down line", [](RuleBench &b) { b.x.AS8 = 300; b.x.AL8 = 400; }, 14950},
                  {"under a stepped-down line, high 120 back: the interim value",
                   [](RuleBench &b) { b.x.AS8 = 300; b.x.AL8 = 400; b.x.AXKE = 120; b.x.BAK = 50; }, 120},
                  {"score 4 far under the high", [](RuleBench &b) { b.x.AS8 = 5; b.x.AX = 1000; b.x.LCN = 4; b.x.AXKE = 100; }, 14210},
                  {"the same, no bar 130 back",
                   [](RuleBench &b) { b.x.AS8 = 5; b.x.AX = 1000; b.x.LCN = 4; b.x.AXKE = 100; b.x.IntRef(K - 130, 4) = 0; }, 29995},
                  {"low under a fifth of the high, score 2",
                   [](RuleBench &b) { b.x.AS8 = 5; b.x.AX = 1500; b.x.AK = 200; b.x.BAK = 10; b.x.LCN = 2; }, 21080},
                  {"low under a fifth of the high",
                   [](RuleBench &b) { b.x.AS8 = 5; b.x.AX = 1500; b.x.AK = 200; b.x.BAK = 10; }, 14110},
              });
}

TEST(VoskRule19620, WhiteHammerFarBelowTheAverage)
{
    auto hammer = [](RuleBench &b) {
        // The white K runs from 1000 to 1020 and closes at its high, a body of 20 against a lower
        // shadow of 1000 - 950 = 50. MA9 1000 is half of MA26 2000.
        Candle(b, 0, 1000, 1020, 950, 1020);
        Black(b, 1);
        Averages(b, 1000, 2000);
    };
    // A high of 1025 above the close fails. A body of 25 against a shadow of 50, exactly half,
    // also fails, so the body must be under half. MA9 at 90 % of MA26 fails.
    CheckRule(&VoskRule19620, hammer,
              {
                  {"closing at the high", [](RuleBench &) {}, 19620},
                  {"shadow over the high", [](RuleBench &b) { Candle(b, 0, 1000, 1025, 950, 1020); }, kIncoming},
                  {"body half the lower shadow exactly", [](RuleBench &b) { Candle(b, 0, 1000, 1025, 950, 1025); }, kIncoming},
                  {"MA9 at 90 % of MA26", [](RuleBench &b) { Averages(b, 1800, 2000); }, kIncoming},
              });
}
