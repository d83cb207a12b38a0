// VoskRule10380 (a break below the decline line of the closes before) on values
// set by hand.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

// The closes before bar K: 1600 x scale 26 bars back, falling by 60 x scale a
// bar to 1060 x scale 17 bars back, then 1000 x scale; each bar 5 x scale
// around its close. Bar K opens at 420 x scale and closes at 400 x scale.
void DeclineSeries(RuleBench &b, int32_t scale)
{
    auto flat = [&](int back, int32_t close) {
        Candle(b, back, close, close + 5 * scale, close - 5 * scale, close);
    };
    flat(26, 1600 * scale);
    for (int p = 1; p <= 9; ++p)
        flat(26 - p, (1600 - 60 * p) * scale);
    for (int back = 16; back >= 1; --back)
        flat(back, 1000 * scale);
    Candle(b, 0, 420 * scale, 425 * scale, 380 * scale, 400 * scale);
}

void PriceDivisor(RuleBench &b, int32_t bt)
{
    b.view.registered.StockBT.assign(b.view.registered.StockCount + 1, bt);
}

}  // namespace

TEST(VoskRule10380, WindowOfTheDeclineLineFollowsThePriceOverTheDivisor)
{
    // The 25-bar window starts at 1600; the 16-bar one at 1060, too near the
    // closes after it for a decline.
    CheckRule(&VoskRule10380, [](RuleBench &b) { DeclineSeries(b, 1); PriceDivisor(b, 1); },
              {
                  {"close 400, divisor 1: 25 bars", [](RuleBench &) {}, 19470},
                  {"close 401: 16 bars", [](RuleBench &b) { Candle(b, 0, 420, 425, 380, 401); }, kIncoming},
              });
    CheckRule(&VoskRule10380, [](RuleBench &b) { DeclineSeries(b, 2); },
              {
                  {"close 800, divisor 2: 25 bars", [](RuleBench &b) { PriceDivisor(b, 2); }, 19470},
                  {"close 800, divisor 1: 16 bars", [](RuleBench &b) { PriceDivisor(b, 1); }, kIncoming},
                  {"close 800, divisor 0 read as 1", [](RuleBench &b) { PriceDivisor(b, 0); }, kIncoming},
                  {"close 800, no divisor for the stock", [](RuleBench &) {}, kIncoming},
              });
}

TEST(VoskRule10380, BreakBelowTheDeclineLineAndItsGrading)
{
    auto decline = [](RuleBench &b) {
        DeclineSeries(b, 1);
        PriceDivisor(b, 1);
    };
    CheckRule(&VoskRule10380, decline,
              {
                  {"no pattern", [](RuleBench &) {}, 19470},
                  {"bar K falls 2.4 %", [](RuleBench &b) { Candle(b, 0, 410, 425, 380, 400); }, kIncoming},
                  {"close under the start bar's low no more", [](RuleBench &b) { b.x.IntRef(K - 26, 3) = 400; }, kIncoming},
                  {"K-2 one-price", [](RuleBench &b) { Candle(b, 2, 1000, 1000, 1000, 1000); }, kIncoming},
                  {"a window low under the close", [](RuleBench &b) { b.x.IntRef(K - 10, 3) = 399; }, kIncoming},
                  {"score 5, fall of 5 %", [](RuleBench &b) { Candle(b, 0, 430, 435, 380, 400); b.x.LCN = 5; }, 11860},
                  {"score 7, fall of 6 %, high 30 back",
                   [](RuleBench &b) { Candle(b, 0, 430, 435, 380, 400); b.x.LCN = 7; b.x.AXKE = 30; }, 13270},
                  {"score 2 from near the line high, low long ago",
                   [](RuleBench &b) {
                       b.x.LCN = 2; b.x.AXKE = 30; b.x.AX = 1000; b.x.AK = 300; b.x.AKKE = 90;
                       b.x.AS8 = 400; b.x.AL8 = 500; b.x.ABT = 600; b.x.AXO = 700; b.x.KKE = 5; b.x.AL2 = 1000;
                   },
                   12520},
                  {"the same, high and low further back",
                   [](RuleBench &b) {
                       b.x.LCN = 2; b.x.AXKE = 36; b.x.AX = 1000; b.x.AK = 300; b.x.AKKE = 103;
                       b.x.AS8 = 400; b.x.AL8 = 500; b.x.ABT = 600; b.x.AXO = 700; b.x.KKE = 5; b.x.AL2 = 1000;
                   },
                   29995},
              });
}
