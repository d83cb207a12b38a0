// The rules VoskRule16230 to VoskRule22580 on values set by hand: each table
// starts from a state where the rule acts and changes one thing per case.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// Index of the reference bar; every bar below is placed as K minus an offset, so K-4 lies four
// bars before K.
constexpr int K = RuleBench::K;
// A case expecting kIn checks that the rule handed back the incoming code 9 untouched and left
// that same code in ASB12.
constexpr int32_t kIn = kIncomingTrend;

}  // namespace

TEST(VoskRule16230, TwoFallingBarsAfterTwoLimitUpCloses)
{
    // Closes 700, 850, 1000 on bars K-4 to K-2: two full widths (150) up.
    auto base = [](RuleBench &b) {
        b.x.IntRef(K - 4, 4) = 700;
        b.setCandle(K - 3, 750, 850, 750, 850);
        // Bar K-2 opens at 1050 and closes at 1000, so it falls itself while still closing 150
        // above bar K-3's 850, which is itself 150 above bar K-4's 700.
        b.setCandle(K - 2, 1050, 1050, 1000, 1000);
        CalcContext &x = b.x;
        // Bars K-1 and K both fall, K-1 from 1000 to 980 and K from 1000 to 950, as AL1/AL4 and
        // AS1/AS4 are the opens and closes of bars K-1 and K; the last case lifts bar K's close to
        // its open and the result drops to kIn.
        x.AS1 = 1000; x.AS4 = 950; x.AL1 = 1000; x.AL4 = 980; x.BTPK = 1;
    };
    // step4 levels the close before bar K-4 with it at 700; the case after it sets that close to
    // 550, making 700 - 550 = 150 a third full width, and the rule then returns kIn.
    auto step4 = [](RuleBench &b) {
        b.x.BTPK = 0; b.x.AXKE = 1;
        b.x.IntRef(K - 5, 4) = 700;  // bar K-4 did not close a width up
    };
    // Setting column 1 of bar K-3 to 700 in place of its open 750 puts the 850 close 150/700,
    // about 21 %, above it rather than 100/750, about 13 %, turning 16230 back into 21060.
    CheckRuleCases(&VoskRule16230, base,
                   {
                       {"top of the run one bar back", [](RuleBench &) {}, 21060},
                       {"and the line low 4 back", [](RuleBench &b) { b.x.AKKEO = 4; }, 16230},
                       {"line low 4 back, bar K-3 rose 21 %",
                        [](RuleBench &b) { b.x.AKKEO = 4; b.x.IntRef(K - 3, 1) = 700; }, 21060},
                       {"bar K-2 rose above bar K's close",
                        [](RuleBench &b) { b.x.BTPK = 0; b.setCandle(K - 2, 900, 1000, 900, 1000); }, 28170},
                       {"high one bar back", step4, 28170},
                       {"high one bar back, bar K-4 a width up too",
                        [&](RuleBench &b) { step4(b); b.x.IntRef(K - 5, 4) = 550; }, kIn},
                       {"bar K-3 one yen short of the width", [](RuleBench &b) { b.x.IntRef(K - 3, 4) = 849; }, kIn},
                       {"bar K rose", [](RuleBench &b) { b.x.AS4 = 1000; }, kIn},
                   });
}

TEST(VoskRule13450, RiseFarAboveTheWindowLow)
{
    // Block A: the high 3 x the low, 10 bars back; bar K up 6 %.
    auto blockA = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AX = 3000; x.AK = 1000; x.AXKE = 10; x.AKKE = 80; x.ABT = 1900; x.LCN2 = 1; x.KKE2 = 5;
        // AX 3000 over AK 1000 gives the ratio 3, and bar K rises from 1000 to 1060, 6 %; the case
        // with AS4 1020 cuts that to 2 % and gives kIn.
        x.AS1 = 1000; x.AS4 = 1060;
        // The line stands at 600 on bar K-63 and 500 on bar K-129; the flat case sets bar K-63 to
        // 500 as well, which moves the result from 13450 to 29140.
        SetLine(b, K - 63, 600);
        SetLine(b, K - 129, 500);
    };
    CheckRuleCases(&VoskRule13450, blockA,
                   {
                       {"the line rose since the window's start", [](RuleBench &) {}, 13450},
                       {"the line flat", [](RuleBench &b) { SetLine(b, K - 63, 500); }, 29140},
                       {"high 7 x the low, bar K above bar K-1's open",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            // AX 7000 over AK 1000 gives 7, and bar K's open 1010 lies above bar
                            // K-1's open 1000; this combination yields 17050.
                            x.AX = 7000; x.ABT = 4000; x.AL1 = 1000; x.AL4 = 950; x.AS1 = 1010;
                        },
                        17050},
                       {"rose 2 % only", [](RuleBench &b) { b.x.AS4 = 1020; }, kIn},
                   });

    auto blockB = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K falls 3 %, from 1000 to 970, while AS8 510 sits 10 above AL8 500; KKE2 11 yields
        // 13950 and 10 gives kIn.
        x.AX = 3000; x.AK = 1000; x.AXKE = 30; x.AKKE = 80; x.ABT = 1900; x.LCN2 = 2; x.KKE2 = 11;
        x.AS1 = 1000; x.AS4 = 970; x.AS8 = 510; x.AL8 = 500;
    };
    CheckRuleCases(&VoskRule13450, blockB,
                   {
                       {"a fall on a short rise run", [](RuleBench &) {}, 13950},
                       {"rise run 10 bars old", [](RuleBench &b) { b.x.KKE2 = 10; }, kIn},
                   });

    // Block C: two falling bars on the first step of a fall run.
    auto blockC = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AX = 3000; x.AK = 1000; x.AXKE = 30; x.AKKE = 80; x.ABT = 1900; x.LCN = 1; x.KKE = 1;
        // Bar K falls from 1000 to 970 and bar K-1 from 1000 to 975, 2.5 %; the alternative case
        // lowers bar K-1's close to 960, a 4 % fall, together with BTP 3200.
        x.AS1 = 1000; x.AS4 = 970; x.AL1 = 1000; x.AL4 = 975; x.BTPK = 1;
        // Column 18 of bar K-1 at 5 keeps the base at 28540; setting it to 1 alone is enough for
        // 19630.
        x.IndRef(K - 1, 18) = 5;
    };
    CheckRuleCases(&VoskRule13450, blockC,
                   {
                       {"no alternative", [](RuleBench &) {}, 28540},
                       {"top far above the low after the high, bar K-1 down 4 %",
                        [](RuleBench &b) { b.x.BTP = 3200; b.x.AL4 = 960; }, 19630},
                       {"bar K-1 on a young rise run", [](RuleBench &b) { b.x.IndRef(K - 1, 18) = 1; }, 19630},
                       {"both extremes the oldest bar, lines too",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AXKE = x.AXKEO = 28; x.AKKE = x.AKKEO = 129;
                        },
                        19630},
                       {"low the oldest bar, line high recent, limit-up 5 back",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            x.AXKE = 25; x.AXKEO = 1; x.AKKE = 129; x.AX = 3200; x.STK2 = 5;
                        },
                        19630},
                       {"the same, high 3.17 x the low",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            // Same as the case above except AX 3170 and ABT 2000: 3170 / 1000 is
                            // 3.17 against 3.2 there, and the result falls back to 28540.
                            x.AXKE = 25; x.AXKEO = 1; x.AKKE = 129; x.AX = 3170; x.ABT = 2000; x.STK2 = 5;
                        },
                        28540},
                   });
}

TEST(VoskRule28850, RisingBarRightAtTheWindowHigh)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K rises from 1000 to 1010; AX 1000 over AK 200 is exactly 5, and AS3 900 lies 10 %
        // under AX, while AS3 970 brings it within 3 % and gives kIn.
        x.AS1 = 1000; x.AS4 = 1010; x.AXKE = 1; x.AX = 1000; x.AS3 = 900; x.AK = 200;
        x.LCN2 = 6; x.KKE2 = 10;
    };
    // LCN2 6 passes and 5 fails at the exact ratio 5, but AK 199 makes it 1000 / 199, about 5.03,
    // and LCN2 5 then reaches 28850; KKE2 11 or AXKE 2 gives kIn.
    CheckRuleCases(&VoskRule28850, base,
                   {
                       {"high exactly 5 x the low, rise score 6", [](RuleBench &) {}, 28850},
                       {"rise score 5", [](RuleBench &b) { b.x.LCN2 = 5; }, kIn},
                       {"rise run 11 bars old", [](RuleBench &b) { b.x.KKE2 = 11; }, kIn},
                       {"high above 5 x the low", [](RuleBench &b) { b.x.LCN2 = 5; b.x.AK = 199; }, 28850},
                       {"high 2 bars back", [](RuleBench &b) { b.x.AXKE = 2; }, kIn},
                       {"low within 3 % of the high", [](RuleBench &b) { b.x.AS3 = 970; }, kIn},
                   });
}

TEST(VoskRule17430, GapUpOrRiseAtTheHighFromAnOldLow)
{
    auto gap = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K's low AS3 1000 sits above bar K-1's high AL2 990, a gap, while bar K rises 3 %,
        // from 1000 to 1030; AL2 1000 closes the gap and yields kIn.
        x.AX = 3000; x.AK = 1000; x.AXKE = 2; x.BAK = 5; x.AL2 = 990; x.AS3 = 1000; x.AS1 = 1000; x.AS4 = 1030;
    };
    auto atHigh = [](RuleBench &b) {
        CalcContext &x = b.x;
        // atHigh runs after gap, so bar K keeps its rise from 1000 to 1030; it removes the gap,
        // sets AXKE and BAK to 0 and puts AS8 600 above AL8 500.
        x.AL2 = 1000; x.AXKE = 0; x.BAK = 0; x.AS8 = 600; x.AL8 = 500; x.LCN2 = 5;
        // Column 23 of bar K-1 at 23 passes, 24 gives kIn; the line at 500 on bar K-25 passes, 490
        // gives kIn.
        x.IndRef(K - 1, 23) = 23; x.AKKE = x.AKKEO = 105;
        SetLine(b, K - 25, 500);
    };
    CheckRuleCases(&VoskRule17430, gap,
                   {
                       {"a gap above bar K-1's high", [](RuleBench &) {}, 29620},
                       {"no gap", [](RuleBench &b) { b.x.AL2 = 1000; }, kIn},
                       {"no gap, at the high on the top volume", atHigh, 17430},
                       {"the same, bar K-1's high 24 bars old",
                        [&](RuleBench &b) { atHigh(b); b.x.IndRef(K - 1, 23) = 24; }, kIn},
                       {"the same, the line moved since 25 bars back",
                        [&](RuleBench &b) { atHigh(b); SetLine(b, K - 25, 490); }, kIn},
                   });
}

TEST(VoskRule15440, RiseRunOfTheLineGrowingFast)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Column 17 of bar K-7 at 3 against LCN2 6 is a rise of 3 in seven bars and yields 29190;
        // 4 (a rise of 2) gives kIn, and 1 (a rise of 5) gives 29190 even over longShadowAtHigh.
        x.LCN2 = 6; x.AS8 = 600; x.AL8 = 500; x.IndRef(K - 7, 17) = 3; x.AX = 3000; x.AK = 1000;
        x.AS1 = 1000; x.AS4 = 1010;
    };
    auto longShadowAtHigh = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K's high AS2 1100 sits 90 above its close 1010 against a body of 10, bar K-1 falls
        // from 990 to 980 and bar K-2 rises from 900 to 1000, which together give 15440.
        x.AS2 = 1100; x.AKKE = 121; x.AL4 = 990; x.AL1 = 980;
        b.setCandle(K - 2, 900, 1000, 900, 1000);
    };
    CheckRuleCases(&VoskRule15440, base,
                   {
                       {"score up 3 in seven bars", [](RuleBench &) {}, 29190},
                       {"score up exactly 2", [](RuleBench &b) { b.x.IndRef(K - 7, 17) = 4; }, kIn},
                       {"long upper shadow at the high, old low", longShadowAtHigh, 15440},
                       {"the same, low older, line low younger, K-3 falling, K-4 rising",
                        [&](RuleBench &b) {
                            longShadowAtHigh(b);
                            // AKKE 122, AKKEO 100, a falling bar K-3 and a rising bar K-4 change
                            // 15440 into 29995.
                            b.x.AKKE = 122; b.x.AKKEO = 100;
                            b.setCandle(K - 3, 1000, 1000, 900, 900);
                            b.setCandle(K - 4, 900, 1000, 900, 1000);
                        },
                        29995},
                       {"score up 5 in seven bars", [&](RuleBench &b) { longShadowAtHigh(b); b.x.IndRef(K - 7, 17) = 1; },
                        29190},
                       {"two limit-width moves from the line low",
                        [](RuleBench &b) {
                            CalcContext &x = b.x;
                            // From bar K-2's close 1000, bar K-1 closes 300 higher at 1300 and bar
                            // K's high reaches 1600, another 300; with AKKEO and KKE2 both 10 this
                            // yields 20570.
                            x.AKKEO = x.KKE2 = 10; x.AL4 = 1300; x.AS2 = 1600; x.IntRef(K - 2, 4) = 1000;
                        },
                        20570},
                   });
}

TEST(VoskRule22360, FallUnderFallingAveragesLongAfterTheHigh)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS6, AS7 and column 24 stand at 1000, 1100 and 1050 on bar K, and columns 6, 7 and 24
        // twelve bars back at 1010, 1110 and 1060, each 10 higher; bar K falls 4 %, from 1000 to
        // 960.
        x.AS1 = 1000; x.AS4 = 960; x.AS6 = 1000; x.AS7 = 1100; x.IndRef(K, 24) = 1050;
        x.IntRef(K - 12, 6) = 1010; x.IntRef(K - 12, 7) = 1110; x.IndRef(K - 12, 24) = 1060;
        x.LCN = 1; x.AX = 1200; x.AK = 1000; x.AXKE = 110; x.AKKE = 60; x.BAK = 2; x.KKE = 1;
    };
    // AKKE 60 yields 19995 and 61 yields 22360; a close of 972 is a 2.8 % fall and gives kIn, as
    // does BAK 0 or column 24 twelve bars back equal to bar K's 1050.
    CheckRuleCases(&VoskRule22360, base,
                   {
                       {"young fall, recent top volume", [](RuleBench &) {}, 19995},
                       {"low 61 bars back", [](RuleBench &b) { b.x.AKKE = 61; }, 22360},
                       {"fell less than 2.9 %", [](RuleBench &b) { b.x.AS4 = 972; }, kIn},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, kIn},
                       {"75-bar average not falling", [](RuleBench &b) { b.x.IndRef(K - 12, 24) = 1050; }, kIn},
                   });
}

TEST(VoskRule14660, ThreeBarStaircase)
{
    auto base = [](RuleBench &b) {
        b.setCandle(K - 3, 1000, 1000, 980, 990);
        b.setCandle(K - 2, 1000, 1050, 990, 1040);
        CalcContext &x = b.x;
        // Over bars K-3 to K the lows climb 980, 990, 1000, 1010 and the highs 1000, 1050, 1070,
        // 1090; bars K-2, K-1 and K rise while bar K-3 falls from 1000 to 990.
        x.AL1 = 1010; x.AL2 = 1070; x.AL3 = 1000; x.AL4 = 1060;
        x.AS1 = 1020; x.AS2 = 1090; x.AS3 = 1010; x.AS4 = 1080;
        x.AX = 3000; x.AK = 1000; x.AXKE = 0; x.LCN2 = 3; x.AKKE = 108; x.KKE2 = 10; x.AKKEO = 105;
        x.AS8 = 600; x.AL8 = 500; x.BAK = 5;
    };
    // Bar K closing on its high, AS2 1080, yields 16490; LCN2 4 needs a falling bar K-4 for 15160;
    // a rising bar K-3, bar K-1's low at 990 level with bar K-2's, or BAK 0 gives kIn.
    CheckRuleCases(&VoskRule14660, base,
                   {
                       {"old lows, run of 10 bars", [](RuleBench &) {}, 14660},
                       {"closing on its high", [](RuleBench &b) { b.x.AS2 = 1080; }, 16490},
                       {"score 4 after a falling bar K-4",
                        [](RuleBench &b) { b.x.LCN2 = 4; b.setCandle(K - 4, 1000, 1000, 980, 990); }, 15160},
                       {"score 4, bar K-4 rising", [](RuleBench &b) { b.x.LCN2 = 4; }, kIn},
                       {"bar K-3 rising", [](RuleBench &b) { b.setCandle(K - 3, 980, 1000, 980, 990); }, kIn},
                       {"bar K-1's low at bar K-2's", [](RuleBench &b) { b.x.AL3 = 990; }, kIn},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, kIn},
                   });
}

TEST(VoskRule22580, GapDownFallBelowTheAverages)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K's high AS2 910 sits under bar K-1's low AL3 920, a gap down, as bar K falls from
        // 900 to 880 and bar K-1 from 1000 to 950; AS2 920 closes the gap and gives kIn.
        x.AS1 = 900; x.AS4 = 880; x.AL1 = 1000; x.AL4 = 950; x.AL3 = 920; x.AS2 = 910; x.LCN = 1;
        // Bar K's close 880 lies below AS6 900, AS7 1000 and the 990 of column 24, and AX 2000
        // over AK 1000 is 2.
        x.AL8 = 500; x.AS6 = 900; x.AS7 = 1000; x.IndRef(K, 24) = 990; x.AX = 2000; x.AK = 1000;
        x.AXKE = 20; x.KKE = 5; x.BAK = 50; x.AKKE = 50;
        SetLine(b, K - 26, 500);
    };
    auto oldLow = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AX 1550 over AK 1000 is 1.55; with AKKE 126 and BAK 110 this gives 19995, and AK 0 on
        // top of it returns 22580.
        x.AXKE = 11; x.AKKE = 126; x.BAK = 110; x.AX = 1550; x.AKKEO = 111;
    };
    // BAK 108 keeps 22580 until columns 7 and 6 of bar K-2 read 1000 and 990, which gives kIn; KKE
    // 2 with column 17 of bar K-2 at 1 gives 19995.
    CheckRuleCases(&VoskRule22580, base,
                   {
                       {"no alternative", [](RuleBench &) {}, 22580},
                       {"the fall began on a rise score of 1",
                        [](RuleBench &b) { b.x.KKE = 2; b.x.IndRef(K - 2, 17) = 1; }, 19995},
                       {"top volume 108 back", [](RuleBench &b) { b.x.BAK = 108; }, 22580},
                       {"top volume 108 back, MA26 above MA9 two bars back",
                        [](RuleBench &b) { b.x.BAK = 108; b.x.IntRef(K - 2, 7) = 1000; b.x.IntRef(K - 2, 6) = 990; }, kIn},
                       {"old low, narrow range", oldLow, 19995},
                       {"old low, window low 0", [&](RuleBench &b) { oldLow(b); b.x.AK = 0; }, 22580},
                       {"no gap below bar K-1's low", [](RuleBench &b) { b.x.AS2 = 920; }, kIn},
                   });
}
