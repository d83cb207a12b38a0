// The registered-list commands on a temporary edition: what each does to
// Mei.dat, the master list and the bar files, and what it refuses.
#include "acquisition/registered_list.h"
#include "core/date_list.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <functional>


using namespace tilm;
using namespace tilm::testing;

namespace {

// Three entries that always close Mei.dat: two codes and an empty code, which writeMei names
// "AVG". They survive a delete of everything.
const QStringList kTail = {"998405", "998407", ""};

// SetUp writes a calendar of five days, so a stock inserted in these tests gets five empty bars.
struct RegisteredListTest : EditionFixture {
    void SetUp() override
    {
        EditionFixture::SetUp();
        writeDays(5);
    }

    // Mei.dat with the codes given and the three tail entries; entry i is named
    // by its code ("N" + code, the average "AVG").
    void writeMei(const QStringList &codes, const QString &header = QStringLiteral("2024,1983,2024"))
    {
        const QStringList all = codes + kTail;
        // The header starts with the entry count including the tail; for two codes that gives
        // "5,2024,1983,2024".
        QStringList lines{QStringLiteral("%1,%2").arg(all.size()).arg(header)};
        for (const QString &code : all) {
            const QString name = code.isEmpty() ? QStringLiteral("AVG") : QStringLiteral("N") + code;
            // Each line is name, "C" plus the code, the code, then six fixed values, 1 to 6, that
            // the tests expect untouched or replaced.
            lines.append(QStringLiteral("%1,C%2,%2,1,2,3,4,5,6").arg(name, code));
        }
        WriteCp932Lines(meiPath(), lines);
    }
    void writeDays(int count)
    {
        QStringList lines{QString::number(count)};
        for (int r = 1; r <= count; ++r)
            lines.append(QStringLiteral("%1,1,0").arg(20000000 + r));
        WriteCp932Lines(path("DaysData/Days.dat"), lines);
        ASSERT_TRUE(LoadDateList(state));
    }
    void writeAllist(const QStringList &lines)
    {
        WriteCp932Lines(allistPath(), lines);
        ASSERT_TRUE(LoadAllist(state));
    }
    QString meiPath() const { return path("Zaimu/Mei.dat"); }
    QString allistPath() const { return state.folders.KorselFolder + "/Allist.dat"; }
    QString dailyPath(const QString &code) const { return path("DaysData/A" + code + ".rnd"); }
    QStringList mei() const { return ReadCp932Lines(meiPath()); }
    // The codes of the saved list, entry 1 first.
    QStringList savedCodes() const
    {
        QStringList codes;
        // Skips the header line; the third comma field (index 2) holds the code.
        for (const QString &line : mei().mid(1))
            codes.append(line.section(QLatin1Char(','), 2, 2));
        return codes;
    }
};

}  // namespace

TEST_F(RegisteredListTest, DeleteTakesOutTheEntryAndItsDailyFileAndNothingForAnUnknownCode)
{
    writeMei({"1301", "7203", "9984"});
    writeDailyFile("7203", NumberedBars(5));
    writeDailyFile("1301", NumberedBars(5));

    // The entry goes, and so does its file A7203.rnd; 1301's file stays.
    EXPECT_TRUE(DeleteFromRegisteredList(state, "7203"));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "9984"}) + kTail);
    EXPECT_FALSE(QFile::exists(dailyPath("7203")));
    EXPECT_TRUE(QFile::exists(dailyPath("1301")));

    const auto before = snapshot();
    // Asking again for a code already deleted, or for a code with a slash, returns false. Nothing
    // changes and no message is shown.
    EXPECT_FALSE(DeleteFromRegisteredList(state, "7203"));
    EXPECT_FALSE(DeleteFromRegisteredList(state, "72/3"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RegisteredListTest, DeleteAllKeepsTheTailWithThisYearsHeaderAndEveryBarFile)
{
    writeMei({"1301", "7203", "9984"}, "2019,1983,2019");
    for (const char *code : {"1301", "998405", ""})
        writeDailyFile(code, NumberedBars(5));

    // The code "0000" deletes every ordinary entry at once.
    EXPECT_TRUE(DeleteFromRegisteredList(state, "0000"));
    const QStringList lines = mei();
    ASSERT_EQ(lines.size(), 4);
    // The count becomes 3, just the tail, and both 2019 years in the header become 2024.
    EXPECT_EQ(lines[0], "3,2024,1974,2024");
    EXPECT_EQ(lines[1], "N998405,C998405,998405,1,2,3,4,5,6");
    EXPECT_EQ(lines[2], "N998407,C998407,998407,1,2,3,4,5,6");
    EXPECT_EQ(lines[3], "AVG,C,,1,2,3,4,5,6");
    // No bar file is removed, not even 1301's, whose entry is gone.
    for (const char *code : {"1301", "998405", ""})
        EXPECT_TRUE(QFile::exists(dailyPath(code))) << qPrintable(code);
    EXPECT_EQ(state.registered.StockCount, 3);
    // StockCount drops to 3, and slot 4, past the new end, is cleared.
    EXPECT_TRUE(state.registered.StockCodes[4].isEmpty());
}

TEST_F(RegisteredListTest, InsertPutsTheCutNameAtItsPlaceReplacesTheMasterLineAndWritesEmptyBars)
{
    writeMei({"1301", "9984"});
    writeAllist({"Y,1301,極洋,1,100,T1", "N,7203,トヨタ,1,100,T1"});

    // Inserting at position 2 puts the entry between 1301 and 9984. The header count goes from 5
    // to 6.
    EXPECT_TRUE(InsertRegisteredStock(state, "7203,ABCDEFGHIJ,1,10", "2"));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "7203", "9984"}) + kTail);
    EXPECT_EQ(mei()[0], "6,2024,1983,2024");
    // The name is cut to eight characters. Unit 10 with code 7203 gives BT 100 and B2 1 (see the
    // divisor table below). The four price fields are 0.
    EXPECT_EQ(mei()[2], "ABCDEFGH,C7203,7203,0,0,0,0,100,1");
    // The master line with flag N is replaced: the flag becomes Y, and the name and unit come from
    // the input, while the market T1 is kept.
    EXPECT_EQ(ReadCp932Lines(allistPath()), QStringList({"Y,1301,極洋,1,100,T1", "Y,7203,ABCDEFGH,1,10,T1"}));

    // DateCount records dated from Days.dat, flag 1, everything else 0.
    std::vector<TBarRecord> zeros;
    for (int r = 1; r <= 5; ++r)
        zeros.push_back(TBarRecord{(20000000 + r) * 10 + 1, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ReadBytes(dailyPath("7203")), RecordBytes(zeros));

    // A code the master list lacks gets a line with an empty market; bars it has stay.
    writeDailyFile("8001", NumberedBars(3));
    // The quotes around the name are dropped. Position 4 comes right after the third ordinary
    // entry, just before the tail.
    EXPECT_TRUE(InsertRegisteredStock(state, "8001,\"Itochu\",1,100", "4"));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "7203", "9984", "8001"}) + kTail);
    EXPECT_EQ(ReadCp932Lines(allistPath()).last(), "Y,8001,Itochu,1,100,");
    // The file already there for 8001 is not replaced by empty bars.
    EXPECT_EQ(ReadBytes(dailyPath("8001")), RecordBytes(NumberedBars(3)));
    // The master list had two lines; adding 8001's line makes three.
    EXPECT_EQ(state.master.AllistCount, 3);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(RegisteredListTest, InsertDivisorsFollowTheUnitAndTheCodesOfTheFirstSection)
{
    struct Case {
        const char *code;
        int unit, bt, b2;
    };
    for (const Case c : {Case{"7203", 1, 10, 100}, Case{"7203", 10, 100, 1}, Case{"7203", 100, 10, 1},
                         Case{"7203", 1000, 1, 1}, Case{"7203", 50, 1, 1}, Case{"9505", 1000, 10, 1},
                         Case{"9501", 1, 10, 1}, Case{"9511", 10, 10, 1}, Case{"9512", 10, 100, 1},
                         Case{"130A", 100, 10, 1}}) {
        // For 7203, unit 1 gives 10 and 100, units 1000 and 50 give 1 and 1. Codes such as 9505 or
        // 9512 differ: 9505 with unit 1000 gives BT 10, where 7203 gives 1.
        const DivisorPair d = InsertDivisors(c.code, c.unit);
        EXPECT_EQ(d.BT, c.bt) << c.code << " " << c.unit;
        EXPECT_EQ(d.B2, c.b2) << c.code << " " << c.unit;
    }
    // Register-all divisors depend only on the unit; unit 0 falls back to 1 and 1, like 1000.
    for (const auto &[unit, bt, b2] : {std::tuple{1, 10, 1}, {10, 1, 10}, {100, 1, 10}, {1000, 1, 1}, {0, 1, 1}}) {
        EXPECT_EQ(RegisterAllDivisors(unit).BT, bt) << unit;
        EXPECT_EQ(RegisterAllDivisors(unit).B2, b2) << unit;
    }
}

TEST_F(RegisteredListTest, InsertRefusesPlacesAmongTheTailBadCodesAndAFullList)
{
    // N counts the tail too, so with two ordinary entries position 3 is the last one accepted.
    writeMei({"1301", "9984"});  // N = 5
    writeAllist({"Y,1301,極洋,1,100,T1"});
    const auto before = snapshot();
    for (const auto &[line, position] :
         {std::pair{"7203,A,1,100", "4"}, {"7203,A,1,100", "5"}, {"7203,A,1,100", "0"}, {"72/3,A,1,100", "1"},
          {",A,1,100", "1"}, {"", "1"}}) {
        // Positions 4 and 5 are inside the tail and 0 is before entry 1. A code with a slash, an
        // empty code and an empty line are also refused.
        EXPECT_FALSE(InsertRegisteredStock(state, line, position)) << line << " at " << position;
    }
    // Each of the six refusals gives the same single message.
    EXPECT_EQ(host.messages, QStringList(6, "入力データが不正です"));
    // An empty unit or a position that isn't a number is not refused with a message; the call
    // throws PlatformError instead.
    EXPECT_THROW(InsertRegisteredStock(state, "7203,A,1,", "1"), PlatformError);
    EXPECT_THROW(InsertRegisteredStock(state, "7203,A,1,100", "x"), PlatformError);

    state.registered.RegisteredLimit = 5;
    // A limit of 5 equals the current N of 5, so the list is full. The call refuses with its own
    // message and changes nothing.
    EXPECT_FALSE(InsertRegisteredStock(state, "7203,A,1,100", "1"));
    EXPECT_EQ(host.messages.last(), "これ以上登録できません");
    EXPECT_EQ(snapshot(), before);

    // Just before the tail is accepted.
    state.registered.RegisteredLimit = 6;
    // With room for one more, position 3 (N minus 2) puts the new entry just before the tail.
    EXPECT_TRUE(InsertRegisteredStock(state, "7203,A,1,100", "3"));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "9984", "7203"}) + kTail);
}

// A code whose bar file cannot be named, or one that differs from a registered
// code only in case (the two would share one bar file), is refused by name before
// either list changes.
TEST_F(RegisteredListTest, InsertAndRenameRefuseACodeTooLongForAFileOrACaseVariant)
{
    writeMei({"1301", "ABCD", "9984"});
    writeDailyFile("ABCD", NumberedBars(5));
    writeAllist({"Y,1301,極洋,1,100,T1"});
    const auto before = snapshot();
    // 300 sevens, too long to serve as a file name.
    const QString longCode(300, u'7');
    // The message quotes only the first 40 characters of the code, then an ellipsis.
    const QString tooLong = "コード " + longCode.left(40) + "… は長すぎて足データのファイル名にできません";

    struct Case {
        const char *what;
        std::function<bool()> run;
        QString message;
    };
    const Case cases[] = {
        {"insert, long", [&] { return InsertRegisteredStock(state, longCode + ",X,1,100", "1"); }, tooLong},
        {"rename, long", [&] { return RenameRegisteredStock(state, "1", "X,C1," + longCode + ",1,1,1,100"); }, tooLong},
        {"insert, case", [&] { return InsertRegisteredStock(state, "abcd,X,1,100", "1"); },
         CaseVariantMessage("abcd", "ABCD")},
        {"rename, case", [&] { return RenameRegisteredStock(state, "3", "X,Cabcd,abcd,1,1,1,100"); },
         CaseVariantMessage("abcd", "ABCD")},
    };
    // Messages are cleared before each case, so each case must give exactly its one message and
    // leave all files as they were.
    for (const Case &c : cases) {
        host.messages.clear();
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_EQ(host.messages, QStringList{c.message}) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    EXPECT_TRUE(host.messages.last().contains("abcd"));

    // The entry's own code in another case is no second stock; the same code again
    // is what the sort later removes.
    host.messages.clear();
    // Renaming entry 2 from ABCD to abcd is accepted, because the only clash is with the entry
    // itself.
    EXPECT_TRUE(RenameRegisteredStock(state, "2", "X,Cabcd,abcd,1,1,1,100"));
    // An exact repeat of a code is not refused here; the list now holds abcd twice, and only a
    // sort removes the second.
    EXPECT_TRUE(InsertRegisteredStock(state, "abcd,X,1,100", "1"));
    EXPECT_EQ(savedCodes(), QStringList({"abcd", "1301", "abcd", "9984"}) + kTail);
}

TEST_F(RegisteredListTest, RenameCopiesTheBarsUnderTheNewCodeAndKeepsTheOldFile)
{
    writeDays(130);  // past bar 105, so the load computes indicators and signs too
    writeMei({"1301", "7203", "9984"});
    writeDailyFile("7203", NumberedBars(130));
    writeAllist({"Y,1301,極洋,1,100,T1"});

    // The new entry keeps the old entry's four middle values, 1,2,3,4, while the name, code and
    // last two fields change.
    EXPECT_TRUE(RenameRegisteredStock(state, "2", "ＡＢＣＤＥＦＧＨＩＪＫ,C7204,7204,0,1,1,100"));
    EXPECT_EQ(mei()[2], "ＡＢＣＤＥＦＧＨＩＪＫ,C7204,7204,1,2,3,4,1,1");
    // The new file is a byte-for-byte copy; the old file stays as it was.
    EXPECT_EQ(ReadBytes(dailyPath("7204")), ReadBytes(dailyPath("7203")));
    EXPECT_EQ(ReadBytes(dailyPath("7203")), RecordBytes(NumberedBars(130)));
    // A code missing from the master list gets a new line with flag Y, unit 100 from the input and
    // an empty market.
    EXPECT_EQ(ReadCp932Lines(allistPath()).last(), "Y,7204,ＡＢＣＤＥＦＧＨＩＪＫ,1,100,");

    // An existing line of the new code takes the code and name and keeps the rest.
    EXPECT_TRUE(RenameRegisteredStock(state, "1", "\"Kyokuyo\",C1301,1301,7,8,5,1000"));
    EXPECT_EQ(mei()[1], "Kyokuyo,C1301,1301,1,2,3,4,7,8");
    EXPECT_EQ(ReadCp932Lines(allistPath()).first(), "Y,1301,Kyokuyo,1,100,T1");
    EXPECT_EQ(state.master.AllistCount, 2);
    // No A1301.rnd was written, so there are no bars to copy; the message says so and the rename
    // still succeeds.
    EXPECT_EQ(host.messages, QStringList{"1301の足データを読み込めないため、1301の足データは作成されていません。"});
}

TEST_F(RegisteredListTest, RenameWithoutOldBarsChangesTheListsButWritesNoBars)
{
    writeMei({"1301", "7203"});
    writeDailyFile("7203", NumberedBars(3));  // shorter than the calendar
    writeAllist({});
    // Three bars against a five-day calendar can't be read as old bars. The lists still change,
    // but no 7204 file is written.
    EXPECT_TRUE(RenameRegisteredStock(state, "2", "X,C7204,7204,1,1,1,100"));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "7204"}) + kTail);
    EXPECT_FALSE(QFile::exists(dailyPath("7204")));
    EXPECT_EQ(host.messages, QStringList{"7203の足データを読み込めないため、7204の足データは作成されていません。"});

    const auto before = snapshot();
    host.messages.clear();
    // Entry numbers 0 and 6 fall outside 1 to N. An empty line, a code with a space and an empty
    // code are refused with the message.
    for (const auto &[number, line] : {std::pair{"0", "X,C1,1,1,1,1,1"}, {"6", "X,C1,1,1,1,1,1"},
                                       {"1", ""}, {"1", "X,C1,1 2,1,1,1,1"}, {"1", "X,C,,1,1,1,1"}})
        EXPECT_FALSE(RenameRegisteredStock(state, number, line)) << number << " " << line;
    EXPECT_EQ(host.messages, QStringList(5, "入力データが不正です"));
    // A field that must be a number and isn't makes the call throw instead of refusing.
    EXPECT_THROW(RenameRegisteredStock(state, "1", "X,C1,1,a,1,1,1"), PlatformError);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RegisteredListTest, MoveStaysAmongTheOrdinaryEntries)
{
    // N is 11 here: eight ordinary entries and the tail.
    writeMei({"A", "B", "C", "D", "E", "F", "G", "H"});  // N = 11
    // B leaves position 2 and is put back in at 5, behind E.
    EXPECT_TRUE(MoveRegisteredStock(state, "2", "5"));
    EXPECT_EQ(savedCodes(), QStringList({"A", "C", "D", "E", "B", "F", "G", "H"}) + kTail);

    const auto before = snapshot();
    // 9 is inside the tail and 0 is before entry 1, so all four moves are refused, each with the
    // same message.
    for (const auto &[from, to] : {std::pair{"2", "9"}, {"9", "2"}, {"0", "2"}, {"2", "0"}})
        EXPECT_FALSE(MoveRegisteredStock(state, from, to)) << from << " to " << to;
    EXPECT_EQ(host.messages, QStringList(4, "入力データが不正です"));
    // Moving entry 8 to entry 1 brings H to the front.
    EXPECT_TRUE(MoveRegisteredStock(state, "8", "1"));
    EXPECT_EQ(savedCodes(), QStringList({"H", "A", "C", "D", "E", "B", "F", "G"}) + kTail);
    EXPECT_NE(snapshot(), before);
}

TEST_F(RegisteredListTest, SortOrdersCodesAsTextAndDropsARepeatedCode)
{
    writeMei({"9984", "1301", "130A", "1301"});
    // A first of "1" and an empty last sort the whole list. 1301 comes before 130A because '1' is
    // lower than 'A'. The second 1301 is dropped and the count becomes 6.
    EXPECT_TRUE(SortRegisteredList(state, "1", ""));
    EXPECT_EQ(savedCodes(), QStringList({"1301", "130A", "9984"}) + kTail);
    EXPECT_EQ(mei()[0], "6,2024,1983,2024");

    struct Case {
        const char *first, *last;
        QStringList result;
    };
    const QStringList codes = {"5", "40", "3", "20", "1", "3"};
    // Text order puts "20" before "3". Entries 2 to 4 sort only 40, 3 and 20. Bounds beyond the
    // list, or a first of 0, cover all entries. Sorting the whole list gives 1,20,3,3,40,5, and
    // dropping the repeated 3 leaves five. From 5 to 5 only entry 5 is sorted, so nothing moves.
    for (const Case &c : {Case{"2", "4", {"5", "20", "3", "40", "1", "3"}},
                          Case{"-3", "99", {"1", "20", "3", "40", "5"}},
                          Case{"0", "", {"1", "20", "3", "40", "5"}},
                          Case{"1", "6", {"1", "20", "3", "40", "5"}},
                          Case{"5", "5", {"5", "40", "3", "20", "1", "3"}}}) {
        writeMei(codes);
        SortRegisteredList(state, c.first, c.last);
        EXPECT_EQ(savedCodes(), c.result + kTail) << c.first << ".." << c.last;
    }

    // A range of one entry changes no byte.
    writeMei(codes);
    const auto before = snapshot();
    // Entry 6 to the end is a single entry, so the call returns false and rewrites nothing.
    EXPECT_FALSE(SortRegisteredList(state, "6", ""));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RegisteredListTest, RegisterAllAddsFlaggedStocksWithBarsBeforeTheTailInMasterOrder)
{
    writeMei({"1301"});
    for (const char *code : {"1301", "7203", "2914", "9984", "130A"})
        writeDailyFile(code, NumberedBars(5));
    // 2914 has flag N and 8001 has no bar file. 9984's unit is empty, lowercase "y" still counts,
    // and 7203 appears twice.
    const QStringList master = {"Y,1301,極洋,1,100,T1",   "Y,7203,abc・def ghi,1,10,T1", "N,2914,JT,1,100,T1",
                                "Y,8001,伊藤忠,1,100,T1", "Y,9984,ソフトバンク,1,,T1",     "y,130a,x y,1,1,T1",
                                "Y,7203,twice,1,100,T1"};
    writeAllist(master);
    const QByteArray allistBytes = ReadBytes(allistPath());
    QList<int> done;

    // The return value counts the entries added: 7203, 9984 and 130A. The callback gets each
    // master line number in turn, 1 to 7, skipped lines included.
    EXPECT_EQ(RegisterAllFromMasterList(state, [&](int k) { done.append(k); }), 3);
    EXPECT_EQ(done, QList<int>({1, 2, 3, 4, 5, 6, 7}));
    // The empty unit makes the call name 9984 in a message; its divisors come out 1 and 10.
    EXPECT_EQ(host.messages, QStringList{"9984"});  // an empty unit: the one before holds
    const QStringList lines = mei();
    EXPECT_EQ(lines[0], "7,2024,1983,2024");
    EXPECT_EQ(savedCodes(), QStringList({"1301", "7203", "9984", "130A"}) + kTail);
    // The name "abc・def ghi" becomes full-width capitals with the dot and the space gone, cut to
    // eight characters. Only the first 7203 line is registered.
    EXPECT_EQ(lines[2], "ＡＢＣＤＥＦＧＨ,C7203,7203,0,0,0,0,1,10");
    EXPECT_EQ(lines[3], "ソフトバンク,C9984,9984,0,0,0,0,1,10");
    // "130a" is stored as 130A, and unit 1 gives the register-all divisors 10 and 1.
    EXPECT_EQ(lines[4], "ＸＹ,C130A,130A,0,0,0,0,10,1");
    // The master list is only read: its file is unchanged byte for byte, and so are its lines in
    // memory.
    EXPECT_EQ(ReadBytes(allistPath()), allistBytes);
    EXPECT_EQ(state.master.AllistLines.mid(1), master);

    // Everything is registered now; a second run saves nothing.
    const auto before = snapshot();
    // Returns 0 when there is nothing left to add, and saves nothing.
    EXPECT_EQ(RegisterAllFromMasterList(state), 0);
    EXPECT_EQ(snapshot(), before);
}

// A master-list stock whose code differs from a registered one only in case is
// named and not registered: it would share that stock's bar file.
TEST_F(RegisteredListTest, RegisterAllNamesACaseVariantAndSkipsIt)
{
    writeMei({"130a"});
    writeDailyFile("130a", NumberedBars(5));
    writeAllist({"Y,130A,X,1,100,T1"});
    const auto before = snapshot();
    // 130A differs from the registered 130a only in case, so the call adds nothing and names both
    // codes.
    EXPECT_EQ(RegisterAllFromMasterList(state), 0);
    EXPECT_EQ(host.messages, QStringList{CaseVariantMessage("130A", "130a")});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(RegisteredListTest, RegisterAllStopsAtTheLimit)
{
    writeMei({"1301"});
    for (const char *code : {"7203", "9984"})
        writeDailyFile(code, NumberedBars(5));
    writeAllist({"Y,7203,A,1,100,T1", "Y,9984,B,1,100,T1"});
    ASSERT_TRUE(LoadStockMaster(state));

    state.registered.RegisteredLimit = 5;
    // The limit leaves room for one: 7203 is added and 9984 is not.
    EXPECT_EQ(RegisterAllFromMasterList(state), 1);
    EXPECT_EQ(savedCodes(), QStringList({"1301", "7203"}) + kTail);

    const auto before = snapshot();
    // With the list already full, the call returns -1, which is unlike the 0 for nothing to add.
    // It shows the full message and saves nothing.
    EXPECT_EQ(RegisterAllFromMasterList(state), -1);
    EXPECT_EQ(host.messages, QStringList{"これ以上登録できません"});
    EXPECT_EQ(snapshot(), before);
}
