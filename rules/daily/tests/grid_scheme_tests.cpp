// The chosen rows of the grid: their form, that they exclude one another within
// a block, that none takes a later given row's bars, and the bands of the
// rule's variable they share a quarter by.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "rules/daily/d1/grid.h"
#include "rules/daily/d1/grid_scheme.h"
#include "rules/daily/daily_rules.h"
#include "rules/daily/tests/daily_editions.h"
#include "rules/daily/tests/grid_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace tilm;
using namespace tilm::divi;
using namespace tilm::divi::testing;

namespace {

// One row of a dealt list: where its items lie, and its block's selector.
struct RowSpan {
    const GridRule *rule;
    // The latest Block item before the row in its rule's items; it stays null only for a row that
    // comes before any block.
    const GridItem *block;
    int blockIndex;  // the block's place in its rule
    size_t at, end;  // the Row item and one past its last condition
};

// Walks each rule's items once, remembering the last Block and numbering blocks from 0, and emits
// one span per Row item, so spans come out rule by rule and block by block in item order.
std::vector<RowSpan> RowsOfTheGrid()
{
    std::vector<RowSpan> out;
    for (const GridRule &rule : GridRules()) {
        const auto items = rule.rows->items;
        const GridItem *block = nullptr;
        // Starts at -1 so the first Block seen gets index 0.
        int blockIndex = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == GridItem::Kind::Block) {
                block = &items[i];
                ++blockIndex;
            }
            if (items[i].kind != GridItem::Kind::Row)
                continue;
            // The span runs to the next Row or Block or to the end, so Choice items after a row
            // and their conditions fall inside it.
            size_t end = i + 1;
            while (end < items.size() && items[end].kind != GridItem::Kind::Row &&
                   items[end].kind != GridItem::Kind::Block)
                ++end;
            out.push_back({&rule, block, blockIndex, i, end});
        }
    }
    return out;
}

// Tests the row's items at bar K in order and returns false at the first failing condition;
// reaching a Choice item returns true, so only the conditions before the choice decide whether the
// row holds.
bool RowHolds(const RowSpan &row, const CalcContext &x)
{
    const auto items = row.rule->rows->items;
    for (size_t i = row.at + 1; i < row.end; ++i)
        if (items[i].kind == GridItem::Kind::Choice || !ConditionHolds(items[i], x, K))
            return items[i].kind == GridItem::Kind::Choice;
    return true;
}

// Each finding is reported through EXPECT without stopping the test, and the quarter is returned
// even when the relation or colour count is off.
Quarter QuarterOfRow(const RowSpan &row)
{
    const scheme::RowQuarter q = scheme::ReadQuarter(row.rule->rows->items, row.at);
    EXPECT_EQ(q.relations, 1) << row.rule->rows->items[row.at].code;
    EXPECT_EQ(q.colours, 1) << row.rule->rows->items[row.at].code;
    return q.quarter;
}

bool IsVar(const Operand &o, Var v) { return o.kind == Operand::Kind::Variable && o.a == v; }

// Sets what the conditions of chosen rows read: the run relation, K-2's colour
// and the rule's variable; the block's selector holds.
void SetQuarterBar(CalcContext &x, const GridItem &block, int relation /* -1 <, 0 =, 1 > */, Colour k2, Var v,
                   int value)
{
    // Zeroes both selectors and the three band variables first, so a value left from an earlier
    // call cannot select another block or fall into a band.
    x.LCN = x.LCN2 = x.RSI = x.AXKE = x.AKKE = 0;
    // AXKEO and AKKEO are both set to 50 + relation against KKE and KKE2 of 50, so the run
    // relation reads <, = or > in LCN and LCN2 blocks alike.
    x.AXKEO = x.AKKEO = 50 + relation;
    x.KKE = x.KKE2 = 50;
    x.AM1 = 100;
    // A K-2 closing at its open counts as white, matching the AM4 >= AM1 and AM4 < AM1 colour
    // tests of chosen rows.
    x.AM4 = k2 == Colour::White ? 100 : 99;
    (block.lhs.a == Var::LCN ? x.LCN : x.LCN2) = static_cast<int32_t>(block.rhs.number);
    (v == Var::RSI ? x.RSI : v == Var::AXKE ? x.AXKE : x.AKKE) = value;
}

}  // namespace

// Bounds are strict: at an edge e, a band's upper is e and the next band's lower is e - 1, so e
// opens the next band. With m = 2 over [20, 80] the edge is 50: band 1 holds v < 50 and band 2
// holds v > 49.
TEST(GridScheme, BandsTileTheIntegersOfEitherRange)
{
    for (auto [low, high] : {std::pair{20, 80}, {0, 130}})
        for (int m = 1; m <= 8; ++m)
            for (int v = -1; v <= 131; ++v) {
                int holding = 0;
                for (int j = 1; j <= m; ++j) {
                    const Band b = BandOf(low, high, j, m);
                    holding += (!b.hasLower || b.lower < v) && (!b.hasUpper || v < b.upper);
                }
                EXPECT_EQ(holding, 1) << low << " " << m << " " << v;
            }
    // The edges over RSI's range [20, 80]: the value at an edge opens the next band.
    struct Case {
        int m, rsi, band;
    };
    // Each pair is the last value of one band and the first of the next. For example, m = 3 over
    // [20, 80] puts 39 in band 1, 40 in band 2, 59 in band 2 and 60 in band 3.
    for (const Case &c : {Case{2, 49, 1}, {2, 50, 2}, {3, 39, 1}, {3, 40, 2}, {3, 59, 2}, {3, 60, 3},
                          {4, 34, 1}, {4, 35, 2}, {4, 65, 4}, {5, 31, 1}, {5, 32, 2}, {5, 68, 5},
                          {6, 29, 1}, {6, 30, 2}, {6, 69, 5}, {6, 70, 6}}) {
        const Band b = BandOf(20, 80, c.band, c.m);
        EXPECT_TRUE((!b.hasLower || b.lower < c.rsi) && (!b.hasUpper || c.rsi < b.upper)) << c.m << " " << c.rsi;
    }
    const Band two = BandOf(20, 80, 1, 2), last = BandOf(20, 80, 2, 2), middle = BandOf(0, 130, 2, 3);
    EXPECT_TRUE(!two.hasLower && two.upper == 50);
    EXPECT_TRUE(last.lower == 49 && !last.hasUpper);
    EXPECT_TRUE(middle.lower == 42 && middle.upper == 86);  // edges 43 and 86 over [0, 130]
}

// A chosen row reads only the run relation, K-2's colour and the rule's variable. The exclusivity
// test below relies on this when it varies just those three.
TEST(GridScheme, EveryChosenRowIsARunRelationAColourAndAtMostOneBand)
{
    int given = 0, chosen = 0;
    for (const RowSpan &row : RowsOfTheGrid()) {
        const auto items = row.rule->rows->items;
        const GridItem &head = items[row.at];
        if (!head.chosen) {
            ++given;
            continue;
        }
        ++chosen;
        const GridVariable variable = GridVariableOf(row.rule->baseCode);
        ASSERT_EQ(variable.baseCode, row.rule->baseCode) << head.code;
        // Counts every item between the Row and the next Row or Block, including any Choice items.
        const size_t conditions = row.end - row.at - 1;
        ASSERT_TRUE(conditions == 2 || conditions == 3) << head.code;
        const GridItem &run = items[row.at + 1], &colour = items[row.at + 2];
        const bool lcn = row.block->lhs.a == Var::LCN;
        EXPECT_EQ(run.kind, GridItem::Kind::Compare) << head.code;
        EXPECT_TRUE(IsVar(run.lhs, lcn ? Var::AXKEO : Var::AKKEO) && IsVar(run.rhs, lcn ? Var::KKE : Var::KKE2))
            << head.code;
        // No chosen row tests a < relation, so bars with AXKEO below KKE are left to given rows
        // and the base code.
        EXPECT_TRUE(run.op == Op::Equal || run.op == Op::Greater) << head.code;
        EXPECT_TRUE(IsVar(colour.lhs, Var::AM4) && IsVar(colour.rhs, Var::AM1)) << head.code;
        EXPECT_TRUE(colour.op == Op::GreaterEq || colour.op == Op::Less) << head.code;
        if (conditions == 3) {
            const GridItem &band = items[row.at + 3];
            EXPECT_TRUE(band.kind == GridItem::Kind::Compare || band.kind == GridItem::Kind::Range) << head.code;
            EXPECT_TRUE(IsVar(band.lhs, variable.v)) << head.code;
            if (band.kind == GridItem::Kind::Compare) {
                EXPECT_TRUE(band.op == Op::Less || band.op == Op::Greater) << head.code;
            }
        }
    }
    // 111 given rows and 588 chosen rows make up the grid's 699 rows.
    EXPECT_EQ(given, 111);
    EXPECT_EQ(chosen, 588);
}

TEST(GridScheme, NoTwoChosenRowsOfABlockHoldTogetherAndNoneComesBeforeAGivenRowOfItsQuarter)
{
    const std::vector<RowSpan> rows = RowsOfTheGrid();
    CalcContext x = BarContext();
    // Spans of one block are contiguous, so each run of equal rule and blockIndex is one block.
    for (size_t first = 0; first < rows.size();) {
        size_t end = first;
        while (end < rows.size() && rows[end].rule == rows[first].rule &&
               rows[end].blockIndex == rows[first].blockIndex)
            ++end;
        const RowSpan &any = rows[first];
        const Var v = GridVariableOf(any.rule->baseCode).v;
        // Exclusive: every run relation, both colours, the variable from -1 to 131.
        for (int relation : {-1, 0, 1})
            for (Colour k2 : {Colour::White, Colour::Black})
                for (int value = -1; value <= 131; ++value) {
                    SetQuarterBar(x, *any.block, relation, k2, v, value);
                    int holding = 0;
                    for (size_t r = first; r < end; ++r)
                        holding += any.rule->rows->items[rows[r].at].chosen && RowHolds(rows[r], x);
                    EXPECT_LE(holding, 1) << any.rule->name << " block " << any.blockIndex << " " << relation
                                          << " " << value;
                }
        // The guard: a given row's quarter holds no chosen row before it.
        for (size_t g = first; g < end; ++g) {
            if (any.rule->rows->items[rows[g].at].chosen)
                continue;
            const Quarter quarter = QuarterOfRow(rows[g]);
            for (size_t r = first; r < g; ++r) {
                if (any.rule->rows->items[rows[r].at].chosen) {
                    EXPECT_FALSE(QuarterOfRow(rows[r]) == quarter)
                        << any.rule->rows->items[rows[r].at].code << " before "
                        << any.rule->rows->items[rows[g].at].code;
                }
            }
        }
        first = end;
    }
}

TEST(GridScheme, DealingAroundAGivenRowAndARowThatWritesItsOwnBand)
{
    // DiviRule19570 (black K, white K-1, after a rise, gap down), LCN = 1: six
    // chosen rows before the given 18200 (AXKEO = KKE, white K-2) deal over the
    // other three quarters twice and halve RSI at 50.
    auto bar19570 = [](int relation, Candle k2, int rsi) {
        return GridBar({110, 100}, {115, 120}, k2, {100, 100},
                       {.LCN = 1, .KKE = 20, .AXKE = 10, .AKKE = 50, .AXKEO = 20 + relation, .RSI = rsi});
    };
    const Candle white{100, 100}, black{105, 100};
    struct Case {
        int relation;
        Candle k2;
        int rsi;
        int32_t expected;
    };
    // Run tests of chosen rows are only = or >, so relation -1 matches none. The quarter of 18200
    // (relation 0, white K-2) holds no chosen row. Where 18200 itself does not hold, both bars
    // keep 19570.
    for (const Case &c : {Case{0, black, 49, 14670}, {0, black, 50, 16250}, {1, white, 20, 12650},
                          {1, white, 80, 12880}, {1, black, 49, 25210}, {1, black, 50, 10900},
                          {0, white, 49, 19570}, {-1, black, 49, 19570}}) {
        CalcContext x = bar19570(c.relation, c.k2, c.rsi);
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19570));
        // 9 in column 12 of bar K is the incoming code the chain starts from.
        x.IntRef(K, 12) = 9;
        RunGridChain(x, K);
        EXPECT_EQ(x.sign(K), c.expected) << c.relation << " " << c.rsi;
    }

    // DiviRule19300, LCN2 = 2: 20210 alone in its quarter, with its own band 65 < RSI < 85.
    for (auto [rsi, expected] : {std::pair{65, 19300}, {66, 20210}, {84, 20210}, {85, 19300}}) {
        CalcContext x = GridBar({105, 115}, {110, 100}, {100, 100}, {100, 100},
                                {.LCN2 = 2, .KKE2 = 10, .AXKE = 100, .AKKE = 5, .AKKEO = 10, .RSI = rsi});
        ASSERT_EQ(CellRuleOf(x), GridRuleOf(19300));
        x.IntRef(K, 12) = 9;
        RunGridChain(x, K);
        EXPECT_EQ(x.sign(K), expected) << rsi;
    }
}

namespace {

// Counts, for every bar on which the chain calls the rule of its cell, the code
// the rule gives against the code it gives with its given rows alone.
struct Census : RuleObserver {
    CalcContext *x = nullptr;
    int K = 0;
    const std::map<int32_t, GridRule> *givenOnly = nullptr;
    int64_t calls = 0, refined = 0, givenCodes = 0, changed = 0;
    std::set<std::pair<int32_t, int32_t>> chosenSeen;  // rule, code

    void ruleCalled(const char *name, int32_t before, int32_t after) override
    {
        // Skips an eight-character prefix, so a name such as DiviRule19210 gives the base code
        // 19210.
        const int32_t base = std::atoi(name + 8);
        const GridRule &rule = givenOnly->at(base);
        // The rule has already written its code into the sign column and ASB12. Both are saved,
        // the incoming code is put back for the given-only run, and then both are restored so the
        // chain continues with the full rule's result.
        const int32_t sign = x->sign(K), asb12 = x->ASB12;
        x->IntRef(K, 12) = before;
        const int32_t old = EvaluateGridRule(rule, *x, K);
        x->IntRef(K, 12) = sign;
        x->ASB12 = asb12;
        ++calls;
        // A bar is refined when the full rule gives any code other than its base.
        refined += after != base;
        givenCodes += old != base;
        // A bar a given row took keeps that code; no other bar gets a given code.
        changed += (old != base) != (after == old && after != base);
        if (old == base && after != base)
            chosenSeen.insert({base, after});
    }
};

}  // namespace

TEST(GridScheme, OnAGeneratedMarketChosenRowsTakeOnlyBarsTheGivenRowsLeave)
{
    constexpr int kDays = 3000;
    tilm::testing::SampleMarket market(1, 200, kDays);
    ProgramState &state = market.state;
    // The D1 step with the bar it works on made known to the census.
    state.hooks.barStep = [](const ProgramState &view, CalcContext &ctx, int K) {
        static_cast<Census *>(ctx.ruleObserver)->K = K;
        DiviSubCalBar(view, ctx, K);
    };

    // Every rule with its given rows only, and the chosen codes of every rule.
    std::map<int32_t, std::vector<GridItem>> givenItems;
    std::map<int32_t, GridRows> givenRows;
    std::map<int32_t, GridRule> givenOnly;
    std::set<std::pair<int32_t, int32_t>> chosenCodes;
    for (const GridRule &rule : GridRules()) {
        std::vector<GridItem> &items = givenItems[rule.baseCode];
        bool skipping = false;
        // A Row or Block item resets skipping, so a chosen Row is dropped together with its
        // conditions and choices, up to the next Row or Block. Blocks and given rows are always
        // kept.
        for (const GridItem &item : rule.rows->items) {
            if (item.kind == GridItem::Kind::Row || item.kind == GridItem::Kind::Block)
                skipping = item.kind == GridItem::Kind::Row && item.chosen;
            if (item.kind == GridItem::Kind::Row && item.chosen)
                chosenCodes.insert({rule.baseCode, item.code});
            if (!skipping)
                items.push_back(item);
        }
        // std::map keeps element addresses across later inserts, so copy.rows stays pointing at
        // this rule's given-only items.
        givenRows[rule.baseCode] = GridRows{items};
        GridRule copy = rule;
        copy.rows = &givenRows[rule.baseCode];
        givenOnly.emplace(rule.baseCode, copy);
    }
    // Equal to the 588 chosen rows, so no chosen code repeats within a rule.
    ASSERT_EQ(chosenCodes.size(), 588u);

    constexpr int kThreads = 4;
    std::vector<Census> census(kThreads);
    std::vector<std::thread> workers;
    const int n = state.registered.StockCount;
    // Stocks are dealt round robin: thread t loads stocks t + 1, t + 5 and so on, each with its
    // own context and census. The censuses are summed only after every worker has joined.
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            CalcContext own;
            census[t].x = &own;
            census[t].givenOnly = &givenOnly;
            own.ruleObserver = &census[t];
            for (int i = 1 + t; i <= n; i += kThreads)
                LoadStockBars(state, own, i, kDays, kDays);
        });
    for (std::thread &w : workers)
        w.join();

    Census all;
    for (const Census &c : census) {
        all.calls += c.calls;
        all.refined += c.refined;
        all.givenCodes += c.givenCodes;
        all.changed += c.changed;
        all.chosenSeen.insert(c.chosenSeen.begin(), c.chosenSeen.end());
    }
    // The percentage of bars in a cell for which the full rule gave a code other than its base.
    const double share = 100.0 * double(all.refined) / double(all.calls);
    std::printf("grid census: %lld bars in a cell, %lld refined (%.1f %%), %lld by given rows, %zu of %zu chosen "
                "codes\n",
                (long long)all.calls, (long long)all.refined, share, (long long)all.givenCodes,
                all.chosenSeen.size(), chosenCodes.size());
    EXPECT_GT(all.calls, 100000);
    EXPECT_EQ(all.changed, 0);
    EXPECT_GE(share, 35.0);
    EXPECT_LE(share, 45.0);
    // Every chosen code of every rule must be reached on at least one generated bar that the given
    // rows left.
    EXPECT_EQ(all.chosenSeen, chosenCodes);
}
