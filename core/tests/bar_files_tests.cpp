/*
 * Tests the bar files of a test edition through a CalcContext: the date tag that packs a bar's
 * date and flag, loads of a run of records into the context's tables, writes back in place or
 * appended, the choice of daily, weekly or monthly file by the bar kind, and the sideways line.
 * Each test registers its codes and writes the files it needs through EditionFixture, then checks
 * the context's rows or the file's bytes. A whole load that fails is expected to clear the tables,
 * and a load from a position with nothing after it to change nothing.
 */
#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/tests/file_size_limit.h"

#include <limits>

using namespace tilm;
using namespace tilm::testing;

namespace {

// One context per test, so a later load shows whatever an earlier load or write left in it.
struct BarFiles : EditionFixture {
    CalcContext ctx;
};

}  // namespace

TEST(BarRecordDates, TagsEncodeDateAndFlagAndDecodeWithFlagDropped)
{
    // The tag is the date text followed by the flag digit: "20240305" with flag 1 gives 202403051,
    // and a trailing space is dropped; a date with slashes has no tag and throws.
    EXPECT_EQ(DateTagOf("nissoku", 1), 300000001);
    EXPECT_EQ(DateTagOf("nissoku ", 1), 300000001);
    EXPECT_EQ(DateTagOf("20240305", 1), 202403051);
    EXPECT_THROW(DateTagOf("2024/03/05", 1), PlatformError);

    QString text = QStringLiteral("previous");
    SetDateOfTag(text, 300000001);
    EXPECT_EQ(text, "nissoku");
    // Decoding drops the last digit whatever it is, so flag 7 still gives "20240305".
    SetDateOfTag(text, 202403057);
    EXPECT_EQ(text, "20240305");
}

TEST_F(BarFiles, TrialBarAndFlagsSurviveAWriteAndALoad)
{
    registerCodes({"1301"});
    writeDailyFile("1301", {FlatBar(202403047, 500), FlatBar(202403050, 510)});
    ASSERT_EQ(LoadStockBarsByCode(state, ctx, "1301", 2, 2), 2);
    EXPECT_EQ(ctx.date(1), "20240304");
    EXPECT_EQ(ctx.flag(1), 1);  // any stored flag digit loads as 1
    EXPECT_EQ(ctx.flag(2), 1);

    // Row 2 becomes the trial bar and is written back in place as record 2.
    ctx.bars.BarDates[2] = "nissoku";
    ctx.IntRef(2, 4) = 520;
    ASSERT_TRUE(WriteStockBars(state, ctx, 1, 2, 2));
    // CurDay follows the position just written, 2 here.
    EXPECT_EQ(state.dates.CurDay, 2);
    const QByteArray bytes = ReadBytes(path("DaysData/A1301.rnd"));
    // Two records of 36 bytes each: record 2 starts at byte 36 with its tag, and its close (column
    // 4) lies 16 bytes further on.
    ASSERT_EQ(bytes.size(), 72);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 36), 300000001);
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 36 + 16), 520);

    ASSERT_EQ(LoadStockBars(state, ctx, 1, 2, 2), 2);
    EXPECT_EQ(ctx.date(2), "nissoku");
    EXPECT_EQ(ctx.close(2), 520);

    // Writing at DateCount + 1 appends; a stock without a file gets nothing.
    ASSERT_TRUE(WriteStockBars(state, ctx, 1, 3, 1));
    // 108 bytes is three records, so record 3 was added after the two already there.
    EXPECT_EQ(ReadBytes(path("DaysData/A1301.rnd")).size(), 108);
    registerCodes({"1301", "1302"});
    // 1302 is registered but has no file, so the write fails and creates nothing.
    EXPECT_FALSE(WriteStockBars(state, ctx, 2, 1, 1));
    EXPECT_FALSE(QFile::exists(path("DaysData/A1302.rnd")));
}

TEST_F(BarFiles, WholeLoadTakesTheRunThatEndsAtEndAndAShortFileLeavesNothing)
{
    registerCodes({"1301", "1302"});
    writeDailyFile("1301", NumberedBars(300));
    writeDailyFile("1302", NumberedBars(299));

    // A run of 260 ending at record 300 starts at record 41: 300 - 260 + 1 = 41, so the offset is
    // 40 and row 1 holds close 41.
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 300, 260), 260);
    EXPECT_EQ(ctx.RecordOffset, 40);
    EXPECT_EQ(ctx.BarCount, 260);
    EXPECT_EQ(ctx.CurStockIdx, 1);
    EXPECT_EQ(ctx.close(1), 41);
    EXPECT_EQ(ctx.close(260), 300);
    EXPECT_EQ(ctx.close(261), 0);
    EXPECT_EQ(ctx.date(1), "20000041");
    EXPECT_EQ(ctx.line(1), 41);
    EXPECT_DOUBLE_EQ(ctx.volume(1), 100.0);
    // The table keeps 210 spare rows past the 260 loaded.
    EXPECT_EQ(ctx.bars.rows(), 260 + 210);

    // A value a calculation left in the tables and the rule variables.
    ctx.IntRef(10, 12) = 10010;
    ctx.AS4 = 77;

    // 1302 has only 299 records, so the run cannot end at 300: the load returns 0, BarCount drops
    // to 0, every row is cleared and the rule variable AS4 is reset.
    EXPECT_EQ(LoadStockBars(state, ctx, 2, 300, 260), 0);
    EXPECT_EQ(ctx.BarCount, 0);
    for (int r = 0; r < ctx.bars.rows(); ++r) {
        ASSERT_EQ(ctx.close(r), 0) << r;
        ASSERT_EQ(ctx.sign(r), 0) << r;
        ASSERT_TRUE(ctx.date(r).isEmpty()) << r;
    }
    EXPECT_EQ(ctx.AS4, 0);

    // The same load after the failed one equals a load into a fresh context.
    CalcContext fresh;
    // Equal tables show that the failed load left nothing behind.
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 300, 260), 260);
    ASSERT_EQ(LoadStockBars(state, fresh, 1, 300, 260), 260);
    EXPECT_EQ(ctx.bars.BarInts, fresh.bars.BarInts);
    EXPECT_EQ(ctx.bars.BarDates, fresh.bars.BarDates);

    // Missing files, entries outside the list and codes that cannot name a file load nothing.
    EXPECT_EQ(LoadStockBars(state, ctx, 3, 300, 260), 0);
    EXPECT_EQ(LoadStockBarsByCode(state, ctx, "9999", 10, 10), 0);
    // The file A1301 exists, but a code with a path part still loads nothing.
    EXPECT_EQ(LoadStockBarsByCode(state, ctx, "../A1301", 10, 10), 0);
    EXPECT_EQ(LoadStockBars(state, ctx, 1, 100, 260), 0);  // the run would start before record 1
}

TEST_F(BarFiles, LoadFromPositionPadsPastTheEndAndChangesNothingWhenNothingFollows)
{
    registerCodes({"1301"});
    writeDailyFile("1301", NumberedBars(299));
    ctx.BarCount = 260;

    // From position 295 only records 296 to 299 exist: they fill rows 1 to 4, and rows 5 to 10 are
    // padded with date "0", flag 1 and zeros.
    ASSERT_EQ(LoadStockBarsFrom(state, ctx, 1, 295, 10), 10);
    EXPECT_EQ(ctx.RecordOffset, 295);
    EXPECT_EQ(ctx.BarCount, 260);  // kept: callers read it as the count they load
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(ctx.close(r), 295 + r);
    for (int r = 5; r <= 10; ++r) {
        EXPECT_EQ(ctx.date(r), "0");
        EXPECT_EQ(ctx.flag(r), 1);
        EXPECT_EQ(ctx.close(r), 0);
        EXPECT_DOUBLE_EQ(ctx.volume(r), 0.0);
    }
    EXPECT_TRUE(ctx.date(11).isEmpty());

    const auto before = ctx.bars.BarInts;
    // Nothing follows record 299, so the tables, the offset and the earlier padding stay as they
    // were.
    EXPECT_EQ(LoadStockBarsFrom(state, ctx, 1, 299, 10), 0);
    EXPECT_EQ(ctx.bars.BarInts, before);
    EXPECT_EQ(ctx.RecordOffset, 295);
    EXPECT_EQ(ctx.date(5), "0");
}

TEST_F(BarFiles, ModesChooseTheFileOfTheirBarKind)
{
    registerCodes({"1301"});
    WriteBytes(path("DaysData/A1301.rnd"), RecordBytes({FlatBar(1, 100)}));
    WriteBytes(path("WeekData/C1301.rnd"), RecordBytes({FlatBar(1, 200)}));
    WriteBytes(path("MonthData/C1301.rnd"), RecordBytes({FlatBar(1, 300)}));
    struct Case {
        int mode;
        int wholeLoad, byCode, fromPosition;
    };
    // In the monthly mode every loader reads the monthly file, the one the writers rewrite.
    for (const Case c : {Case{1, 100, 100, 100}, Case{0, 200, 200, 200}, Case{-1, 300, 300, 300}}) {
        // Each file holds one bar with a different close, so the close loaded shows which file was
        // read: mode 1 reads DaysData, 0 WeekData, -1 MonthData.
        state.barKind.CalcMode = c.mode;
        state.barKind.DailyFlag = c.mode == 0 || c.mode == -1 ? 0 : 1;
        ASSERT_EQ(LoadStockBars(state, ctx, 1, 1, 1), 1);
        EXPECT_EQ(ctx.close(1), c.wholeLoad) << c.mode;
        ASSERT_EQ(LoadStockBarsByCode(state, ctx, "1301", 1, 1), 1);
        EXPECT_EQ(ctx.close(1), c.byCode) << c.mode;
        ASSERT_EQ(LoadStockBarsFrom(state, ctx, 1, 0, 1), 1);
        EXPECT_EQ(ctx.close(1), c.fromPosition) << c.mode;
    }
}

TEST_F(BarFiles, WholeFileWritersTakeDatesFromTheirLists)
{
    state.dates.resize(10);
    state.dates.DateCount = 2;
    state.dates.DateTexts[1] = "20240304";
    state.dates.DateTexts[2] = "nissoku";
    ctx.resetRows(2 + kBarTableSlack);
    ctx.bars.BarFlags[1] = ctx.bars.BarFlags[2] = 1;
    ctx.IntRef(1, 4) = 700;
    ctx.IntRef(2, 8) = 650;
    ctx.VolRef(2, 4) = 12.5;
    // The whole file takes its dates from the date list and its flags from BarFlags: row 2 is
    // written with the trial tag 300000001, close is the fifth field, column 8 the sixth and
    // volume column 4 the last.
    WriteStockFile(state, ctx, "1301");
    EXPECT_EQ(ctx.CurCode, "1301");
    TBarRecord first{202403041, 0, 0, 0, 700, 0, 0, 0, 0};
    TBarRecord second{300000001, 0, 0, 0, 0, 650, 0, 0, 12.5f};
    EXPECT_EQ(ReadBytes(path("DaysData/A1301.rnd")), RecordBytes({first, second}));

    state.period.reset(1);
    state.period.PeriodDates[1] = "20240308";
    state.period.PeriodFlags[1] = 1;
    state.period.PeriodInts[1][2] = 720;
    state.period.PeriodVols[1][1] = 3000;
    TBarRecord week{202403081, 0, 720, 0, 0, 0, 3000, 0, 0};
    state.barKind.MonthlyFlag = 0;
    // MonthlyFlag 0 writes into WeekData, and an empty code still makes the file "C.rnd".
    WritePeriodStockFile(state, ctx, "");
    EXPECT_EQ(ReadBytes(path("WeekData/C.rnd")), RecordBytes({week}));
    state.barKind.MonthlyFlag = 1;
    WritePeriodStockFile(state, ctx, "1301");
    EXPECT_EQ(ReadBytes(path("MonthData/C1301.rnd")), RecordBytes({week}));
}

TEST_F(BarFiles, ADayTheDiskRefusesIsReportedAndTheFileKeepsItsLength)
{
    state.dates.resize(10);
    state.dates.DateCount = 2;
    state.dates.DateTexts[1] = "20240304";
    state.dates.DateTexts[2] = "20240305";
    ctx.resetRows(3 + kBarTableSlack);
    WriteStockFile(state, ctx, "1301");
    const QByteArray before = ReadBytes(path("DaysData/A1301.rnd"));
    state.registered.StockCodes = QStringList{QString(), QStringLiteral("1301")};
    ctx.bars.BarDates[3] = "20240306";
    {
        // The file cannot grow past its present size, so adding day 3 throws and the file keeps
        // its bytes.
        const FileSizeLimit full(before.size());
        EXPECT_THROW(WriteStockBars(state, ctx, 1, 3, 3), PlatformError);
    }
    EXPECT_EQ(ReadBytes(path("DaysData/A1301.rnd")), before);
}

// A record whose volume or count is no number, or a volume beyond any market,
// makes its run unreadable: the stock is skipped by every caller that loads it,
// and nothing converts the value to an integer.
TEST_F(BarFiles, ARunWithADamagedVolumeLoadsNothing)
{
    registerCodes({"1301"});
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e20f,
                            -1e20f}) {
        std::vector<TBarRecord> bars = NumberedBars(300);
        bars[150].Volume = bad;
        writeDailyFile("1301", bars);
        // bars[150] is record 151, inside the run of records 41 to 300.
        EXPECT_EQ(LoadStockBars(state, ctx, 1, 300, 260), 0) << bad;
        EXPECT_EQ(LoadStockBars(state, ctx, 1, 140, 140), 140) << "the damage lies outside this run";
    }
    std::vector<TBarRecord> bars = NumberedBars(300);
    bars[150].Value4 = std::numeric_limits<float>::quiet_NaN();
    writeDailyFile("1301", bars);
    // The run from position 100 covers records 101 to 200, which include the damaged record 151.
    EXPECT_EQ(LoadStockBarsFrom(state, ctx, 1, 100, 100), 0);
}

TEST(SidewaysLine, MovesInTenthStepsOfItsOwnLevel)
{
    struct Case {
        int32_t previousLine, open, low, high, close;
        float volume;
        int32_t line;
    } cases[] = {
        {1000, 950, 880, 1050, 900, 10, 900},     // low reached 90 %: up to the step above the low
        {1000, 1000, 950, 1230, 1200, 10, 1200},  // high reached 110 %: down to the step below the high
        {1000, 1000, 901, 1099, 1000, 10, 1000},  // neither side
        {1000, 1000, 850, 1250, 1000, 10, 1200},  // both: the rising side decides
        {0, 430, 400, 450, 440, 10, 430},         // no line yet: starts at the open
        {1000, 0, 0, 0, 0, 0, 1000},              // no trade: the bar takes close(K-1) = 1000
    };
    // Row 1's close is 1000, and the line steps in tenths of the previous line, 100 here.
    for (const Case &c : cases) {
        CalcContext ctx;
        ctx.resetRows(5);
        ctx.CurBar = 2;
        ctx.IntRef(1, 4) = 1000;
        ctx.IntRef(1, 8) = c.previousLine;
        ctx.IntRef(2, 1) = c.open;
        ctx.IntRef(2, 2) = c.high;
        ctx.IntRef(2, 3) = c.low;
        ctx.IntRef(2, 4) = c.close;
        ctx.VolRef(2, 1) = c.volume;
        UpdateSidewaysLine(ctx);
        EXPECT_EQ(ctx.line(2), c.line) << c.low << " " << c.high;
        EXPECT_EQ(ctx.AS8, c.previousLine == 0 ? c.open : c.previousLine);
    }

    CalcContext ctx;
    ctx.resetRows(5);
    ctx.CurBar = 2;
    ctx.IntRef(1, 4) = 500;
    ctx.IntRef(1, 8) = 480;
    ctx.IntRef(2, 1) = 1;
    ctx.IntRef(2, 2) = 9;
    ctx.IntRef(2, 3) = 1;
    ctx.IntRef(2, 4) = 3;
    // Volume 0 counts as no trade even when prices are set: all four prices take the previous
    // close of 500 and the line keeps 480.
    UpdateSidewaysLine(ctx);
    EXPECT_EQ((std::array{ctx.open(2), ctx.high(2), ctx.low(2), ctx.close(2)}), (std::array{500, 500, 500, 500}));
    EXPECT_EQ(ctx.line(2), 480);
}
