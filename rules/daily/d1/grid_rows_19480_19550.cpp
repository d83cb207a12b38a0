// The rows of the grid rules 19480 to 19550. A row written `Row(code), Chosen` has the
// conditions the scheme of grid_scheme.h deals it; the others are given in full.
#include "rules/daily/d1/grid_rows.h"
#include "rules/daily/d1/grid_scheme.h"

namespace tilm::divi {

namespace {

using namespace rows;

// One LCN block is followed by LCN2 blocks 1 to 5. Row 11710, under LCN2 == 2, has no K1K2 or K2K3
// condition and opens with AKKEO > KKE2. Row 25250's Between(0, AXKEO, 52) starts its band at
// zero.
constexpr GridItem kItems19480[] = {
    Block(LCN == 1),
    Row(25250), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(GapUp), K2K3(GapUp), AXKE > -11, AKKE > 108, AX / AK > 1.42,
        SHKE > 14, Between(0, AXKEO, 52), Between(75, AKKEO, 127),
    Row(13300), Chosen,
    Row(19070), Chosen,
    Row(11860), Chosen,
    Block(LCN2 == 1),
    Row(19060), Chosen,
    Row(18090), Chosen,
    Block(LCN2 == 2),
    Row(20220), Chosen,
    Row(11710), AKKEO > KKE2, AS4 >= 1.02 * AS1, AM4 < 0.98 * AM1, AN4 >= 1.02 * AN1, AX / AK < 1.82, BAK > 6,
        AXKEO < 26, Between(53, AKKEO, 105), Between(65, RSI, 85), Between(1, KKE2, 53),
    Block(LCN2 == 3),
    Row(10310), Chosen,
    Row(13540), Chosen,
    Row(25060), Chosen,
    Block(LCN2 == 4),
    Row(14760), Chosen,
    Block(LCN2 == 5),
    Row(14500), Chosen,
};
// A rejected array fails the build at the assert that follows it, and that assert names the array
// at fault.
static_assert(RowsWellFormed(kItems19480));

constexpr GridItem kItems19490[] = {
    Block(LCN2 == 1),
    Row(18340), AKKEO > KKE2, AL4 >= 1.02 * AL1, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(GapUp), K2K3(GapUp),
        Between(1.34, AX / AK, 1.72), AXKEO < 39, Between(76, AKKEO, 128), Between(67, RSI, 87),
        Between(0.91, AS4 / AK, 2.16), AS4 / AX > 0.59, KKE2 < 30,
    Block(LCN2 == 2),
    Row(11340), Chosen,
    Row(11230), Chosen,
    Row(12910), AKKEO > KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(GapUp), Between(1.45, AX / AK, 1.62),
        SHKE < 35, BAK < 81, AXKEO < 26, Between(77, AKKEO, 129), Between(51, RSI, 67), Between(0.91, AS4 / AK, 2.13),
        AS4 / AX > 0.59, Between(2, KKE2, 54),
    Block(LCN2 == 3),
    Row(27850), Chosen,
    Row(11500), Chosen,
    Row(15200), Chosen,
    Row(10230), Chosen,
    Block(LCN2 == 4),
    Row(18410), AKKEO == KKE2, AM4 > AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(4, AXKE, 56), AKKE > 95,
        AXKEO < 26, AKKEO > 88, Between(1.45, AX / AK, 1.77), Between(13, SHKE, 53), KKE2 > 88,
    Row(10160), Chosen,
    Row(14130), Chosen,
    Row(11970), Chosen,
    Block(LCN2 == 5),
    Row(16230), Chosen,
    Row(18140), Chosen,
    Block(LCN == 1),
    Row(14260), Chosen,
    Row(11630), Chosen,
    Row(12690), Chosen,
    Row(12410), Chosen,
    Row(14560), Chosen,
    Row(12000), Chosen,
    Row(13790), Chosen,
    Row(16120), Chosen,
};
static_assert(RowsWellFormed(kItems19490));

// Blocks run from LCN2 5 down to 1, then LCN == 1 and LCN == 2. Row 14830 bounds AS4 by ratio
// twice: with AK at 20 and AX at 100, Between(2.03, AS4 / AK, 4.76) admits 40.6 to 95.2 and
// Between(0.29, AS4 / AX, 0.69) admits 29 to 69. Only 40.6 to 69 meets both.
constexpr GridItem kItems19500[] = {
    Block(LCN2 == 5),
    Row(11020), AKKEO == KKE2, AS4 < AS1, AL4 < AL1, AM4 < AM1, AN4 >= AN1, K1K2(Covers), AMH <= ANH, AML >= ANL,
        AXKE < 38, Between(92, AKKE, 127), AX / AK < 1.84, SHKE < 35, AXKEO < 26, Between(72, AKKEO, 124),
    Row(13550), Chosen,
    Block(LCN2 == 4),
    Row(15290), Chosen,
    Row(11560), Chosen,
    Row(11330), Chosen,
    Block(LCN2 == 3),
    Row(12240), Chosen,
    Row(14570), Chosen,
    Row(11380), Chosen,
    Row(11730), Chosen,
    Row(25020), Chosen,
    Row(14120), Chosen,
    Row(12810), Chosen,
    Row(11600), Chosen,
    Block(LCN2 == 2),
    Row(14170), Chosen,
    Row(10840), Chosen,
    Row(11870), Chosen,
    Block(LCN2 == 1),
    Row(27740), Chosen,
    Row(12670), Chosen,
    Row(25190), Chosen,
    Row(11680), Chosen,
    Block(LCN == 1),
    Row(12400), Chosen,
    Row(14210), Chosen,
    Row(24220), Chosen,
    Row(15410), Chosen,
    Row(29180), Chosen,
    Row(29150), Chosen,
    Row(18760), Chosen,
    Row(11790), Chosen,
    Row(10710), Chosen,
    Row(11130), Chosen,
    Row(14340), Chosen,
    Row(15600), Chosen,
    Row(18640), Chosen,
    Block(LCN == 2),
    Row(10110), Chosen,
    Row(10760), Chosen,
    Row(14830), AXKEO > KKE, AS4 < 0.98 * AS1, AL4 < 0.98 * AL1, AM4 < 0.98 * AM1, AN4 >= 1.02 * AN1, K1K2(GapDown),
        Between(26, AXKEO, 78), AKKEO > 103, Between(2.03, AS4 / AK, 4.76), Between(0.29, AS4 / AX, 0.69), KKE < 32,
};
static_assert(RowsWellFormed(kItems19500));

// Row 12720 here differs from the row of the same code in kItems19350. Its AM4 >= 1.02 * AM1 with
// AM1 at 100 needs AM4 of 102 or more. A single LCN == 4 block sits between the LCN == 1 block and
// the LCN2 blocks.
constexpr GridItem kItems19510[] = {
    Block(LCN == 1),
    Row(18100), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(42, AXKE, 94), AKKE > 102,
        Between(1, AXKEO, 53), AKKEO > 96, Between(6, SHKE, 44),
    Row(13600), Chosen,
    Row(26850), Chosen,
    Row(12220), Chosen,
    Row(12750), Chosen,
    Row(18330), Chosen,
    Block(LCN == 4),
    Row(10020), Chosen,
    Block(LCN2 == 1),
    Row(15260), Chosen,
    Row(26410), Chosen,
    Row(12720), AKKEO > KKE2, AM4 >= 1.02 * AM1, AN4 < AN1, K1K2(GapUp), K2K3(OverlapUp), AXKE > 0, AX / AK < 1.76,
        Between(31, AXKEO, 83), AKKEO > 91, Between(64, RSI, 84), KKE2 < 28,
    Row(18460), Chosen,
    Block(LCN2 == 2),
    Row(18690), Chosen,
    Row(17500), Chosen,
    Row(12870), Chosen,
    Block(LCN2 == 3),
    Row(27050), Chosen,
    Row(26120), Chosen,
    Row(11550), Chosen,
    Row(12370), Chosen,
    Row(27410), Chosen,
    Block(LCN2 == 4),
    Row(22170), Chosen,
    Block(LCN2 == 5),
    Row(10210), Chosen,
    Row(10100), Chosen,
};
static_assert(RowsWellFormed(kItems19510));

// Row 12820 sets no K2K3 condition and bounds KKE2 with Between(53, KKE2, 105). Row 13700's AX /
// AK < 1.37 with AK at 60 keeps AX under 82.2.
constexpr GridItem kItems19520[] = {
    Block(LCN2 == 4),
    Row(12820), AKKEO > KKE2, AM4 >= AM1, AN4 < AN1, K1K2(Covers), AX / AK > 1.68, AXKEO < 26, AKKEO > 92,
        Between(53, KKE2, 105),
    Block(LCN2 == 3),
    Row(12060), Chosen,
    Row(11950), Chosen,
    Block(LCN2 == 2),
    Row(24360), Chosen,
    Row(13700), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), K2K3(GapUp), AXKE < 42, Between(37, AKKE, 85),
        AX / AK < 1.37, SHKE < 41, AXKEO < 26, Between(23, AKKEO, 75), Between(39, RSI, 59),
    Block(LCN2 == 1),
    Row(10630), Chosen,
    Block(LCN == 1),
    Row(17090), Chosen,
    Row(12210), Chosen,
    Row(14350), Chosen,
    Row(14070), Chosen,
    Row(10290), Chosen,
};
static_assert(RowsWellFormed(kItems19520));

// Every row here is given in full, one per block, with LCN2 values 1, 2 and 4.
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

// Row 10550 places Choice(11250) among its conditions, between RSI > 80 and AX / AK > 3.1, as row
// 10420 in kItems19210 does with Choice(29995).
constexpr GridItem kItems19540[] = {
    Block(LCN2 == 5),
    Row(15240), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), AKKE > 91, SHKE < 49, AXKEO < 26,
        AKKEO > 80,
    Block(LCN2 == 4),
    Row(18660), Chosen,
    Row(13460), Chosen,
    Row(10590), Chosen,
    Block(LCN2 == 3),
    Row(14250), Chosen,
    Block(LCN2 == 2),
    Row(15250), AKKEO == KKE2, AS4 > AS1, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), K2K3(OverlapUp),
        Between(75, AKKE, 118), AX / AK > 1.26, AXKEO < 26, AKKEO < 47,
    Row(10980), Chosen,
    Row(10450), Chosen,
    Block(LCN2 == 1),
    Row(12520), Chosen,
    Row(11840), Chosen,
    Row(10410), Chosen,
    Row(12150), Chosen,
    Block(LCN == 1),
    Row(13250), Chosen,
    Row(24050), Chosen,
    Row(14240), Chosen,
    Row(15230), Chosen,
    Row(10550), AXKEO == KKE, AS4 >= 1.02 * AS1, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(Covers),
        AXKEO < 27, Between(46, AKKEO, 98), RSI > 80, Choice(11250), AX / AK > 3.1,
    Row(10270), Chosen,
    Row(18740), Chosen,
};
static_assert(RowsWellFormed(kItems19540));

// Rows 12790 and 13780 both open with AKKEO == KKE2 and need AXKEO < 26; they differ in K1K2,
// GapUp against OverlapUp.
constexpr GridItem kItems19550[] = {
    Block(LCN2 == 2),
    Row(12790), AKKEO == KKE2, AM4 >= 1.02 * AM1, AN4 < AN1, K1K2(GapUp), K2K3(OverlapUp), AKKE < 127, BAK > 1,
        AXKEO < 26, Between(5, AKKEO, 57), Between(49, RSI, 69),
    Row(13780), AKKEO == KKE2, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(OverlapUp), AXKE > 22, AXKEO < 26,
        Between(45, AKKEO, 97), Between(40, RSI, 60), Between(0.79, AS4 / AK, 1.87), AS4 / AX > 0.56,
    Block(LCN2 == 3),
    Row(11990), Chosen,
    Row(16270), Chosen,
    Row(12040), Chosen,
    Block(LCN2 == 4),
    Row(25500), Chosen,
    Row(12900), Chosen,
    Row(29140), Chosen,
    Block(LCN == 1),
    Row(15450), Chosen,
    Row(13340), Chosen,
    Row(11220), Chosen,
    Row(14770), Chosen,
    Row(12170), Chosen,
    Row(12860), Chosen,
    Row(13820), Chosen,
    Row(15610), Chosen,
    Row(13420), Chosen,
};
static_assert(RowsWellFormed(kItems19550));

}  // namespace

// On each line the number given to kDealtItems, the array name and the object name agree, and each
// object here is declared extern in grid_rows.h.
const GridRows kRows19480{kDealtItems<19480, kItems19480>};
const GridRows kRows19490{kDealtItems<19490, kItems19490>};
const GridRows kRows19500{kDealtItems<19500, kItems19500>};
const GridRows kRows19510{kDealtItems<19510, kItems19510>};
const GridRows kRows19520{kDealtItems<19520, kItems19520>};
const GridRows kRows19530{kDealtItems<19530, kItems19530>};
const GridRows kRows19540{kDealtItems<19540, kItems19540>};
const GridRows kRows19550{kDealtItems<19550, kItems19550>};

}  // namespace tilm::divi
