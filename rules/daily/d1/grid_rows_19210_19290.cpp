// The rows of the grid rules 19210 to 19290. A row written `Row(code), Chosen` has the
// conditions the scheme of grid_scheme.h deals it; the others are given in full.
#include "rules/daily/d1/grid_rows.h"
#include "rules/daily/d1/grid_scheme.h"

namespace tilm::divi {

namespace {

using namespace rows;

// Each array reads as a flat list: a Block item opens a group keyed on LCN or LCN2, a Row item
// opens a row in the latest group, and the items after it, up to the next Row or Block, are that
// row's conditions. Between(lo, x, hi) puts the low bound first. In row 15210, Between(1.37, AX /
// AK, 1.62) takes AX over AK: AX 140 with AK 100 gives 1.4, inside the band, while AX 170 gives
// 1.7, outside it.
constexpr GridItem kItems19210[] = {
    Block(LCN == 1),
    Row(15210), AXKEO > KKE, AM4 > AM1, AN4 < AN1, K1K2(GapDown), AMH <= ANH, AML >= ANL, AXKE > 99, AKKE < 25,
        AXKEO > 91, AKKEO < 26, Between(1.37, AX / AK, 1.62), SHKE < 21, KKE < 28,
    Row(15540), Chosen,
    Row(13320), Chosen,
    Row(18070), Chosen,
    Row(17080), Chosen,
    Row(12590), Chosen,
    Row(13430), Chosen,
    Block(LCN == 2),
    Row(19040), AXKEO == KKE, AM4 < AM1, AN4 > AN1, K1K2(OverlapDown), K2K3(OverlapUp), Between(66, AXKE, 118),
        AKKE < 26, Between(54, AXKEO, 106), AKKEO < 26, Between(1.24, AX / AK, 1.45), SHKE < 30,
        Between(54, KKE, 106),
    Row(12360), Chosen,
    Row(10660), Chosen,
    Row(10280), Chosen,
    Row(10300), Chosen,
    Row(15190), Chosen,
    Row(11690), Chosen,
    Row(16180), Chosen,
    Row(10420), AXKEO > KKE, AS4 < 0.98 * AS1, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 < 0.98 * AN1, K1K2(OverlapDown),
        Between(54, AXKEO, 106), AKKEO < 26, Between(13, RSI, 33), KKE < 31, Choice(29995), AX / AK > 1.82,
        AXKE > 118, IndAt(35, AXKEO) < 20,
    Block(LCN == 3),
    Row(13330), Chosen,
    Row(26050), Chosen,
    Row(10050), Chosen,
    Row(12020), Chosen,
    Block(LCN == 4),
    Row(15590), Chosen,
    Block(LCN2 == 1),
    Row(13590), Chosen,
    Row(12930), Chosen,
    Row(11640), Chosen,
    Row(14600), Chosen,
    Row(11660), Chosen,
    Row(14690), Chosen,
    Row(11320), AKKEO == KKE2, AS4 < 0.98 * AS1, AM4 < AM1, AN4 < 0.98 * AN1, K1K2(OverlapDown), K2K3(OverlapDown),
        AX / AK < 2.57, AXKEO > 78, AKKEO < 41, Between(37, RSI, 57), Between(0.63, AS4 / AK, 1.49),
        Between(0.4, AS4 / AX, 0.95),
};
// RowsWellFormed runs while compiling. An edit to kItems19210 that it rejects stops the build on
// this line, before the array reaches kDealtItems at the end of the file.
static_assert(RowsWellFormed(kItems19210));

// Blocks need not run in numeric order: this array opens with LCN2 == 1, then LCN == 2, then LCN
// == 1. Row 11370 asks for AS4 == AS1 exactly. Its AM4 < 0.98 * AM1 sets the bar 2% under AM1, so
// with AM1 at 200, AM4 must come under 196.
constexpr GridItem kItems19220[] = {
    Block(LCN2 == 1),
    Row(12490), AKKEO == KKE2, AM4 > AM1, AN4 > AN1, K1K2(GapDown), K2K3(GapUp), Between(70, AXKE, 122),
        Between(31, AKKE, 80), Between(32, AXKEO, 84), Between(6, AKKEO, 58), Between(1.06, AX / AK, 1.3),
        Between(11, SHKE, 51), Between(6, KKE2, 58),
    Block(LCN == 2),
    Row(18080), Chosen,
    Row(14270), Chosen,
    Row(11370), AXKEO > KKE, AM4 < 0.98 * AM1, AN4 < AN1, AS4 == AS1, AXKEO < 51, AKKEO < 26, KKE < 27,
    Row(10850), Chosen,
    Block(LCN == 1),
    Row(15470), Chosen,
    Row(27630), Chosen,
    Row(12480), Chosen,
};
static_assert(RowsWellFormed(kItems19220));

// In these files K1K2 and K2K3 each take one of five names: GapUp, GapDown, OverlapUp, OverlapDown
// or Covers. In row 18999, AN4 >= 1.02 * AN1 with AN1 at 50 needs AN4 of 51 or more, and since the
// test is >=, exactly 51 passes.
constexpr GridItem kItems19230[] = {
    Block(LCN == 1),
    Row(15480), AXKEO == KKE, AM4 < AM1, AN4 < AN1, K1K2(Covers), K2K3(OverlapDown), AXKE > 96, AXKEO > 81,
        AKKEO < 26,
    Row(18720), Chosen,
    Row(18220), Chosen,
    Block(LCN == 2),
    Block(LCN2 == 1),
    Row(18999), AKKEO == KKE2, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(Covers), K2K3(GapUp), AXKEO > 82,
        AKKEO < 29, Between(72, RSI, 92), Between(0.66, AS4 / AK, 1.56), AS4 / AX > 0.49,
    Block(LCN2 == 2),
    Row(26770), Chosen,
};
static_assert(RowsWellFormed(kItems19230));

// Row 14630 has no K1K2 or K2K3 condition and uses the pair ALH <= AMH, ALL >= AML. In these files
// ALH <= AMH always comes with ALL >= AML, and AMH <= ANH always with AML >= ANL, so each pair is
// edited as one.
constexpr GridItem kItems19240[] = {
    Block(LCN == 3),
    Block(LCN == 1),
    Row(18310), AXKEO == KKE, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), AKKE < 74, Between(1.05, AX / AK, 1.27),
        Between(89, SHKE, 126), AXKEO > 82, AKKEO < 26,
    Row(10560), Chosen,
    Row(11430), Chosen,
    Row(14630), AXKEO > KKE, AS4 < 0.98 * AS1, AM4 < 0.98 * AM1, AN4 < AN1, ALH <= AMH, ALL >= AML, AKKE > 0,
        BAK < 125, Between(53, AXKEO, 105), AKKEO < 26, Between(16, RSI, 36), KKE < 30,
    Row(13840), Chosen,
    Block(LCN == 2),
    Row(16080), Chosen,
    Block(LCN2 == 1),
    Row(26230), Chosen,
    Row(12890), Chosen,
};
static_assert(RowsWellFormed(kItems19240));

// Row 10350 bounds AS4 through two ratios at once. Taking AK as 100 and AX as 150, Between(0.59,
// AS4 / AK, 1.4) admits AS4 from 59 to 140 and Between(0.41, AS4 / AX, 0.97) admits 61.5 to 145.5.
// Both hold only for AS4 from 61.5 to 140.
constexpr GridItem kItems19250[] = {
    Block(LCN == 3),
    Row(26540), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(GapUp), K2K3(GapUp), AKKE > 1, SHKE > 25, AXKEO > 80,
        AKKEO < 26,
    Block(LCN == 2),
    Row(18400), Chosen,
    Row(10240), Chosen,
    Row(21220), Chosen,
    Row(10350), AXKEO == KKE, AS4 < 0.98 * AS1, AM4 >= AM1, AN4 >= AN1, K1K2(GapDown), AXKE < 127,
        Between(13, AXKEO, 65), AKKEO < 26, Between(4, RSI, 24), Between(0.59, AS4 / AK, 1.4),
        Between(0.41, AS4 / AX, 0.97),
    Block(LCN == 1),
    Row(17040), Chosen,
    Row(16140), Chosen,
    Row(24550), Chosen,
    Row(26930), Chosen,
    Block(LCN2 == 1),
    Row(22030), Chosen,
    Row(26220), Chosen,
};
static_assert(RowsWellFormed(kItems19250));

// Strict and non-strict tests differ on ties. Row 13560's AM4 >= AM1 holds when AM4 equals AM1,
// while row 15210's AM4 > AM1 in kItems19210 fails on that same tie.
constexpr GridItem kItems19260[] = {
    Block(LCN == 1),
    Row(13560), AXKEO == KKE, AM4 >= AM1, AN4 >= AN1, K1K2(GapDown), Between(59, AXKEO, 111), AKKEO > 99,
    Row(17060), Chosen,
    Row(12310), AXKEO > KKE, AM4 < AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), Between(1, AKKE, 64),
        Between(1.24, AX / AK, 1.71), SHKE > 1, AXKEO > 99, AKKEO < 26, Between(25, RSI, 45),
        Between(0.65, AS4 / AK, 1.55), AS4 / AX > 0.45, KKE < 46,
    Row(11030), Chosen,
    Block(LCN == 2),
    Row(10360), Chosen,
    Block(LCN == 3),
    Row(15390), Chosen,
    Block(LCN2 == 1),
    Row(11530), Chosen,
};
static_assert(RowsWellFormed(kItems19260));

// Every row here is given in full. Across these files, a row given in full under an LCN block
// opens by comparing AXKEO with KKE, and one under an LCN2 block opens by comparing AKKEO with
// KKE2. Rows 11000, 12350 and 10250 show both forms.
constexpr GridItem kItems19270[] = {
    Block(LCN == 2),
    Row(11000), AXKEO > KKE, AL4 < 0.98 * AL1, AM4 < AM1, AN4 >= AN1, K1K2(OverlapDown), K2K3(Covers), AXKE > 82,
        AKKE < 41, Between(77, AXKEO, 129), AKKEO < 26, Between(6, SHKE, 46), Between(3, KKE, 55),
    Block(LCN == 1),
    Row(12350), AXKEO == KKE, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(Covers), AXKE > 92, AKKE < 61,
        Between(69, AXKEO, 121), AKKEO < 26,
    Block(LCN2 == 1),
    Row(10250), AKKEO == KKE2, AM4 >= AM1, AN4 >= 1.02 * AN1, K1K2(OverlapDown), K2K3(GapUp), AX / AK < 1.63,
        Between(56, AXKEO, 108), Between(1, AKKEO, 53), Between(43, RSI, 63),
};
static_assert(RowsWellFormed(kItems19270));

// Most bands on AXKEO, AKKEO and KKE in these files span 52 points, such as Between(77, AXKEO,
// 129) in rows 10880 and 17050. Most RSI bands span 20 points, such as 21 to 41 in row 10880.
constexpr GridItem kItems19280[] = {
    Block(LCN == 3),
    Row(10880), AXKEO > KKE, AL4 >= 1.02 * AL1, AM4 < AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(OverlapDown),
        Between(77, AXKEO, 129), AKKEO < 26, Between(21, RSI, 41), Between(38, KKE, 90),
    Block(LCN == 1),
    Row(17050), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), AXKE > 103, Between(20, AKKE, 72),
        Between(77, AXKEO, 129), AKKEO < 26, Between(1.1, AX / AK, 1.34), Between(82, SHKE, 122),
    Block(LCN2 == 1),
    Row(29130), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapDown), AXKE < 85, AX / AK < 1.83,
        SHKE < 42, BAK < 91, Between(40, AXKEO, 92), AKKEO < 50,
};
static_assert(RowsWellFormed(kItems19280));

// This is the largest array: two LCN blocks, then LCN2 blocks numbered 1 to 5. Row 10090's
// Between(2.51, AX / AK, 9.74) needs AX to be at least 2.51 times AK: with AK at 20, AX must lie
// between 50.2 and 194.8.
constexpr GridItem kItems19290[] = {
    Block(LCN == 2),
    Row(10090), AXKEO > KKE, AS4 < 0.98 * AS1, AL4 < 0.98 * AL1, AM4 < 0.98 * AM1, AN4 < AN1, K1K2(GapDown),
        Between(2.51, AX / AK, 9.74), AXKEO < 45, Between(70, AKKEO, 122), Between(29, RSI, 49), KKE < 28,
    Row(10960), Chosen,
    Row(10480), Chosen,
    Row(11450), Chosen,
    Block(LCN == 1),
    Row(16130), Chosen,
    Row(12920), Chosen,
    Row(13530), Chosen,
    Row(16220), Chosen,
    Row(29190), AXKEO == KKE, AM4 < AM1, AN4 < AN1, ALH <= AMH, ALL >= AML, K2K3(Covers), AXKE > 6, AX / AK < 1.59,
        SHKE < 13, AXKEO < 30, AKKEO > 93,
    Row(25220), Chosen,
    Row(10750), Chosen,
    Row(14790), Chosen,
    Row(13730), Chosen,
    Row(14880), Chosen,
    Row(12960), Chosen,
    Block(LCN2 == 1),
    Row(18160), AKKEO > KKE2, AM4 > AM1, AN4 > AN1, K1K2(GapDown), K2K3(OverlapUp), Between(56, AXKE, 108),
        AKKE > 100, Between(26, AXKEO, 78), AKKEO > 78, Between(1.2, AX / AK, 1.47), Between(23, SHKE, 63),
        Between(18, KKE2, 70),
    Row(12620), Chosen,
    Row(27180), Chosen,
    Row(27290), Chosen,
    Row(13830), Chosen,
    Block(LCN2 == 2),
    Row(15400), Chosen,
    Row(25410), Chosen,
    Row(12630), Chosen,
    Row(27150), Chosen,
    Row(11910), Chosen,
    Row(12200), Chosen,
    Row(12180), Chosen,
    Row(13760), Chosen,
    Row(11240), Chosen,
    Block(LCN2 == 3),
    Row(15360), Chosen,
    Row(15270), Chosen,
    Row(12320), Chosen,
    Row(12100), Chosen,
    Row(20010), Chosen,
    Row(11270), Chosen,
    Row(12800), Chosen,
    Row(14810), Chosen,
    Row(17490), Chosen,
    Row(18710), Chosen,
    Block(LCN2 == 4),
    Row(19020), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(Covers), AXKE < 43,
        Between(82, AKKE, 127), AXKEO < 26, Between(75, AKKEO, 127), Between(1.45, AX / AK, 1.77),
        Between(0, SHKE, 40), Between(75, KKE2, 127),
    Row(18790), Chosen,
    Row(25460), Chosen,
    Row(10640), Chosen,
    Row(13660), Chosen,
    Row(11140), Chosen,
    Row(14140), Chosen,
    Block(LCN2 == 5),
    Row(18360), Chosen,
    Row(13500), Chosen,
    Row(19010), Chosen,
};
static_assert(RowsWellFormed(kItems19290));

}  // namespace

// Each object passes a rule's code and its item array as the two template arguments of
// kDealtItems. The code, the array name and the object name carry the same number on each line.
// These are the definitions behind the extern declarations in grid_rows.h.
const GridRows kRows19210{kDealtItems<19210, kItems19210>};
const GridRows kRows19220{kDealtItems<19220, kItems19220>};
const GridRows kRows19230{kDealtItems<19230, kItems19230>};
const GridRows kRows19240{kDealtItems<19240, kItems19240>};
const GridRows kRows19250{kDealtItems<19250, kItems19250>};
const GridRows kRows19260{kDealtItems<19260, kItems19260>};
const GridRows kRows19270{kDealtItems<19270, kItems19270>};
const GridRows kRows19280{kDealtItems<19280, kItems19280>};
const GridRows kRows19290{kDealtItems<19290, kItems19290>};

}  // namespace tilm::divi
