// The rows of the grid rules 19300 to 19470. A row written `Row(code), Chosen` has the
// conditions the scheme of grid_scheme.h deals it; the others are given in full.
#include "rules/daily/d1/grid_rows.h"
#include "rules/daily/d1/grid_scheme.h"

namespace tilm::divi {

namespace {

using namespace rows;

// Row 20210 is the only row in these files written Chosen followed by a condition of its own,
// Between(65, RSI, 85); every other row is either Chosen alone or given in full. In row 13620, AM4
// >= 1.02 * AM1 sets the bar 2% above AM1: with AM1 at 80, AM4 must reach 81.6.
constexpr GridItem kItems19300[] = {
    Block(LCN2 == 1),
    Row(13620), AKKEO == KKE2, AM4 >= 1.02 * AM1, AN4 < AN1, K1K2(OverlapUp), AXKE < 62, AX / AK < 1.81,
        Between(24, AXKEO, 76), AKKEO < 34,
    Row(20030), Chosen,
    Block(LCN2 == 2),
    Row(20210), Chosen, Between(65, RSI, 85),
    Block(LCN == 1),
    Row(26840), Chosen,
    Block(LCN == 3),
    Row(11180), AXKEO > KKE, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(GapDown),
        Between(76, AXKEO, 128), AKKEO < 26, Between(19, RSI, 39), Between(37, KKE, 89),
};
// Because these checks sit in static_assert, RowsWellFormed has to stay usable in a constant
// expression for this file to compile.
static_assert(RowsWellFormed(kItems19300));

// This array has six blocks with one or two rows each. Row 12660's Between(57, SHKE, 97) keeps
// SHKE within a 40-point band, and its AMH <= ANH, AML >= ANL pair stands alongside K1K2(GapDown)
// rather than in its place.
constexpr GridItem kItems19310[] = {
    Block(LCN == 1),
    Row(12660), AXKEO == KKE, AM4 < AM1, AN4 >= AN1, K1K2(GapDown), AMH <= ANH, AML >= ANL, AXKE > 79, AKKE < 47,
        Between(52, AXKEO, 104), AKKEO < 26, Between(57, SHKE, 97),
    Row(26760), Chosen,
    Block(LCN == 2),
    Row(15340), Chosen,
    Block(LCN == 3),
    Row(25400), Chosen,
    Block(LCN2 == 1),
    Row(18670), Chosen,
    Block(LCN2 == 2),
    Row(25430), AKKEO == KKE2, AM4 < 0.98 * AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(OverlapUp), AKKE > 2, AXKEO > 95,
        AKKEO < 42, Between(69, RSI, 89),
};
static_assert(RowsWellFormed(kItems19310));

// Row 12560 carries both Between(2, AKKE, 91) and AX / AK < 1.77. With AK at 50, AX must stay
// under 88.5; with AK at 91, under about 161.
constexpr GridItem kItems19320[] = {
    Block(LCN == 1),
    Row(15320), AXKEO == KKE, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), AKKE > 1,
        AXKEO > 80, AKKEO < 26,
    Row(24340), Chosen,
    Row(12560), AXKEO > KKE, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(GapDown), AXKE > 26, Between(2, AKKE, 91),
        AX / AK < 1.77, SHKE > 8, AXKEO > 100, AKKEO < 26, Between(33, RSI, 53), KKE < 47,
    Block(LCN == 2),
    Row(11820), Chosen,
    Row(12530), Chosen,
};
static_assert(RowsWellFormed(kItems19320));

// Row 12380 mixes a plain AS4 > AS1 with the bands AL4 < 0.98 * AL1 and AM4 < 0.98 * AM1. AS4 only
// has to rise, while AL4 and AM4 must fall by more than 2%: with AL1 at 100, AL4 must be under 98.
constexpr GridItem kItems19330[] = {
    Block(LCN == 1),
    Row(12380), AXKEO > KKE, AS4 > AS1, AL4 < 0.98 * AL1, AM4 < 0.98 * AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown),
        AKKE < 86, AX / AK < 1.91, AXKEO > 98, Between(6, AKKEO, 58), KKE < 30,
    Row(11700), AXKEO == KKE, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), AXKE > 53, AKKE > 8, SHKE > 42, BAK > 5,
        Between(38, AXKEO, 90), AKKEO > 103, Between(21, RSI, 41), Between(0.61, AS4 / AK, 1.45), AS4 / AX > 0.51,
    Block(LCN == 2),
    Row(18390), Chosen,
    Row(10260), Chosen,
    Block(LCN2 == 1),
    Row(12230), AKKEO == KKE2, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), K2K3(GapUp), AXKE > 94,
        Between(1.37, AX / AK, 1.76), Between(46, AXKEO, 98), AKKEO < 42, Between(29, RSI, 49),
        Between(0.65, AS4 / AK, 1.54), Between(0.41, AS4 / AX, 0.99),
};
static_assert(RowsWellFormed(kItems19330));

// Row 26630 sits under LCN == 2 with no LCN == 1 block in the array. Rows 13160 and 14860 share
// the LCN2 == 1 block; the first is dealt its conditions and the second is given in full.
constexpr GridItem kItems19340[] = {
    Block(LCN == 2),
    Row(26630), AXKEO == KKE, AS4 >= 1.02 * AS1, AM4 < 0.98 * AM1, AN4 >= AN1, K1K2(GapDown), K2K3(Covers), AXKE > 68,
        Between(10, AXKEO, 62), AKKEO < 26,
    Block(LCN2 == 1),
    Row(13160), Chosen,
    Row(14860), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(OverlapUp), AXKE < 92, AKKE < 54,
        Between(33, AXKEO, 85), AKKEO < 43,
    Block(LCN2 == 2),
    Row(26990), Chosen,
};
static_assert(RowsWellFormed(kItems19340));

// A row code can recur in different rules' arrays with different conditions. Row 12720 here, under
// LCN2 == 1, demands AKKEO == KKE2 and AS4 >= 1.02 * AS1, while row 12720 in kItems19510 demands
// AKKEO > KKE2 and has no AS4 test. Editing one leaves the other unchanged.
constexpr GridItem kItems19350[] = {
    Block(LCN == 2),
    Row(10120), AXKEO > KKE, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 < 0.98 * AN1, AXKE < 53, Between(0, AXKEO, 52),
        AKKEO < 26, KKE < 28,
    Row(25240), Chosen,
    Row(15380), Chosen,
    Row(11460), Chosen,
    Row(26340), Chosen,
    Row(11440), Chosen,
    Block(LCN == 1),
    Row(18190), Chosen,
    Row(25620), Chosen,
    Row(14280), Chosen,
    Row(12710), AXKEO > KKE, AM4 >= AM1, AN4 >= AN1, K1K2(GapUp), K2K3(GapUp), AXKE > 92, Between(24, AKKE, 85),
        Between(21, SHKE, 58), AXKEO > 100, AKKEO < 26, Between(45, RSI, 65), Between(19, KKE, 71),
    Block(LCN2 == 1),
    Row(29110), Chosen,
    Row(12720), AKKEO == KKE2, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 >= AN1, K1K2(GapUp), K2K3(GapDown), AKKE < 50,
        AX / AK > 1.33, BAK < 104, Between(73, AXKEO, 125), AKKEO < 36, Between(61, RSI, 81),
    Block(LCN2 == 2),
    Row(12700), Chosen,
    Row(18040), Chosen,
    Row(26360), Chosen,
};
static_assert(RowsWellFormed(kItems19350));

// Row 18380 relies on its ALH <= AMH, ALL >= AML pair and has no K1K2 condition. Row 12550 bounds
// AKKEO from both sides with Between(4, AKKEO, 56).
constexpr GridItem kItems19370[] = {
    Block(LCN == 2),
    Row(18380), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, ALH <= AMH, ALL >= AML, AXKE > 99, Between(6, AKKE, 58),
        AXKEO > 85, AKKEO < 26, Between(20, SHKE, 60),
    Block(LCN == 1),
    Row(18170), Chosen,
    Block(LCN2 == 1),
    Row(12550), AKKEO == KKE2, AL4 >= 1.02 * AL1, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(GapDown),
        Between(46, AXKEO, 98), Between(4, AKKEO, 56), Between(29, RSI, 49), Between(0.65, AS4 / AK, 1.53),
        AS4 / AX > 0.47,
    Row(10170), Chosen,
    Block(LCN2 == 2),
    Row(10150), Chosen,
};
static_assert(RowsWellFormed(kItems19370));

// Four LCN2 blocks come before the single LCN == 1 block. Rows 10970 and 16320 ask for AKKEO >
// KKE2 rather than equality and cap KKE2 under 43 and under 40, so a KKE2 of 41 passes 10970's cap
// but not 16320's.
constexpr GridItem kItems19380[] = {
    Block(LCN2 == 1),
    Row(10970), AKKEO > KKE2, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(OverlapDown),
        AX / AK < 1.85, Between(23, AXKEO, 75), Between(66, AKKEO, 118), Between(0.85, AS4 / AK, 2.01),
        AS4 / AX > 0.58, KKE2 < 43,
    Row(16320), AKKEO > KKE2, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(OverlapUp), Between(1.25, AX / AK, 1.62),
        AXKEO < 49, AKKEO > 86, Between(48, RSI, 68), Between(0.84, AS4 / AK, 1.99), AS4 / AX > 0.57, KKE2 < 40,
    Block(LCN2 == 2),
    Row(11850), Chosen,
    Row(10830), Chosen,
    Row(10330), Chosen,
    Block(LCN2 == 3),
    Row(18530), Chosen,
    Row(10530), Chosen,
    Row(18490), Chosen,
    Row(18590), Chosen,
    Block(LCN2 == 4),
    Row(29170), Chosen,
    Row(14310), Chosen,
    Block(LCN == 1),
    Row(13480), Chosen,
    Row(11830), Chosen,
    Row(13690), Chosen,
    Row(10820), Chosen,
    Row(14800), Chosen,
    Row(12030), Chosen,
    Row(11090), Chosen,
};
static_assert(RowsWellFormed(kItems19380));

// Block values need not be consecutive or start at 1: this array has only LCN == 2 and LCN2 == 2.
constexpr GridItem kItems19390[] = {
    Block(LCN == 2),
    Row(15350), AXKEO == KKE, AS4 >= AS1, AL4 >= AL1, AM4 >= AM1, AN4 >= AN1, K1K2(GapUp), K2K3(GapUp), AKKE > 6,
        AX / AK < 1.32, Between(15, SHKE, 71), AXKEO > 95, AKKEO < 26,
    Block(LCN2 == 2),
    Row(27030), AKKEO == KKE2, AM4 < AM1, AN4 >= AN1, K1K2(OverlapDown), K2K3(OverlapDown), AKKE < 64, AXKEO > 100,
        AKKEO < 47, Between(72, RSI, 92),
};
static_assert(RowsWellFormed(kItems19390));

// Rows 12390 and 15330 each give K1K2 and K2K3 the same name: GapDown twice in the first and
// OverlapDown twice in the second.
constexpr GridItem kItems19400[] = {
    Block(LCN2 == 1),
    Row(12390), AKKEO == KKE2, AM4 >= AM1, AN4 < AN1, K1K2(GapDown), K2K3(GapDown), AXKE < 121,
        Between(31, AXKEO, 83), AKKEO < 41,
    Row(26240), Chosen,
    Row(21230), Chosen,
    Block(LCN == 1),
    Row(18560), Chosen,
    Row(15330), AXKEO > KKE, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(OverlapDown), AXKE > 63, AXKEO > 96,
        AKKEO < 26, Between(29, RSI, 49), Between(15, KKE, 67),
};
static_assert(RowsWellFormed(kItems19400));

// Both LCN == 1 rows open with AXKEO == KKE but differ in K1K2: 17270 asks for OverlapDown and
// 13400 for OverlapUp.
constexpr GridItem kItems19430[] = {
    Block(LCN == 1),
    Row(17270), AXKEO == KKE, AM4 < AM1, AN4 >= AN1, K1K2(OverlapDown), K2K3(OverlapDown), Between(24, AKKE, 94),
        SHKE > 87, AXKEO > 80, AKKEO < 26,
    Row(13400), AXKEO == KKE, AM4 < AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(GapDown), Between(18, AXKEO, 70),
        AKKEO < 26, Between(38, RSI, 58),
    Block(LCN == 2),
    Row(20040), Chosen,
};
static_assert(RowsWellFormed(kItems19430));

constexpr GridItem kItems19440[] = {
    Block(LCN == 1),
    Row(18780), AXKEO == KKE, AM4 < AM1, AN4 < AN1, K1K2(Covers), K2K3(GapDown), AXKE > 97, Between(20, AKKE, 72),
        Between(36, AXKEO, 88), AKKEO < 26, Between(1.09, AX / AK, 1.33), Between(46, SHKE, 81), Between(36, KKE, 88),
    Block(LCN == 2),
    Row(11480), AXKEO > KKE, AL4 >= 1.02 * AL1, AM4 >= AM1, AN4 < AN1, AXKE < 95, Between(1, AXKEO, 53), AKKEO < 26,
        KKE < 29,
};
static_assert(RowsWellFormed(kItems19440));

// Row 18050's Between(111, AXKE, 129) is an 18-point band, far narrower than the 52-point
// Between(76, AXKEO, 128) in the same row.
constexpr GridItem kItems19450[] = {
    Block(LCN2 == 1),
    Row(16160), AKKEO == KKE2, AM4 > AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(GapDown), Between(68, AXKE, 120),
        Between(26, AKKE, 78), Between(43, AXKEO, 95), Between(9, AKKEO, 61), Between(1.12, AX / AK, 1.37),
        Between(14, SHKE, 54), Between(9, KKE2, 61),
    Row(27060), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(Covers), AMH <= ANH, AML >= ANL, AXKE < 115, AKKE < 41,
        SHKE < 24, Between(51, AXKEO, 103), AKKEO < 31, Between(43, RSI, 63),
    Row(11040), Chosen,
    Block(LCN == 2),
    Row(18050), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(GapUp), AMH <= ANH, AML >= ANL, Between(111, AXKE, 129),
        AKKE < 49, Between(76, AXKEO, 128), AKKEO < 26, Between(1.11, AX / AK, 1.34), Between(11, SHKE, 51),
    Row(25490), Chosen,
    Row(12580), Chosen,
};
static_assert(RowsWellFormed(kItems19450));

// Blocks run in descending LCN2 order, 5 down to 1, then LCN == 1 and LCN == 2, and each row stays
// with the Block item written before it. Row 11300 holds AS4 / AX above 0.53: with AX at 100, AS4
// must exceed 53.
constexpr GridItem kItems19460[] = {
    Block(LCN2 == 5),
    Row(11890), AKKEO == KKE2, AM4 < AM1, AN4 >= AN1, K1K2(OverlapDown), AMH <= ANH, AML >= ANL, AX / AK < 1.77,
        AXKEO < 26, AKKEO > 86,
    Block(LCN2 == 4),
    Row(14230), Chosen,
    Block(LCN2 == 3),
    Row(11410), Chosen,
    Row(13370), Chosen,
    Row(11300), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(OverlapDown), K2K3(OverlapDown), AKKE < 85, AX / AK < 1.5,
        AXKEO < 26, Between(30, AKKEO, 82), Between(56, RSI, 76), Between(0.74, AS4 / AK, 1.74), AS4 / AX > 0.53,
    Row(11060), Chosen,
    Row(16280), Chosen,
    Block(LCN2 == 2),
    Row(15370), Chosen,
    Row(14530), Chosen,
    Row(11590), Chosen,
    Row(26250), Chosen,
    Row(24560), Chosen,
    Row(10990), Chosen,
    Block(LCN2 == 1),
    Row(13310), Chosen,
    Row(14890), Chosen,
    Block(LCN == 1),
    Row(18370), Chosen,
    Row(14490), Chosen,
    Row(15530), Chosen,
    Row(11620), Chosen,
    Row(14550), Chosen,
    Row(24580), Chosen,
    Row(13810), Chosen,
    Row(11260), Chosen,
    Block(LCN == 2),
    Row(10340), Chosen,
};
static_assert(RowsWellFormed(kItems19460));

// Row 14060 uses a strict AS4 > 1.02 * AS1 next to a non-strict AN4 >= 1.02 * AN1. With AS1 and
// AN1 both at 50, an AS4 of exactly 51 fails while an AN4 of exactly 51 passes.
constexpr GridItem kItems19470[] = {
    Block(LCN == 1),
    Row(13220), AXKEO == KKE, AM4 < AM1, AN4 > AN1, K1K2(GapDown), K2K3(OverlapUp), Between(24, AXKE, 73), AKKE > 81,
        AXKEO < 32, Between(75, AKKEO, 127), Between(1.36, AX / AK, 1.67), SHKE < 25, BAK > 42,
    Row(18250), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(1.31, AX / AK, 1.92),
        Between(16, SHKE, 56), Between(8, AXKEO, 60), AKKEO > 83,
    Row(14290), Chosen,
    Row(29160), Chosen,
    Row(13240), Chosen,
    Row(14020), Chosen,
    Row(18580), Chosen,
    Block(LCN2 == 1),
    Row(26730), Chosen,
    Row(18440), Chosen,
    Row(12540), Chosen,
    Row(12830), Chosen,
    Row(10920), AKKEO > KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(OverlapUp), AXKE < 33,
        Between(68, AKKE, 120), Between(1.3, AX / AK, 1.59), SHKE < 29, Between(16, AXKEO, 68),
        Between(59, AKKEO, 111), Between(68, RSI, 88), KKE2 < 36,
    Row(14200), Chosen,
    Block(LCN2 == 3),
    Row(11010), Chosen,
    Row(18030), Chosen,
    Row(18650), Chosen,
    Row(10490), Chosen,
    Row(10510), Chosen,
    Row(14060), AKKEO == KKE2, AS4 > 1.02 * AS1, AM4 < AM1, AN4 >= 1.02 * AN1, K1K2(GapDown), AXKEO < 26, AKKEO > 93,
        Between(71, RSI, 91), Between(0.84, AS4 / AK, 1.98), AS4 / AX > 0.57,
    Block(LCN2 == 4),
    Row(18450), Chosen,
    Row(13270), Chosen,
    Row(12680), Chosen,
    Row(14820), Chosen,
};
static_assert(RowsWellFormed(kItems19470));

}  // namespace

// Each definition hands kDealtItems the rule's code and its array. The objects for 19360, 19410
// and 19420 are built from empty braces and have no kItems array in this file. Giving one of them
// rows means writing its array, with its static_assert, and switching it to the kDealtItems form
// its neighbours use.
const GridRows kRows19300{kDealtItems<19300, kItems19300>};
const GridRows kRows19310{kDealtItems<19310, kItems19310>};
const GridRows kRows19320{kDealtItems<19320, kItems19320>};
const GridRows kRows19330{kDealtItems<19330, kItems19330>};
const GridRows kRows19340{kDealtItems<19340, kItems19340>};
const GridRows kRows19350{kDealtItems<19350, kItems19350>};
// DiviRule19360 has no rows: its cell gives its base code.
const GridRows kRows19360{};
const GridRows kRows19370{kDealtItems<19370, kItems19370>};
const GridRows kRows19380{kDealtItems<19380, kItems19380>};
const GridRows kRows19390{kDealtItems<19390, kItems19390>};
const GridRows kRows19400{kDealtItems<19400, kItems19400>};
// DiviRule19410 has no rows: its cell gives its base code.
const GridRows kRows19410{};
// DiviRule19420 has no rows: its cell gives its base code.
const GridRows kRows19420{};
const GridRows kRows19430{kDealtItems<19430, kItems19430>};
const GridRows kRows19440{kDealtItems<19440, kItems19440>};
const GridRows kRows19450{kDealtItems<19450, kItems19450>};
const GridRows kRows19460{kDealtItems<19460, kItems19460>};
const GridRows kRows19470{kDealtItems<19470, kItems19470>};

}  // namespace tilm::divi
