/*
 * Tests the trade record functions. Lines are renumbered with a running cash total, each field is
 * padded to its width, and the two sorts share the toggle in state.account. Saving refuses
 * malformed text, and the reader, save and sorts judge damaged lines the same way. The tests also
 * cover the header rewrite and the account report with its buying-power count. The record file
 * sits in the temporary edition from EditionFixture, and messages go to its recording host.
 * Several functions update state.account as well as returning lines, so later calls in a test see
 * the earlier counts, totals and toggle.
 */
#include "core/tests/qstring_printer.h"
#include "program/tests/edition_fixture.h"
#include "program/trade_record.h"
#include "core/helpers.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

// The header has a capital of 1,000,000, a unit of 100,000 and cash of 1,000,000, with margin
// trading on. Totals in these tests start from this capital.
const QString kHeader = "資本金1000000円,　売買単位100000円,　現金1000000円, 買い残0,　信用取引する";

// A trade line as a user types it: fields 1..9 with arbitrary padding, field 10 stale.
QString Trade(const QString &number, const QString &buyDate, const QString &name, const QString &sellDate,
              const QString &profit)
{
    // For Trade("7","20161202",name,"20161214","49300"), field 1 is "7 ", field 2 the buy date,
    // field 3 the name with two trailing spaces, fields 4–6 are 105, 1000 and 450, field 7 is the
    // sell date, field 8 is 500, field 9 the profit and field 10 the stale 999.
    return number + " ," + buyDate + "," + name + "  ,105,1000,450," + sellDate + ",500," + profit + ",999";
}

struct RecordFixture : EditionFixture {
    QString path() const { return TradeRecordPath(state); }
    void write(const QStringList &lines) { WriteCp932Lines(path(), lines); }
    QStringList read() const { return ReadCp932Lines(path()); }
};

}  // namespace

// Trades numbered 7 and 12 become 1 and 2. Field 10 becomes the running total from the capital:
// 1,000,000 + 49,300 = 1,049,300, then - 10,000 = 1,039,300. TradeCount and Cash take the final
// count and total.
TEST_F(RecordFixture, RenumbersAndRunsTotalsFromTheCapital)
{
    const QStringList shown = RenumberRecordLines(
        state, {kHeader, Trade("7", "20161202", "3656ＫＬＡＢ", "20161214", "49300"),
                Trade("12", "20161203", "7203トヨタ", "0", "-10000")});
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], kHeader);
    // The number is padded to 5 characters, the dates to 9, 105 to 5, 1000 to 7, the third and
    // eighth numbers to 8, and the profit to 10.
    EXPECT_EQ(shown[1], "1    ,20161202 ,3656ＫＬＡＢ         ,105  ,1000   ,450     ,20161214 ,500     ,49300     ,1049300");
    EXPECT_TRUE(shown[2].startsWith("2    ,20161203 ,"));
    EXPECT_TRUE(shown[2].endsWith(",-10000    ,1039300"));
    EXPECT_EQ(state.account.TradeCount, 2);
    EXPECT_EQ(state.account.Cash, 1039300);
}

TEST_F(RecordFixture, DisplayLinePadsEachFieldToItsWidth)
{
    TradeRow row;
    row[2] = "20161202";
    row[3] = "3656ＫＬＡＢ";
    // A field wider than its width is written whole and followed directly by the comma.
    EXPECT_TRUE(TradeDisplayLine(row, 12).startsWith("12   ,20161202 ,3656ＫＬＡＢ" + QString(9, ' ') + ","));
    // A field longer than its width is written whole, never cut.
    row[3] = "1234ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ";
    EXPECT_TRUE(TradeDisplayLine(row, 1).contains(",1234ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ,"));
}

// Blank and space-only lines are dropped and counted as no trade, so Cash stays at the capital. An
// empty input gives an empty output.
TEST_F(RecordFixture, HeaderOnlyAndBlankLinesCountNoTrades)
{
    EXPECT_EQ(RenumberRecordLines(state, {kHeader, "", "   "}), QStringList{kHeader});
    EXPECT_EQ(state.account.TradeCount, 0);
    EXPECT_EQ(state.account.Cash, 1000000);
    EXPECT_TRUE(RenumberRecordLines(state, {}).isEmpty());
}

TEST_F(RecordFixture, ProfitThatIsNoNumberEndsWithPlatformError)
{
    EXPECT_THROW(RenumberRecordLines(state, {kHeader, Trade("1", "20161202", "A", "0", "4x")}), PlatformError);
}

// The first ByStock press sorts by code and name, then buy date, and flips the toggle. The second
// press finds it at 0 and sorts by buy date. ByPurchaseOrSettlement then finds 1 and sorts by sell
// date: trades 3 and 2, with sell date 0, come before trade 1's 20170110.
TEST_F(RecordFixture, SortsFollowTheSharedToggle)
{
    const QStringList lines = {kHeader,
                               Trade("1", "20170105", "7203トヨタ", "20170110", "100"),
                               Trade("2", "20161202", "9984ソフトバンク", "0", "200"),
                               Trade("3", "20161130", "7203トヨタ", "0", "300")};
    // Each sorted line is shown as its field 1 and name, so the order can be checked against the
    // numbers the lines had before.
    const auto names = [](const QStringList &sorted) {
        QStringList out;
        for (const QString &line : sorted.mid(1))
            out << ParseTradeLine(line)[1] + ":" + ParseTradeLine(line)[3];
        return out;
    };
    // First press: by code and name, then buy date; field 1 keeps the former position.
    QStringList sorted = SortRecordLines(state, lines, RecordSort::ByStock);
    EXPECT_EQ(sorted[0], kHeader);
    EXPECT_EQ(names(sorted), (QStringList{"3:7203トヨタ", "1:7203トヨタ", "2:9984ソフトバンク"}));
    // Second press: the toggle is back at 0, so by buy date.
    sorted = SortRecordLines(state, lines, RecordSort::ByStock);
    EXPECT_EQ(names(sorted), (QStringList{"3:7203トヨタ", "2:9984ソフトバンク", "1:7203トヨタ"}));
    // The other button finds the toggle at 1: by sell date, open positions (0) first.
    sorted = SortRecordLines(state, lines, RecordSort::ByPurchaseOrSettlement);
    EXPECT_EQ(names(sorted), (QStringList{"3:7203トヨタ", "2:9984ソフトバンク", "1:7203トヨタ"}));
    EXPECT_EQ(ParseTradeLine(sorted[3])[10], "999");  // field 10 is not recomputed
}

// Whole names decide the order even when they are longer than the sort key's width. The line keeps
// its text intact and its former number 1.
TEST_F(RecordFixture, SortKeysLongerThanTheirWidthKeepWholeLines)
{
    const QString longName = "9999ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ";
    state.account.RecordSortToggle = 0;
    const QStringList sorted = SortRecordLines(
        state, {kHeader, Trade("1", "20170105", longName, "20170110", "1"), Trade("2", "20161202", "1301Ａ", "0", "2")},
        RecordSort::ByStock);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(ParseTradeLine(sorted[1])[3], "1301Ａ");
    EXPECT_EQ(ParseTradeLine(sorted[2])[3], longName);
    EXPECT_TRUE(sorted[2].startsWith("1    ,20170105 ,")) << sorted[2].toStdString();
}

// Three refusals (a full-width comma, a first line that is not a header, and no lines) each record
// a message and leave the file's single header line. A well-formed pair is then written exactly as
// given.
TEST_F(RecordFixture, SaveRefusesFullWidthCommaAndAMissingHeader)
{
    write({kHeader});
    EXPECT_FALSE(SaveRecordLines(state, {kHeader, "1,20161202，x"}));
    EXPECT_FALSE(SaveRecordLines(state, {"1    ,20161202 ,A", Trade("2", "20161202", "A", "0", "1")}));
    EXPECT_FALSE(SaveRecordLines(state, {}));
    EXPECT_EQ(host.messages, (QStringList{"memoに漢字の\"，\"が含まています。保存できません",
                                          "1行目の形式が違います。保存できません",
                                          "1行目の形式が違います。保存できません"}));
    EXPECT_EQ(read(), QStringList{kHeader});

    const QStringList edited = {kHeader, Trade("1", "20161202", "A", "0", "1")};
    EXPECT_TRUE(SaveRecordLines(state, edited));
    EXPECT_EQ(read(), edited);
}

// The reader, the save and the sorts refuse the same lines, naming the file's
// line; a refused save writes nothing and a refused sort changes nothing.
TEST_F(RecordFixture, ReaderSaveAndSortsRefuseTheSameLines)
{
    const QString good = Trade("1", "20161202", "A", "20161214", "100");
    struct Case {
        QStringList lines;
        int damaged;  // the line the reader refuses, 0 for none
    };
    const Case cases[] = {
        {{kHeader, good, "", "  ", Trade("2", "20161203", "B", "0", "-5")}, 0},
        {{kHeader, "1,2026121x,1301極洋,100,1000"}, 2},  // a date that is no date, and no profit at all
        {{kHeader, good, Trade("2", "20161332", "B", "0", "1")}, 3},
        {{kHeader, Trade("1", "2016120", "A", "0", "1")}, 2},
        {{kHeader, Trade("1", "20161202", "A", "x", "1")}, 2},
        {{kHeader, Trade("1", "20161202", "A", "20161231", "")}, 2},
        {{kHeader, Trade("1", "20161202", "A", "0", "4x")}, 2},
        {{"資本金1x円,　売買単位100000円,　現金0円, 買い残0,　信用取引する", good}, 1},
        {{"資本金1000000円,　売買単位円,　現金0円, 買い残0,　信用取引しない"}, 1},
        {{"no header", "1,x"}, 2},  // the header itself is IsAccountHeader's to judge
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(" / ").toStdString());
        EXPECT_EQ(FirstDamagedRecordLine(c.lines), c.damaged);
        if (c.damaged == 0 || !IsAccountHeader(c.lines.first()))
            continue;
        const QString named = DamagedLineMessage(path(), c.damaged, c.lines[c.damaged - 1]);

        host.messages.clear();
        write(c.lines);
        EXPECT_EQ(LoadTradeRecord(state), TradeRecordLoad::BadHeader);
        EXPECT_EQ(host.messages, QStringList{named});

        write({kHeader});
        host.messages.clear();
        EXPECT_FALSE(SaveRecordLines(state, c.lines));
        EXPECT_EQ(host.messages, QStringList{named + "\n保存できません"});
        EXPECT_EQ(read(), QStringList{kHeader});

        host.messages.clear();
        const uint8_t toggle = state.account.RecordSortToggle;
        EXPECT_EQ(SortRecordLines(state, c.lines, RecordSort::ByStock), c.lines);
        EXPECT_EQ(state.account.RecordSortToggle, toggle);
        EXPECT_EQ(host.messages, QStringList{named + "\n並べ替えできません"});
    }
}

// 信用取引しない gives MarginFactor 1. Cash is 2,000,000 + 49,300 - 10,000 = 2,039,300. TradeTable is
// indexed from 1, so row 2 field 10 holds that total.
TEST_F(RecordFixture, LoadReadsHeaderAndCountsEveryTrade)
{
    write({"資本金2000000円,　売買単位300000円,　現金0円, 買い残0,　信用取引しない",
           Trade("1", "20161202", "A", "20161214", "49300"), Trade("2", "20161203", "B", "0", "-10000")});
    EXPECT_EQ(LoadTradeRecord(state), TradeRecordLoad::Loaded);
    EXPECT_EQ(state.account.Capital, 2000000);
    EXPECT_EQ(state.account.TradingUnit, 300000);
    EXPECT_EQ(state.account.MarginFactor, 1);
    EXPECT_EQ(state.account.TradeCount, 2);
    EXPECT_EQ(state.account.Cash, 2039300);
    EXPECT_EQ(state.account.TradeTable[2][10], "2039300");
    EXPECT_TRUE(host.messages.isEmpty());
}

// A missing file and a header with another final field return different results and messages.
// Neither changes the preset Capital of 5.
TEST_F(RecordFixture, LoadReportsMissingFileAndBadHeaderAndKeepsTheValues)
{
    state.account.Capital = 5;
    EXPECT_EQ(LoadTradeRecord(state), TradeRecordLoad::Missing);
    write({"資本金1000000円,　売買単位100000円,　現金0円, 買い残0,　現物のみ"});
    EXPECT_EQ(LoadTradeRecord(state), TradeRecordLoad::BadHeader);
    EXPECT_EQ(host.messages, (QStringList{"ファイルがありません。終了します。", "ファイルの形式が違います。終了します。"}));
    EXPECT_EQ(state.account.Capital, 5);

    // A trade line whose profit is no number: named, and no value of the file taken.
    host.messages.clear();
    write({kHeader, Trade("1", "20161202", "A", "20161210", "100"), Trade("2", "20161203", "B", "20161214", "1x0")});
    EXPECT_EQ(LoadTradeRecord(state), TradeRecordLoad::BadHeader);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(TradeRecordPath(state) + " の 3 行目が壊れています: "));
    EXPECT_EQ(state.account.Capital, 5);
}

// The header is built from the state's values, and MarginFactor 3 gives 信用取引する. An existing header
// is replaced and the trades are kept. A file whose first line is a trade keeps that line below
// the new header.
TEST_F(RecordFixture, HeaderRewriteKeepsTheTradeLines)
{
    state.account.Capital = 1000000;
    state.account.TradingUnit = 100000;
    state.account.Cash = 1000000;
    state.account.MarginFactor = 3;
    SaveAccountHeader(state);
    EXPECT_EQ(read(), QStringList{kHeader});

    const QString trade = Trade("1", "20161202", "A", "0", "1");
    write({"資本金0円,　売買単位0円,　現金0円, 買い残0,　信用取引しない", trade});
    SaveAccountHeader(state);
    EXPECT_EQ(read(), (QStringList{kHeader, trade}));

    // A file that lost its header: its first trade line stays below the new header.
    write({trade});
    SaveAccountHeader(state);
    EXPECT_EQ(read(), (QStringList{kHeader, trade}));
}

// Only the open position (sell date 0) is listed, using its first six fields. Buying power is
// capital times MarginFactor divided by the unit: 1,000,000 × 3 / 300,000 = 10.
TEST_F(RecordFixture, ReportListsOpenPositionsAndBuyingPower)
{
    TradingAccount &a = state.account;
    a.Capital = 1000000;
    a.TradingUnit = 300000;
    a.MarginFactor = 3;
    CountTradeLines(a, {Trade("1", "20161202", "3656ＫＬＡＢ", "0", "0"), Trade("2", "20161203", "B", "20161214", "0")},
                    a.Capital);
    QStringList memo;
    AppendAccountReport(a, memo);
    EXPECT_EQ(memo, (QStringList{"1   ,20161202 ,3656ＫＬＡＢ         ,105 ,1000 ,450    ",
                                 "資本金1000000円  売買単位300000円　現在資金1000000円",
                                 "買い残0円　売買回数2回　後10回買えます。"}));

    // Funds beyond 32 bits: 2,000,000,000 x 3 is counted in 64 bits.
    a.Capital = 2000000000;
    // CountTradeLines resets the count to 0 and starts cash from the new capital. 2,000,000,000 ×
    // 3 / 1,000,000 gives 6000 without overflow.
    CountTradeLines(a, {}, a.Capital);
    a.TradingUnit = 1000000;
    memo.clear();
    AppendAccountReport(a, memo);
    EXPECT_EQ(memo.last(), "買い残0円　売買回数0回　後6000回買えます。");

    // A damaged header's unit of 0 divides nothing.
    a.TradingUnit = 0;
    memo.clear();
    AppendAccountReport(a, memo);
    // A unit of 0 prints "---" instead of dividing.
    EXPECT_EQ(memo.last(), "買い残0円　売買回数0回　後---回買えます。");
}

// The first trade's line is appended before the second trade's sell date "x" throws PlatformError,
// so the memo holds one line.
TEST_F(RecordFixture, ReportStopsAtASellDateThatIsNoNumber)
{
    TradingAccount &a = state.account;
    a.TradingUnit = 1;
    CountTradeLines(a, {Trade("1", "20161202", "A", "0", "0"), Trade("2", "20161203", "B", "x", "0")}, 0);
    QStringList memo;
    EXPECT_THROW(AppendAccountReport(a, memo), PlatformError);
    EXPECT_EQ(memo.size(), 1);
}
