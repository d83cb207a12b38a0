// The shared pieces of the studies: the parameter readers, the checked
// arithmetic, the table, the driver's skipped stocks and stop, and the study
// table itself.
#include "core/helpers.h"
#include "core/tests/qstring_printer.h"
#include "platform/errors.h"
#include "statistics/tests/study_market.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace tilm;
using namespace tilm::testing;

TEST(StudyKit, DecimalParametersAreReadFromTheirDigits)
{
    struct Case {
        const char *text;
        int64_t whole;
        int firstTwo;
    };
    // 105.03 and 1.07 are not exact in binary; the digits are.
    for (const Case c : {Case{"105.03", 105, 3}, Case{"105", 105, 0}, Case{"105.1", 105, 10}, Case{"1.07", 1, 7},
                         Case{" 10010.29 ", 10010, 29}, Case{"-3.5", -3, 50}, Case{"1.0503e2", 105, 3}}) {
        // "105.1" gives 10 because the two digits after the point are 1 and 0. "-3.5" gives −3 and
        // 50, so the sign stays on the whole part. "1.0503e2" moves the point to give 105.03.
        const DecimalText d = ReadDecimalText(QString::fromUtf8(c.text));
        EXPECT_EQ(d.signedWhole(), c.whole) << c.text;
        EXPECT_EQ(d.decimalDigits(1, 2), c.firstTwo) << c.text;
    }
    // decimalDigits(3, 2) takes two digits starting from the third after the point, so 10010.0034
    // gives 34.
    EXPECT_EQ(ReadDecimalText(QStringLiteral("10010.0034")).decimalDigits(3, 2), 34);
    for (const char *bad : {"", "abc", "1,5", "1.2.3"})
        EXPECT_THROW(ReadDecimalText(QString::fromUtf8(bad)), PlatformError) << bad;
    // A whole-number reader refuses any fraction.
    EXPECT_THROW(ReadWholeNumber(QStringLiteral("7203.5")), PlatformError);
    // A text that is no number is named with the box it came from, the
    // parameter field unless another box is named.
    const auto refusal = [](const std::function<void()> &read) {
        // Returns the refusal's text, or an empty string when nothing was thrown.
        try {
            read();
        } catch (const PlatformError &e) {
            return e.text();
        }
        return QString();
    };
    // "inf" is refused like any non-number text, and the default box name is quoted in the
    // message.
    EXPECT_EQ(refusal([] { ReadNumber(QStringLiteral("inf")); }),
              "「コード(全銘柄は0）や買いサインなど」の 'inf' は有効な数値ではありません");
    // A blank text gets its own message, saying that no number was entered.
    EXPECT_EQ(refusal([] { ReadDecimalText(QStringLiteral(" ")); }),
              "「コード(全銘柄は0）や買いサインなど」に数値が入力されていません");
    EXPECT_EQ(refusal([] { ReadWholeNumber(QStringLiteral("1.5"), QStringLiteral("検索期間(日)")); }),
              "「検索期間(日)」の '1.5' は有効な数値ではありません");
    // The comma pair comes back after an empty first element.
    EXPECT_EQ(ReadCommaPair(QStringLiteral("7203,12")), (QStringList{"", "7203", "12"}));
}

TEST(StudyKit, ZeroDivisorsAndNonFiniteValuesNeverBecomeNumbers)
{
    try {
        // Division by zero must throw, and FAIL marks the test as failed if it returns.
        CheckedDivide(1, 0);
        FAIL();
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "0 による浮動小数点除算です");
    }
    // 0 / 0 is refused as well instead of giving NaN.
    EXPECT_THROW(CheckedDivide(0, 0), PlatformError);
    EXPECT_DOUBLE_EQ(CheckedDivide(-2, 4), -0.5);
    EXPECT_THROW(CheckedTrunc(std::numeric_limits<double>::infinity()), PlatformError);
    EXPECT_THROW(CheckedTrunc(std::nan("")), PlatformError);
    // Truncation goes toward zero, so −2.99 gives −2 and not −3.
    EXPECT_EQ(CheckedTrunc(-2.99), -2);
    EXPECT_EQ(NumberText(-204 / 100.0), "-2.04");
    // The text shows 33.3 even though 333 * 0.1 is not exact in binary.
    EXPECT_EQ(NumberText(333 * 0.1), "33.3");
    // 0.666… is cut to its first four characters, with no rounding up to 0.67.
    EXPECT_EQ(FirstFourText(2.0 / 3), "0.66");
}

TEST(StudyKit, TableZeroesOnlyTheBlockAsked)
{
    StatTable t;
    t.at(3, 10) = 5;
    t.at(13, 1) = 7;
    t.at(30000, 0) = 1;
    // Rows 0 to 12 are cleared, so row 3 goes to 0 while row 13 keeps its 7.
    t.zero(0, 12);
    EXPECT_EQ(t.at(3, 10), 0);
    EXPECT_EQ(t.at(13, 1), 7);
    // Clearing up to kRows − 1 reaches even row 30000.
    t.zero(0, StatTable::kRows - 1);
    EXPECT_EQ(t.at(30000, 0), 0);
}

TEST(StudyKit, EveryButtonHasOneRowAndStudiesNotBuiltSaySo)
{
    const std::vector<StudyRow> &table = StudyTable();
    EXPECT_EQ(table.size(), 42u);
    QStringList names;
    for (const StudyRow &row : table)
        names.append(QString::fromUtf8(row.name));
    names.removeDuplicates();
    // Every row's name is distinct.
    EXPECT_EQ(names.size(), 42);
    EXPECT_FALSE(names.contains("Button7"));  // 終了

    RecordingHost host;
    ProgramState state;
    state.host = &host;
    LinesMemo memo({QStringLiteral("kept")});
    StudyIo io{memo, QStringLiteral("0")};
    // A row with no function counts as not built: it does not run, it names its caption to the
    // host and it leaves the memo alone.
    const StudyRow unbuilt{"Button1", "窓埋め", KindTest::Any, StockRange::Ordinary, LoadKind::Whole, nullptr};
    const StudyOutcome out = RunStudy(state, unbuilt, io);
    EXPECT_FALSE(out.ran);
    EXPECT_EQ(host.messages, QStringList{"「窓埋め」はまだ作成されていません。"});
    EXPECT_EQ(memo.lines, QStringList{"kept"});
}

namespace {

struct Driver : StudyMarket {
    void SetUp() override
    {
        StudyMarket::SetUp();
        build(4, 200);
    }
};

}  // namespace

TEST_F(Driver, AStockThatCannotBeLoadedIsSkippedAndNamedOnce)
{
    // Sign 10010 is set on row 150 of entries 1 and 3, with entry 2 lying between them.
    signs[{code(1), 150}] = 10010;
    signs[{code(3), 150}] = 10010;
    bars[2].resize(50);  // a bar file shorter than the date list
    for (const int threads : {1, 4}) {
        host.messages.clear();
        const StudyOutcome out = run(QStringLiteral("全指示翌日"), QStringLiteral("0"), threads);
        // The short file is skipped; its bars are never those of another stock.
        EXPECT_EQ(out.skipped, QStringList{"2:8002"});
        EXPECT_EQ(host.messages, QStringList{SkippedStocksMessage({"2:8002"})});
        // Only entries 1 and 3 add to the tally; their next-day bars are flat, giving two 同値 and
        // 100 %.
        EXPECT_EQ(memo.lines.last(), "10010,翌日陽線0回0％値幅0％　陰線0回0％値幅0％　同値2回100％") << threads;
    }
}

TEST_F(Driver, TheWindowsStopEndsTheStudyBetweenTwoStocks)
{
    host.stopAfterEvents = 2;  // the memo's repaint, then after the first stock
    const StudyOutcome out = run(QStringLiteral("連続買指示"), QStringLiteral("0"), 4);
    EXPECT_TRUE(out.stopped);
    // The stop leaves only the heading, with no histogram and no end line.
    EXPECT_EQ(memo.lines, QStringList{"日足で連続買サインの数を調べます。1"});
}

namespace {

// Series made in memory: n bars of every stock closing at 100 + row, the entry
// number as the sign of the last row; entry 2 cannot be loaded.
struct MadeSeries : SeriesSource {
    int load(const ProgramState &, CalcContext &ctx, const StockChoice &stock, LoadKind, int n) const override
    {
        // The rows are reset before the entry check, so entry 2 gets an empty context and a count
        // of 0, which makes it a skipped stock.
        ctx.resetRows(n + kBarTableSlack);
        if (stock.entry == 2)
            return 0;
        ctx.BarCount = n;
        for (int r = 1; r <= n; ++r)
            ctx.IntRef(r, 4) = 100 + r;
        ctx.IntRef(n, 12) = stock.entry;
        return n;
    }
};

}  // namespace

TEST(StudyKit, AStudyOfTheLastBarsReadsThemFromItsSourceOrNamesTheirCount)
{
    RecordingHost host;
    ProgramState state;
    state.host = &host;
    state.registered.resize(10);
    state.registered.StockCount = 6;  // ordinary entries 1..3
    for (int i = 1; i <= 6; ++i)
        state.registered.StockCodes[i] = QString::number(1300 + i);
    // Each stock writes its code, the close of its last bar and the sign of that bar; the study
    // then appends "end".
    const StudyRow row{"Test", "test", KindTest::Any, StockRange::Ordinary, LoadKind::LastBars, [](StudyRun &run) {
                           run.lastBars = 20;
                           run.eachStock([](const StockBars &b, StockEvents &out) {
                               out.line(b.code + QLatin1Char(':') + QString::number(b.ctx.close(b.lastBar)) +
                                        QLatin1Char(':') + QString::number(b.ctx.sign(b.lastBar)));
                           });
                           run.append(QStringLiteral("end"));
                       }};
    const MadeSeries series;
    LinesMemo memo;
    StudyIo io{memo, QString(), 2, &series};

    state.dates.DateCount = 10;
    // Ten dates are fewer than the 20 bars asked for, so the host gets the count message, no stock
    // line is written and "end" is still appended.
    RunStudy(state, row, io);
    EXPECT_EQ(host.messages, QStringList{FewerDatesMessage(20, 10)});
    EXPECT_EQ(memo.lines, QStringList{"end"});

    host.messages.clear();
    memo.lines.clear();
    state.dates.DateCount = 30;
    const StudyOutcome out = RunStudy(state, row, io);
    // With 20 bars the last close is 100 + 20 = 120, and the sign is the entry number. Entry 2 has
    // no line and is listed as skipped.
    EXPECT_EQ(memo.lines, (QStringList{"1301:120:1", "1303:120:3", "end"}));
    EXPECT_EQ(out.skipped, QStringList{"2:1302"});
}
