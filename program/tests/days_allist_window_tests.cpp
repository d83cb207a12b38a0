// The master-list editor and its exit dialog, driven offscreen.
#include "core/helpers.h"
#include "program/tests/window_test_support.h"
#include "program/allist_editor.h"
#include "core/box_numbers.h"
#include "program/ui/days_allist.h"
#include "platform/textfile.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/x_selection.h"

#include <QAction>
#include <QFontDialog>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The four lines written as Allist.dat in CP932 before each editor opens. Two lines share code
// 1301 and differ only in flag and name, and the first line has code 9984. Tests compare the memo
// against this exact order and against index-based rearrangements of it, so changing a line or its
// position changes those expectations.
const QStringList kAllist = {
    "Y,9984,ソフトバンクＧ,1,100,T1",
    "Y,1301,極洋B,1,100,T1",
    "N,1301,極洋,1,100,T1",
    "Y,1301,極洋A,1,100,T1",
};

// Each instance is a fresh offscreen editor over the fixture's program state. The list file lives
// in the state's KorselFolder. `path` is initialised before the constructor body runs, so it is
// ready when the file is written.
struct Editor : WindowFixture {
    QString path = state.folders.KorselFolder + "/Allist.dat";
    std::unique_ptr<TDaysAllist> window;

    // The file has to be written before the window is constructed, because the tests expect the
    // memo to be filled, or the missing-file message to be recorded, without any further call.
    // Passing false leaves no file behind.
    explicit Editor(bool withFile = true)
    {
        if (withFile)
            WriteCp932Lines(path, kAllist);
        window = std::make_unique<TDaysAllist>(state);
        window->show();
    }
    // The lookups go by objectName, and findChild returns nullptr for an unknown name. A renamed
    // widget or action therefore crashes the test at the call instead of failing a comparison.
    QPlainTextEdit *memo() const { return window->findChild<QPlainTextEdit *>("Memo1"); }
    QAction *item(const char *name) const { return window->findChild<QAction *>(name); }
    // Splitting an empty memo gives one empty string rather than an empty list. That is why the
    // emptiness checks compare toPlainText() with an empty QString instead of using memoLines().
    QStringList memoLines() const { return memo()->toPlainText().split('\n'); }
    // appendPlainText starts a new paragraph, so the added line becomes the last element of
    // memoLines().
    void appendLine(const QString &line) { memo()->appendPlainText(line); }
};

}  // namespace

class DaysAllistTest : public QObject {
    Q_OBJECT
private slots:
    // Save2 writes the memo back to the file and reloads the program's master list, without
    // closing the editor and without any message.
    void opensTheFileAndSavesEdits()
    {
        Editor e;
        QCOMPARE(e.window->windowTitle(), QString("Allist"));
        QCOMPARE(e.memoLines(), kAllist);
        e.appendLine("Y,7203,トヨタ,1,100,T1");
        e.item("Save2")->trigger();
        QCOMPARE(ReadCp932Lines(e.path), kAllist + QStringList{"Y,7203,トヨタ,1,100,T1"});
        QVERIFY(e.window->isVisible());
        // the program's master list is reloaded from what was saved
        QCOMPARE(e.state.master.AllistCount, 5);
        QCOMPARE(e.state.master.AllistCodes[5], QString("7203"));
        QCOMPARE(e.state.master.AllistFields[5][3], QString("トヨタ"));
        QVERIFY(e.host.messages.isEmpty());
    }

    // With no file, the editor opens with an empty memo and records exactly one message, and that
    // message names the file.
    void missingFileLeavesTheMemoEmpty()
    {
        Editor e(false);
        QCOMPARE(e.memo()->toPlainText(), QString());
        QCOMPARE(e.host.messages.size(), 1);
        QVERIFY(e.host.messages.first().contains("Allist.dat"));
    }

    // Button3 keeps the editor open and writes nothing. Button1 saves and then closes. Button2
    // closes without saving.
    void exitDialogAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<bool>("saved");
        QTest::newRow("終了しない") << "Button3" << true << false;
        QTest::newRow("保存して終了") << "Button1" << false << true;
        QTest::newRow("保存せずに終了") << "Button2" << false << false;
    }
    // Closing an edited editor raises the TSAVEWIN dialog modally inside close(). The handler must
    // therefore be registered before close() is called, or the modal dialog would wait with no one
    // to answer it.
    void exitDialogAnswers()
    {
        QFETCH(QString, button);
        QFETCH(bool, staysOpen);
        QFETCH(bool, saved);
        Editor e;
        e.appendLine("Y,7203,トヨタ,1,100,T1");
        const QStringList edited = e.memoLines();

        QString caption;
        OnNextModal<TSAVEWIN>([&](TSAVEWIN *dialog) {
            caption = dialog->windowTitle();
            dialog->findChild<QPushButton *>(button)->click();
        });
        e.window->close();

        QCOMPARE(caption, QString("終了確認"));
        QCOMPARE(e.window->isVisible(), staysOpen);
        QCOMPARE(e.memoLines(), edited);  // the edits are still there when it stays open
        QCOMPARE(ReadCp932Lines(e.path), saved ? edited : kAllist);
        // This fixture never loads the master list at construction, so the count stays 0 unless
        // the save ran. A save reloads it to the five edited lines.
        QCOMPARE(e.state.master.AllistCount, saved ? int(edited.size()) : 0);  // reloaded only when saved
    }

    // Escape goes through the same close path, so the exit dialog appears here too. Its "do not
    // exit" answer leaves the window shown.
    void escapeAsksToo()
    {
        Editor e;
        ClickOnNextModal<TSAVEWIN>("Button3");
        QTest::keyClick(e.window.get(), Qt::Key_Escape);
        QVERIFY(e.window->isVisible());
    }

    // Removing the whole folder makes the write fail. Even when the answer is "save and exit", the
    // editor stays open and exactly one message reports the failed save.
    void saveThatFailsKeepsTheEditorOpen()
    {
        Editor e;
        QDir(e.state.folders.KorselFolder).removeRecursively();
        ClickOnNextModal<TSAVEWIN>("Button1");
        e.window->close();
        QVERIFY(e.window->isVisible());
        QCOMPARE(e.host.messages.size(), 1);
    }

    // On the four lines ordered 0,1,2,3, N3 gives 2,3,1,0: the N line for code 1301 first, then
    // 極洋A and 極洋B, then 9984. N4 then leaves 2,3,0. N5 puts the line whose quoted last field is
    // 300 before the one with 1200.
    void popupCommandsReorderTheLines()
    {
        Editor e;
        e.item("N3")->trigger();
        QCOMPARE(e.memoLines(), (QStringList{kAllist[2], kAllist[3], kAllist[1], kAllist[0]}));
        e.item("N4")->trigger();
        QCOMPARE(e.memoLines(), (QStringList{kAllist[2], kAllist[3], kAllist[0]}));

        const QStringList quotes = {"a,b,c,d,e,f,\"1200\"", "a,b,c,d,e,f,\"300\""};
        e.memo()->setPlainText(quotes.join('\n'));
        e.item("N5")->trigger();
        QCOMPARE(e.memoLines(), (QStringList{quotes[1], quotes[0]}));
        QVERIFY(e.host.messages.isEmpty());
    }

    // Each failing command reports through host.messages and leaves the memo text as it was. The
    // message names the memo's line number and text rather than the file's line, which matters
    // once a sort has made the two differ.
    void failingCommandsLeaveTheMemoAlone()
    {
        Editor e;
        // 出来高ソート on the intact master list: the file is not called damaged;
        // the memo's line without a volume is named, the memo keeps its text.
        e.item("N5")->trigger();
        QCOMPARE(e.memoLines(), kAllist);
        QCOMPARE(e.host.messages, QStringList{MemoNoVolumeMessage(1, kAllist[0])});
        // After ソート the memo's lines are no longer the file's: the memo's line is named.
        e.item("N3")->trigger();
        const QStringList sorted = e.memoLines();
        e.memo()->setPlainText((QStringList{"a,b,c,d,e,f,\"1200\""} + sorted).join('\n'));
        e.item("N5")->trigger();
        QCOMPARE(e.memoLines(), QStringList{"a,b,c,d,e,f,\"1200\""} + sorted);
        QCOMPARE(e.host.messages.last(), MemoNoVolumeMessage(2, sorted[0]));
        e.host.messages.clear();
        e.memo()->clear();
        e.item("N4")->trigger();
        QCOMPARE(e.memo()->toPlainText(), QString());
        QCOMPARE(e.host.messages, QStringList{"Allistに銘柄の行がありません"});
    }

    // Rejecting the font dialog does not keep the old font. The memo gets a fixed family at 11
    // pixels.
    void cancelledFontDialogGivesTahoma()
    {
        Editor e;
        OnNextModal<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
        e.item("Font1")->trigger();
        QCOMPARE(e.memo()->font().family(), QString("Tahoma"));
        QCOMPARE(e.memo()->font().pixelSize(), 11);
    }

    // The selection-dependent items start disabled. Invoking aboutToShow directly runs the popup's
    // enable refresh without showing a menu. After del1 removes all text, the undo item Cancel1
    // becomes enabled, and triggering it restores the four original lines.
    void editItemsFollowTheSelection()
    {
        Editor e;
        QVERIFY(!e.item("Copy2")->isEnabled());
        QVERIFY(!e.item("Cancel1")->isEnabled());
        e.memo()->selectAll();
        auto *popup = e.window->findChild<QMenu *>("PopupMenu1");
        QMetaObject::invokeMethod(popup, "aboutToShow");
        for (const char *name : {"Cut1", "Copy1", "del1", "Cut2", "Copy2", "Delete1"})
            QVERIFY2(e.item(name)->isEnabled(), name);
        e.item("del1")->trigger();
        QCOMPARE(e.memo()->toPlainText(), QString());
        QVERIFY(e.item("Cancel1")->isEnabled());
        for (const char *name : {"Cut1", "Copy1", "del1", "Cut2", "Copy2", "Delete1"})
            QVERIFY2(!e.item(name)->isEnabled(), name);
        e.item("Cancel1")->trigger();
        QCOMPARE(e.memoLines(), kAllist);
    }

    // The dialog has no close button, so only its three buttons end it. show() resets SaveAnswer
    // to 0, which is why the answer is set to 5 first. Each button stores its answer (1, 2 or 0)
    // and hides the dialog.
    void exitDialogAlone()
    {
        TSAVEWIN dialog;
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        for (const auto &[button, answer] : {std::pair{"Button1", 1}, {"Button2", 2}, {"Button3", 0}}) {
            dialog.SaveAnswer = 5;
            dialog.show();
            QCOMPARE(dialog.SaveAnswer, 0);
            dialog.findChild<QPushButton *>(button)->click();
            QCOMPARE(dialog.SaveAnswer, answer);
            QVERIFY(!dialog.isVisible());
        }
    }

    // Allist表示 beside a program that holds the copy and never answers:
    // opened while it holds it, its pop-up and edit menus ask it nothing (its
    // count of asks), their paste items enabled; 貼り付け waits with the
    // window's events going on, shows its note, and Esc stops the paste, not
    // the window: the list as it was.
    void aCopierThatNeverAnswersHoldsNothingUp()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        SetWaitForAnotherProgram(kPatientWaits);
        // The copy must already be held before the editor is built, so its menus are created and
        // shown while the other program owns the copy.
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        Editor e;
        QVERIFY(QTest::qWaitForWindowExposed(e.window.get(), tilm::testing::kHangGuardMs));
        const BoxAnswers ok(QMessageBox::Ok);
        auto *edit = e.window->findChild<QMenu *>(QStringLiteral("F21"));
        QVERIFY(edit);
        QCOMPARE(ItemEnabledWhenShown([edit] { edit->popup(QPoint(10, 10)); }, QStringLiteral("Paste1")), 1);
        QCOMPARE(ItemEnabledInMenuOver(e.memo()->viewport(), QStringLiteral("N1")), 1);
        // A count of 0 shows that enabling Paste1 and N1 did not need any request to the holder.
        QCOMPARE(copier.count(), 0);

        QVERIFY(PasteWaitsAndStops(e.memo(), [&e] { e.item("N1")->trigger(); }));
        QVERIFY(e.window->isVisible());
        // The stopped paste leaves the four original lines, and no message box text was recorded.
        QCOMPARE(e.memoLines(), kAllist);
        QVERIFY(ok.texts().isEmpty());
    }
};

QTEST_MAIN(DaysAllistTest)
#include "days_allist_window_tests.moc"
#include "platform/tests/hang_guard.h"
