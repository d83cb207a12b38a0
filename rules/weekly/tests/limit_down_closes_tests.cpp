// VoskRule10060, the rule of limit-down closes, on bars set by hand: each table
// starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace tilm;
using namespace tilm::test;

namespace {

// Bars are placed at offsets from K; the case texts call K-1 the bar before bar K and K-2 the bar
// before that.
constexpr int K = RuleBench::K;

// What VoskRule10830 returns, through the chain entry VoskRule10060 calls.
int32_t ChainRule10830(RuleBench &b, int32_t incoming)
{
    // The first entry whose name equals "VoskRule10830" supplies the rule pointer. The expected
    // value therefore comes from the very entry the chain holds, not from a direct call.
    for (const ChainEntry &e : WeeklyMainChain()) {
        if (std::string_view(e.name) == "VoskRule10830")
            return b.call(e.rule, incoming);
    }
    // With no matching entry the test gets a non-fatal failure and the incoming code is returned
    // unchanged, so the caller's EXPECT_EQ still runs and reports against that value.
    ADD_FAILURE() << "VoskRule10830 is not in the main chain";
    return incoming;
}

}  // namespace

// The expected code here is not fixed: it is worked out from what the chain's VoskRule10830
// returns on an identical bench, so the test holds whatever code that rule gives.
TEST(VoskRule10060, BlackLimitDownBarAfterABarThatDidNotCloseAtTheLimit)
{
    // Close 1000 on K-1 (width 300): 700 is the limit-down price. Bar K falls
    // 12.5 % to the window low on a volume above the age of the volume high.
    auto base = [](RuleBench &b) {
        // K-2 closes at 1050 and K-1 at 1000, only 50 lower, which the test name calls a bar that
        // did not close at the limit.
        BodyAt(b, K - 2, 1060, 1050);
        BodyAt(b, K - 1, 1040, 1000);
        // Bar K opens at 800 and closes at 700 = 1000 - 300, the limit-down price; (800 - 700) /
        // 800 = 12.5 %.
        BodyAt(b, K, 800, 700);
        // The window low equals bar K's close, so the close sits at the window low that the first
        // case's text names.
        b.x.AK = 700;
        // Bar K's volume of 5000 is compared with BAK's 3; the second case lowers it to 2, below
        // 3, and the refined code is no longer expected.
        b.x.VolRef(K, 1) = 5000;
        b.x.BAK = 3;
        b.x.LCN = 5;
    };
    // Rows carry a flag instead of a fixed code, because the code they expect depends on what
    // VoskRule10830 hands on.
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
        // Each case runs from two incoming codes, so a result that merely passes the incoming code
        // on must change with it.
        for (int32_t incoming : {0, 9}) {
            // Two benches are built the same way. One feeds the chain rule to learn the code it
            // would hand on, the other runs VoskRule10060, so neither call sees state the other
            // left behind.
            RuleBench handedOn;
            base(handedOn);
            c.change(handedOn);
            const int32_t handed = ChainRule10830(handedOn, incoming);
            RuleBench b;
            base(b);
            c.change(b);
            // && binds before ?:. If the chain rule hands on 9 and the row is refined, 11450 is
            // expected; a handed code of 10000 or more, or an unrefined row, expects the handed
            // code itself.
            const int32_t expected = c.refined && handed < 10000 ? 11450 : handed;
            EXPECT_EQ(b.call(&VoskRule10060, incoming), expected) << c.what << ", from " << incoming;
        }
    }

    // A lone check outside the table: a close of 701 is one yen above 700, and the rule hands
    // kIncomingTrend back unchanged.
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
        // One-price bar at 700, 300 below K-2's close of 1000: open, high, low and close are all
        // equal, which the comment above writes as AL2 = AL3.
        CandleAt(b, K - 1, 700, 700, 700, 700);
        // (590 - 550) / 590 ≈ 6.8 % for the first case; the second case's 567 to 550 is 3 %.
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
                            // K-3 closes at 1000, K-2 closes at 700 (300 and 30 % lower), and K-1
                            // closes at 550, 150 below that; bars K-1 and K are black.
                            BodyAt(b, K - 3, 1010, 1000);
                            CandleAt(b, K - 2, 1000, 1000, 700, 700);
                            CandleAt(b, K - 1, 690, 700, 540, 550);
                            BodyAt(b, K, 560, 540);
                            b.x.BAK = 1;
                        },
                        13630},
                       {"C: K-3 and K-2 at the limit, the run scored more since",
                        [](RuleBench &b) {
                            // Closes step 1000, 700, 550: K-3 and K-2 each close one width lower.
                            // Then K-1 and K are small black bars ending at 540.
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
                            // Closes step 1000, 700, 550, 450; the case text counts K's one-price
                            // 450 as the third limit-down close.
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
                            // Same bars as the row above with LCN = 6 added; only that turns 17180
                            // into 10560.
                            b.x.LCN = 6;
                        },
                        10560},
                   });

    // Step 4: bar K opened and closed below a rising 26-bar average.
    auto belowAverage = [](RuleBench &b) {
        // K-2 is white (1000 to 1040), and K-1 and K are black; bar K's open of 980 and close of
        // 950 both lie below AS7's 1000.
        BodyAt(b, K - 2, 1000, 1040);
        BodyAt(b, K - 1, 1020, 1000);
        BodyAt(b, K, 980, 950);
        CalcContext &x = b.x;
        x.AS7 = 1000; x.AS6 = 1050; x.AL7 = 900;
        // Field 7 of bar K-6 at 900, below AS7's 1000, is the rising average. The last case raises
        // it to 1000, equal, and the rule hands kIncomingTrend back.
        x.IntRef(K - 6, 6) = 1100; x.IntRef(K - 6, 7) = 900; x.IntRef(K - 6, 2) = 2000;
        // LCN 0 is the "no fall run" state; the cases below set it to 1, 3 and 6.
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
                            // With K-1 and K already black, blackening K-2 to K-5 gives the six
                            // black bars of the row's name.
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
        // K-1 closes at 1000 and bar K drops from 900 to 700 = 1000 - 300, closing at its own low.
        BodyAt(b, K - 4, 1000, 1000);
        BodyAt(b, K - 3, 1200, 1100);
        BodyAt(b, K - 1, 1040, 1000);
        CandleAt(b, K, 900, 900, 700, 700);
        b.x.LCN = 3;
        // KKE of 3 alongside LCN of 3 is the "run three back" of the first row.
        b.x.KKE = 3;
    };
    CheckRuleCases(&VoskRule10060, closeAtTheLimit,
                   {
                       {"run three back", [](RuleBench &) {}, 11570},
                       {"one yen above the limit-down price", [](RuleBench &b) { CandleAt(b, K, 900, 900, 701, 701); },
                        kIncomingTrend},
                   });
}
