// The rules VoskRule13600, VoskRule11510 and VoskRule11120 on values set by
// hand: each table starts from a state where one branch fires and changes one
// thing per case. Price-limit widths of the fixture: 150 under 1000 yen, 300
// from 1000 to 1499.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Candle offsets and IntRef rows such as K - 5 below are counted back from this bar.
constexpr int K = RuleBench::K;

// Bars `from` to `to` bars back: black, neither shaven nor a doji.
void PlainBars(RuleBench &b, int from, int to)
{
    // Open 110, close 100, high 115 and low 95 leave a body of 10 and a shadow of 5 on each side.
    // Each bar therefore falls, has both shadows and has a body above zero.
    for (int back = from; back <= to; ++back)
        Candle(b, back, 110, 115, 95, 100);
}

// The rule on bar `k` of the bench instead of RuleBench::K, with sign(k) := kIncoming.
int32_t CallAt(RuleBench &b, RuleFn rule, int k)
{
    // Column 12 holds the sign the rule starts from, per the helper's comment. Seeding it with
    // kIncoming matches the value the tables expect when no branch applies.
    b.x.IntRef(k, 12) = kIncoming;
    // Building the scope on k instead of K makes every "bars back" the rule reads count from k.
    // This is how the checks further down move the whole window to rows near 0.
    RuleScope s{b.view, b.x, k};
    return CallRule(rule, s);
}

}  // namespace

TEST(VoskRule13600, BlackBarsAfterAShortFallRun)
{
    // Fall score 3 and four black bars, each opening at the close before and closing 50 lower. Bar
    // K falls 20 from 850, about 2.4 %, more than the 0.5 % that the second case shows is not
    // enough.
    auto threeFalls = [](RuleBench &b) {
        b.x.LCN = 3;
        Candle(b, 3, 1000, 1000, 900, 950);
        Candle(b, 2, 950, 950, 850, 900);
        Candle(b, 1, 900, 900, 800, 850);
        Candle(b, 0, 850, 860, 800, 830);
    };
    // A fall of exactly 0.5 % on bar K (1000 to 995) gives kIncoming, so 0.5 % is not enough. A
    // fall score of 4 also gives kIncoming, so that score is outside this branch.
    CheckRule(&VoskRule13600, threeFalls,
              {
                  {"four falling bars", [](RuleBench &) {}, 15000},
                  {"bar K fell 0.5 % exactly: ends the rule", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 980, 995); }, kIncoming},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, kIncoming},
              });

    auto twoBack = [](RuleBench &b) {
        // The fall run is 2 bars old with score 3, and bars K-3 to K all fall.
        b.x.LCN = 3; b.x.KKE = 2;
        Candle(b, 3, 1000, 1000, 960, 970);
        Candle(b, 2, 980, 990, 900, 920);
        Candle(b, 1, 970, 975, 880, 900);
        Candle(b, 0, 890, 895, 820, 840);
    };
    // The base code 29780 comes from a run 11 bars old, while 12 gives kIncoming. Runs 2 and 6
    // bars old give the finer codes 16320 and 13600, the last only with AS8 400 under AL8 500.
    CheckRule(&VoskRule13600, twoBack,
              {
                  {"run 2 back, three falling bars", [](RuleBench &) {}, 16320},
                  {"after two one-price bars, high 3 widths",
                   [](RuleBench &b) {
                       // Bars K-4 and K-3 become one-price bars (open, high, low and close equal)
                       // at 900 and 970, replacing twoBack's falling K-3.
                       Candle(b, 4, 900, 900, 900, 900);
                       Candle(b, 3, 970, 970, 970, 970);
                       // 450 is three of the fixture's 150-yen widths. The next case's 451 gives
                       // kIncoming, so exactly three widths still passes.
                       b.x.AX = 450;
                   },
                   16320},
                  {"the same with the high one yen more",
                   [](RuleBench &b) {
                       Candle(b, 4, 900, 900, 900, 900);
                       Candle(b, 3, 970, 970, 970, 970);
                       b.x.AX = 451;
                   },
                   kIncoming},
                  {"run 6 back, line stepped down",
                   [](RuleBench &b) { b.x.KKE = 6; Candle(b, 1, 930, 940, 880, 910); b.x.AS8 = 400; b.x.AL8 = 500; }, 13600},
                  {"run 12 back", [](RuleBench &b) { b.x.KKE = 12; }, kIncoming},
                  {"run 11 back: the base code", [](RuleBench &b) { b.x.KKE = 11; }, 29780},
                  {"run 11 back, oversold at the line",
                   [](RuleBench &b) {
                       // Run 11 back, with AS8 and AL8 both at 850, AKO at 800 and the ages AXKE
                       // 5, AKKE 10 and BAK 3.
                       b.x.KKE = 11; b.x.AS8 = b.x.AL8 = 850; b.x.AKO = 800; b.x.AXKE = 5; b.x.AKKE = 10; b.x.BAK = 3;
                       // Indicator column 1 at 19 gives 15410, while 20 in the next case falls
                       // back to the base 29780, so this test needs a value under 20.
                       b.x.IndRef(K, 1) = 19;
                   },
                   15410},
                  {"the same with RSI 20",
                   [](RuleBench &b) {
                       b.x.KKE = 11; b.x.AS8 = b.x.AL8 = 850; b.x.AKO = 800; b.x.AXKE = 5; b.x.AKKE = 10; b.x.BAK = 3;
                       b.x.IndRef(K, 1) = 20;
                   },
                   29780},
              });

    auto whiteUnderTheLine = [](RuleBench &b) {
        b.x.LCN = 3; b.x.KKE = 3;
        // Bar K-3 rises to 1000, then K-2 and K-1 fall, with the run 3 bars old.
        Candle(b, 3, 900, 1010, 890, 1000);
        Candle(b, 2, 990, 1000, 950, 960);
        Candle(b, 1, 950, 955, 900, 910);
        // Bar K rises from 860 to 880, opening under the line AS8 of 870 and closing over it.
        Candle(b, 0, 860, 890, 850, 880);
        b.x.AS8 = 870;
    };
    CheckRule(&VoskRule13600, whiteUnderTheLine, {{"white bar K over its line", [](RuleBench &) {}, 15120}});

    // Bar K-4 closed at its high a limit width over close(K-5), three black bars since.
    auto afterLimitUp = [](RuleBench &b) {
        b.x.LCN = 3; b.x.KKE = 5;
        // A close(K-5) of 1000 has a width of 300, so bar K-4 closing at 1300 on its high is
        // exactly one limit width up. The last case drops that close to 1299.
        b.x.IntRef(K - 5, 4) = 1000;
        Candle(b, 4, 1000, 1300, 1000, 1300);
        Candle(b, 3, 1300, 1310, 1200, 1250);
        Candle(b, 2, 1250, 1260, 1150, 1200);
        Candle(b, 1, 1200, 1210, 1100, 1150);
        // Bar K rises from 1100 to 1160 after K-3 to K-1 each fall 50.
        Candle(b, 0, 1100, 1180, 1090, 1160);
    };
    // With AXKE 4, a line-low age AKKEO of 6 gives 15750 and 5 gives kIncoming, and moving the
    // high to 5 back gives 21050. Without the exact limit close the rule returns the base code
    // 29780.
    CheckRule(&VoskRule13600, afterLimitUp,
              {
                  {"high 4 back, line low 6 back", [](RuleBench &b) { b.x.AXKE = 4; b.x.AKKEO = 6; }, 15750},
                  {"high 4 back, line low 5 back", [](RuleBench &b) { b.x.AXKE = 4; b.x.AKKEO = 5; }, kIncoming},
                  {"high 5 back", [](RuleBench &b) { b.x.AXKE = 5; }, 21050},
                  {"high 88 back with the top volume",
                   [](RuleBench &b) { b.x.KKE = 3; b.x.AXKE = b.x.BAK = 88; b.x.AKKE = 95; }, 19995},
                  {"K-4 one yen short of the limit", [](RuleBench &b) { Candle(b, 4, 1000, 1299, 1000, 1299); }, 29780},
              });
}

TEST(VoskRule11510, LongFallRunsOfTheSidewaysLine)
{
    auto stepped = [](RuleBench &b) {
        // AS8 400 under AL8 500 steps the line down.
        b.x.AS8 = 400; b.x.AL8 = 500;
        Candle(b, 1, 1000, 1010, 950, 960);
        Candle(b, 0, 1000, 1010, 900, 930);
        // Bars K-1 and K both fall, and the fall score is 7 with the run 45 bars old.
        b.x.LCN = 7; b.x.KKE = 45;
    };
    // A run 39 bars old gives 11510 and one 70 old gives 29800. The K-18 score cases also raise
    // K-1's close to 990, and with score 6 there a top volume 24 back gives 14190 while 23 back
    // gives 29800. Score 5 leaves kIncoming.
    CheckRule(&VoskRule11510, stepped,
              {
                  {"white bar K", [](RuleBench &b) { Candle(b, 0, 900, 1010, 890, 1000); }, 29800},
                  {"run 70 back", [](RuleBench &b) { b.x.KKE = 70; }, 29800},
                  {"score 8", [](RuleBench &b) { b.x.LCN = 8; }, 17060},
                  {"score 8, high and line high long ago",
                   [](RuleBench &b) { b.x.LCN = 8; b.x.KKE = 40; b.x.AXKE = 127; b.x.AXKEO = 120; }, 29995},
                  {"score 7, run 39 back", [](RuleBench &b) { b.x.KKE = 39; }, 11510},
                  {"score 7, score 5 eighteen bars back",
                   [](RuleBench &b) { Candle(b, 1, 1000, 1010, 950, 990); b.x.IndRef(K - 18, 15) = 5; }, 16390},
                  {"the same with score 6 there, volume 24 back",
                   [](RuleBench &b) { Candle(b, 1, 1000, 1010, 950, 990); b.x.IndRef(K - 18, 15) = 6; b.x.BAK = 24; }, 14190},
                  {"the same, volume 23 back",
                   [](RuleBench &b) { Candle(b, 1, 1000, 1010, 950, 990); b.x.IndRef(K - 18, 15) = 6; b.x.BAK = 23; }, 29800},
                  {"score 6, run 20 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 20; }, 15920},
                  {"score 6, line two back higher, no shaven candle",
                   [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 10; b.x.IntRef(K - 2, 8) = 600; PlainBars(b, 2, 7); }, 18890},
                  {"the same with a doji among the bars",
                   [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 10; b.x.IntRef(K - 2, 8) = 600; }, kIncoming},
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, kIncoming},
              });

    // Score 6 with a run long ago: bar K at the window low under K-1's close.
    auto atTheLow = [](RuleBench &b) {
        b.x.AS8 = 400; b.x.AL8 = 500;
        b.x.LCN = 6; b.x.KKE = 100;
        Candle(b, 1, 1000, 1010, 940, 950);
        Candle(b, 0, 900, 910, 850, 870);
        // AK 850 equals bar K's low, and bar K's close 870 is under K-1's close of 950.
        b.x.AK = 850;
    };
    // Plain bars from K-2 to K-7 give 14490, while leaving those bench bars as they are gives
    // 19520.
    CheckRule(&VoskRule11510, atTheLow,
              {
                  {"no shaven candle, K-2's high over its open", [](RuleBench &b) { PlainBars(b, 2, 7); }, 14490},
                  {"a doji among the bars", [](RuleBench &) {}, 19520},
              });

    // Stage 2 alone: the line did not step down.
    auto topVolumeBefore = [](RuleBench &b) {
        // AS8 equal to AL8 means the line did not step down.
        b.x.AS8 = b.x.AL8 = 500;
        Candle(b, 0, 1000, 1010, 900, 930);
        // Top volume is 120 back and the high 110 back, both past the 104 the case names use. AXKE
        // 100 gives kIncoming.
        b.x.LCN = 6; b.x.BAK = 120; b.x.AXKE = 110; b.x.KKE = 100;
    };
    // A run past 104 back gives 15600, or 29995 when the line high AXKEO is on the same bar and
    // SHKE is 14. AKKE 1 takes the low off bar K and gives kIncoming.
    CheckRule(&VoskRule11510, topVolumeBefore,
              {
                  {"high over 104 back", [](RuleBench &) {}, 18130},
                  {"high 100 back", [](RuleBench &b) { b.x.AXKE = 100; }, kIncoming},
                  {"run over 104 back", [](RuleBench &b) { b.x.KKE = 122; }, 15600},
                  {"run over 104 back from the line high, long line",
                   [](RuleBench &b) { b.x.KKE = b.x.AXKEO = 122; b.x.SHKE = 14; }, 29995},
                  {"low not on bar K", [](RuleBench &b) { b.x.AKKE = 1; }, kIncoming},
              });
}

TEST(VoskRule11120, BlackBarFarBelowTheAverage)
{
    // Bar K closes at exactly 70 % of MA26: through step 1, not through step 8's last test.
    auto base = [](RuleBench &b) {
        // A nonzero close 129 bars back is needed, because setting it to 0 gives kIncoming.
        b.x.IntRef(K - 129, 4) = 500;
        // Row 2 is 129 bars back from bar 131, so the checks that move the rule to bar 131 also
        // find a close there.
        b.x.IntRef(131 - 129, 4) = 500;
        Candle(b, 1, 800, 820, 780, 800);
        // Bar K closes at 700, exactly 70 % of AS7 1000, and 701 gives kIncoming.
        Candle(b, 0, 780, 790, 690, 700);
        b.x.AS7 = 1000;
        // kNoLimitDay in STK marks that no limit-down bar was found, which sets where step 8's
        // last test reads.
        b.x.STK = kNoLimitDay;
    };
    // Score 6 with a run 20 back gives 11120, or 15730 when bar K closes at its low. With score 5
    // and top volume 3 back, STK 4 gives 13120 and STK 3 gives 29995, so a limit-down bar 3 back
    // changes the code.
    CheckRule(&VoskRule11120, base,
              {
                  {"nothing finer applies", [](RuleBench &) {}, 19420},
                  {"close over 70 %", [](RuleBench &b) { Candle(b, 0, 780, 790, 690, 701); }, kIncoming},
                  {"no bar 129 back", [](RuleBench &b) { b.x.IntRef(K - 129, 4) = 0; }, kIncoming},
                  {"fall of 12 %", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 680, 690); White(b, 2); }, 15550},
                  {"fall of 12 %, one-price K-2", [](RuleBench &b) { Candle(b, 0, 1000, 1010, 680, 690); }, 20140},
                  {"score 6, run 20 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 20; }, 11120},
                  {"score 6, run 20 back, closing at the low",
                   [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 20; Candle(b, 0, 780, 790, 700, 700); }, 15730},
                  {"line stepped down, score 1", [](RuleBench &b) { b.x.AS8 = 400; b.x.AL8 = 500; b.x.LCN = 1; }, 18050},
                  {"line stepped down, score 2", [](RuleBench &b) { b.x.AS8 = 400; b.x.AL8 = 500; b.x.LCN = 2; }, 28760},
                  {"score 5 under the line, opening over it",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 750; b.x.AXKE = 13; }, 14370},
                  {"score 5, opening under the line",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 800; b.x.AXKE = 13; Candle(b, 1, 820, 830, 780, 800); }, 13540},
                  {"score 5, high 53 back", [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 800; b.x.AXKE = 53; }, 19790},
                  {"score 5, high 20 back",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 800; b.x.AXKE = 20; b.x.STK = 4; b.x.BAK = 3; }, 13120},
                  {"score 5, high 20 back, limit-down bar 3 back",
                   [](RuleBench &b) { b.x.LCN = 5; b.x.AS8 = b.x.AL8 = 800; b.x.AXKE = 20; b.x.STK = 3; b.x.BAK = 3; }, 29995},
                  {"line changed, no rise run, no limit-down bar",
                   [](RuleBench &b) { b.x.AL8 = 500; b.x.AS8 = 400; b.x.LCN = 3; b.x.LCN2 = 0; b.x.BAK = 7; }, 13550},
              });

    // Step 8's last test reads bars K-STK and K-STK-1, which lie at and before
    // row 0 for bar 131 when no limit-down bar was found.
    auto farBelow = [&](RuleBench &b) {
        base(b);
        // Bar K now closes at 690, under the 70 % mark, with ABTK 2 and BAK 16.
        Candle(b, 0, 780, 790, 680, 690);
        b.x.ABTK = 2; b.x.BAK = 16;
        // Bars 131 and 132 back get traded candles, so step 8's last test finds prices when it
        // reads that far back from bar K.
        for (int back : {131, 132})
            b.setCandle(K - back, 800, 820, 780, 800);
    };
    CheckRule(&VoskRule11120, farBelow, {{"bars 131 and 132 back traded", [](RuleBench &) {}, 14250}});
    {
        RuleBench b;
        farBelow(b);
        // From bar 131, the bar 129 back is row 2, set to 500 by base. The result is base's 19420,
        // not 14250.
        EXPECT_EQ(CallAt(b, &VoskRule11120, 131), 19420);
        // From bar 129, the bar 129 back is row 0, whose close is never set, so the rule gives
        // kIncoming as in "no bar 129 back".
        EXPECT_EQ(CallAt(b, &VoskRule11120, 129), kIncoming);
    }

    // Step 7: bars K-2 to K-14 closed above their lows, no limit-down among them.
    auto noLimitDown = [&](RuleBench &b) {
        base(b);
        // Bars K-1 to K-14 open at 810, close at 800 and have a low of 780, so each falls and
        // closes above its low. This replaces base's K-1.
        for (int back = 1; back <= 14; ++back)
            Candle(b, back, 810, 820, 780, 800);
        // Run 30 back and top volume 11 back. With score 5, BAK 10 gives 29995 instead of 13620.
        b.x.KKE = 30; b.x.BAK = 11;
    };
    // Scores 7, 6, 5, 4 and 3 give 13000, 11960, 13620, 15020 and 13620. With score 0 and a rising
    // K-2, bar K's fall from 735 to 700, about 4.8 %, gives 12340.
    CheckRule(&VoskRule11120, noLimitDown,
              {
                  {"score 7", [](RuleBench &b) { b.x.LCN = 7; }, 13000},
                  {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, 11960},
                  {"score 5: the mark becomes 13620", [](RuleBench &b) { b.x.LCN = 5; }, 13620},
                  {"score 5, recent volume", [](RuleBench &b) { b.x.LCN = 5; b.x.BAK = 10; }, 29995},
                  {"score 4", [](RuleBench &b) { b.x.LCN = 4; }, 15020},
                  {"score 3", [](RuleBench &b) { b.x.LCN = 3; }, 13620},
                  {"score 0, rising K-2, fall under 5 %",
                   [](RuleBench &b) { Candle(b, 2, 790, 820, 780, 800); Candle(b, 0, 735, 740, 690, 700); }, 12340},
                  {"score 0, falling K-2", [](RuleBench &) {}, 19420},
                  {"score 6, bar K-12 closed at its low",
                   [](RuleBench &b) { b.x.LCN = 6; b.x.AKKE = 5; Candle(b, 12, 810, 820, 780, 780); }, 22910},
              });
}
