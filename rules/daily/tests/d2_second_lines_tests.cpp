// The D2 rules for falls against lines and for the bars after a buy sign
// (DaysRule18120 to DaysRule10060) on bars set by hand: each table starts from
// one state and changes one thing per case.
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/tests/d2_second_bench.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::days_testing;

// Checks the result codes of DaysRule18120 through DaysRule10060 on benches built from candles, 9-
// and 26-bar averages set as averages(back, nine, twentysix), sideways line values, codes stored
// on earlier bars, and window fields. DeclineFrom lays a steady fall of 10 a bar from an anchor.
// PriceDivisor sets StockBT[1], the divisor of the price scale that DaysRule19530 and 18190 use to
// choose a line length. Lines fills the sideways line from bar K backwards. Most tests give
// CheckCases a base and named edits; some loop directly, passing an incoming code, and for the
// sideways-line rules an ASB12 seed, through DaysBench::call.
TEST(DaysRule18120, ABlackBarAt70PercentOfThe26BarAverage)
{
    auto base = [](DaysBench &b) {
        // A close of 699 is under 700, which is 70 % of the 1,000 26-bar average. A close of 701
        // gives kTrend, and so does a white bar.
        b.averages(0, 900, 1000);
        b.body(0, 750, 699);
    };
    CheckCases(&DaysRule18120, base,
               {
                   {"close 699", Same, 18120},
                   {"close 701", [](DaysBench &b) { b.body(0, 750, 701); }, kTrend},
                   {"white bar", [](DaysBench &b) { b.body(0, 650, 699); }, kTrend},
               });
}

TEST(DaysRule19520, FiveBlackBars)
{
    auto base = [](DaysBench &b) {
        // Each of the five black bars opens under the close before it (1,140 under 1,150, down to
        // 1,000 under 1,010). Bar K-4's 1,200 open is 22.4 % over bar K's 980 close; 1,170 (19.4
        // %) fails.
        b.body(4, 1200, 1150);
        b.body(3, 1140, 1100);
        b.body(2, 1090, 1050);
        b.body(1, 1040, 1010);
        b.body(0, 1000, 980);
        // Bar K-3's 9-bar average of 1,100 is over its 1,000 26-bar average, and equal averages
        // give kTrend. A 10 % bar K (1,000 to 900) gives 19560 instead of 19520.
        b.averages(3, 1100, 1000);
    };
    CheckCases(&DaysRule19520, base,
               {
                   {"bar K down 2 %", Same, 19520},
                   {"bar K down 10 %", [](DaysBench &b) { b.body(0, 1000, 900); }, 19560},
                   {"bar K-4 opens 19.4 % above bar K's close", [](DaysBench &b) { b.body(4, 1170, 1150); }, kTrend},
                   {"averages equal on bar K-3", [](DaysBench &b) { b.averages(3, 1000, 1000); }, kTrend},
                   {"doji bar K-2", [](DaysBench &b) { b.flat(2, 1050); }, kTrend},
               });
}

TEST(DaysRule19540, ATenPercentBarUnderTheFourClosesBefore)
{
    auto base = [](DaysBench &b) {
        // Bars K-6 and K-5 share a 1,000 low; lowering bar K-6's low to 999 gives kTrend.
        b.candle(6, 1050, 1100, 1000, 1080);
        b.candle(5, 1100, 1120, 1000, 1050);
        b.body(4, 1010, 1000);
        b.body(3, 990, 980);
        b.body(2, 970, 960);
        b.body(1, 960, 950);
        // Bar K falls 150 from 1,000 (15 %) to 850, under the 1,000, 980, 960 and 950 closes of
        // bars K-4 to K-1. Opening at 939 cuts the fall to 9.5 % and fails, and so does bar K-3
        // closing at 840, under 850.
        b.body(0, 1000, 850);
        b.averages(0, 900, 1000);
        // Bar K-5's 9-bar average of 1,100 is over bar K's 1,000 26-bar average; 1,000 gives
        // kTrend.
        b.averages(5, 1100, 1050);
    };
    CheckCases(&DaysRule19540, base,
               {
                   {"all conditions", Same, 19540},
                   {"bar K-6's low under bar K-5's", [](DaysBench &b) { b.candle(6, 1050, 1100, 999, 1080); }, kTrend},
                   {"bar K-5's 9-bar average at bar K's 26-bar average", [](DaysBench &b) { b.averages(5, 1000, 1050); },
                    kTrend},
                   {"bar K-3 closed lower", [](DaysBench &b) { b.body(3, 990, 840); }, kTrend},
                   {"bar K down 9.5 %", [](DaysBench &b) { b.body(0, 939, 850); }, kTrend},
               });
}

namespace {

// A decline of 10 a bar from the anchor `n` bars back (close 1,000, low 990):
// black bars closing 10 lower each, lows 5 under the close; bar K black from
// 900 to `close`.
void DeclineFrom(DaysBench &b, int n, int32_t close)
{
    b.candle(n, 1010, 1010, 990, 1000);
    for (int back = n - 1; back >= 1; --back) {
        // For n = 9 the bars from K-8 to K-1 close from 990 down to 920. Each is black with a
        // 10-point body, its high on its open and a 5-point lower shadow.
        const int32_t c = 1000 - 10 * (n - back);
        b.candle(back, c + 10, c + 10, c - 5, c);
    }
    // Bar K has its high on its 900 open and its low on the close, so it has no lower shadow.
    b.candle(0, 900, 900, close, close);
}

// The cases show a divisor of 0 behaving like 1.
void PriceDivisor(DaysBench &b, int32_t bt) { b.view.registered.StockBT[1] = bt; }

}  // namespace

TEST(DaysRule19530, ABreakBelowAShortDeclineLine)
{
    // Nine bars: the line drops 102 (850) or 112 (800) to bar K; the price scale
    // is 850 or 800 (at least 400: the 9-bar line).
    CheckCases(&DaysRule19530, [](DaysBench &b) { DeclineFrom(b, 9, 850); },
               {
                   {"five black bars", Same, 19530},
                   {"a white bar K-2, bar K down 5.6 %", [](DaysBench &b) { b.body(2, 960, 970); }, kTrend},
                   {"a white bar K-2, bar K down 10.5 %",
                    [](DaysBench &b) {
                        // With a white bar K-2 (960 to 970), bar K falling from 900 to 850 (5.6 %)
                        // fails, while falling from 950 to 850 (10.5 %) gives 19570.
                        b.body(2, 960, 970);
                        // These also fail: bar K closing at 880 (4.3 % under bar K-1's 920), an
                        // anchor low of 850, or a low of 859 four bars back, 1.1 % over the close.
                        // An all-zero bar five back still gives 19530.
                        b.candle(0, 950, 950, 850, 850);
                    },
                    19570},
                   {"white bar K", [](DaysBench &b) { b.candle(0, 840, 850, 840, 850); }, kTrend},
                   {"bar K only 4.3 % under bar K-1's close", [](DaysBench &b) { b.candle(0, 900, 900, 880, 880); },
                    kTrend},
                   {"the anchor's low at bar K's close", [](DaysBench &b) { b.candle(9, 1010, 1010, 850, 1000); },
                    kTrend},
                   {"a low on the way only 1.1 % above bar K's close",
                    [](DaysBench &b) { b.candle(4, 960, 960, 859, 950); }, kTrend},
                   {"a bar without trades on the way is left out of the fit",
                    [](DaysBench &b) { b.candle(5, 0, 0, 0, 0); }, 19530},
               });

    // The price scale: 800 / 2 = 400 takes the 9-bar line, 800 / 3 the 13-bar one,
    // whose anchor here holds no bar.
    CheckCases(&DaysRule19530, [](DaysBench &b) { DeclineFrom(b, 9, 800); },
               {
                   {"scale 800", Same, 19530},
                   {"scale exactly 400", [](DaysBench &b) { PriceDivisor(b, 2); }, 19530},
                   {"scale 266", [](DaysBench &b) { PriceDivisor(b, 3); }, kTrend},
                   {"a divisor of 0 counts as 1", [](DaysBench &b) { PriceDivisor(b, 0); }, 19530},
               });
    // The scale 800 / 3 picks the 13-bar line, and this decline starts 13 back, so the anchor
    // holds a bar and the rule gives 19530 again.
    CheckCases(&DaysRule19530,
               [](DaysBench &b) {
                   DeclineFrom(b, 13, 800);
                   PriceDivisor(b, 3);
               },
               {
                   {"scale 266 on a 13-bar decline", Same, 19530},
               });
}

TEST(DaysRule18190, ABreakBelowALongDeclineLine)
{
    // Sixteen bars after the anchor 17 back: the line drops D = 170 to L = 830;
    // bar K opens 830 (after a black bar K-1 opening 850).
    auto base = [](DaysBench &b) {
        // DeclineFrom(17, 790) leaves bar K-1 from 850 to 840 and the anchor at 1,000, 17 back.
        // The next line reopens bar K at 830, under 850.
        DeclineFrom(b, 17, 790);
        b.candle(0, 830, 830, 790, 790);
    };
    CheckCases(&DaysRule18190, base,
               {
                   {"a break", Same, 19330},
                   {"bar K opens 8.2 % above bar K-1's open", [](DaysBench &b) { b.candle(0, 920, 920, 790, 790); },
                    26120},
                   {"bar K opens 3.5 % above, the window low far under the high",
                    [](DaysBench &b) {
                        // Opening at 880 is 3.5 % over bar K-1's 850 open. With AX 1,000 and AK
                        // 300 this gives 18190 when AKKE is 5 and 19330 when AKKE is 0. An open of
                        // 920 (8.2 %) gives 26120 with no window change.
                        b.candle(0, 880, 880, 790, 790);
                        b.x.AX = 1000;
                        b.x.AK = 300;
                        b.x.AKKE = 5;
                    },
                    18190},
                   {"the same on the bar of the window low",
                    [](DaysBench &b) {
                        b.candle(0, 880, 880, 790, 790);
                        b.x.AX = 1000;
                        b.x.AK = 300;
                        // These give kTrend: bar K falling only from 810 to 790, a 790 low on bar
                        // K-7 or on the anchor, or bar K-1 closing at 875, only 12.5 % under the
                        // anchor's 1,000.
                        b.x.AKKE = 0;
                    },
                    19330},
                   {"bar K down 2.4 % or less", [](DaysBench &b) { b.candle(0, 810, 810, 790, 790); }, kTrend},
                   {"a low on the way at bar K's close", [](DaysBench &b) { b.candle(7, 910, 910, 790, 900); }, kTrend},
                   {"the anchor's low at bar K's close", [](DaysBench &b) { b.candle(17, 1010, 1010, 790, 1000); },
                    kTrend},
                   {"bar K-1 only 12.5 % under the anchor",
                    [](DaysBench &b) { b.candle(1, 885, 885, 870, 875); }, kTrend},
               });

    // Close 800 at the line's margin: 0.964 x 830 = 800.1.
    CheckCases(&DaysRule18190,
               [&](DaysBench &b) {
                   base(b);
                   // A close of 800 is just under 800.1. With the scale at 800 the 16-bar line
                   // gives 19330. Divisor 2 switches to the 25-bar line, whose anchor 25 back
                   // holds no bar, so the result is kTrend.
                   b.candle(0, 830, 830, 800, 800);
               },
               {
                   {"scale 800: the 16-bar line", Same, 19330},
                   {"scale exactly 400: the 25-bar line, whose anchor holds no bar",
                    [](DaysBench &b) { PriceDivisor(b, 2); }, kTrend},
               });
}

TEST(DaysRule10020, AFallUnderThe26BarAverageTheDayAfterABuySign)
{
    // Bar K down 1.1 % with a long lower shadow, 13 % under the 26-bar average,
    // the day after a buy code; bar K-129 traded.
    auto base = [](DaysBench &b) {
        // Bar K's 870 close is 13 % under the 1,000 26-bar average; against 966 it is 9.9 % under
        // and fails.
        b.averages(0, 950, 1000);
        // Bar K falls 10 from 880 (1.1 %), and its 790 low leaves a lower shadow of 80, eight
        // times the body.
        b.candle(0, 880, 890, 790, 870);
        // Buy codes of 15000 and 17999 pass, while 18000 and 10000 give kTrend.
        b.code(1, 15000);
        // Bar K-129 must have traded; a zero close there gives kTrend.
        b.flat(129, 500);
        b.x.BAK = 10;
        // Bar K-11 is the bar before the volume peak at BAK 10. As a one-price bar it blocks the
        // white-bar result 18060.
        b.candle(11, 500, 520, 480, 510);
    };
    auto white = [](DaysBench &b) { b.candle(0, 850, 870, 840, 870); };
    CheckCases(&DaysRule10020, base,
               {
                   {"after 15000", Same, 10020},
                   {"after 17999", [](DaysBench &b) { b.code(1, 17999); }, 10020},
                   {"after 18000", [](DaysBench &b) { b.code(1, 18000); }, kTrend},
                   {"after 10000", [](DaysBench &b) { b.code(1, 10000); }, kTrend},
                   {"bar K-129 without a close", [](DaysBench &b) { b.flat(129, 0); }, kTrend},
                   {"close 10 % under the average", [](DaysBench &b) { b.averages(0, 950, 966); }, kTrend},
                   {"white bar K", white, 18060},
                   {"white bar K, a one-price bar before the volume peak",
                    [&](DaysBench &b) {
                        white(b);
                        b.flat(11, 500);
                    },
                    kTrend},
                   {"white bar K, the volume peak on row 1: row 0 before it reads no range",
                    [&](DaysBench &b) {
                        white(b);
                        // With BAK = K - 1 the peak sits on row 1, and the bar before it is row 0,
                        // which reads no range.
                        b.x.BAK = K - 1;
                    },
                    kTrend},
                   {"white bar K and the window shape",
                    [&](DaysBench &b) {
                        white(b);
                        // A white bar K with BAK 40, a ranged bar K-41 and these window fields
                        // gives 29995.
                        b.x.BAK = 40; b.x.AXKE = 40; b.x.AXKEO = 40; b.x.AKKE = 78; b.x.AKKEO = 75;
                        b.candle(41, 500, 520, 480, 510);
                    },
                    29995},
                   {"white bar K up 30.6 %", [](DaysBench &b) { b.candle(0, 650, 870, 640, 849); }, 13260},
                   {"black bar K without the shadow", [](DaysBench &b) { b.candle(0, 890, 895, 860, 870); }, 13260},
                   {"black bar K without the shadow, rise score 1 and the window shape",
                    [](DaysBench &b) {
                        // Without the long shadow (low 860) a black bar K gives 13260, as does a
                        // 30.6 % white bar from 650 to 849.
                        b.candle(0, 890, 895, 860, 870);
                        // LCN2 1 with AXKE 50 and AXKEO 48 turns that 13260 into 29995.
                        b.x.LCN2 = 1; b.x.AXKE = 50; b.x.AXKEO = 48;
                    },
                    29995},
               });
}

TEST(DaysRule19450, AHammerUnderAFallingAverage)
{
    auto base = [](DaysBench &b) {
        // The 9-bar average of 890 is 89 % of the 1,000 26-bar average; 900 (90 %) gives kTrend.
        b.averages(0, 890, 1000);
        // Bar K opens at 900 and closes on its 920 high, with a lower shadow of 50, 2.5 times its
        // 20 body. A shadow of 40 (twice the body) fails, and so does a 921 high.
        b.candle(0, 900, 920, 850, 920);
        // Bar K-1 must be black. A white bar from 900 to 910 gives kTrend, and so does a one-price
        // bar K.
        b.body(1, 950, 910);
    };
    CheckCases(&DaysRule19450, base,
               {
                   {"hammer", Same, 19450},
                   {"close under the high", [](DaysBench &b) { b.candle(0, 900, 921, 850, 920); }, kTrend},
                   {"lower shadow twice the body", [](DaysBench &b) { b.candle(0, 900, 920, 860, 920); }, kTrend},
                   {"9-bar average 90 % of the 26-bar", [](DaysBench &b) { b.averages(0, 900, 1000); }, kTrend},
                   {"after a white bar", [](DaysBench &b) { b.body(1, 900, 910); }, kTrend},
                   {"a one-price bar K", [](DaysBench &b) { b.flat(0, 920); }, kTrend},
               });
}

namespace {

// The sideways line of bars K, K-1, ... in this order.
void Lines(DaysBench &b, std::initializer_list<int32_t> lines)
{
    // Each value goes one bar further back, starting at bar K.
    int back = 0;
    for (int32_t v : lines)
        b.line(back++, v);
}

}  // namespace

TEST(DaysRule19380, ALongFallOfTheSidewaysLineOncePerFall)
{
    // Line 500 on bars K and K-1, 1,000 on bar K-2, 900 on K-3: (1 - 0.5) x 10 = 5.
    auto base = [](DaysBench &b) { Lines(b, {500, 500, 1000, 900}); };
    // A line of 950 on K-2 scores (1 - 500/950) x 10 = 4.7, cut to 4, which gives kTrend. A 1,000
    // one bar further back adds a step and brings back 19380. A 19380 code on bar K-2 blocks the
    // result, one on bar K-3 does not, and a 499 line on bar K-1 stops the walk. Every case runs
    // with kTrend incoming and Asb12::Kept.
    CheckCases(&DaysRule19380, base,
               {
                   {"score 5", Same, 19380},
                   {"score 4", [](DaysBench &b) { b.line(2, 950); }, kTrend},
                   {"score 4, then a small step adds 1", [](DaysBench &b) { Lines(b, {500, 500, 950, 1000, 900}); },
                    19380},
                   {"bar K-2 already coded", [](DaysBench &b) { b.code(2, 19380); }, kTrend},
                   {"bar K-3 coded after the score is made", [](DaysBench &b) { b.code(3, 19380); }, 19380},
                   {"a lower line on bar K-1 ends the walk", [](DaysBench &b) { b.line(1, 499); }, kTrend},
               },
               kTrend, Asb12::Kept);

    // A flat line back to bar K-129 and a high line on bar K-129 or K-130.
    for (const int back : {129, 130}) {
        // Each position gets a fresh bench: a 500 line on every bar up to back - 1 and 5,000 at
        // `back`. The walk reaches 129 bars back but not 130.
        DaysBench b;
        for (int d = 0; d < back; ++d)
            b.line(d, 500);
        b.line(back, 5000);
        EXPECT_EQ(b.call(&DaysRule19380), back == 129 ? 19380 : kTrend) << back;
    }

    // The rule decides on its own copy: ASB12 keeps what it held.
    DaysBench b;
    base(b);
    // ASB12 is seeded with 777; the rule still returns 19380, and the field still reads 777
    // afterwards.
    EXPECT_EQ(b.call(&DaysRule19380, kTrend, 777), 19380);
    EXPECT_EQ(b.x.ASB12, 777);
}

TEST(DaysRule19210, ALongerFallOfTheSidewaysLineOncePerFall)
{
    // Line 250 on bar K, 1,000 on bar K-1: (1 - 0.25) x 10 = 7.5, a score of 7.
    auto base = [](DaysBench &b) { Lines(b, {250, 1000, 900}); };
    // A line of 320 on bar K scores (1 - 0.32) x 10 = 6.8, cut to 6, which gives kTrend. A 19210
    // code on bar K-1 blocks the result, and a 19380 code does not.
    CheckCases(&DaysRule19210, base,
               {
                   {"score 7", Same, 19210},
                   {"score 6", [](DaysBench &b) { b.line(0, 320); }, kTrend},
                   {"bar K-1 already coded", [](DaysBench &b) { b.code(1, 19210); }, kTrend},
                   {"bar K-1 coded 19380", [](DaysBench &b) { b.code(1, 19380); }, 19210},
                   {"volume peak shape",
                    [](DaysBench &b) {
                        // With BAK 127, a bar K around 800 and a black bar K-1 from 1,000 to 950,
                        // these window fields give 29995 instead of the score's 19210.
                        b.x.AXKE = 90; b.x.AXKEO = 92; b.x.AKKE = 0; b.x.BAK = 127;
                        b.candle(0, 800, 810, 790, 800);
                        b.candle(1, 1000, 1000, 900, 950);
                    },
                    29995},
                   {"a gap under the bar before the volume peak",
                    [](DaysBench &b) {
                        // Bar K-11's 1,150 low is over bar K-10's 1,030 high, a gap under the bar
                        // before the peak. With the peak 10 back this gives 29995; the same gap
                        // around a peak 19 back keeps 19210.
                        b.x.BAK = 10; b.x.AXKE = 50; b.x.AXKEO = 47;
                        b.candle(11, 1200, 1250, 1150, 1200);
                        b.candle(10, 1000, 1030, 980, 1000);
                    },
                    29995},
                   {"the same with the volume peak 19 back",
                    [](DaysBench &b) {
                        b.x.BAK = 19; b.x.AXKE = 50; b.x.AXKEO = 47;
                        b.candle(20, 1200, 1250, 1150, 1200);
                        b.candle(19, 1000, 1030, 980, 1000);
                    },
                    19210},
                   {"bar K-5 closed 10 % over bar K-4's open",
                    [](DaysBench &b) {
                        // Bar K-5 closes at 1,200, 14 % over bar K-4's 1,050 open; with these
                        // window fields this gives 29995.
                        b.x.AXKE = 40; b.x.AXKEO = 35; b.x.BAK = 90;
                        b.body(5, 1000, 1200);
                        b.body(4, 1050, 1000);
                    },
                    29995},
               });

    // Starts from ASB12 (equal to the code of bar K where the chain calls it).
    DaysBench b;
    base(b);
    b.line(0, 320);
    // At a score of 6 the rule does not match and returns the seeded 5.
    EXPECT_EQ(b.call(&DaysRule19210, kTrend, 5), 5);
}

TEST(DaysRule10010, BlackBarsByTheFallRunScore)
{
    // Bar K down 3 % as the line steps down from 1,000 to 900.
    auto base = [](DaysBench &b) {
        // Bar K falls 30 from 1,000 (3 %) while the line steps down from 1,000 on bar K-1 to 900;
        // AXKE 50 and no limit-down day complete the base.
        b.body(0, 1000, 970);
        b.line(1, 1000);
        b.line(0, 900);
        b.x.KKE = 3;
        b.x.AXKE = 50;
        b.x.STK = kNoLimitDay;
    };
    // Returns an edit that sets only LCN, for rows that change nothing else.
    auto lcn = [](int32_t v) { return [=](DaysBench &b) { b.x.LCN = v; }; };
    // LCN 3 to 7 each give their own code, and LCN 2 or 8 gives kTrend. At LCN 4, KKE 5, a flat
    // line or a 2 % fall moves 13250 to 19430. At LCN 5, KKE 20 gives 19500, and at LCN 6, KKE 18
    // gives 19600.
    CheckCases(&DaysRule10010, base,
               {
                   {"LCN 2", lcn(2), kTrend},
                   {"LCN 3", lcn(3), 19480},
                   {"LCN 4", lcn(4), 13250},
                   {"LCN 4, run 5 back", [](DaysBench &b) { b.x.LCN = 4; b.x.KKE = 5; }, 19430},
                   {"LCN 4, line flat", [](DaysBench &b) { b.x.LCN = 4; b.line(1, 900); }, 19430},
                   {"LCN 4, bar K down 2 %", [](DaysBench &b) { b.x.LCN = 4; b.body(0, 1000, 980); }, 19430},
                   {"LCN 5", lcn(5), 10150},
                   {"LCN 5, run 20 back", [](DaysBench &b) { b.x.LCN = 5; b.x.KKE = 20; }, 19500},
                   {"LCN 5, rise score 1 and the window shape",
                    [](DaysBench &b) { b.x.LCN = 5; b.x.LCN2 = 1; b.x.AXKEO = 48; }, 29995},
                   {"LCN 6", lcn(6), 10010},
                   {"LCN 6, run 18 back", [](DaysBench &b) { b.x.LCN = 6; b.x.KKE = 18; }, 19600},
                   {"LCN 6, a one-price limit-down bar in the run",
                    [](DaysBench &b) {
                        b.x.LCN = 6; b.x.STK = 2;
                        // A one-price limit-down bar two back, inside the 3-bar run, turns LCN 6's
                        // 10010 into 19600; a ranged limit-down bar there keeps 10010.
                        b.flat(2, 1100);
                    },
                    19600},
                   {"LCN 6, a ranged limit-down bar in the run",
                    [](DaysBench &b) {
                        b.x.LCN = 6; b.x.STK = 2;
                        b.candle(2, 1200, 1200, 1100, 1100);
                    },
                    10010},
                   {"LCN 7", lcn(7), 10070},
                   {"LCN 8", lcn(8), kTrend},
                   {"LCN 3, white bar K", [](DaysBench &b) { b.x.LCN = 3; b.body(0, 970, 1000); }, kTrend},
               });
}

TEST(DaysRule10060, TheBarAfterABuySign)
{
    // Bar K opens under bar K-1's open and falls 6 %.
    auto base = [](DaysBench &b) {
        // Bar K-1 carries buy code 15000 and falls from 1,050 to 1,000. Bar K opens at 1,000,
        // under that open, and falls 60 (6 %).
        b.code(1, 15000);
        b.candle(1, 1050, 1060, 990, 1000);
        b.candle(0, 1000, 1010, 900, 940);
        b.averages(0, 1000, 1000);
        b.x.KKE = 5;
        // A one-price limit-down bar 3 back, inside KKE 5, gives kTrend; the same bar 6 back
        // leaves 10080.
        b.x.STK = kNoLimitDay;
    };
    // A 4.5 % fall (1,000 to 955) needs the 1,100 high, an upper shadow of 100 over the 45 body,
    // to give 16220; a 1,010 high gives kTrend.
    auto upperShadow = [](DaysBench &b) { b.candle(0, 1000, 1100, 900, 955); };
    // Incoming 29990 still gives 10080. An 18000 code on bar K-1, or bar K opening at 1,050, gives
    // kTrend.
    CheckCases(&DaysRule10060, base,
               {
                   {"down 6 %", Same, 10080},
                   {"down 4.5 % with a long upper shadow", upperShadow, 16220},
                   {"down 4.5 % with a short upper shadow", [](DaysBench &b) { b.candle(0, 1000, 1010, 900, 955); },
                    kTrend},
                   {"bar K opens at bar K-1's open", [](DaysBench &b) { b.candle(0, 1050, 1060, 900, 940); }, kTrend},
                   {"after 18000", [](DaysBench &b) { b.code(1, 18000); }, kTrend},
                   {"a one-price limit-down bar in the run",
                    [](DaysBench &b) {
                        b.x.STK = 3;
                        b.flat(3, 1100);
                    },
                    kTrend},
                   {"a one-price limit-down bar before the run",
                    [](DaysBench &b) {
                        b.x.STK = 6;
                        b.flat(6, 1100);
                    },
                    10080},
                   {"over an index entry's code", Same, 10080, 29990},
               });
}

TEST(DaysRule10060, TheSecondBarAfterABuySign)
{
    // Bar K-2 had the buy code; bar K-1 under both averages.
    auto base = [](DaysBench &b) {
        b.code(2, 15000);
        b.candle(2, 1000, 1010, 990, 1000);
        b.averages(1, 980, 1000);
        b.x.LCN = 3;
        // Bar K-1's 960 close is under its 980 9-bar and 1,000 26-bar averages; a close equal to
        // either average gives kTrend.
        b.x.STK = kNoLimitDay;
    };
    // Bar K-1 with a high 6 % above its open, bar K down 11 % to the 26-bar average.
    auto highReach = [](DaysBench &b) {
        // Bar K-1's 1,060 high is 6 % over its 1,000 open. Bar K falls 110 from 1,000 (11 %) to
        // 890, above the 880 26-bar average, which gives 19600; against 891 the result is kTrend.
        b.candle(1, 1000, 1060, 950, 960);
        b.candle(0, 1000, 1000, 880, 890);
        b.averages(0, 950, 880);
    };
    // Bar K-1 with a short reach, bar K down 6 %.
    auto shortReach = [](DaysBench &b) {
        // A 1,020 high is only 2 % over the open. Bar K falling from 1,000 to 940 (6 %) gives
        // 10070 with LCN 3, 10110 with LCN 2 or a 5 % fall, and kTrend with LCN 1.
        b.candle(1, 1000, 1020, 950, 960);
        b.candle(0, 1000, 1000, 940, 940);
    };
    CheckCases(&DaysRule10060, base,
               {
                   {"high reach", highReach, 19600},
                   {"high reach, close under the 26-bar average",
                    [&](DaysBench &b) {
                        highReach(b);
                        b.averages(0, 950, 891);
                    },
                    kTrend},
                   {"high reach, bar K-1 at its 9-bar average",
                    [&](DaysBench &b) {
                        highReach(b);
                        b.averages(1, 960, 1000);
                    },
                    kTrend},
                   {"short reach", shortReach, 10070},
                   {"short reach, LCN 2", [&](DaysBench &b) { shortReach(b); b.x.LCN = 2; }, 10110},
                   {"short reach, down 5 % or less",
                    [&](DaysBench &b) {
                        shortReach(b);
                        b.candle(0, 1000, 1000, 950, 950);
                    },
                    10110},
                   {"short reach, LCN 1", [&](DaysBench &b) { shortReach(b); b.x.LCN = 1; }, kTrend},
                   {"short reach, bar K-1 on its 26-bar average",
                    [&](DaysBench &b) {
                        shortReach(b);
                        b.averages(1, 980, 960);
                    },
                    kTrend},
               });
}

TEST(DaysRule10060, CodesOf19000OrMoreTheDayAfterABuySign)
{
    // After a buy code; bar K under bar K-1's black body and 14.5 % under the
    // 26-bar average, too small a fall for the first part.
    auto base = [](DaysBench &b) {
        b.code(1, 15000);
        b.body(1, 1000, 960);
        // Bar K's range from 930 to 960 stays within bar K-1's black body, 1,000 to 960. Its 940
        // close is 14.5 % under the 1,100 26-bar average, and it falls only 10 from its 950 open.
        b.candle(0, 950, 960, 930, 940);
        b.averages(0, 1000, 1100);
        b.x.STK = kNoLimitDay;
    };
    // Builds a case that varies only the incoming code, which the loop passes to call().
    auto from = [](int32_t incoming, int32_t expected) { return Case{"incoming", Same, expected, incoming}; };
    // Incoming 19000, 19600 and 29990 become 10060; 18999 and the other listed values, down to 0,
    // come back unchanged.
    for (const Case &c : {from(19000, 10060), from(19600, 10060), from(29990, 10060), from(18999, 18999),
                          from(18000, 18000), from(10000, 10000), from(29995, 29995), from(28990, 28990),
                          from(9, 9), from(0, 0)}) {
        DaysBench b;
        base(b);
        EXPECT_EQ(b.call(&DaysRule10060, c.incoming), c.expected) << c.incoming;
    }

    // With 19000 incoming, a white bar K-1, a close 9.96 % under an average of 1,044, or a non-buy
    // code on bar K-1 each leave 19000.
    CheckCases(&DaysRule10060, base,
               {
                   {"white bar K-1", [](DaysBench &b) { b.body(1, 960, 1000); }, 19000},
                   {"close 10 % under the average", [](DaysBench &b) { b.averages(0, 1000, 1044); }, 19000},
                   {"not after a buy code", [](DaysBench &b) { b.code(1, 19000); }, 19000},
               },
               19000);
}
