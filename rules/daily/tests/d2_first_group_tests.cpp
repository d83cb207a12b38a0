// The D2 rules at chain positions 1 and 21 to 40 on values set by hand: each
// table starts from a bench where one branch fires (on bars of 1,000
// otherwise) and changes one thing per case.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/tests/d2_second_bench.h"

using namespace tilm;
using namespace tilm::days_testing;

namespace {

// MA9, MA26 and MA52 of bar K - back.
void Averages(DaysBench &b, int back, int32_t ma9, int32_t ma26, int32_t ma52)
{
    // averages() fills the table's MA9 and MA26 columns (6 and 7) and, only when back is 0, AS7 as
    // well.
    b.averages(back, ma9, ma26);
    // MA52 has no mirrored rule variable in the bench, so it goes straight into column 5 of bar K
    // - back.
    b.x.IntRef(K - back, 5) = ma52;
}

// Bars 1 to 299 of 1,000: prices, sideways line and the three averages.
void Thousands(DaysBench &b)
{
    // Back runs from 0 to K - 1, so bars K down to 1 each get a one-price bar, a line and three
    // averages all at 1,000; bar 0 is not written here.
    for (int back = 0; back < K; ++back) {
        b.flat(back, 1000);
        b.line(back, 1000);
        Averages(b, back, 1000, 1000, 1000);
    }
    // The bars after K, 201 to 299, get only a close of 1,000 in column 4; starting at K + 1
    // leaves bar K as the loop above set it.
    for (int j = K + 1; j < 300; ++j)
        b.x.IntRef(j, 4) = 1000;
}

// Builds a RuleScope on the bench at bar K only to ask for the width of `price`; the tests add it
// to a price to reach a limit-up close, so the result follows the limit table the DaysBench
// constructor fills.
int32_t Width(DaysBench &b, int32_t price) { return RuleScope{b.view, b.x, K}.width(price); }

// The cases of a rule on bars of 1,000 changed by `base`.
void Check(Rule rule, const Setup &base, std::initializer_list<Case> cases)
{
    // Each case runs on a fresh bench in the order Thousands, `base`, then the case's change, so a
    // later step overwrites an earlier one; the incoming code stays kTrend and ASB12 must end
    // equal to the expected code, as CheckCases does by default.
    CheckCases(rule, [&](DaysBench &b) { Thousands(b); base(b); }, cases);
}

// Bars K-3 .. K-1 white and MA9 of K-1 above its MA26, after a close of bar
// K-5 more than 15 % above its MA26: the rise DaysRule29060 and DaysRule29300 read.
void ThreeWhiteAfterARise(DaysBench &b)
{
    // A close of 1,200 against the MA26 of 1,000 that Thousands left on K-5 is 20 % above it; the
    // 29060 case with 1,140 there (14 %) returns kTrend.
    b.candle(5, 1200, 1200, 1200, 1200);
    // K-3 opens at 1,010, above the 1,000 close of K-4, and the 29060 case that opens it at 1,000
    // returns kTrend; K-2 and K-1 then each open at the close of the bar before.
    b.candle(3, 1010, 1030, 1005, 1030);
    b.candle(2, 1030, 1050, 1025, 1050);
    b.candle(1, 1050, 1100, 1040, 1100);
    // MA9 of 1,100 over MA26 of 1,000 on K-1; the 29060 and 29300 tables both expect kTrend once
    // the two are equal.
    Averages(b, 1, 1100, 1000, 1000);
}

}  // namespace

TEST(DaysRule10050, LongUpperShadowsOnBarsKAndK2)
{
    // Bar K's upper shadow is 150 over a close of 1,050 and K-2's is 200 over a close of 1,000;
    // the 10 % cases cut them to 105 and 100, exactly a tenth of each close, and both then return
    // kTrend.
    auto shadows = [](DaysBench &b) {
        b.candle(0, 1000, 1200, 990, 1050);
        b.candle(2, 1000, 1200, 990, 1000);
        b.x.ASH = 1050;
        b.x.AMH = 1000;
        b.x.AXKE = 2;
        b.x.AX = 3100;
        b.x.AK = 1000;
    };
    // The base has AX 3,100 above three times AK 1,000 and expects 20010; AX of exactly 3,000, or
    // AK of 0, gives 29050 instead. With AXKE 3 the code is 10050 while AKKE is 19 and kTrend at
    // 20. The 19995 case and its 10050 twin differ only in STK2, 3 against 4.
    Check(&DaysRule10050, shadows,
                  {
                      {"fresh high above three lows", Same, 20010},
                      {"high three lows exactly", [](DaysBench &b) { b.x.AX = 3000; }, 29050},
                      {"no window low", [](DaysBench &b) { b.x.AK = 0; }, 29050},
                      {"shadow of K at 10 %", [](DaysBench &b) { b.candle(0, 1000, 1155, 990, 1050); }, kTrend},
                      {"shadow of K-2 at 10 %", [](DaysBench &b) { b.candle(2, 1000, 1100, 990, 1000); }, kTrend},
                      {"older high, recent low", [](DaysBench &b) { b.x.AXKE = 3; b.x.AKKE = 19; }, 10050},
                      {"very old high, fresh low and limit-up",
                       [](DaysBench &b) { b.x.AXKE = 127; b.x.AKKE = 5; b.x.BAK = 2; b.x.STK2 = 3; }, 19995},
                      {"the same, limit-up 4 bars back",
                       [](DaysBench &b) { b.x.AXKE = 127; b.x.AKKE = 5; b.x.BAK = 2; b.x.STK2 = 4; }, 10050},
                      {"older high, low 20 back", [](DaysBench &b) { b.x.AXKE = 3; b.x.AKKE = 20; }, kTrend},
                  });
}

TEST(DaysRule28040, BlackBarAtTheWindowHigh)
{
    auto black = [](DaysBench &b) {
        // Black bar from 1,100 down to 1,020 whose high of 1,150 is also AX; its low of 1,000 lies
        // 150 under that high, and the last case shrinks the gap to 34, under 3 % of 1,150.
        b.candle(0, 1100, 1150, 1000, 1020);
        b.x.AXKE = 1;
        b.x.AX = 1150;
        b.x.AK = 200;
        b.x.AS7 = 1000;
    };
    // AK 200 puts five lows at 1,000, under AX, while 230 makes them exactly 1,150 and fails. Four
    // lows pass with AXKE 0 (AK 230) or with an AS7, bar K's MA26, of 700 (AK 280); three lows (AK
    // 350) need both, and fail with AS7 700 alone.
    Check(&DaysRule28040, black,
                  {
                      {"high above five lows", Same, 28040},
                      {"high five lows exactly", [](DaysBench &b) { b.x.AK = 230; }, kTrend},
                      {"four lows, high on bar K, 4 % down", [](DaysBench &b) { b.x.AK = 230; b.x.AXKE = 0; }, 28040},
                      {"the same, 3.6 % down",
                       [](DaysBench &b) { b.x.AK = 230; b.x.AXKE = 0; b.candle(0, 1100, 1150, 1000, 1060); }, kTrend},
                      {"four lows, 30 % above MA26", [](DaysBench &b) { b.x.AK = 280; b.x.AS7 = 700; }, 28040},
                      {"three lows, 30 % above MA26, high on K, 6 % down",
                       [](DaysBench &b) { b.x.AK = 350; b.x.AS7 = 700; b.x.AXKE = 0; }, 28040},
                      {"the same, high a bar back", [](DaysBench &b) { b.x.AK = 350; b.x.AS7 = 700; }, kTrend},
                      {"white bar", [](DaysBench &b) { b.candle(0, 1020, 1150, 1000, 1100); }, kTrend},
                      {"high 2 bars back", [](DaysBench &b) { b.x.AXKE = 2; }, kTrend},
                      {"low within 3 % of the high", [](DaysBench &b) { b.candle(0, 1140, 1150, 1116, 1120); }, kTrend},
                  });
}

TEST(DaysRule29110, FirstLimitUpCloseOfTheRise)
{
    // Closes bar K at exactly 1,000 plus the width at 1,000; the next case closes it a yen lower
    // and expects kTrend.
    auto limitUp = [](DaysBench &b) { b.candle(0, 1000, 1300, 1000, 1000 + Width(b, 1000)); };
    // Thousands gives every bar a line of 1,000; a 29110 code 50 bars back blocks the result and
    // one 51 back does not. When K-10's line is 1,100 or bar K's line is 1, a code 20 back no
    // longer blocks it while one 50 back still does; with the line falling back from K-1 to K-5, a
    // code on K-5 blocks it.
    Check(&DaysRule29110, limitUp,
                  {
                      {"no 29110 on the walk", Same, 29110},
                      {"a yen short of the limit",
                       [](DaysBench &b) { b.candle(0, 1000, 1300, 1000, 999 + Width(b, 1000)); }, kTrend},
                      {"29110 on bar K-50", [](DaysBench &b) { b.code(50, 29110); }, kTrend},
                      {"29110 on bar K-51", [](DaysBench &b) { b.code(51, 29110); }, 29110},
                      {"walk ends at a higher line, 29110 on K-50",
                       [](DaysBench &b) { b.line(10, 1100); b.code(50, 29110); }, kTrend},
                      {"walk ends at a higher line, 29110 beyond it",
                       [](DaysBench &b) { b.line(10, 1100); b.code(20, 29110); }, 29110},
                      {"line of 1, 29110 on K-50", [](DaysBench &b) { b.line(0, 1); b.code(50, 29110); }, kTrend},
                      {"line of 1", [](DaysBench &b) { b.line(0, 1); b.code(20, 29110); }, 29110},
                      {"rising line, 29110 where it began",
                       [](DaysBench &b) {
                           // Lines of 950 down to 750 on K-1 to K-5, so from K's line of 1,000
                           // each step back is 50 lower and the code on K-5 sits where that run
                           // starts.
                           for (int back = 1; back <= 5; ++back)
                               b.line(back, 1000 - 50 * back);
                           b.code(5, 29110);
                       },
                       kTrend},
                  });
}

TEST(DaysRule20130, FourWhiteBarsGappingUpToTheirHighs)
{
    auto four = [](DaysBench &b) {
        // Each bar opens at its low and closes at its high, 10 above the high of the bar before;
        // K-3 climbs 7 % from 1,000 to 1,070.
        b.candle(3, 1000, 1070, 1000, 1070);
        b.candle(2, 1080, 1150, 1080, 1150);
        b.candle(1, 1160, 1240, 1160, 1240);
        b.candle(0, 1250, 1330, 1250, 1330);
    };
    // Each failing case breaks one feature: an upper shadow of 5 on K-3, K-3's rise cut to 5 %, or
    // the low of K or K-2 lowered onto the high of the bar before.
    Check(&DaysRule20130, four,
                  {
                      {"four bars", Same, 20130},
                      {"K-3 below its high", [](DaysBench &b) { b.candle(3, 1000, 1075, 1000, 1070); }, kTrend},
                      {"K-3 of 5 %", [](DaysBench &b) { b.candle(3, 1000, 1050, 1000, 1050); }, kTrend},
                      {"K at the high of K-1", [](DaysBench &b) { b.candle(0, 1250, 1330, 1240, 1330); }, kTrend},
                      {"K-2 at the high of K-3", [](DaysBench &b) { b.candle(2, 1080, 1150, 1070, 1150); }, kTrend},
                  });
}

TEST(DaysRule20120, SurgesToTheHigh)
{
    auto four = [](DaysBench &b) {
        b.candle(3, 1000, 1120, 1000, 1120);
        b.candle(2, 1120, 1260, 1120, 1260);
        b.candle(1, 1260, 1410, 1260, 1410);
        b.candle(0, 1410, 1580, 1410, 1580);
    };
    // Each bar closes at its high, rising 12 % (K-3), 12.5 %, 11.9 % and 12.06 % (K). Lifting the
    // high of K-3, K-2 or K-1 above its close leaves three, two or one such bars ending at K, and
    // the table expects 20160, 20120, 28050 and kTrend for four down to one. A close of 1,576 on K
    // is 11.77 % over its open and fails.
    Check(&DaysRule20120, four,
                  {
                      {"four", Same, 20160},
                      {"three", [](DaysBench &b) { b.candle(3, 1000, 1130, 1000, 1120); }, 20120},
                      {"two", [](DaysBench &b) { b.candle(2, 1120, 1270, 1120, 1260); }, 28050},
                      {"one", [](DaysBench &b) { b.candle(1, 1260, 1420, 1260, 1410); }, kTrend},
                      {"K rising 11.8 % or less", [](DaysBench &b) { b.candle(0, 1410, 1576, 1410, 1576); }, kTrend},
                  });
}

TEST(DaysRule28010, FourWhiteBarsWithGapUpOpens)
{
    // Gaps of 40, 40 and 81: 161, exactly 11.5 % of the close of 1,400.
    auto gaps = [](DaysBench &b) {
        b.candle(3, 1000, 1010, 1000, 1010);
        b.candle(2, 1050, 1100, 1050, 1100);
        b.candle(1, 1140, 1190, 1140, 1190);
        b.candle(0, 1271, 1400, 1271, 1400);
    };
    // At exactly 161 the table expects 29010 and at 162 (K opening at 1,272) 28010, so 28010 needs
    // the gaps strictly above 11.5 % of the close. A zero gap on K-1 fails even with the total
    // kept at 161 (0 + 40 + 121); K opening at 1,353 makes the gaps 163 but K's body only 47, 3.5
    // %, and fails.
    Check(&DaysRule28010, gaps,
                  {
                      {"gaps of 11.5 %", Same, 29010},
                      {"gaps above 11.5 %", [](DaysBench &b) { b.candle(0, 1272, 1400, 1272, 1400); }, 28010},
                      {"gaps of a yen each",
                       [](DaysBench &b) {
                           // Gaps of one yen each on K-2, K-1 and K after K-3's close of 1,010, 3
                           // in all.
                           b.candle(2, 1011, 1100, 1011, 1100);
                           b.candle(1, 1101, 1190, 1101, 1190);
                           b.candle(0, 1191, 1280, 1191, 1280);
                       },
                       kTrend},
                      {"K-3 black", [](DaysBench &b) { b.candle(3, 1011, 1011, 1005, 1010); }, kTrend},
                      {"K-3 not above K-4", [](DaysBench &b) { b.candle(4, 1010, 1010, 1010, 1010); }, kTrend},
                      {"K-1 opening at the close of K-2",
                       [](DaysBench &b) { b.candle(1, 1100, 1190, 1100, 1190); b.candle(0, 1311, 1400, 1311, 1400); }, kTrend},
                      {"K of 3.5 %", [](DaysBench &b) { b.candle(0, 1353, 1400, 1353, 1400); }, kTrend},
                  });
}

TEST(DaysRule29040, LongBlackBarAtThe15BarHigh)
{
    // Black bar falling 140 from its open of 1,150 to 1,010, about 12 %, with a range of 200 from
    // 1,000 to 1,200.
    auto black = [](DaysBench &b) { b.candle(0, 1150, 1200, 1000, 1010); };
    // A close of 1,040 (9.6 %) turns the result into 29210, and either code on K-1 blocks both. A
    // high of 1,200 on K-14 ties K and keeps 29040, while 1,201 there returns kTrend; even 1,300
    // on K-15 is passed over, so highs up to 14 bars back count. A low of 1,010 cuts the range to
    // 190 and fails.
    Check(&DaysRule29040, black,
                  {
                      {"a fall of 12 %", Same, 29040},
                      {"a fall of 9.6 %", [](DaysBench &b) { b.candle(0, 1150, 1200, 1000, 1040); }, 29210},
                      {"K-1 had 29040", [](DaysBench &b) { b.code(1, 29040); }, kTrend},
                      {"K-1 had 29210", [](DaysBench &b) { b.code(1, 29210); }, kTrend},
                      {"an equal high 14 bars back", [](DaysBench &b) { b.candle(14, 1000, 1200, 1000, 1000); }, 29040},
                      {"a higher high 14 bars back", [](DaysBench &b) { b.candle(14, 1000, 1201, 1000, 1000); }, kTrend},
                      {"a higher high 15 bars back", [](DaysBench &b) { b.candle(15, 1000, 1300, 1000, 1000); }, 29040},
                      {"range of 16 %", [](DaysBench &b) { b.candle(0, 1150, 1200, 1010, 1010); }, kTrend},
                  });
}

TEST(DaysRule28020, ThreeLimitUpClosesInARow)
{
    auto three = [](DaysBench &b) {
        int32_t close = 1000;
        // Back runs 2, 1, 0, so each bar's price is the one before plus the width at that price,
        // starting from the 1,000 close Thousands left on K-3; the widths come from the bench's
        // limit table through RuleScope.
        for (int back = 2; back >= 0; --back) {
            close += Width(b, close);
            b.candle(back, close, close, close, close);
        }
    };
    // Both short cases write only the table's close in column 4: in the first, K's AS4 keeps the
    // full limit price, and the second sets K-2's close a yen under 1,000 plus its width while K-1
    // and K keep their chained prices.
    Check(&DaysRule28020, three,
                  {
                      {"three", Same, 28020},
                      {"K a yen short", [](DaysBench &b) { b.x.IntRef(K, 4) -= 1; }, kTrend},
                      {"K-2 a yen short",
                       [](DaysBench &b) { b.x.IntRef(K - 2, 4) = 1000 + Width(b, 1000) - 1; }, kTrend},
                  });
}

TEST(DaysRule29020, HighFarAboveWhereTheLineBeganToRise)
{
    // Four steps up of the line into bar K from 600.
    auto rise = [](DaysBench &b) {
        // Lines of 900, 800, 700 and 600 on K-1 to K-4 under bar K's 1,000, with K-5 back at
        // 1,000, so the walk from K stops at K-4's 600 and 2.05 × 600 = 1,230.
        for (int back = 1; back <= 4; ++back)
            b.line(back, 1000 - 100 * back);
        b.candle(0, 1000, 1240, 1000, 1200);
    };
    Check(&DaysRule29020, rise,
                  {
                      {"high above 2.05 x 600", Same, 29020},
                      {"high below it", [](DaysBench &b) { b.candle(0, 1000, 1225, 1000, 1200); }, kTrend},
                      {"black bar K", [](DaysBench &b) { b.candle(0, 1210, 1240, 1000, 1200); }, kTrend},
                      {"three steps", [](DaysBench &b) { b.line(4, 700); }, kTrend},
                      {"an equal line between the steps",
                       [](DaysBench &b) {
                           b.line(2, 900);
                           b.line(3, 800);
                           b.line(4, 700);
                           b.line(5, 600);
                       },
                       29020},
                      {"29020 within the walk", [](DaysBench &b) { b.code(2, 29020); }, kTrend},
                      {"29020 beyond the walk", [](DaysBench &b) { b.code(6, 29020); }, 29020},
                  });
}

TEST(DaysRule28030, BlackWhiteBlackBlackAfterASurge)
{
    auto bars = [](DaysBench &b) {
        // K-4 closes at 1,400, 1.4 times its MA26 of 1,000; the first case raises that MA26 to
        // 1,077, so 1,400 falls just under 1.3 times it (1,400.1) and the table expects kTrend.
        b.candle(4, 1000, 1400, 1000, 1400);
        b.candle(3, 1400, 1400, 1300, 1300);
        b.candle(2, 1300, 1300, 1200, 1200);
        b.candle(1, 1200, 1250, 1200, 1250);
        b.candle(0, 1250, 1250, 1150, 1150);
    };
    // K falls 100 from its open of 1,250, 8 %; a close of 1,208, 3.4 %, fails, as does a K-1
    // opening above its close.
    Check(&DaysRule28030, bars,
                  {
                      {"the pattern", Same, 28030},
                      {"K-4 at 1.3 x its MA26", [](DaysBench &b) { Averages(b, 4, 1000, 1077, 1000); }, kTrend},
                      {"K-1 black", [](DaysBench &b) { b.candle(1, 1260, 1260, 1200, 1250); }, kTrend},
                      {"K down 3.5 %", [](DaysBench &b) { b.candle(0, 1250, 1250, 1208, 1208); }, kTrend},
                  });
}

TEST(DaysRule29120, CloseAtOrAbove130PercentOfMA26)
{
    // Bar K's MA26 is the 1,000 from Thousands, so a close of 1,300 is exactly 1.3 times it and
    // passes, while 1,299 written into the table's close fails.
    Check(&DaysRule29120, [](DaysBench &b) { b.candle(0, 1300, 1300, 1300, 1300); },
                  {
                      {"exactly 1.3 x", Same, 29120},
                      {"a yen below", [](DaysBench &b) { b.x.IntRef(K, 4) = 1299; }, kTrend},
                  });
}

TEST(DaysRule29060, CrossAfterThreeWhiteBars)
{
    auto cross = [](DaysBench &b) {
        ThreeWhiteAfterARise(b);
        Averages(b, 26, 1001, 1000, 1000);  // A26 = round(1000.5) = 1001
        b.candle(0, 1100, 1150, 1050, 1100);
    };
    // Sets AXKE and AXKEO equal at 13; the table expects 19995 then, and 29060 again when only
    // AXKEO moves to 12.
    auto freshHigh = [](DaysBench &b) {
        b.x.AXKE = 13;
        b.x.AXKEO = 13;
        b.x.AKKE = 76;
        b.x.BAK = 13;
        b.x.STK2 = 14;
    };
    // The cross opens and closes at 1,100, and a close of 1,101 fails. An open of 1,001 fails when
    // A26 is 1,001 and passes when an MA9 of 1,000 makes it 1,000, so the open must lie strictly
    // above A26. The last four cases each undo one part of ThreeWhiteAfterARise.
    Check(&DaysRule29060, cross,
                  {
                      {"a cross", Same, 29060},
                      {"at a fresh high", freshHigh, 19995},
                      {"high and line high apart", [&](DaysBench &b) { freshHigh(b); b.x.AXKEO = 12; }, 29060},
                      {"open at A26 rounded up", [](DaysBench &b) { b.candle(0, 1001, 1150, 990, 1001); }, kTrend},
                      {"open above A26 rounded down",
                       [](DaysBench &b) { Averages(b, 26, 1000, 1000, 1000); b.candle(0, 1001, 1150, 990, 1001); }, 29060},
                      {"open not a cross", [](DaysBench &b) { b.candle(0, 1100, 1150, 1050, 1101); }, kTrend},
                      {"K-3 opening at the close of K-4",
                       [](DaysBench &b) { b.candle(3, 1000, 1030, 1000, 1030); }, kTrend},
                      {"K-2 black", [](DaysBench &b) { b.candle(2, 1051, 1055, 1025, 1050); }, kTrend},
                      {"K-5 14 % above its MA26", [](DaysBench &b) { b.candle(5, 1140, 1140, 1140, 1140); }, kTrend},
                      {"MA9 of K-1 at its MA26", [](DaysBench &b) { Averages(b, 1, 1000, 1000, 1000); }, kTrend},
                  });
}

TEST(DaysRule29290, ThreeWhiteBarsGappingAboveTheHigh)
{
    auto three = [](DaysBench &b) {
        b.candle(2, 1000, 1040, 1000, 1040);
        b.candle(1, 1050, 1100, 1050, 1100);
        b.candle(0, 1110, 1160, 1110, 1160);
    };
    // Each white bar closes at its high, opening 10 above the high of the one before; K-2 rises 4
    // %, and 3.5 % fails, as does K's low set to K-1's high.
    Check(&DaysRule29290, three,
                  {
                      {"three", Same, 29290},
                      {"K at the high of K-1", [](DaysBench &b) { b.candle(0, 1110, 1160, 1100, 1160); }, kTrend},
                      {"K-2 of 3.5 %", [](DaysBench &b) { b.candle(2, 1000, 1035, 1000, 1035); }, kTrend},
                  });
}

TEST(DaysRule29220, LongLowerShadowFarAboveMA26)
{
    // K opens at 1,250, above K-1's high of 1,160, with a body of 10, a lower shadow of 100 (ten
    // bodies) and an upper one of 5.
    auto shadow = [](DaysBench &b) {
        b.candle(1, 1100, 1160, 1090, 1150);
        b.candle(0, 1250, 1265, 1150, 1260);
    };
    // A lower shadow of 50, five bodies, fails, as does an upper shadow raised to 100, equal to
    // the lower. An MA26 of 1,042 puts the open just under 1.2 times it and fails, against 25 % on
    // the base MA26; a K-1 high of 1,250, equal to K's open, fails too.
    Check(&DaysRule29220, shadow,
                  {
                      {"the shadow", Same, 29220},
                      {"lower shadow 5 bodies", [](DaysBench &b) { b.candle(0, 1250, 1265, 1200, 1260); }, kTrend},
                      {"upper shadow as long", [](DaysBench &b) { b.candle(0, 1250, 1360, 1150, 1260); }, kTrend},
                      {"K-1 black", [](DaysBench &b) { b.candle(1, 1160, 1160, 1090, 1150); }, kTrend},
                      {"open 20 % above MA26", [](DaysBench &b) { Averages(b, 0, 1000, 1042, 1000); }, kTrend},
                      {"open below the high of K-1", [](DaysBench &b) { b.candle(1, 1100, 1250, 1090, 1150); }, kTrend},
                  });
}

TEST(DaysRule29260, WhiteBarBreakingTheLineFromThePeak)
{
    // Peak 1,500 on K-10, the running maximum 1,200 on K-5 before it; the line
    // through both is raised to the high of K-1, which lies above it.
    auto breakout = [](DaysBench &b) {
        b.candle(10, 1000, 1500, 1000, 1000);
        // K-6 to K-9 reach 1,100, under both the 1,500 peak and the 1,200 on K-5.
        for (int back = 6; back <= 9; ++back)
            b.candle(back, 1000, 1100, 1000, 1000);
        b.candle(5, 1000, 1200, 1000, 1000);
        b.candle(0, 1000, 1100, 1000, 1100);
    };
    // K's rise of 100 from 1,000 is 10 %, and 69 (6.9 %) fails. MA9 above MA26 on the peak bar
    // turns the result into 29320, which a 4 % rise no longer reaches. A 29260 code one bar back
    // blocks it, five back does not, and 29320 four back blocks it. A bar from 850 to 935 fails,
    // as does moving the peak to K-7.
    Check(&DaysRule29260, breakout,
                  {
                      {"a rise of 10 % through the line", Same, 29260},
                      {"a rise of 6.9 %", [](DaysBench &b) { b.candle(0, 1000, 1100, 1000, 1069); }, kTrend},
                      {"MA9 above MA26 at the peak", [](DaysBench &b) { Averages(b, 10, 1100, 1000, 1000); }, 29320},
                      {"the same, a rise of 4 %",
                       [](DaysBench &b) { Averages(b, 10, 1100, 1000, 1000); b.candle(0, 1000, 1100, 1000, 1040); }, kTrend},
                      {"above the first line, below the raised one",
                       [](DaysBench &b) { b.candle(0, 860, 935, 850, 930); }, kTrend},
                      {"29320 four bars back", [](DaysBench &b) { b.code(4, 29320); }, kTrend},
                      {"29260 a bar back", [](DaysBench &b) { b.code(1, 29260); }, kTrend},
                      {"29260 five bars back", [](DaysBench &b) { b.code(5, 29260); }, 29260},
                      {"only one bar raises the maximum",
                       [](DaysBench &b) { b.candle(10, 1000, 1150, 1000, 1000); }, kTrend},
                      {"the peak 7 bars back",
                       [](DaysBench &b) { b.candle(10, 1000, 1000, 1000, 1000); b.candle(7, 1000, 1500, 1000, 1000); },
                       kTrend},
                  });
}

TEST(DaysRule16210, FallFromTheOpenAfterALimitUpOnePriceBar)
{
    auto fall = [](DaysBench &b) {
        b.candle(0, 1000, 1000, 880, 900);
        b.candle(2, 700, 700, 700, 700);
        // The limit comes from K-2's price of 700 through Width, so the one-price bar on K-1 sits
        // exactly at it.
        const int32_t limit = 700 + Width(b, 700);
        b.candle(1, limit, limit, limit, limit);
        b.x.LCN2 = 3;
        b.x.AXKE = 1;
        b.x.AKKE = 10;
    };
    // The base expects 16210 and AXKE 2 gives 20140. BTPK 1, an LCN2 of 4, AKKE 1, a K-1 a yen
    // under the limit, or a K-1 with a high 10 above its price each give 29250. Bar K falls 100
    // from 1,000, 10 %; a close of 902, 9.8 %, returns kTrend.
    Check(&DaysRule16210, fall,
                  {
                      {"at the high", Same, 16210},
                      {"high 2 bars back", [](DaysBench &b) { b.x.AXKE = 2; }, 20140},
                      {"a higher high since the low", [](DaysBench &b) { b.x.BTPK = 1; }, 29250},
                      {"rise score 4", [](DaysBench &b) { b.x.LCN2 = 4; }, 29250},
                      {"K-1 a yen short of the limit",
                       [](DaysBench &b) { const int32_t p = 699 + Width(b, 700); b.candle(1, p, p, p, p); }, 29250},
                      {"K-1 not one price",
                       [](DaysBench &b) { const int32_t p = 700 + Width(b, 700); b.candle(1, p, p + 10, p, p); }, 29250},
                      {"high and low on one bar", [](DaysBench &b) { b.x.AKKE = 1; }, 29250},
                      {"a fall of 9.8 %", [](DaysBench &b) { b.candle(0, 1000, 1000, 880, 902); }, kTrend},
                  });
}

TEST(DaysRule29300, BlackBarGappingUpAfterThreeWhiteBars)
{
    auto gap = [](DaysBench &b) {
        ThreeWhiteAfterARise(b);
        // K opens at 1,200 and keeps its low of 1,110 above K-1's high of 1,100, then closes black
        // at 1,150.
        b.candle(0, 1200, 1210, 1110, 1150);
    };
    // By the rounding the 29060 test notes, an MA9 of 1,299 over the MA26 of 1,000 on K-26 gives
    // round(1,149.5) = 1,150, K's close, which fails, and 1,298 gives 1,149, which passes. An MA52
    // of 1,150 there, a white K, a low at K-1's high or MA9 of K-1 at its MA26 fail as well.
    Check(&DaysRule29300, gap,
                  {
                      {"the gap", Same, 29300},
                      {"white bar K", [](DaysBench &b) { b.candle(0, 1120, 1210, 1110, 1150); }, kTrend},
                      {"low at the high of K-1", [](DaysBench &b) { b.candle(0, 1200, 1210, 1100, 1150); }, kTrend},
                      {"close at A26", [](DaysBench &b) { Averages(b, 26, 1299, 1000, 1000); }, kTrend},
                      {"close above A26", [](DaysBench &b) { Averages(b, 26, 1298, 1000, 1000); }, 29300},
                      {"close at MA52 of K-26", [](DaysBench &b) { Averages(b, 26, 1000, 1000, 1150); }, kTrend},
                      {"MA9 of K-1 at its MA26", [](DaysBench &b) { Averages(b, 1, 1000, 1000, 1000); }, kTrend},
                  });
}

TEST(DaysRule16260, CloseFarAboveASteepRiseAtANewHigh)
{
    // Closes of 1,000 before: 1,305 clears the steepening line for 17 bars
    // (d = 11 .. 27); bar K-1 holds the highest high.
    auto rise = [](DaysBench &b) {
        // K's body of 100 (1,205 to 1,305) beats K-1's 90 (1,300 to 1,390); K's high of 1,550 is
        // 20 % above K-1's low of 1,290.
        b.candle(1, 1300, 1400, 1290, 1390);
        b.candle(0, 1205, 1550, 1200, 1305);
    };
    // Equal bodies of 100 turn 29230 into 29240, and a close of 1,300 fails. A high of 1,401 on
    // K-50 tops K-1's 1,400 and fails, but not when that bar's close is 0 or when a 2,000 high
    // lies 91 back. A K-1 opening above its close, or a high of 1,380 on K, 7 % over K-1's low,
    // fails too.
    Check(&DaysRule16260, rise,
                  {
                      {"K's body the larger", Same, 29230},
                      {"equal bodies", [](DaysBench &b) { b.candle(1, 1290, 1400, 1290, 1390); }, 29240},
                      {"16 bars below the line", [](DaysBench &b) { b.candle(0, 1200, 1550, 1200, 1300); }, kTrend},
                      {"a higher high 50 back", [](DaysBench &b) { b.candle(50, 1000, 1401, 1000, 1000); }, kTrend},
                      {"a higher high without a close",
                       [](DaysBench &b) { b.candle(50, 1000, 1401, 1000, 0); }, 29230},
                      {"a higher high 91 back", [](DaysBench &b) { b.candle(91, 1000, 2000, 1000, 1000); }, 29230},
                      {"K-1 black", [](DaysBench &b) { b.candle(1, 1395, 1400, 1290, 1390); }, kTrend},
                      {"K's high 7 % above K-1's low", [](DaysBench &b) { b.candle(0, 1205, 1380, 1200, 1305); }, kTrend},
                  });

    // Equal bodies, and a calm rise of the line into a fresh high.
    auto calm = [](DaysBench &b) {
        // K-3 and K-2 are small black bars and K-1 closes at its high, giving equal bodies of 100
        // on K-1 and K; with the variables below the table expects 16260.
        b.candle(3, 1010, 1010, 990, 1000);
        b.candle(2, 1010, 1010, 990, 1000);
        b.candle(1, 1300, 1400, 1290, 1400);
        b.candle(0, 1205, 1550, 1200, 1305);
        b.x.LCN2 = 4;
        // KKE2 is 20, the offset of bar K-20 whose indicator columns 15 and 16 two cases write; AX
        // 2,000 is twice AK.
        b.x.AKKE = b.x.AKKEO = 105;
        b.x.KKE2 = 20;
        b.x.AX = 2000;
        b.x.AK = 1000;
        b.x.STK2 = kNoLimitDay;
    };
    // LCN2 3, a white K-2 or AX of 3,500 (3.5 times AK) give 29240. Columns 15 and 16 of K-20 at 1
    // and 2 give 29995, while 1 and 5 keep 16260; AKKEO 117 with BAK 112, or STK2 1, also give
    // 29995.
    Check(&DaysRule16260, calm,
                  {
                      {"calm rise", Same, 16260},
                      {"rise score 3", [](DaysBench &b) { b.x.LCN2 = 3; }, 29240},
                      {"K-2 white", [](DaysBench &b) { b.candle(2, 990, 1010, 990, 1000); }, 29240},
                      {"high 3.5 lows", [](DaysBench &b) { b.x.AX = 3500; }, 29240},
                      {"the run began after a fall of score 1 over 2 bars",
                       [](DaysBench &b) { b.x.IndRef(K - 20, 15) = 1; b.x.IndRef(K - 20, 16) = 2; }, 29995},
                      {"the same over 5 bars",
                       [](DaysBench &b) { b.x.IndRef(K - 20, 15) = 1; b.x.IndRef(K - 20, 16) = 5; }, 16260},
                      {"old low, older line low, old volume high",
                       [](DaysBench &b) { b.x.AKKEO = 117; b.x.BAK = 112; }, 29995},
                      {"limit-up a bar back", [](DaysBench &b) { b.x.STK2 = 1; }, 29995},
                  });
}

TEST(DaysRule29280, CloseAboveAFittedRise)
{
    // Closes of K-8 .. K-1 from 1,020 up by 20 to 1,160 at their highs after
    // 1,000 on K-9: the line fitted through them ends at 1,204 on bar K.
    auto rise = [](DaysBench &b) {
        for (int back = 8; back >= 2; --back) {
            // Back 8 gives 1,020 and back 2 gives 1,140; each bar opens 10 under its close, which
            // is also its high.
            const int32_t close = 1020 + 20 * (8 - back);
            b.candle(back, close - 10, close, close - 10, close);
        }
        b.candle(1, 1140, 1160, 1140, 1160);
        b.candle(0, 1250, 1310, 1250, 1300);
    };
    // Flat bars at 1,150 make the fit end at K's close and fail. A high of 1,170 on K-3 above
    // K-1's 1,160, K-1 opening above its close, or a 1,300 bar on K-9 each fail. With StockBT[1],
    // the entry for CurStockIdx 1, at 3 a 1,300 bar on K-13 keeps 29280; at 4 it fails, yet 4 with
    // the base bars alone passes.
    Check(&DaysRule29280, rise,
                  {
                      {"above the fit", Same, 29280},
                      {"the fit ends at the close",
                       [](DaysBench &b) {
                           for (int back = 8; back >= 2; --back)
                               b.candle(back, 1150, 1150, 1150, 1150);
                           b.candle(1, 1100, 1150, 1100, 1150);
                           b.candle(0, 1250, 1310, 1250, 1300);
                       },
                       kTrend},
                      {"a higher high since", [](DaysBench &b) { b.candle(3, 1090, 1170, 1090, 1120); }, kTrend},
                      {"K-1 black", [](DaysBench &b) { b.candle(1, 1161, 1161, 1140, 1160); }, kTrend},
                      {"a start at the close of K",
                       [](DaysBench &b) { b.candle(9, 1300, 1300, 1300, 1300); }, kTrend},
                      {"a price level of 433 starts 9 bars back",
                       [](DaysBench &b) { b.view.registered.StockBT[1] = 3; b.candle(13, 1300, 1300, 1300, 1300); }, 29280},
                      {"a price level of 325 starts 13 bars back",
                       [](DaysBench &b) { b.view.registered.StockBT[1] = 4; b.candle(13, 1300, 1300, 1300, 1300); }, kTrend},
                      {"a price level of 325 on the same bars",
                       [](DaysBench &b) { b.view.registered.StockBT[1] = 4; }, 29280},
                  });
}

TEST(DaysRule29310, SmallWhiteBarInsideALargeBlackOne)
{
    auto inside = [](DaysBench &b) {
        b.candle(2, 1000, 1050, 1000, 1050);
        b.candle(1, 1100, 1100, 1010, 1010);
        b.candle(0, 1000, 1020, 1000, 1020);
    };
    // K-1 falls 90 from 1,100 to 1,010, 8.2 %, and K opens at 1,000 and closes white at 1,020; a
    // 1,062 close on K-1 (3.5 %) fails, as does K-1 closing at 1,000, K's open, or a black K-2.
    Check(&DaysRule29310, inside,
                  {
                      {"inside", Same, 29310},
                      {"K-1 down 3.5 %", [](DaysBench &b) { b.candle(1, 1100, 1100, 1062, 1062); }, kTrend},
                      {"K-1 closing at the open of K", [](DaysBench &b) { b.candle(1, 1100, 1100, 1000, 1000); }, kTrend},
                      {"K-2 black", [](DaysBench &b) { b.candle(2, 1060, 1060, 1000, 1050); }, kTrend},
                  });
}

TEST(DaysRule3001, HighAboveTheBandOncePerCycle)
{
    auto band = [](DaysBench &b) {
        b.x.IndRef(K, 2) = 999.5;  // M = 1,000
        b.x.IndRef(K, 3) = 20.4;   // D = 20
        // A high of 1,041 is one over M + 2D = 1,040.
        b.candle(0, 1000, 1041, 1000, 1000);
    };
    // A high of 1,040 fails, and with D at 17 a high of 1,035 over M + 2D = 1,034 still fails. A
    // 3001 code five bars back blocks the result unless code 6 sits on K-3 after it. b.code(K -
    // 91) writes absolute bar 91, which blocks, while bar 90 does not.
    Check(&DaysRule3001, band,
                  {
                      {"above M + 2D", Same, 3001},
                      {"at M + 2D", [](DaysBench &b) { b.candle(0, 1000, 1040, 1000, 1000); }, kTrend},
                      {"band of 1.7 %", [](DaysBench &b) { b.x.IndRef(K, 3) = 17.4; b.candle(0, 1000, 1035, 1000, 1000); }, kTrend},
                      {"3001 five bars back", [](DaysBench &b) { b.code(5, 3001); }, kTrend},
                      {"a cross down since", [](DaysBench &b) { b.code(5, 3001); b.code(3, 6); }, 3001},
                      {"3001 on bar 91", [](DaysBench &b) { b.code(K - 91, 3001); }, kTrend},
                      {"3001 on bar 90", [](DaysBench &b) { b.code(K - 90, 3001); }, 3001},
                  });
}
