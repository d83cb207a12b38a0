#pragma once
// A generated edition's weekly bars with their own signs, for the studies'
// comparisons of one and several threads and of their counts against plain loops.
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "input/tests/sample_drive.h"
#include "statistics/study_run.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace tilm::testing {

struct WeeklyEdition : ::testing::Test {
    static SampleEditionOptions Options()
    {
        SampleEditionOptions options = SampleDrive::Options(24, 1500);
        options.periodFiles = true;
        return options;
    }
    SampleDrive drive{Options()};
    ProgramState &state = drive.state;

    void SetUp() override
    {
        state.barKind.CalcMode = 0;
        state.barKind.MaxDailySet = 3;
        state.statistics.BarWord = QStringLiteral("週");
        ASSERT_TRUE(SelectBarKind(state));
        ASSERT_TRUE(LoadPriceLimitTable(state));
    }

    // The sign code, among those `wanted` takes, that the most weekly bars carry.
    int32_t commonCode(const std::function<bool(int32_t)> &wanted)
    {
        std::map<int32_t, int> counts;
        CalcContext ctx;
        for (int i = 1; i <= state.registered.StockCount - 4; ++i) {
            const int n = LoadStockBars(state, ctx, i, state.dates.DateCount, state.dates.DateCount);
            for (int j = 1; j <= n; ++j)
                if (wanted(ctx.sign(j)))
                    ++counts[ctx.sign(j)];
        }
        int32_t best = 0;
        for (const auto &[code, n] : counts)
            if (best == 0 || n > counts[best])
                best = code;
        return best;
    }

    QStringList memoOf(const QString &caption, const QString &field, int threads)
    {
        LinesMemo memo;
        StudyIo io{memo, field, threads};
        const StudyOutcome out = RunStudy(state, *FindStudy(caption), io);
        EXPECT_TRUE(out.ran);
        return memo.lines;
    }
};

}  // namespace tilm::testing
