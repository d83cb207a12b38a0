#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/textfile.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct StockLists : EditionFixture {
    // Mei.dat with entries named A, B, ... (codes 1001, 1002, ...; the last has the empty code).
    void writeMei(int count, const QString &header = QString())
    {
        QStringList lines{header.isEmpty() ? QStringLiteral("%1,2024,1983,2024").arg(count) : header};
        for (int i = 1; i <= count; ++i) {
            const QString code = i == count ? QString() : QString::number(1000 + i);
            lines.append(QStringLiteral("\"%1\",C%2,%2,1,2,3,4,%3,100").arg(QChar('A' + i - 1)).arg(code).arg(i == 2 ? 0 : 1));
        }
        WriteCp932Lines(path("Zaimu/Mei.dat"), lines);
    }
    QString allist() const { return state.folders.KorselFolder + "/Allist.dat"; }
    QString names() const
    {
        QString s;
        for (int i = 1; i <= state.registered.StockCount; ++i)
            s += state.registered.StockNames[i];
        return s;
    }
};

}  // namespace

TEST_F(StockLists, LoadsEntriesAndReadsADivisorOfZeroAsOne)
{
    writeMei(8);
    ASSERT_TRUE(LoadStockMaster(state));
    const RegisteredList &r = state.registered;
    EXPECT_EQ(r.StockCount, 8);
    EXPECT_EQ(names(), "ABCDEFGH");
    EXPECT_EQ(r.StockCodes[3], "1003");
    EXPECT_EQ(r.StockCodes[8], "");
    EXPECT_EQ(r.StockInts[1][4], 4);
    EXPECT_EQ(r.StockBT[2], 1);
    EXPECT_GE(r.StockNames.size(), 8 + 4010);
    EXPECT_TRUE(host.messages.isEmpty());

    SaveStockMaster(state);
    const QStringList saved = ReadCp932Lines(path("Zaimu/Mei.dat"));
    EXPECT_EQ(saved[0], "8,2024,1983,2024");
    EXPECT_EQ(saved[2], "B,C1002,1002,1,2,3,4,1,100");
}

TEST_F(StockLists, ABadHeaderLoadsNothingAndSaysWhy)
{
    writeMei(3);
    ASSERT_TRUE(LoadStockMaster(state));

    writeMei(0, "0,2023,1983,2024");
    EXPECT_FALSE(LoadStockMaster(state));
    EXPECT_EQ(host.messages, (QStringList{"登録銘柄が規定数を越えています。読み込めません",
                                          "2023年でgennenとfilenen0が一致していません"}));
    EXPECT_EQ(names(), "ABC");

    QFile::remove(path("Zaimu/Mei.dat"));
    EXPECT_FALSE(LoadStockMaster(state));
    EXPECT_EQ(host.messages.size(), 2);
}

// A damaged Mei.dat is refused by its path and line and the list stays whole: a
// field that is no number, a count that is not the number of entries, an entry
// other than the average without a code (it would be read as the average's file).
TEST_F(StockLists, ADamagedListIsRefusedByLineAndChangesNothing)
{
    struct Case {
        QStringList lines;
        int badLine;
    } cases[] = {
        {{"2,2024,1983,2024", "X,C1,1,a,0,0,0,1,1", "Y,C,,0,0,0,0,1,1"}, 2},
        {{"3,2024,1983,2024", "X,C1,1,0,0,0,0,1,1", "Y,C,,0,0,0,0,1,1"}, 1},
        {{"1,2024,1983,2024", "X,C1,1,0,0,0,0,1,1", "Y,C,,0,0,0,0,1,1"}, 1},
        {{"2,2024,1983,2024", "X,C,,0,0,0,0,1,1", "Y,C,,0,0,0,0,1,1"}, 2},
        {{"x,2024,1983,2024"}, 1},
    };
    for (const Case &c : cases) {
        writeMei(3);
        ASSERT_TRUE(LoadStockMaster(state));
        WriteCp932Lines(path("Zaimu/Mei.dat"), c.lines);
        host.messages.clear();
        EXPECT_FALSE(LoadStockMaster(state)) << c.lines.join('|').toStdString();
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_TRUE(host.messages[0].startsWith(path("Zaimu/Mei.dat") + QStringLiteral(" の %1 行目").arg(c.badLine)))
            << host.messages[0].toStdString();
        EXPECT_EQ(names(), "ABC");
    }
}

TEST_F(StockLists, MoveShiftsTheEntriesBetweenAndKeepsTheAverageLast)
{
    struct Case {
        int from, to;
        const char *result;
    };
    for (const Case c : {Case{2, 5, "ACDEBFGH"}, Case{5, 2, "AEBCDFGH"}, Case{7, 1, "GABCDEFH"}}) {
        writeMei(8);
        ASSERT_TRUE(LoadStockMaster(state));
        ASSERT_TRUE(MoveStockInList(state, c.from, c.to));
        EXPECT_EQ(names(), c.result);
        ASSERT_TRUE(LoadStockMaster(state));
        EXPECT_EQ(names(), c.result) << "as saved";
    }
    EXPECT_FALSE(MoveStockInList(state, 8, 2));
    EXPECT_FALSE(MoveStockInList(state, 2, 0));
    EXPECT_EQ(host.messages, (QStringList{"入力データが不正です", "入力データが不正です"}));

    // Positions are checked again against the list on disk.
    writeMei(3);
    EXPECT_FALSE(MoveStockInList(state, 1, 5));
    EXPECT_EQ(host.messages.size(), 3);
}

TEST_F(StockLists, DeleteRemovesTheEntryItsDailyFileAndInTwoEditionsItsMasterLine)
{
    writeMei(5);
    writeDailyFile("1002", NumberedBars(3));
    WriteBytes(path("WeekData/C1002.rnd"), "x");
    WriteCp932Lines(allist(),
                    {"Y,1001,A,1,100,T1", "Y,1002,B,1,100,T1", "Y,1003,C,1,1000,T2", "N,9999,Z,1,100,JQ"});
    state.folders.EditionName = "VoskI";
    ASSERT_TRUE(LoadAllist(state));

    EXPECT_TRUE(DeleteRegisteredStock(state, "1002"));
    EXPECT_EQ(state.registered.StockCount, 4);
    EXPECT_EQ(names(), "ACDE");
    EXPECT_TRUE(state.registered.StockCodes[5].isEmpty());
    EXPECT_FALSE(QFile::exists(path("DaysData/A1002.rnd")));
    EXPECT_TRUE(QFile::exists(path("WeekData/C1002.rnd")));
    ASSERT_TRUE(LoadStockMaster(state));
    EXPECT_EQ(names(), "ACDE");

    // The master list in memory is the file's, every table of it.
    const MasterList kept = state.master;
    ASSERT_TRUE(LoadAllist(state));
    EXPECT_EQ(kept.AllistCount, 3);
    EXPECT_EQ(kept.AllistLines, state.master.AllistLines);
    EXPECT_EQ(kept.AllistCodes, state.master.AllistCodes);
    EXPECT_EQ(kept.AllistFields, state.master.AllistFields);
    EXPECT_EQ(AllistNameOfCode(state.master, "1003"), "C");

    // An unregistered code leaves Mei.dat alone but still leaves the master list here.
    EXPECT_FALSE(DeleteRegisteredStock(state, "9999"));
    EXPECT_EQ(state.registered.StockCount, 4);
    EXPECT_EQ(state.master.AllistCount, 2);
    EXPECT_EQ(AllistNameOfCode(state.master, "9999"), "");

    // Other editions keep their master list; the average entry is never searched.
    state.folders.EditionName = "TilmII";
    EXPECT_FALSE(DeleteRegisteredStock(state, "1001x!"));
    EXPECT_TRUE(DeleteRegisteredStock(state, "1001"));
    EXPECT_FALSE(DeleteRegisteredStock(state, ""));
    EXPECT_EQ(state.master.AllistCount, 2);
    EXPECT_EQ(names(), "CDE");
}

TEST_F(StockLists, MasterListDropsATrailingEmptyLineAndMeiAliTakesDivisorAndUnitFromIt)
{
    EXPECT_FALSE(LoadAllist(state));
    EXPECT_EQ(host.messages, QStringList{allist() + "が見つかりません"});

    writeMei(4);
    ASSERT_TRUE(LoadStockMaster(state));
    WriteCp932Lines(allist(), {"Y,1003,C,\"10\",\"1000\",T1", "Y,1001,A,1,100,T1", ""});
    ASSERT_TRUE(LoadAllist(state));
    EXPECT_EQ(state.master.AllistCount, 2);
    EXPECT_EQ(state.master.AllistFields[1][4], "\"10\"");  // kept as read

    SaveAllist(state);
    EXPECT_EQ(ReadCp932Lines(allist()).size(), 2);

    const QString csv = dir.filePath("MeiAli.csv");
    WriteMeiAliCsv(state, csv);
    EXPECT_EQ(ReadCp932Lines(csv), (QStringList{"1 A,C1001,1001,1,100,1,100", "2 B,C1002,1002,1,100,1,1000",
                                                "3 C,C1003,1003,1,100,10,1000", "4 D,C,,1,100,1,1000"}));
}
