// The candlestick grid: body relations, the cells, the engine that evaluates a
// rule from its rows, and the chain of the 48 rules on one bar.
#include "core/calc_context.h"
#include "rules/daily/d1/grid.h"
#include "rules/daily/tests/grid_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

using namespace tilm;
using namespace tilm::divi;
using namespace tilm::divi::testing;

namespace {

// The relation table written out comparison by comparison.
bool TableSays(BodyRelation r, int32_t sh, int32_t sl, int32_t lh, int32_t ll)
{
    switch (r) {
    case BodyRelation::Covers:
        return sh >= lh && sl <= ll;
    case BodyRelation::Inside:
        return (sh <= lh && sl > ll) || (sh < lh && sl >= ll);
    case BodyRelation::GapUp:
        return sl > lh;
    case BodyRelation::GapDown:
        return sh < ll;
    case BodyRelation::OverlapUp:
        return sh > lh && sl > ll && sl <= lh;
    case BodyRelation::OverlapDown:
        return sh < lh && sl < ll && sh >= ll;
    }
    return false;
}

}  // namespace

TEST(BodyRelation, NamedCases)
{
    struct Case {
        int32_t top, bottom, earlierTop, earlierBottom;
        BodyRelation relation;
    };
    const Case cases[] = {
        {110, 100, 110, 100, BodyRelation::Covers},  // equal bodies
        {120, 111, 110, 100, BodyRelation::GapUp},
        {99, 90, 110, 100, BodyRelation::GapDown},
        {110, 101, 110, 100, BodyRelation::Inside},       // same top, higher bottom
        {109, 100, 110, 100, BodyRelation::Inside},       // lower top, same bottom
        {120, 90, 110, 100, BodyRelation::Covers},
        {115, 110, 110, 100, BodyRelation::OverlapUp},    // bottom on the earlier top
        {100, 95, 110, 100, BodyRelation::OverlapDown},   // top on the earlier bottom
        {110, 110, 110, 100, BodyRelation::Inside},       // a doji on the earlier top
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelationOfBodies(c.top, c.bottom, c.earlierTop, c.earlierBottom), c.relation)
            << c.top << "/" << c.bottom << " against " << c.earlierTop << "/" << c.earlierBottom;
}

TEST(BodyRelation, ExactlyOneRelationOfTheTableHoldsForEveryPairOfBodies)
{
    for (int sl = 0; sl <= 6; ++sl)
        for (int sh = sl; sh <= 6; ++sh)
            for (int ll = 0; ll <= 6; ++ll)
                for (int lh = ll; lh <= 6; ++lh) {
                    int holding = 0;
                    for (int r = 0; r < kBodyRelations; ++r)
                        holding += TableSays(BodyRelation(r), sh, sl, lh, ll);
                    ASSERT_EQ(holding, 1) << sh << sl << lh << ll;
                    EXPECT_TRUE(TableSays(RelationOfBodies(sh, sl, lh, ll), sh, sl, lh, ll)) << sh << sl << lh << ll;
                }
}

TEST(GridCells, EveryBarLiesInExactlyOneCellExceptLevelBarsOfStrictCells)
{
    // Bodies of K against K-1 (100 to 110) for each relation.
    const std::pair<int32_t, int32_t> bodies[kBodyRelations] = {
        {115, 95}, {108, 102}, {120, 112}, {98, 90}, {115, 105}, {105, 95},
    };
    struct Direction {
        int32_t AXKE, AKKE;
    };
    const Direction fall{50, 3}, rise{3, 50}, level{7, 7};
    int strictForms = 0, levelForms = 0;
    for (const GridRule &rule : GridRules()) {
        strictForms += rule.cell.trend == Trend::AfterRise;
        levelForms += rule.cell.trend == Trend::AfterRiseOrLevel;
    }
    EXPECT_EQ(strictForms, 13);
    EXPECT_EQ(levelForms, 11);

    CalcContext x = BarContext();
    for (Colour k : {Colour::White, Colour::Black})
        for (Colour k1 : {Colour::White, Colour::Black})
            for (int r = 0; r < kBodyRelations; ++r)
                for (Direction d : {fall, rise, level}) {
                    const auto [top, bottom] = bodies[r];
                    SetCandles(x, k == Colour::White ? Candle{bottom, top} : Candle{top, bottom},
                               k1 == Colour::White ? Candle{100, 110} : Candle{110, 100});
                    x.AXKE = d.AXKE;
                    x.AKKE = d.AKKE;
                    ASSERT_EQ(RelationOfBodies(x.ASH, x.ASL, x.ALH, x.ALL), BodyRelation(r));
                    std::vector<const GridRule *> matching;
                    for (const GridRule &rule : GridRules())
                        if (InCell(x, rule.cell))
                            matching.push_back(&rule);
                    const std::string where = std::to_string(int(k)) + std::to_string(int(k1)) + std::to_string(r) +
                                              " AXKE " + std::to_string(d.AXKE);
                    if (d.AXKE == d.AKKE) {
                        // Only a cell written AKKE >= AXKE holds a bar whose window high and low share a bar.
                        ASSERT_LE(matching.size(), 1u) << where;
                        if (!matching.empty()) {
                            EXPECT_EQ(matching[0]->cell.trend, Trend::AfterRiseOrLevel) << where;
                        }
                    } else {
                        ASSERT_EQ(matching.size(), 1u) << where;
                    }
                    EXPECT_EQ(CellRuleOf(x), matching.empty() ? nullptr : matching[0]) << where;
                }
}

TEST(GridCells, LevelBarsFindOnlyTheCellsWrittenAfterRiseOrLevel)
{
    CalcContext x = BarContext();
    x.AXKE = x.AKKE = 0;
    SetCandles(x, {100, 110}, {100, 110});  // white, white, Covers
    ASSERT_NE(CellRuleOf(x), nullptr);
    EXPECT_EQ(CellRuleOf(x)->baseCode, 19680);
    SetCandles(x, {90, 95}, {110, 100});  // white after black, GapDown: the cell is written AXKE < AKKE
    EXPECT_EQ(CellRuleOf(x), nullptr);
    x.IntRef(K, 12) = 9;
    RunGridChain(x, K);
    EXPECT_EQ(x.sign(K), 9);
}

TEST(GridChain, OnlyTheRuleOfTheBarsCellActsAndOnlyBelowItsGate)
{
    CalcContext x = BarContext();
    // White K (100 to 105) after white K-1 (102 to 110), after a fall: DiviRule19360, no rows.
    SetCandles(x, {100, 105}, {102, 110});
    x.AKKE = 3;
    x.AXKE = 50;
    struct Case {
        int32_t lcn, lcn2, incoming, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 19360}, {1, 0, 9, 19360}, {0, 1, 0, 19360}, {3, 2, 9, 19360},
        {0, 0, 99, 19360},     // below the rule's gate of 100
        {0, 0, 100, 100},      // at it: the rule is not called
        {0, 0, 29980, 29980},  // an index-entry code blocks every rule
    };
    for (const Case &c : cases) {
        x.LCN = c.lcn;
        x.LCN2 = c.lcn2;
        x.IntRef(K, 12) = c.incoming;
        RunGridChain(x, K);
        EXPECT_EQ(x.sign(K), c.expected) << c.lcn << " " << c.lcn2 << " " << c.incoming;
    }

    // A cell of gate 1000 (DiviRule19680: white, white, after a rise, Covers) still runs at 100.
    SetCandles(x, {100, 110}, {100, 110});
    x.AXKE = 3;
    x.AKKE = 50;
    x.IntRef(K, 12) = 100;
    RunGridChain(x, K);
    EXPECT_EQ(x.sign(K), 19680);
}

TEST(GridChain, EveryRuleOutsideItsCellReturnsTheCodeItIsGiven)
{
    CalcContext x = BarContext();
    SetCandles(x, {100, 105}, {102, 110});
    x.AKKE = 3;
    x.AXKE = 50;
    x.IntRef(K, 12) = 9;
    for (const GridRule &rule : GridRules()) {
        const int32_t result = EvaluateGridRule(rule, x, K);
        EXPECT_EQ(result, rule.baseCode == 19360 ? 19360 : 9) << rule.name;
        EXPECT_EQ(x.ASB12, result);
    }
}

namespace {

using namespace tilm::divi::rows;

// Rows written in the notation, to drive the engine: a full row, a row ending
// in a choice that reads a stored column, an empty block and an LCN2 block.
constexpr GridItem kItems[] = {
    Block(LCN == 1),
    Row(15210), AXKEO > KKE, AM4 > AM1, AN4 < AN1, K1K2(GapDown), AMH <= ANH, AML >= ANL, AXKE > 99, AKKE < 25,
        AXKEO > 91, AKKEO < 26, Between(1.37, AX / AK, 1.62), SHKE < 21, KKE < 28,
    Block(LCN == 2),
    Row(10420), AXKEO > KKE, AS4 < 0.98 * AS1, AL4 < 0.98 * AL1, AM4 >= AM1, AN4 < 0.98 * AN1, K1K2(OverlapDown),
        Between(54, AXKEO, 111), AKKEO < 26, Between(13, RSI, 33), KKE < 31,
        Choice(29995), AX / AK > 1.82, AXKE > 118, IndAt(35, AXKEO) < 20,
    Block(LCN == 3),
    Block(LCN2 == 1),
    Row(13000), AKO < IntAt(8, 129),
    Row(13010), AS4 < 0.98 * AS1,
};
static_assert(RowsWellFormed(kItems));

const GridRows kTestRows{kItems};
const GridRule kTestRule{"TestRule", 19210, 1000,
                         GridCell{Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::GapDown}, 4,
                         &kTestRows};

// A bar for which the row 15210 holds: black K gapping down from black K-1,
// K-2 white within the black K-3.
CalcContext RowBar()
{
    return GridBar({90, 85}, {100, 95}, {105, 120}, {130, 100},
                   {.LCN = 1, .KKE = 10, .AXKE = 100, .AKKE = 0, .AXKEO = 95, .AKKEO = 5, .AX = 150, .AK = 100,
                    .SHKE = 5, .RSI = 20, .AKO = 500});
}

int32_t Evaluate(CalcContext &x, int32_t incoming = 0)
{
    x.IntRef(K, 12) = incoming;
    return EvaluateGridRule(kTestRule, x, K);
}

}  // namespace

TEST(GridEngine, ARowHoldsOnlyWhenEveryConditionHolds)
{
    CalcContext x = RowBar();
    EXPECT_EQ(Evaluate(x), 15210);

    struct Change {
        const char *what;
        void (*apply)(CalcContext &);
        int32_t expected;
    };
    const Change changes[] = {
        {"AX/AK exactly 1.37", [](CalcContext &y) { y.AX = 137; }, 19210},
        {"AX/AK just above 1.37", [](CalcContext &y) { y.AX = 138; }, 15210},
        {"AX/AK exactly 1.62", [](CalcContext &y) { y.AX = 162; }, 19210},
        {"AK of 0: no ratio", [](CalcContext &y) { y.AK = 0; }, 19210},
        {"K-2 closes at its open", [](CalcContext &y) { y.AM4 = y.AM1; }, 19210},
        {"AXKEO = KKE", [](CalcContext &y) { y.KKE = 95; }, 19210},
        {"AXKE of 99", [](CalcContext &y) { y.AXKE = 99; }, 19210},
        {"K-2 body above K-3's", [](CalcContext &y) { y.AMH = 131; }, 19210},
        {"LCN2 = 1 too: the LCN = 1 block comes first", [](CalcContext &y) { y.LCN2 = 1; }, 15210},
        {"no block selected", [](CalcContext &y) { y.LCN = 0; }, 19210},
        {"the empty block ends the rule", [](CalcContext &y) { y.LCN = 3; y.LCN2 = 1; }, 19210},
        {"LCN2 = 1: AKO below the line of bar K-129", [](CalcContext &y) { y.LCN = 0; y.LCN2 = 1; }, 13000},
        {"outside the cell: K white", [](CalcContext &y) { y.AS4 = y.AS1; }, 0},
        {"outside the cell: after a rise", [](CalcContext &y) { y.AKKE = 101; }, 0},
    };
    for (const Change &c : changes) {
        CalcContext y = RowBar();
        y.IntRef(K - 129, 8) = 501;
        c.apply(y);
        EXPECT_EQ(Evaluate(y), c.expected) << c.what;
    }

    // The LCN2 = 1 block: the first row fails on the stored line, the second holds.
    CalcContext y = RowBar();
    y.LCN = 0;
    y.LCN2 = 1;
    y.IntRef(K - 129, 8) = 500;
    EXPECT_EQ(Evaluate(y), 13010);
    y.AS4 = 89;  // 89 is not below 0.98 x 90 = 88.2
    EXPECT_EQ(Evaluate(y), 19210);
}

TEST(GridEngine, IntegerRangesAreStrict)
{
    for (auto [axkeo, expected] : {std::pair{91, 19210}, {92, 15210}, {110, 15210}}) {
        CalcContext x = RowBar();
        x.AXKEO = axkeo;
        EXPECT_EQ(Evaluate(x), expected) << axkeo;
    }
    // 54 < AXKEO < 111 in the choice row: 54 and 111 fail, 55 and 110 hold.
    for (auto [axkeo, holds] : {std::pair{54, false}, {55, true}, {110, true}, {111, false}}) {
        CalcContext x = RowBar();
        x.LCN = 2;
        SetCandles(x, {90, 85}, {110, 100}, {105, 120}, {130, 100});
        x.AXKEO = axkeo;
        EXPECT_EQ(Evaluate(x), holds ? 10420 : 19210) << axkeo;
    }
}

TEST(GridEngine, AChoiceRowSetsOneOfItsTwoCodes)
{
    struct Case {
        int32_t AX, AXKE;
        double storedShke;
        int32_t expected;
    };
    const Case cases[] = {
        {183, 119, 19.5, 29995},
        {182, 119, 19.5, 10420},  // AX/AK exactly 1.82
        {183, 118, 19.5, 10420},
        {183, 119, 20.0, 10420},
    };
    for (const Case &c : cases) {
        CalcContext x = RowBar();
        x.LCN = 2;
        SetCandles(x, {90, 85}, {110, 100}, {105, 120}, {130, 100});  // K-1 overlaps K-2 from below
        x.AX = c.AX;
        x.AXKE = c.AXKE;
        x.IndRef(K - x.AXKEO, 35) = c.storedShke;
        EXPECT_EQ(Evaluate(x, 9), c.expected) << c.AX << " " << c.AXKE << " " << c.storedShke;
    }
    // When the row's own conditions fail, neither code: the base code.
    CalcContext x = RowBar();
    x.LCN = 2;
    SetCandles(x, {90, 85}, {110, 100}, {105, 120}, {130, 100});
    x.RSI = 33;
    EXPECT_EQ(Evaluate(x), 19210);
}

namespace {

bool ClosesAtItsOpen(const CalcContext &x, int) { return x.AS4 == x.AS1; }

// Equalities between rule variables, factors in both directions, the K-2/K-3
// relation, a function, and a block whose only row holds.
constexpr GridItem kMoreItems[] = {
    Block(LCN2 == 2),
    Row(13560), AKKEO == KKE2, AM4 >= AM1, AN4 >= AN1, K1K2(GapDown), K2K3(OverlapUp), Between(59, AXKEO, 111),
        AL4 >= 1.02 * AL1, AN4 > 1.02 * AN1, ALH <= AMH, Test(ClosesAtItsOpen),
};
static_assert(RowsWellFormed(kMoreItems));
const GridRows kMoreRows{kMoreItems};
const GridRule kMoreRule{"MoreRule", 19680, 1000,
                         GridCell{Colour::White, Colour::White, Trend::AfterRise, BodyRelation::GapUp}, 1,
                         &kMoreRows};

}  // namespace

TEST(GridEngine, EqualitiesFactorsAndFunctions)
{
    CalcContext x = BarContext();
    // K doji at 150 above white K-1 (100 to 102), K-2 white (103 to 110), K-3 white (100 to 106).
    SetCandles(x, {150, 150}, {100, 102}, {103, 110}, {100, 107});
    x.AXKE = 2;
    x.AKKE = 40;
    x.LCN2 = 2;
    x.AKKEO = x.KKE2 = 7;
    x.AXKEO = 60;
    x.IntRef(K, 12) = 9;
    // ALH 102 <= AMH 110, but K-1 lies below K-2 (GapDown), K-2 over K-3 from above.
    EXPECT_EQ(EvaluateGridRule(kMoreRule, x, K), 13560);
    x.KKE2 = 6;  // AKKEO = KKE2 fails
    EXPECT_EQ(EvaluateGridRule(kMoreRule, x, K), 19680);
    x.KKE2 = 7;
    x.AL4 = 101;  // 101 is below 1.02 x 100 = 102
    x.ALH = 101;
    EXPECT_EQ(EvaluateGridRule(kMoreRule, x, K), 19680);
    x.AL4 = x.ALH = 102;
    x.AS4 = 151;  // no longer closes at its open
    x.ASH = 151;
    EXPECT_EQ(EvaluateGridRule(kMoreRule, x, K), 19680);
}

namespace {

// Blocks whose selectors take turns between LCN and LCN2, one selecting again
// what an earlier one selects, and last a selector on a count above the small
// ones, which the engine cannot look up by value: the list without its last
// block is looked up, the whole list walked block by block.
constexpr GridItem kSelectItems[] = {
    Block(LCN2 == 2), Row(11000),
    Block(LCN == 1), Row(12000),
    Block(LCN2 == 1), Row(13000),
    Block(LCN == 1), Row(14000),
    Block(LCN == 0),
    Block(LCN2 == 15), Row(15000),
    Block(LCN == 20), Row(16000),
};
static_assert(RowsWellFormed(kSelectItems));

}  // namespace

TEST(GridEngine, TheFirstBlockWhoseSelectorHoldsGivesTheCode)
{
    const GridRows rows{std::span(kSelectItems).first(std::size(kSelectItems) - 2)}, wideRows{kSelectItems};
    const GridRule rule{"SelectRule", 19210, 1000, kTestRule.cell, 5, &rows};
    const GridRule wide{"SelectRule", 19210, 1000, kTestRule.cell, 6, &wideRows};
    struct Case {
        int32_t lcn, lcn2, code, wideCode;
    };
    const Case cases[] = {
        {1, 2, 11000, 11000},  // both select: the earlier block
        {1, 1, 12000, 12000},  {0, 1, 13000, 13000},  {1, 0, 12000, 12000},
        {0, 0, 19210, 19210},  // LCN == 0 selects a block without rows: the base code
        {-1, 2, 11000, 11000}, {5, 15, 15000, 15000}, {16, 3, 19210, 19210},
        {20, 0, 19210, 16000}, {20, -7, 19210, 16000}, {2, 16, 19210, 19210},
    };
    for (const Case &c : cases) {
        CalcContext x = RowBar();
        x.LCN = c.lcn;
        x.LCN2 = c.lcn2;
        x.IntRef(K, 12) = 0;
        EXPECT_EQ(EvaluateGridRule(rule, x, K), c.code) << c.lcn << " " << c.lcn2;
        x.IntRef(K, 12) = 0;
        EXPECT_EQ(EvaluateGridRule(wide, x, K), c.wideCode) << c.lcn << " " << c.lcn2;
    }
}

namespace {

// Rule variable v of a context, for setting it by its name in a row.
int32_t &VarOf(CalcContext &x, Var v)
{
    int32_t *const vars[] = {
        &x.AS1, &x.AS4, &x.AL1, &x.AL4, &x.AM1, &x.AM4, &x.AN1, &x.AN4, &x.ASH, &x.ASL,
        &x.ALH, &x.ALL, &x.AMH, &x.AML, &x.ANH, &x.ANL, &x.AX,  &x.AK,  &x.AXKE, &x.AKKE,
        &x.AXKEO, &x.AKKEO, &x.AKO, &x.SHKE, &x.BAK, &x.LCN, &x.KKE, &x.LCN2, &x.KKE2, &x.RSI,
    };
    return *vars[static_cast<size_t>(v)];
}

// Whole numbers at and around n, and the ends of the integers.
std::vector<int32_t> ValuesAround(std::initializer_list<double> numbers)
{
    std::vector<int32_t> values{std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()};
    for (const double n : numbers) {
        if (std::abs(n) > 1e9)
            continue;
        for (const double v : {std::floor(n) - 1, std::floor(n), std::ceil(n), std::ceil(n) + 1})
            values.push_back(static_cast<int32_t>(v));
    }
    return values;
}

}  // namespace

// Every comparison of a variable with a variable or a number that the rows of
// the 48 rules hold, and each operator with whole, fractional and very large
// numbers: a row of that one condition gives its code exactly where the
// condition holds on its own, at the numbers, next to them and at the ends of
// the integers.
TEST(GridEngine, ACompiledComparisonHoldsWhereTheConditionHolds)
{
    std::vector<GridItem> conditions{
        RSI < 33,   RSI <= 33.5, RSI > 33.5, RSI >= 33, RSI == 33,     RSI == 33.5,           Between(33.5, RSI, 34),
        AX < AK,    AX <= AK,    AX > AK,    AX >= AK,  AX == AK,      Between(33, RSI, 34), KKE >= -0.5,
        AXKE > 4.1e15, AXKE < -4.1e15, Between(-1e300, AXKE, 1e300),
    };
    for (const GridRule &rule : GridRules())
        for (const GridItem &item : rule.rows->items)
            if ((item.kind == GridItem::Kind::Compare || item.kind == GridItem::Kind::Range) &&
                item.lhs.kind == Operand::Kind::Variable &&
                (item.rhs.kind == Operand::Kind::Variable || item.rhs.kind == Operand::Kind::Number))
                conditions.push_back(item);
    ASSERT_GT(conditions.size(), 100u);

    // One bar copied into one context for every case: a fresh context per case
    // would allocate its tables thousands of times.
    const CalcContext bar = RowBar();
    CalcContext x = bar;
    for (const GridItem &condition : conditions) {
        const Var a = condition.lhs.a;
        const bool twoVars = condition.kind == GridItem::Kind::Compare && condition.rhs.kind == Operand::Kind::Variable;
        const Var b = twoVars ? condition.rhs.a : a;
        const Var selector = a != Var::LCN && b != Var::LCN ? Var::LCN : a != Var::LCN2 && b != Var::LCN2 ? Var::LCN2 : Var::BAK;
        GridItem block = Block(Q{selector} == 1);
        const GridItem items[] = {block, Row(10010), condition};
        const GridRows rows{items};
        const std::vector<int32_t> aValues =
            twoVars ? ValuesAround({0}) : ValuesAround({condition.rhs.number, condition.upper});
        const std::vector<int32_t> bValues = twoVars ? ValuesAround({0}) : std::vector<int32_t>{0};
        for (const int32_t va : aValues)
            for (const int32_t vb : bValues) {
                x = bar;
                VarOf(x, a) = va;
                if (twoVars)
                    VarOf(x, b) = vb;
                VarOf(x, selector) = 1;
                const GridRule *cellRule = CellRuleOf(x);  // the condition may move bar K to another cell
                if (!cellRule)
                    continue;
                const GridRule rule{"OneCondition", 19210, 1000, cellRule->cell, 1, &rows};
                const int32_t expected = ConditionHolds(condition, x, K) ? 10010 : 19210;
                x.IntRef(K, 12) = 0;
                EXPECT_EQ(EvaluateGridRule(rule, x, K), expected)
                    << "variables " << int(a) << " " << int(b) << " values " << va << " " << vb << " op "
                    << int(condition.op) << " numbers " << condition.rhs.number << " " << condition.upper;
            }
    }
}

TEST(GridRows, ShapeOfTheRowLists)
{
    constexpr GridItem rowBeforeBlock[] = {Row(10010), AXKE > 1};
    constexpr GridItem conditionBeforeRow[] = {Block(LCN == 1), AXKE > 1};
    constexpr GridItem emptyChoice[] = {Block(LCN == 1), Row(10010), AXKE > 1, Choice(10020)};
    constexpr GridItem twoChoices[] = {Block(LCN == 1), Row(10010), Choice(10020), AX > 1, Choice(10030), AX > 2};
    constexpr GridItem lowCode[] = {Block(LCN == 1), Row(999)};
    static_assert(!RowsWellFormed(rowBeforeBlock));
    static_assert(!RowsWellFormed(conditionBeforeRow));
    static_assert(!RowsWellFormed(emptyChoice));
    static_assert(!RowsWellFormed(twoChoices));
    static_assert(!RowsWellFormed(lowCode));
    constexpr GridItem emptyBlocks[] = {Block(LCN == 1), Block(LCN2 == 2), Row(10010)};
    static_assert(RowsWellFormed(emptyBlocks));
    static_assert(RowsWellFormed(std::span<const GridItem>{}));
    // A chosen row is its code and the mark, and at most one band of its own after it.
    constexpr GridItem chosen[] = {Block(LCN == 1), Row(10010), Chosen, Row(10020), Chosen, Between(65, RSI, 85),
                                   Row(10030), Chosen, RSI < 50};
    constexpr GridItem markAfterCondition[] = {Block(LCN == 1), Row(10010), AXKE > 1, Chosen};
    constexpr GridItem twoAfterMark[] = {Block(LCN == 1), Row(10010), Chosen, AXKE > 1, RSI < 50};
    constexpr GridItem bodiesAfterMark[] = {Block(LCN == 1), Row(10010), Chosen, K1K2(GapUp)};
    constexpr GridItem markInChoice[] = {Block(LCN == 1), Row(10010), AXKE > 1, Choice(10020), Chosen};
    constexpr GridItem choiceAfterMark[] = {Block(LCN == 1), Row(10010), Chosen, Choice(10020), AXKE > 1};
    constexpr GridItem markOutsideRow[] = {Block(LCN == 1), Chosen};
    static_assert(RowsWellFormed(chosen));
    static_assert(!RowsWellFormed(markAfterCondition));
    static_assert(!RowsWellFormed(twoAfterMark));
    static_assert(!RowsWellFormed(bodiesAfterMark));
    static_assert(!RowsWellFormed(markInChoice));
    static_assert(!RowsWellFormed(choiceAfterMark));
    static_assert(!RowsWellFormed(markOutsideRow));
}

namespace {

// The codes the rows of a rule can set (row codes and choice codes).
std::set<int32_t> RowCodes(const GridRule &rule)
{
    std::set<int32_t> codes;
    for (const GridItem &item : rule.rows->items)
        if (item.kind == GridItem::Kind::Row || item.kind == GridItem::Kind::Choice)
            codes.insert(item.code);
    return codes;
}

}  // namespace

TEST(GridRows, EveryRuleSetsItsOwnCodes)
{
    std::map<int32_t, int> rulesSetting;
    for (const GridRule &rule : GridRules()) {
        EXPECT_TRUE(RowsWellFormed(rule.rows->items)) << rule.name;
        EXPECT_EQ(GridRuleOf(rule.baseCode), &rule);
        const std::set<int32_t> codes = RowCodes(rule);
        EXPECT_EQ(int(codes.size()), rule.refinedCodes) << rule.name;
        for (int32_t code : codes) {
            ++rulesSetting[code];
            const bool buy = code >= 10010 && code <= 19199, sell = code >= 20010 && code <= 29199;
            EXPECT_TRUE(buy || sell || code == 29995 || code == 2505) << rule.name << " " << code;
        }
    }
    for (const auto &[code, rules] : rulesSetting) {
        const bool shared = code == 12720 || code == 24530 || code == 29995;
        EXPECT_LE(rules, shared ? 2 : 1) << code;
    }
    EXPECT_EQ(GridRuleOf(19205), nullptr);
    EXPECT_EQ(GridRuleOf(19690), nullptr);
}
