#pragma once
// The conditions of the chosen rows of the grid. Most rows of the 48 rules are
// known by their block, their place and their code only; their conditions are
// this program's choice, dealt from one scheme so that every such row has a
// share of the bars of its cell and no two of them in a block can hold at once:
//
// - A chosen row is its block's selector, one run relation (AXKEO = KKE or
//   AXKEO > KKE in an LCN block, AKKEO = KKE2 or AKKEO > KKE2 in an LCN2 block),
//   one colour of bar K-2 (white AM4 >= AM1, black AM4 < AM1) and at most one
//   band of its rule's variable V (grid_variables.csv: RSI, AXKE or AKKE).
// - The first relation of a block is > in the LCN = 1 and 2 blocks of the cells
//   after a fall and in the LCN2 = 1 and 2 blocks of the cells after a rise, =
//   in every other block. A quarter is a relation with a colour: Q1 (first,
//   white), Q2 (first, black), Q3 (second, white), Q4 (second, black).
// - The block's chosen rows are dealt in test order: the first to Q1, each next
//   to the quarter after the previous row's (Q4 is followed by Q1), skipping any
//   quarter that holds a given row placed after it in the block, so a chosen row
//   never takes a given row's bars.
// - The m chosen rows of one quarter take the m equal bands of V over its
//   working range, low to high in test order; one row alone takes no band.
//
// A given row lies in the quarter of its run relation and its K-2 colour test
// (AM4 >= AM1, AM4 > AM1 and AM4 >= 1.02 x AM1 count as white, AM4 < AM1 and
// AM4 < 0.98 x AM1 as black). A chosen row may write its band itself after its
// mark (Row(20210), Chosen, Between(65, RSI, 85)); it then stands in the band's
// place whatever the dealing gives.
//
// The dealing runs at compile time: kDealtItems<19210, kItems19210> is the list
// the engine reads, every chosen row written out in the row form.
#include "rules/daily/d1/grid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tilm::divi {

// A rule's variable V and its working range [low, high]; the counts of its given
// and chosen rows check the lists against the table.
struct GridVariable {
    int32_t baseCode;
    bool afterRise;  // the direction of the rule's cell
    Var v;
    int32_t low, high;
    int givenRows, chosenRows;
};

// Generated from grid_variables.csv, one line per rule that has rows.
inline constexpr GridVariable kGridVariables[] = {
#include "rules/daily/d1/grid_variables.inc"
};

// The line of a rule; a base code of 0 when the table has none. (A value, not a
// pointer: compile-time code under the sanitizers cannot compare pointers.)
constexpr GridVariable GridVariableOf(int32_t baseCode)
{
    for (const GridVariable &v : kGridVariables)
        if (v.baseCode == baseCode)
            return v;
    return GridVariable{0, false, Var::RSI, 0, 0, 0, 0};
}

// ---- Quarters and bands ------------------------------------------------------

enum class RunRelation : uint8_t { Equal, Greater };

struct Quarter {
    RunRelation relation;
    Colour colour;
    friend constexpr bool operator==(Quarter, Quarter) = default;
};

constexpr RunRelation FirstRelation(bool afterRise, const GridItem &block)
{
    const double n = block.rhs.number;
    const bool rise = block.lhs.a == Var::LCN2;
    return (n == 1 || n == 2) && rise == afterRise ? RunRelation::Greater : RunRelation::Equal;
}

// Quarter q (0 .. 3 for Q1 .. Q4) of a block whose first relation is `first`.
constexpr Quarter QuarterOf(int q, RunRelation first)
{
    const RunRelation second = first == RunRelation::Equal ? RunRelation::Greater : RunRelation::Equal;
    return {q < 2 ? first : second, q % 2 == 0 ? Colour::White : Colour::Black};
}

constexpr int QuarterIndex(Quarter quarter, RunRelation first)
{
    for (int q = 0; q < 4; ++q)
        if (QuarterOf(q, first) == quarter)
            return q;
    return -1;
}

// Band j (1 .. m) of m over [low, high] as strict integer bounds: band 1 has no
// lower bound, band m no upper one. Edges e_i = low + floor((high - low) i / m).
struct Band {
    bool hasLower = false, hasUpper = false;
    int32_t lower = 0, upper = 0;  // lower < V < upper
};

constexpr Band BandOf(int32_t low, int32_t high, int j, int m)
{
    auto edge = [&](int i) { return low + (high - low) * i / m; };
    Band band;
    if (j > 1) {
        band.hasLower = true;
        band.lower = edge(j - 1) - 1;
    }
    if (j < m) {
        band.hasUpper = true;
        band.upper = edge(j);
    }
    return band;
}

// ---- Reading a row ---------------------------------------------------------------

namespace scheme {

constexpr bool EndsRowItem(const GridItem &item)
{
    return item.kind == GridItem::Kind::Row || item.kind == GridItem::Kind::Block ||
           item.kind == GridItem::Kind::Choice;
}

constexpr bool IsVariable(const Operand &o, Var v) { return o.kind == Operand::Kind::Variable && o.a == v; }

// What the conditions of the row starting at items[row] say of its quarter.
struct RowQuarter {
    int relations = 0, colours = 0;
    Quarter quarter{RunRelation::Equal, Colour::White};
};

constexpr RowQuarter ReadQuarter(std::span<const GridItem> items, size_t row)
{
    RowQuarter r;
    for (size_t i = row + 1; i < items.size() && !EndsRowItem(items[i]); ++i) {
        const GridItem &c = items[i];
        if (c.kind != GridItem::Kind::Compare)
            continue;
        const bool run = (IsVariable(c.lhs, Var::AXKEO) && IsVariable(c.rhs, Var::KKE)) ||
                         (IsVariable(c.lhs, Var::AKKEO) && IsVariable(c.rhs, Var::KKE2));
        if (run && (c.op == Op::Equal || c.op == Op::Greater)) {
            ++r.relations;
            r.quarter.relation = c.op == Op::Equal ? RunRelation::Equal : RunRelation::Greater;
        }
        const bool amOne = (c.rhs.kind == Operand::Kind::Variable || c.rhs.kind == Operand::Kind::Scaled) &&
                           c.rhs.a == Var::AM1;
        if (IsVariable(c.lhs, Var::AM4) && amOne) {
            ++r.colours;
            r.quarter.colour = c.op == Op::Less ? Colour::Black : Colour::White;
        }
    }
    return r;
}

// A failed check of a list against the scheme stops the compilation here.
constexpr void Require(bool holds, const char *what)
{
    if (!holds)
        throw what;
}

constexpr size_t kMaxRowsInBlock = 64;

// The dealing of one block: the quarter and band of each of its rows.
struct DealtRow {
    size_t at = 0;          // index of the Row item
    bool chosen = false;
    int quarter = -1;
    int band = 0, bands = 0;  // band j of m; m of 1 gives none
    size_t ownBand = 0;     // index of a band the row writes itself, else 0
};
struct DealtBlock {
    std::array<DealtRow, kMaxRowsInBlock> rows{};
    size_t count = 0;
    RunRelation first = RunRelation::Equal;
};

constexpr DealtBlock DealBlock(std::span<const GridItem> items, size_t block, bool afterRise)
{
    DealtBlock d;
    d.first = FirstRelation(afterRise, items[block]);
    for (size_t i = block + 1; i < items.size() && items[i].kind != GridItem::Kind::Block; ++i) {
        if (items[i].kind != GridItem::Kind::Row)
            continue;
        Require(d.count < kMaxRowsInBlock, "too many rows in a block");
        DealtRow &row = d.rows[d.count++];
        row.at = i;
        row.chosen = i + 1 < items.size() && items[i + 1].kind == GridItem::Kind::Chosen;
        if (row.chosen) {
            if (i + 2 < items.size() && !EndsRowItem(items[i + 2]))
                row.ownBand = i + 2;
        } else {
            const RowQuarter q = ReadQuarter(items, i);
            Require(q.relations == 1 && q.colours == 1, "a given row needs one run relation and one K-2 colour");
            row.quarter = QuarterIndex(q.quarter, d.first);
        }
    }
    // Deal the chosen rows, each skipping the quarters of given rows after it.
    int previous = -1;
    for (size_t r = 0; r < d.count; ++r) {
        if (!d.rows[r].chosen)
            continue;
        auto guarded = [&](int q) {
            for (size_t later = r + 1; later < d.count; ++later)
                if (!d.rows[later].chosen && d.rows[later].quarter == q)
                    return true;
            return false;
        };
        int q = (previous + 1) % 4;
        for (int tries = 0; guarded(q); ++tries) {
            Require(tries < 4, "every quarter is held by a later given row");
            q = (q + 1) % 4;
        }
        d.rows[r].quarter = previous = q;
    }
    // Bands: the chosen rows of a quarter, low to high in test order.
    for (int q = 0; q < 4; ++q) {
        int m = 0;
        for (size_t r = 0; r < d.count; ++r)
            m += d.rows[r].chosen && d.rows[r].quarter == q;
        int j = 0;
        for (size_t r = 0; r < d.count; ++r)
            if (d.rows[r].chosen && d.rows[r].quarter == q) {
                d.rows[r].band = ++j;
                d.rows[r].bands = m;
            }
    }
    return d;
}

// Writes the list with every chosen row's conditions into `out` (when not null)
// and returns its length.
constexpr size_t Deal(std::span<const GridItem> items, int32_t baseCode, GridItem *out)
{
    const GridVariable variable = GridVariableOf(baseCode);
    const bool known = variable.baseCode != 0;
    size_t n = 0;
    auto put = [&](const GridItem &item) {
        if (out)
            out[n] = item;
        ++n;
    };
    int given = 0, chosen = 0;
    for (size_t b = 0; b < items.size(); ++b) {
        if (items[b].kind != GridItem::Kind::Block) {
            Require(b > 0, "a list starts with a block");
            continue;
        }
        put(items[b]);
        Require(known, "a rule with rows needs its line in grid_variables.csv");
        const DealtBlock d = DealBlock(items, b, variable.afterRise);
        const bool lcn2 = items[b].lhs.a == Var::LCN2;
        const rows::Q age{lcn2 ? Var::AKKEO : Var::AXKEO}, run{lcn2 ? Var::KKE2 : Var::KKE};
        for (size_t r = 0; r < d.count; ++r) {
            const DealtRow &row = d.rows[r];
            const size_t end = r + 1 < d.count ? d.rows[r + 1].at : [&] {
                size_t e = row.at + 1;
                while (e < items.size() && items[e].kind != GridItem::Kind::Block)
                    ++e;
                return e;
            }();
            if (!row.chosen) {
                ++given;
                for (size_t i = row.at; i < end; ++i)
                    put(items[i]);
                continue;
            }
            ++chosen;
            GridItem head = items[row.at];
            head.chosen = true;
            put(head);
            const Quarter quarter = QuarterOf(row.quarter, d.first);
            put(rows::Compare(rows::ToOperand(age), quarter.relation == RunRelation::Equal ? Op::Equal : Op::Greater,
                              rows::ToOperand(run)));
            put(quarter.colour == Colour::White ? (rows::AM4 >= rows::AM1) : (rows::AM4 < rows::AM1));
            if (row.ownBand) {
                put(items[row.ownBand]);
            } else if (row.bands > 1) {
                const Band band = BandOf(variable.low, variable.high, row.band, row.bands);
                const rows::Q v{variable.v};
                if (!band.hasLower)
                    put(v < band.upper);
                else if (!band.hasUpper)
                    put(v > band.lower);
                else
                    put(rows::Between(band.lower, v, band.upper));
            }
        }
    }
    Require(!known || (given == variable.givenRows && chosen == variable.chosenRows),
            "the rows differ from the counts in grid_variables.csv");
    return n;
}

}  // namespace scheme

// The list of items the engine reads for a rule written with chosen rows.
template <int32_t BaseCode, const auto &Items>
inline constexpr auto kDealtItems = [] {
    constexpr std::span<const GridItem> source{Items};
    std::array<GridItem, scheme::Deal(source, BaseCode, nullptr)> out{};
    scheme::Deal(source, BaseCode, out.data());
    scheme::Require(RowsWellFormed(out), "a dealt list is well formed");
    return out;
}();

}  // namespace tilm::divi
