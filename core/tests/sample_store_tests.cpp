// A generated edition read back through the store's own loaders and writers.
#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/price_limits.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "tools/sample_edition.h"

using namespace tilm;
using namespace tilm::testing;

TEST_F(EditionFixture, AGeneratedEditionLoadsWholeAndWritesBackByteForByte)
{
    SampleEditionOptions options;
    options.driveRoot = dir.path();
    options.stocks = 8;
    options.days = 400;
    options.trialBar = true;
    const SampleEdition made = MakeSampleEdition(options);

    ASSERT_TRUE(LoadStockMaster(state));
    ASSERT_TRUE(LoadAllist(state));
    ASSERT_TRUE(LoadPriceLimitTable(state));
    ASSERT_TRUE(LoadDateList(state));
    EXPECT_TRUE(host.messages.isEmpty()) << qPrintable(host.messages.join('\n'));
    EXPECT_EQ(state.registered.StockCount, 11);
    EXPECT_EQ(state.registered.StockCodes.mid(9, 3), (QStringList{"998405", "998407", ""}));
    EXPECT_EQ(state.master.AllistCount, 8 + 8 / 10);
    EXPECT_EQ(AllistNameOfCode(state.master, state.registered.StockCodes[1]), state.registered.StockNames[1]);
    EXPECT_EQ(PriceLimitWidth(state.limits, 99), 30);
    EXPECT_EQ(state.dates.DateCount, 400);
    EXPECT_EQ(state.dates.LastRealDay, 399);
    EXPECT_EQ(state.dates.DateTexts[400], "nissoku");

    CalcContext ctx;
    const int n = state.dates.DateCount;
    for (int i = 1; i <= state.registered.StockCount; ++i) {
        const QString code = state.registered.StockCodes[i];
        const QString file = BarFilePath(state, BarKind::Daily, code);
        const QByteArray before = ReadBytes(file);
        ASSERT_EQ(before.size(), n * 36) << qPrintable(code);
        ASSERT_EQ(LoadStockBarsByCode(state, ctx, code, n, n), n) << qPrintable(code);
        EXPECT_EQ(ctx.date(n), "nissoku");
        WriteStockFile(state, ctx, code);
        EXPECT_EQ(ReadBytes(file), before) << qPrintable(code);
    }

    // The weekly and monthly files are as long as their lists.
    for (const int mode : {0, -1}) {
        state.barKind.CalcMode = mode;
        state.barKind.DailyFlag = 0;
        ASSERT_TRUE(LoadDateList(state));
        EXPECT_EQ(state.dates.DateCount, mode == 0 ? made.weekCount : made.monthCount);
        for (int i = 1; i <= state.registered.StockCount; ++i) {
            const QString file = BarFilePath(state, CurrentBarKind(state), state.registered.StockCodes[i]);
            EXPECT_EQ(ReadBytes(file).size(), state.dates.DateCount * 36) << qPrintable(file);
        }
    }
}
