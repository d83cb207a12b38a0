/*
 * Qt Test cases that drive the installer window TForm1 by its named children (LabeledEdit1,
 * Label1, Button1, Button2) over a temporary InstallPlace. They check the caption and proposed
 * root per edition, and that a refused root leaves the window open with one message. They check
 * that an accepted root moves the shipped files, writes the launcher and closes the window, and
 * that a missing main program keeps it open. The last case has Button2 close it untouched. Each
 * case builds its own place and RecordingHost, so message counts start from zero.
 */
#include "installer/ui/installer_window.h"

#include "installer/tests/installer_fixture.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tilm;
using namespace tilm::installer;

class InstallerWindowTests : public QObject {
    Q_OBJECT

private slots:
    void proposesTheEditionsRootAndInstallsIntoTheTypedOne()
    {
        InstallPlace place;
        place.ship({"Days.dat", "TilmII"}, "x");
        RecordingHost host;
        TForm1 window(TilmIIEdition(), place.setup(), place.desktop(), host);
        window.show();
        // The wait is bounded by the hang guard's timeout, so a window that never shows fails the
        // test instead of blocking the run.
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QCOMPARE(window.windowTitle(), QStringLiteral("TilmII_Installer"));
        auto *edit = window.findChild<QLineEdit *>("LabeledEdit1");
        QVERIFY(edit->text().endsWith("/TilmII"));
        QCOMPARE(window.findChild<QLabel *>("Label1")->text(), QStringLiteral("TilmIIをインストールしますか？"));

        // A relative root is refused and the window stays.
        edit->setText("TilmII");
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        // The refused relative root is the first and only message so far.
        QCOMPARE(host.messages.size(), 1);
        QVERIFY(window.isVisible());

        edit->setText(place.drive() + "/TilmII");
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // Still one message: a complete install adds none, so any failed move or launcher write
        // would show up here.
        QCOMPARE(host.messages.size(), 1);
        QCOMPARE(place.bytes("drive/TilmII/DaysData/Days.dat"), QByteArray("Days.dat x"));
        QCOMPARE(place.bytes("drive/TilmII/TilmII"), QByteArray("TilmII x"));
        QVERIFY(QFileInfo::exists(place.desktop() + "/TilmII.desktop"));
    }

    // Started alone in its folder: the window says what is missing and stays.
    void anInstallerWithoutTheProgramSaysSoAndStays()
    {
        InstallPlace place;
        // Only the installer is shipped, so every move succeeds but the root ends without its main
        // program.
        place.ship({"TilmII_Installer"}, "x");
        RecordingHost host;
        TForm1 window(TilmIIEdition(), place.setup(), place.desktop(), host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        window.findChild<QLineEdit *>("LabeledEdit1")->setText(place.drive() + "/TilmII");
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(window.isVisible());
        // Exactly one message: no move failed, so there is no left-behind list before the
        // missing-program text.
        QCOMPARE(host.messages,
                 QStringList{MissingProgramMessage(TilmIIEdition(), place.drive() + "/TilmII/TilmII")});
        QVERIFY(!QFileInfo::exists(place.desktop() + "/TilmII.desktop"));
    }

    void closeLeavesEverythingAsItWas()
    {
        InstallPlace place;
        place.ship({"Days.dat"}, "x");
        RecordingHost host;
        TForm1 window(TilmIEdition(), place.setup(), place.desktop(), host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QCOMPARE(window.windowTitle(), QStringLiteral("TilmI_Installer"));
        QVERIFY(window.findChild<QLineEdit *>("LabeledEdit1")->text().endsWith("/TilmI"));
        // The test expects Button2 to close the window with the shipped file still in setup and
        // nothing made under drive.
        QTest::mouseClick(window.findChild<QPushButton *>("Button2"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(place.entries("setup"), QStringList{"Days.dat"});
        QVERIFY(place.entries("drive").isEmpty());
    }
};

// Because the test class is declared in this source file, its moc output is included at the end.
QTEST_MAIN(InstallerWindowTests)
#include "installer_window_tests.moc"
