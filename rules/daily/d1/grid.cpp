#include "rules/daily/d1/grid.h"

#include "rules/daily/d1/grid_rows.h"
#include "rules/daily/d1/grid_scheme.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace tilm::divi {

namespace {

// Chain order; the last number counts the distinct codes the rule's rows set.
constexpr GridRule kGrid[] = {
    {"DiviRule19210", 19210, 1000, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::GapDown}, 29, &kRows19210},
    {"DiviRule19220", 19220, 1000, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::GapDown}, 8, &kRows19220},
    {"DiviRule19230", 19230, 100, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::OverlapDown}, 5, &kRows19230},
    {"DiviRule19240", 19240, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::OverlapDown}, 8, &kRows19240},
    {"DiviRule19250", 19250, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::GapDown}, 11, &kRows19250},
    {"DiviRule19260", 19260, 100, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::OverlapDown}, 7, &kRows19260},
    {"DiviRule19270", 19270, 100, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::Inside}, 3, &kRows19270},
    {"DiviRule19280", 19280, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::Inside}, 3, &kRows19280},
    {"DiviRule19290", 19290, 100, {Colour::Black, Colour::Black, Trend::AfterRise, BodyRelation::GapDown}, 49, &kRows19290},
    {"DiviRule19300", 19300, 100, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::OverlapUp}, 5, &kRows19300},
    {"DiviRule19310", 19310, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::GapUp}, 6, &kRows19310},
    {"DiviRule19320", 19320, 100, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::GapUp}, 5, &kRows19320},
    {"DiviRule19330", 19330, 100, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::Inside}, 5, &kRows19330},
    {"DiviRule19340", 19340, 100, {Colour::White, Colour::Black, Trend::AfterFall, BodyRelation::Covers}, 4, &kRows19340},
    {"DiviRule19350", 19350, 100, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::GapUp}, 15, &kRows19350},
    {"DiviRule19360", 19360, 100, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::OverlapDown}, 0, &kRows19360},
    {"DiviRule19370", 19370, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::OverlapUp}, 5, &kRows19370},
    {"DiviRule19380", 19380, 1000, {Colour::White, Colour::Black, Trend::AfterRise, BodyRelation::OverlapDown}, 18, &kRows19380},
    {"DiviRule19390", 19390, 100, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::OverlapUp}, 2, &kRows19390},
    {"DiviRule19400", 19400, 100, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::OverlapUp}, 5, &kRows19400},
    {"DiviRule19410", 19410, 100, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::GapUp}, 0, &kRows19410},
    {"DiviRule19420", 19420, 100, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::GapDown}, 0, &kRows19420},
    {"DiviRule19430", 19430, 100, {Colour::Black, Colour::Black, Trend::AfterFall, BodyRelation::Covers}, 3, &kRows19430},
    {"DiviRule19440", 19440, 100, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::Inside}, 2, &kRows19440},
    {"DiviRule19450", 19450, 100, {Colour::Black, Colour::White, Trend::AfterFall, BodyRelation::Covers}, 6, &kRows19450},
    {"DiviRule19460", 19460, 100, {Colour::White, Colour::Black, Trend::AfterRise, BodyRelation::GapDown}, 24, &kRows19460},
    {"DiviRule19470", 19470, 100, {Colour::White, Colour::Black, Trend::AfterRise, BodyRelation::OverlapUp}, 23, &kRows19470},
    {"DiviRule19480", 19480, 100, {Colour::White, Colour::Black, Trend::AfterRiseOrLevel, BodyRelation::Covers}, 13, &kRows19480},
    {"DiviRule19490", 19490, 100, {Colour::Black, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::Inside}, 22, &kRows19490},
    {"DiviRule19500", 19500, 100, {Colour::Black, Colour::Black, Trend::AfterRise, BodyRelation::OverlapDown}, 36, &kRows19500},
    {"DiviRule19510", 19510, 100, {Colour::Black, Colour::White, Trend::AfterRise, BodyRelation::OverlapUp}, 22, &kRows19510},
    {"DiviRule19520", 19520, 1000, {Colour::Black, Colour::Black, Trend::AfterRiseOrLevel, BodyRelation::Inside}, 11, &kRows19520},
    {"DiviRule19530", 19530, 1000, {Colour::White, Colour::White, Trend::AfterRise, BodyRelation::OverlapDown}, 3, &kRows19530},
    {"DiviRule19540", 19540, 1000, {Colour::White, Colour::Black, Trend::AfterRiseOrLevel, BodyRelation::Inside}, 20, &kRows19540},
    {"DiviRule19550", 19550, 1000, {Colour::Black, Colour::White, Trend::AfterRise, BodyRelation::OverlapDown}, 17, &kRows19550},
    {"DiviRule19560", 19560, 1000, {Colour::White, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::GapUp}, 69, &kRows19560},
    {"DiviRule19570", 19570, 1000, {Colour::Black, Colour::White, Trend::AfterRise, BodyRelation::GapDown}, 22, &kRows19570},
    {"DiviRule19580", 19580, 1000, {Colour::Black, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::GapUp}, 31, &kRows19580},
    {"DiviRule19590", 19590, 1000, {Colour::White, Colour::White, Trend::AfterFall, BodyRelation::Covers}, 2, &kRows19590},
    {"DiviRule19600", 19600, 1000, {Colour::White, Colour::Black, Trend::AfterRiseOrLevel, BodyRelation::GapUp}, 43, &kRows19600},
    {"DiviRule19610", 19610, 1000, {Colour::White, Colour::White, Trend::AfterRise, BodyRelation::OverlapUp}, 32, &kRows19610},
    {"DiviRule19620", 19620, 1000, {Colour::White, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::Inside}, 15, &kRows19620},
    {"DiviRule19630", 19630, 1000, {Colour::Black, Colour::Black, Trend::AfterRiseOrLevel, BodyRelation::Covers}, 11, &kRows19630},
    {"DiviRule19640", 19640, 1000, {Colour::Black, Colour::Black, Trend::AfterRise, BodyRelation::GapUp}, 11, &kRows19640},
    {"DiviRule19650", 19650, 100, {Colour::Black, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::Covers}, 35, &kRows19650},
    {"DiviRule19660", 19660, 100, {Colour::Black, Colour::Black, Trend::AfterRise, BodyRelation::OverlapUp}, 6, &kRows19660},
    {"DiviRule19670", 19670, 1000, {Colour::White, Colour::White, Trend::AfterRise, BodyRelation::GapDown}, 11, &kRows19670},
    {"DiviRule19680", 19680, 1000, {Colour::White, Colour::White, Trend::AfterRiseOrLevel, BodyRelation::Covers}, 21, &kRows19680},
};

static_assert(std::size(kGrid) == 48);

constexpr bool BaseCodesInChainOrder()
{
    for (int p = 0; p < 48; ++p) {
        if (kGrid[p].baseCode != 19210 + 10 * p || (kGrid[p].gate != 100 && kGrid[p].gate != 1000))
            return false;
    }
    return true;
}
static_assert(BaseCodesInChainOrder());

// Cells by colour of K, colour of K-1 and relation: one table for the bars
// after a fall and one for the bars after a rise, each entry the chain position
// of the rule of that cell.
constexpr int CellKey(Colour barK, Colour barK1, BodyRelation relation)
{
    return (static_cast<int>(barK) * 2 + static_cast<int>(barK1)) * kBodyRelations + static_cast<int>(relation);
}
constexpr int kCellKeys = 2 * 2 * kBodyRelations;

struct CellIndex {
    std::array<int8_t, kCellKeys> afterFall{};
    std::array<int8_t, kCellKeys> afterRise{};
    bool complete = false;  // every key has exactly one rule in each table
};

constexpr CellIndex MakeCellIndex()
{
    CellIndex index;
    index.afterFall.fill(-1);
    index.afterRise.fill(-1);
    bool overlap = false;
    for (int p = 0; p < 48; ++p) {
        const GridCell &c = kGrid[p].cell;
        auto &table = c.trend == Trend::AfterFall ? index.afterFall : index.afterRise;
        int8_t &slot = table[CellKey(c.barK, c.barK1, c.relation)];
        overlap = overlap || slot >= 0;
        slot = static_cast<int8_t>(p);
    }
    index.complete = !overlap;
    for (int k = 0; k < kCellKeys; ++k)
        index.complete = index.complete && index.afterFall[k] >= 0 && index.afterRise[k] >= 0;
    return index;
}

constexpr CellIndex kCellIndex = MakeCellIndex();
static_assert(kCellIndex.complete, "the cells cover every colour, direction and relation exactly once");

// The direction that grid_variables.csv gives each rule is its cell's: the
// scheme deals the first run relation of a block by it.
constexpr bool VariablesFollowTheCells()
{
    for (const GridVariable &v : kGridVariables) {
        const int p = (v.baseCode - 19210) / 10;
        if (p < 0 || p >= 48 || kGrid[p].baseCode != v.baseCode ||
            v.afterRise != (kGrid[p].cell.trend != Trend::AfterFall))
            return false;
    }
    return true;
}
static_assert(VariablesFollowTheCells());

// The member of the context that holds each variable.
using VarMember = int32_t CalcContext::*;

VarMember MemberOf(Var v)
{
    static constexpr VarMember kMembers[] = {
        &CalcContext::AS1,   &CalcContext::AS4,   &CalcContext::AL1,  &CalcContext::AL4,  &CalcContext::AM1,
        &CalcContext::AM4,   &CalcContext::AN1,   &CalcContext::AN4,  &CalcContext::ASH,  &CalcContext::ASL,
        &CalcContext::ALH,   &CalcContext::ALL,   &CalcContext::AMH,  &CalcContext::AML,  &CalcContext::ANH,
        &CalcContext::ANL,   &CalcContext::AX,    &CalcContext::AK,   &CalcContext::AXKE, &CalcContext::AKKE,
        &CalcContext::AXKEO, &CalcContext::AKKEO, &CalcContext::AKO,  &CalcContext::SHKE, &CalcContext::BAK,
        &CalcContext::LCN,   &CalcContext::KKE,   &CalcContext::LCN2, &CalcContext::KKE2, &CalcContext::RSI,
    };
    static_assert(std::size(kMembers) == static_cast<size_t>(Var::RSI) + 1);
    return kMembers[static_cast<size_t>(v)];
}

int32_t VarValue(const CalcContext &x, Var v) { return x.*MemberOf(v); }

// The value of an operand; false when it has none (a ratio over 0).
bool ValueOf(const Operand &o, const CalcContext &x, int K, double &value)
{
    switch (o.kind) {
    case Operand::Kind::Number:
        value = o.number;
        return true;
    case Operand::Kind::Variable:
        value = VarValue(x, o.a);
        return true;
    case Operand::Kind::Scaled:
        value = o.number * VarValue(x, o.a);
        return true;
    case Operand::Kind::Ratio: {
        const double divisor = VarValue(x, o.b);
        if (divisor == 0)
            return false;
        value = VarValue(x, o.a) / divisor;
        return true;
    }
    case Operand::Kind::IntColumn:
        value = x.Int(K - static_cast<int>(o.number), o.column);
        return true;
    case Operand::Kind::IndColumn:
        value = x.ind(K - VarValue(x, o.a), o.column);
        return true;
    }
    return false;
}

bool Compares(double a, Op op, double b)
{
    switch (op) {
    case Op::Less:
        return a < b;
    case Op::LessEq:
        return a <= b;
    case Op::Greater:
        return a > b;
    case Op::GreaterEq:
        return a >= b;
    case Op::Equal:
        return a == b;
    }
    return false;
}

[[gnu::noinline]] bool Holds(const GridItem &item, const CalcContext &x, int K)
{
    double a = 0, b = 0;
    switch (item.kind) {
    case GridItem::Kind::Block:
    case GridItem::Kind::Compare:
        return ValueOf(item.lhs, x, K, a) && ValueOf(item.rhs, x, K, b) && Compares(a, item.op, b);
    case GridItem::Kind::Range:
        return ValueOf(item.lhs, x, K, a) && item.rhs.number < a && a < item.upper;
    case GridItem::Kind::Bodies:
        return item.pair == 1 ? RelationOfBodies(x.ALH, x.ALL, x.AMH, x.AML) == item.relation
                              : RelationOfBodies(x.AMH, x.AML, x.ANH, x.ANL) == item.relation;
    case GridItem::Kind::Test:
        return item.test(x, K);
    case GridItem::Kind::Chosen:  // dealt into conditions before any list reaches here
        return false;
    case GridItem::Kind::Row:
    case GridItem::Kind::Choice:
        break;
    }
    return false;
}

// ---- The rows compiled once ---------------------------------------------------
//
// Each rule's list is turned once into a flat program: its blocks, each with its
// selector and its rows, each row with its conditions and, for a choice, the
// choice's tests. A condition of the common forms (a variable against a variable
// or a number, a variable between two numbers) becomes the range of whole numbers
// that a - b, or a alone, must lie in, with its variables resolved to the
// context's members; any other goes to Holds. Evaluating a bar then walks arrays
// instead of reading the notation item by item, one subtraction and one
// comparison a condition.

// The whole numbers v for which `v op n` holds, as lo .. hi; false when there
// are none or n is too large to be turned into a whole number exactly. The
// variables are whole numbers, so v < n is v <= ceil(n) - 1 and v > n is
// v >= floor(n) + 1, as the comparison of doubles decides them.
bool WholeRange(Op op, double n, int64_t &lo, int64_t &hi)
{
    constexpr double kLargest = 4.0e15;  // far beyond any variable, far within 2^53
    if (!(std::abs(n) <= kLargest))
        return false;
    const auto down = static_cast<int64_t>(std::floor(n)), up = static_cast<int64_t>(std::ceil(n));
    lo = std::numeric_limits<int64_t>::min();
    hi = std::numeric_limits<int64_t>::max();
    switch (op) {
    case Op::Less:
        hi = up - 1;
        return true;
    case Op::LessEq:
        hi = down;
        return true;
    case Op::Greater:
        lo = down + 1;
        return true;
    case Op::GreaterEq:
        lo = up;
        return true;
    case Op::Equal:
        lo = hi = down;
        return down == up;
    }
    return false;
}

// A test with its variables resolved to the context's members: a - (b & bMask)
// within lo .. lo + width, or Holds(*item) when it has no such form.
struct FlatTest {
    bool inRange = false;
    VarMember a = nullptr, b = nullptr;
    int64_t bMask = 0;  // -1: b is subtracted; 0: a is compared alone (b is a again)
    int64_t lo = 0;
    uint64_t width = 0;
    const GridItem *item = nullptr;
};

FlatTest Flatten(const GridItem &item)
{
    FlatTest t;
    t.item = &item;
    const bool compare = item.kind == GridItem::Kind::Compare || item.kind == GridItem::Kind::Block;
    if (item.lhs.kind != Operand::Kind::Variable)
        return t;
    t.a = t.b = MemberOf(item.lhs.a);
    int64_t lo = 0, hi = 0;
    if (compare && item.rhs.kind == Operand::Kind::Variable) {
        t.b = MemberOf(item.rhs.a);
        t.bMask = -1;
        t.inRange = WholeRange(item.op, 0, lo, hi);
    } else if (compare && item.rhs.kind == Operand::Kind::Number) {
        t.inRange = WholeRange(item.op, item.rhs.number, lo, hi);
    } else if (item.kind == GridItem::Kind::Range) {  // rhs.number < a < upper
        int64_t ignored = 0;
        t.inRange = WholeRange(Op::Greater, item.rhs.number, lo, ignored) &&
                    WholeRange(Op::Less, item.upper, ignored, hi);
    }
    t.inRange = t.inRange && lo <= hi;
    t.lo = lo;
    t.width = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    return t;
}

// The same answer as Holds(*t.item, x, K). The common forms are inline in the
// walk, without a branch of their own; the rest go through Holds.
[[gnu::always_inline]] inline bool FlatHolds(const FlatTest &t, const CalcContext &x, int K)
{
    if (!t.inRange)
        return Holds(*t.item, x, K);
    const int64_t v = int64_t{x.*t.a} - (int64_t{x.*t.b} & t.bMask);
    return static_cast<uint64_t>(v) - static_cast<uint64_t>(t.lo) <= t.width;
}

struct FlatRow {
    int32_t code = 0, choice = 0;
    bool hasChoice = false;
    uint32_t tests = 0, choiceTests = 0, end = 0;  // [tests, choiceTests) the row's, [choiceTests, end) the choice's
};

struct FlatBlock {
    FlatTest selector;
    uint32_t rows = 0, rowsEnd = 0;
};

// Selector values the block index covers: LCN and LCN2 are small counts.
constexpr int kIndexedValues = 16;

struct FlatRule {
    std::vector<FlatBlock> blocks;
    std::vector<FlatRow> rows;
    std::vector<FlatTest> tests;
    // When every selector is LCN == n or LCN2 == n for a whole n below
    // kIndexedValues: for each value of LCN and of LCN2 the first block it
    // selects (blocks.size() for none). The block a bar takes is then the
    // earlier of its two, without testing the selectors one by one.
    bool indexed = false;
    std::array<uint16_t, kIndexedValues> byLcn{}, byLcn2{};
};

// The block index of a compiled rule, when its selectors allow one.
void IndexBlocks(FlatRule &rule)
{
    const auto none = static_cast<uint16_t>(rule.blocks.size());
    rule.byLcn.fill(none);
    rule.byLcn2.fill(none);
    for (size_t i = rule.blocks.size(); i-- > 0;) {
        const FlatTest &t = rule.blocks[i].selector;
        const bool single = t.inRange && t.bMask == 0 && t.width == 0;  // the one value t.lo
        const bool lcn = t.a == &CalcContext::LCN, lcn2 = t.a == &CalcContext::LCN2;
        if (!single || !(lcn || lcn2) || t.lo < 0 || t.lo >= kIndexedValues)
            return;
        const auto n = static_cast<size_t>(t.lo);
        (lcn ? rule.byLcn : rule.byLcn2)[n] = static_cast<uint16_t>(i);  // the earliest block wins
    }
    rule.indexed = true;
}

// Items the walk over the list never reaches are left out: rows before the
// first block, and the rest of a block after an item out of place (tests before
// its first row, a second choice), as the walk ends the block there.
FlatRule Compile(std::span<const GridItem> items)
{
    FlatRule rule;
    bool blockOpen = false, inRow = false;
    for (const GridItem &item : items) {
        switch (item.kind) {
        case GridItem::Kind::Block:
            rule.blocks.push_back(FlatBlock{Flatten(item), static_cast<uint32_t>(rule.rows.size()),
                                            static_cast<uint32_t>(rule.rows.size())});
            blockOpen = true;
            inRow = false;
            break;
        case GridItem::Kind::Row: {
            inRow = blockOpen;
            if (!inRow)
                break;
            FlatRow row;
            row.code = item.code;
            row.tests = row.choiceTests = row.end = static_cast<uint32_t>(rule.tests.size());
            rule.rows.push_back(row);
            ++rule.blocks.back().rowsEnd;
            break;
        }
        case GridItem::Kind::Choice:
            if (inRow && !rule.rows.back().hasChoice) {
                rule.rows.back().hasChoice = true;
                rule.rows.back().choice = item.code;
            } else {
                blockOpen = inRow = false;
            }
            break;
        default:
            if (!inRow) {
                blockOpen = false;
                break;
            }
            rule.tests.push_back(Flatten(item));
            if (!rule.rows.back().hasChoice)
                ++rule.rows.back().choiceTests;
            ++rule.rows.back().end;
            break;
        }
    }
    IndexBlocks(rule);
    return rule;
}

bool AllHold(const FlatRule &rule, uint32_t from, uint32_t to, const CalcContext &x, int K)
{
    for (uint32_t i = from; i < to; ++i) {
        if (!FlatHolds(rule.tests[i], x, K))
            return false;
    }
    return true;
}

// The code the rows of the selected block give: the first row whose conditions
// hold sets its code (a choice's code when the choice's tests hold too); `base`
// when none holds.
int32_t BlockCode(const FlatRule &rule, const FlatBlock &block, int32_t base, const CalcContext &x, int K)
{
    for (uint32_t r = block.rows; r < block.rowsEnd; ++r) {
        const FlatRow &row = rule.rows[r];
        if (!AllHold(rule, row.tests, row.choiceTests, x, K))
            continue;
        if (row.hasChoice && AllHold(rule, row.choiceTests, row.end, x, K))
            return row.choice;
        return row.code;
    }
    return base;
}

// The code the rows give on bar K; `base` when no block is selected or no row
// holds. Only the first block whose selector holds is looked at.
int32_t RefinedCode(const FlatRule &rule, int32_t base, const CalcContext &x, int K)
{
    if (rule.indexed) {
        const auto lookUp = [](const std::array<uint16_t, kIndexedValues> &by, int32_t value, uint16_t none) {
            return value >= 0 && value < kIndexedValues ? by[value] : none;
        };
        const auto none = static_cast<uint16_t>(rule.blocks.size());
        const uint16_t first = std::min(lookUp(rule.byLcn, x.LCN, none), lookUp(rule.byLcn2, x.LCN2, none));
        return first < none ? BlockCode(rule, rule.blocks[first], base, x, K) : base;
    }
    for (const FlatBlock &block : rule.blocks) {
        if (FlatHolds(block.selector, x, K))
            return BlockCode(rule, block, base, x, K);
    }
    return base;
}

// The programs of the rules of the chain, compiled once.
const std::vector<FlatRule> &ChainPrograms()
{
    static const std::vector<FlatRule> programs = [] {
        std::vector<FlatRule> all;
        for (const GridRule &rule : kGrid)
            all.push_back(Compile(rule.rows->items));
        return all;
    }();
    return programs;
}

}  // namespace

bool ConditionHolds(const GridItem &item, const CalcContext &x, int K) { return Holds(item, x, K); }

bool InCell(const CalcContext &x, const GridCell &cell)
{
    return ColourOf(x.AS1, x.AS4) == cell.barK && ColourOf(x.AL1, x.AL4) == cell.barK1 &&
           TrendHolds(cell.trend, x.AXKE, x.AKKE) && RelationOfBodies(x.ASH, x.ASL, x.ALH, x.ALL) == cell.relation;
}

std::span<const GridRule> GridRules() { return kGrid; }

const GridRule *GridRuleOf(int32_t baseCode)
{
    const int32_t p = (baseCode - 19210) / 10;
    if (baseCode % 10 != 0 || p < 0 || p >= 48)
        return nullptr;
    return &kGrid[p];
}

const GridRule *CellRuleOf(const CalcContext &x)
{
    const int key = CellKey(ColourOf(x.AS1, x.AS4), ColourOf(x.AL1, x.AL4), RelationOfBodies(x.ASH, x.ASL, x.ALH, x.ALL));
    const int p = x.AKKE < x.AXKE ? kCellIndex.afterFall[key] : kCellIndex.afterRise[key];
    const GridRule &rule = kGrid[p];
    // After a rise in the strict form, a window high and low on one bar fits no cell.
    return TrendHolds(rule.cell.trend, x.AXKE, x.AKKE) ? &rule : nullptr;
}

int32_t EvaluateGridRule(const GridRule &rule, CalcContext &x, int K)
{
    x.ASB12 = x.sign(K);
    if (!InCell(x, rule.cell))
        return x.ASB12;
    const auto items = rule.rows->items;
    const std::less<const GridRule *> before;
    if (!before(&rule, std::begin(kGrid)) && before(&rule, std::end(kGrid)))
        x.ASB12 = RefinedCode(ChainPrograms()[&rule - kGrid], rule.baseCode, x, K);
    else  // a rule outside the chain (the tests make their own)
        x.ASB12 = RefinedCode(Compile(items), rule.baseCode, x, K);
    return x.ASB12;
}

void RunGridChain(CalcContext &x, int K)
{
    // Every rule before and after the one of bar K's cell returns the code it is
    // given, so only that rule's call can change it.
    const GridRule *rule = CellRuleOf(x);
    int32_t &code = x.IntRef(K, 12);
    if (code < kGrid[0].gate)
        x.ASB12 = code;  // what the first call leaves when it is outside its cell
    if (!rule || code >= rule->gate)
        return;
    // The rule's call as EvaluateGridRule makes it, without testing the cell
    // again: CellRuleOf found the rule by bar K's cell.
    const int32_t before = code;
    x.ASB12 = code = RefinedCode(ChainPrograms()[rule - kGrid], rule->baseCode, x, K);
    if (x.ruleObserver)
        x.ruleObserver->ruleCalled(rule->name, before, code);
}

}  // namespace tilm::divi
