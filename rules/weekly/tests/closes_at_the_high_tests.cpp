// The pre-rule VoskRule20100 on values set by hand, step by step.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// The bar index the cases set values around and read the code at.
constexpr int K = RuleBench::K;

// Limit widths: 30 below 100, 50 from 100, 80 from 200, 300 from 1000.
// Four bars closing at their highs, each a limit width above the close before.
void FourLimitUpsAtHighs(RuleBench &b)
{
    // The closes of 100 at K-5 and K-4 are the base of the run. By the widths above: 100 + 50 =
    // 150, 150 + 50 = 200, 200 + 80 = 280 and 280 + 80 = 360. The bodies rise 7.1 %, 5.3 %, 5.7 %
    // and 5.9 %.
    b.x.IntRef(K - 5, 4) = 100;
    b.x.IntRef(K - 4, 4) = 100;
    SetCandleAndVars(b, K - 3, 140, 150, 140, 150);
    SetCandleAndVars(b, K - 2, 190, 200, 190, 200);
    SetCandleAndVars(b, K - 1, 265, 280, 265, 280);
    SetCandleAndVars(b, K, 340, 360, 340, 360);
}

// Strong bars closing at their highs and gapping up, with no limit-width close.
void StrongGappedRun(RuleBench &b)
{
    // No close difference reaches the 300 width that holds from 1000: the closes rise by 70, 90,
    // 90 and 90. Bars K-2, K-1 and K open above the high before them (1080 over 1070, 1170 over
    // 1160, 1260 over 1250), while K-3 opens at K-4's close.
    SetCandleAndVars(b, K - 4, 920, 1000, 920, 1000);
    SetCandleAndVars(b, K - 3, 1000, 1070, 1000, 1070);
    SetCandleAndVars(b, K - 2, 1080, 1160, 1080, 1160);
    SetCandleAndVars(b, K - 1, 1170, 1250, 1170, 1250);
    SetCandleAndVars(b, K, 1260, 1340, 1260, 1340);
}

}  // namespace

TEST(VoskRule20100, LimitRunsAtTheHighs)
{
    // Each row applies its change on top of FourLimitUpsAtHighs. Row 2 trims bar K's body to
    // 350→360, a 2.9 % rise, which turns 20480 into 28160. Rows 3 and 4 differ only in bar K's
    // low: 300, above K-1's high of 280, gives 20320, while 280, on it, gives kIncoming, so the
    // gap must be strict.
    CheckRule(&VoskRule20100, FourLimitUpsAtHighs,
              {
                  {"each bar up more than 5 %", [](RuleBench &) {}, 20480},
                  {"bar K up less than 5 %", [](RuleBench &b) { SetCandleAndVars(b, K, 350, 360, 350, 360); }, 28160},
                  {"bar K-3 below its high: three limit closes with gaps",
                   [](RuleBench &b) {
                       SetCandleAndVars(b, K - 3, 140, 155, 140, 150);
                       SetCandleAndVars(b, K - 2, 180, 200, 180, 200);
                       SetCandleAndVars(b, K - 1, 250, 280, 250, 280);
                       SetCandleAndVars(b, K, 300, 360, 300, 360);
                   },
                   20320},
                  {"bar K-3 below its high, bar K's low on bar K-1's high",
                   [](RuleBench &b) {
                       SetCandleAndVars(b, K - 3, 140, 155, 140, 150);
                       SetCandleAndVars(b, K - 2, 180, 200, 180, 200);
                       SetCandleAndVars(b, K - 1, 250, 280, 250, 280);
                       SetCandleAndVars(b, K, 300, 360, 280, 360);
                   },
                   kIncoming},
                  {"the same run one bar earlier, then a doji",
                   [](RuleBench &b) {
                       // The run is shifted to the width of 30 below 100: closes of 30, 60, 90 and
                       // 120, then bar K opens and closes at 125.
                       b.x.IntRef(K - 4, 4) = 30;
                       SetCandleAndVars(b, K - 3, 50, 60, 50, 60);
                       SetCandleAndVars(b, K - 2, 62, 90, 62, 90);
                       SetCandleAndVars(b, K - 1, 92, 120, 92, 120);
                       SetCandleAndVars(b, K, 125, 130, 120, 125);
                   },
                   20100},
              });

    // Row 2 lifts K-3's high to 1075, above its close of 1070, giving 21040 instead of 21250. The
    // doji rows put bar K at one price, 1250, the high of K-1. They differ only in AS6 and AS7:
    // 20620 against 20650.
    CheckRule(&VoskRule20100, StrongGappedRun,
              {
                  {"three strong gapped bars after a white one", [](RuleBench &) {}, 21250},
                  {"bar K-3 below its high", [](RuleBench &b) { b.x.IntRef(K - 3, 2) = 1075; }, 21040},
                  {"doji at the high, averages rising",
                   [](RuleBench &b) { OnePrice(b, K, 1250); b.x.AS6 = 2; b.x.AS7 = 1; }, 20620},
                  {"doji at the high, averages falling", [](RuleBench &b) { OnePrice(b, K, 1250); }, 20650},
                  {"bar K-1 a doji, bar K's low on its high",
                   [](RuleBench &b) { OnePrice(b, K - 1, 1170); SetCandleAndVars(b, K, 1170, 1260, 1170, 1260); }, 22430},
                  {"... and the run one bar longer",
                   [](RuleBench &b) {
                       OnePrice(b, K - 1, 1170);
                       SetCandleAndVars(b, K, 1170, 1260, 1170, 1260);
                       // K-3 now opens at 1005, above K-4's high of 1000, which turns 22430 into
                       // kIncoming.
                       SetCandleAndVars(b, K - 3, 1005, 1070, 1005, 1070);
                   },
                   kIncoming},
              });
}

TEST(VoskRule20100, OnePriceBarsAndLongLimitRuns)
{
    // K-3 closes at 40. The one-price bars at 70 (+30), 100 (+30) and 150 (+50 from 100) are each
    // a limit width above the close before. Every bar gets 1000 in volume column 1.
    auto onePriceRun = [](RuleBench &b) {
        b.setCandle(K - 3, 35, 45, 35, 40);
        OnePrice(b, K - 2, 70);
        OnePrice(b, K - 1, 100);
        OnePrice(b, K, 150);
        for (int j = K - 3; j <= K; ++j)
            b.x.VolRef(j, 1) = 1000;
    };
    // Bar K at 140, 10 below the limit of 150, gives 28560. Zeroing volume column 1 on both K-2
    // and K-3 gives 19995; zeroing it on K-2 alone still gives 28560.
    CheckRule(&VoskRule20100, onePriceRun,
              {
                  {"three one-price limit-ups", [](RuleBench &) {}, 21120},
                  {"bar K not a limit close", [](RuleBench &b) { OnePrice(b, K, 140); }, 28560},
                  {"... no trades on bars K-2 and K-3",
                   [](RuleBench &b) { OnePrice(b, K, 140); b.x.VolRef(K - 2, 1) = 0; b.x.VolRef(K - 3, 1) = 0; }, 19995},
                  {"... no trades on bar K-2 only", [](RuleBench &b) { OnePrice(b, K, 140); b.x.VolRef(K - 2, 1) = 0; },
                   28560},
                  {"... window high at bar K long after the low",
                   [](RuleBench &b) {
                       OnePrice(b, K, 140);
                       // These window values turn 28560 into 19995. The next row sets the same
                       // values except AK and BAK and stays at 28560.
                       b.x.AKKE = 87; b.x.AKKEO = 29; b.x.BAK = 18; b.x.AX = 229; b.x.AK = 100;
                   },
                   19995},
                  {"... window low 0", [](RuleBench &b) { OnePrice(b, K, 140); b.x.AKKE = 87; b.x.AKKEO = 29; b.x.AX = 229; },
                   28560},
              });

    auto fiveLimitUps = [](RuleBench &b) {
        // The closes run 10, 40, 70 and 100 by 30s, then 150 and 200 by 50s: five white limit
        // closes. Making K-4 black (45→40, same close) turns 20150 into kIncoming.
        b.x.IntRef(K - 5, 4) = 10;
        b.setCandle(K - 4, 30, 45, 30, 40);
        b.setCandle(K - 3, 60, 75, 60, 70);
        b.setCandle(K - 2, 90, 105, 90, 100);
        b.setCandle(K - 1, 140, 155, 140, 150);
        b.setCandle(K, 190, 205, 190, 200);
    };
    CheckRule(&VoskRule20100, fiveLimitUps,
              {
                  {"five white limit closes", [](RuleBench &) {}, 20150},
                  {"bar K-4 black", [](RuleBench &b) { b.setCandle(K - 4, 45, 45, 30, 40); }, kIncoming},
              });
}
