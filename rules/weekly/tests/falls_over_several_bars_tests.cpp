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
    auto shortRun = [](RuleBench &b) {
        BodyAt(b, K - 2, 1000, 900);
        BodyAt(b, K - 1, 950, 890);
        BodyAt(b, K, 920, 870);
        b.x.LCN = 2;
        b.x.KKE = 3;
    };
    CheckRuleCases(&VoskRule10140, shortRun,
                   {
                       {"no finer pattern: the base code", [](RuleBench &) {}, 22180},
                       {"long lower shadow on K-2, long range on K-1",
                        [](RuleBench &b) {
                            CandleAt(b, K - 2, 1000, 1300, 900, 900);
                            CandleAt(b, K - 1, 950, 1100, 880, 890);
                        },
                        16540},
                       {"base code near the window high after a long fall",
                        [](RuleBench &b) { b.x.AXKE = 1; b.x.AKKE = 128; b.x.STK2 = 2; b.x.AKKEO = 124; }, 19995},
                       {"run 4 back: not pattern 1", [](RuleBench &b) { b.x.KKE = 4; }, kIncomingTrend},
                   });

    // Pattern 2: each bar opened above the close before it and fell within the bar.
    auto openedAbove = [](RuleBench &b) {
        CandleAt(b, K - 2, 1000, 1400, 900, 950);
        CandleAt(b, K - 1, 960, 1200, 900, 910);
        CandleAt(b, K, 920, 950, 840, 870);
        b.x.LCN = 3;
        LineAt(b, K, 870);
    };
    CheckRuleCases(&VoskRule10140, openedAbove,
                   {
                       {"close on the line, shadows equal", [](RuleBench &) {}, kIncomingTrend},
                       {"upper shadow longer", [](RuleBench &b) { CandleAt(b, K, 920, 951, 840, 870); }, 11500},
                       {"close below the line", [](RuleBench &b) { LineAt(b, K, 900); b.x.BAK = 1; }, 13110},
                       {"below the line, volume high at the window high",
                        [](RuleBench &b) { LineAt(b, K, 900); b.x.BAK = b.x.AXKE = 2; }, 29995},
                   });
}

TEST(VoskRule10140, ThreeBarsFallingMoreThanThreeAndAHalfPercent)
{
    // Pattern 3 B1: four falling bars in small prices, bar K opening at 101.
    auto fourFalls = [](RuleBench &b) {
        BodyAt(b, K - 3, 125, 118);
        BodyAt(b, K - 2, 118, 110);
        BodyAt(b, K - 1, 110, 105);
        BodyAt(b, K, 101, 90);
        b.x.LCN = 3;
        b.x.KKE = 3;
        b.x.IntRef(K - 30, 4) = 50;
        b.x.BAK = 10;
        b.x.AXKE = 20;
    };
    CheckRuleCases(&VoskRule10140, fourFalls,
                   {
                       {"open above 100", [](RuleBench &) {}, 10140},
                       {"below the 26-bar average", [](RuleBench &b) { b.x.AS7 = 95; }, 15990},
                       {"open exactly 100: the mark, then 18110", [](RuleBench &b) { BodyAt(b, K, 100, 90); }, 18110},
                       {"mark with no bar 30 back: 29995",
                        [](RuleBench &b) { BodyAt(b, K, 100, 90); b.x.IntRef(K - 30, 4) = 0; }, 29995},
                       // Closing test: bar K opened and closed below a rising 26-bar average.
                       {"closing test, a narrow window",
                        [](RuleBench &b) {
                            b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                            b.x.AK = 80; b.x.AX = 100; b.x.AXKE = 3;
                        },
                        19800},
                       {"closing test, a wide window",
                        [](RuleBench &b) {
                            b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                            b.x.AK = 50; b.x.AX = 100; b.x.AXKE = 3;
                        },
                        29170},
                   });
}

TEST(VoskRule10140, FallAfterALongUpperShadowTwoBack)
{
    auto shadow = [](RuleBench &b) {
        CandleAt(b, K - 2, 1000, 1200, 985, 990);
        CandleAt(b, K - 1, 980, 985, 900, 920);
        CandleAt(b, K, 910, 912, 850, 860);
        b.x.LCN = 2;
        b.x.KKE = 2;
        b.x.STK = kNoLimitDay;
    };
    CheckRuleCases(&VoskRule10140, shadow,
                   {
                       {"bars K and K-1 down 5 %", [](RuleBench &) {}, 14990},
                       {"a limit-down bar on K, line values alike", [](RuleBench &b) { b.x.STK = 0; }, 29995},
                       {"bar K down 4.9 %", [](RuleBench &b) { CandleAt(b, K, 910, 912, 850, 866); }, kIncomingTrend},
                   });
}

TEST(VoskRule10020, ThreeFallingBarsWithOpeningGaps)
{
    // Gaps of 10, 10 and 12 below the close before: 32 > 3.1 % of close(K) = 31.
    auto gaps = [](RuleBench &b) {
        BodyAt(b, K - 5, 1400, 1390);
        BodyAt(b, K - 4, 1310, 1300);
        BodyAt(b, K - 3, 1210, 1200);
        BodyAt(b, K - 2, 1190, 1140);
        BodyAt(b, K - 1, 1130, 1080);
        BodyAt(b, K, 1068, 1000);
        b.x.LCN = 1;
    };
    CheckRuleCases(&VoskRule10020, gaps,
                   {
                       {"no finer pattern: the base code", [](RuleBench &) {}, 29900},
                       {"gap sum exactly 3.1 %", [](RuleBench &b) { BodyAt(b, K, 1069, 1000); }, kIncomingTrend},
                       {"closes not falling from K-4",
                        [](RuleBench &b) { BodyAt(b, K - 4, 1310, 1200); }, kIncomingTrend},
                       {"long run, high of K-3 under K-4's", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; }, 20390},
                       {"long run, a low 5 back under high(K-4)",
                        [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; BodyAt(b, K - 5, 1300, 1290); }, 10660},
                       {"the mark 110 never leaves the rule",
                        [](RuleBench &b) { b.x.LCN = 3; b.x.AS2 = b.x.AL3; }, 14690},
                   });
}

TEST(VoskRule10230, FourFallingBarsAndGapsAfterADeepFall)
{
    // A: four falling bars each opening at or below the close before it.
    auto fourFalls = [](RuleBench &b) {
        BodyAt(b, K - 4, 1300, 1250);
        BodyAt(b, K - 3, 1250, 1200);
        BodyAt(b, K - 2, 1200, 1150);
        BodyAt(b, K - 1, 1150, 1100);
        BodyAt(b, K, 1090, 1080);
        LineAt(b, K, 1000);
        LineAt(b, K - 1, 1100);
        b.x.LCN = 4;
        b.x.KKE = 4;
    };
    CheckRuleCases(&VoskRule10230, fourFalls,
                   {
                       {"all hold", [](RuleBench &) {}, 10230},
                       {"run 5 back: A still ends the rule", [](RuleBench &b) { b.x.KKE = 5; }, kIncomingTrend},
                       {"bar K-1 opened above the close before", [](RuleBench &b) { BodyAt(b, K - 1, 1160, 1100); },
                        kIncomingTrend},
                   });

    // B: three gap-down bars after more than 23 % from close(K-3) to low(K).
    auto deepFall = [](RuleBench &b) {
        BodyAt(b, K - 3, 1500, 1400);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        BodyAt(b, K, 1180, 1100);
        b.x.LCN = 3;
        b.x.KKE = 4;
    };
    CheckRuleCases(&VoskRule10230, deepFall,
                   {
                       {"each bar down more than 3.5 %", [](RuleBench &) {}, 12850},
                       {"near the window high after a long low",
                        [](RuleBench &b) { b.x.AXKE = 3; b.x.AXKEO = 5; b.x.AKKE = 126; }, 29995},
                   });
    auto shallowK = [](RuleBench &b) {
        BodyAt(b, K - 3, 1700, 1600);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        BodyAt(b, K, 1120, 1100);
        b.x.LCN = 5;
        b.x.KKE = 5;
        b.x.BAK = 3;
    };
    CheckRuleCases(&VoskRule10230, shallowK,
                   {
                       {"bar K down less than 3.5 %", [](RuleBench &) {}, 11670},
                       {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, kIncomingTrend},
                       {"score 3: the alternative cannot apply", [](RuleBench &b) { b.x.LCN = 3; }, kIncomingTrend},
                       {"score 3, the line fell from the window high five back",
                        [](RuleBench &b) {
                            b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = kNoLimitDay;
                            LineAt(b, K, 1000); LineAt(b, K - 1, 1100); LineAt(b, K - 5, 1300); b.x.AXO = 1300;
                            BodyAt(b, K - 5, 1800, 1750);
                        },
                        13840},
                       {"the same with a limit-down bar on K",
                        [](RuleBench &b) {
                            b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = 0;
                            LineAt(b, K, 1000); LineAt(b, K - 1, 1100); LineAt(b, K - 5, 1300); b.x.AXO = 1300;
                            BodyAt(b, K - 5, 1800, 1750);
                        },
                        29995},
                       {"below a rising average: the first closing test wins",
                        [](RuleBench &b) {
                            b.x.AS7 = 1150; b.x.AL7 = 1000; b.x.AS6 = 1200;
                            b.x.IntRef(K - 6, 6) = 1300; b.x.IntRef(K - 6, 7) = 1000; b.x.IntRef(K - 6, 2) = 2000;
                        },
                        10390},
                   });

    // C: bar K opened above the close before it after two gap-down bars.
    auto reboundOpen = [](RuleBench &b) {
        BodyAt(b, K - 3, 1500, 1400);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        CandleAt(b, K, 1210, 1211, 1100, 1150);
        b.x.LCN = 3;
        b.x.KKE = 3;
        b.x.BAK = 8;
        b.x.AXKE = 10;
    };
    CheckRuleCases(&VoskRule10230, reboundOpen,
                   {
                       {"volume high 8 back", [](RuleBench &) {}, 13750},
                       {"volume high 5 back", [](RuleBench &b) { b.x.BAK = 5; }, 13430},
                       {"volume high on bar K", [](RuleBench &b) { b.x.BAK = 0; }, 29995},
                   });
}

TEST(VoskRule10120, BarsAfterOnePriceBarsAtTheLimit)
{
    // Step 3's second alternative: a white bar K after a doji and three black bars.
    auto afterLimitDown = [](RuleBench &b) {
        CandleAt(b, K - 4, 1200, 1210, 1150, 1160);
        CandleAt(b, K - 3, 1150, 1160, 1100, 1110);
        CandleAt(b, K - 2, 1100, 1110, 1049, 1050);
        CandleAt(b, K - 1, 1000, 1010, 990, 1000);
        CandleAt(b, K, 1000, 1060, 990, 1050);
        b.x.LCN = 4;
        b.x.KKE = 4;
        b.x.STK = 1;
        b.x.STK2 = 130;
    };
    CheckRuleCases(&VoskRule10120, afterLimitDown,
                   {
                       {"a limit-up bar since the window low", [](RuleBench &) {}, 21860},
                       {"no limit-up bar since the window low", [](RuleBench &b) { b.x.STK2 = 131; }, 14790},
                       {"limit-down bar two back", [](RuleBench &b) { b.x.STK = 2; }, kIncomingTrend},
                       {"K-2 closed at its low",
                        [](RuleBench &b) { CandleAt(b, K - 2, 1100, 1110, 1050, 1050); }, kIncomingTrend},
                   });

    // Step 2's third alternative (limit-down closes on K-3 and K-2, K-2 one-price), then step 3.
    auto twoLimitDowns = [](RuleBench &b) {
        BodyAt(b, K - 4, 1010, 1000);
        BodyAt(b, K - 3, 720, 700);
        CandleAt(b, K - 2, 550, 550, 550, 550);
        CandleAt(b, K - 1, 500, 600, 490, 560);
        CandleAt(b, K, 560, 570, 500, 520);
        b.x.AXKE = 10;
    };
    CheckRuleCases(&VoskRule10120, twoLimitDowns,
                   {
                       {"limit-down closes two and three back", [](RuleBench &) {}, 10120},
                       {"K-3 one yen above the limit", [](RuleBench &b) { BodyAt(b, K - 3, 720, 701); },
                        kIncomingTrend},
                       {"K-3 one-price too: step 3 replaces the code",
                        [](RuleBench &b) { CandleAt(b, K - 3, 700, 700, 700, 700); }, 19770},
                   });

    // Step 2's second alternative: limit-down closes on K-1 (one-price) and K-2 (a doji).
    auto onePriceLimitDown = [](RuleBench &b) {
        BodyAt(b, K - 3, 1010, 1000);
        CandleAt(b, K - 2, 700, 720, 690, 700);
        CandleAt(b, K - 1, 550, 550, 550, 550);
        CandleAt(b, K, 540, 545, 500, 520);
    };
    CheckRuleCases(&VoskRule10120, onePriceLimitDown,
                   {
                       {"bar K closes lower", [](RuleBench &) {}, 11850},
                       {"young run, old high, volume high on K",
                        [](RuleBench &b) { b.x.KKE = 4; b.x.AXKE = 125; b.x.BAK = 0; }, 29995},
                   });
}

namespace {

// What VoskRule10830 returns, through the chain entry VoskRule10060 calls.
int32_t ChainRule10830(RuleBench &b, int32_t incoming)
{
    for (const ChainEntry &e : WeeklyMainChain()) {
        if (std::string_view(e.name) == "VoskRule10830")
            return b.call(e.rule, incoming);
    }
    ADD_FAILURE() << "VoskRule10830 is not in the main chain";
    return incoming;
}

}  // namespace

TEST(VoskRule10060, BlackLimitDownBarAfterABarThatDidNotCloseAtTheLimit)
{
    // Close 1000 on K-1 (width 300): 700 is the limit-down price. Bar K falls
    // 12.5 % to the window low on a volume above the age of the volume high.
    auto base = [](RuleBench &b) {
        BodyAt(b, K - 2, 1060, 1050);
        BodyAt(b, K - 1, 1040, 1000);
        BodyAt(b, K, 800, 700);
        b.x.AK = 700;
        b.x.VolRef(K, 1) = 5000;
        b.x.BAK = 3;
        b.x.LCN = 5;
    };
    struct Case {
        const char *what;
        BenchSetup change;
        bool refined;  // 11450 when VoskRule10830's code is below 10000
    };
    const Case cases[] = {
        {"down 12.5 % to the window low", [](RuleBench &) {}, true},
        {"volume below the age of the volume high", [](RuleBench &b) { b.x.VolRef(K, 1) = 2; }, false},
        {"down 8 %", [](RuleBench &b) { BodyAt(b, K, 761, 700); }, false},
    };
    for (const Case &c : cases) {
        for (int32_t incoming : {0, 9}) {
            RuleBench handedOn;
            base(handedOn);
            c.change(handedOn);
            const int32_t handed = ChainRule10830(handedOn, incoming);
            RuleBench b;
            base(b);
            c.change(b);
            const int32_t expected = c.refined && handed < 10000 ? 11450 : handed;
            EXPECT_EQ(b.call(&VoskRule10060, incoming), expected) << c.what << ", from " << incoming;
        }
    }

    RuleBench above;
    base(above);
    BodyAt(above, K, 800, 701);
    EXPECT_EQ(above.call(&VoskRule10060, kIncomingTrend), kIncomingTrend) << "one yen above the limit-down price";
}

TEST(VoskRule10060, LimitDownClosesAndTheFallBelowARisingAverage)
{
    // Branch A with K-1 at the limit too: AL2 = AL3 (a one-price K-1).
    auto twoLimitDowns = [](RuleBench &b) {
        BodyAt(b, K - 2, 1010, 1000);
        CandleAt(b, K - 1, 700, 700, 700, 700);
        BodyAt(b, K, 590, 550);  // width 150 from 700: 550 is the limit-down price
        b.x.LCN = 4;
    };
    CheckRuleCases(&VoskRule10060, twoLimitDowns,
                   {
                       {"bar K down 6.8 %", [](RuleBench &) {}, 21180},
                       {"bar K down 3 %", [](RuleBench &b) { BodyAt(b, K, 567, 550); }, 16940},
                       {"bar K one yen above the limit", [](RuleBench &b) { BodyAt(b, K, 590, 551); }, kIncomingTrend},
                   });

    // Branch B (K-1 and K-2 at the limit), C (K-3 at the limit) and step 3 (three in a row).
    CheckRuleCases(&VoskRule10060, [](RuleBench &) {},
                   {
                       {"B: K-2 down 30 %, black K-1 and K",
                        [](RuleBench &b) {
                            BodyAt(b, K - 3, 1010, 1000);
                            CandleAt(b, K - 2, 1000, 1000, 700, 700);
                            CandleAt(b, K - 1, 690, 700, 540, 550);
                            BodyAt(b, K, 560, 540);
                            b.x.BAK = 1;
                        },
                        13630},
                       {"C: K-3 and K-2 at the limit, the run scored more since",
                        [](RuleBench &b) {
                            BodyAt(b, K - 4, 1010, 1000);
                            BodyAt(b, K - 3, 1000, 700);
                            BodyAt(b, K - 2, 700, 550);
                            BodyAt(b, K - 1, 560, 540);
                            BodyAt(b, K, 545, 540);
                            b.x.LCN = 3;
                        },
                        14270},
                       {"three limit-down closes, one-price K",
                        [](RuleBench &b) {
                            BodyAt(b, K - 3, 1010, 1000);
                            CandleAt(b, K - 2, 720, 720, 700, 700);
                            CandleAt(b, K - 1, 600, 610, 540, 550);
                            CandleAt(b, K, 450, 450, 450, 450);
                        },
                        17180},
                       {"three limit-down closes, score 6",
                        [](RuleBench &b) {
                            BodyAt(b, K - 3, 1010, 1000);
                            CandleAt(b, K - 2, 720, 720, 700, 700);
                            CandleAt(b, K - 1, 600, 610, 540, 550);
                            CandleAt(b, K, 450, 450, 450, 450);
                            b.x.LCN = 6;
                        },
                        10560},
                   });

    // Step 4: bar K opened and closed below a rising 26-bar average.
    auto belowAverage = [](RuleBench &b) {
        BodyAt(b, K - 2, 1000, 1040);
        BodyAt(b, K - 1, 1020, 1000);
        BodyAt(b, K, 980, 950);
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS6 = 1050; x.AL7 = 900;
        x.IntRef(K - 6, 6) = 1100; x.IntRef(K - 6, 7) = 900; x.IntRef(K - 6, 2) = 2000;
        x.LCN = 0;
    };
    CheckRuleCases(&VoskRule10060, belowAverage,
                   {
                       {"no fall run, no rise run", [](RuleBench &) {}, 21140},
                       {"no fall run, a rise run", [](RuleBench &b) { b.x.LCN2 = 2; }, 16290},
                       {"fall run of 1, bar K black", [](RuleBench &b) { b.x.LCN = 1; }, 20120},
                       {"fall run of 3", [](RuleBench &b) { b.x.LCN = 3; }, 13640},
                       {"fall run of 6 decides by the rise run", [](RuleBench &b) { b.x.LCN = 6; }, 21140},
                       {"six black bars",
                        [](RuleBench &b) {
                            BodyAt(b, K - 2, 1060, 1040);
                            BodyAt(b, K - 3, 1090, 1070);
                            BodyAt(b, K - 4, 1100, 1095);
                            BodyAt(b, K - 5, 1110, 1105);
                        },
                        10060},
                       {"26-bar average not higher than six bars back",
                        [](RuleBench &b) { b.x.IntRef(K - 6, 7) = 1000; }, kIncomingTrend},
                   });

    // Step 5: a close exactly at the limit-down price, at the bar's low, after the run began.
    auto closeAtTheLimit = [](RuleBench &b) {
        BodyAt(b, K - 4, 1000, 1000);
        BodyAt(b, K - 3, 1200, 1100);
        BodyAt(b, K - 1, 1040, 1000);
        CandleAt(b, K, 900, 900, 700, 700);
        b.x.LCN = 3;
        b.x.KKE = 3;
    };
    CheckRuleCases(&VoskRule10060, closeAtTheLimit,
                   {
                       {"run three back", [](RuleBench &) {}, 11570},
                       {"one yen above the limit-down price", [](RuleBench &b) { CandleAt(b, K, 900, 900, 701, 701); },
                        kIncomingTrend},
                   });
}
