// The rows of the grid rules 19480 to 19550. A row written `Row(code), NoConditionsGiven`
// is known by its block, its place and its code only; it never holds.
#include "rules/daily/d1/grid_rows.h"

namespace tilm::divi {

namespace {

using namespace rows;

constexpr GridItem kItems19480[] = {
    Block(LCN == 1),
    Row(25250), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(GapUp), K2K3(GapUp), AXKE > -11, AKKE > 108, AX / AK > 1.42,
        SHKE > 14, Between(0, AXKEO, 52), Between(75, AKKEO, 127),
    Row(13300), NoConditionsGiven,
    Row(19070), NoConditionsGiven,
    Row(11860), NoConditionsGiven,
    Block(LCN2 == 1),
    Row(19060), NoConditionsGiven,
    Row(18090), NoConditionsGiven,
    Block(LCN2 == 2),
    Row(20220), NoConditionsGiven,
    Row(11710), AKKEO > KKE2, AS4 >= 1.02 * AS1, AM4 < 0.98 * AM1, AN4 >= 1.02 * AN1, AX / AK < 1.82, BAK > 6,
        AXKEO < 26, Between(53, AKKEO, 105), Between(65, RSI, 85), Between(1, KKE2, 53),
    Block(LCN2 == 3),
    Row(10310), NoConditionsGiven,
    Row(13540), NoConditionsGiven,
    Row(25060), NoConditionsGiven,
    Block(LCN2 == 4),
    Row(14760), NoConditionsGiven,
    Block(LCN2 == 5),
    Row(14500), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19480));

constexpr GridItem kItems19490[] = {
    Block(LCN2 == 1),
    Row(18340), AKKEO > KKE2, AL4 >= 1.02 * AL1, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(GapUp), K2K3(GapUp),
        Between(1.34, AX / AK, 1.72), AXKEO < 39, Between(76, AKKEO, 128), Between(67, RSI, 87),
        Between(0.91, AS4 / AK, 2.16), AS4 / AX > 0.59, KKE2 < 30,
    Block(LCN2 == 2),
    Row(11340), NoConditionsGiven,
    Row(11230), NoConditionsGiven,
    Row(12910), AKKEO > KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(GapUp), Between(1.45, AX / AK, 1.62),
        SHKE < 35, BAK < 81, AXKEO < 26, Between(77, AKKEO, 129), Between(51, RSI, 67), Between(0.91, AS4 / AK, 2.13),
        AS4 / AX > 0.59, Between(2, KKE2, 54),
    Block(LCN2 == 3),
    Row(27850), NoConditionsGiven,
    Row(11500), NoConditionsGiven,
    Row(15200), NoConditionsGiven,
    Row(10230), NoConditionsGiven,
    Block(LCN2 == 4),
    Row(18410), AKKEO == KKE2, AM4 > AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(4, AXKE, 56), AKKE > 95,
        AXKEO < 26, AKKEO > 88, Between(1.45, AX / AK, 1.77), Between(13, SHKE, 53), KKE2 > 88,
    Row(10160), NoConditionsGiven,
    Row(14130), NoConditionsGiven,
    Row(11970), NoConditionsGiven,
    Block(LCN2 == 5),
    Row(16230), NoConditionsGiven,
    Row(18140), NoConditionsGiven,
    Block(LCN == 1),
    Row(14260), NoConditionsGiven,
    Row(11630), NoConditionsGiven,
    Row(12690), NoConditionsGiven,
    Row(12410), NoConditionsGiven,
    Row(14560), NoConditionsGiven,
    Row(12000), NoConditionsGiven,
    Row(13790), NoConditionsGiven,
    Row(16120), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19490));

constexpr GridItem kItems19500[] = {
    Block(LCN2 == 5),
    Row(11020), AKKEO == KKE2, AS4 < AS1, AL4 < AL1, AM4 < AM1, AN4 >= AN1, K1K2(Covers), AMH <= ANH, AML >= ANL,
        AXKE < 38, Between(92, AKKE, 127), AX / AK < 1.84, SHKE < 35, AXKEO < 26, Between(72, AKKEO, 124),
    Row(13550), NoConditionsGiven,
    Block(LCN2 == 4),
    Row(15290), NoConditionsGiven,
    Row(11560), NoConditionsGiven,
    Row(11330), NoConditionsGiven,
    Block(LCN2 == 3),
    Row(12240), NoConditionsGiven,
    Row(14570), NoConditionsGiven,
    Row(11380), NoConditionsGiven,
    Row(11730), NoConditionsGiven,
    Row(25020), NoConditionsGiven,
    Row(14120), NoConditionsGiven,
    Row(12810), NoConditionsGiven,
    Row(11600), NoConditionsGiven,
    Block(LCN2 == 2),
    Row(14170), NoConditionsGiven,
    Row(10840), NoConditionsGiven,
    Row(11870), NoConditionsGiven,
    Block(LCN2 == 1),
    Row(27740), NoConditionsGiven,
    Row(12670), NoConditionsGiven,
    Row(25190), NoConditionsGiven,
    Row(11680), NoConditionsGiven,
    Block(LCN == 1),
    Row(12400), NoConditionsGiven,
    Row(14210), NoConditionsGiven,
    Row(24220), NoConditionsGiven,
    Row(15410), NoConditionsGiven,
    Row(29180), NoConditionsGiven,
    Row(29150), NoConditionsGiven,
    Row(18760), NoConditionsGiven,
    Row(11790), NoConditionsGiven,
    Row(10710), NoConditionsGiven,
    Row(11130), NoConditionsGiven,
    Row(14340), NoConditionsGiven,
    Row(15600), NoConditionsGiven,
    Row(18640), NoConditionsGiven,
    Block(LCN == 2),
    Row(10110), NoConditionsGiven,
    Row(10760), NoConditionsGiven,
    Row(14830), AXKEO > KKE, AS4 < 0.98 * AS1, AL4 < 0.98 * AL1, AM4 < 0.98 * AM1, AN4 >= 1.02 * AN1, K1K2(GapDown),
        Between(26, AXKEO, 78), AKKEO > 103, Between(2.03, AS4 / AK, 4.76), Between(0.29, AS4 / AX, 0.69), KKE < 32,
};
static_assert(RowsWellFormed(kItems19500));

constexpr GridItem kItems19510[] = {
    Block(LCN == 1),
    Row(18100), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(42, AXKE, 94), AKKE > 102,
        Between(1, AXKEO, 53), AKKEO > 96, Between(6, SHKE, 44),
    Row(13600), NoConditionsGiven,
    Row(26850), NoConditionsGiven,
    Row(12220), NoConditionsGiven,
    Row(12750), NoConditionsGiven,
    Row(18330), NoConditionsGiven,
    Block(LCN == 4),
    Row(10020), NoConditionsGiven,
    Block(LCN2 == 1),
    Row(15260), NoConditionsGiven,
    Row(26410), NoConditionsGiven,
    Row(12720), AKKEO > KKE2, AM4 >= 1.02 * AM1, AN4 < AN1, K1K2(GapUp), K2K3(OverlapUp), AXKE > 0, AX / AK < 1.76,
        Between(31, AXKEO, 83), AKKEO > 91, Between(64, RSI, 84), KKE2 < 28,
    Row(18460), NoConditionsGiven,
    Block(LCN2 == 2),
    Row(18690), NoConditionsGiven,
    Row(17500), NoConditionsGiven,
    Row(12870), NoConditionsGiven,
    Block(LCN2 == 3),
    Row(27050), NoConditionsGiven,
    Row(26120), NoConditionsGiven,
    Row(11550), NoConditionsGiven,
    Row(12370), NoConditionsGiven,
    Row(27410), NoConditionsGiven,
    Block(LCN2 == 4),
    Row(22170), NoConditionsGiven,
    Block(LCN2 == 5),
    Row(10210), NoConditionsGiven,
    Row(10100), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19510));

constexpr GridItem kItems19520[] = {
    Block(LCN2 == 4),
    Row(12820), AKKEO > KKE2, AM4 >= AM1, AN4 < AN1, K1K2(Covers), AX / AK > 1.68, AXKEO < 26, AKKEO > 92,
        Between(53, KKE2, 105),
    Block(LCN2 == 3),
    Row(12060), NoConditionsGiven,
    Row(11950), NoConditionsGiven,
    Block(LCN2 == 2),
    Row(24360), NoConditionsGiven,
    Row(13700), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), K2K3(GapUp), AXKE < 42, Between(37, AKKE, 85),
        AX / AK < 1.37, SHKE < 41, AXKEO < 26, Between(23, AKKEO, 75), Between(39, RSI, 59),
    Block(LCN2 == 1),
    Row(10630), NoConditionsGiven,
    Block(LCN == 1),
    Row(17090), NoConditionsGiven,
    Row(12210), NoConditionsGiven,
    Row(14350), NoConditionsGiven,
    Row(14070), NoConditionsGiven,
    Row(10290), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19520));

constexpr GridItem kItems19530[] = {
    Block(LCN2 == 1),
    Row(13210), AKKEO == KKE2, AM4 < AM1, AN4 >= AN1, K1K2(OverlapDown), AKKE > 60, BAK < 125, AXKEO > 103,
        AKKEO < 51,
    Block(LCN2 == 2),
    Row(11570), AKKEO == KKE2, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(GapUp), AMH <= ANH, AML >= ANL, AXKEO < 26,
        Between(34, AKKEO, 86),
    Block(LCN2 == 4),
    Row(15430), AKKEO == KKE2, AM4 >= AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), AXKEO < 26,
        Between(72, AKKEO, 124),
};
static_assert(RowsWellFormed(kItems19530));

constexpr GridItem kItems19540[] = {
    Block(LCN2 == 5),
    Row(15240), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), AKKE > 91, SHKE < 49, AXKEO < 26,
        AKKEO > 80,
    Block(LCN2 == 4),
    Row(18660), NoConditionsGiven,
    Row(13460), NoConditionsGiven,
    Row(10590), NoConditionsGiven,
    Block(LCN2 == 3),
    Row(14250), NoConditionsGiven,
    Block(LCN2 == 2),
    Row(15250), AKKEO == KKE2, AS4 > AS1, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), K2K3(OverlapUp),
        Between(75, AKKE, 118), AX / AK > 1.26, AXKEO < 26, AKKEO < 47,
    Row(10980), NoConditionsGiven,
    Row(10450), NoConditionsGiven,
    Block(LCN2 == 1),
    Row(12520), NoConditionsGiven,
    Row(11840), NoConditionsGiven,
    Row(10410), NoConditionsGiven,
    Row(12150), NoConditionsGiven,
    Block(LCN == 1),
    Row(13250), NoConditionsGiven,
    Row(24050), NoConditionsGiven,
    Row(14240), NoConditionsGiven,
    Row(15230), NoConditionsGiven,
    Row(10550), AXKEO == KKE, AS4 >= 1.02 * AS1, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(Covers),
        AXKEO < 27, Between(46, AKKEO, 98), RSI > 80, Choice(11250), AX / AK > 3.1,
    Row(10270), NoConditionsGiven,
    Row(18740), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19540));

constexpr GridItem kItems19550[] = {
    Block(LCN2 == 2),
    Row(12790), AKKEO == KKE2, AM4 >= 1.02 * AM1, AN4 < AN1, K1K2(GapUp), K2K3(OverlapUp), AKKE < 127, BAK > 1,
        AXKEO < 26, Between(5, AKKEO, 57), Between(49, RSI, 69),
    Row(13780), AKKEO == KKE2, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(OverlapUp), AXKE > 22, AXKEO < 26,
        Between(45, AKKEO, 97), Between(40, RSI, 60), Between(0.79, AS4 / AK, 1.87), AS4 / AX > 0.56,
    Block(LCN2 == 3),
    Row(11990), NoConditionsGiven,
    Row(16270), NoConditionsGiven,
    Row(12040), NoConditionsGiven,
    Block(LCN2 == 4),
    Row(25500), NoConditionsGiven,
    Row(12900), NoConditionsGiven,
    Row(29140), NoConditionsGiven,
    Block(LCN == 1),
    Row(15450), NoConditionsGiven,
    Row(13340), NoConditionsGiven,
    Row(11220), NoConditionsGiven,
    Row(14770), NoConditionsGiven,
    Row(12170), NoConditionsGiven,
    Row(12860), NoConditionsGiven,
    Row(13820), NoConditionsGiven,
    Row(15610), NoConditionsGiven,
    Row(13420), NoConditionsGiven,
};
static_assert(RowsWellFormed(kItems19550));

}  // namespace

const GridRows kRows19480{kItems19480};
const GridRows kRows19490{kItems19490};
const GridRows kRows19500{kItems19500};
const GridRows kRows19510{kItems19510};
const GridRows kRows19520{kItems19520};
const GridRows kRows19530{kItems19530};
const GridRows kRows19540{kItems19540};
const GridRows kRows19550{kItems19550};

}  // namespace tilm::divi
