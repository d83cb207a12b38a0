/*
 * Drives the trade-record window TDaysRecord against TradeRecord.dat in a temporary drive. Each
 * test writes the file through TestDrive, opens and shows the window, then checks the memo lines,
 * the caret, what the buttons do, the messages the recording host collects and what ends up on
 * disk. RecordDrive points the program state at the edition folder so the window finds the file.
 * Memo and Click reach the window's children by object name, so renaming those controls breaks the
 * tests.
 */
#include "core/helpers.h"
#include "program/trade_record.h"
#include "program/ui/record_window.h"
#include "program/ui/tests/test_drive.h"
#include "platform/ui/tests/window_placement.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The header line each written file starts with; tests expect it back unchanged, and a first line
// holding only its first field is refused on save.
const QString kHeader = QStringLiteral("資本金1000000円,　売買単位100000円,　現金1000000円, 買い残0,　信用取引する");
const QString kFile = QStringLiteral("TilmII/Zaimu/TradeRecord.dat");

struct RecordDrive : TestDrive {
    RecordDrive()
    {
        state.folders.EditionName = QStringLiteral("TilmII");
        state.folders.RootFolder = path(QStringLiteral("TilmII"));
    }
};

QPlainTextEdit *Memo(TDaysRecord &w)
{
    return w.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
}

void Click(TDaysRecord &w, const char *name)
{
    QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)), Qt::LeftButton);
}

}  // namespace

class RecordWindowTests : public QObject {
    Q_OBJECT

private slots:
    void everyControlLiesInsideTheWindow()
    {
        RecordDrive drive;
        drive.write(kFile, {kHeader});
        TDaysRecord w(drive.state);
        w.show();
        QCOMPARE(Misplaced(&w), QStringList());
    }

    void opensRenumberedWithTheCaretOnTheLastLine()
    {
        RecordDrive drive;
        drive.write(kFile, {kHeader, QStringLiteral("8,20161202,3656ＫＬＡＢ,105,1000,450,20161214,500,49300,0"),
                            QStringLiteral("3,20161203,7203トヨタ,1,1,1,0,1,-10000,0")});
        TDaysRecord w(drive.state);
        w.show();
        const QStringList lines = w.memoLines();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], kHeader);
        // The window renumbers from 1, pads the fields and turns the last field into a running
        // balance: 1000000 + 49300 = 1049300 here, then 1049300 - 10000 = 1039300 on the next
        // line.
        QCOMPARE(lines[1], QStringLiteral("1    ,20161202 ,3656ＫＬＡＢ         ,105  ,1000   ,450     ,20161214 ,500     ,49300     ,1049300"));
        QVERIFY(lines[2].startsWith(QStringLiteral("2    ,20161203 ,7203トヨタ")));
        QVERIFY(lines[2].endsWith(QStringLiteral(",-10000    ,1039300")));
        // The caret starts at the start of block 2, the third and last line.
        QCOMPARE(Memo(w)->textCursor().blockNumber(), 2);
        QCOMPARE(Memo(w)->textCursor().positionInBlock(), 0);
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("保存して終了"));
    }

    void sortButtonsShareTheToggle()
    {
        RecordDrive drive;
        drive.write(kFile, {kHeader, QStringLiteral("1,20170105,7203トヨタ,1,1,1,0,1,100,0"),
                            QStringLiteral("2,20161202,9984ソフトバンク,1,1,1,20161210,1,200,0"),
                            QStringLiteral("3,20161130,7203トヨタ,1,1,1,0,1,300,0")});
        TDaysRecord w(drive.state);
        w.show();
        // Rows are told apart by their profits; field 1 holds each line's position before the sort.
        const auto order = [&w](int field) {
            QStringList values;
            for (const QString &line : w.memoLines().mid(1))
                values << ParseTradeLine(line)[field];
            return values.join('/');
        };
        // Stock 7203 rows come first, the older buy (profit 300) before the newer (100), then
        // stock 9984 (200).
        Click(w, "Button2");  // by stock
        QCOMPARE(order(9), QStringLiteral("300/100/200"));
        QCOMPARE(order(1), QStringLiteral("3/1/2"));
        Click(w, "Button2");  // back to buy date
        QCOMPARE(order(9), QStringLiteral("300/200/100"));
        // After the first sort the rows hold 1, 2, 3 for profits 300, 100, 200, so buy-date order
        // 300, 200, 100 reads 1/3/2.
        QCOMPARE(order(1), QStringLiteral("1/3/2"));
        // The two rows with sell date 0 come before the one sold on 20161210.
        Click(w, "Button3");  // by sell date, open positions first
        QCOMPARE(order(9), QStringLiteral("300/100/200"));
        QCOMPARE(w.memoLines().first(), kHeader);
    }

    void refusedSaveKeepsTheWindowAndTheEdits()
    {
        RecordDrive drive;
        drive.write(kFile, {kHeader});
        TDaysRecord w(drive.state);
        w.show();
        Memo(w)->setPlainText(QStringLiteral("資本金1000000円\n1,20161202,A,1,1,1,0,1,5,0"));
        Click(w, "Button1");
        QVERIFY(w.isVisible());
        QCOMPARE(w.memoLines().size(), 2);
        QCOMPARE(drive.host.messages, QStringList{QStringLiteral("1行目の形式が違います。保存できません")});
        QCOMPARE(drive.read(kFile), QStringList{kHeader});

        // A full-width comma inside a field is refused with its own message.
        Memo(w)->setPlainText(kHeader + QStringLiteral("\n1,20161202,Ａ，Ｂ,1,1,1,0,1,5,0"));
        Click(w, "Button1");
        QVERIFY(w.isVisible());
        QCOMPARE(drive.host.messages.last(), QStringLiteral("memoに漢字の\"，\"が含まています。保存できません"));

        // A header alone is accepted: the window closes with Accepted and the file is rewritten
        // with just that line.
        Memo(w)->setPlainText(kHeader);
        Click(w, "Button1");
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(drive.read(kFile), QStringList{kHeader});
    }

    // A line the reader refuses: the file is shown as it stands with the line
    // named, the caret on it; the save refuses it again, and once mended it is
    // saved and the next opening renumbers.
    void aDamagedLineIsShownNamedAndCanBeMended()
    {
        RecordDrive drive;
        // A date with a letter in it and only five fields, which the reader refuses.
        const QString bad = QStringLiteral("1,2026121x,1301極洋,100,1000");
        drive.write(kFile, {kHeader, bad});
        TDaysRecord w(drive.state);
        w.show();
        QCOMPARE(w.memoLines(), (QStringList{kHeader, bad}));
        const QString named = DamagedLineMessage(TradeRecordPath(drive.state), 2, bad);
        QCOMPARE(drive.host.messages,
                 QStringList{named + QStringLiteral("\nファイルの行をそのまま表示しています。直してから保存してください。")});
        QCOMPARE(Memo(w)->textCursor().blockNumber(), 1);

        // Saving the unchanged text fails with the same named line and leaves the file as it was.
        Click(w, "Button1");
        QVERIFY(w.isVisible());
        QCOMPARE(drive.host.messages.last(), named + QStringLiteral("\n保存できません"));
        QCOMPARE(drive.read(kFile), (QStringList{kHeader, bad}));

        const QString mended = QStringLiteral("1,20261210,1301極洋,100,1000,1,0,1,0,0");
        Memo(w)->setPlainText(kHeader + QLatin1Char('\n') + mended);
        Click(w, "Button1");
        QVERIFY(!w.isVisible());
        QCOMPARE(drive.read(kFile), (QStringList{kHeader, mended}));
        // The successful save adds no message, and reopening the mended file adds none either.
        QCOMPARE(drive.host.messages.size(), 2);

        TDaysRecord again(drive.state);
        again.show();
        QVERIFY(again.memoLines()[1].startsWith(QStringLiteral("1    ,20261210 ,1301極洋")));
        QCOMPARE(drive.host.messages.size(), 2);
    }

    void missingFileShowsThePlatformError()
    {
        // No file is written, so opening fails with one message naming the file and an empty memo.
        RecordDrive drive;
        TDaysRecord w(drive.state);
        w.show();
        QCOMPARE(drive.host.messages.size(), 1);
        QVERIFY(drive.host.messages.first().contains(QStringLiteral("TradeRecord.dat")));
        QVERIFY(w.memoLines().isEmpty());
    }
};

QTEST_MAIN(RecordWindowTests)
#include "record_window_tests.moc"
