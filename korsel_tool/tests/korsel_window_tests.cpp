/*
 * Drives the KorselV24 window through Qt Test against a temporary drive, a host that records what
 * it tells the user, and a fixed clock. Each test writes the files it needs, builds TForm1, shows
 * it and clicks buttons found by their object names. The recorded messages show what the window
 * reported and in what order; file checks on the exchange folder show what a run wrote or left
 * unwritten.
 */
#include "korsel_tool/ui/korsel_window.h"

#include "korsel_tool/tests/korsel_fixture.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tilm;
using namespace tilm::korsel;

class KorselWindowTests : public QObject {
    Q_OBJECT

private slots:
    // 開始 writes the day, shows its lines and closes the tool.
    void startRunsTheDayAndCloses()
    {
        TempDrive drive;
        drive.writeMaster({QStringLiteral("Y,7203,トヨタ,1,100,東PR")});
        drive.writeSheet({SheetLine("7203", QStringLiteral("トヨタ"), QStringLiteral("東証PR"), "3000", "2990",
                                    "3010", "2980", "2000")});
        RecordingHost host;
        FixedClock clock(QDate(2024, 3, 15), QTime(18, 0));
        TForm1 window(QStringLiteral("KorselV24"), drive.folders, clock, host);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("KorselV24"));
        // The guard bounds the wait, so a window that never appears fails the test instead of
        // hanging it.
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));

        QTest::mouseClick(window.findChild<QPushButton *>("button2"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // The sheet row's 2000 shows as 20 here, beside the master list's 100.
        QCOMPARE(window.findChild<QPlainTextEdit *>("Memo1")->toPlainText(),
                 QStringLiteral("7203,トヨタ,2990,3010,2980,3000,20,東PR"));
        QVERIFY(QFileInfo::exists(drive.exchange("afdata240315.dat")));
        QCOMPARE(drive.bytes("DComplete.txt"), QByteArray("DownloadComplete\r\n"));
        // The window still closed with this message recorded, so reporting the missing VoskI
        // program does not stop the run.
        QCOMPARE(host.messages, QStringList{NotFoundMessage(drive.root() + "/VoskI/VoskI")});
    }

    // A missing master list is told as the window opens, before any run; 開始
    // then builds the list from the sheet without telling it again.
    void aMissingMasterListIsToldWhenTheWindowOpens()
    {
        TempDrive drive;
        drive.writeSheet({SheetLine("7203", QStringLiteral("トヨタ"), QStringLiteral("東証PR"), "3000", "2990",
                                    "3010", "2980", "2000")});
        RecordingHost host;
        FixedClock clock(QDate(2024, 3, 15), QTime(18, 0));
        TForm1 window(QStringLiteral("KorselV24"), drive.folders, clock, host);
        const QString missing = NotFoundMessage(drive.exchange("Allist.dat"));
        // The message is already recorded before show(), so the constructor is what reports it.
        QCOMPARE(host.messages, QStringList{missing});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));

        QTest::mouseClick(window.findChild<QPushButton *>("button2"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // The rebuilt list holds the same line that the first test wrote as its master.
        QCOMPARE(ReadCp932Lines(drive.exchange("Allist.dat")), QStringList{QStringLiteral("Y,7203,トヨタ,1,100,東PR")});
        // The Allist.dat message appears once only; the run did not report it again.
        QCOMPARE(host.messages, (QStringList{missing, NotFoundMessage(drive.root() + "/VoskI/VoskI")}));
    }

    // A run that fails says why and leaves only 終了.
    void aFailedRunLeavesOnlyTheCloseButton()
    {
        TempDrive drive;
        RecordingHost host;
        // No master list and no sheet are written, so the run must fail.
        FixedClock clock;
        TForm1 window(QStringLiteral("KorselV24"), drive.folders, clock, host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        auto *start = window.findChild<QPushButton *>("button2");
        QTest::mouseClick(start, Qt::LeftButton);
        // The window stays open after the failure, but the start button it hid on the click stays
        // hidden.
        QVERIFY(window.isVisible());
        QVERIFY(!start->isVisible());
        QCOMPARE(host.messages.size(), 2);  // no master list, then no sheet
        QVERIFY(host.messages[1].contains("Stocks.csv"));
        // A failed run writes no completion file.
        QVERIFY(!QFileInfo::exists(drive.exchange("DComplete.txt")));
        QTest::mouseClick(window.findChild<QPushButton *>("button1"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(KorselWindowTests)
#include "korsel_window_tests.moc"
