/*
 * Checks the tool's run end to end on a temporary drive. It covers the day file and master list
 * built from a mixed sheet, a run without a master list, failing runs that must leave every file
 * as it was, the start of the main program, and FileCut's cutting. Each test writes its inputs
 * through TempDrive and runs RunKorsel with a fixed clock and a RecordingHost. It then compares
 * the files' bytes or lines and the host's messages.
 */
#include "korsel_tool/korsel_run.h"

#include "core/day_quote_file.h"
#include "korsel_tool/tests/korsel_fixture.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::korsel;

namespace {

// Fixed so that the day file's name is known: 5 March 2024 gives afdata240305.dat.
const FixedClock kMarch5{QDate(2024, 3, 5), QTime(15, 30)};

// Turns UTF-8 literals into QString, so the Japanese text compares equal.
QString Text(const char *utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(KorselRun, TurnsTheSheetIntoTheDayFileAndUpdatesTheMasterList)
{
    TempDrive drive;
    drive.writeMaster({
        Text("Y,1301,極洋,1,100,東証"),
        Text("N,1377,サカタのタネ,1,100,東PR"),
        Text("Y,9983,ﾕﾆｸﾛ,1,100,東PR"),
        Text("Y,1301,重複行,1,100,東PR"),
        Text("Y,1302,\"A,B\",1,100,東PR"),
        Text("Y,1303,短い行"),
    });
    drive.writeSheet({
        SheetLine("0001", Text("日経平均"), Text("東証"), "38000.5", "37900.1", "38100.2", "37800.3", "-"),
        SheetLine("\"1301\"", Text("\"極洋\""), Text("\"東証PR\""), "3900", "3850", "3950", "3840", "12345"),
        SheetLine("1332", "abcdefghij", Text("名証"), "800", "790", "810", "780", "150"),
        SheetLine("1377", Text("サカタのタネ"), Text("東証PR"), "3000", "2990", "3010", "2980", "4000"),
        SheetLine("1380", Text("新規福"), Text("福証"), "-", "x", "y", "z", "w"),
        SheetLine("1381", Text("新規札"), Text("札証"), "500", "500", "500", "500", "-"),
        SheetLine("1382", Text("新規ST"), Text("東証ST"), "1", "1", "1", "1", "100"),
        SheetLine("1383", Text("新規GR"), Text("東証GR"), "1", "1", "1", "1", "100"),
        SheetLine("1384", Text("新規東証"), Text("東証"), "1", "1", "1", "1", "100"),
        Text("1400,短い行,東証"),
        SheetLine("1401", Text("\"カンマ,入り\""), Text("東証"), "1", "1", "1", "1", "100"),
        SheetLine(Text("１４０２"), Text("全角コード"), Text("東証"), "1", "1", "1", "1", "100"),
        SheetLine("0002", "TOPIX", Text("東証"), "2700", "2690", "2710", "2680", "-"),
    });
    RecordingHost host;
    // No main program exists under the drive, so the run also ends with a not-found message.
    const KorselOutcome outcome = RunKorsel(QStringLiteral("KorselV24"), drive.folders, kMarch5, host);

    // The master list: names and markets from the sheet, new listings appended,
    // the later duplicate gone, the unreadable lines written back as they were.
    EXPECT_EQ(ReadCp932Lines(drive.exchange("Allist.dat")), (QStringList{
        Text("Y,1301,極洋,1,100,東PR"),
        Text("N,1377,サカタのタネ,1,100,東PR"),
        Text("Y,9983,ユニクロ,1,100,東PR"),
        Text("Y,1302,\"A,B\",1,100,東PR"),
        Text("Y,1303,短い行"),
        Text("Y,1332,ＡＢＣＤＥＦＧＨ,1,100,名２"),
        Text("Y,1380,新規福,1,100,福岡"),
        Text("Y,1381,新規札,1,100,札幌"),
        Text("Y,1382,新規ＳＴ,1,100,東ST"),
        Text("Y,1383,新規ＧＲ,1,100,東GR"),
        Text("Y,1384,新規東証,1,100,東証"),
    }));

    // The day file: plain form, sheet order, indices renamed and not divided, a
    // "-" price zeroes all five numbers, flagged stocks count hundreds.
    const QStringList day = {
        Text("998407,日経平均,37900.1,38100.2,37800.3,38000.5,0,東証"),
        Text("1301,極洋,3850,3950,3840,3900,123.45,東PR"),
        Text("1332,ＡＢＣＤＥＦＧＨ,790,810,780,800,1.5,名２"),
        Text("1377,サカタのタネ,2990,3010,2980,3000,4000,東PR"),
        Text("1380,新規福,0,0,0,0,0,福岡"),
        Text("1381,新規札,500,500,500,500,0,札幌"),
        Text("1382,新規ＳＴ,1,1,1,1,1,東ST"),
        Text("1383,新規ＧＲ,1,1,1,1,1,東GR"),
        Text("1384,新規東証,1,1,1,1,1,東証"),
        Text("998405,ＴＯＰＩＸ,2690,2710,2680,2700,0,東証"),
    };
    // The volume column traces VolumesInHundreds: for Y rows 12345 becomes 123.45 and 150 becomes
    // 1.5, the N row 1377 keeps 4000, and the index lines keep 0.
    EXPECT_EQ(outcome.dayLines, day);
    EXPECT_EQ(outcome.dayFilePath, drive.exchange("afdata240305.dat"));
    // The written bytes are these lines encoded in code page 932, each ended by CRLF.
    EXPECT_EQ(drive.bytes("afdata240305.dat"), EncodeCp932(day.join("\r\n") + "\r\n"));
    // The marker holds DownloadComplete followed by CRLF.
    EXPECT_EQ(drive.bytes("DComplete.txt"), QByteArray("DownloadComplete\r\n"));

    // The daily input reads back what the sheet said.
    const QList<DayQuote> read = ReadDayQuoteFile(outcome.dayFilePath);
    ASSERT_EQ(read.size(), day.size());
    EXPECT_EQ(read[0].code, "998407");
    EXPECT_DOUBLE_EQ(read[0].price, 38000.5);
    // ReadDayQuoteFile gives 1000 where the file holds 0 on an index line.
    EXPECT_DOUBLE_EQ(read[0].volume, 1000);  // index lines carry no volume
    EXPECT_EQ(read[1].code, "1301");
    EXPECT_EQ(read[1].name, Text("極洋"));
    EXPECT_DOUBLE_EQ(read[1].open, 3850);
    EXPECT_DOUBLE_EQ(read[1].high, 3950);
    EXPECT_DOUBLE_EQ(read[1].low, 3840);
    EXPECT_DOUBLE_EQ(read[1].price, 3900);
    EXPECT_DOUBLE_EQ(read[1].volume, 123.45);
    EXPECT_EQ(read[1].market, Text("東PR"));
    EXPECT_DOUBLE_EQ(read[3].volume, 4000);
    EXPECT_EQ(read[9].code, "998405");

    // The three lines of the sheet and the two of the master list that could
    // not be read whole are reported once, before anything was written; the
    // missing main program is reported after.
    EXPECT_EQ(outcome.skipped.size(), 5);
    ASSERT_EQ(host.messages.size(), 2);
    for (const char *line : {"Allist.dat 5 行目", "Allist.dat 6 行目", "Stocks.csv 11 行目", "Stocks.csv 12 行目",
                             "Stocks.csv 13 行目"})
        EXPECT_TRUE(host.messages[0].contains(Text(line))) << line;
    // The path is the program folder followed by the program name VoskI.
    EXPECT_EQ(host.messages[1], NotFoundMessage(drive.root() + "/VoskI/VoskI"));
}

TEST(KorselRun, WithoutAMasterListEveryStockIsNewAndAnEmptySheetGivesAnEmptyDayFile)
{
    TempDrive drive;
    drive.writeSheet({SheetLine("0002", "TOPIX", Text("東証"), "2700", "2690", "2710", "2680", "-"),
                      SheetLine("7203", Text("トヨタ"), Text("東証PR"), "3000", "2990", "3010", "2980", "2000")});
    RecordingHost host;
    RunKorsel(QStringLiteral("KorselV24"), drive.folders, kMarch5, host);
    // The missing master list is reported first; the run still writes a list built from the sheet,
    // without TOPIX, whose code becomes six characters long.
    ASSERT_FALSE(host.messages.isEmpty());
    EXPECT_EQ(host.messages[0], NotFoundMessage(drive.exchange("Allist.dat")));
    EXPECT_EQ(ReadCp932Lines(drive.exchange("Allist.dat")), QStringList{Text("Y,7203,トヨタ,1,100,東PR")});
    EXPECT_EQ(ReadCp932Lines(drive.exchange("afdata240305.dat"))[1], Text("7203,トヨタ,2990,3010,2980,3000,20,東PR"));

    // Only the header is left, so the next day's file exists but is empty, and the master list
    // stays as the first run left it.
    drive.writeSheet({});
    RunKorsel(QStringLiteral("KorselV24"), drive.folders, FixedClock(QDate(2024, 3, 6), QTime()), host);
    EXPECT_TRUE(QFileInfo::exists(drive.exchange("afdata240306.dat")));
    EXPECT_TRUE(drive.bytes("afdata240306.dat").isEmpty());
    EXPECT_EQ(ReadCp932Lines(drive.exchange("Allist.dat")), QStringList{Text("Y,7203,トヨタ,1,100,東PR")});
}

// A run that fails ends before anything is written: the master list keeps its
// bytes, no day file appears and the marker keeps what the main program left.
TEST(KorselRun, AFailedRunWritesNothing)
{
    // messagePart is a piece of text that the thrown PlatformError must contain.
    struct Case {
        const char *what;
        QStringList sheet;  // empty: no sheet at all
        const char *messagePart;
    };
    const QList<Case> cases = {
        {"no sheet", {}, "Stocks.csv"},
        {"volume no number",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", Text("約100"))},
         "Stocks.csv 2 行目: '約100'"},
        {"price no number",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", "100"),
          SheetLine("1332", Text("ニッスイ"), Text("東証PR"), "8OO", "790", "810", "780", "100")},
         "Stocks.csv 3 行目: '8OO'"},
        // Numbers a bar record cannot hold (they were written out as "inf").
        {"volume beyond any market",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", QString(400, u'9'))},
         "Stocks.csv 2 行目: '999"},
        {"price beyond a record", {SheetLine("1301", Text("極洋"), Text("東証PR"), "2147483647", "3850", "3950", "3840", "1")},
         "Stocks.csv 2 行目: '2147483647'"},
        // Its names would all become garbage in Allist.dat.
        {"sheet saved in code page 932",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", "100")},
         "UTF-8"},
        // The index series are not in the master list, only in the day file.
        {"index name the code page lacks",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", "100"),
          SheetLine("0001", Text("日経平均\U0001F600"), Text("東証"), "39000", "38500", "39500", "38400", "-")},
         "\U0001F600"},
        {"index market the code page lacks",
         {SheetLine("1301", Text("極洋"), Text("東証PR"), "3900", "3850", "3950", "3840", "100"),
          SheetLine("0002", Text("TOPIX"), Text("東証\u2603"), "2700", "2650", "2750", "2640", "-")},
         "\u2603"},
    };
    // Each case gets a fresh drive whose marker already reads DownloadNonComplete, so any write of
    // the marker would show.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDrive drive;
        drive.writeMaster({Text("Y,1301,ｷｮｸﾖｳ,1,100,東証")});
        WriteCp932Lines(drive.exchange("DComplete.txt"), {"DownloadNonComplete"});
        if (!c.sheet.isEmpty())
            drive.writeSheet(c.sheet);
        // Re-encodes the written UTF-8 sheet in code page 932, so reading it as UTF-8 must fail.
        if (QString(c.what) == "sheet saved in code page 932") {
            QFile f(drive.exchange("Stocks.csv"));
            const QByteArray utf8 = drive.bytes("Stocks.csv");
            f.open(QIODevice::WriteOnly);
            f.write(EncodeCp932(QString::fromUtf8(utf8)));
        }
        // The master list's bytes before the run, compared after it.
        const QByteArray master = drive.bytes("Allist.dat");
        RecordingHost host;
        try {
            RunKorsel(QStringLiteral("KorselV24"), drive.folders, kMarch5, host);
            // Reached only when no PlatformError was thrown.
            ADD_FAILURE() << "the run did not fail";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains(Text(c.messagePart))) << e.text().toStdString();
        }
        EXPECT_EQ(drive.bytes("Allist.dat"), master);
        EXPECT_FALSE(QFileInfo::exists(drive.exchange("afdata240305.dat")));
        EXPECT_EQ(drive.bytes("DComplete.txt"), QByteArray("DownloadNonComplete\r\n"));
    }
}

TEST(KorselRun, StartsTheMainProgramOfItsVariantInItsFolder)
{
    TempDrive drive;
    drive.writeSheet({});
    drive.writeMaster({});
    QDir(drive.root()).mkdir("VoskI");
    const QString started = drive.root() + "/VoskI/started.txt";
    QFile script(drive.root() + "/VoskI/VoskI");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its argument count and working directory to a temporary file and then
    // renames it, so the poll below never reads a half-written file.
    script.write("#!/bin/sh\necho \"$# $(pwd)\" > started.tmp && mv started.tmp started.txt\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    RecordingHost host;
    RunKorsel(QStringLiteral("KorselV24"), drive.folders, kMarch5, host);
    // Polls every 20 ms until the file appears or the hang guard's time runs out, since
    // startDetached does not wait for the script.
    QDeadlineTimer deadline(tilm::testing::kHangGuardMs);
    while (!QFileInfo::exists(started) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile out(started);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Zero arguments, and the program folder, in canonical form, as the working directory.
    EXPECT_EQ(QString::fromUtf8(out.readAll()).trimmed(), "0 " + QFileInfo(drive.root() + "/VoskI").canonicalFilePath());
    // The master list and sheet are empty, so nothing is skipped and no message is expected.
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join('\n').toStdString();

    // A program that cannot be started, another variant's missing program, and
    // a caption that starts nothing.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QList<std::pair<const char *, QString>> cases = {
        {"KorselV24", drive.root() + "/VoskI/VoskI" + Text("を起動できません")},
        {"KorselMo", NotFoundMessage(drive.root() + "/VoskI/MorvekI")},
        {"KorselTest", QString()},
    };
    for (const auto &[caption, message] : cases) {
        RecordingHost h;
        RunKorsel(QString::fromUtf8(caption), drive.folders, kMarch5, h);
        // KorselTest has no main program, so its run must leave no message at all.
        EXPECT_EQ(h.messages, message.isEmpty() ? QStringList() : QStringList{message}) << caption;
    }
}

TEST(KorselRun, FileCutKeepsQuotedFieldsWholeAndCountsWhatTheLineHad)
{
    struct Case {
        const char *line;
        int n;
        QStringList fields;  // 1..n
        int count;
        bool comma;
    };
    // In "b""c" the doubled quote toggles twice and vanishes, giving bc, and the trailing comma
    // closes an empty third field; in x,y,z,"1,2" the quoted comma lies past n, so it is not
    // flagged.
    const QList<Case> cases = {
        {"a,b,c", 3, {"a", "b", "c"}, 3, false},
        {"a,b,c,d,e", 3, {"a", "b", "c"}, 3, false},
        {"a,b", 4, {"a", "b", "", ""}, 2, false},
        {"", 2, {"", ""}, 1, false},
        {"\"a\",\"b\"\"c\",", 3, {"a", "bc", ""}, 3, false},
        {"x,\"1,234\",y", 3, {"x", "1,234", "y"}, 3, true},
        {"x,y,z,\"1,2\"", 3, {"x", "y", "z"}, 3, false},
        {"x,\"open,", 3, {"x", "open,", ""}, 2, true},
    };
    for (const Case &c : cases) {
        const CutLine cut = FileCut(c.n, QString::fromUtf8(c.line));
        // Entry 0 of every cut is the empty placeholder, so an empty QString is put in front of
        // the expected fields.
        EXPECT_EQ(cut.fields, QStringList{QString()} + c.fields) << c.line;
        EXPECT_EQ(cut.count, c.count) << c.line;
        EXPECT_EQ(cut.commaInField, c.comma) << c.line;
    }
}
