// The index making on generated and hand-made stores: the average, the index
// volumes, the breadth and traded counts, skipped entries, stop, and the same
// files whether the stocks are loaded one at a time or several at once.
#include "core/bar_files.h"
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "input/index_making.h"
#include "core/index_sums.h"
#include "core/stock_lists.h"
#include "core/tests/qstring_printer.h"
#include "input/tests/sample_drive.h"
#include "core/tests/test_edition.h"

#include <cmath>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The per-day values the index entries should get, computed straight from the
// bar files (prices) and from one load per stock (signs).
struct Expected {
    std::vector<double> sums[5];  // open, high, low, close (divided by BT), volume
    std::vector<int> contributing, traded, middle, high;
};

Expected ExpectedOf(SampleDrive &drive, const QList<int> &skip)
{
    ProgramState &state = drive.state;
    const int days = state.dates.DateCount;
    Expected e;
    for (auto &s : e.sums)
        s.assign(days + 1, 0);
    for (auto *v : {&e.contributing, &e.traded, &e.middle, &e.high})
        v->assign(days + 1, 0);
    CalcContext ctx;
    const RegisteredList &r = state.registered;
    for (int i = 1; i <= r.StockCount - 3; ++i) {
        if (skip.contains(i))
            continue;
        const auto records = RecordsOf(drive.file(r.StockCodes[i]));
        EXPECT_EQ(LoadStockBars(state, ctx, i, days, days), days);
        for (int d = 1; d <= days; ++d) {
            const TBarRecord &rec = records[d - 1];
            if (rec.Open > 0) {
                const double bt = r.StockBT[i];
                e.sums[0][d] += rec.Open / bt;
                e.sums[1][d] += rec.High / bt;
                e.sums[2][d] += rec.Low / bt;
                e.sums[3][d] += rec.Close / bt;
                e.sums[4][d] += rec.Volume;
                ++e.contributing[d];
                const int32_t sign = ctx.sign(d);
                if (sign > 2000)
                    ++e.high[d];
                else if (sign > 1000)
                    ++e.middle[d];
            }
            if (rec.Volume > 0)
                ++e.traded[d];
        }
    }
    return e;
}

}  // namespace

// Every day of the average is the rounded mean of the contributing stocks'
// prices divided by their BT; the index series keep their prices and get that
// day's mean volume truncated to one decimal; all three get the sign counts; the
// date list the traded counts. A stock whose file is too short is named and left
// out. The rebuild works on the bar kind in force: the daily store, and the
// weekly one, whose rule set gives signs to count.
TEST(IndexMaking, RebuildsTheAverageAndTheIndexEntriesFromEveryStock)
{
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode == 1 ? "daily" : "weekly");
        SampleEditionOptions options = SampleDrive::Options(12, 1000);
        options.periodFiles = true;
        SampleDrive drive(options);
        if (mode == 0) {
            drive.state.barKind.CalcMode = 0;
            ASSERT_TRUE(SelectBarKind(drive.state));
        }
        const int days = drive.state.dates.DateCount;
        const RegisteredList &r = drive.state.registered;
        {
            QFile shortFile(drive.file(r.StockCodes[5]));
            ASSERT_TRUE(shortFile.resize(36 * (days - 1)));
        }
        const std::vector<TBarRecord> indexBefore[2] = {RecordsOf(drive.file("998405")),
                                                        RecordsOf(drive.file("998407"))};
        const Expected e = ExpectedOf(drive, {5});

        QList<int> shown;
        IndexMakingOptions run;
        run.threads = 3;
        run.progress = [&shown](int entry) { shown.append(entry); };
        const IndexMakingResult result = RebuildIndexEntries(drive.state, run);
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.skipped, 1);
        EXPECT_EQ(drive.host.messages, QStringList{UnreadableEntryMessage(r, 5)});
        ASSERT_EQ(shown.size(), 12);
        EXPECT_EQ(shown.last(), 12);

        const auto average = RecordsOf(drive.file(""));
        const std::vector<TBarRecord> index[2] = {RecordsOf(drive.file("998405")), RecordsOf(drive.file("998407"))};
        const QStringList list = ReadCp932Lines(drive.list());
        ASSERT_EQ(int(average.size()), days);
        ASSERT_EQ(int(index[0].size()), days);
        ASSERT_EQ(int(index[1].size()), days);
        int signs = 0;
        for (int d = 1; d <= days; ++d) {
            SCOPED_TRACE(d);
            const int c = std::max(e.contributing[d], 1);
            const TBarRecord &a = average[d - 1];
            const float meanVolume = float(RoundHalfAway(e.sums[4][d] / c));
            EXPECT_EQ(a.Volume, meanVolume);
            if (meanVolume > 0) {
                EXPECT_EQ(a.Open, RoundHalfAway(e.sums[0][d] / c));
                EXPECT_EQ(a.High, RoundHalfAway(e.sums[1][d] / c));
                EXPECT_EQ(a.Low, RoundHalfAway(e.sums[2][d] / c));
                EXPECT_EQ(a.Close, RoundHalfAway(e.sums[3][d] / c));
            } else {
                EXPECT_EQ(a.Close, average[d - 2].Close);
            }
            EXPECT_EQ(a.Value3, float(e.middle[d]));
            EXPECT_EQ(a.Value4, float(e.high[d]));
            signs += e.middle[d] + e.high[d];
            for (int k = 0; k < 2; ++k) {
                const TBarRecord &x = index[k][d - 1];
                EXPECT_EQ(x.Value3, float(e.middle[d]));
                EXPECT_EQ(x.Value4, float(e.high[d]));
                EXPECT_EQ(x.Volume, float(std::trunc(e.sums[4][d] / c * 10) / 10));
                EXPECT_EQ(x.Close, indexBefore[k][d - 1].Close);
                EXPECT_EQ(x.DateTag, indexBefore[k][d - 1].DateTag);
            }
            EXPECT_EQ(SplitCsvFields(3, list[d])[3], QString::number(e.traded[d]));
        }
        // The daily rule sets give no signs yet; the weekly set does.
        if (mode == 0) {
            EXPECT_GT(signs, 0);
        }
    }
}

// Loading several stocks at once changes no byte of what is written (weekly, so
// that the sign counts take part).
TEST(IndexMaking, SerialAndParallelRebuildsWriteTheSameFiles)
{
    QList<QByteArray> files[2];
    for (const int threads : {1, 4}) {
        SampleEditionOptions options = SampleDrive::Options(13, 800, false, 11);
        options.periodFiles = true;
        SampleDrive drive(options);
        drive.state.barKind.CalcMode = 0;
        ASSERT_TRUE(SelectBarKind(drive.state));
        IndexMakingOptions run;
        run.threads = threads;
        RebuildIndexEntries(drive.state, run);
        QList<QByteArray> &written = files[threads == 1 ? 0 : 1];
        for (const QString code : {"", "998405", "998407"})
            written.append(BytesOf(drive.file(code)));
        written.append(BytesOf(drive.list()));
    }
    EXPECT_EQ(files[0], files[1]);
}

// Closing the window asks the rebuild to stop: it writes nothing, also while
// other stocks are being loaded ahead.
TEST(IndexMaking, AStopWritesNothing)
{
    for (const int threads : {1, 4}) {
        SampleDrive drive(SampleDrive::Options(12, 300));
        const QByteArray average = BytesOf(drive.daily(""));
        const QByteArray list = BytesOf(drive.daysList());
        drive.host.stopAfterEvents = 3;
        IndexMakingOptions run;
        run.threads = threads;
        EXPECT_TRUE(RebuildIndexEntries(drive.state, run).stopped);
        EXPECT_EQ(drive.host.eventRuns, 3);
        EXPECT_EQ(BytesOf(drive.daily("")), average);
        EXPECT_EQ(BytesOf(drive.daysList()), list);
    }
}

// BT 10 and a close of 1,500 add 150; a mean volume of 12,345.67 gives the index
// series 12,345.6 and the average 12,346; a day without an open above 0 gives the
// average the previous close.
TEST_F(EditionFixture, TheIndexMakingDividesByBTAndRoundsTheVolumes)
{
    registerCodes({"1001", "998405", "998407", ""});
    state.registered.StockBT[1] = 10;
    WriteCp932Lines(path("DaysData/Days.dat"), {"3", "20240304,1,0", "20240305,1,0", "20240306,1,0"});
    ASSERT_TRUE(LoadDateList(state));
    writeDailyFile("1001", {FlatBar(202403041, 1500, 12345.67f), FlatBar(202403051, 0, 0), FlatBar(202403061, 1600, 10)});
    for (const QString code : {"998405", "998407", ""})
        writeDailyFile(code, {FlatBar(202403041, 900, 1000), FlatBar(202403051, 900, 1000), FlatBar(202403061, 900, 1000)});

    RebuildIndexEntries(state);
    const auto average = RecordsOf(path("DaysData/A.rnd"));
    ASSERT_EQ(average.size(), 3u);
    EXPECT_EQ(average[0].Close, 150);
    EXPECT_EQ(average[0].Volume, 12346.0f);
    EXPECT_EQ(average[0].SidewaysLine, 150);
    EXPECT_EQ(average[1].Open, 150);
    EXPECT_EQ(average[1].Close, 150);
    EXPECT_EQ(average[1].Volume, 0.0f);
    EXPECT_EQ(average[2].Close, 160);
    for (const QString code : {"998405", "998407"}) {
        const auto index = RecordsOf(path("DaysData/A" + code + ".rnd"));
        ASSERT_EQ(index.size(), 3u);
        EXPECT_EQ(index[0].Volume, float(12345.6));
        EXPECT_EQ(index[1].Volume, 0.0f);
        EXPECT_EQ(index[1].Close, 900);
        EXPECT_EQ(index[2].Volume, 10.0f);
    }
    EXPECT_EQ(ReadCp932Lines(path("DaysData/Days.dat")), (QStringList{"3", "20240304,1,1", "20240305,1,0", "20240306,1,1"}));
}
