// The instruction scan and its files: key and script lines, who qualifies, the
// ranking, and whole scans on a generated edition.
#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "chart/chart_session.h"
#include "chart/instruction_scan.h"
#include "core/price_limits.h"
#include "core/sign_priority.h"
#include "core/stock_lists.h"
#include "chart/tests/chart_drive.h"
#include "platform/rtf.h"
#include "platform/textfile.h"

#include <QFile>
#include "core/tests/qstring_printer.h"

#include <gtest/gtest.h>

#include <set>

using namespace tilm;
using namespace tilm::testing;

namespace {

SignPriorityTable DefaultTable()
{
    SignPriorityTable table;
    table.SignPriorityCount = 20000;
    table.SignPrioritySplit = 10000;
    FillDefaultSignPriority(table);
    return table;
}

}  // namespace

TEST(InstructionLines, KeyAndScriptLinesOfOneStock)
{
    const QString key = KeyLine(10123, 19200, 12340, 2500, 123);
    EXPECT_EQ(key, "110123119200,1000030850000,123,2500,1234");
    EXPECT_EQ(ScriptLine(1, key, "7203"), "1     ,123   ,7203  ,19200  ,2500    ,1234");
    // Codes with fewer than five digits keep their zeros; a long volume gives its first 8 digits;
    // the all-stock average has no code.
    const QString small = KeyLine(10001, 6, 9876543210.0, 300, 10002);
    EXPECT_EQ(small.section(',', 0, 0), "110001100006");
    EXPECT_EQ(ScriptLine(12, small, QString()), "12    ,10002 ,      ,00006  ,300     ,98765432");
}

TEST(InstructionLines, WhoQualifies)
{
    const SignPriorityTable table = DefaultTable();
    const QHash<int32_t, int> positions = PriorityPositions(table);
    ScanBounds bounds;
    bounds.FilterMinClose = 300;  // the defaults of the work settings
    bounds.FilterMinVolume = 1000;
    struct Case {
        int32_t sign, close;
        double volume;
        bool qualifies;
    };
    const Case cases[] = {{10001, 300, 1000, true},  {10001, 299, 5000, false}, {10001, 5000, 999.5, false},
                          {0, 5000, 5000, false},    {-3, 5000, 5000, false},   {35000, 5000, 5000, false},
                          {6, 300, 1000, true},      {1, 300, 1000, true},      {29999, 400, 2000, true}};
    for (const Case &c : cases)
        EXPECT_EQ(QualifyingKeyLine(bounds, positions, 7, c.sign, c.close, c.volume).has_value(), c.qualifies)
            << c.sign << " " << c.close << " " << c.volume;
    EXPECT_EQ(*QualifyingKeyLine(bounds, positions, 7, 10001, 300, 1000), KeyLine(20000, 10001, 1000, 300, 7));

    // A code that stands twice takes its first position.
    SignPriorityTable twice = table;
    twice.SignPriority[15000] = 10001;
    EXPECT_EQ(PriorityPositions(twice).value(10001), 15000);
}

TEST(InstructionLines, RankingByPositionThenTurnover)
{
    const QHash<int32_t, int> positions = PriorityPositions(DefaultTable());
    ProgramState state;
    state.registered.StockCount = 8;
    state.registered.resize(18);
    QStringList keys;
    // Stock i has sign signs[i - 1]; stocks 2 and 8 share the best buy sign.
    const int32_t signs[] = {1, 10001, 6, 29999, 19999, 20001, 12000, 10001};
    for (int i = 1; i <= 8; ++i) {
        state.registered.StockCodes[i] = QString::number(1000 + i);
        const double volume = i == 8 ? 5000 : 1000;
        keys << KeyLine(positions.value(signs[i - 1]), signs[i - 1], volume, 1000, i);
    }
    const QStringList list = RankedKeyList(keys);
    EXPECT_EQ(list.first(), QString());
    QStringList order;
    for (const QString &line : ScriptLines(state, list))
        order << line.section(',', 2, 2).trimmed();
    // Buys first, the best sign on top (larger turnover first), the trend class 6
    // below every buy, sells after all buys, class 1 last.
    EXPECT_EQ(order, (QStringList{"1008", "1002", "1007", "1005", "1003", "1006", "1004", "1001"}));
}

namespace {

// A generated edition shown in weekly bars, where the rule set gives signs.
struct ScanFixture : ::testing::Test {
    ChartDrive drive;
    ProgramState &state = drive.state;
    ChartSession session{drive.state};

    void SetUp() override
    {
        state.barKind.CalcMode = 0;
        ASSERT_TRUE(SelectBarKind(state));
        // Most of the generated stocks end in the trend class 9; this table lists it.
        state.priority.SignPriority[15000] = 9;
        session.create(779);
        session.activate();
    }
    QByteArray bytes(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

}  // namespace

TEST_F(ScanFixture, ScanRanksTheQualifyingStocksAndWritesBothFiles)
{
    state.chain.RunStepAuto = 7;
    session.runScan();
    EXPECT_EQ(state.chain.RunStepAuto, 8);
    EXPECT_EQ(state.chart.ChartVolumeColumn, 2);
    EXPECT_TRUE(drive.host.messages.isEmpty()) << qPrintable(drive.host.messages.join('\n'));
    EXPECT_TRUE(KeyListPath(state).endsWith("/TilmIIWeekBaibaiSiji0"));

    const QStringList keys = ReadCp932Lines(KeyListPath(state));
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys.first(), QString());
    QStringList sorted = keys;
    sorted.sort();
    EXPECT_EQ(keys, sorted);
    // Every listed stock qualifies on its own bar at the current day.
    const QHash<int32_t, int> positions = PriorityPositions(state.priority);
    int day = state.dates.CurDay;
    const int n = DisplayBarCount(day, 130);
    for (qsizetype k = 1; k < keys.size(); ++k) {
        const int stock = keys[k].section(',', 2, 2).toInt();
        CalcContext ctx;
        ASSERT_EQ(LoadStockBars(state, ctx, stock, day, n), n);
        EXPECT_EQ(QualifyingKeyLine(state.bounds, positions, stock, ctx.sign(n), ctx.close(n), ctx.volume(n)).value_or(""),
                  keys[k]);
    }
    // The best-ranked stock is shown; the script list reads back as the same lines.
    EXPECT_EQ(state.calc.CurStockIdx, keys.last().section(',', 2, 2).toInt());
    const QStringList script = RtfParagraphs(bytes(ScriptListPath(state)));
    EXPECT_EQ(script, ScriptLines(state, keys));
    EXPECT_EQ(script.size(), keys.size() - 1);

    // The saved list view reads the key list back.
    session.savedListView();
    EXPECT_EQ(session.view().textLines.size(), keys.size() - 1);

    // A timer at any other step does nothing.
    const QByteArray before = bytes(KeyListPath(state));
    session.runScan();
    EXPECT_EQ(state.chain.RunStepAuto, 8);
    EXPECT_EQ(bytes(KeyListPath(state)), before);
}

TEST_F(ScanFixture, NoQualifyingStockLeavesAnEmptyKeyListAndNoParagraph)
{
    state.bounds.FilterMinVolume = 2000000000;
    state.chain.RunStepAuto = 7;
    session.runScan();
    EXPECT_EQ(drive.host.messages, QStringList{"該当銘柄がありません。"});
    EXPECT_EQ(bytes(KeyListPath(state)), QByteArray("\r\n"));
    EXPECT_FALSE(bytes(ScriptListPath(state)).contains("\\par\r\n"));
    EXPECT_TRUE(RtfParagraphs(bytes(ScriptListPath(state))).isEmpty());
    EXPECT_EQ(state.calc.CurStockIdx, state.registered.StockCount);
}

TEST_F(ScanFixture, AStoppedScanKeepsTheFilesOfTheLastWholeScan)
{
    state.chain.RunStepAuto = 7;
    session.runScan();
    const QByteArray keys = bytes(KeyListPath(state));
    const QByteArray script = bytes(ScriptListPath(state));

    drive.host.stopAfterEvents = drive.host.eventRuns + 3;  // the stop button, three stocks in
    state.chain.RunStepAuto = 7;
    session.runScan();
    EXPECT_EQ(state.chain.RunStepAuto, 8);
    EXPECT_EQ(bytes(KeyListPath(state)), keys);
    EXPECT_EQ(bytes(ScriptListPath(state)), script);
    ASSERT_TRUE(session.view().textShown);
    EXPECT_EQ(session.view().textLines.value(0).text, "スキャンを中止しました。指示ファイルは書き換えていません。");
}

TEST_F(ScanFixture, AStockWithoutItsBarsIsLeftOutAndNamed)
{
    const QString code = state.registered.StockCodes[2];
    const QString file = BarFilePath(state, BarKind::Weekly, code);
    const QByteArray whole = bytes(file);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(36 * 10));
    }
    state.chain.RunStepAuto = 7;
    session.runScan();
    ASSERT_EQ(drive.host.messages.size(), 1);
    EXPECT_TRUE(drive.host.messages[0].contains("2:" + code)) << qPrintable(drive.host.messages[0]);
    for (const QString &line : ReadCp932Lines(KeyListPath(state)))
        EXPECT_NE(line.section(',', 2, 2), "2");
}

TEST(DefaultScan, FindsStocksInMoreThanOneTrendClassAndSignCode)
{
    // Weekly bars of a generated edition and the default priority table (no file):
    // the scans of the last half year list crossings both ways and several codes.
    ChartDrive drive(30, 1500);
    ProgramState &state = drive.state;
    ASSERT_TRUE(LoadStockMaster(state));
    ASSERT_TRUE(LoadPriceLimitTable(state));
    state.barKind.CalcMode = 0;
    ASSERT_TRUE(SelectBarKind(state));
    std::set<int32_t> classes, codes;
    const int last = state.dates.DateCount;
    for (int day = last - 25; day <= last; ++day) {
        state.dates.CurDay = day;
        int shown = day;
        const int n = DisplayBarCount(shown, 130);
        const ScanOutcome outcome = ScanInstructions(state, n, [](int) {});
        EXPECT_TRUE(outcome.skipped.isEmpty());
        for (qsizetype k = 1; k < outcome.keyList.size(); ++k) {
            const int32_t sign = outcome.keyList[k].mid(6, 6).toInt() - 100000;
            (sign < 1000 ? classes : codes).insert(sign);
        }
    }
    EXPECT_EQ(classes, (std::set<int32_t>{1, 6}));
    EXPECT_GE(codes.size(), 2u);
}
