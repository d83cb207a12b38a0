// The golden-cross studies on a hand-made market: the cross ratio, the months,
// one stock's crosses, the win-rate screen and the multiple screen.
#include "core/tests/qstring_printer.h"
#include "statistics/tests/study_market.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

struct CrossStudies : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        build(3, 300);
    }
    // A golden cross of entry `entry` at row r: the next bars flat at 1000, the
    // highest high `high` at r + 1 and a dead cross at r + 2.
    void cross(int entry, int r, int32_t high)
    {
        signs[{code(entry), r}] = 1;
        bar(entry, r + 1).High = high;
        signs[{code(entry), r + 2}] = 6;
    }
    QStringList study(const QString &caption, const QString &edit1, const QString &edit3 = {})
    {
        writeBars();
        memo.lines.clear();
        StudyIo io{memo, edit1, 0};
        io.edit3 = edit3;
        RunStudy(state, *FindStudy(caption), io);
        edit3Out = io.edit3;
        return memo.lines;
    }
    QString edit3Out;
};

}  // namespace

TEST_F(CrossStudies, OneStockListsEachCrossAndAveragesWithoutTheExtremes)
{
    // The only cross is on the bar before the last: the last bar is its only bar.
    signs[{"7203", 299}] = 1;
    bar(1, 300).High = 1057;
    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("7203")),
              (QStringList{"トヨタのでのゴールデンクロス後の成績を調べました。", "1  20240723  トヨタ  1000  1057  1.05",
                           "(3回以上ある場合は最大最少を除いた)平均＝1.05倍", "(1割以上儲かれば勝ちとして)勝率＝0%",
                           "検索終了"}));

    // Without a later dead cross the cross runs to the last bar.
    signs.clear();
    signs[{"7203", 150}] = 1;
    bar(1, 280).High = 1300;
    EXPECT_TRUE(study(QStringLiteral("GCの結果"), QStringLiteral("7203")).value(1).endsWith("  1000  1300  1.3"));

    signs.clear();
    cross(1, 150, 1200);
    cross(1, 180, 1050);
    cross(1, 210, 1100);
    const QStringList lines = study(QStringLiteral("GCの結果"), QStringLiteral("7203"));
    EXPECT_EQ(lines.mid(4), (QStringList{"(3回以上ある場合は最大最少を除いた)平均＝1.1倍",
                                         "(1割以上儲かれば勝ちとして)勝率＝67%", "検索終了"}));

    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("9999")), QStringList{"検索終了"});
    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("0")).size(), 2);
}

TEST_F(CrossStudies, TheScreensListStocksByWinRateAndByMultiple)
{
    for (int n = 0; n < 10; ++n)
        cross(1, 110 + 10 * n, n < 7 ? 1100 : 1099);
    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("0.070")), (QStringList{"1  7203 トヨタ  70%", "検索終了"}));
    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("0.071")), QStringList{"検索終了"});

    signs.clear();
    cross(1, 150, 20000);
    cross(1, 200, 25555);
    cross(2, 150, 19999);
    EXPECT_EQ(study(QStringLiteral("GCの結果"), QStringLiteral("1.020")),
              (QStringList{"でのゴールデンクロス後の成績が20.00倍以上の銘柄を調べました。", "1  7203 トヨタ 25.55倍",
                           "検索終了"}));
}

TEST_F(CrossStudies, MonthsWithoutAWinWriteNoLine)
{
    cross(1, 163, 1040);  // January, below 5 %
    cross(1, 200, 1050);  // March
    cross(2, 201, 1040);
    EXPECT_EQ(study(QStringLiteral("月別ＧＣ結果"), QString(), QStringLiteral("D1")),
              (QStringList{"月別の日足ゴールデンクロス後の成績を調べます。", "5％上昇したら勝ちとしています。",
                           "3月のGCは 2回で勝率 50％ 平均上昇率は 1.04倍", "検索終了"}));
    EXPECT_EQ(study(QStringLiteral("月別ＧＣ結果"), QString(), QStringLiteral("X")),
              QStringList{"買いグループに D、W、M を入力してください"});

    signs.clear();
    signs[{"7203", 200}] = 1001;
    bar(1, 201).High = 1100;
    EXPECT_EQ(study(QStringLiteral("月別一目1001"), QString(), QStringLiteral("W")),
              (QStringList{"月別の日足一目1001出現後のの成績を調べます。", "5％上昇したら勝ちとしています。",
                           "3月の日足一目1001は 1回で勝率 100％ 平均上昇率は 1.1倍", "検索終了"}));
    EXPECT_EQ(edit3Out, "D3");
    EXPECT_EQ(state.barKind.CalcMode, 3);

    // Without daily sets the highest set is the weekly kind.
    state.barKind.MaxDailySet = 0;
    study(QStringLiteral("月別一目1001"), QString(), QStringLiteral("D1"));
    EXPECT_EQ(edit3Out, "D0");
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.statistics.BarWord, "週");
}
