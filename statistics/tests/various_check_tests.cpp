// The statistics window's activation, bar-kind field and closing.
#include "core/date_list.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"
#include "statistics/tests/study_market.h"
#include "statistics/various_check.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The window opens on daily mode 1 with DailyFlag 1 and an empty bar word, after the date list has
// been saved for weekly mode 0 and monthly mode -1 with DailyFlag 0.
struct Window : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        build(3, 300);
        state.statistics.BarWord.clear();
        // The same calendar as the weekly and monthly lists.
        for (const int mode : {0, -1}) {
            state.barKind.CalcMode = mode;
            state.barKind.DailyFlag = 0;
            SaveDateList(state);
        }
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
    }
};

}  // namespace

TEST_F(Window, OpenedMonthlyShowsMAndLeavesTheWordAndTheStudiesAlone)
{
    // Opened on monthly bars, activation shows M, saves -1 to restore on close and clears
    // DailyFlag; it sets no word, so a study neither runs nor writes a message.
    state.barKind.CalcMode = -1;
    EXPECT_EQ(VariousCheckActivate(state), "M");
    EXPECT_EQ(state.barKind.SavedCalcMode, -1);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_TRUE(state.statistics.BarWord.isEmpty());
    memo.lines = {QStringLiteral("kept")};
    EXPECT_FALSE(run(QStringLiteral("連続買指示"), QStringLiteral("0")).ran);
    EXPECT_EQ(memo.lines, QStringList{"kept"});
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(Window, ADailySetAboveTheHighestIsStoredUnselectedAndClosingRestores)
{
    // Daily set 1 shows as D1 with the word 日; W then switches to weekly mode 0 with the word 週.
    EXPECT_EQ(VariousCheckActivate(state), "D1");
    EXPECT_EQ(state.statistics.BarWord, "日");
    VariousCheckEdit3Change(state, QStringLiteral("W"));
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_EQ(state.statistics.BarWord, "週");

    // D7 is stored as CalcMode 7, yet the word stays 週 and a study neither runs nor writes.
    VariousCheckEdit3Change(state, QStringLiteral("D7"));
    EXPECT_EQ(state.barKind.CalcMode, 7);
    EXPECT_EQ(state.barKind.DailyFlag, 0);  // not selected: the weekly kind stays in use
    EXPECT_EQ(state.statistics.BarWord, "週");
    signs[{"7203", 200}] = 10010;
    EXPECT_FALSE(run(QStringLiteral("指示の翌日"), QStringLiteral("10010")).ran);
    EXPECT_TRUE(memo.lines.isEmpty());

    // Closing restores the daily mode 1 and DailyFlag 1 that were in effect before the window
    // opened.
    VariousCheckClose(state);
    EXPECT_EQ(state.barKind.CalcMode, 1);
    EXPECT_EQ(state.barKind.DailyFlag, 1);
}

TEST_F(Window, TheBarKindFieldsOtherTexts)
{
    VariousCheckActivate(state);
    try {
        // A non-number after D throws with the field's message and leaves CalcMode at 1.
        VariousCheckEdit3Change(state, QStringLiteral("Dx"));
        FAIL();
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "「買グループ」の 'x' は有効な数値ではありません");
    }
    EXPECT_EQ(state.barKind.CalcMode, 1);
    // An empty text, a bare letter, lower case and an unknown letter all leave the mode as it is.
    for (const char *nothing : {"", "D", "M", "w", "X1"}) {
        VariousCheckEdit3Change(state, QString::fromUtf8(nothing));
        EXPECT_EQ(state.barKind.CalcMode, 1) << nothing;
    }
    VariousCheckEdit3Change(state, QStringLiteral("D0"));  // weekly, like "W"
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_EQ(state.statistics.BarWord, "週");
    // D3 selects daily set 3, and the word goes back to 日.
    VariousCheckEdit3Change(state, QStringLiteral("D3"));
    EXPECT_EQ(state.barKind.CalcMode, 3);
    EXPECT_EQ(state.statistics.BarWord, "日");
}
