#include "core/price_limits.h"
#include "core/sign_priority.h"
#include "core/tests/test_edition.h"
#include "core/work_settings.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <limits>
#include <vector>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct Tables : EditionFixture {
    void useRuleSetSizes()
    {
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
    }
    int32_t at(int position) const { return state.priority.SignPriority[position]; }
};

}  // namespace

TEST_F(Tables, PriceLimitBandsIncludeTheirLowerBound)
{
    QStringList lines{"200,50", "500,80", "700,100"};
    for (int k = 4; k <= 34; ++k)
        lines.append(QStringLiteral("%1,%2").arg(k * 1000).arg(k * 10));
    WriteCp932Lines(path("ZAimu/Nehabaseigenhyo"), lines);
    ASSERT_TRUE(LoadPriceLimitTable(state));
    EXPECT_TRUE(state.limits.index.built);
    struct Case {
        int32_t price, width;
    };
    for (const Case c : {Case{0, 50}, Case{199, 50}, Case{200, 80}, Case{699, 100}, Case{700, 40},
                         Case{33999, 340}, Case{34000, 0}, Case{-1, 0}})
        EXPECT_EQ(PriceLimitWidth(state.limits, c.price), c.width) << c.price;
}

TEST_F(Tables, PriceLimitFileErrors)
{
    EXPECT_FALSE(LoadPriceLimitTable(state));
    EXPECT_EQ(host.messages, QStringList{PriceLimitTablePath(state) + "が見つかりません"});
    EXPECT_EQ(PriceLimitWidth(state.limits, 100), 0);

    // A table cut short: named by its line, and no row of it taken.
    host.messages.clear();
    WriteCp932Lines(PriceLimitTablePath(state), {"200,50", "500,80"});
    EXPECT_FALSE(LoadPriceLimitTable(state));
    EXPECT_EQ(host.messages, QStringList{PriceLimitTablePath(state) + " の 3 行目が壊れています: "});
    EXPECT_EQ(PriceLimitWidth(state.limits, 300), 0);
}

// The index must give the row walk's answer for any table a user's file can
// hold: ascending, out of order, with repeated bounds, cut short by zeros, with
// bounds at the ends of the int range; tried at, just below and just above every
// bound and at the ends of the range.
TEST(PriceLimitIndex, GivesTheRowWalksWidthForEveryTable)
{
    using Rows = std::vector<std::array<int32_t, 2>>;  // rows 2.. as (bound, width)
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    Rows ascending;
    for (int r = 0; r < 34; ++r)
        ascending.push_back({100 * (r + 1) * (r + 1), 30 + 10 * r});
    const struct {
        const char *what;
        Rows rows;
    } tables[] = {
        {"ascending, all 34 lines", ascending},
        {"cut short: zeros after the sixth line", {{100, 30}, {200, 50}, {500, 80}, {700, 100}, {1000, 150}, {1500, 300}}},
        {"out of order", {{500, 80}, {200, 50}, {700, 100}, {100, 30}, {1500, 300}, {1000, 150}, {300, 60}}},
        {"repeated bounds", {{200, 50}, {200, 70}, {500, 80}, {500, 90}, {500, 95}, {100, 20}, {700, 100}}},
        {"negative and extreme bounds", {{-50, 5}, {lo, 7}, {300, 60}, {hi, 9}, {hi, 11}, {-1, 13}}},
        {"every bound zero", {}},
    };
    for (const auto &table : tables) {
        PriceLimits limits;
        limits.PriceLimitTable[1] = {0, 0, 30};
        for (size_t r = 0; r < table.rows.size(); ++r)
            limits.PriceLimitTable[r + 2] = {0, table.rows[r][0], table.rows[r][1]};
        std::vector<int64_t> prices{lo, hi, -1, 0, 1};
        for (const auto &row : limits.PriceLimitTable)
            for (int64_t d = -1; d <= 1; ++d)
                prices.push_back(int64_t{row[1]} + d);
        IndexPriceLimitTable(limits);
        ASSERT_TRUE(limits.index.built);
        for (const int64_t wide : prices) {
            if (wide < lo || wide > hi)
                continue;
            const auto price = static_cast<int32_t>(wide);
            EXPECT_EQ(PriceLimitWidth(limits, price), PriceLimitWidthByRows(limits, price))
                << table.what << ", price " << price;
        }
    }
}

TEST_F(Tables, ResetGivesTheDefaultOrderAndSavesItWithTheSettingsLine)
{
    useRuleSetSizes();
    state.barKind.CalcMode = 2;
    ResetSignPriority(state);
    struct Case {
        int position;
        int32_t code;
    };
    for (const Case c : {Case{1, 1}, Case{2, 29999}, Case{10000, 20001}, Case{10001, 6}, Case{10002, 19999},
                         Case{20000, 10001}})
        EXPECT_EQ(at(c.position), c.code) << c.position;

    const QStringList saved = ReadCp932Lines(path("Zaimu/PWDaysDiskH.txt"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].count(','), 19999);
    EXPECT_TRUE(saved[0].startsWith("1,29999,29998,"));
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), QStringList{"0,300,1000,Yahoo,19830101,2,2"});

    const std::vector<int32_t> reset = state.priority.SignPriority;
    std::fill(state.priority.SignPriority.begin(), state.priority.SignPriority.end(), 0);
    ASSERT_TRUE(LoadSignPriority(state));
    EXPECT_EQ(state.priority.SignPriority, reset);
}

TEST_F(Tables, StartUpSizesFillOnlyTheSellBlock)
{
    ResetSignPriority(state);
    EXPECT_EQ(at(1), 1);
    EXPECT_EQ(at(2), 20999);
    EXPECT_EQ(at(1000), 20001);
    EXPECT_EQ(at(1001), 0);
    EXPECT_EQ(ReadCp932Lines(path("Zaimu/PWDiviDiskH.txt"))[0].count(','), 1999);
}

TEST_F(Tables, AShortLineChangesOnlyItsOwnPositionsAndAMissingFileGivesTheDefaultOrder)
{
    useRuleSetSizes();
    state.barKind.CalcMode = 0;
    state.priority.SignPriority[4] = 44;
    WriteCp932Lines(path("Zaimu/PWVoskDiskH.txt"), {"7,,9"});
    ASSERT_TRUE(LoadSignPriority(state));
    EXPECT_EQ(at(1), 7);
    EXPECT_EQ(at(2), 0);
    EXPECT_EQ(at(3), 9);
    EXPECT_EQ(at(4), 44);

    // The daily set has no file yet: it starts from the default order, not the weekly table.
    state.barKind.CalcMode = 1;
    EXPECT_FALSE(LoadSignPriority(state));
    EXPECT_EQ(at(1), 1);
    EXPECT_EQ(at(3), 29998);
    EXPECT_EQ(at(20000), 10001);

    // A damaged file: the default order in force, the file kept as it is.
    state.priority.SignPriority[1] = 5;
    WriteCp932Lines(path("Zaimu/PWDiviDiskH.txt"), {"1,x"});
    EXPECT_FALSE(LoadSignPriority(state));
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_TRUE(host.messages.last().startsWith(path("Zaimu/PWDiviDiskH.txt") + " の 1 行目が壊れています: 1,x"));
    EXPECT_EQ(at(1), 1);
    SaveSignPriority(state);
    EXPECT_EQ(ReadCp932Lines(path("Zaimu/PWDiviDiskH.txt")), QStringList{"1,x"});
}
