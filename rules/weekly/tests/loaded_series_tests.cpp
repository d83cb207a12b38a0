// Weekly signs of a generated edition computed through the loaders: a stock's
// signs depend only on its own bars, whatever was loaded before.
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/price_limits.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "rules/weekly/tests/weekly_fixture.h"
#include "tools/sample_edition.h"

using namespace tilm;
using namespace tilm::testing;

// Whole table snapshots are compared, so any value left behind by the stock loaded before, or
// changed by loading the same stock again, shows up as a mismatch with stock 1 loaded alone into a
// fresh context.
TEST_F(EditionFixture, WeeklySignsAreTheSameLoadedTwiceOrAfterAnotherStock)
{
    SampleEditionOptions options;
    options.driveRoot = dir.path();
    options.stocks = 4;
    options.days = 1800;
    MakeSampleEdition(options);
    ASSERT_TRUE(LoadStockMaster(state));
    ASSERT_TRUE(LoadPriceLimitTable(state));
    ASSERT_TRUE(ParseBarKindText(state, "W"));
    ASSERT_EQ(state.barKind.CalcMode, 0);
    const int end = state.dates.DateCount;
    // At most 300 bars are loaded, and at least 200 are required so the count of signs from bar
    // 131 on covers a real stretch of bars.
    const int n = std::min(end, 300);
    ASSERT_GE(n, 200);

    CalcContext first;
    ASSERT_EQ(LoadStockBars(state, first, 1, end, n), n);
    const std::vector<double> alone = test::TableSnapshot(first);
    int signed_ = 0;
    for (int j = 131; j <= n; ++j)
        signed_ += first.sign(j) != 0;
    EXPECT_GT(signed_, 0) << "the trend class or a sign is written from bar 131 on";

    CalcContext shared;
    ASSERT_EQ(LoadStockBars(state, shared, 2, end, n), n);
    // Stock 2 goes into the shared context first, so stock 1's load must overwrite every value it
    // left; the third load checks that reloading stock 1 changes nothing.
    ASSERT_EQ(LoadStockBars(state, shared, 1, end, n), n);
    EXPECT_EQ(test::TableSnapshot(shared), alone);
    ASSERT_EQ(LoadStockBars(state, shared, 1, end, n), n);
    EXPECT_EQ(test::TableSnapshot(shared), alone);
}
