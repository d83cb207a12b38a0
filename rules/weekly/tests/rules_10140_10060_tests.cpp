// The rules VoskRule10140, VoskRule10020, VoskRule10230, VoskRule10120 and
// VoskRule10060 on bars set by hand: each table starts from one state and
// changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule10140, ShortRunAndThreeBarsOpeningAboveTheCloseBefore)
{
    // Pattern 1: bars that fell 10 %, 6 % and 5 %, each opening above the close before it.
    auto shortRun = [](FallBench &b) {
        // Bar K-2 falls 1000 to 900 (10 %), K-1 950 to 890 (6.3 %) and K 920 to 870 (5.4 %). The
        // opens 950 and 920 sit above the closes 900 and 890 before them.
        b.body(K - 2, 1000, 900);
        b.body(K - 1, 950, 890);
        b.body(K, 920, 870);
        // The score LCN and the run KKE are set together; the "run 4 back" row changes only KKE,
        // and the table expects no code then.
        b.x.LCN = 2;
        b.x.KKE = 3;
    };
    CheckFallRule(&VoskRule10140, shortRun,
                  {
                      {"no finer pattern: the base code", [](FallBench &) {}, 22180},
                      {"long lower shadow on K-2, long range on K-1",
                       [](FallBench &b) {
                           // Only the candles change here: K-2 now spans 900 to 1300 and closes at
                           // its low, and K-1 spans 880 to 1100 around a 60-yen body. The opens
                           // and closes of the base stay as they were.
                           b.candle(K - 2, 1000, 1300, 900, 900);
                           b.candle(K - 1, 950, 1100, 880, 890);
                       },
                       16540},
                      {"base code near the window high after a long fall",
                       [](FallBench &b) { b.x.AXKE = 1; b.x.AKKE = 128; b.x.STK2 = 2; b.x.AKKEO = 124; }, 19995},
                      {"run 4 back: not pattern 1", [](FallBench &b) { b.x.KKE = 4; }, kTrendIn},
                  });

    // Pattern 2: each bar opened above the close before it and fell within the bar.
    auto openedAbove = [](FallBench &b) {
        // The opens climb over the closes before them: 960 is above 950 and 920 is above 910. Each
        // bar still closes below its own open.
        b.candle(K - 2, 1000, 1400, 900, 950);
        b.candle(K - 1, 960, 1200, 900, 910);
        // Bar K has an upper shadow of 950 - 920 = 30 and a lower one of 870 - 840 = 30. The
        // "upper shadow longer" row raises the high to 951, making it 31 against 30.
        b.candle(K, 920, 950, 840, 870);
        b.x.LCN = 3;
        // The line is placed exactly on close(K) at 870. The rows below move it to 900 so that the
        // close falls under it.
        b.line(K, 870);
    };
    CheckFallRule(&VoskRule10140, openedAbove,
                  {
                      {"close on the line, shadows equal", [](FallBench &) {}, kTrendIn},
                      {"upper shadow longer", [](FallBench &b) { b.candle(K, 920, 951, 840, 870); }, 11500},
                      {"close below the line", [](FallBench &b) { b.line(K, 900); b.x.BAK = 1; }, 13110},
                      {"below the line, volume high at the window high",
                       [](FallBench &b) { b.line(K, 900); b.x.BAK = b.x.AXKE = 2; }, 29995},
                  });
}

TEST(VoskRule10140, ThreeBarsFallingMoreThanThreeAndAHalfPercent)
{
    // Pattern 3 B1: four falling bars in small prices, bar K opening at 101.
    auto fourFalls = [](FallBench &b) {
        // Each bar falls more than 3.5 % from its open: 125 to 118 is 5.6 %, 118 to 110 is 6.8 %,
        // 110 to 105 is 4.5 % and 101 to 90 is 10.9 %.
        b.body(K - 3, 125, 118);
        b.body(K - 2, 118, 110);
        b.body(K - 1, 110, 105);
        b.body(K, 101, 90);
        b.x.LCN = 3;
        b.x.KKE = 3;
        // Integer column 4 of the bar 30 back gets a nonzero value. The "no bar 30 back" row
        // zeroes it and expects 29995 instead of 18110.
        b.x.IntRef(K - 30, 4) = 50;
        b.x.BAK = 10;
        b.x.AXKE = 20;
    };
    CheckFallRule(&VoskRule10140, fourFalls,
                  {
                      {"open above 100", [](FallBench &) {}, 10140},
                      {"below the 26-bar average", [](FallBench &b) { b.x.AS7 = 95; }, 15990},
                      {"open exactly 100: the mark, then 18110", [](FallBench &b) { b.body(K, 100, 90); }, 18110},
                      {"mark with no bar 30 back: 29995",
                       [](FallBench &b) { b.body(K, 100, 90); b.x.IntRef(K - 30, 4) = 0; }, 29995},
                      // Closing test: bar K opened and closed below a rising 26-bar average.
                      {"closing test, a narrow window",
                       [](FallBench &b) {
                           // AS7 = 102 is above AL7 = 100 and below AS6 = 103, and bar K's open
                           // 101 and close 90 both lie under 102. The window runs from 80 to 100,
                           // so its high is 25 % above its low.
                           b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                           b.x.AK = 80; b.x.AX = 100; b.x.AXKE = 3;
                       },
                       19800},
                      {"closing test, a wide window",
                       [](FallBench &b) {
                           // Only AK differs from the narrow case. With a window from 50 to 100
                           // the high is twice the low, and the table expects 29170 instead of
                           // 19800.
                           b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                           b.x.AK = 50; b.x.AX = 100; b.x.AXKE = 3;
                       },
                       29170},
                  });
}

TEST(VoskRule10140, FallAfterALongUpperShadowTwoBack)
{
    auto shadow = [](FallBench &b) {
        // K-2 has a 200-yen upper shadow (990 or 1000 up to 1200) over a 10-yen body. K-1 falls
        // from 980 to 920 and K from 910 to 860.
        b.candle(K - 2, 1000, 1200, 985, 990);
        b.candle(K - 1, 980, 985, 900, 920);
        b.candle(K, 910, 912, 850, 860);
        b.x.LCN = 2;
        b.x.KKE = 2;
        // STK = kNoLimitDay is the base. The second row sets STK = 0 and expects 29995, with every
        // bar left unchanged.
        b.x.STK = kNoLimitDay;
    };
    CheckFallRule(&VoskRule10140, shadow,
                  {
                      {"bars K and K-1 down 5 %", [](FallBench &) {}, 14990},
                      {"a limit-down bar on K, line values alike", [](FallBench &b) { b.x.STK = 0; }, 29995},
                      {"bar K down 4.9 %", [](FallBench &b) { b.candle(K, 910, 912, 850, 866); }, kTrendIn},
                  });
}

TEST(VoskRule10020, ThreeFallingBarsWithOpeningGaps)
{
    // Gaps of 10, 10 and 12 below the close before: 32 > 3.1 % of close(K) = 31.
    auto gaps = [](FallBench &b) {
        b.body(K - 5, 1400, 1390);
        // The closes fall on every step from K-5: 1390, 1300, 1200, 1140, 1080 and 1000. The
        // "closes not falling" row makes close(K-4) equal close(K-3) at 1200.
        b.body(K - 4, 1310, 1300);
        b.body(K - 3, 1210, 1200);
        b.body(K - 2, 1190, 1140);
        b.body(K - 1, 1130, 1080);
        // An open of 1069 leaves a gap of 11 and a sum of exactly 31, and the table expects no
        // code for that. So the gap sum must exceed 3.1 % of close(K), not just reach it.
        b.body(K, 1068, 1000);
        b.x.LCN = 1;
    };
    CheckFallRule(&VoskRule10020, gaps,
                  {
                      {"no finer pattern: the base code", [](FallBench &) {}, 29900},
                      {"gap sum exactly 3.1 %", [](FallBench &b) { b.body(K, 1069, 1000); }, kTrendIn},
                      {"closes not falling from K-4", [](FallBench &b) { b.body(K - 4, 1310, 1200); }, kTrendIn},
                      {"long run, high of K-3 under K-4's", [](FallBench &b) { b.x.LCN = 4; b.x.KKE = 5; }, 20390},
                      {"long run, a low 5 back under high(K-4)",
                       [](FallBench &b) { b.x.LCN = 4; b.x.KKE = 5; b.body(K - 5, 1300, 1290); }, 10660},
                      {"the mark 110 never leaves the rule",
                       [](FallBench &b) { b.x.LCN = 3; b.x.AS2 = b.x.AL3; }, 14690},
                  });
}

TEST(VoskRule10230, FourFallingBarsAndGapsAfterADeepFall)
{
    // A: four falling bars each opening at or below the close before it.
    auto fourFalls = [](FallBench &b) {
        // Each of K-3, K-2 and K-1 opens exactly at the close before it (1250, 1200, 1150), so
        // "at" counts as well as "below". Raising K-1's open to 1160 breaks this.
        b.body(K - 4, 1300, 1250);
        b.body(K - 3, 1250, 1200);
        b.body(K - 2, 1200, 1150);
        b.body(K - 1, 1150, 1100);
        // Bar K opens 1090 under close(K-1) 1100 and falls only 10 yen, while the line steps down
        // from 1100 to 1000.
        b.body(K, 1090, 1080);
        b.line(K, 1000);
        b.line(K - 1, 1100);
        b.x.LCN = 4;
        b.x.KKE = 4;
    };
    CheckFallRule(&VoskRule10230, fourFalls,
                  {
                      {"all hold", [](FallBench &) {}, 10230},
                      {"run 5 back: A still ends the rule", [](FallBench &b) { b.x.KKE = 5; }, kTrendIn},
                      {"bar K-1 opened above the close before", [](FallBench &b) { b.body(K - 1, 1160, 1100); },
                       kTrendIn},
                  });

    // B: three gap-down bars after more than 23 % from close(K-3) to low(K).
    auto deepFall = [](FallBench &b) {
        // The opens 1380, 1280 and 1180 each lie under the close before them, at 1400, 1300 and
        // 1200. The bars fall 5.8 %, 6.25 % and 6.8 %.
        b.body(K - 3, 1500, 1400);
        b.body(K - 2, 1380, 1300);
        b.body(K - 1, 1280, 1200);
        b.body(K, 1180, 1100);
        b.x.LCN = 3;
        b.x.KKE = 4;
    };
    CheckFallRule(&VoskRule10230, deepFall,
                  {
                      {"each bar down more than 3.5 %", [](FallBench &) {}, 12850},
                      {"near the window high after a long low",
                       [](FallBench &b) { b.x.AXKE = 3; b.x.AXKEO = 5; b.x.AKKE = 126; }, 29995},
                  });
    auto shallowK = [](FallBench &b) {
        // Unlike deepFall, bar K falls only 20 yen from 1120, about 1.8 %, and K-3 sits higher, at
        // 1700 to 1600.
        b.body(K - 3, 1700, 1600);
        b.body(K - 2, 1380, 1300);
        b.body(K - 1, 1280, 1200);
        b.body(K, 1120, 1100);
        b.x.LCN = 5;
        b.x.KKE = 5;
        b.x.BAK = 3;
    };
    CheckFallRule(&VoskRule10230, shallowK,
                  {
                      {"bar K down less than 3.5 %", [](FallBench &) {}, 11670},
                      {"score 6", [](FallBench &b) { b.x.LCN = 6; }, kTrendIn},
                      {"score 3: the alternative cannot apply", [](FallBench &b) { b.x.LCN = 3; }, kTrendIn},
                      {"score 3, the line fell from the window high five back",
                       [](FallBench &b) {
                           // The line reads 1300 at the window-high bar five back, equal to AXO,
                           // then 1100 at K-1 and 1000 at K. The next row repeats this setup with
                           // STK = 0 and expects 29995 instead of 13840.
                           b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = kNoLimitDay;
                           b.line(K, 1000); b.line(K - 1, 1100); b.line(K - 5, 1300); b.x.AXO = 1300;
                           b.body(K - 5, 1800, 1750);
                       },
                       13840},
                      {"the same with a limit-down bar on K",
                       [](FallBench &b) {
                           b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = 0;
                           b.line(K, 1000); b.line(K - 1, 1100); b.line(K - 5, 1300); b.x.AXO = 1300;
                           b.body(K - 5, 1800, 1750);
                       },
                       29995},
                      {"below a rising average: the first closing test wins",
                       [](FallBench &b) {
                           // AS7 = 1150 lies between AL7 = 1000 and AS6 = 1200, above both bar K's
                           // open 1120 and its close 1100. Three integer columns of the bar six
                           // back are set as well.
                           b.x.AS7 = 1150; b.x.AL7 = 1000; b.x.AS6 = 1200;
                           b.x.IntRef(K - 6, 6) = 1300; b.x.IntRef(K - 6, 7) = 1000; b.x.IntRef(K - 6, 2) = 2000;
                       },
                       10390},
                  });

    // C: bar K opened above the close before it after two gap-down bars.
    auto reboundOpen = [](FallBench &b) {
        b.body(K - 3, 1500, 1400);
        b.body(K - 2, 1380, 1300);
        b.body(K - 1, 1280, 1200);
        // Bar K opens at 1210, above close(K-1) 1200, and closes at 1150. K-2 and K-1 are the two
        // bars that opened under the close before them.
        b.candle(K, 1210, 1211, 1100, 1150);
        b.x.LCN = 3;
        b.x.KKE = 3;
        // Only BAK varies in the rows below: 8, 5 and 0 give three different expected codes.
        b.x.BAK = 8;
        b.x.AXKE = 10;
    };
    CheckFallRule(&VoskRule10230, reboundOpen,
                  {
                      {"volume high 8 back", [](FallBench &) {}, 13750},
                      {"volume high 5 back", [](FallBench &b) { b.x.BAK = 5; }, 13430},
                      {"volume high on bar K", [](FallBench &b) { b.x.BAK = 0; }, 29995},
                  });
}

TEST(VoskRule10120, BarsAfterOnePriceBarsAtTheLimit)
{
    // Step 3's second alternative: a white bar K after a doji and three black bars.
    auto afterLimitDown = [](FallBench &b) {
        // K-4 to K-2 are black bars down about 3 to 5 %, and K-2 closes at 1050, one yen above its
        // 1049 low. K-1 is a doji at 1000, and K is white, from 1000 to 1050.
        b.candle(K - 4, 1200, 1210, 1150, 1160);
        b.candle(K - 3, 1150, 1160, 1100, 1110);
        b.candle(K - 2, 1100, 1110, 1049, 1050);
        b.candle(K - 1, 1000, 1010, 990, 1000);
        b.candle(K, 1000, 1060, 990, 1050);
        b.x.LCN = 4;
        b.x.KKE = 4;
        // The two rows that change code move STK from 1 to 2 (no code) and STK2 from 130 to 131
        // (14790 instead of 21860).
        b.x.STK = 1;
        b.x.STK2 = 130;
    };
    CheckFallRule(&VoskRule10120, afterLimitDown,
                  {
                      {"a limit-up bar since the window low", [](FallBench &) {}, 21860},
                      {"no limit-up bar since the window low", [](FallBench &b) { b.x.STK2 = 131; }, 14790},
                      {"limit-down bar two back", [](FallBench &b) { b.x.STK = 2; }, kTrendIn},
                      {"K-2 closed at its low", [](FallBench &b) { b.candle(K - 2, 1100, 1110, 1050, 1050); }, kTrendIn},
                  });

    // Step 2's third alternative (limit-down closes on K-3 and K-2, K-2 one-price), then step 3.
    auto twoLimitDowns = [](FallBench &b) {
        b.body(K - 4, 1010, 1000);
        // Close 1000 with width 300 gives 700; close 700 with width 150 gives 550, as the later
        // tests state. So K-3 and K-2 close at the limit, and K-2 is a one-price bar.
        b.body(K - 3, 720, 700);
        b.candle(K - 2, 550, 550, 550, 550);
        b.candle(K - 1, 500, 600, 490, 560);
        b.candle(K, 560, 570, 500, 520);
        b.x.AXKE = 10;
    };
    CheckFallRule(&VoskRule10120, twoLimitDowns,
                  {
                      {"limit-down closes two and three back", [](FallBench &) {}, 10120},
                      {"K-3 one yen above the limit", [](FallBench &b) { b.body(K - 3, 720, 701); }, kTrendIn},
                      {"K-3 one-price too: step 3 replaces the code",
                       [](FallBench &b) { b.candle(K - 3, 700, 700, 700, 700); }, 19770},
                  });

    // Step 2's second alternative: limit-down closes on K-1 (one-price) and K-2 (a doji).
    auto onePriceLimitDown = [](FallBench &b) {
        b.body(K - 3, 1010, 1000);
        // K-2 is a doji at the limit 700 (1000 minus 300), and K-1 is one-price at 550 (700 minus
        // 150). Bar K then closes lower, at 520.
        b.candle(K - 2, 700, 720, 690, 700);
        b.candle(K - 1, 550, 550, 550, 550);
        b.candle(K, 540, 545, 500, 520);
    };
    CheckFallRule(&VoskRule10120, onePriceLimitDown,
                  {
                      {"bar K closes lower", [](FallBench &) {}, 11850},
                      {"young run, old high, volume high on K",
                       [](FallBench &b) { b.x.KKE = 4; b.x.AXKE = 125; b.x.BAK = 0; }, 29995},
                  });
}

namespace {

// What VoskRule10830 returns, through the chain entry VoskRule10060 calls.
int32_t ChainRule10830(FallBench &b, int32_t incoming)
{
    // The rule is found by name in WeeklyMainChain() and run through the same bench call. The
    // expectations therefore follow whatever VoskRule10830 returns instead of copying a number.
    for (const ChainEntry &e : WeeklyMainChain()) {
        if (std::string_view(e.name) == "VoskRule10830")
            return b.call(e.rule, incoming);
    }
    // If the name is absent, the test records a failure and hands back the incoming code, so the
    // caller still has a value to compare.
    ADD_FAILURE() << "VoskRule10830 is not in the main chain";
    return incoming;
}

}  // namespace

TEST(VoskRule10060, BlackLimitDownBarAfterABarThatDidNotCloseAtTheLimit)
{
    // Close 1000 on K-1 (width 300): 700 is the limit-down price. Bar K falls
    // 12.5 % to the window low on a volume above the age of the volume high.
    auto base = [](FallBench &b) {
        // K-1 closes at 1000, whose limit-down price is 700, and bar K falls from 800 to 700: 100
        // / 800 = 12.5 %. AK = 700 makes that close the window low.
        b.body(K - 2, 1060, 1050);
        b.body(K - 1, 1040, 1000);
        b.body(K, 800, 700);
        b.x.AK = 700;
        b.x.VolRef(K, 1) = 5000;
        b.x.BAK = 3;
        b.x.LCN = 5;
    };
    struct Case {
        const char *what;
        FallSetup change;
        // Set when this change should let VoskRule10060 refine VoskRule10830's code.
        bool refined;  // 11450 when VoskRule10830's code is below 10000
    };
    const Case cases[] = {
        {"down 12.5 % to the window low", [](FallBench &) {}, true},
        {"volume below the age of the volume high", [](FallBench &b) { b.x.VolRef(K, 1) = 2; }, false},
        {"down 8 %", [](FallBench &b) { b.body(K, 761, 700); }, false},
    };
    for (const Case &c : cases) {
        // Each case runs with incoming codes 0 and 9, so the expectation is checked against more
        // than one code passed down the chain.
        for (int32_t incoming : {0, 9}) {
            // The code of VoskRule10830 comes from its own bench, built by the same two steps. The
            // bench that VoskRule10060 runs on therefore starts from an identical, untouched
            // state.
            FallBench handedOn;
            base(handedOn);
            c.change(handedOn);
            const int32_t handed = ChainRule10830(handedOn, incoming);
            FallBench b;
            base(b);
            c.change(b);
            // For example, a refined case in which VoskRule10830 hands back 9 expects 11450. A
            // case that is not refined, or a handed code of 10000 or more, expects the handed code
            // unchanged.
            const int32_t expected = c.refined && handed < 10000 ? 11450 : handed;
            EXPECT_EQ(b.call(&VoskRule10060, incoming), expected) << c.what << ", from " << incoming;
        }
    }

    FallBench above;
    base(above);
    // Closing at 701 sits one yen above the limit-down price 700, and the table expects the
    // incoming kTrendIn back.
    above.body(K, 800, 701);
    EXPECT_EQ(above.call(&VoskRule10060, kTrendIn), kTrendIn) << "one yen above the limit-down price";
}

TEST(VoskRule10060, LimitDownClosesAndTheFallBelowARisingAverage)
{
    // Branch A with K-1 at the limit too: AL2 = AL3 (a one-price K-1).
    auto twoLimitDowns = [](FallBench &b) {
        b.body(K - 2, 1010, 1000);
        // K-1 is one-price at 700, the limit from 1000. Bar K's limit, from 700, is 550.
        b.candle(K - 1, 700, 700, 700, 700);
        // 590 to 550 is a 40 / 590 = 6.8 % fall. The 567-to-550 row is 3.0 %, and the 551 close is
        // one yen short of the limit.
        b.body(K, 590, 550);  // width 150 from 700: 550 is the limit-down price
        b.x.LCN = 4;
    };
    CheckFallRule(&VoskRule10060, twoLimitDowns,
                  {
                      {"bar K down 6.8 %", [](FallBench &) {}, 21180},
                      {"bar K down 3 %", [](FallBench &b) { b.body(K, 567, 550); }, 16940},
                      {"bar K one yen above the limit", [](FallBench &b) { b.body(K, 590, 551); }, kTrendIn},
                  });

    // Branch B (K-1 and K-2 at the limit), C (K-3 at the limit) and step 3 (three in a row).
    CheckFallRule(&VoskRule10060, [](FallBench &) {},
                  {
                      {"B: K-2 down 30 %, black K-1 and K",
                       [](FallBench &b) {
                           b.body(K - 3, 1010, 1000);
                           // K-2 falls from 1000 to 700, 30 % of the close 1000 before it. K-1
                           // then closes at 550, the limit from 700.
                           b.candle(K - 2, 1000, 1000, 700, 700);
                           b.candle(K - 1, 690, 700, 540, 550);
                           b.body(K, 560, 540);
                           b.x.BAK = 1;
                       },
                       13630},
                      {"C: K-3 and K-2 at the limit, the run scored more since",
                       [](FallBench &b) {
                           b.body(K - 4, 1010, 1000);
                           // The closes run 1000, 700 and 550: K-3 and K-2 each close at the limit
                           // from the close before them, and K-1 and K then hold near 540.
                           b.body(K - 3, 1000, 700);
                           b.body(K - 2, 700, 550);
                           b.body(K - 1, 560, 540);
                           b.body(K, 545, 540);
                           b.x.LCN = 3;
                       },
                       14270},
                      {"three limit-down closes, one-price K",
                       [](FallBench &b) {
                           b.body(K - 3, 1010, 1000);
                           // The closes run 1000, 700, 550 and 450, ending in a one-price bar K.
                           // The "score 6" row repeats these bars and changes only LCN, expecting
                           // 10560 instead of 17180.
                           b.candle(K - 2, 720, 720, 700, 700);
                           b.candle(K - 1, 600, 610, 540, 550);
                           b.candle(K, 450, 450, 450, 450);
                       },
                       17180},
                      {"three limit-down closes, score 6",
                       [](FallBench &b) {
                           b.body(K - 3, 1010, 1000);
                           b.candle(K - 2, 720, 720, 700, 700);
                           b.candle(K - 1, 600, 610, 540, 550);
                           b.candle(K, 450, 450, 450, 450);
                           b.x.LCN = 6;
                       },
                       10560},
                  });

    // Step 4: bar K opened and closed below a rising 26-bar average.
    auto belowAverage = [](FallBench &b) {
        // A white K-2 precedes two black bars. Bar K opens at 980 and closes at 950, both under
        // AS7 = 1000, with AS6 = 1050 above it.
        b.body(K - 2, 1000, 1040);
        b.body(K - 1, 1020, 1000);
        b.body(K, 980, 950);
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS6 = 1050; x.AL7 = 900;
        // IntRef(K - 6, 7) starts equal to AL7 at 900. The last row raises it to 1000, and the
        // table expects no code then.
        x.IntRef(K - 6, 6) = 1100; x.IntRef(K - 6, 7) = 900; x.IntRef(K - 6, 2) = 2000;
        // LCN starts at 0. The rows below set it to 1, 3 and 6, or set LCN2 = 2, and each gets its
        // own expected code.
        x.LCN = 0;
    };
    CheckFallRule(&VoskRule10060, belowAverage,
                  {
                      {"no fall run, no rise run", [](FallBench &) {}, 21140},
                      {"no fall run, a rise run", [](FallBench &b) { b.x.LCN2 = 2; }, 16290},
                      {"fall run of 1, bar K black", [](FallBench &b) { b.x.LCN = 1; }, 20120},
                      {"fall run of 3", [](FallBench &b) { b.x.LCN = 3; }, 13640},
                      {"fall run of 6 decides by the rise run", [](FallBench &b) { b.x.LCN = 6; }, 21140},
                      {"six black bars",
                       [](FallBench &b) {
                           // Filling K-5 to K-2 with black bars makes six black bars in a row
                           // together with K-1 and K. This replaces the white K-2 of the base.
                           b.body(K - 2, 1060, 1040);
                           b.body(K - 3, 1090, 1070);
                           b.body(K - 4, 1100, 1095);
                           b.body(K - 5, 1110, 1105);
                       },
                       10060},
                      {"26-bar average not higher than six bars back",
                       [](FallBench &b) { b.x.IntRef(K - 6, 7) = 1000; }, kTrendIn},
                  });

    // Step 5: a close exactly at the limit-down price, at the bar's low, after the run began.
    auto closeAtTheLimit = [](FallBench &b) {
        // K-2 is left unset. K-3 falls from 1200 to 1100, and K-1 closes at 1000, which makes 700
        // the limit-down price for bar K.
        b.body(K - 4, 1000, 1000);
        b.body(K - 3, 1200, 1100);
        b.body(K - 1, 1040, 1000);
        // Bar K opens at its high of 900 and closes at its low of 700, exactly at the limit.
        // Moving both the low and the close to 701 gives no code.
        b.candle(K, 900, 900, 700, 700);
        b.x.LCN = 3;
        b.x.KKE = 3;
    };
    CheckFallRule(&VoskRule10060, closeAtTheLimit,
                  {
                      {"run three back", [](FallBench &) {}, 11570},
                      {"one yen above the limit-down price", [](FallBench &b) { b.candle(K, 900, 900, 701, 701); },
                       kTrendIn},
                  });
}
