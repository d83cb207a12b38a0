// The rebuild, day-count, blanking and transfer windows driven offscreen, and
// how the maintenance menu and the chart window's command box open them.
#include "acquisition/tests/window_checks.h"
#include "acquisition/ui/bar_file_windows.h"
#include "chart/tests/chart_drive.h"
#include "chart/ui/chart_window.h"
#include "input/tests/sample_drive.h"
#include "platform/paths.h"
#include "platform/tests/hang_guard.h"
#include "platform/ui/modal_answer.h"
#include "platform/textfile.h"
#include "program/maintenance_menu.h"
#include "program/ui/days_others.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// A generated edition on a drive that DriveRoot() names.
struct Drive : SampleDrive {
    // TILM_DRIVE is set in the constructor, so every later DriveRoot() in the test resolves to
    // this drive's temporary folder. Because a second Drive overwrites it,
    // receiveRefusesItsOwnFolderAndClosesAfterAReceive sets it back after building its source
    // drive.
    explicit Drive(const QString &edition = QStringLiteral("TilmII"), int stocks = 4, int days = 300)
        : SampleDrive(WithEdition(edition, stocks, days))
    {
        qputenv("TILM_DRIVE", dir.path().toUtf8());
    }
    // WithEdition is static so it can build the options inside the initializer list, before the
    // SampleDrive base exists. It starts from Options(stocks, days) and changes only editionName.
    static SampleEditionOptions WithEdition(const QString &edition, int stocks, int days)
    {
        SampleEditionOptions options = Options(stocks, days);
        options.editionName = edition;
        return options;
    }
    // Resolves a path under the edition's data root; for example, data("WeekData/Week.dat") names
    // the weekly calendar.
    QString data(const QString &relative) const { return ResolvePath(state.folders.DataRoot, relative); }
    // Every file of the edition with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        // Walks every file under RootFolder, subfolders included, keyed by full path. Comparing
        // two snapshots therefore catches any added, removed or rewritten file.
        QDirIterator it(state.folders.RootFolder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files[file] = BytesOf(file);
        }
        return files;
    }
};

// A host through which the test acts while a long run lets events through.
struct ActingHost : RecordingHost {
    // Tests read eventRuns inside this callback to act at a chosen point of a long run.
    std::function<void()> during;  // run at each processEvents
    void processEvents() override
    {
        // The recording host's own processing runs first, so the callback sees the state that
        // follows it.
        RecordingHost::processEvents();
        if (during)
            during();
    }
};

// Falls back to a QLabel only when no QLineEdit has that object name, so a check can name a field
// without knowing which kind the window uses.
QString text(QWidget *window, const char *name)
{
    if (auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name)))
        return edit->text();
    return child<QLabel>(window, name)->text();
}

}  // namespace

class BarFileWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the factory table against the six class names, then the defaults: the blanking
    // window's date range, and the transfer window's source (the data root) and destination (the
    // drive's Vosk folder).
    void windowsHaveTheirCaptionsTextsAndPlaces()
    {
        Drive d;
        WindowFactories windows;
        AddBarFileWindows(windows, d.state);
        const QStringList expected = {"TDaysToWeeks",         "TDaysToMonth",     "TDaysOthersDaysNo",
                                      "TDaysOthersDataClear", "TDaysOthersTenso", "TDaysOthersUkeire"};
        const QStringList faults = WindowTableFaults(windows, expected);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(" | ")));
        TDaysToMonth month(d.state);
        QCOMPARE(text(&month, "Label1"), QString("日足データから月足データを作成しますか？"));
        QCOMPARE(month.Button1->text() + month.Button2->text(), QString("するしない"));
        TDaysOthersDataClear clear(d.state);
        QCOMPARE(text(&clear, "Edit2") + "," + text(&clear, "Edit3"), QString("19830101,20240305"));
        TDaysOthersTenso send(d.state);
        QCOMPARE(text(&send, "Edit3"), d.state.folders.DataRoot);
        QCOMPARE(text(&send, "Edit4"), DriveRoot() + "/Vosk");
        // A second transfer window built after EditionName becomes UlI defaults to the drive's Ul
        // folder, so the destination is taken from the edition name when the window is built.
        d.state.folders.EditionName = "UlI";
        TDaysOthersTenso fromUl(d.state);
        QCOMPARE(text(&fromUl, "Edit4"), DriveRoot() + "/Ul");
    }

    void rebuildAsksElsewhereAndNoChangesNothing()
    {
        Drive d;
        const QMap<QString, QByteArray> before = d.snapshot();
        TDaysToWeeks window(d.state);
        window.show();
        // Polls, up to the hang guard, until both buttons are enabled, because the window is not
        // ready for a click right after show.
        QTRY_VERIFY_WITH_TIMEOUT(window.Button1->isEnabled() && window.Button2->isEnabled(), kHangGuardMs);
        QVERIFY(window.isVisible());
        click(&window, "Button2");
        QVERIFY(!window.isVisible());
        // The no button must hide the window and leave every file of the edition byte-identical.
        QCOMPARE(d.snapshot(), before);

        TDaysToWeeks yes(d.state);
        yes.show();
        QTRY_VERIFY_WITH_TIMEOUT(yes.Button1->isEnabled(), kHangGuardMs);
        // The yes button runs the weekly rebuild. The window hides, its progress line holds the
        // weekly text, Week.dat has more than its count line, and no message is raised.
        click(&yes, "Button1");
        QVERIFY(!yes.isVisible());
        QVERIFY(yes.Edit1->text().startsWith("週足株価データを作成しています。"));
        QVERIFY(ReadCp932Lines(d.data("WeekData/Week.dat")).size() > 1);
        QCOMPARE(d.host.messages, QStringList());
    }

    void voskRebuildsAtTheFirstActivationAndClosesItself()
    {
        Drive d("Vosk");
        TDaysToMonth window(d.state);
        window.show();
        // The Vosk edition asks nothing: the monthly window rebuilds on its own after show and
        // then hides.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);
        QCOMPARE(d.state.barKind.MonthlyFlag, uint8_t(1));
        QVERIFY(QFile::exists(d.data("MonthData/Month.dat")));
        QCOMPARE(QDir(d.data("MonthData")).entryList({"*.rnd"}).size(), d.state.registered.StockCount);
    }

    // The rebuild cannot be stopped: a close during it (close box or Escape) is
    // refused, the window says why on itself (no box that would hold up the
    // rebuild) and goes on; it closes once the rebuild has ended.
    void closeDuringTheRebuildSaysItCannotBeInterrupted_data()
    {
        // The rows cover the weekly window closed by its close box, the monthly window closed by
        // Escape, and the Vosk monthly window, which starts without a click.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<bool>("escape");
        QTest::newRow("weekly, close box") << "TilmII" << false << false;
        QTest::newRow("monthly, Escape") << "TilmII" << true << true;
        QTest::newRow("monthly without the question, close box") << "Vosk" << true << false;
    }
    void closeDuringTheRebuildSaysItCannotBeInterrupted()
    {
        QFETCH(QString, edition);
        QFETCH(bool, monthly);
        QFETCH(bool, escape);
        Drive d(edition);
        ActingHost host;
        d.state.host = &host;
        // Held as the shared base type so that both kinds go through the same checks of Label2,
        // Edit1 and Button1.
        std::unique_ptr<PeriodRebuildWindow> window;
        if (monthly)
            window = std::make_unique<TDaysToMonth>(d.state);
        else
            window = std::make_unique<TDaysToWeeks>(d.state);
        const QString notice = QStringLiteral("作成中は中断できません。作成が終わると閉じます。");
        // Label2 starts empty, so the notice seen later can only come from the refused close.
        QCOMPARE(window->Label2->text(), QString());

        bool stayedOpen = false, noticeShown = false;
        QString stepAfter;
        // At the third event run the close is tried from inside the rebuild and its result
        // recorded at once. At the fifth run the progress text is saved to prove the rebuild went
        // on after the refusal.
        host.during = [&] {
            if (host.eventRuns == 3) {
                if (escape)
                    QTest::keyClick(window.get(), Qt::Key_Escape);
                else
                    window->close();
                stayedOpen = window->isVisible();
                noticeShown = window->Label2->text() == notice;
            } else if (host.eventRuns == 5) {
                stepAfter = window->Edit1->text();  // the rebuild went on
            }
        };
        window->show();
        // Only editions other than Vosk ask first, so only they need Button1 clicked.
        if (edition != QLatin1String("Vosk")) {
            QTRY_VERIFY_WITH_TIMEOUT(window->Button1->isEnabled(), kHangGuardMs);
            click(window.get(), "Button1");
        }
        // The window hiding by itself after the refused close shows that it closes once the
        // rebuild ends.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kHangGuardMs);
        QVERIFY(stayedOpen);
        QVERIFY(noticeShown);
        QVERIFY2(stepAfter.contains(QStringLiteral("株価データを作成しています。")), qPrintable(stepAfter));
        const QString folder = monthly ? QStringLiteral("MonthData") : QStringLiteral("WeekData");
        QCOMPARE(QDir(d.data(folder)).entryList({"*.rnd"}).size(), d.state.registered.StockCount);
        QCOMPARE(host.messages, QStringList());
        QVERIFY(Misplaced(window.get()).isEmpty());
    }

    void dayCountShowsTheTypedDateAndTakesOnlyTheCountLessOne()
    {
        Drive d;
        const int count = d.state.dates.DateCount;
        TDaysOthersDaysNo window(d.state);
        window.show();
        // Edit1 shows DateCount and Label3 the date text at that position. Typing a number into
        // Edit2 shows that position's date in Label4, and a number past the count blanks it.
        QCOMPARE(text(&window, "Edit1"), QString::number(count));
        QCOMPARE(text(&window, "Label3"), d.state.dates.DateTexts[count]);
        QTest::keyClicks(window.Edit2, "5");
        QCOMPARE(text(&window, "Label4"), d.state.dates.DateTexts[5]);
        window.Edit2->setText(QString::number(count + 1));
        QCOMPARE(text(&window, "Label4"), QString());
        // The count itself is refused by writing the failure text into Edit2. Text that is not a
        // number raises one message and leaves the window open.
        window.Edit2->setText(QString::number(count));
        click(&window, "Button1");
        QCOMPARE(window.Edit2->text(), QString("失敗"));
        window.Edit2->setText("x");
        click(&window, "Button1");
        QCOMPARE(d.host.messages.size(), 1);
        QVERIFY(window.isVisible());
        window.Edit2->setText(QString::number(count - 1));
        // The last date text is taken before the click, because the expected message names the
        // date the click removes.
        const QString dropped = d.state.dates.DateTexts[count].trimmed();
        click(&window, "Button1");
        QVERIFY(!window.isVisible());
        // Days.dat's first line holds the new count.
        QCOMPARE(ReadCp932Lines(d.daysList()).first(), QString::number(count - 1));
        // 変換 says what it did.
        QCOMPARE(d.host.messages.size(), 2);
        // For a count of 300, the message says day 300 was removed, Days.dat now ends at day 299,
        // and the next input goes to day 300.
        QCOMPARE(d.host.messages[1], QStringLiteral("Days.dat から日番号 %1 の %2 を取り除きました。Days.dat は日番号 %3 までになり、次の入力は日番号 %1 に入ります。")
                                         .arg(count)
                                         .arg(dropped)
                                         .arg(count - 1));
    }

    void blankingClearsTheCodeFieldOnceDone()
    {
        Drive d;
        // Blanks the second registered code. The daily file keeps all DateCount bars, and its last
        // bar's close becomes 0.
        const QString code = d.state.registered.StockCodes[1];
        TDaysOthersDataClear window(d.state);
        window.show();
        window.Edit1->setText(code);
        click(&window, "Button1");
        QCOMPARE(window.Edit1->text(), QString());
        const std::vector<TBarRecord> bars = RecordsOf(d.daily(code));
        QCOMPARE(int(bars.size()), d.state.dates.DateCount);
        QCOMPARE(bars.back().Close, 0);
    }

    void sendSaysWhenTheFoldersAreOneAndPointsAtTheDriveAfterARun()
    {
        Drive d;
        TDaysOthersTenso window(d.state);
        window.show();
        // A destination equal to the data root with a trailing slash is refused, and the refusal
        // is written into Edit1, so the comparison ignores the slash.
        window.Edit1->setText("1");
        window.Edit4->setText(d.state.folders.DataRoot + "/");
        click(&window, "Button1");
        QCOMPARE(window.Edit1->text(), QString("無意味です。"));
        // The destination's DaysData is made beforehand. After the run it holds two files, Edit4
        // shows the drive root and Button1 is enabled again.
        QDir().mkpath(DriveRoot() + "/Vosk/DaysData");
        window.Edit1->setText("1");
        window.Edit4->setText(DriveRoot() + "/Vosk");
        click(&window, "Button1");
        QCOMPARE(QDir(DriveRoot() + "/Vosk/DaysData").entryList(QDir::Files).size(), 2);
        QCOMPARE(window.Edit4->text(), DriveRoot() + "/");
        QVERIFY(window.Button1->isEnabled());
    }

    void receiveRefusesItsOwnFolderAndClosesAfterAReceive()
    {
        Drive d;
        TDaysOthersUkeire window(d.state);
        window.show();
        // The receive window's source defaults to the drive's VoskI folder.
        QCOMPARE(window.Edit2->text(), DriveRoot() + "/VoskI");
        // The edition's own root folder, even with a trailing slash, is refused in Edit1, and the
        // window stays open.
        window.Edit2->setText(d.state.folders.RootFolder + "/");
        click(&window, "Button1");
        QCOMPARE(window.Edit1->text(), QString("無意味です"));
        QVERIFY(window.isVisible());

        Drive source("VoskI", 4, 320);
        // Building the source drive pointed TILM_DRIVE at its own folder, so it is set back to the
        // receiving drive's folder.
        qputenv("TILM_DRIVE", d.dir.path().toUtf8());
        window.Edit2->setText(source.state.folders.DataRoot);
        click(&window, "Button1");
        QVERIFY(!window.isVisible());
        // After the receive, Days.dat is byte-identical to the source's, and the loaded date count
        // becomes the source's 320.
        QCOMPARE(BytesOf(d.daysList()), BytesOf(source.daysList()));
        QCOMPARE(d.state.dates.DateCount, 320);
    }

    void menuButtonsAndTensoOpenTheWindows()
    {
        Drive d;
        WindowFactories windows;
        AddBarFileWindows(windows, d.state);
        QStringList expected;
        // Each button whose window is in this table is clicked on a fresh menu. CloseEveryDialog
        // records and closes the dialogs that open. Exactly one must open, of the button's class,
        // and the menu stays visible unless the button's around value is CloseMenuAfter.
        for (const OthersButton &b : OthersButtons()) {
            if (!windows.contains(b.window))
                continue;
            TDaysOthers menu(d.state, windows);
            menu.show();
            CloseEveryDialog opened(&menu);
            child<QPushButton>(&menu, qPrintable(b.name))->click();
            QCOMPARE(opened.classes, QStringList{"tilm::" + b.window});
            QCOMPARE(menu.isVisible(), b.around != OthersAround::CloseMenuAfter);
            expected << b.window;
        }
        // Six menu buttons must have matched windows from this table.
        QCOMPARE(expected.size(), 6);
        QCOMPARE(d.host.messages, QStringList());

        // The chart window's command box is checked next: typing tenso and Return opens the
        // transfer window modally, and OnNextModal saves its source field and closes it.
        ChartDrive drive(3, 150);
        AddBarFileWindows(windows, drive.state);
        TDaysDisp chart(drive.state);
        chart.setMaintenanceWindows(windows);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart, tilm::testing::kHangGuardMs));
        QString source;
        OnNextModal<TDaysOthersTenso>([&](TDaysOthersTenso *w) {
            source = w->Edit3->text();
            w->close();
        });
        auto *edit = child<QLineEdit>(&chart, "Edit1");
        edit->setFocus();
        QTest::keyClicks(edit, "tenso");
        QTest::keyClick(edit, Qt::Key_Return);
        // The source must be the chart drive's data root, and no message may say that something
        // has not been created yet.
        QCOMPARE(source, drive.state.folders.DataRoot);
        QVERIFY2(!drive.host.messages.join("").contains("まだ作成されていません"), qPrintable(drive.host.messages.join("|")));
    }
};

QTEST_MAIN(BarFileWindowsTest)
#include "bar_file_windows_tests.moc"
