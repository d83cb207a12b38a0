// The seventeen rules of the daily set D3, one table of cases each, and the
// chain that calls them.
#include "rules/daily/d3/qemt_rules.h"
#include "rules/daily/tests/qemt_bench.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

// Every setup below is placed relative to this one bar, so the offsets K-1, K-26 and K-27 keep the
// same meaning in each table.
constexpr int K = QemtBench::K;

// The close falls through the cloud's lower bound under the body of 26 bars
// back; the low is 3.56 times the window low.
void BelowCloud(QemtBench &b)
{
    // Arguments run 9-bar, 26-bar, 52-bar. Bar K-27 gets a one-price body of 1,010 over equal
    // midlines of 950.
    b.midlines(K - 27, 950, 950, 950);
    b.body(K - 27, 1010, 1010);
    // The 9-bar midline of bar K (990) sits under its 26-bar one (1,000). The case that makes them
    // equal on bars K and K-1 loses the code.
    b.midlines(K, 990, 1000, 1000);
    // Candle arguments are open, high, low, close: a black bar with low 890 and close 900.
    b.candle(K, 950, 960, 890, 900);
    // With AK as the window low, 890 / 250 = 3.56. The case with low 900 and AK 300 gives exactly
    // 3 and no code.
    b.x.AK = 250;
}

// The close rises through the cloud's upper bound above the body of 26 bars back.
void AboveCloud(QemtBench &b)
{
    // A one-price body of 990 on bar K-27, under the white candle of bar K that opens at 1,050 and
    // closes at 1,100.
    b.body(K - 27, 990, 990);
    b.candle(K, 1050, 1110, 1040, 1100);
}

// The 9-bar midline rises (880, 885, 890, 900 after a fall into bar K-3)
// below the 26-bar midline and the cloud.
void RisingUnderCloud(QemtBench &b)
{
    // Only the 9-bar midline is set on bars K-3 to K. The 26-bar midline and the cloud of 26 bars
    // back keep the bench's values.
    b.m9(K - 3, 880);
    b.m9(K - 2, 885);
    b.m9(K - 1, 890);
    b.m9(K, 900);
    // This puts the 26-bar midline 50 above the 9-bar one. Setting it to 900 (the "at the 26-bar
    // midline" case) removes the code.
    b.m26(K, 950);
}

// An old window high and a recent low of 30 % of it.
void DeepLow(QemtBench &b)
{
    // AXKE and AKKE are how many bars back the window high and low lie. The table shows 104 for
    // the high and 26 for the low no longer give 18500.
    b.x.AXKE = 110;
    b.x.AKKE = 10;
    // AK / AX = 300 / 1,000 = 30 %. The cases at 20 % and 40 % fall back to 19010, so 30 % lies
    // inside the band the rule accepts.
    b.x.AX = 1000;
    b.x.AK = 300;
}

// The midpoint of the 9- and 26-bar midlines rises from 995 under the 52-bar
// midline to 1,005 above it.
void MidpointCrossesUp(QemtBench &b)
{
    // Bar K-1 midpoint: (990 + 1,000) / 2 = 995, under its 52-bar midline of 1,000. Bar K: (1,010
    // + 1,000) / 2 = 1,005, above it.
    b.midlines(K - 1, 990, 1000, 1000);
    b.midlines(K, 1010, 1000, 1000);
}

// A cloud of 26 bars back with the 52-bar midline (1,000) above the midpoint
// (990); that bar opened at 1,100; a white candle closing at 1,000.
void WhiteInUpperCloud(QemtBench &b)
{
    // Midpoint (980 + 1,000) / 2 = 990 sits under the 52-bar midline of 1,000, which forms the
    // cloud's top here.
    b.midlines(K - 26, 980, 1000, 1000);
    // Body arguments are open then close; the old open of 1,100 is the ceiling the close of bar K
    // must stay under.
    b.body(K - 26, 1100, 1050);
    // A white candle closing at 1,000: above the midpoint 990, under the old open 1,100.
    b.candle(K, 995, 1005, 990, 1000);
}

// A cloud of 26 bars back with the midpoint (1,010) above the 52-bar midline;
// that bar opened at 990; bar K closes at 1,000 without a body.
void MidpointOnTop(QemtBench &b)
{
    // Midpoint (1,020 + 1,000) / 2 = 1,010 is above the 52-bar midline, so it is the bound the
    // close must stay under.
    b.midlines(K - 26, 1020, 1000, 1000);
    b.body(K - 26, 990, 1000);
    // Open equals close at 1,000, under the bound 1,010 and at the old close, but above the old
    // open of 990.
    b.candle(K, 1000, 1005, 995, 1000);
}

// The 26-bar midline falls into bar K; the midpoint of 26 bars back is 1,000.5.
void Falling26(QemtBench &b)
{
    // The 26-bar midline of bar K drops to 990. Bar K-26's midpoint (1,000 + 1,001) / 2 = 1,000.5
    // is what the close is judged against.
    b.m26(K, 990);
    b.midlines(K - 26, 1000, 1001, 1000);
}

// The 26-bar midline rose into bar K-2: a code of bar K-3 is from an earlier fall.
void Rose26IntoK2(QemtBench &b) { b.m26(K - 3, 990); }

// The 26-bar midline fell into bar K-3 (from 1,010 on bars K-10 to K-4).
void Fell26IntoK3(QemtBench &b)
{
    // Bars K-3 onward keep the bench's 26-bar midline. The step down from 1,010 therefore lands on
    // bar K-3, and codes on bars before it belong to an earlier run.
    for (int j = K - 10; j <= K - 4; ++j)
        b.m26(j, 1010);
}

// The 9-bar midline turns down (1,060 to 1,050) above the 26-bar one, after a
// rise into bar K-2.
void TurnDown9(QemtBench &b)
{
    // A rise from 1,040 into bar K-2, a flat bar, then 1,050 on bar K. The turn down is on bar K,
    // and the "on the bar it rose into" case checks that bar K-2 is outside the run searched.
    b.m9(K - 3, 1040);
    b.m9(K - 2, 1060);
    b.m9(K - 1, 1060);
    b.m9(K, 1050);
}

}  // namespace

// Three ways to 20010 are checked apart: each passing case removes the others by making the
// midlines equal, yet still expects the code.
TEST(QemtRule20010, ThreeWaysUnderTheCloudAfterALargeRise)
{
    // Each case names a change to BelowCloud and the code expected. kIncoming marks a case where
    // the rule leaves bar K's code as it came in.
    CheckQemtRule(QemtRule20010, BelowCloud, {
        {"through the cloud's lower bound", Unchanged, 20010},
        {"the low exactly three times the window low", [](QemtBench &b) { b.candle(K, 950, 960, 900, 900); b.x.AK = 300; }, kIncoming},
        {"the close on the body's bottom", [](QemtBench &b) { b.candle(K, 1050, 1060, 990, 1000); }, kIncoming},
        {"midlines equal on bars K and K-1", [](QemtBench &b) { b.midlines(K, 1000, 1000, 1000); }, kIncoming},
        {"the 9-bar midline crosses below today", [](QemtBench &b) {
             // Bar K-1's 9-bar midline (1,010) over its 26-bar one, and bar K's equal to it:
             // reaching from above counts as a cross below.
             b.midlines(K, 1000, 1000, 1000);
             b.midlines(K - 1, 1010, 1000, 1000);
         }, 20010},
        {"the close through the body of 26 bars back", [](QemtBench &b) {
             // With the midlines equal, only the body of 1,000 on bar K-27 is left to make the
             // close of 900 a fall through it.
             b.midlines(K, 1000, 1000, 1000);
             b.body(K - 27, 1000, 1000);
         }, 20010},
        {"bar K-1 closed on the cloud's bound already", [](QemtBench &b) { b.body(K - 1, 950, 950); }, kIncoming},
        {"under the cloud, not under the body", [](QemtBench &b) { b.body(K - 26, 900, 880); }, kIncoming},
        {"the lower bound is the midpoint rounded half up, reached", [](QemtBench &b) {
             // The close of 900 equals the midpoint rounded half up and still gives 20010, so
             // reaching the bound is enough.
             b.midlines(K - 26, 899, 900, 1000);  // 899.5: 900
             b.candle(K, 950, 960, 890, 900);
         }, 20010},
    });
}

// The base crosses the cloud's upper bound. The passing cases show the midline cross and the
// old-body cross each give 19060 even when bar K-1 is already above the cloud.
TEST(QemtRule19060, ThreeWaysAboveTheCloud)
{
    CheckQemtRule(QemtRule19060, AboveCloud, {
        {"through the cloud's upper bound", Unchanged, 19060},
        {"bar K-1 above the cloud already", [](QemtBench &b) { b.body(K - 1, 1001, 1001); }, kIncoming},
        {"the 9-bar midline crosses above today", [](QemtBench &b) {
             // Bar K-1 is put above the cloud, which alone gives kIncoming. Lowering its 9-bar
             // midline to 990 makes bar K's 9-bar midline cross up and brings the code back.
             b.body(K - 1, 1001, 1001);
             b.m9(K - 1, 990);
         }, 19060},
        {"through the body of 26 bars back, above the cloud already", [](QemtBench &b) {
             // Bar K-1 closes at 1,020, under bar K-27's body of 1,050, while bar K's close of
             // 1,100 is above that body.
             b.body(K - 1, 1020, 1020);
             b.body(K - 27, 1050, 1050);
         }, 19060},
        {"the 9-bar midline under the 26-bar one", [](QemtBench &b) { b.m9(K, 990); }, kIncoming},
        {"the close on the cloud's upper bound", [](QemtBench &b) { b.candle(K, 990, 1010, 980, 1000); }, kIncoming},
        {"the body of 26 bars back above the close", [](QemtBench &b) { b.body(K - 26, 1000, 1200); }, kIncoming},
        {"the 52-bar midline of 26 bars back at the close", [](QemtBench &b) { b.m52(K - 26, 1100); }, kIncoming},
    });
}

TEST(QemtRule18500, ARisingNineBarMidlineUnderTheCloudOncePerRise)
{
    // The base gives 19010, not 18500. Only DeepLow with both bar distances inside their limits
    // turns the same rise into 18500.
    CheckQemtRule(QemtRule18500, RisingUnderCloud, {
        {"rising under the cloud", Unchanged, 19010},
        {"after an old high, a recent low of 30 %", DeepLow, 18500},
        {"a low of 20 %", [](QemtBench &b) { DeepLow(b); b.x.AK = 200; }, 19010},
        {"a low of 40 %", [](QemtBench &b) { DeepLow(b); b.x.AK = 400; }, 19010},
        {"the high 104 bars back", [](QemtBench &b) { DeepLow(b); b.x.AXKE = 104; }, 19010},
        {"the low 26 bars back", [](QemtBench &b) { DeepLow(b); b.x.AKKE = 26; }, 19010},
        {"not rising", [](QemtBench &b) { b.m9(K, 890); }, kIncoming},
        {"at the 26-bar midline", [](QemtBench &b) { b.m26(K, 900); }, kIncoming},
        {"at the midpoint bound", [](QemtBench &b) { b.midlines(K - 26, 900, 900, 1000); }, kIncoming},
        {"under the midpoint bound rounded half up", [](QemtBench &b) { b.midlines(K - 26, 900, 901, 1000); }, 19010},
        {"at the 52-bar bound", [](QemtBench &b) { b.m52(K - 26, 900); }, kIncoming},
        {"19010 earlier in this rise", [](QemtBench &b) { b.code(K - 2, 19010); }, kIncoming},
        {"18500 earlier in this rise", [](QemtBench &b) { b.code(K - 2, 18500); }, kIncoming},
        {"19010 on the bar the midline fell into", [](QemtBench &b) { b.code(K - 3, 19010); }, 19010},
        {"another code earlier in this rise", [](QemtBench &b) { b.code(K - 2, 19020); }, 19010},
    });
}

TEST(QemtRule19020, TheMidpointCrossesTheFiftyTwoBarMidline)
{
    // The same table runs against both functions, so the first call of the chain must give the
    // same codes as QemtRule19020 itself.
    for (const RuleFn rule : {QemtRule19020, QemtRuleFirst}) {
        CheckQemtRule(rule, MidpointCrossesUp, {
            {"crosses up", Unchanged, 19020},
            {"reaches the 52-bar midline", [](QemtBench &b) { b.midlines(K, 1000, 1000, 1000); }, 19020},
            {"half a yen short of it", [](QemtBench &b) { b.midlines(K, 999, 1000, 1000); }, kIncoming},
            {"bar K-1 on its 52-bar midline", [](QemtBench &b) { b.midlines(K - 1, 1000, 1000, 1000); }, kIncoming},
            {"crosses down", [](QemtBench &b) {
                 // Midpoint 1,005 on bar K-1 to 995 on bar K, across the 52-bar midline of 1,000:
                 // the down code 29010.
                 b.midlines(K - 1, 1010, 1000, 1000);
                 b.midlines(K, 990, 1000, 1000);
             }, 29010},
            {"down to the 52-bar midline", [](QemtBench &b) {
                 // Falling onto the 52-bar midline counts as a cross down, mirroring the up case
                 // that reaches it.
                 b.midlines(K - 1, 1010, 1000, 1000);
                 b.midlines(K, 1000, 1000, 1000);
             }, 29010},
            {"above the 52-bar midline on both bars", [](QemtBench &b) { b.m52(K - 1, 994); }, kIncoming},
        });
    }
}

TEST(QemtRule19030, TheTwentySixBarMidlineTurnsUp)
{
    // Bar K rises to 1,010 after the fall from 1,005 into bar K-2 and a flat bar K-1. Each case
    // then moves one of these steps.
    const auto base = [](QemtBench &b) {
        b.m26(K, 1010);
        b.m26(K - 3, 1005);  // fell into bar K-2
    };
    CheckQemtRule(QemtRule19030, base, {
        {"first rise after a fall and a flat bar", Unchanged, 19030},
        {"not rising", [](QemtBench &b) { b.m26(K, 1000); }, kIncoming},
        {"rising into bar K-1 already", [](QemtBench &b) { b.m26(K - 2, 995); }, kIncoming},
        {"19030 on bar K-1", [](QemtBench &b) { b.code(K - 1, 19030); }, kIncoming},
        {"19030 on the bar it fell into", [](QemtBench &b) { b.code(K - 2, 19030); }, 19030},
        {"flat back to bar 1", [](QemtBench &b) { b.m26(K - 3, 1000); }, 19030},
        {"flat back to a rise long ago", [](QemtBench &b) {
             // With no fall, the search runs back to bar 50, where 990 rises to the bench's value.
             // That earlier rise makes bar K no first rise.
             b.m26(K - 3, 1000);
             b.m26(49, 990);
         }, kIncoming},
        {"19030 on bar 1 is not looked at", [](QemtBench &b) {
             // A 19030 on bar 1 does not block, but one on bar 2 does, so the look-back for an
             // earlier code stops before bar 1.
             b.m26(K - 3, 1000);
             b.code(1, 19030);
         }, 19030},
        {"19030 on bar 2 is", [](QemtBench &b) {
             b.m26(K - 3, 1000);
             b.code(2, 19030);
         }, kIncoming},
    });
}

TEST(QemtRule19040, AWhiteCandleInACloudTopppedByTheFiftyTwoBarMidline)
{
    // The table shows the 52-bar midline must be strictly above the midpoint, the close strictly
    // above the rounded midpoint and under the old open, and the candle white.
    CheckQemtRule(QemtRule19040, WhiteInUpperCloud, {
        {"white, above the midpoint, under the old open", Unchanged, 19040},
        {"the 52-bar midline on the midpoint", [](QemtBench &b) { b.m52(K - 26, 990); }, kIncoming},
        {"the 52-bar midline under it", [](QemtBench &b) { b.m52(K - 26, 980); }, kIncoming},
        {"the close on the midpoint bound", [](QemtBench &b) { b.candle(K, 985, 995, 980, 990); }, kIncoming},
        {"the close on the bound rounded half up", [](QemtBench &b) {
             // A close of 991 equals the rounded bound and gives no code, unlike rule 20010, where
             // reaching it counts.
             b.midlines(K - 26, 981, 1000, 1000);  // 990.5: 991
             b.candle(K, 985, 995, 980, 991);
         }, kIncoming},
        {"the close at the old open", [](QemtBench &b) { b.body(K - 26, 1000, 1050); }, kIncoming},
        {"a black candle", [](QemtBench &b) { b.candle(K, 1005, 1005, 990, 1000); }, kIncoming},
        {"no body", [](QemtBench &b) { b.candle(K, 1000, 1005, 990, 1000); }, kIncoming},
        {"19040 since the 26-bar midline last fell", [](QemtBench &b) { b.code(K - 5, 19040); }, kIncoming},
        {"19040 before it fell", [](QemtBench &b) {
             // Moving the fall of the 26-bar midline to bar K-3 leaves the 19040 on bar K-5 before
             // it, so it no longer blocks.
             Fell26IntoK3(b);
             b.code(K - 5, 19040);
         }, 19040},
    });
}

TEST(QemtRule19050, TheCloseCrossesAboveTheOldBody)
{
    // The 1,010 body on bar K-27 keeps bar K-1 under its own old body's top. Bar K's close of
    // 1,005 is then the only cross over bar K-26's body.
    const auto base = [](QemtBench &b) {
        b.body(K - 27, 1010, 1010);
        b.candle(K, 1000, 1010, 1000, 1005);
    };
    CheckQemtRule(QemtRule19050, base, {
        {"crosses above", Unchanged, 19050},
        {"the close on the body's top", [](QemtBench &b) { b.candle(K, 1000, 1010, 1000, 1000); }, kIncoming},
        {"bar K-1 on the older body's top", [](QemtBench &b) { b.body(K - 1, 1010, 1010); }, kIncoming},
        {"the top is the open", [](QemtBench &b) { b.body(K - 26, 1004, 990); }, 19050},
        {"an open above the close", [](QemtBench &b) { b.body(K - 26, 1006, 990); }, kIncoming},
        {"no bar 26 bars back", [](QemtBench &b) { b.candle(K - 26, 0, 0, 0, 0); }, kIncoming},
    });
}

TEST(QemtRule19080, TheCloseCrossesAboveTheCloud)
{
    // Bar K-1 closes at 990 and bar K at 1,010, so only bar K is above the cloud of 26 bars back.
    const auto base = [](QemtBench &b) {
        b.body(K - 1, 990, 990);
        b.candle(K, 1000, 1010, 1000, 1010);
    };
    // BAK is the number of bars back to the largest volume, as the look-back test fills it. Here
    // it is 105, and 104 drops the switch to 20060.
    const auto longFall = [](QemtBench &b) {
        b.x.AXKE = 105;
        b.x.AKKE = 20;
        b.x.BAK = 105;
        b.x.AX = 1000;
        // AK / AX = 540 / 1,000 = 54 % gives 20060; 550 gives 55 % and keeps 19080.
        b.x.AK = 540;
    };
    CheckQemtRule(QemtRule19080, base, {
        {"crosses above", Unchanged, 19080},
        {"bar K-1 on the older cloud's top", [](QemtBench &b) { b.body(K - 1, 1000, 1000); }, kIncoming},
        {"the close on the cloud's top", [](QemtBench &b) { b.candle(K, 1000, 1010, 1000, 1000); }, kIncoming},
        {"the top is the 52-bar midline", [](QemtBench &b) { b.m52(K - 26, 1010); }, kIncoming},
        {"the top is the midpoint", [](QemtBench &b) { b.midlines(K - 26, 1020, 1000, 1000); }, kIncoming},
        {"after a long fall to 54 %", longFall, 20060},
        {"to 55 %", [&](QemtBench &b) { longFall(b); b.x.AK = 550; }, 19080},
        {"the largest volume 104 bars back", [&](QemtBench &b) { longFall(b); b.x.BAK = 104; }, 19080},
        {"the high 104 bars back", [&](QemtBench &b) { longFall(b); b.x.AXKE = 104; }, 19080},
        {"the low 26 bars back", [&](QemtBench &b) { longFall(b); b.x.AKKE = 26; }, 19080},
    });
}

TEST(QemtRule28060, AWhiteOrEvenCandleUnderTheMidpointBound)
{
    // The midpoint bound is 1,010 over a 52-bar midline of 1,000. The cases show even and white
    // candles qualify and black ones do not.
    CheckQemtRule(QemtRule28060, MidpointOnTop, {
        {"no body", Unchanged, 28060},
        {"white", [](QemtBench &b) { b.candle(K, 995, 1005, 990, 1000); }, 28060},
        {"black", [](QemtBench &b) { b.candle(K, 1005, 1010, 995, 1000); }, kIncoming},
        {"the midpoint on the 52-bar midline", [](QemtBench &b) { b.m52(K - 26, 1010); }, kIncoming},
        {"the close on the midpoint bound", [](QemtBench &b) { b.candle(K, 1010, 1015, 1005, 1010); }, kIncoming},
        {"the close at the old open", [](QemtBench &b) { b.body(K - 26, 1000, 1000); }, kIncoming},
        {"28060 since the 26-bar midline last fell", [](QemtBench &b) { b.code(K - 3, 28060); }, kIncoming},
        {"28060 before it fell", [](QemtBench &b) {
             // With the fall moved to bar K-3, a 28060 on bar K-5 is from before it and does not
             // block.
             Fell26IntoK3(b);
             b.code(K - 5, 28060);
         }, 28060},
    });
}

TEST(QemtRule28010, ABlackCandleUnderTheMidpointBound)
{
    // The same cloud as MidpointOnTop, with a black candle from 1,005 down to 1,000 under the
    // bound 1,010.
    const auto base = [](QemtBench &b) {
        MidpointOnTop(b);
        b.candle(K, 1005, 1010, 995, 1000);
    };
    CheckQemtRule(QemtRule28010, base, {
        {"black", Unchanged, 28010},
        {"no body", [](QemtBench &b) { b.candle(K, 1000, 1005, 995, 1000); }, kIncoming},
        {"white", [](QemtBench &b) { b.candle(K, 995, 1005, 990, 1000); }, kIncoming},
        {"the midpoint on the 52-bar midline", [](QemtBench &b) { b.m52(K - 26, 1010); }, kIncoming},
        {"the close at the old open", [](QemtBench &b) { b.body(K - 26, 1000, 1000); }, kIncoming},
        {"28010 since the 26-bar midline last fell", [](QemtBench &b) { b.code(K - 3, 28010); }, kIncoming},
        {"28060 there is not its code", [](QemtBench &b) { b.code(K - 3, 28060); }, 28010},
        {"28010 before it fell", [](QemtBench &b) {
             // As in rule 28060, a code before the last fall of the 26-bar midline does not block.
             Fell26IntoK3(b);
             b.code(K - 5, 28010);
         }, 28010},
    });
}

TEST(QemtRule26010, TheTwentySixBarMidlineFallsUnderTheOldMidpoint)
{
    // The high (10 bars back) is newer than the low (20 bars back). AX / AK = 1,000 / 300 ≈ 3.33,
    // above 3; AX 900 gives exactly 3 and falls back to 28020.
    const auto recentHigh = [](QemtBench &b) {
        b.x.AXKE = 10;
        b.x.AKKE = 20;
        b.x.AX = 1000;
        b.x.AK = 300;
    };
    // The base close stays under 1,000.5 and gives 28020. Only the recent high turns the same fall
    // into 26010.
    CheckQemtRule(QemtRule26010, Falling26, {
        {"falls, the close under 1,000.5", Unchanged, 28020},
        {"a recent high over three times the older low", recentHigh, 26010},
        {"three times exactly", [&](QemtBench &b) { recentHigh(b); b.x.AX = 900; }, 28020},
        {"high and low on one bar", [&](QemtBench &b) { recentHigh(b); b.x.AXKE = 20; }, 28020},
        {"the high 26 bars back", [&](QemtBench &b) { recentHigh(b); b.x.AXKE = 26; b.x.AKKE = 30; }, 28020},
        {"no window low", [&](QemtBench &b) { recentHigh(b); b.x.AK = 1000000000; }, 28020},
        {"not falling", [](QemtBench &b) { b.m26(K, 1000); }, kIncoming},
        {"the close above the old midpoint", [](QemtBench &b) { b.body(K, 1001, 1001); }, kIncoming},
        {"28020 in this fall", [](QemtBench &b) { b.code(K - 2, 28020); }, kIncoming},
        {"26010 in this fall", [](QemtBench &b) { b.code(K - 2, 26010); }, kIncoming},
        {"28020 before the last rise", [](QemtBench &b) {
             // Rose26IntoK2 makes the 26-bar midline rise into bar K-2, so the 28020 on bar K-3
             // belongs to an earlier fall.
             Rose26IntoK2(b);
             b.code(K - 3, 28020);
         }, 28020},
    });
}

TEST(QemtRule28050, TheTwentySixBarMidlineFallsAboveTheOldMidpoint)
{
    // A close of 1,001 is above 1,000.5 but equal to its rounding half up. The code still comes,
    // so this rule compares against the unrounded midpoint.
    const auto base = [](QemtBench &b) {
        Falling26(b);
        b.body(K, 1001, 1001);
    };
    CheckQemtRule(QemtRule28050, base, {
        {"falls, the close above 1,000.5 (not above its rounding)", Unchanged, 28050},
        {"the close under it", [](QemtBench &b) { b.body(K, 1000, 1000); }, kIncoming},
        {"not falling", [](QemtBench &b) { b.m26(K, 1000); }, kIncoming},
        {"28050 in this fall", [](QemtBench &b) { b.code(K - 2, 28050); }, kIncoming},
        {"28020 in this fall", [](QemtBench &b) { b.code(K - 2, 28020); }, 28050},
        {"28050 before the last rise", [](QemtBench &b) {
             // As in rule 26010, the rise into bar K-2 puts bar K-3's code outside this fall.
             Rose26IntoK2(b);
             b.code(K - 3, 28050);
         }, 28050},
    });
}

TEST(QemtRule20020, TheNineBarMidlineTurnsDownAboveTheTwentySixBarOne)
{
    // In the base, 1,050 stays under twice the bench's 9-bar midline of bar K-26 and gives 28040.
    // Setting that to 525 makes exactly twice, and the body decides between 20020 and 20040.
    CheckQemtRule(QemtRule20020, TurnDown9, {
        {"below twice its value of 26 bars back", Unchanged, 28040},
        {"twice it, no body", [](QemtBench &b) { b.m9(K - 26, 525); }, 20020},
        {"twice it, white", [](QemtBench &b) { b.m9(K - 26, 525); b.body(K, 1000, 1050); }, 20040},
        {"twice it, black", [](QemtBench &b) { b.m9(K - 26, 525); b.body(K, 1050, 1000); }, 20020},
        {"not falling", [](QemtBench &b) { b.m9(K, 1060); }, kIncoming},
        {"the 26-bar midline at it", [](QemtBench &b) { b.m26(K, 1050); }, kIncoming},
        {"20040 in this fall", [](QemtBench &b) { b.code(K - 1, 20040); }, kIncoming},
        {"20020 in this fall", [](QemtBench &b) { b.code(K - 1, 20020); }, kIncoming},
        {"28040 in this fall", [](QemtBench &b) { b.code(K - 1, 28040); }, kIncoming},
        {"28040 on the bar it rose into", [](QemtBench &b) { b.code(K - 2, 28040); }, 28040},
    });
}

TEST(QemtRule28070, TheCloseCrossesBelowTheOldBody)
{
    // Bar K closes black at 995. Bar K-27's body of 990 keeps bar K-1 above its own old body's
    // bottom.
    const auto base = [](QemtBench &b) {
        b.body(K - 27, 990, 990);
        b.body(K, 1000, 995);
    };
    // The cases show the bottom of bar K-26's body is the lower of open and close, and the close
    // must be strictly under it.
    CheckQemtRule(QemtRule28070, base, {
        {"crosses below", Unchanged, 28070},
        {"the close on the body's bottom", [](QemtBench &b) { b.body(K, 1000, 1000); }, kIncoming},
        {"bar K-1 on the older body's bottom", [](QemtBench &b) { b.body(K - 1, 990, 990); }, kIncoming},
        {"the bottom is the close", [](QemtBench &b) { b.body(K - 26, 1010, 996); }, 28070},
        {"a close under the close", [](QemtBench &b) { b.body(K - 26, 1010, 995); }, kIncoming},
    });
}

TEST(QemtRule20030, AGapUpFarAboveTheWindowLow)
{
    // The low of 1,040 stays above the previous high; the case with low 1,000 reaching it gives no
    // code.
    const auto base = [](QemtBench &b) {
        b.candle(K, 1050, 1080, 1040, 1060);
        // AK 260 makes 1,040 / 260 exactly 4 and gives no code, so the low must be more than four
        // times the window low.
        b.x.AK = 250;  // 4.16 times
    };
    CheckQemtRule(QemtRule20030, base, {
        {"a white gap", Unchanged, 20030},
        {"no body", [](QemtBench &b) { b.candle(K, 1060, 1080, 1040, 1060); }, 20030},
        {"black", [](QemtBench &b) { b.candle(K, 1060, 1080, 1040, 1050); }, kIncoming},
        {"the low on the previous high", [](QemtBench &b) { b.candle(K, 1050, 1080, 1000, 1060); }, kIncoming},
        {"four times exactly", [](QemtBench &b) { b.x.AK = 260; }, kIncoming},
    });
}

TEST(QemtRule19170, AMacdCrossBelowMinus150GivesTheCodeAndOneAtItDoesNot)
{
    // MACD moves from under its average (-160 vs -150) to above it (-140).
    QemtBench b;
    b.macd(K - 1, -160, -150);
    b.macd(K, -140, -150);
    // With the average on bar K at -150, the cross gives no code.
    EXPECT_EQ(b.call(QemtRule19170, kIncoming), kIncoming);
    b.macd(K, -140, -151);
    // An average of -151 on bar K gives 19170, so the bound is strictly below -150.
    EXPECT_EQ(b.call(QemtRule19170, kIncoming), 19170);
}

TEST(QemtRule19170, MacdCrossesFarFromZero)
{
    const auto base = [](QemtBench &b) {
        b.macd(K - 1, -160, -150);
        b.macd(K, -140, -151);
    };
    // The mirror case: a cross down with bar K's average 151 gives 27010, and 150 gives none.
    const auto down = [](QemtBench &b) {
        b.macd(K - 1, 160, 150);
        b.macd(K, 140, 151);
    };
    CheckQemtRule(QemtRule19170, base, {
        {"crosses up below -150", Unchanged, 19170},
        {"from its average", [](QemtBench &b) { b.macd(K - 1, -150, -150); }, 19170},
        {"above it already", [](QemtBench &b) { b.macd(K - 1, -149, -150); }, kIncoming},
        {"onto its average", [](QemtBench &b) { b.macd(K, -151, -151); }, kIncoming},
        {"crosses down above 150", down, 27010},
        {"at 150", [&](QemtBench &b) { down(b); b.macd(K, 140, 150); }, kIncoming},
        {"crosses up above 150", [](QemtBench &b) { b.macd(K - 1, 140, 151); b.macd(K, 160, 151); }, kIncoming},
    });
}

TEST(QemtChain, SeventeenCallsEndingAtTheFirstCode)
{
    // A bench with nothing set, so no rule finds a code and all seventeen calls are logged.
    QemtBench flat;
    CallLog log;
    flat.x.ruleObserver = &log;
    // The bar variables are set before the chain runs, and bar K's code is reset to kIncoming so
    // the chain is not blocked.
    SetBarRuleVariables(flat.x, K);
    flat.code(K, kIncoming);
    RuleScope s{flat.view, flat.x, K};
    RunQemtChain(s);
    EXPECT_EQ(flat.x.sign(K), kIncoming);
    ASSERT_EQ(log.calls.size(), 17u);
    const char *order[] = {"QemtRuleFirst", "QemtRule20010", "QemtRule19060", "QemtRule18500", "QemtRule19020",
                           "QemtRule19030", "QemtRule19040", "QemtRule19050", "QemtRule19080", "QemtRule28060",
                           "QemtRule26010", "QemtRule28050", "QemtRule28010", "QemtRule20020", "QemtRule28070",
                           "QemtRule20030", "QemtRule19170"};
    // The order is fixed, and QemtRuleFirst runs ahead of QemtRule19020, which checks the same
    // cross.
    for (size_t i = 0; i < 17; ++i)
        EXPECT_EQ(log.calls[i], order[i]);

    // The cross of the midpoint is found by the first call; the chain ends there.
    QemtBench cross;
    // Bar K's code is not reset here, yet the chain runs; the first call finds the cross and no
    // later rule is called.
    MidpointCrossesUp(cross);
    cross.x.ruleObserver = &log;
    log.calls.clear();
    SetBarRuleVariables(cross.x, K);
    RuleScope c{cross.view, cross.x, K};
    RunQemtChain(c);
    EXPECT_EQ(cross.x.sign(K), 19020);
    EXPECT_EQ(log.calls, std::vector<std::string>{"QemtRuleFirst"});

    // A breadth mark blocks every call.
    log.calls.clear();
    // The same scope c is reused. With the breadth mark on bar K, the log stays empty, so every
    // rule is skipped.
    cross.code(K, kBreadthBuyMark);
    RunQemtChain(c);
    EXPECT_TRUE(log.calls.empty());

    // A code set late in the chain: the MACD cross.
    QemtBench late;
    // Only the last rule's MACD cross is set up, so all sixteen earlier calls must leave kIncoming
    // for 19170 to be reached.
    late.macd(K - 1, -160, -150);
    late.macd(K, -140, -151);
    SetBarRuleVariables(late.x, K);
    late.code(K, kIncoming);
    RuleScope l{late.view, late.x, K};
    RunQemtChain(l);
    EXPECT_EQ(late.x.sign(K), 19170);
}
