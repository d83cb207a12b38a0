// The manual volume change, the unit-change list and the unit check.
#include "acquisition/tests/correction_edition.h"
#include "acquisition/unit_corrections.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct UnitTest : CorrectionEdition {
    void SetUp() override
    {
        CorrectionEdition::SetUp();
        build({"7203", "9984", "1301"}, DaysFrom(QDate(2024, 2, 20), 20));
    }
    QString unitOf(const QString &code) const
    {
        for (const QString &line : ReadCp932Lines(ResolvePath(state.folders.KorselFolder, "allist.dat")))
            if (line.section(',', 1, 1) == code)
                return line.section(',', 4, 4);
        return {};
    }
};

}  // namespace

TEST_F(UnitTest, ManualChangeScalesTheVolumesUpToTheDate)
{
    EXPECT_TRUE(ManualVolumeChange(state, "7203", "20240225", "2.5"));
    const auto bars = daily("7203");
    EXPECT_EQ(bars[5].Volume, 25.0f);
    EXPECT_EQ(bars[6].Volume, 10.0f);
    const auto before = snapshot();
    EXPECT_FALSE(ManualVolumeChange(state, "7203", "20240306", "10"));
    EXPECT_FALSE(ManualVolumeChange(state, "7203", "20240225", ""));
    EXPECT_THROW(ManualVolumeChange(state, "7203", "20240225", "x"), PlatformError);
    EXPECT_FALSE(ManualVolumeChange(state, "0000", "20240225", "10"));
    EXPECT_EQ(host.messages, QStringList{"0000のデータを読み込めません。"});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(UnitTest, UnitListSetsTheMasterUnitAndRescalesEveryDay)
{
    const ListOutcome out = UnitChangeList(state, PasteCells::Tabs, "20240301", {"2024/3/1\t7203\tX\t1000\t100"});
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.memo, QStringList{"売買単位変更終了"});
    EXPECT_EQ(unitOf("7203"), "100");
    for (const TBarRecord &bar : daily("7203"))
        EXPECT_EQ(bar.Volume, 100.0f);
    EXPECT_TRUE(host.messages.isEmpty());

    // Back from 100 to 1000: the master list only.
    const QByteArray bars = ReadBytes(path("DaysData/A7203.rnd"));
    EXPECT_TRUE(UnitChangeList(state, PasteCells::Tabs, "20240301", {"2024/03/01\t7203\tX\t100\t1,000"}).done);
    EXPECT_EQ(unitOf("7203"), "1000");
    EXPECT_EQ(ReadBytes(path("DaysData/A7203.rnd")), bars);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(UnitTest, AMismatchedOldUnitWarnsAndStillRescales)
{
    EXPECT_TRUE(UnitChangeList(state, PasteCells::Blanks, "20240301", {"2024/3/1 1301 X 500 100"}).done);
    EXPECT_EQ(host.messages, QStringList{"1301の単元株数がおかしいです。メモして後で修正してください。"});
    EXPECT_EQ(unitOf("1301"), "1000");
    EXPECT_EQ(daily("1301")[0].Volume, 50.0f);
}

TEST_F(UnitTest, ABadUnitListChangesNoByte)
{
    const auto before = snapshot();
    struct Case {
        QString date;
        QStringList lines;
        QString message;
    };
    const QString good = "2024/3/1\t7203\tX\t1000\t100";
    for (const Case &c : {Case{"20240301", {good, ""}, "が登録されていません。終了します。"},
                          Case{"20240301", {good, "2024/3/2\t9984\tX\t1000\t100"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20240301", {good, "2024/3/1\t9984\tX\t1000\t0"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20240301", {good, "2024/3/1\t9984\tX\tx\t100"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"2024031", {good}, "変更日の日付を20170518のように入力してください"},
                          Case{"20240301", {}, "カブドットコム証券の売買単位変更銘柄のデータを貼り付けてください"}}) {
        host.messages.clear();
        EXPECT_FALSE(UnitChangeList(state, PasteCells::Tabs, c.date, c.lines).done);
        EXPECT_EQ(host.messages.value(0), c.message) << qPrintable(c.lines.join("|"));
        EXPECT_EQ(snapshot(), before);
    }
    writeDailyFile("9984", {FlatBar(DateTagOf("20240220", 1), 1000)});
    const auto shortFile = snapshot();
    host.messages.clear();
    EXPECT_FALSE(UnitChangeList(state, PasteCells::Tabs, "20240301", {good, "2024/3/1\t9984\tX\t1000\t100"}).done);
    EXPECT_EQ(host.messages, (QStringList{"9984のデータを読み込めません。", "データの処理は行われていません。"}));
    EXPECT_EQ(snapshot(), shortFile);
}

TEST_F(UnitTest, CheckReportsOnlyNewUnitsOf100UpToTheDate)
{
    const auto before = snapshot();
    const QStringList oneLine = {"2024/3/1 7203 X 1000 100", "2024/3/6 9984 X 1000 100", "2024/3/1 1301 X 100 1000",
                                 ""};
    EXPECT_EQ(UnitCheck(state, UnitListLayout::OneLine, "20240305", oneLine), QStringList{"売買単位チェック終了"});
    EXPECT_EQ(host.messages, QStringList{"7203の単元株数がおかしいです"});
    host.messages.clear();
    const QStringList fiveLines = {"2024/3/1", "9984", "X", "1000", "100", "2024/3/9", "7203", "X", "1000", "100", "2024/3/1"};
    EXPECT_EQ(UnitCheck(state, UnitListLayout::FiveLines, "20240305", fiveLines), QStringList{"単元チェック終了"});
    EXPECT_EQ(host.messages, QStringList{"9984の単元株数がおかしいです"});
    EXPECT_EQ(snapshot(), before);
}
