// The sign listing of one stock and the two run histograms.
#include "core/tests/qstring_printer.h"
#include "statistics/tests/study_market.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct SignRuns : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        build(3, 300);
    }
    // Signs from row `first` on, one a row, on an entry's bars.
    void pinSigns(int entry, int first, std::initializer_list<int32_t> codes)
    {
        int row = first;
        for (const int32_t c : codes)
            signs[{code(entry), row++}] = c;
    }
};

}  // namespace

TEST_F(SignRuns, ListingAppendsEveryBarsSignAfterTheMemosText)
{
    build(3, 1234);
    signs[{"7203", 200}] = 10010;
    memo.lines = {QStringLiteral("before")};
    EXPECT_TRUE(run(QStringLiteral("買いサイン"), QStringLiteral("7203")).ran);
    ASSERT_EQ(memo.lines.size(), 1 + 1234 + 1);
    EXPECT_EQ(memo.lines[0], "before");
    EXPECT_EQ(memo.lines[1], state.dates.DateTexts[1] + " 0");
    EXPECT_EQ(memo.lines[200], state.dates.DateTexts[200] + " 10010");
    EXPECT_EQ(memo.lines[1234], state.dates.DateTexts[1234] + " 0");
    EXPECT_EQ(memo.lines.last(), "検索終了");

    for (const char *outside : {"1300", "10000"}) {
        memo.lines = {QStringLiteral("before")};
        run(QStringLiteral("買いサイン"), QString::fromUtf8(outside));
        EXPECT_EQ(memo.lines, (QStringList{"before", "銘柄の全買いサインを調べます。", "株価コードをEditに入力してください。"}));
    }
}

TEST_F(SignRuns, BuyRunsNeedARunOfOneForTheirHistogram)
{
    // Runs of 2 and 3 (the second ends on 0); the histogram waits for a run of 1.
    pinSigns(1, 200, {150, 150, 0, 120, 120, 120, 0});
    run(QStringLiteral("連続買指示"), QStringLiteral("7203"));
    EXPECT_EQ(memo.lines, (QStringList{"日足で連続買サインの数を調べます。1", "検索終了"}));

    signs[{"7203", 220}] = 150;
    // A run of 13 on another stock, and a lone qualifying last bar that is not counted.
    for (int row = 150; row < 163; ++row)
        signs[{code(2), row}] = 101;
    signs[{code(3), lastRow()}] = 199;
    run(QStringLiteral("連続買指示"), QStringLiteral("0"));
    ASSERT_EQ(memo.lines.size(), 15);
    EXPECT_EQ(memo.lines[0], "0の銘柄のでの連続買サインの数を調べました。");
    EXPECT_EQ(memo.lines[1], "1回連続の買い指示は 1 回ありました。");
    EXPECT_EQ(memo.lines[2], "2回連続の買い指示は 1 回ありました。");
    EXPECT_EQ(memo.lines[3], "3回連続の買い指示は 1 回ありました。");
    EXPECT_EQ(memo.lines[12], "12回連続の買い指示は 0 回ありました。");
    EXPECT_EQ(memo.lines[13], "13回以上連続の買い指示は 1 回ありました。");
    EXPECT_EQ(memo.lines[14], "検索終了");

    memo.lines.clear();
    run(QStringLiteral("連続買指示"), QStringLiteral("1234"));
    EXPECT_EQ(memo.lines, QStringList{"0か株価コードをEditに入れてください。"});
}

TEST_F(SignRuns, ARunReachingTheLastBarCountsWithIt)
{
    pinSigns(1, lastRow() - 2, {0, 150, 150});
    run(QStringLiteral("連続買指示"), QStringLiteral("7203"));
    EXPECT_EQ(memo.lines.last(), "検索終了");
    EXPECT_EQ(memo.lines.size(), 2);  // a run of 2 but none of 1: no histogram
    signs[{"7203", 200}] = 130;
    run(QStringLiteral("連続買指示"), QStringLiteral("7203"));
    EXPECT_EQ(memo.lines[2], "2回連続の買い指示は 1 回ありました。");
}

TEST_F(SignRuns, LevelDistributionCountsTheLastScoreOfEachClosedRun)
{
    const int peak = 200;
    lcn2[{"7203", peak - 1}] = 10;
    lcn2[{"7203", peak}] = 23;  // then 0: a run that ends above 20
    lcn2[{code(2), 180}] = 20;
    lcn2[{code(2), 250}] = 7;
    lcn2[{code(3), lastRow()}] = 5;  // still open on the last bar
    memo.lines = {QStringLiteral("old")};
    run(QStringLiteral("Level分布"), QStringLiteral("0"));
    ASSERT_EQ(memo.lines.size(), 1 + 1 + 1 + 20 + 1 + 1);
    EXPECT_EQ(memo.lines[0], "日足でMaxLevelの数を調べます。3");
    EXPECT_EQ(memo.lines[1], "Level23  " + state.dates.DateTexts[peak] + "  7203トヨタ");
    EXPECT_EQ(memo.lines[2], "全ての銘柄の日足でのMaxLevelの数を調べました。");
    EXPECT_EQ(memo.lines[3 + 4], "Level5の上げは 0 回ありました。");
    EXPECT_EQ(memo.lines[3 + 6], "Level7の上げは 1 回ありました。");
    EXPECT_EQ(memo.lines[3 + 19], "Level20の上げは 1 回ありました。");
    EXPECT_EQ(memo.lines[23], "Level21以上の上げは 1 回ありました。");
    EXPECT_EQ(memo.lines[24], "検索終了");

    run(QStringLiteral("Level分布"), QStringLiteral("8002"));
    EXPECT_EQ(memo.lines[1], "8002の銘柄の日足でのMaxLevelの数を調べました。");
    memo.lines.clear();
    run(QStringLiteral("Level分布"), QStringLiteral("1234"));
    EXPECT_EQ(memo.lines, QStringList{"0か株価コードをEditに入力してください。"});

    // The monthly kind refuses it without a word.
    state.barKind.CalcMode = -1;
    memo.lines = {QStringLiteral("kept")};
    EXPECT_FALSE(run(QStringLiteral("Level分布"), QStringLiteral("0")).ran);
    EXPECT_EQ(memo.lines, QStringList{"kept"});
}
