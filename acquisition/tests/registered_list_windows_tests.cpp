// The six registered-list windows driven offscreen, and how the maintenance menu
// and the chart window's command box open them.
#include "acquisition/ui/registered_list_windows.h"
#include "acquisition/tests/window_checks.h"
#include "chart/tests/chart_drive.h"
#include "chart/ui/chart_window.h"
#include "core/date_list.h"
#include "core/stock_lists.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "program/maintenance_menu.h"
#include "program/tests/window_test_support.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/x_selection.h"
#include "program/ui/days_others.h"

#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <vector>

using namespace tilm;
using namespace tilm::testing;

namespace {

// An edition with Mei.dat of the codes given and the three tail entries, and a master list.
struct ListDrive : WindowFixture {
    // Makes the Zaimu and DaysData folders and writes three files: Mei.dat with every entry's six
    // values 0,0,0,0,1,1, a two-day calendar, and a master list that holds only 1301.
    explicit ListDrive(const QStringList &codes)
    {
        for (const QString &folder : {names::Zaimu, names::DaysData})
            QDir().mkpath(state.folders.RootFolder + QLatin1Char('/') + folder);
        const QStringList all = codes + QStringList{"998405", "998407", ""};
        QStringList lines{QStringLiteral("%1,2024,1983,2024").arg(all.size())};
        for (const QString &code : all)
            lines.append(QStringLiteral("N%1,C%1,%1,0,0,0,0,1,1").arg(code));
        WriteCp932Lines(path("Zaimu/Mei.dat"), lines);
        WriteCp932Lines(path("DaysData/Days.dat"), {"2", "20240304,1,0", "20240305,1,0"});
        WriteCp932Lines(state.folders.KorselFolder + "/Allist.dat", {"Y,1301,極洋,1,100,T1"});
        LoadStockMaster(state);
        LoadAllist(state);
        // All three loads run, so the windows start with the state they would find in the program.
        LoadDateList(state);  // as the main window's activation leaves it
    }
    QString path(const QString &relative) const { return ResolvePath(state.folders.RootFolder, relative); }
    QStringList meiAli() const { return ReadCp932Lines(path("MeiAli.csv")); }
    // Entries 1 to StockCount, the tail included.
    QStringList codes() const { return state.registered.StockCodes.mid(1, state.registered.StockCount); }
};

QString memoText(QWidget *window)
{
    return child<QPlainTextEdit>(window, "Memo1")->toPlainText();
}

}  // namespace

class RegisteredListWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Fixed font substitutions keep the label and line checks the same on every machine.
    void initTestCase() { InstallFontSubstitutions(); }

    void windowsHaveTheirCaptionsAndPlaces()
    {
        ListDrive d({"1301"});
        WindowFactories windows;
        AddRegisteredListWindows(windows, d.state);
        const QStringList expected = {"TDaysOthersDel",     "TDaysOthersInsert",  "TDaysOthersRename",
                                      "TDaysOthersExchange", "TDaysOthersSeiretu", "TDaysOthersAllistToMei"};
        // An empty fault list means the table holds exactly these six window names.
        const QStringList faults = WindowTableFaults(windows, expected);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(" | ")));
    }

    // A list longer than the memo: every window keeps its controls inside, and
    // its memo shows whole lines at the top and scrolled to any line.
    void aLongListShowsWholeLinesInsideTheWindow()
    {
        QStringList codes;
        // Forty codes, 1301 to 1340, make the memo's text longer than its visible area.
        for (int code = 1301; code < 1341; ++code)
            codes << QString::number(code);
        ListDrive d(codes);
        // Only the four windows that show the list in a memo are built here.
        const std::vector<std::unique_ptr<MeiAliWindow>> windows = [&] {
            std::vector<std::unique_ptr<MeiAliWindow>> made;
            made.emplace_back(new TDaysOthersDel(d.state));
            made.emplace_back(new TDaysOthersInsert(d.state));
            made.emplace_back(new TDaysOthersRename(d.state));
            made.emplace_back(new TDaysOthersExchange(d.state));
            return made;
        }();
        for (const auto &window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), tilm::testing::kHangGuardMs));
            const QString name = window->objectName();
            QCOMPARE(Misplaced(window.get()), QStringList());
            QCOMPARE(ClippedLabels(window.get()), QStringList());
            QScrollBar *bar = window->Memo1->verticalScrollBar();
            QVERIFY2(bar->maximum() > 0, qPrintable(name));
            // Checks the top, one step down, the middle and the bottom; at each of them no visible
            // line may be cut.
            for (const int at : {0, 1, bar->maximum() / 2, bar->maximum()}) {
                bar->setValue(at);
                QVERIFY2(CutLines(window.get()).isEmpty(),
                         qPrintable(name + " at " + QString::number(at) + ": " + CutLines(window.get()).join(", ")));
            }
            // Each window is closed before the next one is shown.
            window->close();
        }
    }

    void deleteShowsTheListAndTheListAfterEachDeletion()
    {
        ListDrive d({"1301", "7203"});
        TDaysOthersDel window(d.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QCOMPARE(d.meiAli().first(), QString("1 N1301,C1301,1301,1,1,1,100"));
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));
        // Edit1 gets the focus once the window is shown, so a code can be typed straight away.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), window.Edit1, tilm::testing::kHangGuardMs);

        window.Edit1->setText("1301");
        click(&window, "Button1");
        // An accepted delete clears Edit1. MeiAli.csv is rewritten and the memo is refilled from
        // it; four lines remain, one code plus the tail.
        QVERIFY(window.Edit1->text().isEmpty());
        QCOMPARE(d.meiAli().first(), QString("1 N7203,C7203,7203,1,1,1,1000"));
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));
        QCOMPARE(d.meiAli().size(), 4);
        QVERIFY(window.isVisible());
        click(&window, "Button2");
        QVERIFY(!window.isVisible());
    }

    void insertKeepsARefusedLineAndClearsAnAcceptedOne()
    {
        ListDrive d({"1301"});
        TDaysOthersInsert window(d.state);
        window.show();
        window.Edit1->setText("7203,トヨタ自動車株式会社,1,100");
        window.Edit2->setText("3");  // N - 1
        click(&window, "Button1");
        // N is 4 here, so position 3 is the first tail place; the insert is refused and the typed
        // line kept.
        QCOMPARE(d.host.messages, QStringList{"入力データが不正です"});
        QCOMPARE(window.Edit1->text(), QString("7203,トヨタ自動車株式会社,1,100"));
        QVERIFY(window.Button1->isEnabled());

        window.Edit2->setText("x");
        click(&window, "Button1");
        // A position that isn't a number makes the platform show its own error, which adds a
        // second message, and the button stays usable.
        QCOMPARE(d.host.messages.size(), 2);  // the platform's message
        QVERIFY(window.Button1->isEnabled());

        window.Edit2->setText("1");
        click(&window, "Button1");
        QVERIFY(window.Edit1->text().isEmpty() && window.Edit2->text().isEmpty());
        QVERIFY(window.Button1->isEnabled());
        // Inserted at position 1; the name is cut to its first eight characters.
        QCOMPARE(d.meiAli().first(), QString("1 トヨタ自動車株式,C7203,7203,10,1,1,100"));
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));
    }

    void renameChangesTheEntryAndItsMemoOffersCopyAndCutOnlyForASelection()
    {
        ListDrive d({"1301", "7203"});
        // Empty mime data leaves nothing to paste.
        QApplication::clipboard()->setMimeData(new QMimeData);
        TDaysOthersRename window(d.state);
        window.show();
        // An empty clipboard: paste is off, and a paste that comes anyway does nothing.
        QVERIFY(!window.Copy1->isEnabled() && !window.Cut1->isEnabled() && !window.N1->isEnabled());
        QCOMPARE(window.PopupMenu1->actions().size(), 3);
        // Calling the paste handler directly, with nothing to paste, leaves the memo as it was.
        window.N1Click();
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));

        QTextCursor cursor = window.Memo1->textCursor();
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        window.Memo1->setTextCursor(cursor);
        // OnPopup sets which items are enabled from the current selection and the clipboard.
        window.OnPopup();
        QVERIFY(window.Copy1->isEnabled() && window.Cut1->isEnabled());
        window.Copy1->trigger();
        QCOMPARE(QApplication::clipboard()->text(), d.meiAli().first());
        window.Cut1->trigger();
        // After the cut nothing is selected, but the clipboard has text, so only paste is enabled.
        QVERIFY(!window.Copy1->isEnabled() && !window.Cut1->isEnabled() && window.N1->isEnabled());
        window.N1->trigger();
        // Pasting puts the cut line back, so the memo again matches MeiAli.csv.
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));

        window.Edit1->setText("2");
        window.Edit2->setText("新社名,C7204,7204,0,1,1,100");
        click(&window, "Button1");
        QVERIFY(window.Edit1->text().isEmpty() && window.Edit2->text().isEmpty());
        QCOMPARE(d.meiAli().value(1), QString("2 新社名,C7204,7204,1,1,1,100"));
        QCOMPARE(memoText(&window), d.meiAli().join("\n"));
    }

    void exchangeMovesAndShowsTheListAgainAlsoAfterARefusal()
    {
        ListDrive d({"1301", "7203", "9984"});
        TDaysOthersExchange window(d.state);
        window.show();
        window.Edit1->setText("1");
        window.Edit2->setText("3");
        click(&window, "Button1");
        // Entry 1 moved to 3: 1301 now sits after 9984.
        QCOMPARE(d.codes(), QStringList({"7203", "9984", "1301", "998405", "998407", ""}));
        QVERIFY(memoText(&window).startsWith("1 N7203,"));

        window.Edit2->setText("4");
        click(&window, "Button1");
        // With N of 6, position 4 is in the tail; the move is refused, and the memo still shows
        // the list.
        QCOMPARE(d.host.messages, QStringList{"入力データが不正です"});
        QVERIFY(memoText(&window).startsWith("1 N7203,"));
    }

    void sortStartsFromOneAndClosesWhenDone()
    {
        ListDrive d({"9984", "1301", "7203"});
        TDaysOthersSeiretu window(d.state);
        window.show();
        // The start field begins at 1, so a click sorts from the first entry.
        QCOMPARE(window.Edit1->text(), QString("1"));
        click(&window, "Button1");
        QVERIFY(!window.isVisible());
        QCOMPARE(d.codes(), QStringList({"1301", "7203", "9984", "998405", "998407", ""}));

        window.show();
        window.Edit1->setText("a");
        // "a" isn't a number; the platform's message appears and the window stays open.
        click(&window, "Button1");  // the platform's message; the window stays
        QVERIFY(window.isVisible());
        QCOMPARE(d.host.messages.size(), 1);
    }

    void registerAllWorksWhenShownAndClosesOrStaysOpenAtTheLimit()
    {
        ListDrive d({});
        // An empty bar file for 1301 is enough for register-all to take 1301 from the master list;
        // the file closes at the end of the statement.
        QFile(d.path("DaysData/A1301.rnd")).open(QIODevice::WriteOnly);
        TDaysOthersAllistToMei window(d.state);
        window.show();
        // Showing the window starts register-all, and the window closes once it is done.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), tilm::testing::kHangGuardMs);
        QCOMPARE(d.codes(), QStringList({"1301", "998405", "998407", ""}));
        // The master list has one line, so the progress bar ends at 1.
        QCOMPARE(window.ProgressBar1->value(), 1);
        QCOMPARE(window.Label1->text(), QString("AllistToMei実行中。しばらくお待ちください"));

        // A limit of 4 equals N (no codes plus the tail), so the list is already full.
        d.state.registered.RegisteredLimit = 4;
        TDaysOthersAllistToMei full(d.state);
        full.show();
        QTRY_COMPARE_WITH_TIMEOUT(d.host.messages, QStringList{"これ以上登録できません"}, tilm::testing::kHangGuardMs);
        QVERIFY(full.isVisible());
        // When the list is full the label lacks the wait notice, and the window stays open.
        QCOMPARE(full.Label1->text(), QString("AllistToMei実行中"));
    }

    void menuButtonsOpenTheWindowsAndTheMenuStays()
    {
        ListDrive d({"1301"});
        WindowFactories windows;
        AddRegisteredListWindows(windows, d.state);
        TDaysOthers menu(d.state, windows);
        menu.show();
        CloseEveryDialog opened(&menu);
        QStringList expected;
        for (const OthersButton &b : OthersButtons()) {
            // Buttons for windows not in this table are skipped. Each click must add exactly one
            // class and leave the menu shown.
            if (!windows.contains(b.window))
                continue;
            child<QPushButton>(&menu, qPrintable(b.name))->click();
            expected << "tilm::" + b.window;
            QCOMPARE(opened.classes, expected);
            QVERIFY(menu.isVisible());
        }
        QCOMPARE(expected.size(), 6);
        QCOMPARE(d.host.messages, QStringList());
    }

    void chartCommandSakujoOpensTheDeleteWindow()
    {
        ChartDrive drive(3, 150);
        WindowFactories windows;
        AddRegisteredListWindows(windows, drive.state);
        TDaysDisp chart(drive.state);
        chart.setMaintenanceWindows(windows);
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart, tilm::testing::kHangGuardMs));
        QString opened;
        // Runs when the next delete window opens as a modal: it keeps the memo text and closes the
        // window so the command can return.
        OnNextModal<TDaysOthersDel>([&](TDaysOthersDel *w) {
            opened = memoText(w);
            w->close();
        });
        auto *edit = child<QLineEdit>(&chart, "Edit1");
        edit->setFocus();
        // Typing "sakujo" and Return in the chart's command box opens the delete window from the
        // maintenance table.
        QTest::keyClicks(edit, "sakujo");
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(opened.startsWith("1 "));
        // The list was already there, so no message says it hasn't been made yet.
        QVERIFY2(!drive.host.messages.join("").contains("まだ作成されていません"), qPrintable(drive.host.messages.join("|")));
    }

    // The rename window beside a program that holds the copy and never
    // answers: opened while it holds it, its memo's pop-up menu asks it
    // nothing (its count of asks), the paste item enabled.
    void renameAsksNoCopierThatNeverAnswers()
    {
        // Needs a real display shared with a second program that holds the copy.
        TILM_RUN_ON_A_SHARED_DISPLAY();
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        ListDrive d({"1301", "7203"});
        TDaysOthersRename window(d.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        // The paste item appears enabled once in the memo's pop-up menu, while the holder was
        // asked nothing.
        QCOMPARE(ItemEnabledInMenuOver(window.Memo1->viewport(), QStringLiteral("N1")), 1);
        QCOMPARE(copier.count(), 0);
    }
};

QTEST_MAIN(RegisteredListWindowsTest)
#include "registered_list_windows_tests.moc"
#include "platform/tests/hang_guard.h"
