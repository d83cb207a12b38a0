#pragma once
// Editions the tests of the daily sets load stocks from: a "Tilm" edition with
// one ordinary stock and the three index entries on the same bar file, a flat
// series, and a generated market with the signs of every stock worked out on
// one context and on several.
#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "tools/sample_edition.h"

#include <thread>
#include <vector>

namespace tilm::testing {

// A "Tilm" edition in a daily mode (1 unless a test sets another) with entries
// 1301 (a stock) and 1302 to 1304 (the index entries).
struct DailyEdition : EditionFixture {
    CalcContext ctx;

    void SetUp() override
    {
        EditionFixture::SetUp();
        registerCodes({"1301", "1302", "1303", "1304"});
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
        state.ruleParams.BreadthBuyRatio = 0.22;
        state.ruleParams.BreadthSellRatio = 0.2;
        state.dates.TradedCount.assign(200, 0);
    }
    void writeEveryFile(const std::vector<TBarRecord> &records)
    {
        for (const char *code : {"1301", "1302", "1303", "1304"})
            writeDailyFile(QString::fromLatin1(code), records);
    }
};

// 140 bars whose prices, line and volume are all 1,000.
inline std::vector<TBarRecord> FlatSeries()
{
    std::vector<TBarRecord> bars;
    for (int r = 1; r <= 140; ++r)
        bars.push_back(FlatBar((20000000 + r) * 10 + 1, 1000, 1000));
    return bars;
}

// A generated "Tilm" edition of 8 stocks and 700 days (unless a test asks for
// another size) in the given daily mode (gaps, limit days, days without trades,
// stocks listed part-way).
struct SampleMarket {
    const int days;
    QTemporaryDir dir;
    RecordingHost host;
    ProgramState state;

    explicit SampleMarket(int calcMode = 1, int stocks = 8, int days_ = 700) : days(days_)
    {
        SampleEditionOptions options;
        options.driveRoot = dir.path();
        options.stocks = stocks;
        options.days = days;
        options.periodFiles = false;
        MakeSampleEdition(options);
        state.host = &host;
        state.folders.EditionName = QStringLiteral("TilmII");
        state.folders.RootFolder = dir.path() + QStringLiteral("/TilmII");
        state.folders.DataRoot = state.folders.RootFolder;
        state.barKind.CalcMode = calcMode;
        state.barKind.DailyFlag = 1;
        state.ruleParams.BreadthBuyRatio = 0.22;
        state.ruleParams.BreadthSellRatio = 0.2;
        EXPECT_TRUE(LoadStockMaster(state));
        EXPECT_TRUE(LoadPriceLimitTable(state));
    }

    // Column 12 of bars 1 .. days of every registered entry (index i), loaded
    // one after another on one context, or spread over three contexts.
    std::vector<std::vector<int32_t>> signs(bool threaded) const
    {
        const int n = state.registered.StockCount;
        auto signsOf = [&](CalcContext &ctx, int i) {
            std::vector<int32_t> out;
            if (LoadStockBars(state, ctx, i, days, days) == days)
                for (int K = 1; K <= days; ++K)
                    out.push_back(ctx.sign(K));
            return out;
        };
        std::vector<std::vector<int32_t>> all(n + 1);
        if (!threaded) {
            CalcContext one;
            for (int i = 1; i <= n; ++i)
                all[i] = signsOf(one, i);
            return all;
        }
        std::vector<std::thread> workers;
        for (int t = 0; t < 3; ++t)
            workers.emplace_back([&, t] {
                CalcContext own;
                for (int i = 1 + t; i <= n; i += 3)
                    all[i] = signsOf(own, i);
            });
        for (std::thread &w : workers)
            w.join();
        return all;
    }
};

}  // namespace tilm::testing
