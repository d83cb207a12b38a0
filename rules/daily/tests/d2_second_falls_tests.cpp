// The D2 rules for steep falls of the candles (DaysRule10040 to DaysRule19130)
// on bars set by hand: each table starts from one state and changes one thing
// per case.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/tests/d2_second_bench.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::days_testing;

namespace {

// A high of 1,000 `age` bars back; every bar between has no low and is passed over.
void HighBack(DaysBench &b, int age) { b.candle(age, 950, 1000, 900, 950); }

}  // namespace

// Checks the result codes of the steep-fall rules DaysRule10040, 10030, 10130, 19140, 19070,
// 18200, 18210 and 19130 on benches built from explicit candles, line values and window fields
// such as LCN, AXKE, AKKE, BAK and STK. Most tests give CheckCases a base lambda and a table of
// named edits, each paired with the code the rule must return. A few loop over their own rows, or
// rebuild the bench with DaysBench() when an edit must drop the base's bars. A fourth value in a
// case, or a trailing value to CheckCases, is passed to the rule as the incoming code, so a row
// expecting that same value shows the rule handing it back unchanged.
TEST(DaysRule10040, ALowAtMost32PercentOfTheHighBefore)
{
    // Bar K opens and closes at 300 with a low of 280, 28 % of the high 40 bars back.
    auto base = [](DaysBench &b) {
        // With the high 1,000 forty bars back, bar K's low of 280 is 28 % of the high, under the
        // 32 % mark of 320, and the unchanged bench expects 10080.
        HighBack(b, 40);
        b.candle(0, 300, 310, 280, 300);
    };
    // Worked edges: a low of 321 is over 320 and gives kTrend, while a low of 320 passes but its
    // close of 330 is over 320, giving 18170. A high 30 bars back, or no higher high before bar K,
    // gives 18140. A bar five back with zero open, low and close but a 5,000 high leaves 10080, so
    // the scan skips such bars. A bar ten back whose low of 200 is under bar K's 280 ends the
    // scan, yet its own 2,000 high still counts. Open 320 to close 290 is a 9.4 % fall and gives
    // 18040.
    CheckCases(&DaysRule10040, base,
               {
                   {"age 40, unchanged bar: 10080", Same, 10080},
                   {"low 321, above 32 % of the high", [](DaysBench &b) { b.candle(0, 330, 340, 321, 330); }, kTrend},
                   {"low 320, close above 32 %", [](DaysBench &b) { b.candle(0, 330, 340, 320, 330); }, 18170},
                   {"high 30 back", [](DaysBench &b) { b = DaysBench(); HighBack(b, 30); b.candle(0, 300, 310, 280, 300); },
                    18140},
                   {"no higher high before: age 0", [](DaysBench &b) { b = DaysBench(); b.candle(0, 300, 1000, 280, 300); },
                    18140},
                   {"a bar without a low neither raises the high nor stops the scan",
                    [](DaysBench &b) { b.candle(5, 0, 5000, 0, 0); }, 10080},
                   {"a bar lower than bar K stops the scan before the high",
                    [](DaysBench &b) { b.candle(10, 400, 500, 200, 450); }, kTrend},
                   {"the bar that stops the scan still counts",
                    [](DaysBench &b) { b.candle(10, 400, 2000, 200, 450); }, 18140},
                   {"down 9.4 % within 100 bars", [](DaysBench &b) { b.candle(0, 320, 330, 280, 290); }, 18040},
               });
}

// The rows sweep the age of the high and bar K's body while bar K keeps its 310 high and 280 low,
// so each row isolates one age or colour edge. A doji gives 10040 at ages 65 and 67, 18280 from 68
// to 118, and 18270 from 119. A white bar gives 10140 up to age 80 and 19040 at 81.
TEST(DaysRule10040, ClosesUnderTheLineByAgeAndCandle)
{
    // Bar K open = close 300 with the high `age` bars back (step 7).
    auto at = [](int age, int32_t open, int32_t close) {
        // Captures age, open and close by value, so the returned lambda stays usable when
        // CheckCases calls it after at() has returned.
        return [=](DaysBench &b) {
            HighBack(b, age);
            b.candle(0, open, 310, 280, close);
        };
    };
    // `what` is streamed into the failure message so a failing row can be told apart from the
    // others.
    struct Row {
        const char *what;
        int age;
        int32_t open, close;
        int32_t expected;
    } rows[] = {
        {"age 60, up to 2 % higher", 60, 300, 305, 10080},
        {"age 65, doji", 65, 300, 300, 10040},
        {"age 67, doji", 67, 300, 300, 10040},
        {"age 68, doji keeps 18280", 68, 300, 300, 18280},
        {"age 118, doji keeps 18280", 118, 300, 300, 18280},
        {"age 119, doji", 119, 300, 300, 18270},
        {"age 129, doji", 129, 300, 300, 18270},
        {"age 70, black", 70, 300, 295, 18150},
        {"age 70, white", 70, 290, 300, 10140},
        {"age 80, white", 80, 290, 300, 10140},
        {"age 81, white", 81, 290, 300, 19040},
        {"age 110, down 5.3 %, no shape before", 110, 300, 284, 18280},
    };
    // Each row builds a fresh bench, so the high placed for one row's age cannot leak into the
    // next row's scan.
    for (const Row &r : rows) {
        DaysBench b;
        at(r.age, r.open, r.close)(b);
        // Every row's age is at least 60, so this black bar never overwrites the high or bar K.
        b.body(1, 305, 300);  // a black bar K-1 inside the scan
        EXPECT_EQ(b.call(&DaysRule10040), r.expected) << r.what;
    }

    // Open 300 to close 284 is a 5.3 % fall with the high 110 back. A white bar K-1 turns the
    // result into 19150, and a black bar K-1 after a higher black bar K-2 (close 310 over 300)
    // turns it into 18130.
    CheckCases(&DaysRule10040, at(110, 300, 284),
               {
                   {"after a white bar K-1", [](DaysBench &b) { b.candle(1, 290, 305, 285, 300); }, 19150},
                   {"after a falling black bar K-2",
                    [](DaysBench &b) {
                        b.candle(1, 305, 310, 290, 300);
                        b.candle(2, 320, 330, 300, 310);
                    },
                    18130},
                   {"age 120 doji, LCN 3 and the window shape",
                    [&](DaysBench &b) {
                        // Resetting removes the base's high 110 back, so the scan finds only the
                        // high 120 back.
                        b = DaysBench();
                        at(120, 300, 300)(b);
                        b.candle(1, 305, 310, 290, 300);  // AL3 290 under AS2 310
                        // A doji with the high 120 back and a black bar K-1 would give 18270 on
                        // age alone; LCN 3 with these window fields gives 29995 instead.
                        b.x.LCN = 3;
                        b.x.AXKE = 100;
                        b.x.AXKEO = 110;
                        b.x.BAK = 50;
                    },
                    29995},
               });
}

TEST(DaysRule10040, ClosesAboveTheLineUnlessTheWindowShowsAPattern)
{
    // Close 330 above 32 % of the high, low 300 below it: 18170 or 29995.
    auto base = [](DaysBench &b) {
        HighBack(b, 40);
        b.candle(0, 325, 340, 300, 330);
        // The base sets no window field, so the unchanged bench finds no pattern and keeps 18170.
        b.body(1, 340, 335);
    };
    // Four white bars from the window high back.
    auto whiteBeforeHigh = [](int axke) {
        // The bars go at axke to axke + 3, each from 400 to 410, so the first of the four sits on
        // the window high's own bar.
        return [=](DaysBench &b) {
            b.x.LCN = 1;
            b.x.AXKE = axke;
            for (int d = 0; d < 4; ++d)
                b.candle(axke + d, 400, 420, 390, 410);
        };
    };
    // With LCN 2, AXKEO 121 gives 29995 and 120 gives 18170. The four white bars pass with the
    // high 117 or 125 back but not 126, so these rows pin both edges.
    CheckCases(&DaysRule10040, base,
               {
                   {"no pattern", Same, 18170},
                   {"LCN 2 white bar after black bar", [](DaysBench &b) {
                        b.x.LCN = 2; b.x.AXKE = 100; b.x.AXKEO = 121; b.x.KKE = 5;
                    }, 29995},
                   {"LCN 2 with AXKEO 120", [](DaysBench &b) {
                        b.x.LCN = 2; b.x.AXKE = 100; b.x.AXKEO = 120; b.x.KKE = 5;
                    }, 18170},
                   {"four white bars from the high 117 back", whiteBeforeHigh(117), 29995},
                   {"four white bars from the high 125 back", whiteBeforeHigh(125), 29995},
                   {"four white bars from the high 126 back", whiteBeforeHigh(126), 18170},
                   {"three white bars only",
                    [&](DaysBench &b) {
                        whiteBeforeHigh(120)(b);
                        // Makes the last of the four bars, 123 back, black (410 to 400), which
                        // leaves three white bars and the no-pattern 18170.
                        b.body(123, 410, 400);
                    },
                    18170},
               });
}

TEST(DaysRule10030, FourFallingBlackBars)
{
    // Four black bars of more than 3.5 %, each opening under the close before.
    auto patternA = [](DaysBench &b) {
        // The four falls are 1,000 to 950 (5 %), 940 to 900 (4.3 %), 890 to 850 (4.5 %) and 840 to
        // 760 (9.5 %), and each open is 10 under the close before it.
        b.candle(3, 1000, 1000, 950, 950);
        b.candle(2, 940, 940, 900, 900);
        b.candle(1, 890, 890, 850, 850);
        b.candle(0, 840, 840, 760, 760);
        // LCN 3 gives 10100. LCN 4 with AXKE 14 and AKKE 100 gives 10030, but AXKE 15 or AKKE 126
        // gives kTrend, and LCN 2 gives kTrend as well.
        b.x.LCN = 3;
    };
    CheckCases(&DaysRule10030, patternA,
               {
                   {"LCN 3", Same, 10100},
                   {"LCN 4, recent high and low", [](DaysBench &b) { b.x.LCN = 4; b.x.AKKE = 100; b.x.AXKE = 14; }, 10030},
                   {"LCN 4, high 15 back", [](DaysBench &b) { b.x.LCN = 4; b.x.AXKE = 15; }, kTrend},
                   {"LCN 4, low 126 back", [](DaysBench &b) { b.x.LCN = 4; b.x.AKKE = 126; }, kTrend},
                   {"LCN 2", [](DaysBench &b) { b.x.LCN = 2; }, kTrend},
                   {"bar K-2 opens above bar K-3's close", [](DaysBench &b) { b.candle(2, 960, 960, 900, 900); }, kTrend},
                   {"bar K-3 only 23 % above bar K's low", [](DaysBench &b) { b.candle(0, 840, 840, 775, 780); },
                    kTrend},
               });

    // Three deep black bars, bar K 27 % under bar K-2's open.
    auto patternB = [](DaysBench &b) {
        // Bar K's close of 700 is 30 % under bar K-2's 1,000 open. A close of 731 (26.9 % under)
        // gives kTrend, and so does bar K-1 falling 900 to 838 (6.9 %) instead of 900 to 830.
        b.body(2, 1000, 880);
        b.body(1, 900, 830);
        b.body(0, 800, 700);
    };
    CheckCases(&DaysRule10030, patternB,
               {
                   {"deep fall", Same, 29030},
                   {"bar K 26.9 % under", [](DaysBench &b) { b.body(0, 820, 731); }, kTrend},
                   {"bar K-1 down less than 7 %", [](DaysBench &b) { b.body(1, 900, 838); }, kTrend},
               });
}

TEST(DaysRule10130, ThreeBlackBarsAfterTrendClass0)
{
    // Three falling black bars of more than 3.5 % after a doji, opens not gapping.
    auto base = [](DaysBench &b) {
        b.flat(3, 1010);
        // Each bar falls about 5 % (1,000 to 950, 960 to 910, 920 to 870) and opens above the
        // close before it. `gapping` moves bars K-1 and K to open at 940 and 890, under 950 and
        // 900.
        b.body(2, 1000, 950);
        b.body(1, 960, 910);
        b.body(0, 920, 870);
        // LCN 2 is required: with LCN 1 the rule returns the incoming 0.
        b.x.LCN = 2;
    };
    auto gapping = [](DaysBench &b) {
        b.body(1, 940, 900);
        b.body(0, 890, 850);
    };
    CheckCases(
        &DaysRule10130, base,
        {
            {"no gaps", Same, 19110},
            {"no gaps, a window shape", [](DaysBench &b) {
                 // With these window fields, BAK 50 gives 29995; the next case changes only BAK,
                 // to 44, and the result falls back to 19110.
                 b.x.AKKE = 50; b.x.AKKEO = 70; b.x.AXKE = 5; b.x.AXKEO = 3; b.x.BAK = 50;
             }, 29995},
            {"no gaps, BAK 44 misses that shape", [](DaysBench &b) {
                 b.x.AKKE = 50; b.x.AKKEO = 70; b.x.AXKE = 5; b.x.AXKEO = 3; b.x.BAK = 44;
             }, 19110},
            {"gaps", gapping, 19120},
            {"gaps and the window shape", [&](DaysBench &b) {
                 gapping(b);
                 // The gapped run needs its own window values to reach 29995; the no-gap values
                 // above are not reused here.
                 b.x.AKKE = 87; b.x.AKKEO = 86; b.x.AXKE = 60; b.x.AXKEO = 58; b.x.BAK = 85;
             }, 29995},
            {"LCN 1", [](DaysBench &b) { b.x.LCN = 1; }, 0},
            {"bar K-2 down 3.5 % only", [](DaysBench &b) { b.body(2, 984, 950); }, 0},
        },
        0);
}

TEST(DaysRule10130, ThreeBlackBarsAfterTrendClass9)
{
    auto base = [](DaysBench &b) {
        b.flat(3, 1010);
        b.body(2, 1000, 950);
        b.body(1, 960, 910);
        b.body(0, 920, 870);
        b.x.LCN = 3;
        b.x.AXKE = 20;
        // No limit-down day keeps the STK check out of the way; STK 32 in the 130 % case gives
        // kTrend.
        b.x.STK = kNoLimitDay;
    };
    // The result depends on bar K-4's open against bar K's 870 close: 1,050 is 120.7 % and gives
    // 19580, while 1,131 is 130 % and gives 10130. At 130 %, AXKE 12 instead of 20 gives kTrend.
    CheckCases(&DaysRule10130, base,
               {
                   {"bar K-4 opens under 120 % of the close", Same, 19510},
                   {"bar K-4 opens at 1,050 (120.7 %)", [](DaysBench &b) { b.body(4, 1050, 1040); }, 19580},
                   {"bar K-4 opens 1,131 (130 %), LCN 3", [](DaysBench &b) { b.body(4, 1131, 1100); }, 10130},
                   {"130 %, high 12 back", [](DaysBench &b) { b.body(4, 1131, 1100); b.x.AXKE = 12; }, kTrend},
                   {"130 %, limit-down bar 32 back", [](DaysBench &b) { b.body(4, 1131, 1100); b.x.STK = 32; }, kTrend},
                   {"130 %, bar K at the limit-down price",
                    [](DaysBench &b) {
                        // An open of 1,300 keeps bar K-4 well over 130 % of the new 760 close, so
                        // only bar K's limit-down close can turn the result to kTrend.
                        b.body(4, 1300, 1100);
                        b.body(0, 920, 760);  // 910 - 150
                    },
                    kTrend},
                   {"130 %, LCN 2, the volume peak elsewhere",
                    [](DaysBench &b) {
                        b.body(4, 1131, 1100);
                        b.x.LCN = 2;
                        // BBX is set with no bar volume matching it, and the result is 19390.
                        b.x.BBX = 5e6;
                    },
                    19390},
                   {"130 %, LCN 2, bar K-1 the window's volume peak",
                    [](DaysBench &b) {
                        b.body(4, 1131, 1100);
                        b.x.LCN = 2;
                        // Writing the same 5e6 into VolRef(K - 1, 1) makes bar K-1 match BBX, and
                        // the result moves from 19390 to 20110.
                        b.x.VolRef(K - 1, 1) = 5e6;
                        b.x.BBX = 5e6;
                    },
                    20110},
                   {"three gap-down opens",
                    [](DaysBench &b) {
                        // With these opens, bar K-2's 1,000 is under the doji's 1,010, 940 is
                        // under 950 and 890 is under 900: three gap-down opens, giving 19310. A
                        // bar K closing 915, over 910, gives 19320, and falling from 1,020 to 915
                        // (10.3 %) gives 20020.
                        b.body(1, 940, 900);
                        b.body(0, 890, 850);
                    },
                    19310},
                   {"closes not falling", [](DaysBench &b) { b.body(0, 960, 915); }, 19320},
                   {"closes not falling, bar K down 10.3 %", [](DaysBench &b) { b.body(0, 1020, 915); }, 20020},
               });

    // Bar K-3 a fourth large black bar.
    CheckCases(&DaysRule10130,
               [&](DaysBench &b) {
                   // Replaces the doji at K-3 with a black bar from 1,100 to 1,000. Bar K-4
                   // opening at 1,000 (115 % of 870) gives 18240 and at 1,200 (138 %) gives 19240.
                   // AX 1,500 over AK 1,000 (1.5) brings 29995, which AK 0 loses.
                   base(b);
                   b.body(3, 1100, 1000);
               },
               {
                   {"bar K-4 open under 130 %", [](DaysBench &b) { b.body(4, 1000, 1000); }, 18240},
                   {"bar K-4 open at 130 %", [](DaysBench &b) { b.body(4, 1200, 1150); }, 19240},
                   {"window shape, AX/AK 1.5", [](DaysBench &b) {
                        b.x.AXKE = 5; b.x.AXKEO = 6; b.x.AKKE = 80; b.x.AKKEO = 80; b.x.BAK = 40;
                        b.x.AX = 1500; b.x.AK = 1000;
                    }, 29995},
                   {"window shape without a window low", [](DaysBench &b) {
                        b.x.AXKE = 5; b.x.AXKEO = 6; b.x.AKKE = 80; b.x.AKKEO = 80; b.x.BAK = 40;
                        b.x.AX = 1500; b.x.AK = 0;
                    }, 18240},
               });
}

TEST(DaysRule10130, ALowAfterTheHighLooksAtTheLineWhereTheRiseBegan)
{
    // 130 % above on bar K-4, LCN 3, the lowest low 15 bars after the high. The
    // fall run began 5 bars back, and the rise stored there began 10 bars before.
    auto base = [](DaysBench &b) {
        b.flat(3, 1010);
        b.body(2, 1000, 950);
        b.body(1, 960, 910);
        b.body(0, 920, 870);
        b.body(4, 1131, 1100);
        b.x.LCN = 3;
        b.x.AXKE = 20;
        b.x.STK = kNoLimitDay;
        // With ABTK 15 the rule reads the line; ABTK 14 skips it, and the base result 10130
        // stands.
        b.x.ABTK = 15;
        b.x.KKE = 5;
        b.x.IndRef(K - 5, 18) = 10.7;  // read as 10 bars
    };
    CheckCases(&DaysRule10130, base,
               {
                   {"close under that line", [](DaysBench &b) { b.line(15, 871); }, 10130},
                   {"close on that line", [](DaysBench &b) { b.line(15, 870); }, kTrend},
                   {"low 14 bars after the high: the line is not read", [](DaysBench &b) { b.x.ABTK = 14; }, 10130},
                   {"a damaged rise length far back reads a bar of zeros",
                    [](DaysBench &b) { b.line(15, 871); b.x.IndRef(K - 5, 18) = 1e12; }, kTrend},
                   {"a damaged negative rise length reads a bar of zeros",
                    [](DaysBench &b) { b.line(15, 871); b.x.IndRef(K - 5, 18) = -1e12; }, kTrend},
               });
}

TEST(DaysRule19140, ThreeBlackBarsAfterAFall)
{
    auto base = [](DaysBench &b) {
        // Each open is under the close before it (1,000 under 1,010, 940 under 950, 890 under
        // 900), and bar K's 840 close is 16 % under bar K-2's 1,000 open.
        b.flat(3, 1010);
        b.body(2, 1000, 950);
        b.body(1, 940, 900);
        // Bar K opening at 905, above 900, gives 19490. A close of 851 (14.9 % under 1,000) gives
        // kTrend, and bar K-1 from 920 to 900 (2.2 %) fails too. A black bar K-3 from 1,050 to
        // 1,010 gives 19300 with gaps and 19230 without.
        b.body(0, 890, 840);
    };
    CheckCases(&DaysRule19140, base,
               {
                   {"gap-down opens", Same, 19340},
                   {"bar K opens above bar K-1's close", [](DaysBench &b) { b.body(0, 905, 840); }, 19490},
                   {"bar K 30 % under bar K-2's open", [](DaysBench &b) { b.body(0, 800, 760); }, 19140},
                   {"large black bar K-3, gaps", [](DaysBench &b) { b.body(3, 1050, 1010); }, 19300},
                   {"large black bar K-3, no gaps",
                    [](DaysBench &b) {
                        b.body(3, 1050, 1010);
                        b.body(0, 905, 840);
                    },
                    19230},
                   {"bar K 14.9 % under bar K-2's open", [](DaysBench &b) { b.body(0, 890, 851); }, kTrend},
                   {"bar K-3 closes at bar K-2's close", [](DaysBench &b) { b.flat(3, 950); }, kTrend},
                   {"bar K-1 down 2.1 %", [](DaysBench &b) { b.body(1, 920, 900); }, kTrend},
               });
}

TEST(DaysRule19070, FourGappingBlackBars)
{
    auto patternA = [](DaysBench &b) {
        // Bar K-4's 1,500 open is 53 % over bar K's 980 close, and bar K falls 20 from 1,000 (2
        // %). Each open is under the close before it: 1,300, 1,200, 1,100 and 1,000 under 1,400,
        // 1,250, 1,150 and 1,050.
        b.body(4, 1500, 1400);
        b.body(3, 1300, 1250);
        b.body(2, 1200, 1150);
        b.body(1, 1100, 1050);
        // Bar K from 990 to 978 (1.2 %), or a white bar K-4 opening at 1,250 (27.6 % over 980),
        // gives 19440. A white bar K-4 closing at 1,260 puts bar K-3's 1,300 open above it, so the
        // rule falls to pattern B's 19410.
        b.body(0, 1000, 980);
    };
    CheckCases(&DaysRule19070, patternA,
               {
                   {"bar K-4 opens 53 % above, bar K down 2 % (pattern B would give 19410)", Same, 19070},
                   {"LCN 4 window shape", [](DaysBench &b) {
                        // With LCN 4 and these window fields, BAK 2 gives 29995 and BAK 3 keeps
                        // 19070.
                        b.x.LCN = 4; b.x.AXKE = 5; b.x.AXKEO = 6; b.x.BAK = 2; b.x.AKKE = 0;
                    }, 29995},
                   {"window shape without the volume peak near", [](DaysBench &b) {
                        b.x.LCN = 4; b.x.AXKE = 5; b.x.AXKEO = 6; b.x.BAK = 3; b.x.AKKE = 0;
                    }, 19070},
                   {"bar K down 1.3 % or less", [](DaysBench &b) { b.body(0, 990, 978); }, 19440},
                   {"bar K-4 opens 27.6 % above", [](DaysBench &b) { b.body(4, 1250, 1350); }, 19440},
                   {"bar K-3 opens above bar K-4's close: pattern B", [](DaysBench &b) { b.body(4, 1150, 1260); }, 19410},
               });

    // Black bars K and K-3, K-1 and K-2 black or doji, no gaps needed.
    auto patternB = [](DaysBench &b) {
        b.flat(4, 1300);
        // Bar K-3's 1,400 open is compared with bar K's close: 950 gives 47 % (19550), 1,050 gives
        // 33 % (19410), 1,120 gives 25 % (19360) and 1,180 gives 18.6 % (kTrend). A doji on K-1 or
        // K-2 gives 19250, and a white bar K-1 gives kTrend.
        b.body(3, 1400, 1300);
        b.body(2, 1250, 1200);
        b.body(1, 1150, 1100);
        b.body(0, 1000, 950);
    };
    CheckCases(&DaysRule19070, patternB,
               {
                   {"bar K-3 opens 47 % above", Same, 19550},
                   {"doji on bar K-1", [](DaysBench &b) { b.flat(1, 1100); }, 19250},
                   {"doji on bar K-2", [](DaysBench &b) { b.flat(2, 1200); }, 19250},
                   {"white bar K-1", [](DaysBench &b) { b.body(1, 1100, 1150); }, kTrend},
                   {"bar K-3 opens 33 % above", [](DaysBench &b) { b.body(0, 1080, 1050); }, 19410},
                   {"bar K-3 opens 25 % above", [](DaysBench &b) { b.body(0, 1150, 1120); }, 19360},
                   {"bar K-3 opens 18.6 % above", [](DaysBench &b) { b.body(0, 1200, 1180); }, kTrend},
               });
}

TEST(DaysRule18200, AFallBelowAFallingSidewaysLine)
{
    // Line 1,100 to 1,000; LCN 4 over 5 bars; bar K down 6.25 % opening under
    // bar K-1's close, which opened under bar K-2's.
    auto base = [](DaysBench &b) {
        // The line falls from 1,100 on bar K-1 to 1,000 on bar K; a flat line at 1,000 gives
        // kTrend.
        b.line(1, 1100);
        b.line(0, 1000);
        b.x.LCN = 4;
        b.x.KKE = 5;
        b.body(2, 1050, 1010);
        b.body(1, 1000, 970);
        // Bar K opens at 960, under bar K-1's 970 close, and falls to 900 (6.25 %). Bar K-1 opens
        // at 1,000, under bar K-2's 1,010 close.
        b.candle(0, 960, 960, 900, 900);
        b.body(3, 1080, 1060);
    };
    CheckCases(&DaysRule18200, base,
               {
                   {"gap-down opens", Same, 18200},
                   {"a 19 % gap on the bar of the lowest low, volume peak one back",
                    [](DaysBench &b) {
                        // Bar K-2's 1,250 low is 19 % over bar K-1's 1,050 high; with AKKE 0 and
                        // BAK 1 this gives 29995.
                        b.candle(2, 1300, 1320, 1250, 1260);
                        b.candle(1, 1040, 1050, 960, 970);
                        b.x.AKKE = 0;
                        b.x.BAK = 1;
                    },
                    29995},
                   {"bar K opens above bar K-1's close, bar K-3's high 30 % above",
                    [](DaysBench &b) {
                        // Opening at 980, above 970, drops the gap. Bar K-3's 1,200 high, 33 %
                        // over bar K's 900 close, then gives 19010; without that high the result
                        // is kTrend.
                        b.candle(0, 980, 980, 900, 900);
                        b.candle(3, 1080, 1200, 1050, 1060);
                    },
                    19010},
                   {"bar K opens above bar K-1's close, bar K-3's high not 30 % above",
                    [](DaysBench &b) { b.candle(0, 980, 980, 900, 900); }, kTrend},
                   {"bar K down 2.2 % after a black bar", [](DaysBench &b) { b.body(0, 920, 900); }, 19590},
                   {"bar K down 2.2 % after a white bar",
                    [](DaysBench &b) {
                        b.body(0, 920, 900);
                        // After a white bar K-1, the 2.2 % fall (920 to 900) gives kTrend, while
                        // after the base's black bar it gives 19590. KKE 8 gives 19090, LCN 3
                        // gives 19030 (19280 without the gap), and LCN 2 gives kTrend.
                        b.body(1, 960, 970);
                    },
                    kTrend},
                   {"run 8 back", [](DaysBench &b) { b.x.KKE = 8; }, 19090},
                   {"LCN 3", [](DaysBench &b) { b.x.LCN = 3; }, 19030},
                   {"LCN 3, no gap", [](DaysBench &b) { b.x.LCN = 3; b.candle(0, 980, 980, 900, 900); }, 19280},
                   {"LCN 2", [](DaysBench &b) { b.x.LCN = 2; }, kTrend},
                   {"line flat", [](DaysBench &b) { b.line(1, 1000); }, kTrend},
                   {"close on the line, bar K-3's high 40 % above",
                    [](DaysBench &b) {
                        // With bar K closing on the line at 900, bar K-3's 1,300 high (44 % over)
                        // gives 19060. Without it a black bar K-1 gives 19420, and KKE 8 gives
                        // kTrend.
                        b.line(0, 900);
                        b.candle(3, 1080, 1300, 1050, 1060);
                    },
                    19060},
                   {"close on the line after a black bar", [](DaysBench &b) { b.line(0, 900); }, 19420},
                   {"close on the line, run 8 back", [](DaysBench &b) { b.line(0, 900); b.x.KKE = 8; }, kTrend},
               });
}

TEST(DaysRule18210, ATwelveBarFallOfMoreThan35Percent)
{
    // Rate of change -41; bar K down 12 % with a shadow under its close; bar
    // K-1 black with a lower shadow; ordinary bars K-4 to K-6.
    auto base = [](DaysBench &b) {
        // A rate of change of -41 is under -40. At -40 or -36 the result drops to 19400, and at
        // -35 it is kTrend.
        b.roc12(-41);
        // Bar K falls from 1,000 to 880 (12 %) with its 850 low under the close. A close of 905
        // (9.5 %), or no shadows, gives 19400.
        b.candle(0, 1000, 1010, 850, 880);
        // Bar K-1 is black from 1,100 to 1,020 with a 1,000 low under its close. A doji or an
        // unshadowed black bar gives 19400, but a white bar with an upper shadow still gives
        // 18210.
        b.candle(1, 1100, 1120, 1000, 1020);
        for (int back = 4; back <= 6; ++back)
            b.candle(back, 1200, 1250, 1150, 1180);
    };
    CheckCases(&DaysRule18210, base,
               {
                   {"both candles shadowed", Same, 18210},
                   {"rate of change exactly -40: step 2 needs below -40", [](DaysBench &b) { b.roc12(-40); }, 19400},
                   {"rate of change -36", [](DaysBench &b) { b.roc12(-36); }, 19400},
                   {"rate of change -35", [](DaysBench &b) { b.roc12(-35); }, kTrend},
                   {"bar K without shadows", [](DaysBench &b) { b.candle(0, 1000, 1000, 880, 880); }, 19400},
                   {"bar K down 9.5 %", [](DaysBench &b) { b.candle(0, 1000, 1010, 850, 905); }, 19400},
                   {"doji bar K-1", [](DaysBench &b) { b.candle(1, 1050, 1100, 1000, 1050); }, 19400},
                   {"bar K-1 black without shadows", [](DaysBench &b) { b.body(1, 1100, 1020); }, 19400},
                   {"bar K-1 white with an upper shadow", [](DaysBench &b) { b.candle(1, 1000, 1120, 1000, 1100); },
                    18210},
                   {"limit-down close and two one-price bars before",
                    [](DaysBench &b) {
                        // Bar K-4 closes on its 1,150 low, and bars K-5 and K-6 are one-price bars
                        // at 1,300 and 1,400; together they give 29995.
                        b.candle(4, 1200, 1250, 1150, 1150);
                        b.flat(5, 1300);
                        b.flat(6, 1400);
                    },
                    29995},
                   {"window shape", [](DaysBench &b) {
                        b.x.AXKE = 10; b.x.AXKEO = 10; b.x.AKKE = 63; b.x.AKKEO = 62; b.x.BAK = 7;
                    }, 29995},
                   {"LCN 2, volume peak before the low", [](DaysBench &b) {
                        // BAK 89 puts the volume peak one bar further back than the low at AKKE
                        // 88.
                        b.x.LCN = 2; b.x.AKKE = 88; b.x.BAK = 89;
                    }, 29995},
               });
}

TEST(DaysRule19130, TwoBlackBarsOfMoreThan7Percent)
{
    auto base = [](DaysBench &b) {
        // Bar K-1 falls 90 from 990 (9.1 %) and bar K falls 90 from 890 (10.1 %), closing at 800,
        // 20 % under the doji's 1,000.
        b.flat(2, 1000);
        b.body(1, 990, 900);
        b.body(0, 890, 800);
    };
    CheckCases(
        &DaysRule19130, base,
        {
            {"trend class 0", Same, 19130},
            {"trend class 0, window shape", [](DaysBench &b) {
                 b.x.AXKE = 30; b.x.AXKEO = 30; b.x.AKKE = 90; b.x.AKKEO = 90; b.x.BAK = 0;
             }, 29995},
            {"trend class 9", Same, 19470, kTrend},
            {"trend class 9, bar K-1 stored a rise score of 1",
             [](DaysBench &b) { b.x.IndRef(K - 1, 17) = 1; }, 26130, kTrend},
            {"trend class 9, rise score 1, low 129 back",
             [](DaysBench &b) {
                 // With kTrend incoming, IndRef(K - 1, 17) = 1 gives 26130 instead of 19470, but
                 // AKKE 129 brings back 19470.
                 b.x.IndRef(K - 1, 17) = 1;
                 b.x.AKKE = 129;
             },
             19470, kTrend},
            {"bar K 10.5 % under bar K-2's open", [](DaysBench &b) { b.body(0, 970, 895); }, 19270},
            {"bar K 8.4 % under bar K-2's open",
             [](DaysBench &b) {
                 // An open of 950 on bar K-2 puts bar K's 870 close 8.4 % under it, giving 19260,
                 // while 895 under 1,000 (10.5 %) gives 19270. Bar K from 860 to 800 (7 %), or bar
                 // K closing at K-1's 900, returns the incoming 0.
                 b.candle(2, 950, 1000, 940, 990);
                 b.body(1, 1000, 920);
                 b.body(0, 950, 870);
             },
             19260},
            {"bar K down 7 % only", [](DaysBench &b) { b.body(0, 860, 800); }, 0},
            {"bar K closes at bar K-1's close", [](DaysBench &b) { b.body(0, 990, 900); }, 0},
        },
        0);
}
