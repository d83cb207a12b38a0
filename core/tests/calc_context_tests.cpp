/*
 * Tests CalcContext's tables and variables: rows outside the tables read as zero, and reset or
 * resetRows clears values and rule variables while keeping the row count and the rule observer.
 */
#include "core/calc_context.h"

#include <gtest/gtest.h>

using namespace tilm;

TEST(CalcContext, RowsOutsideTheTablesReadZeroAndResetClearsEverything)
{
    CalcContext ctx;
    EXPECT_EQ(ctx.close(5), 0);
    ctx.bars.resize(20);
    ctx.IntRef(3, 4) = 500;
    ctx.IndRef(3, 24) = 1.5;
    ctx.AS4 = 7;
    ctx.MACD = 2.0;
    EXPECT_EQ(ctx.close(3), 500);
    // Row -1 and row 20 both lie outside a table of 20 rows (0 to 19).
    EXPECT_EQ(ctx.close(-1), 0);
    EXPECT_EQ(ctx.close(20), 0);
    EXPECT_DOUBLE_EQ(ctx.MA75(3), 1.5);

    ctx.reset();
    EXPECT_EQ(ctx.bars.rows(), 20);
    EXPECT_EQ(ctx.close(3), 0);
    EXPECT_DOUBLE_EQ(ctx.MA75(3), 0.0);
    EXPECT_EQ(ctx.AS4, 0);
    EXPECT_DOUBLE_EQ(ctx.MACD, 0.0);
}

TEST(CalcContext, ResetKeepsTheRuleObserver)
{
    struct Quiet : RuleObserver {
        void ruleCalled(const char *, int32_t, int32_t) override {}
    } observer;
    CalcContext ctx;
    ctx.ruleObserver = &observer;
    ctx.reset();
    EXPECT_EQ(ctx.ruleObserver, &observer);
    ctx.resetRows(20);  // how every load starts
    EXPECT_EQ(ctx.ruleObserver, &observer);
}
