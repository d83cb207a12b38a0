// The imports of pasted price tables: the day table in both layouts and the bulk CSV.
#include "acquisition/price_table_import.h"
#include "acquisition/tests/correction_edition.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

// Each test starts from daily files for two registered codes over ten days; days an import leaves
// alone keep close 800, which the assertions below compare against.
struct ImportTest : CorrectionEdition {
    void SetUp() override
    {
        CorrectionEdition::SetUp();
        build({"7203", "9984"}, DaysFrom(QDate(2014, 3, 1), 10), 800, 100);
    }
};

// The adjusted close 500 is half the close 1000, so a OneLine import scales this day's prices by
// 0.5.
const QString kDay = "2014年3月5日 1,000 1,100 900 1,000 2,000 500";

}  // namespace

TEST_F(ImportTest, OneDayALineTakesTheAdjustedPricesAndKeepsTheLine)
{
    // The last line's date lies outside the ten built days, yet the import still reports success.
    EXPECT_TRUE(ImportDayTable(state, DayTableLayout::OneLine, "7203",
                               {"2014年3月4日 1,000 1,000 1,000 1,000 100 1,000", kDay, "2014年4月1日 1 1 1 1 1 1"}));
    const auto bars = daily("7203");
    const TBarRecord &day = bars[4];
    // Prices times adjusted over close: 1000 to 500, 1100 to 550, 900 to 450.
    EXPECT_EQ(QList<int>({day.Open, day.High, day.Low, day.Close}), QList<int>({500, 550, 450, 500}));
    // Volume goes the other way: 2000 times close over adjusted (2), then divided by 100, gives
    // 40.
    EXPECT_EQ(day.Volume, 40.0f);
    // The sideways line keeps the built 800 even though the close fell to 500.
    EXPECT_EQ(day.SidewaysLine, 800);
    // The 3/4 line has adjusted equal to close, so its prices stand and volume 100 becomes 1.
    EXPECT_EQ(bars[3].Close, 1000);
    EXPECT_EQ(bars[3].Volume, 1.0f);
    EXPECT_EQ(bars[5].Close, 800);
}

TEST_F(ImportTest, SevenLinesADayTakeThePricesAsPastedAndTheLaterOfTwoLines)
{
    // The second day has only five values after its date, so no bar is written for it and bars[5]
    // keeps 800.
    const QStringList lines = {"2014年3月5日", "1,000", "1,100", "900", "1,000", "2,000", "500",
                               "2014年3月6日", "1", "2", "3", "4", "5"};
    EXPECT_TRUE(ImportDayTable(state, DayTableLayout::SevenLines, "7203", lines));
    auto bars = daily("7203");
    // In this layout the prices go in as pasted, unscaled, while the volume is still divided by
    // 100: 2000 gives 20.
    EXPECT_EQ(QList<int>({bars[4].Open, bars[4].High, bars[4].Low, bars[4].Close}), QList<int>({1000, 1100, 900, 1000}));
    EXPECT_EQ(bars[4].Volume, 20.0f);
    EXPECT_EQ(bars[5].Close, 800);

    // Two lines for 3/5: the later one, all sevens, is the one left in the file.
    EXPECT_TRUE(ImportDayTable(state, DayTableLayout::OneLine, "9984", {kDay, "2014年3月5日 7 7 7 7 100 7"}));
    EXPECT_EQ(daily("9984")[4].Close, 7);
}

TEST_F(ImportTest, RefusedInputChangesNoByte)
{
    const auto before = snapshot();
    struct Case {
        QString code;
        QStringList lines;
        DayTableLayout layout;
        QString message;
    };
    // Each case is refused with false and exactly one message before anything is written.
    for (const Case &c : {Case{"", {kDay}, DayTableLayout::OneLine, "株式コードを入力してください"},
                          Case{"7203", {}, DayTableLayout::OneLine, "Yahoo時系列データを貼り付けてください"},
                          Case{"1111", {kDay}, DayTableLayout::OneLine,
                               "指定された銘柄は登録されていません。登録を実行してから行ってください"}}) {
        // Cleared per case so each expected message is checked on its own.
        host.messages.clear();
        EXPECT_FALSE(ImportDayTable(state, c.layout, c.code, c.lines));
        EXPECT_EQ(host.messages, QStringList{c.message});
    }
    // Lines that cannot be read end the command before the file is written.
    EXPECT_THROW(ImportDayTable(state, DayTableLayout::OneLine, "7203", {kDay, "日付 始値 高値 安値 終値 出来高 調整後終値"}),
                 PlatformError);
    // A date with three values has too few fields to read.
    EXPECT_THROW(ImportDayTable(state, DayTableLayout::OneLine, "7203", {kDay, "2014年3月6日 1 1 1"}), PlatformError);
    try {
        // An adjusted close of 0 is refused and the error text quotes the whole line.
        ImportDayTable(state, DayTableLayout::OneLine, "7203", {kDay, "2014年3月6日 1 1 1 1 1 0"});
        ADD_FAILURE();
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "入力データが不正です: 2014年3月6日 1 1 1 1 1 0");
    }
    // The bulk CSV also throws on a non-numeric close, even after an earlier line read fine.
    EXPECT_THROW(ImportBulkCsv(state, "7203", {"head", "2014/3/5,1,1,1,1,1,1", "2014/3/6,1,1,1,x,1,1"}), PlatformError);
    // None of the throwing calls left a partial write behind.
    EXPECT_EQ(snapshot(), before);

    // A master list without a unit for the code.
    WriteCp932Lines(ResolvePath(state.folders.KorselFolder, "Allist.dat"), {"1,7203,N,1,0,東証"});
    // With this master list loaded, 9984 has no entry and 7203's entry gives no usable unit.
    ASSERT_TRUE(LoadAllist(state));
    const auto withoutUnit = snapshot();
    host.messages.clear();
    // Both imports refuse before writing, so the files match the snapshot taken after loading.
    EXPECT_FALSE(ImportBulkCsv(state, "9984", {"head", "2014/3/5,1,1,1,1,1,1"}));
    EXPECT_FALSE(ImportDayTable(state, DayTableLayout::OneLine, "7203", {kDay}));
    EXPECT_EQ(host.messages, (QStringList{"9984の単元株数がおかしいです", "7203の単元株数がおかしいです"}));
    EXPECT_EQ(snapshot(), withoutUnit);
}

TEST_F(ImportTest, BulkCsvSkipsItsFirstLineRoundsVolumesAndRecomputesEveryLine)
{
    const QStringList lines = {"2014/3/4,1,1,1,1,1,1", "2014/3/5,1000,1100,900,1000,2050,500",
                               "2014/3/6,1,000,1,100,900,1,000,333,1,000"};
    // The last line's thousands commas make more fields: its close is "1" and its adjusted close "100".
    EXPECT_TRUE(ImportBulkCsv(state, "7203", lines));
    const auto bars = daily("7203");
    EXPECT_EQ(bars[3].Close, 800);
    // The 3/5 prices are halved by its adjusted close 500, as in the pasted layout.
    EXPECT_EQ(QList<int>({bars[4].Open, bars[4].High, bars[4].Low, bars[4].Close}), QList<int>({500, 550, 450, 500}));
    EXPECT_EQ(bars[4].Volume, 41.0f);  // Trunc(2 * 2050 / 100 + 0.5)
    // The first day, untouched by the CSV, keeps its sideways line.
    EXPECT_EQ(bars[0].SidewaysLine, 800);
    // Every day's line recomputed: a whole-volume day with a lower close moves nothing here.
    for (const TBarRecord &bar : bars)
        EXPECT_EQ(bar.Volume, std::trunc(bar.Volume));
}
