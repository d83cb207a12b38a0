#pragma once
// The candlestick grid of D1: 48 cells, one rule each. A cell is fixed by the
// colour of bar K, the colour of bar K-1, whether the window fell or rose into
// bar K, and how the body of bar K lies against the body of bar K-1. A rule that
// finds bar K in its cell gives it the cell's base code, then refines it through
// the rows of the first block whose selector (LCN = n or LCN2 = n) holds.
//
// Rules are data: the cells and gates in a table (grid.cpp), each rule's blocks
// and rows as a flat list of items (grid_rows_*.cpp) written in the notation of
// the rows themselves, and one engine that evaluates any rule from its list:
//
//   constexpr GridItem kItems19260[] = {
//       Block(LCN == 1),
//       Row(13560), AXKEO == KKE, AM4 >= AM1, AN4 >= AN1, K1K2(GapDown),
//                   Between(59, AXKEO, 111), AKKEO > 99,
//       Row(17060), Chosen,
//       Row(...), ...
//       Block(LCN2 == 1),
//       ...
//   };
//
// A row is given, its conditions written out, or chosen: `Row(code), Chosen`,
// its conditions dealt at compile time by the scheme of grid_scheme.h (run
// relation, colour of K-2, a band of the rule's variable).
//
// A Row item starts a row with the code it sets; the conditions after it, up to
// the next Row, Block or the end, are tested in order and the first that fails
// ends the row. A Choice item after a row's conditions turns the row into a
// choice: when the row's conditions hold, the row sets the Choice's code if the
// tests after the Choice all hold, else the Row's code. A Block with no rows
// keeps the base code and ends the rule like any other selected block.
#include "core/calc_context.h"

#include <array>
#include <cstdint>
#include <span>

namespace tilm::divi {

// ---- Cells -------------------------------------------------------------------

enum class BodyRelation : uint8_t { Covers, Inside, GapUp, GapDown, OverlapUp, OverlapDown };
inline constexpr int kBodyRelations = 6;

// How a later body (top, bottom) lies against an earlier one. The six relations
// exclude each other: equal bodies are Covers, a body with the same top and a
// higher bottom is Inside.
constexpr BodyRelation RelationOfBodies(int32_t top, int32_t bottom, int32_t earlierTop, int32_t earlierBottom)
{
    if (top >= earlierTop && bottom <= earlierBottom)
        return BodyRelation::Covers;
    if (bottom > earlierTop)
        return BodyRelation::GapUp;
    if (top < earlierBottom)
        return BodyRelation::GapDown;
    if (top > earlierTop && bottom > earlierBottom)
        return BodyRelation::OverlapUp;
    if (top < earlierTop && bottom < earlierBottom)
        return BodyRelation::OverlapDown;
    return BodyRelation::Inside;
}

enum class Colour : uint8_t { White, Black };  // white: close at or above the open

constexpr Colour ColourOf(int32_t open, int32_t close) { return close >= open ? Colour::White : Colour::Black; }

// The direction of the window into bar K, in the form a cell is written with.
enum class Trend : uint8_t {
    AfterFall,         // AKKE < AXKE: the window low is newer than its high
    AfterRise,         // AXKE < AKKE
    AfterRiseOrLevel,  // AKKE >= AXKE: also when high and low lie on one bar
};

constexpr bool TrendHolds(Trend trend, int32_t AXKE, int32_t AKKE)
{
    switch (trend) {
    case Trend::AfterFall:
        return AKKE < AXKE;
    case Trend::AfterRise:
        return AXKE < AKKE;
    case Trend::AfterRiseOrLevel:
        return AKKE >= AXKE;
    }
    return false;
}

struct GridCell {
    Colour barK;
    Colour barK1;
    Trend trend;
    BodyRelation relation;  // of bar K to bar K-1
};

// Whether bar K, as the driver's rule variables describe it, lies in `cell`;
// tested in the order colour of K, colour of K-1, direction, relation.
bool InCell(const CalcContext &x, const GridCell &cell);

// ---- Rows --------------------------------------------------------------------

// The quantities a row reads: rule variables of bar K set by the driver.
enum class Var : uint8_t {
    AS1, AS4, AL1, AL4, AM1, AM4, AN1, AN4,
    ASH, ASL, ALH, ALL, AMH, AML, ANH, ANL,
    AX, AK, AXKE, AKKE, AXKEO, AKKEO, AKO, SHKE, BAK,
    LCN, KKE, LCN2, KKE2, RSI,
};

enum class Op : uint8_t { Less, LessEq, Greater, GreaterEq, Equal };

// One side of a comparison. Integers are compared exactly (as doubles, which
// hold every 32-bit integer); a factor or a ratio is computed in double
// precision, and a ratio over 0 has no value, so its comparison does not hold.
struct Operand {
    enum class Kind : uint8_t {
        Number,     // number
        Variable,   // a
        Scaled,     // number x a
        Ratio,      // a / b
        IntColumn,  // BarInts column `column` of bar K - number
        IndColumn,  // BarInds column `column` of bar K - a
    };
    Kind kind = Kind::Number;
    Var a = Var::AS1;
    Var b = Var::AS1;
    uint8_t column = 0;
    double number = 0;
};

struct GridItem {
    enum class Kind : uint8_t {
        Block,    // a block's selector: lhs op rhs, code unused
        Row,      // a row that sets `code`
        Choice,   // the row sets `code` when the tests after it hold
        Compare,  // lhs op rhs
        Range,    // rhs.number < lhs < upper
        Bodies,   // bodies of bars K-pair and K-pair-1 in `relation`
        Test,     // test(x, K), for what the other kinds cannot say
        Chosen,   // mark of a chosen row in a written list; the dealing replaces it
    };
    Kind kind = Kind::Compare;
    Op op = Op::Less;
    BodyRelation relation = BodyRelation::Covers;
    uint8_t pair = 0;
    bool chosen = false;  // a Row whose conditions the scheme of grid_scheme.h dealt
    int32_t code = 0;
    Operand lhs{}, rhs{};
    double upper = 0;
    bool (*test)(const CalcContext &x, int K) = nullptr;
};

// A rule's blocks and rows; empty for a rule without rows, which gives its base
// code whenever its cell matches.
struct GridRows {
    std::span<const GridItem> items;
};

// Whether a list of items has the shape the engine reads: blocks first, every
// row inside a block, conditions only after a row (or a choice), at most one
// choice per row with at least one test, codes of rows and choices above 1000.
// A written list may mark a row Chosen right after its code; the mark may be
// followed by one band (a comparison or a range) and nothing else.
constexpr bool RowsWellFormed(std::span<const GridItem> items)
{
    bool inBlock = false, inRow = false, choiceSeen = false, choiceEmpty = false, rowEmpty = false;
    int afterMark = -1;  // conditions after a Chosen mark; -1 outside a chosen row
    for (const GridItem &item : items) {
        switch (item.kind) {
        case GridItem::Kind::Chosen:
            if (!inRow || !rowEmpty)
                return false;
            rowEmpty = false;
            afterMark = 0;
            break;
        case GridItem::Kind::Block:
            if (choiceEmpty)
                return false;
            inBlock = true;
            inRow = choiceSeen = false;
            afterMark = -1;
            break;
        case GridItem::Kind::Row:
            if (!inBlock || choiceEmpty || item.code <= 1000)
                return false;
            inRow = rowEmpty = true;
            choiceSeen = false;
            afterMark = -1;
            break;
        case GridItem::Kind::Choice:
            if (!inRow || choiceSeen || afterMark >= 0 || item.code <= 1000)
                return false;
            choiceSeen = choiceEmpty = true;
            rowEmpty = false;
            break;
        default:
            if (!inRow)
                return false;
            if (afterMark >= 0 && (++afterMark > 1 || (item.kind != GridItem::Kind::Compare &&
                                                       item.kind != GridItem::Kind::Range)))
                return false;
            choiceEmpty = rowEmpty = false;
            break;
        }
    }
    return !choiceEmpty;
}

// Whether one condition (or a block's selector) holds on bar K.
bool ConditionHolds(const GridItem &item, const CalcContext &x, int K);

// ---- The rules ---------------------------------------------------------------

struct GridRule {
    const char *name;     // "DiviRule" and the base code
    int32_t baseCode;
    int32_t gate;         // the chain calls the rule while sign(K) is below this
    GridCell cell;
    int refinedCodes;     // distinct codes the rows set, the base code not counted
    const GridRows *rows;
};

// The 48 rules in chain order (base codes 19210, 19220, ..., 19680).
std::span<const GridRule> GridRules();
// The rule with this base code; nullptr for none.
const GridRule *GridRuleOf(int32_t baseCode);
// The one rule whose cell can hold bar K (the first in chain order whose cell
// matches, since the cells do not overlap); nullptr when bar K lies in no cell.
const GridRule *CellRuleOf(const CalcContext &x);

// One rule on bar K: ASB12 := sign(K); outside its cell ASB12 unchanged; else the
// base code, refined by the first block whose selector holds. Returns ASB12.
int32_t EvaluateGridRule(const GridRule &rule, CalcContext &x, int K);

// The chain of the 48 rules on bar K, each called while sign(K) is below its
// gate and its result stored in sign(K) at once. Only a rule whose cell holds
// bar K can change the code, so the chain comes down to that one rule.
void RunGridChain(CalcContext &x, int K);

// ---- Notation of the rows ----------------------------------------------------

namespace rows {

struct Q {
    Var v;
};
struct Scaled {
    double factor;
    Var v;
};
struct RatioOf {
    Var a, b;
};
// A stored column of an earlier bar.
struct Stored {
    Operand operand;
};

inline constexpr Q AS1{Var::AS1}, AS4{Var::AS4}, AL1{Var::AL1}, AL4{Var::AL4}, AM1{Var::AM1}, AM4{Var::AM4},
    AN1{Var::AN1}, AN4{Var::AN4};
inline constexpr Q ASH{Var::ASH}, ASL{Var::ASL}, ALH{Var::ALH}, ALL{Var::ALL}, AMH{Var::AMH}, AML{Var::AML},
    ANH{Var::ANH}, ANL{Var::ANL};
inline constexpr Q AX{Var::AX}, AK{Var::AK}, AXKE{Var::AXKE}, AKKE{Var::AKKE}, AXKEO{Var::AXKEO},
    AKKEO{Var::AKKEO}, AKO{Var::AKO}, SHKE{Var::SHKE}, BAK{Var::BAK};
inline constexpr Q LCN{Var::LCN}, KKE{Var::KKE}, LCN2{Var::LCN2}, KKE2{Var::KKE2}, RSI{Var::RSI};

using enum BodyRelation;

constexpr Operand ToOperand(double number) { return Operand{Operand::Kind::Number, Var::AS1, Var::AS1, 0, number}; }
constexpr Operand ToOperand(int number) { return ToOperand(static_cast<double>(number)); }
constexpr Operand ToOperand(Q q) { return Operand{Operand::Kind::Variable, q.v, Var::AS1, 0, 0}; }
constexpr Operand ToOperand(Scaled s) { return Operand{Operand::Kind::Scaled, s.v, Var::AS1, 0, s.factor}; }
constexpr Operand ToOperand(RatioOf r) { return Operand{Operand::Kind::Ratio, r.a, r.b, 0, 0}; }
constexpr Operand ToOperand(Stored s) { return s.operand; }

// 1.02 * AS1, AX / AK
constexpr Scaled operator*(double factor, Q q) { return Scaled{factor, q.v}; }
constexpr RatioOf operator/(Q a, Q b) { return RatioOf{a.v, b.v}; }

// Column c of BarInds of bar K - age (IndAt(35, AXKEO)); column c of BarInts of
// bar K - bars (IntAt(8, 129)).
constexpr Stored IndAt(int column, Q age)
{
    return Stored{Operand{Operand::Kind::IndColumn, age.v, Var::AS1, static_cast<uint8_t>(column), 0}};
}
constexpr Stored IntAt(int column, int bars)
{
    return Stored{Operand{Operand::Kind::IntColumn, Var::AS1, Var::AS1, static_cast<uint8_t>(column),
                          static_cast<double>(bars)}};
}

template <class T>
concept Side = requires(T t) { ToOperand(t); };

constexpr GridItem Compare(Operand lhs, Op op, Operand rhs)
{
    GridItem item;
    item.kind = GridItem::Kind::Compare;
    item.op = op;
    item.lhs = lhs;
    item.rhs = rhs;
    return item;
}

template <Side L, Side R>
constexpr GridItem operator<(L l, R r) { return Compare(ToOperand(l), Op::Less, ToOperand(r)); }
template <Side L, Side R>
constexpr GridItem operator<=(L l, R r) { return Compare(ToOperand(l), Op::LessEq, ToOperand(r)); }
template <Side L, Side R>
constexpr GridItem operator>(L l, R r) { return Compare(ToOperand(l), Op::Greater, ToOperand(r)); }
template <Side L, Side R>
constexpr GridItem operator>=(L l, R r) { return Compare(ToOperand(l), Op::GreaterEq, ToOperand(r)); }
template <Side L, Side R>
constexpr GridItem operator==(L l, R r) { return Compare(ToOperand(l), Op::Equal, ToOperand(r)); }

// lower < x < upper, both bounds strict (59 < AXKEO < 111, 1.37 < AX/AK < 1.62).
template <Side X>
constexpr GridItem Between(double lower, X x, double upper)
{
    GridItem item;
    item.kind = GridItem::Kind::Range;
    item.lhs = ToOperand(x);
    item.rhs = ToOperand(lower);
    item.upper = upper;
    return item;
}

// K-1/K-2 and K-2/K-3: the later body of the two against the earlier one.
constexpr GridItem K1K2(BodyRelation relation)
{
    GridItem item;
    item.kind = GridItem::Kind::Bodies;
    item.relation = relation;
    item.pair = 1;
    return item;
}
constexpr GridItem K2K3(BodyRelation relation)
{
    GridItem item = K1K2(relation);
    item.pair = 2;
    return item;
}

// A condition written as a function of the context and K.
constexpr GridItem Test(bool (*test)(const CalcContext &x, int K))
{
    GridItem item;
    item.kind = GridItem::Kind::Test;
    item.test = test;
    return item;
}

// Row(15540), Chosen: a row whose conditions the scheme of grid_scheme.h deals.
inline constexpr GridItem Chosen = [] {
    GridItem item;
    item.kind = GridItem::Kind::Chosen;
    return item;
}();

// Block(LCN == 1), Block(LCN2 == 3)
constexpr GridItem Block(GridItem selector)
{
    selector.kind = GridItem::Kind::Block;
    return selector;
}
constexpr GridItem Row(int32_t code)
{
    GridItem item;
    item.kind = GridItem::Kind::Row;
    item.code = code;
    return item;
}
constexpr GridItem Choice(int32_t code)
{
    GridItem item = Row(code);
    item.kind = GridItem::Kind::Choice;
    return item;
}

}  // namespace rows

}  // namespace tilm::divi
