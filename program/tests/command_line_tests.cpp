#include "core/tests/qstring_printer.h"
#include "program/command_line.h"
#include "program/tests/edition_fixture.h"
#include "program/trade_record.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

const QString kSetUp = "売買記録がありません。資本金,売買単位は何円にしますか？";
const QString kMargin = "信用取引はしますか(Y/N)";
const QString kGoodLuck = "では、株の売買を頑張ってくださいね";
const QString kWhatNow = "なにをしますか？";

struct DialogueFixture : EditionFixture {
    MainWindowView view;
    QStringList spoken;

    void SetUp() override
    {
        EditionFixture::SetUp();
        view.label = "こんにちは";
    }
    // Types `text` and presses Enter.
    void enter(const QString &text)
    {
        view.command = text;
        VoskEditEnter(state, view, spoken);
    }
};

}  // namespace

TEST(Greeting, ByTheClock)
{
    const struct {
        int hhmmss;
        const char *greeting;
    } cases[] = {{0, "おはようございます"}, {115959, "おはようございます"}, {120000, ""}, {120001, "こんにちは"},
                 {180000, ""},          {180001, "こんばんは"},         {235959, "こんばんは"}};
    for (const auto &c : cases)
        EXPECT_EQ(GreetingOfHhmmss(c.hhmmss), QString::fromUtf8(c.greeting)) << c.hhmmss;
}

TEST_F(DialogueFixture, SetUpWritesTheHeaderAndSpeaksEachPrompt)
{
    enter("こん");  // the beginning of the greeting qualifies
    EXPECT_EQ(view.label, kSetUp);
    EXPECT_EQ(view.command, "");
    enter("1000000");  // no comma: nothing happens
    EXPECT_EQ(view.label, kSetUp);
    EXPECT_EQ(view.command, "1000000");
    enter("1000000,100000,5");  // text after the second comma is ignored
    EXPECT_EQ(view.label, kMargin);
    EXPECT_EQ(state.account.Capital, 1000000);
    EXPECT_EQ(state.account.TradingUnit, 100000);
    enter("y");  // only "Y" or "N"
    EXPECT_EQ(view.label, kMargin);
    enter("Y");
    EXPECT_EQ(view.label, kGoodLuck);
    EXPECT_EQ(state.account.Cash, 1000000);
    EXPECT_EQ(state.account.TradeCount, 0);
    EXPECT_EQ(ReadCp932Lines(TradeRecordPath(state)),
              QStringList{"資本金1000000円,　売買単位100000円,　現金1000000円, 買い残0,　信用取引する"});
    enter("はい");
    EXPECT_EQ(view.label, kWhatNow);
    EXPECT_EQ(spoken, (QStringList{"売買記録がありません", "資本金,売買単位は何円にしますか", "信用取引はしますか",
                                   kGoodLuck, "なにをしますか"}));
}

TEST_F(DialogueFixture, CapitalThatIsNoNumberKeepsTheQuestion)
{
    enter("");
    EXPECT_THROW(enter("abc,100"), PlatformError);
    EXPECT_EQ(view.label, kSetUp);
    EXPECT_THROW(enter("100,"), PlatformError);  // an empty unit is no number either
    EXPECT_EQ(view.label, kSetUp);
}

TEST_F(DialogueFixture, OtherTextAtTheGreetingDoesNothing)
{
    for (const QString text : {"abc", "はい", "こんにちはX"}) {
        enter(text);
        EXPECT_EQ(view.label, "こんにちは");
        EXPECT_EQ(view.command, text);
    }
    view.label = "何をしますか？";  // the design text is no greeting
    enter("");
    EXPECT_EQ(view.label, "何をしますか？");
    EXPECT_TRUE(spoken.isEmpty());
}

TEST_F(DialogueFixture, ReportShowsTheAccountThenCloses)
{
    state.account.Capital = 1000000;
    state.account.TradingUnit = 300000;
    state.account.Cash = 1000000;
    state.account.MarginFactor = 3;
    enter("");
    EXPECT_TRUE(view.memoVisible);
    EXPECT_FALSE(view.endVisible);
    EXPECT_FALSE(view.recordVisible);
    EXPECT_EQ(view.memo.last(), "買い残0円　売買回数0回　後10回買えます。");
    EXPECT_EQ(view.label, kGoodLuck);
    enter("はい");
    EXPECT_FALSE(view.memoVisible);
    EXPECT_TRUE(view.memo.isEmpty());
    EXPECT_TRUE(view.endVisible);
    EXPECT_TRUE(view.recordVisible);
    EXPECT_EQ(spoken, (QStringList{kGoodLuck, "なにをしますか"}));
}

TEST_F(DialogueFixture, ModeCommandsAreCaseSensitive)
{
    view.label = kWhatNow;
    state.chain.RunStepAuto = 9;
    enter("to");
    EXPECT_EQ(view.command, "to");
    EXPECT_EQ(state.chain.AutoMode, 0);
    EXPECT_EQ(state.chain.RunStepAuto, 9);
    EXPECT_FALSE(view.timerRunning);

    enter("TO");
    EXPECT_EQ(view.command, "自動DownLoad");
    EXPECT_EQ(state.chain.AutoMode, 1);
    EXPECT_EQ(state.chain.RunStepAuto, 0);
    EXPECT_TRUE(view.timerRunning);
    enter("TOF");
    EXPECT_EQ(view.command, "");
    EXPECT_EQ(state.chain.AutoMode, 0);

    enter("Calc");
    EXPECT_FALSE(view.divinVisible);
    enter("Divin");
    EXPECT_TRUE(view.divinVisible);
    enter("Nikkei");
    EXPECT_EQ(state.settings.DataSourceName, "Nikkei");
    enter("Yahoo");
    EXPECT_EQ(state.settings.DataSourceName, "Yahoo");
    EXPECT_EQ(view.label, kWhatNow);
    EXPECT_TRUE(spoken.isEmpty());

    state.folders.EditionName = "VekIV";
    enter("TO");
    EXPECT_EQ(view.command, "自動売買実行中");
}
