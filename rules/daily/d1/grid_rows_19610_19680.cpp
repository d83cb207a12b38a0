// The rows of the grid rules 19610 to 19680. A row written `Row(code), Chosen` has the
// conditions the scheme of grid_scheme.h deals it; the others are given in full.
#include "rules/daily/d1/grid_rows.h"
#include "rules/daily/d1/grid_scheme.h"

namespace tilm::divi {

namespace {

using namespace rows;

// Rows are in test order within each block. Deal copies given rows unchanged and expands each
// Row(code), Chosen into its block's run relation, a K-2 colour and at most one band of V. In the
// LCN2 == 1 block the given row 15490 comes first, so no quarter is skipped: 18420 takes Q1, 11880
// Q2, 29120 Q3, 25360 Q4 and 12840 Q1 again. Q1's two rows then split V into bands 1 and 2, and
// the other three rows take no band.
constexpr GridItem kItems19610[] = {
    Block(LCN2 == 1),
    Row(15490), AKKEO == KKE2, AM4 < AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapDown), Between(17, AXKE, 69),
        Between(71, AKKE, 123), AXKEO > 79, AKKEO < 36, Between(1.13, AX / AK, 1.38), SHKE < 29, KKE2 < 36,
    Row(18420), Chosen,
    Row(11880), Chosen,
    Row(29120), Chosen,
    Row(25360), Chosen,
    Row(12840), Chosen,
    Block(LCN2 == 2),
    Row(18280), Chosen,
    Row(14850), AKKEO > KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(GapUp), K2K3(GapUp), AKKE < 128,
        Between(1.45, AX / AK, 1.75), SHKE < 21, Between(4, BAK, 84), AXKEO < 26, Between(76, AKKEO, 128),
        Between(51, RSI, 71), Between(0.91, AS4 / AK, 2.15), AS4 / AX > 0.59, Between(1, KKE2, 53),
    Row(10440), Chosen,
    Block(LCN2 == 3),
    Row(11420), Chosen,
    Row(25780), Chosen,
    Row(26210), Chosen,
    Row(13640), Chosen,
    Row(10220), Chosen,
    Block(LCN2 == 4),
    Row(23240), Chosen,
    Row(11070), Chosen,
    Row(11150), Chosen,
    Block(LCN2 == 5),
    Row(10600), Chosen,
    Block(LCN == 1),
    Row(11470), Chosen,
    Row(11670), Chosen,
    Row(26040), Chosen,
    Row(27220), Chosen,
    Row(10320), Chosen,
    Row(2505), AXKEO == KKE, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 >= AN1, K1K2(GapDown), K2K3(OverlapDown),
        Between(1.26, AX / AK, 1.72), AXKEO < 28, Between(66, AKKEO, 118), Between(28, RSI, 48),
    Row(26790), Chosen,
    Row(13670), Chosen,
    Row(10430), Chosen,
    Row(14050), Chosen,
    Row(18700), Chosen,
    Block(LCN == 2),
    Row(10790), Chosen,
    Row(11200), Chosen,
    Row(10080), Chosen,
};
// Checks the list as written at compile time; kDealtItems checks the dealt list again.
static_assert(RowsWellFormed(kItems19610));

// In the LCN == 1 block the given row 10860 (AXKEO > KKE, white) holds Q1 when the cell follows a
// fall and Q3 otherwise. So 18150 and 12780 take Q2 and Q3 in the first case, or Q1 and Q2 in the
// second, and 17470 takes the quarter after 12780's.
constexpr GridItem kItems19620[] = {
    Block(LCN2 == 1),
    Row(12440), AKKEO == KKE2, AM4 > AM1, AN4 < AN1, K1K2(OverlapUp), K2K3(GapUp), Between(12, AXKE, 64),
        Between(66, AKKE, 118), Between(74, AXKEO, 126), AKKEO < 31, Between(1.13, AX / AK, 1.38), SHKE < 24,
        KKE2 < 31,
    Row(11350), Chosen,
    Row(22120), Chosen,
    Row(16260), Chosen,
    Block(LCN2 == 2),
    Row(13260), Chosen,
    Row(10470), Chosen,
    Block(LCN2 == 3),
    Row(13290), Chosen,
    Row(17240), Chosen,
    Row(11120), Chosen,
    Block(LCN2 == 4),
    Row(11580), Chosen,
    Block(LCN2 == 5),
    Row(26450), Chosen,
    Block(LCN == 1),
    Row(18150), Chosen,
    Row(12780), Chosen,
    Row(10860), AXKEO > KKE, AL4 >= 1.02 * AL1, AM4 >= 1.02 * AM1, AN4 < 0.98 * AN1, K1K2(OverlapUp), AX / AK > 2.48,
        Between(12, AXKEO, 64), AKKEO > 89, KKE < 38,
    Row(17470), Chosen,
};
static_assert(RowsWellFormed(kItems19620));

// This LCN == 1 block has only given rows, so dealing copies it through. Each given row needs
// exactly one run relation and one AM4-to-AM1 test or the build stops; AS4 < 0.98 * AS1 is not a
// colour test.
constexpr GridItem kItems19630[] = {
    Block(LCN == 1),
    Row(11510), AXKEO == KKE, AS4 < 0.98 * AS1, AM4 >= AM1, AN4 < AN1, K1K2(GapDown), AKKE < 93,
        Between(1.44, AX / AK, 2.18), BAK < 101, AXKEO < 27, Between(36, AKKEO, 88),
    Row(12090), AXKEO == KKE, AM4 >= AM1, AN4 < AN1, ALH <= AMH, ALL >= AML, K2K3(GapUp), AX / AK < 1.95, AXKEO < 37,
        AKKEO > 80, Between(19, RSI, 39), Between(0.73, AS4 / AK, 1.73), AS4 / AX > 0.47,
    Block(LCN2 == 1),
    Row(15310), Chosen,
    Row(10690), Chosen,
    Row(10910), Chosen,
    Row(10930), Chosen,
    Block(LCN2 == 2),
    Row(27550), Chosen,
    Row(27140), Chosen,
    Row(14540), Chosen,
    Block(LCN2 == 3),
    Row(11290), Chosen,
    Block(LCN2 == 4),
    Row(13230), Chosen,
};
static_assert(RowsWellFormed(kItems19630));

// An LCN2 == 4 block always has = as its first relation, so the given row 11800 (AKKEO == KKE2,
// white) holds Q1, and the chosen row 12640 before it skips to Q2.
constexpr GridItem kItems19640[] = {
    Block(LCN2 == 1),
    Row(13580), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(GapUp), K2K3(GapUp), AKKE < 125, Between(1, SHKE, 41),
        BAK > 21, AXKEO < 26, AKKEO < 48,
    Block(LCN2 == 2),
    Row(24090), Chosen,
    Row(12430), Chosen,
    Block(LCN2 == 3),
    Row(13200), Chosen,
    Row(12770), Chosen,
    Block(LCN2 == 4),
    Row(12640), Chosen,
    Row(11800), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, ALH <= AMH, ALL >= AML, K2K3(GapUp), AKKE > 87,
        Between(2, SHKE, 48), AXKEO < 26, Between(37, AKKEO, 89), Between(52, RSI, 72),
    Block(LCN2 == 5),
    Row(11400), Chosen,
    Block(LCN == 1),
    Row(11540), Chosen,
    Row(26690), Chosen,
    Row(17480), Chosen,
};
static_assert(RowsWellFormed(kItems19640));

// Blocks need not come in selector order. The given row 12570 leads its block, so the six chosen
// rows run Q1 to Q4 and then Q1 and Q2: 23120 and 10730 split Q1, 27650 and 10950 split Q2, and
// 18020 and 18230 take no band. For a pair over a range [20, 80], the edge is 20 + 60 * 1 / 2 =
// 50, giving V < 50 and V > 49.
constexpr GridItem kItems19650[] = {
    Block(LCN2 == 4),
    Row(12570), AKKEO == KKE2, AS4 < 0.98 * AS1, AM4 < AM1, AN4 >= AN1, K1K2(OverlapUp), AXKE < 2, AKKE > 73,
        AXKEO < 26, Between(53, AKKEO, 105), Between(0, SHKE, 28), BAK > 3,
    Row(23120), Chosen,
    Row(27650), Chosen,
    Row(18020), Chosen,
    Row(18230), Chosen,
    Row(10730), Chosen,
    Row(10950), Chosen,
    Block(LCN2 == 3),
    Row(22130), Chosen,
    Row(25080), Chosen,
    Row(10140), Chosen,
    Row(12760), Chosen,
    Row(20230), Chosen,
    Row(10580), Chosen,
    Row(10650), Chosen,
    Row(13170), Chosen,
    Block(LCN2 == 2),
    Row(11110), Chosen,
    Row(11170), Chosen,
    Block(LCN2 == 1),
    Row(15460), Chosen,
    Row(18210), Chosen,
    Row(16240), Chosen,
    Row(17030), Chosen,
    Row(25450), Chosen,
    Row(26980), Chosen,
    Block(LCN == 1),
    Row(10190), Chosen,
    Row(14620), Chosen,
    Row(15500), Chosen,
    Row(15280), Chosen,
    Row(13410), Chosen,
    Row(18750), Chosen,
    Row(27190), Chosen,
    Row(27660), Chosen,
    Row(27670), Chosen,
    Row(17330), Chosen,
    Row(10870), Chosen,
    Row(10540), AXKEO == KKE, AS4 < 0.98 * AS1, AM4 < AM1, AN4 >= AN1, K1K2(GapDown), AMH <= ANH, AML >= ANL,
        AXKE > 24, AX / AK < 1.92, AXKEO < 31, Between(74, AKKEO, 126), Between(23, RSI, 43),
        Between(0.75, AS4 / AK, 1.77), AS4 / AX > 0.48,
};
// The eight chosen rows of the LCN2 == 3 block above fill each quarter twice, so every quarter's
// pair takes bands 1 and 2 of V.
static_assert(RowsWellFormed(kItems19650));

// In the LCN2 == 1 block the chosen row 27350 takes Q1 alone and so gets no band. The LCN2 == 3
// block has no rows, and Deal writes only its Block item.
constexpr GridItem kItems19660[] = {
    Block(LCN == 1),
    Row(14030), AXKEO == KKE, AM4 >= AM1, AN4 < 0.98 * AN1, K1K2(GapDown), AXKEO < 34, Between(77, AKKEO, 129),
        Between(17, RSI, 37), Between(0.73, AS4 / AK, 1.72), AS4 / AX > 0.46,
    Block(LCN2 == 1),
    Row(13390), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(GapDown), AXKE < 45, AKKE > 91, SHKE < 40, AXKEO > 99,
        AKKEO < 47,
    Row(27350), Chosen,
    Block(LCN2 == 2),
    Row(26880), Chosen,
    Row(26800), Chosen,
    Block(LCN2 == 3),
    Block(LCN2 == 4),
    Row(21070), Chosen,
};
static_assert(RowsWellFormed(kItems19660));

// In the LCN2 == 1 block the given row 17070 (=, white) holds Q1 after a fall and Q3 after a rise.
// The chosen row 23110 before it therefore takes Q2 or Q1; 24530 comes before 23110 and guards
// nothing.
constexpr GridItem kItems19670[] = {
    Block(LCN2 == 1),
    Row(24530), AKKEO > KKE2, AM4 < AM1, AN4 < AN1, ALH <= AMH, ALL >= AML, K2K3(GapDown), AXKE < 49, AX / AK < 1.57,
        AXKEO < 46, Between(49, AKKEO, 101), KKE2 < 39,
    Row(23110), Chosen,
    Row(17070), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(OverlapUp), K2K3(GapUp), AXKE > 1, AKKE > 48,
        AX / AK < 1.27, SHKE < 109, BAK < 128, AXKEO < 26, Between(62, AKKEO, 114),
    Block(LCN2 == 2),
    Row(12450), Chosen,
    Row(18510), Chosen,
    Row(14910), Chosen,
    Block(LCN2 == 3),
    Row(26460), Chosen,
    Row(26330), Chosen,
    Block(LCN2 == 4),
    Row(12280), Chosen,
    Block(LCN2 == 5),
    Row(11900), Chosen,
    Row(14680), Chosen,
};
static_assert(RowsWellFormed(kItems19670));

// The first relation is = in an LCN2 == 3 block, so the given row 16300 (white) holds Q1, and
// 26310, 26810 and 18520 take Q2, Q3 and Q4. The lone rows of the LCN2 == 5 and 6 blocks take Q1
// with no band.
constexpr GridItem kItems19680[] = {
    Block(LCN2 == 1),
    Row(22110), AKKEO > KKE2, AS4 >= 1.02 * AS1, AM4 < AM1, AN4 >= AN1, K1K2(GapDown), K2K3(OverlapDown), AXKE < 51,
        Between(44, AXKEO, 96), AKKEO > 91, KKE2 < 34,
    Row(11390), AKKEO == KKE2, AS4 > AS1, AM4 < AM1, AN4 < AN1, K1K2(GapUp), K2K3(GapDown), AKKE < 99, AXKEO < 26,
        Between(33, AKKEO, 85),
    Row(18550), Chosen,
    Block(LCN2 == 2),
    Row(15300), Chosen,
    Row(19030), Chosen,
    Row(24570), Chosen,
    Row(14320), Chosen,
    Block(LCN2 == 3),
    Row(26310), Chosen,
    Row(26810), Chosen,
    Row(18520), Chosen,
    Row(16300), AKKEO == KKE2, AM4 >= AM1, AN4 < AN1, K1K2(GapUp), AXKE > 19, AKKE > 96, AX / AK > 1.34, SHKE < 67,
        BAK < 122, AXKEO < 26, AKKEO > 86, Between(56, RSI, 76), Between(0.8, AS4 / AK, 1.89), AS4 / AX > 0.54,
    Block(LCN2 == 4),
    Row(12510), Chosen,
    Row(16330), Chosen,
    Block(LCN2 == 5),
    Row(26570), Chosen,
    Block(LCN2 == 6),
    Row(25300), Chosen,
    Block(LCN == 1),
    Row(27390), Chosen,
    Row(14660), Chosen,
    Row(10570), Chosen,
    Row(12740), Chosen,
    Row(18570), Chosen,
    Row(18480), Chosen,
};
static_assert(RowsWellFormed(kItems19680));

}  // namespace

// Each list is dealt at compile time under its base code, which finds the rule's line in
// grid_variables.csv: direction, V and working range. The build stops if that line is missing or
// if its counts differ from the list's. For 19610 the line must give 3 given rows (15490, 14850,
// 2505) and 29 chosen rows.
const GridRows kRows19610{kDealtItems<19610, kItems19610>};
const GridRows kRows19620{kDealtItems<19620, kItems19620>};
const GridRows kRows19630{kDealtItems<19630, kItems19630>};
const GridRows kRows19640{kDealtItems<19640, kItems19640>};
const GridRows kRows19650{kDealtItems<19650, kItems19650>};
const GridRows kRows19660{kDealtItems<19660, kItems19660>};
const GridRows kRows19670{kDealtItems<19670, kItems19670>};
// The array's length is computed by a first Deal pass with a null output, so every dealt list has
// exactly the size it needs.
const GridRows kRows19680{kDealtItems<19680, kItems19680>};

}  // namespace tilm::divi
