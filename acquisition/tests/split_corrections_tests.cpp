// The split scan, the manual split and the split and consolidation lists.
#include "acquisition/split_corrections.h"
#include "acquisition/tests/correction_edition.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct SplitTest : CorrectionEdition {
    // A stock whose open jumps on record `at` (1-based) from the flat 1,000.
    void writeJump(const QString &code, int at, int32_t open)
    {
        std::vector<TBarRecord> bars;
        for (int k = 0; k < dates.size(); ++k) {
            const int32_t price = k + 1 >= at ? open : 1000;
            bars.push_back(FlatBar(DateTagOf(dates[k], 1), price, 10));
        }
        writeDailyFile(code, bars);
    }
    QStringList report() const
    {
        return ReadCp932Lines(ResolvePath(state.folders.KorselFolder, QStringLiteral("joujouhaisi2.csv")));
    }
};

const QStringList kSplitCodes = {"1301", "7203", "9984"};

}  // namespace

TEST(SplitRatio, RatioKeyAndJumpOfAPair)
{
    struct Case {
        int32_t close, open;
        QString ratio, key;
    };
    for (const Case &c : {Case{1000, 2000, "0.5", "0.5"}, Case{300, 100, "3", "3.0"}, Case{1000, 3000, "0.333", "0.3"},
                          Case{1000, 100, "10", "10."}}) {
        EXPECT_TRUE(IsPriceJump(c.close, c.open, 0)) << c.close << " " << c.open;
        const double f = EstimatedSplitRatio(c.close, c.open);
        EXPECT_EQ(GeneralForm(f), c.ratio);
        EXPECT_EQ(SplitSortKey(f), c.key);
    }
    // The limit width holds a jump back; a zero close or open is no jump.
    EXPECT_FALSE(IsPriceJump(1000, 2000, 1000));
    EXPECT_FALSE(IsPriceJump(1000, 1500, 0));
    EXPECT_FALSE(IsPriceJump(0, 2000, 0));
    EXPECT_FALSE(IsPriceJump(1000, 0, 0));
}

TEST_F(SplitTest, ScanListsJumpsSortedAndStaysInTheFirstDailyMode)
{
    build(kSplitCodes, DaysFrom(QDate(2024, 1, 1), 30));
    writeJump("9984", 20, 2000);  // close 1,000 of day 19, open 2,000 of day 20
    writeJump("1301", 10, 100);   // 1:10
    writeJump("7203", 30, 3000);  // onto the last day: not compared
    state.barKind.CalcMode = 0;
    const QStringList memo = ScanForSplits(state, true);
    EXPECT_EQ(state.barKind.CalcMode, 1);
    EXPECT_EQ(memo, (QStringList{"", "分割・併合の可能性のある銘柄を検索しました。",
                                 " 9984,　N9984,　権利付き最終売買日20240119,　分割比率 1:0.5",
                                 " 1301,　N1301,　権利付き最終売買日20240109,　分割比率 1:10", "検索終了",
                                 "値幅制限を超える株価変動をチェックしています。",
                                 "分割・併合の割合は必ずしも正確ではありません。",
                                 "必ずネットで分割比率を確認して修正してください。"}));
    EXPECT_EQ(report(), (QStringList{"", "10., 1301,　N1301,　権利付き最終売買日20240109,　分割比率 1:10",
                                     "0.5, 9984,　N9984,　権利付き最終売買日20240119,　分割比率 1:0.5"}));
}

TEST_F(SplitTest, ScanOfTheRecentDaysOnAShortCalendarTakesThemAllAndWritesNothingWithoutAJump)
{
    build(kSplitCodes, DaysFrom(QDate(2024, 1, 1), 30));
    const QStringList memo = ScanForSplits(state, false);
    EXPECT_EQ(memo.value(0), "");
    EXPECT_EQ(memo.value(1), "検索終了");
    EXPECT_FALSE(QFile::exists(ResolvePath(state.folders.KorselFolder, "joujouhaisi2.csv")));
    writeJump("7203", 8, 2000);
    EXPECT_EQ(ScanForSplits(state, false).value(2), " 7203,　N7203,　権利付き最終売買日20240107,　分割比率 1:0.5");
}

TEST_F(SplitTest, ScanOnThreadsWritesTheSameReport)
{
    QStringList codes;
    for (int k = 0; k < 40; ++k)
        codes.append(QString::number(2000 + k));
    build(codes, DaysFrom(QDate(2024, 1, 1), 60));
    for (int k = 0; k < 40; k += 3)
        writeJump(codes[k], 10 + k, k % 2 ? 300 : 2500);
    ScanForSplits(state, true, 1);
    const QByteArray serial = ReadBytes(ResolvePath(state.folders.KorselFolder, "joujouhaisi2.csv"));
    EXPECT_EQ(report().size(), 15);
    ScanForSplits(state, true, 4);
    EXPECT_EQ(ReadBytes(ResolvePath(state.folders.KorselFolder, "joujouhaisi2.csv")), serial);
}

TEST_F(SplitTest, ManualSplitCorrectsTheDaysUpToTheDate)
{
    build(kSplitCodes, DaysFrom(QDate(2024, 2, 1), 20));
    EXPECT_TRUE(ManualSplit(state, "7203", "20240210", "1:0.5"));
    const auto bars = daily("7203");
    EXPECT_EQ(bars[9].Close, 2000);
    EXPECT_EQ(bars[9].High, 2000);
    EXPECT_EQ(bars[9].Volume, 5.0f);
    EXPECT_EQ(bars[10].Close, 1000);
    EXPECT_EQ(bars[10].Volume, 10.0f);
    EXPECT_EQ(bars[0].SidewaysLine, 2000);

    const auto before = snapshot();
    EXPECT_FALSE(ManualSplit(state, "7203", "20240210", "2:1"));
    EXPECT_FALSE(ManualSplit(state, "7203", "20240306", "1:2"));
    EXPECT_FALSE(ManualSplit(state, "7203", "19821231", "1:2"));
    EXPECT_THROW(ManualSplit(state, "7203", "20240210", "1:x"), PlatformError);
    EXPECT_EQ(snapshot(), before);
    writeDailyFile("9984", {FlatBar(DateTagOf("20240201", 1), 1000)});
    const auto shortFile = snapshot();
    EXPECT_FALSE(ManualSplit(state, "9984", "20240210", "1:2"));
    EXPECT_EQ(host.messages.value(0), "9984のデータを読み込めません。");
    EXPECT_EQ(snapshot(), shortFile);
}

TEST_F(SplitTest, SplitListCorrectsEveryListedStockUpToTheLastDayWithRights)
{
    build(kSplitCodes, DaysFrom(QDate(2016, 12, 20), 15), 1001);
    const QStringList lines = {"A\t7203\tN\t1：2\t2016/12/27\tx\ty", "", "B\t9984\tN\t1：1\t2016/12/27\tx\ty",
                               "C\t1301\tN\tなし\t-\tx\ty"};
    const ListOutcome out = SplitListCorrection(state, PasteCells::Tabs, "20161227", lines);
    EXPECT_TRUE(out.done);
    EXPECT_EQ(out.memo, QStringList{"2銘柄分割修正終了"});
    const auto split = daily("7203");
    EXPECT_EQ(split[7].Close, 500);  // Trunc(1001 / 2)
    EXPECT_EQ(split[7].Volume, 20.0f);
    EXPECT_EQ(split[8].Close, 1001);
    const auto one = daily("9984");
    EXPECT_EQ(one[0].Volume, 10.0f);
    EXPECT_EQ(daily("1301")[0].Close, 1001);

    // Blanks with "IE"; a date between calendar days takes the day before.
    EXPECT_TRUE(SplitListCorrection(state, PasteCells::Blanks, "20161227", {"A 1301 N 1：2 2016/12/27 x y"}).done);
    EXPECT_EQ(daily("1301")[7].Close, 500);
}

TEST_F(SplitTest, ABadSplitListChangesNoByte)
{
    QStringList codes;
    for (int k = 0; k < 50; ++k)
        codes.append(QString::number(3000 + k));
    build(codes, DaysFrom(QDate(2016, 12, 20), 12));
    QStringList lines;
    for (int k = 0; k < 50; ++k)
        lines.append(QStringLiteral("A\t%1\tN\t1：2\t%2\tx\ty").arg(codes[k], k == 31 ? "2016/12/28" : "2016/12/27"));
    const auto before = snapshot();
    EXPECT_FALSE(SplitListCorrection(state, PasteCells::Tabs, "20161227", lines).done);
    EXPECT_EQ(host.messages, (QStringList{"1ヶ所データの不正があり、終了します。", "データの処理は行われていません。"}));
    host.messages.clear();

    struct Case {
        QString date;
        QStringList lines;
        QString message;
    };
    const QString good = "A\t3001\tN\t1：2\t2016/12/27\tx\ty";
    for (const Case &c : {Case{"2016122", {good}, "権利落ち日前日の日付を20161227のように入力してください"},
                          Case{"20170101", {good}, "権利落ち日前日の日付を20161031のように入力してください"},
                          Case{"20161219", {good}, "権利落ち日前日の日付を20161031のように入力してください"},
                          Case{"20161227", {"", ""}, "カブドットコム証券の株式分割・併合予定銘柄のデータを貼り付けてください"},
                          Case{"20161227", {"A\t3001\tN"}, "データが正しくありません。終了します。データの処理は行われていません。"},
                          Case{"20161227", {good, "A\t9999\tN\t1：2\t2016/12/27\tx\ty"}, "9999が登録されていません。終了します。"},
                          Case{"20161227", {"A\t3001\tN\t1：0\t2016/12/27\tx\ty"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20161227", {"A\t3001\tN\t1：z\t2016/12/27\tx\ty"}, "1ヶ所データの不正があり、終了します。"}}) {
        host.messages.clear();
        EXPECT_FALSE(SplitListCorrection(state, PasteCells::Tabs, c.date, c.lines).done);
        EXPECT_EQ(host.messages.value(0), c.message) << qPrintable(c.lines.join("|"));
    }
    // A listed stock whose file is short: named, and nothing written for the others.
    writeDailyFile("3040", {FlatBar(DateTagOf("20161220", 1), 1000)});
    const auto shortFile = snapshot();
    host.messages.clear();
    EXPECT_FALSE(SplitListCorrection(state, PasteCells::Tabs, "20161227",
                                     {good, "A\t3040\tN\t1：2\t2016/12/27\tx\ty"}).done);
    EXPECT_EQ(host.messages, (QStringList{"3040のデータを読み込めません。", "データの処理は行われていません。"}));
    EXPECT_EQ(snapshot(), shortFile);
    EXPECT_NE(snapshot(), before);
}

TEST_F(SplitTest, ConsolidationMultipliesThePricesAndAlwaysTheVolumes)
{
    build(kSplitCodes, DaysFrom(QDate(2016, 12, 20), 15), 123);
    const ListOutcome out = SplitListCorrection(state, PasteCells::Tabs, "20161227", {});
    EXPECT_FALSE(out.done);
    const ListOutcome merged =
        ConsolidationListCorrection(state, PasteCells::Tabs, "20161227", {"A\t7203\tN\t10株→1株\t2016/12/27\tx\ty"});
    EXPECT_TRUE(merged.done);
    EXPECT_EQ(merged.memo, QStringList{"併合修正終了"});
    const auto bars = daily("7203");
    EXPECT_EQ(bars[7].Close, 1230);
    EXPECT_EQ(bars[7].Open, 1230);
    EXPECT_FLOAT_EQ(bars[7].Volume, 1.0f);
    EXPECT_EQ(bars[8].Close, 123);
    EXPECT_EQ(bars[0].SidewaysLine, 1230);
}

TEST_F(SplitTest, ABadConsolidationListChangesNoByte)
{
    build(kSplitCodes, DaysFrom(QDate(2016, 12, 20), 15), 123);
    const auto before = snapshot();
    struct Case {
        QString date;
        QStringList lines;
        QString message;
    };
    const QString a = "A\t7203\tN\t10株→1株\t2016/12/27\tx\ty";
    const QString b = "A\t9984\tN\t2株→1株\t2016/12/27\tx\ty";
    for (const Case &c : {Case{"20161227", {a, b, "A\t1301\tN\t1株→0株\t2016/12/27\tx\ty"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20161227", {a, "A\t1301\tN\t1株0株\t2016/12/27\tx\ty"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20161227", {a, "A\t1301\tN\t1株→2株\t2016/12/26\tx\ty"}, "1ヶ所データの不正があり、終了します。"},
                          Case{"20161227", {a, ""}, "が登録されていません。終了します。"},
                          Case{"2016122", {a}, "権利付最終日の日付を20161231のように入力してください"},
                          Case{"20170131", {a}, "権利付最終日の日付を20161031のように入力してください"},
                          Case{"20161227", {}, "カブドットコム証券の株式併合銘柄のデータを貼り付けてください"}}) {
        host.messages.clear();
        EXPECT_FALSE(ConsolidationListCorrection(state, PasteCells::Tabs, c.date, c.lines).done);
        EXPECT_EQ(host.messages.value(0), c.message) << qPrintable(c.lines.join("|"));
        EXPECT_EQ(snapshot(), before);
    }
}
