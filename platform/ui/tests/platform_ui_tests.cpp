// The helpers every window uses: a platform error ends a handler with its
// message and never leaves it; a close during a window's run waits for its end;
// the host's stop flag is cleared by the outermost run alone, and a stop ends a
// run quietly; a progress line stands over a memo and leaves its lines; a paste
// with an empty clipboard does nothing and its items are disabled; Qt's
// own buttons read Japanese; a window that cannot be created is reported, not
// shown; a memo shown from a file that has changed under it copies no other
// lines, and a long copy is read only when it is pasted: no field's menu reads
// it, a field reads no more of it than it holds, in this program or another of
// the suite, and another program gets its UTF-8 bytes; a paste or drop into a
// memo takes the whole text or none and says why, and a window deleted
// under the word ends cleanly; a drop leaves the window or program it came from whole, and a text
// dragged out of a memo stays in it wherever it lands outside; a copier that
// does not answer or hand its text over is said in a memo and a field alike,
// and an empty copy pastes nothing; another program's copy is read off the
// window's thread on the display the program shows on, ends whole or as it
// was with a word whatever the copier does (bad_copier), the window ticking
// meanwhile, stops at Esc or its note's button, the paste items asking no
// copier, ends with its window (a close, a question, a minimize, the program's
// end), and leaves no transfer half-way for the copier, and so is another
// program's drop; a text in pieces is counted as Qt decodes it.
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/find_dialog.h"
#include "platform/ui/long_run.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/off_thread.h"
#include "platform/ui/progress_line.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/tests/window_placement.h"
#include "platform/ui/text_memo.h"
#include "platform/ui/x_selection.h"
#include "platform/ui/window_slots.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The bytes this process has read so far (its read calls, from any file).
qint64 BytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A report shown from its file and copied whole: the clipboard holds a promise
// of its text (more than a memo copies at once).
struct CopiedReport {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("report"));
    QString text;
    RecordingHost host;
    LineMemo memo;

    explicit CopiedReport(int lines)
    {
        const QStringList report = ReportLines(lines, 40);
        WriteCp932Lines(path, report);
        text = report.join(QLatin1Char('\n'));
        memo.setShownAgain(QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください"));
        if (ReadFileIntoStore(host, *memo.store(), path)) {
            memo.selectAll();
            memo.copy();
        }
    }
    static const PromisedText *promise() { return qobject_cast<const PromisedText *>(QApplication::clipboard()->mimeData()); }
};

// A promise asked for its text as another program asks for it, through the
// system's clipboard.
class AskedPromise : public PromisedText {
public:
    using PromisedText::PromisedText;
    QVariant asked(QMetaType type) const { return retrieveData(QStringLiteral("text/plain"), type); }
};

QString Digest(const QString &text)
{
    return QStringLiteral("%1 %2").arg(text.size()).arg(
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

QString FieldText(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        return rich->toPlainText();
    return QString();
}

// Runs `story` on a memo of each kind: the plain one and the rich text one (the
// chart's), which takes plain text as every memo does.
template <typename Story>
void OnEachKindOfMemo(const Story &story)
{
    TextMemo plain;
    story(plain);
    CheckedMemo<QTextEdit> rich;
    rich.setAcceptRichText(false);
    story(rich);
}

// A memo holding "前後" and a line edit holding a stock's line, shown on the
// display with the checked pastes, for the pastes of another program's copy
// into either; the words each paste says, answered.
struct MemoAndField {
    TextMemo memo;
    QLineEdit field;
    BoxAnswers ok{QMessageBox::Ok};
    bool shown = false;

    MemoAndField()
    {
        InstallCheckedPastes();
        memo.setPlainText(QStringLiteral("前後"));
        field.setText(QStringLiteral("7203 トヨタ自動車"));
        field.move(0, 300);
        memo.show();
        field.show();
        shown = QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs) && QTest::qWaitForWindowExposed(&field, tilm::testing::kHangGuardMs);
    }
};

// The X server holds every other program's requests (a grab on this
// program's own connection) till this program's window has ticked `ticks`
// times, then lets them go from a thread of its own (at the hang guard
// otherwise). A paste's reader opens a connection of its own, so it waits
// meanwhile before any of its clocks has started: the ticks are the window's
// while the paste waits, whatever the machine's load, and a window's thread
// that the paste held would tick no more till the guard.
class ServerHeld {
public:
    explicit ServerHeld(int ticks) : wanted_(ticks)
    {
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 ? x11->connection() : nullptr;
        if (!connection_)
            return;
        xcb_grab_server(connection_);
        // Held once the server has answered after it.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const std::lock_guard lock(mutex_);
            ++ticks_;
            ticked_.notify_all();
        });
        timer_.start(1);
        release_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            byTicks_ = ticked_.wait_for(lock, kHangGuard, [this] { return ticks_ >= wanted_; });
            xcb_ungrab_server(connection_);
            xcb_flush(connection_);
            released_ = true;
        });
    }
    ~ServerHeld()
    {
        if (release_.joinable())
            release_.join();
    }
    // Let go of once the window had ticked as many times as asked, the
    // window's events run meanwhile.
    bool releasedByTicks()
    {
        const bool released = QTest::qWaitFor([this] { return released_.load(); }, kHangGuardMs);
        release_.join();
        return released && byTicks_;
    }

private:
    xcb_connection_t *connection_ = nullptr;
    const int wanted_;
    QTimer timer_;
    std::mutex mutex_;
    std::condition_variable ticked_;
    int ticks_ = 0;
    bool byTicks_ = false;
    std::atomic<bool> released_{false};
    std::thread release_;
};

}  // namespace

class PlatformUiTests : public QObject {
    Q_OBJECT
private slots:
    void aPlatformErrorEndsTheCommandWithItsMessage()
    {
        RecordingHost host;
        bool after = false;
        QVERIFY(!RunReporting(host, [&] {
            ThrowNotANumber(QString());
            after = true;
        }));
        QVERIFY(!after);
        QCOMPARE(host.messages, QStringList{QStringLiteral("数値が入力されていません")});
        QVERIFY(RunReporting(host, [] {}));
        QCOMPARE(host.messages.size(), 1);
    }

    void aWindowWhoseCreationFailsIsReportedAndNotShown()
    {
        RecordingHost host;
        WindowSlot slot(QStringLiteral("TDaysDivination"), QStringLiteral("Divin"));
        slot.make = [](QWidget *) -> QDialog * { ThrowFileErrno(QStringLiteral("/x/Zaimu"), ENOENT); };
        OpenWindow(host, slot, nullptr);
        QCOMPARE(host.messages, QStringList{QStringLiteral("/x/Zaimuが見つかりません")});
        QVERIFY(slot.shown.isNull());
    }

    // A folder name longer than a message box is wide wraps inside the box, in
    // a message and in a question, and the box's text selected and copied is
    // the text as it was. With TILM_SHOT set to a path the message box is saved
    // there.
    void aMessageBoxWrapsALongFolderNameInside()
    {
        const QString folder = QStringLiteral("/media/user/") + QStringLiteral("TilmDataBackup2026").repeated(9);
        const QString text = folder + QStringLiteral("/TilmII/KeptInput.txt を書き込めません: 書き込む権限がありません。"
                                                     "権限を確かめてから、もう一度実行してください。");
        QtHost qtHost;
        for (const bool question : {false, true}) {
            qreal widest = 0;
            int labelWidth = 0, labelRight = 0, boxWidth = 0;
            QString copied;
            OnNextModal<QMessageBox>([&](QMessageBox *box) {
                auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
                if (!label)
                    return;
                labelWidth = label->contentsRect().width();
                labelRight = label->geometry().right();
                boxWidth = box->width();
                // The label's text laid out as the label lays it out, at its width.
                QTextLayout layout(label->text(), label->font());
                QTextOption option;
                option.setWrapMode(QTextOption::WordWrap);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                    line.setLineWidth(labelWidth);
                    widest = std::max(widest, line.naturalTextWidth());
                }
                layout.endLayout();
                if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty() && !question)
                    box->grab().save(QString::fromLocal8Bit(shot));
                label->setSelection(0, int(label->text().size()));
                QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                for (QElapsedTimer waited; copied.isEmpty() || copied.contains(QChar(0x200B));) {
                    if (!waited.isValid())
                        waited.start();
                    else if (waited.elapsed() > kHangGuardMs)
                        break;
                    QCoreApplication::processEvents();
                    copied = QApplication::clipboard()->text();
                }
                box->button(question ? QMessageBox::No : QMessageBox::Ok)->click();
            });
            if (question)
                QVERIFY(!qtHost.askYesNoTitled(text, QStringLiteral("控えを破棄"), false));
            else
                qtHost.message(text);
            QVERIFY(labelWidth > 0);
            QVERIFY2(widest <= labelWidth, qPrintable(QStringLiteral("%1 > %2").arg(widest).arg(labelWidth)));
            QVERIFY2(labelRight < boxWidth, qPrintable(QStringLiteral("%1 >= %2").arg(labelRight).arg(boxWidth)));
            QCOMPARE(copied, text);
        }
    }

    void pastingWithoutTextDoesNothing()
    {
        InstallCheckedPastes();
        TextMemo memo;
        memo.setPlainText(QStringLiteral("1301"));
        memo.moveCursor(QTextCursor::End);

        QApplication::clipboard()->setMimeData(new QMimeData);
        QVERIFY(!ClipboardHoldsText());
        memo.paste();
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.toPlainText(), QStringLiteral("1301"));

        QApplication::clipboard()->setText(QStringLiteral(",x"));
        QVERIFY(ClipboardHoldsText());
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(memo.toPlainText(), QStringLiteral("1301,x"));
        memo.paste();
        QCOMPARE(memo.toPlainText(), QStringLiteral("1301,x,x"));
        memo.setReadOnly(true);
        memo.paste();
        QCOMPARE(memo.toPlainText(), QStringLiteral("1301,x,x"));
    }

    // The memo's standard pop-up: its paste item is off without text and pastes
    // plain text with it.
    void theStandardMenusPasteIsChecked()
    {
        InstallCheckedPastes();
        TextMemo memo;
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs));
        for (const bool text : {false, true}) {
            if (text)
                QApplication::clipboard()->setText(QStringLiteral("7203"));
            else
                QApplication::clipboard()->setMimeData(new QMimeData);
            bool seen = false, enabled = !text;
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
                QVERIFY(paste);
                enabled = paste->isEnabled();
                if (enabled)
                    paste->trigger();
                menu->close();
                seen = true;
            });
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo.viewport()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(memo.viewport(), &event);
            QTRY_VERIFY_WITH_TIMEOUT(seen, tilm::testing::kHangGuardMs);  // a menu shown by popup() waits for no answer
            QCOMPARE(enabled, text);
        }
        QCOMPARE(memo.toPlainText(), QStringLiteral("7203"));
    }

    // The dialog is a window of its own: it takes the program's font, not its
    // owner's. Its row is laid out, so the caption fits in every font; its "&N"
    // shows as an underlined N and takes no room.
    void theFindDialogsCaptionIsWholeInEveryProgramsFont()
    {
        InstallFontSubstitutions();
        const QFont before = QApplication::font();
        for (const QFont &font : {before, QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9), QFont(QStringLiteral("Tahoma"), 16)}) {
            QApplication::setFont(font);
            QWidget owner;
            FindDialog dialog(&owner);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog, tilm::testing::kHangGuardMs));
            QCOMPARE(ClippedLabels(&dialog), QStringList());
            QCOMPARE(Misplaced(&dialog), QStringList());
        }
        QApplication::setFont(before);
    }

    // A close during a window's run never closes the window at once: the run is
    // asked to stop (or left to finish, or the close is refused), and the window
    // closes through its own reject once the outermost run has ended, after an
    // error too. Escape is a close, or nothing at all; out of a run both reach the
    // window as usual, and a new run starts without the old close.
    void aCloseDuringARunWaitsForTheRunsEnd()
    {
        struct Window : QDialog {
            int rejects = 0;
            void reject() override
            {
                ++rejects;
                QDialog::reject();
            }
        };
        using Close = LongRun::OnClose;
        using Escape = LongRun::OnEscape;
        const struct Case {
            const char *what;
            Close onClose;
            Escape onEscape;
            bool byEscape;
            bool stops;   // the host's stop flag is set
            bool closes;  // the window closes once the run has ended
        } cases[] = {
            {"close, the run stops", Close::StopRun, Escape::Close, false, true, true},
            {"Escape, the run stops", Close::StopRun, Escape::Close, true, true, true},
            {"close, the run goes on", Close::AfterRun, Escape::Close, false, false, true},
            {"close refused", Close::Refuse, Escape::Close, false, false, false},
            {"Escape refused", Close::Refuse, Escape::Close, true, false, false},
            {"Escape does nothing", Close::StopRun, Escape::Nothing, true, false, false},
        };
        for (const Case &c : cases) {
            RecordingHost host;
            Window window;
            LongRun run(window, c.onClose, c.onEscape);
            int notices = 0;  // a refused close says why, once per close
            run.setRefusedNotice([&] { ++notices; });
            window.show();
            bool shownAfterInner = false;
            bool askedInRun = false;
            QVERIFY(run.run(host, [&] {
                run.run(host, [&] {
                    if (c.byEscape)
                        QTest::keyClick(&window, Qt::Key_Escape);
                    else
                        window.close();
                    QVERIFY(run.running());
                });
                shownAfterInner = window.isVisible();
                askedInRun = run.closeAsked();
            }));
            QVERIFY2(shownAfterInner, c.what);
            QVERIFY2(!run.running(), c.what);
            QVERIFY2(host.stopRequested() == c.stops, c.what);
            QVERIFY2(askedInRun == c.closes, c.what);
            QVERIFY2(window.isVisible() == !c.closes, c.what);
            QVERIFY2(window.rejects == (c.closes ? 1 : 0), c.what);
            QVERIFY2(notices == (c.onClose == Close::Refuse ? 1 : 0), c.what);
            if (c.onEscape == Escape::Nothing) {
                QTest::keyClick(&window, Qt::Key_Escape);
                QVERIFY2(window.isVisible(), c.what);
            }
        }

        RecordingHost host;
        Window window;
        LongRun run(window, Close::AfterRun);
        window.show();
        QVERIFY(!run.run(host, [&] {
            window.close();
            ThrowNotANumber(QString());
        }));
        QCOMPARE(host.messages, QStringList{QStringLiteral("数値が入力されていません")});
        QVERIFY(!window.isVisible());
        window.show();
        QVERIFY(run.run(host, [] {}));
        QVERIFY(!run.closeAsked());
        QVERIFY(window.isVisible());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.rejects, 2);
    }

    // The host's stop flag has one owner, the window's run: the outermost run
    // starts with it cleared (a stop left by an earlier run or window does not
    // stop it at once), and nothing within the run clears it again, so a close
    // during a command's first part (its dialog, an inner run) stops the part
    // that follows. A stop the run finds ends it quietly, as a stopped run.
    void theWindowsRunOwnsTheStopFlag()
    {
        RecordingHost host;
        QDialog window;
        LongRun run(window, LongRun::OnClose::StopRun);
        window.show();
        host.requestStop();  // left by another window's run
        bool stoppedAtOnce = true, stoppedAfterTheDialog = false;
        QVERIFY(!run.run(host, [&] {
            stoppedAtOnce = host.stopRequested();
            run.run(host, [&] { window.close(); });  // the dialog, closed
            stoppedAfterTheDialog = host.stopRequested();
            host.throwIfStopped();
            QFAIL("the run went on after its stop");
        }));
        QVERIFY(!stoppedAtOnce);
        QVERIFY(stoppedAfterTheDialog);
        QVERIFY(host.messages.isEmpty());
        QVERIFY(!window.isVisible());
        QVERIFY(host.stopRequested());  // until the next run begins
        QVERIFY(!RunReporting(host, [] { throw RunStopped{}; }));
        QVERIFY(host.messages.isEmpty());
    }

    // A command's progress told from its own thread shows over the memo's last
    // line while the window waits; it ends with the memo's lines, selection and
    // scroll as they were, and what was told meanwhile is dropped.
    void theProgressLineStandsOverTheMemoAndLeavesItsLines()
    {
        LineMemo memo;
        memo.resize(300, 200);
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines.append(QStringLiteral("行 %1").arg(i));
        memo.setLines(lines);
        memo.setSelection(3, 4);
        memo.verticalScrollBar()->setValue(20);
        memo.show();
        ProgressLine progress(memo);
        const ProgressNote note = progress.note();
        QCOMPARE(progress.text(), QString());
        std::thread([&] { note(QStringLiteral("検証リストを読んでいます… 34％")); }).join();
        QCOMPARE(progress.text(), QString());  // until the window's thread shows it
        progress.show();
        QCOMPARE(progress.text(), QStringLiteral("検証リストを読んでいます… 34％"));
        auto *label = memo.findChild<QLabel *>(QStringLiteral("ProgressLine"));
        QVERIFY(label && label->isVisible());
        QCOMPARE(label->geometry().bottom(), memo.viewport()->geometry().bottom());
        note(QStringLiteral("並べ替えています…"));
        progress.end();
        progress.show();
        QCOMPARE(progress.text(), QString());
        QVERIFY(!label->isVisible());
        QCOMPARE(memo.store()->lines(), lines);
        QCOMPARE(memo.selectionStart(), 3);
        QCOMPARE(memo.selectionEnd(), 7);
        QCOMPARE(memo.verticalScrollBar()->value(), 20);
    }

    // Work on a thread of its own: the caller's events run meanwhile (a close
    // reaches the window's run and sets the stop flag the work reads), `between`
    // takes what the work left, the host's questions are asked on the windows'
    // thread, and what the work threw is thrown to the caller.
    void workOffTheWindowThreadKeepsTheEventsRunning()
    {
        QtHost qtHost;
        RecordingHost host;
        QDialog window;
        LongRun run(window, LongRun::OnClose::StopRun);
        window.show();
        std::mutex mutex;
        QStringList left, taken;
        bool offThread = false, askedOnWindowThread = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, &window, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                answer.stop();
                askedOnWindowThread = box->thread() == window.thread();
                box->button(QMessageBox::Yes)->click();
            }
        });
        answer.start(5);
        QVERIFY(run.run(host, [&] {
            RunOffThread(
                [&] {
                    offThread = QThread::currentThread() != window.thread();
                    QVERIFY(qtHost.askYesNo(QStringLiteral("q")));
                    qtHost.processEvents();  // nothing to let through here
                    const QDeadlineTimer guard(kHangGuardMs);  // a hang guard: the window's thread may be slow to close
                    for (int n = 0; !host.stopRequested(); ++n) {
                        QVERIFY(!guard.hasExpired());
                        {
                            // Not held while the work sleeps: the window's thread,
                            // waiting for it, could wait for good.
                            std::lock_guard lock(mutex);
                            left.append(QString::number(n));
                        }
                        QThread::msleep(10);
                    }
                },
                [&] {
                    {
                        std::lock_guard lock(mutex);
                        taken += left;
                        left.clear();
                    }
                    if (taken.size() >= 3)
                        window.close();
                });
        }));
        QVERIFY(offThread);
        QVERIFY(askedOnWindowThread);
        QVERIFY(!window.isVisible());
        QVERIFY(taken.size() >= 2);
        QCOMPARE(taken.first(), QStringLiteral("0"));
        QCOMPARE(taken.last(), QString::number(taken.size() - 1));

        QVERIFY_EXCEPTION_THROWN(RunOffThread([] { ThrowNotANumber(QString()); }), PlatformError);
    }

    // A memo of many lines as a person uses it: it paints its lines, scrolls to
    // the last one, selects by mouse and by keys, copies what is selected, keeps
    // the end in view while lines come in there, and shows a found text.
    void aLongMemoScrollsSelectsAndCopies()
    {
        InstallFontSubstitutions();
        LineMemo memo;
        memo.setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 15));
        memo.resize(300, 200);
        QStringList lines;
        for (int i = 0; i < 100000; ++i)
            lines.append(QStringLiteral("%1 行目").arg(i));
        memo.setLines(lines);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs));

        const QImage painted = memo.viewport()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                dark += qGray(painted.pixel(x, y)) < 128;
        QVERIFY(dark > 100);

        QScrollBar *bar = memo.verticalScrollBar();
        QVERIFY(bar->maximum() > 99980 && bar->maximum() < 100000);
        const int shown = 100000 - bar->maximum();
        QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(memo.firstVisibleLine(), bar->maximum());
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(memo.firstVisibleLine(), 0);

        QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(memo.selectedText(), QStringLiteral("0 行目\n1"));
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("0 行目\n1"));

        // A drag from the first line past the bottom selects on as the memo scrolls.
        QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, QPoint(1, 2));
        QTest::mouseMove(memo.viewport(), QPoint(100, memo.viewport()->height() + 20));
        QTRY_VERIFY_WITH_TIMEOUT(memo.firstVisibleLine() > 0, tilm::testing::kHangGuardMs);
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, QPoint(100, memo.viewport()->height() + 20));
        QCOMPARE(memo.selectionStart(), 0);
        QVERIFY(memo.firstVisibleLine() > 0);
        QVERIFY(memo.selectedText().count(QLatin1Char('\n')) >= shown);

        memo.setSelection(memo.store()->position(50000) + 2, 3);
        QCOMPARE(memo.selectedText(), QStringLiteral("000"));
        QVERIFY(memo.firstVisibleLine() <= 50000 && 50000 < memo.firstVisibleLine() + shown);

        bar->setValue(bar->maximum());
        memo.store()->append({QStringLiteral("新しい行")});
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(memo.firstVisibleLine() + shown, 100001);
        bar->setValue(10);
        memo.appendPlainText(QStringLiteral("もう一行"));
        QCOMPARE(bar->value(), 10);
        QCOMPARE(memo.store()->line(100001), QStringLiteral("もう一行"));

        memo.selectAll();
        QCOMPARE(memo.selectionEnd(), memo.store()->length());
        memo.clear();
        QVERIFY(!memo.hasSelection());
        QCOMPARE(memo.toPlainText(), QString());
    }

    // A memo shown from a file copies its lines as they are; once another program
    // has rewritten the file in place, Ctrl+C says so and leaves the clipboard,
    // and the lines in view read as that message.
    void aMemoShownFromAChangedFileCopiesNoOtherLines()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report"));
        WriteCp932Lines(path, {QStringLiteral("一行目"), QStringLiteral("二行目")});
        RecordingHost host;
        LineMemo memo;
        memo.setHost(&host);
        memo.resize(300, 200);
        memo.show();
        QVERIFY(ReadFileIntoStore(host, *memo.store(), path));
        memo.selectAll();
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("一行目\n二行目"));

        // At once: within a tick of the file system's clock, which the check does not read.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("other\r\n");
        file.close();
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
        QCOMPARE(host.messages, QStringList{ChangedFileMessage(path)});
        QString why;
        QCOMPARE(memo.store()->readLine(1, &why), std::nullopt);
        QCOMPARE(why, ChangedFileMessage(path));

        // Painted with the message in the lines' place: as a memo whose lines are
        // that message.
        LineMemo shown;
        shown.resize(memo.size());
        shown.setLines({why, why});
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown, tilm::testing::kHangGuardMs));
        for (LineMemo *m : {&memo, &shown}) {
            m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            m->setSelection(0, 0);
            m->clearFocus();
        }
        const QImage painted = memo.viewport()->grab().toImage();
        QCOMPARE(painted, shown.viewport()->grab().toImage());
        QVERIFY(painted != [&] {
            shown.setLines({QStringLiteral("一行目"), QStringLiteral("二行目")});
            return shown.viewport()->grab().toImage();
        }());
    }

    // Select all + copy of a memo shown from a long file reads no line of it but
    // those at both ends (the bytes the process reads are counted, not the time):
    // the clipboard holds a promise of the text, which a paste reads from the
    // file then, the memo closed or not. A file rewritten in place before the
    // paste pastes the message that says so and names the way to show it again.
    void aLongCopyIsReadWhenItIsPasted()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report"));
        const QStringList lines = ReportLines(60000, 40);  // about 4 MB: four times the longest text copied at once
        WriteCp932Lines(path, lines);
        const QString text = lines.join(QLatin1Char('\n'));
        RecordingHost host;
        auto memo = std::make_unique<LineMemo>();
        memo->setHost(&host);
        memo->setShownAgain(QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください"));
        memo->resize(300, 200);
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo.get(), tilm::testing::kHangGuardMs));
        QVERIFY(ReadFileIntoStore(host, *memo->store(), path));

        const qint64 before = BytesReadSoFar();
        QTest::keyClick(memo.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(ClipboardHoldsText());
        const qint64 read = BytesReadSoFar() - before;
        QVERIFY2(read < 200000, qPrintable(QStringLiteral("%1 bytes read by the copy").arg(read)));
        QVERIFY(host.messages.isEmpty());

        QVERIFY(QApplication::clipboard()->text() == text);
        memo.reset();  // the window closed
        QVERIFY(QApplication::clipboard()->text() == text);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() / 2));
        QVERIFY(file.write("x") == 1);
        file.close();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください。") +
                                                        path + QStringLiteral(" が変更されたため読めません"));
        QVERIFY(ClipboardHoldsText());
    }

    // The standard pop-up menu of every field of a program, made after its
    // start, enables its paste item over a copied report without reading it;
    // the item pastes what the field holds, a line edit reading no more, a memo
    // nothing of so long a text (it says so).
    void noFieldsMenuReadsACopiedReport()
    {
        StartApplication(QStringLiteral("PlatformUiTests"));
        InstallCheckedPastes();
        const BoxAnswers ok(QMessageBox::Ok);
        QCOMPARE(qApp->findChildren<QObject *>(QStringLiteral("CheckedPastes")).size(), 1);
        const CopiedReport report(25000);
        const PromisedText *promise = CopiedReport::promise();
        QVERIFY(promise);
        struct Kind {
            const char *name;
            std::function<QWidget *()> make;
            std::function<QWidget *(QWidget *)> clicked;  // the widget under the mouse
            QString pasted;                               // none: the item is not tried
        };
        const auto itself = [](QWidget *w) { return w; };
        const auto itsLineEdit = [](QWidget *w) { return w->findChild<QLineEdit *>(); };
        const auto itsViewport = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(w)->viewport(); };
        const QString held = report.text.left(32767);
        const std::vector<Kind> kinds = {
            {"line edit", [] { return new QLineEdit; }, itself, held},
            {"spin box", [] { return new QSpinBox; }, itsLineEdit, QString()},
            {"editable combo box",
             [] {
                 auto *box = new QComboBox;
                 box->setEditable(true);
                 return box;
             },
             itsLineEdit, held},
            {"memo", [] { return new TextMemo; }, itsViewport, QStringLiteral("")},
            {"rich text memo", [] { return new CheckedMemo<QTextEdit>; }, itsViewport, QStringLiteral("")},
        };
        int words = 0;  // the words said so far
        for (const Kind &kind : kinds) {
            const std::unique_ptr<QWidget> field(kind.make());
            field->show();
            QVERIFY(QTest::qWaitForWindowExposed(field.get(), tilm::testing::kHangGuardMs));
            const int reads = promise->reads();
            const qint64 characters = promise->charactersRead();
            bool shown = false, enabled = false;
            int readsShown = -1;
            QTimer::singleShot(0, [&] {
                // A memo's word closes the menu, which then goes.
                const QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QAction *paste = nullptr;
                for (QAction *item : menu ? menu->actions() : QList<QAction *>()) {
                    if (item->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")) ||
                        item->objectName() == QStringLiteral("edit-paste"))
                        paste = item;
                }
                shown = paste;
                enabled = paste && paste->isEnabled();
                readsShown = promise->reads();
                if (enabled && !kind.pasted.isNull())
                    paste->trigger();
                if (menu)
                    menu->close();
            });
            QWidget *target = kind.clicked(field.get());
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &click);
            QTRY_VERIFY2_WITH_TIMEOUT(shown, kind.name, kHangGuardMs);
            QVERIFY2(readsShown == reads, kind.name);
            QVERIFY2(enabled, kind.name);
            if (kind.pasted.isNull())
                continue;
            QVERIFY2(FieldText(field.get()) == kind.pasted, kind.name);
            QVERIFY2(promise->charactersRead() - characters == kind.pasted.size(), kind.name);
            // A memo says so once its paste has returned: seen before the memo goes.
            if (kind.pasted.isEmpty()) {
                ++words;
                QVERIFY2(QTest::qWaitFor([&] { return ok.texts().size() == words; }, kHangGuardMs), kind.name);
            }
        }
        QCOMPARE(ok.texts().size(), 2);  // the memos'
    }

    // An editable field's standard pop-up menu is the one Qt shows, item by
    // item (its words and keys, whether it is enabled, their order), but for
    // how its paste item learns that there is text: the menus of a right-click
    // with the application's filter and without it are compared.
    void anEditableFieldsMenuHasQtsItems()
    {
        InstallCheckedPastes();
        QObject *filter = qApp->findChild<QObject *>(QStringLiteral("CheckedPastes"), Qt::FindDirectChildrenOnly);
        QVERIFY(filter);
        QApplication::clipboard()->setText(QStringLiteral("7203"));
        struct Kind {
            const char *name;
            std::function<QWidget *()> make;
            std::function<QWidget *(QWidget *)> clicked;  // the widget under the mouse
            std::function<void(QWidget *)> edit;          // typed into, part of it selected
        };
        const auto itself = [](QWidget *w) { return w; };
        const auto itsLineEdit = [](QWidget *w) { return w->findChild<QLineEdit *>(); };
        const auto itsViewport = [](QWidget *w) { return static_cast<QAbstractScrollArea *>(w)->viewport(); };
        const auto typedLine = [](QWidget *w) {
            QLineEdit *line = w->findChild<QLineEdit *>() ? w->findChild<QLineEdit *>() : static_cast<QLineEdit *>(w);
            QTest::keyClicks(line, QStringLiteral("7203"));
            line->setSelection(0, 2);
        };
        const auto typedMemo = [](QWidget *w) {
            QTest::keyClicks(w, QStringLiteral("7203 1301"));
            QTest::keyClick(w, Qt::Key_Left, Qt::ShiftModifier);
        };
        const std::vector<Kind> kinds = {
            {"line edit", [] { return new QLineEdit; }, itself, typedLine},
            {"spin box", [] { return new QSpinBox; }, itsLineEdit, typedLine},
            {"editable combo box",
             [] {
                 auto *box = new QComboBox;
                 box->setEditable(true);
                 return box;
             },
             itsLineEdit, typedLine},
            {"memo", [] { return new TextMemo; }, itsViewport, typedMemo},
            {"rich text memo", [] { return new CheckedMemo<QTextEdit>; }, itsViewport, typedMemo},
        };
        const auto shownMenu = [](QWidget *target) {
            QStringList items;
            bool seen = false;
            QTimer::singleShot(0, [&] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    for (const QAction *item : menu->actions())
                        items.append(item->isSeparator() ? QStringLiteral("--")
                                                         : item->text() + (item->isEnabled() ? "" : " (off)"));
                    menu->close();
                }
                seen = true;
            });
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &click);
            return QTest::qWaitFor([&] { return seen; }, kHangGuardMs) ? items : QStringList();
        };
        for (const Kind &kind : kinds) {
            const std::unique_ptr<QWidget> field(kind.make());
            field->show();
            QVERIFY(QTest::qWaitForWindowExposed(field.get(), tilm::testing::kHangGuardMs));
            for (const bool edited : {false, true}) {
                if (edited)
                    kind.edit(field.get());
                const QStringList ours = shownMenu(kind.clicked(field.get()));
                qApp->removeEventFilter(filter);
                const QStringList qts = shownMenu(kind.clicked(field.get()));
                qApp->installEventFilter(filter);
                QVERIFY2(!ours.isEmpty(), kind.name);
                QVERIFY2(ours == qts, qPrintable(QStringLiteral("%1: %2 against Qt's %3")
                                                     .arg(kind.name, ours.join(QLatin1Char('|')), qts.join(QLatin1Char('|')))));
            }
        }
    }

    // Ctrl+V and Shift+Insert in a line edit (an editable combo box's too) read
    // no more of a copied report than the field holds; a read-only one reads
    // nothing.
    void aPasteIntoALineEditReadsNoMoreThanItHolds()
    {
        InstallCheckedPastes();
        const CopiedReport report(25000);
        const PromisedText *promise = CopiedReport::promise();
        QVERIFY(promise);
        struct Case {
            int maxLength;
            Qt::Key key;
            Qt::KeyboardModifier modifier;
            bool combo, readOnly;
        };
        for (const Case c : {Case{32767, Qt::Key_V, Qt::ControlModifier, false, false},
                             Case{100, Qt::Key_Insert, Qt::ShiftModifier, false, false},
                             Case{32767, Qt::Key_V, Qt::ControlModifier, true, false},
                             Case{32767, Qt::Key_V, Qt::ControlModifier, false, true}}) {
            QComboBox box;
            box.setEditable(true);
            QLineEdit edit;
            QLineEdit *field = c.combo ? box.lineEdit() : &edit;
            field->setMaxLength(c.maxLength);
            field->setReadOnly(c.readOnly);
            QWidget *shown = c.combo ? static_cast<QWidget *>(&box) : &edit;
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown, tilm::testing::kHangGuardMs));
            const qint64 characters = promise->charactersRead();
            QTest::keyClick(shown, c.key, c.modifier);
            const QString pasted = c.readOnly ? QString() : report.text.left(c.maxLength);
            QCOMPARE(field->text(), pasted);
            QCOMPARE(promise->charactersRead() - characters, pasted.size());
        }
    }

    // Two programs of the suite on one display, one of which copied a long
    // report: the other's field menus ask only whether there is text and read
    // none of it, Ctrl+V in its line edit reads what the field holds, and in its
    // memo none, saying why (the copy's reads are counted where it was made;
    // its size is no read).
    void anotherProgramsCopyIsReadOnlyAsFarAsTheFieldHoldsIt()
    {
        const SharedDisplay display;
        if (display.name().isEmpty())
            QSKIP(qPrintable(display.why()));
        const QString text = ReportLines(25000, 40).join(QLatin1Char('\n'));
        Peer copier(display, {QStringLiteral("copy"), QStringLiteral("25000")});
        QCOMPARE(copier.next(), QStringLiteral("copied %1").arg(text.size()));
        Peer paster(display, {QStringLiteral("paste")});
        QCOMPARE(paster.ask("menus"), QStringLiteral("menus 1 1"));
        QCOMPARE(copier.ask("count"), QStringLiteral("read 0 0"));
        QCOMPARE(paster.ask("field"), Digest(text.left(kFieldMost)));
        QCOMPARE(copier.ask("count"), QStringLiteral("read 1 %1").arg(kFieldMost));
        const QString memo = paster.ask("memo");
        QVERIFY2(memo.startsWith(Digest(QString()) + QStringLiteral(" | ")) && memo.contains(SizeOfReport(25000)), qPrintable(memo));
        QCOMPARE(copier.ask("count"), QStringLiteral("read 1 %1").arg(kFieldMost));
    }

    // A message box open in one program while another copies a long report:
    // the box reads none of it. What is copied from the box and what it offers
    // for a middle click (a drag over its text, Ctrl+A in it) give a third
    // program the text as it was, a long folder name without the places it
    // wraps at.
    void aMessageBoxReadsNoOtherProgramsCopyAndGivesItsTextAsItWas()
    {
        const SharedDisplay display;
        if (display.name().isEmpty())
            QSKIP(qPrintable(display.why()));
        const QString text = QStringLiteral("/media/user/") + QStringLiteral("TilmDataBackup2026").repeated(9) +
                             QStringLiteral("/TilmII/KeptInput.txt を書き込めません。\n権限を確かめてから、もう一度実行してください。");
        Peer box(display, {QStringLiteral("box"), text});
        QCOMPARE(box.next(), QStringLiteral("shown"));
        Peer copier(display, {QStringLiteral("copy"), QStringLiteral("25000")});
        QVERIFY(copier.next().startsWith(QStringLiteral("copied ")));
        QCOMPARE(box.ask("seen"), QStringLiteral("seen"));
        QCOMPARE(copier.ask("count"), QStringLiteral("read 0 0"));

        Peer paster(display, {QStringLiteral("paste")});
        QCOMPARE(box.ask("copy"), QStringLiteral("copied"));
        QCOMPARE(paster.ask("field"), Digest(text));
        for (const char *select : {"select mouse", "select keys"}) {
            QCOMPARE(box.ask(select), QStringLiteral("selected"));
            QVERIFY2(paster.ask("middle") == Digest(text), select);
        }
    }

    // The report memo offers a selection made with the keys for a middle click,
    // as one made with the mouse: a short one as its text, one of a long report
    // as a promise of it, read only when it is pasted.
    void aMemosKeyboardSelectionIsOfferedForAMiddleClick()
    {
        const SharedDisplay display;
        if (display.name().isEmpty())
            QSKIP(qPrintable(display.why()));
        const QStringList lines = ReportLines(25000, 40);
        const QString text = lines.join(QLatin1Char('\n'));
        Peer copier(display, {QStringLiteral("copy"), QStringLiteral("25000")});
        QCOMPARE(copier.next(), QStringLiteral("copied %1").arg(text.size()));
        Peer paster(display, {QStringLiteral("paste")});
        QCOMPARE(copier.ask("keys"), QStringLiteral("selected"));
        QCOMPARE(paster.ask("middle"), Digest(text.left(lines[0].size() + 2)));
        QCOMPARE(copier.ask("all"), QStringLiteral("selected"));
        QCOMPARE(copier.ask("count selection"), QStringLiteral("read 0 0"));  // a promise, not read to be offered
        QCOMPARE(paster.ask("middle"), Digest(text.left(kFieldMost)));
    }

    // A paste into a memo, by keys, menu, middle click or a drop, of this
    // program's copy (offscreen as another program's: OnADisplay has it as its
    // own) or another program's: up to kMemoPasteMost characters the whole text
    // goes in as one undo step, a "\r\n" and a character past the basic plane
    // whole; a longer text, a promise of one unread, goes in nowhere and the
    // word names its characters and lines and the ways on, the window's own
    // last; an empty copy pastes nothing and says nothing. No question is
    // asked. A drag over the memo reads nothing and is taken as a copy; a long
    // text dropped is refused unread, the drop ignored, a short one goes in
    // where it is dropped. With TILM_SHOT set to a path the word on a text too
    // long is saved there.
    void aPasteIntoAMemoTakesTheWholeTextOrNoneAndSaysWhy()
    {
        InstallCheckedPastes();
        QClipboard *clipboard = QApplication::clipboard();
        // ASCII lines up to a length, a "\r\n" and a character of four UTF-8 bytes among them.
        const auto filled = [](qint64 length) {
            const QString start = QStringLiteral("\r\n") + QString::fromUtf8("\xF0\x9F\x93\x88\n銘柄");
            return start + TextOfLength(length - start.size());
        };
        const QString most = filled(kMemoPasteMost), tooMany = filled(kMemoPasteMost + 1);
        const QLocale japanese(QLocale::Japanese);
        const auto sizeOf = [&](const QString &text) {
            return QStringLiteral("%1 文字、%2 行").arg(japanese.toString(text.size()), japanese.toString(text.count(QLatin1Char('\n')) + 1));
        };
        const QString limit = QStringLiteral("（%1 文字まで）").arg(japanese.toString(kMemoPasteMost));
        const QString way = QStringLiteral("長いテキストは、ファイルに保存してから開いてください。");
        CopiedReport report(25000);
        QVERIFY(report.text.size() > kMemoPasteMost);
        LineMemo &reportMemo = report.memo;
        const qint64 reportLength = report.text.size();

        const auto story = [&](auto &memo) {
            memo.setLongerTextWay(way);
            memo.setPlainText(QStringLiteral("前後"));
            QTextCursor at = memo.textCursor();
            at.setPosition(1);
            memo.setTextCursor(at);
            memo.show();
            QVERIFY(QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs));
            memo.document()->clearUndoRedoStacks();
            const auto unchanged = [&] { return memo.toPlainText() == QStringLiteral("前後") && !memo.document()->isUndoAvailable(); };
            // With TILM_SHOT set to a path the first word is saved there.
            BoxAnswers ok(QMessageBox::Ok, [shot = QString::fromLocal8Bit(qgetenv("TILM_SHOT"))] {
                if (!shot.isEmpty() && !QFile::exists(shot))
                    QApplication::activeModalWidget()->grab().save(shot);
            });
            const BoxAnswers yes(QMessageBox::Yes);

            clipboard->setText(tooMany);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(ok.texts().size(), 1);
            QVERIFY2(ok.texts()[0].contains(sizeOf(tooMany)) && ok.texts()[0].contains(limit) && ok.texts()[0].endsWith(way),
                     qPrintable(ok.texts()[0]));
            QVERIFY(unchanged());

            reportMemo.selectAll();
            reportMemo.copy();
            const PromisedText *promise = CopiedReport::promise();
            QVERIFY(promise);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(ok.texts().size(), 2);
            QVERIFY2(ok.texts()[1].contains(SizeOfReport(25000)), qPrintable(ok.texts()[1]));
            QVERIFY(unchanged());
            QCOMPARE(promise->reads(), 0);
            if (OnSharedDisplay()) {
                // The selection a middle click pastes, this program's own.
                clipboard->setMimeData(new PromisedText(reportMemo.store()->snapshot(), 0, reportLength), QClipboard::Selection);
                promise = qobject_cast<const PromisedText *>(clipboard->mimeData(QClipboard::Selection));
                QVERIFY(promise);
                QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
                QCOMPARE(ok.texts().size(), 3);
                QVERIFY2(ok.texts()[2].contains(SizeOfReport(25000)), qPrintable(ok.texts()[2]));
                QVERIFY(unchanged());
                QCOMPARE(promise->reads(), 0);
                memo.setTextCursor(at);  // the click put the cursor where it was
            }
            ok.clear();

            // An empty copy: nothing, and no word.
            clipboard->setText(QStringLiteral(""));
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(ok.texts().isEmpty());
            QVERIFY(unchanged());

            // The most a memo takes goes in whole, one undo step.
            clipboard->setText(most);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            const QString pasted = QString(most).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QTRY_VERIFY_WITH_TIMEOUT(memo.toPlainText() == QStringLiteral("前") + pasted + QStringLiteral("後"), kHangGuardMs);  // a hang guard
            QVERIFY(ok.texts().isEmpty());
            memo.undo();
            QVERIFY(unchanged());

            // A drop of another program's text: the drag over the memo reads
            // nothing and is taken as a copy; a long text dropped is refused
            // unread and the drop ignored, a short one goes in where it is
            // dropped.
            const PromisedText dragged(reportMemo.store()->snapshot(), 0, reportLength);
            const QPoint over(memo.viewport()->width() / 2, 5);
            // The actions the drag over the memo and the drop were answered with.
            using Answers = std::pair<Qt::DropAction, Qt::DropAction>;
            const auto drop = [&](const QMimeData *data) {
                QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
                QApplication::sendEvent(memo.viewport(), &enter);
                QDragMoveEvent move(over, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
                QApplication::sendEvent(memo.viewport(), &move);
                QDropEvent dropped(over, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
                QApplication::sendEvent(memo.viewport(), &dropped);
                return Answers(enter.isAccepted() && move.isAccepted() ? move.dropAction() : Qt::IgnoreAction,
                               dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction);
            };
            QMimeData shortDrag;
            shortDrag.setText(QStringLiteral("7203"));
            const int dropAt = memo.cursorForPosition(over).position();
            QVERIFY(drop(&shortDrag) == Answers(Qt::CopyAction, Qt::CopyAction));
            QCOMPARE(memo.toPlainText(), QStringLiteral("前後").insert(dropAt, QStringLiteral("7203")));
            QVERIFY(ok.texts().isEmpty());
            memo.undo();
            QVERIFY(unchanged());
            memo.setTextCursor(at);
            QVERIFY(drop(&dragged) == Answers(Qt::CopyAction, Qt::IgnoreAction));
            QTRY_COMPARE_WITH_TIMEOUT(ok.texts().size(), 1, tilm::testing::kHangGuardMs);
            QVERIFY2(ok.texts()[0].contains(SizeOfReport(25000)), qPrintable(ok.texts()[0]));
            QCOMPARE(dragged.reads(), 0);
            QVERIFY(unchanged());
            QCOMPARE(memo.textCursor().position(), at.position());
            QVERIFY(yes.texts().isEmpty());
            memo.hide();
        };
        OnEachKindOfMemo(story);
    }

    void aPasteIntoAMemoTakesTheWholeTextOrNoneAndSaysWhyOnADisplay()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        aPasteIntoAMemoTakesTheWholeTextOrNoneAndSaysWhy();
    }

    // A window that deletes itself when closed, closed while its memo's
    // refusal of a paste or of a drop is up: the box goes with the window, and
    // the program goes on (nothing freed twice, nothing used after it went).
    void aWindowDeletedUnderARefusalEndsCleanly()
    {
        const QString tooLong(kMemoPasteMost + 1, QLatin1Char('a'));
        QApplication::clipboard()->setText(tooLong);
        QMimeData dragged;
        dragged.setText(tooLong);
        for (const bool drop : {false, true}) {
            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            auto *memo = new TextMemo(window);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window, tilm::testing::kHangGuardMs));
            const QPointer<QWidget> alive(window);
            bool closed = false;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (box && box->isVisible() && !closed) {
                    closed = true;
                    window->close();
                }
            });
            closer.start(10);
            if (drop) {
                const QPoint over(5, 5);
                QDragEnterEvent enter(over, Qt::CopyAction, &dragged, Qt::LeftButton, {});
                QApplication::sendEvent(memo->viewport(), &enter);
                QDropEvent dropped(over, Qt::CopyAction, &dragged, Qt::LeftButton, {});
                QApplication::sendEvent(memo->viewport(), &dropped);
            } else {
                QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            }
            QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), kHangGuardMs);  // a hang guard
            QVERIFY(closed);
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    // A memo's selection dragged to a memo or a line edit of another window of
    // the program, on a display (offscreen, Qt drags nothing): a text the memo
    // takes goes in where it is dropped and stays in the window it came from
    // (a copy, never a move); one longer than a memo takes is refused and said,
    // the drop ignored, and both memos stay as they were. With TILM_SHOT set to a path
    // the screen with the word on the refused drop is saved there.
    void aDropFromAnotherWindowLeavesItsSourceWhole()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        BoxAnswers ok(QMessageBox::Ok, [shot = QString::fromLocal8Bit(qgetenv("TILM_SHOT"))] {
            if (!shot.isEmpty() && !QFile::exists(shot) && QTest::qWaitForWindowExposed(QApplication::activeModalWidget(), tilm::testing::kHangGuardMs)) {
                QTest::qWait(200);  // painted (a picture only)
                QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
            }
        });
        TextMemo source, target;
        source.setGeometry(100, 100, 300, 200);
        target.setGeometry(600, 100, 300, 200);
        for (TextMemo *memo : {&source, &target}) {
            memo->show();
            QVERIFY(QTest::qWaitForWindowExposed(memo, tilm::testing::kHangGuardMs));
        }
        const QPoint to = target.viewport()->mapToGlobal(QPoint(target.viewport()->width() / 2, 5));
        for (const qint64 length : {kMemoPasteMost + 1, qint64(4)}) {
            ok.clear();
            const QString text = TextOfLength(length);
            source.setPlainText(text);
            source.selectAll();
            target.setPlainText(QStringLiteral("前後"));
            const int dropAt = target.cursorForPosition(target.viewport()->mapFromGlobal(to)).position();
            DragSelectionTo(source, to);
            const bool taken = length <= kMemoPasteMost;
            const QString after = taken ? QStringLiteral("前後").insert(dropAt, text) : QStringLiteral("前後");
            QVERIFY2(QTest::qWaitFor([&] { return taken ? target.toPlainText() == after : ok.texts().size() == 1; }, kHangGuardMs),
                     qPrintable(QString::number(length)));
            QCOMPARE(target.toPlainText(), after);
            QVERIFY(source.toPlainText() == text);
            if (!taken)
                QVERIFY2(ok.texts()[0].contains(QStringLiteral("%1 文字").arg(QLocale(QLocale::Japanese).toString(length))), qPrintable(ok.texts()[0]));
            else
                QVERIFY(ok.texts().isEmpty());
        }
        // A line edit keeps what it holds of a longer text, and the window it
        // came from all of it.
        QLineEdit field;
        field.setGeometry(600, 400, 300, 30);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field, tilm::testing::kHangGuardMs));
        const QString line(kFieldMost + 100, QLatin1Char('a'));
        source.setPlainText(line);
        source.selectAll();
        DragSelectionTo(source, field.mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitFor([&] { return !field.text().isEmpty(); }, kHangGuardMs));
        QCOMPARE(field.text(), line.left(kFieldMost));
        QVERIFY(source.toPlainText() == line);
    }

    // Another program's memo, of the suite or a plain Qt one, dragging its
    // selection to this program's memo: the same, the dragging program's memo
    // checked after the drop.
    void aDropFromAnotherProgramLeavesItsSourceWhole()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        BoxAnswers ok(QMessageBox::Ok);
        TextMemo target;
        target.setGeometry(600, 100, 300, 200);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target, tilm::testing::kHangGuardMs));
        const QPoint to = target.viewport()->mapToGlobal(QPoint(target.viewport()->width() / 2, 5));
        for (const char *kind : {"suite", "plain"}) {
            Peer source(QString(), kind == QByteArray("plain") ? QStringList{QStringLiteral("drag"), QStringLiteral("plain")} : QStringList{QStringLiteral("drag")});
            QCOMPARE(source.next(), QStringLiteral("shown"));
            for (const qint64 length : {kMemoPasteMost + 1, qint64(4)}) {
                ok.clear();
                target.setPlainText(QStringLiteral("前後"));
                const int dropAt = target.cursorForPosition(target.viewport()->mapFromGlobal(to)).position();
                QCOMPARE(source.ask(qPrintable(QStringLiteral("text %1").arg(length))), QStringLiteral("selected"));
                const QString kept = source.askWhileRunning(QStringLiteral("drag %1 %2").arg(to.x()).arg(to.y()));
                const QString what = QStringLiteral("%1, %2").arg(QLatin1String(kind)).arg(length);
                const bool taken = length <= kMemoPasteMost;
                const QString after = taken ? QStringLiteral("前後").insert(dropAt, TextOfLength(length)) : QStringLiteral("前後");
                QVERIFY2(QTest::qWaitFor([&] { return taken ? target.toPlainText() == after : ok.texts().size() == 1; }, kHangGuardMs),
                         qPrintable(what));
                QVERIFY2(kept == QStringLiteral("kept %1").arg(length), qPrintable(what + QStringLiteral(": ") + kept));
                QVERIFY2(target.toPlainText() == after, qPrintable(what));
                QVERIFY2(ok.texts().size() == (taken ? 0 : 1), qPrintable(what + QStringLiteral(": ") + ok.texts().join(QLatin1Char('|'))));
            }
        }
    }

    // A memo's whole text dragged out and let go at once, as a person does who
    // drops quickly: where no window is, or over another program's memo before
    // that program has answered (one the system has stopped). The memo has
    // taken the drag itself on the way out, as a move; it keeps its text and
    // its undo all the same. A drag within the memo still moves its text
    // there, and one undo brings the text back byte for byte; a click on the
    // selection without a drag puts the caret there. The same in the rich
    // text memo.
    void aTextDraggedOutOfAMemoStaysInIt()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        Peer stopped(QString(), {QStringLiteral("drag")});
        QCOMPARE(stopped.next(), QStringLiteral("shown"));
        stopped.stop();
        const QPoint overStopped(250, 200), nowhere(1100, 900);  // the peer's memo lies at 100, 100, 300 x 200
        const QString text = QStringLiteral("7203 トヨタ自動車\n6758 ソニーグループ\n9984 ソフトバンクグループ");
        const auto story = [&](auto &memo) {
            memo.setGeometry(600, 400, 300, 200);
            memo.show();
            QVERIFY(QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs));
            const QPoint inMemo = memo.viewport()->mapToGlobal(QPoint(memo.viewport()->width() - 10, 5));
            for (const QPoint to : {nowhere, overStopped}) {
                memo.setPlainText(text);
                memo.selectAll();
                QVERIFY(DragSelectionThrough(memo, {inMemo, to}));
                QCOMPARE(memo.toPlainText(), text);
                QVERIFY(!memo.document()->isUndoAvailable());
            }

            memo.setPlainText(text);
            QTextCursor firstLine(memo.document());
            firstLine.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            memo.setTextCursor(firstLine);
            QTextCursor end(memo.document());
            end.movePosition(QTextCursor::End);
            QVERIFY(DragSelectionThrough(memo, {memo.viewport()->mapToGlobal(memo.cursorRect(end).center() + QPoint(5, 0))}));
            QCOMPARE(memo.toPlainText(), QStringLiteral("6758 ソニーグループ\n9984 ソフトバンクグループ7203 トヨタ自動車\n"));
            memo.undo();
            QCOMPARE(memo.toPlainText(), text);
            QVERIFY(!memo.document()->isUndoAvailable());

            memo.selectAll();
            const QPoint click = InTheSelection(memo);
            SendMouse(memo, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
            SendMouse(memo, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
            QVERIFY(!memo.textCursor().hasSelection());
            QCOMPARE(memo.textCursor().position(), memo.cursorForPosition(memo.viewport()->mapFromGlobal(click)).position());
            memo.hide();
        };
        OnEachKindOfMemo(story);
        // Let go on, the peer takes the drops it was sent, asking this program
        // for their text, and ends.
        stopped.goOn();
        stopped.askWhileRunning(QStringLiteral("quit"));
    }

    // This program beside another of the suite on one display, pasting into
    // its memo and into a line edit whose text is selected what the other
    // copied, each short enough for either: a copier stopped by the system
    // before the paste (it gives no formats), or one that does not hand its
    // text over in time (made slow until told), a copy of the suite or one made
    // outside it, leaves both as they were, the selection too, and says so; an
    // empty copy pastes nothing and says nothing; a promise of the suite goes
    // in whole by a middle click, and once its file has changed (its text then
    // other than the size it offers) pastes nothing and says so. Only the
    // answer a copier never gives by design is waited for briefly.
    void anotherProgramsCopyIsTakenWholeOrNotAtAllWithAWord()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        const QString kept = memo.toPlainText(), held = field.text();
        // Ctrl+V in the memo or in the field, all its text selected: what it
        // said once the paste ended, and whether either changed.
        const auto pasteInto = [&](QWidget *into) {
            ok.clear();
            field.selectAll();
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
            if (!WaitForThePaste())
                return QStringLiteral("still waiting");
            QString said = ok.texts().isEmpty() ? QStringLiteral("nothing") : ok.texts().join(QLatin1Char('|'));
            if (memo.toPlainText() != kept || field.text() != held || field.selectedText() != held)
                said += QStringLiteral(" (changed)");
            return said;
        };
        const QList<QWidget *> both{&memo, &field};
        using std::chrono::seconds;
        // The slow copier lists its formats at once and hands its text over
        // only when told: only the text's wait is short.
        SetWaitForAnotherProgram({kHangGuard, seconds(1), kHangGuard});
        for (const char *how : {"copy", "plain"}) {
            Peer slow(QString(), {QString::fromLatin1(how), QStringLiteral("100"), QStringLiteral("slow")});
            QVERIFY(slow.next().startsWith(QStringLiteral("copied")));
            QVERIFY(WaitForTheCopy(slow, QClipboard::Clipboard));
            for (QWidget *into : both) {
                const QString said = pasteInto(into);
                QVERIFY2(said.contains(QStringLiteral("時間内に渡さなかった")) && !said.contains(QLatin1Char('|')) && !said.endsWith(QStringLiteral("(changed)")),
                         qPrintable(how + QStringLiteral(", ") + into->metaObject()->className() + QStringLiteral(": ") + said));
                QCOMPARE(slow.ask("answer"), QStringLiteral("answered"));
            }
        }
        {
            // Stopped before this program has asked it anything (its notice of
            // the copy seen, its formats not asked): only the formats' wait is short.
            SetWaitForAnotherProgram({seconds(1), kHangGuard, kHangGuard});
            Peer stopped(QString(), {QStringLiteral("plain"), QStringLiteral("100")});
            QVERIFY(stopped.next().startsWith(QStringLiteral("copied")));
            QVERIFY(QTest::qWaitFor([&] { return stopped.notices(QClipboard::Clipboard) > 0; }, kHangGuardMs));
            stopped.stop();
            QStringList said;
            for (QWidget *into : both)
                said << pasteInto(into);
            stopped.goOn();
            for (const QString &word : said)
                QVERIFY2(word.contains(QStringLiteral("時間内に応答しなかった")) && !word.contains(QLatin1Char('|')) && !word.endsWith(QStringLiteral("(changed)")),
                         qPrintable(said.join(QLatin1Char('/'))));
        }
        SetWaitForAnotherProgram(kPatientWaits);
        {
            Peer empty(QString(), {QStringLiteral("plain"), QStringLiteral("0")});
            QCOMPARE(empty.next(), QStringLiteral("copied 0"));
            QVERIFY(WaitForTheCopy(empty, QClipboard::Clipboard));
            for (QWidget *into : both)
                QCOMPARE(pasteInto(into), QStringLiteral("nothing"));
        }
        Peer selector(QString(), {QStringLiteral("select"), QStringLiteral("100")});
        QVERIFY(selector.next().startsWith(QStringLiteral("copied")));
        QVERIFY(WaitForTheCopy(selector, QClipboard::Selection));
        memo.moveCursor(QTextCursor::End);
        QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, memo.cursorRect().center());
        QVERIFY(WaitForThePaste());
        const QString pasted = memo.toPlainText();
        QVERIFY(pasted.size() > kept.size());
        QCOMPARE(pasted.mid(pasted.indexOf(ReportLines(1, 40)[0])), ReportLines(100, 40).join(QLatin1Char('\n')));
        QVERIFY(ok.texts().isEmpty());
        QCOMPARE(selector.ask("change"), QStringLiteral("changed"));
        QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, memo.cursorRect().center());
        QVERIFY(WaitForThePaste());
        QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(QStringLiteral("変わった")), qPrintable(ok.texts().join(QLatin1Char('|'))));
        QCOMPARE(memo.toPlainText(), pasted);
    }

    // This program beside a program outside the suite that holds a copy and
    // hands it over badly on purpose (bad_copier), pasting into a memo and into
    // a line edit whose text is selected: each paste ends in bounded time with
    // the text whole where it goes, or with both as they were and words that
    // say why: a copier that never answers, or never hands its text over, or
    // answers late each time (the read's own time limit); pieces without end
    // (read till the memo's limit is passed, the field's length reached);
    // pieces with a hole; bytes that are not UTF-8, counted as Qt decodes
    // them; a refusal, a reply into another place or none or of another type,
    // a list of formats in the wrong units, of 5,000 (read whole) or of more
    // than a reader takes (said so), a copier that lets go before answering or
    // lets go or ends during its pieces (said at once, with what came), a size
    // of the suite's format without end (read no further than a size takes).
    // In every row the window's timer ticks while the reader waits (held by the
    // X server till it has), so a paste that held the window's thread fails it.
    void aMisbehavingCopierEndsAPasteWholeOrAsItWasWithAWord()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        using std::chrono::seconds;
        const WaitForAnotherProgram patient = kPatientWaits;
        const QString shortText = QStringLiteral("7203 トヨタ自動車\n1301 極洋");
        QByteArray notUtf8;
        for (int i = 0; i < 30000; ++i)
            notUtf8 += 'A' + QByteArray(99, '\x80') + '\n';
        // 600,000 bytes, a U+FFFD each but the line ends: a count of two a
        // byte that begins a long character took them for 1,194,000.
        const QString ffText = QString::fromUtf8((QByteArray(99, '\xFF') + '\n').repeated(6000));
        // What a line edit holds of a text inserted into it, as the field's paste inserts it.
        const auto fieldGets = [](const QString &text) {
            QLineEdit scratch;
            scratch.insert(text);
            return scratch.text();
        };
        const QString tooLong = QStringLiteral("このメモで扱える 1,000,000 文字を超える");
        struct Case {
            QStringList copier;
            WaitForAnotherProgram waits;
            bool memo;
            QString word;  // the words said, the memo or field as it was; or none, and
            QString text;  // the text that went in
        };
        const std::vector<Case> cases = {
            {{"never"}, {seconds(1), kHangGuard, kHangGuard}, true, "時間内に応答しなかった", {}},
            {{"never"}, {seconds(1), kHangGuard, kHangGuard}, false, "時間内に応答しなかった", {}},
            {{"formats"}, {kHangGuard, seconds(1), kHangGuard}, true, "時間内に渡さなかった", {}},
            {{"formats"}, {kHangGuard, seconds(1), kHangGuard}, false, "時間内に渡さなかった", {}},
            // Each answer in time, the whole far longer than the read's limit.
            {{"late"}, {kHangGuard, kHangGuard, seconds(2)}, true, "時間内に", {}},
            {{"late"}, {kHangGuard, kHangGuard, seconds(2)}, false, "時間内に", {}},
            {{"endless"}, patient, true, tooLong, {}},
            {{"endless"}, patient, false, {}, QString(kFieldMost, QLatin1Char('a'))},
            {{"hole", "2"}, patient, true, "渡す途中でやめたため（届いたのは 131,072 文字まで）", {}},
            {{"hole", "0"}, patient, false, "渡す途中でやめたため", {}},
            {{"notutf8"}, patient, true, tooLong, {}},
            {{"notutf8"}, patient, false, {}, QString::fromUtf8(notUtf8).left(kFieldMost)},
            {{"ff"}, patient, true, {}, ffText},
            {{"ff"}, patient, false, {}, ffText.left(kFieldMost)},
            {{"refuse"}, patient, true, "テキストとして渡すことを断った", {}},
            {{"refuse"}, patient, false, "テキストとして渡すことを断った", {}},
            {{"elsewhere"}, patient, true, "求めたのとは別の場所に", {}},
            {{"unwritten"}, patient, false, "置いていなかった", {}},
            {{"manytargets"}, patient, true, {}, shortText},
            {{"manytargets"}, patient, false, {}, shortText},
            {{"targets8"}, patient, true, "読めない形", {}},
            {{"targets16"}, patient, false, "読めない形", {}},
            {{"letgo"}, patient, true, "渡す前にコピーを手放した", {}},
            {{"letgo"}, patient, false, "渡す前にコピーを手放した", {}},
            {{"letgomidway"}, patient, true, "渡す途中でコピーを手放したか終了したため（届いたのは 131,072 文字まで）", {}},
            {{"quitmidway"}, patient, true, "渡す途中でコピーを手放したか終了したため（届いたのは 131,072 文字まで）", {}},
            {{"wrongtype"}, patient, true, "読めない形", {}},
            {{"wrongtype"}, patient, false, "読めない形", {}},
            {{"overlong"}, patient, false, "形式の一覧が長すぎる（65,536 個を超える）", {}},
            {{"bigsize"}, patient, true, {}, shortText},
            {{"good"}, patient, true, {}, shortText},
        };
        for (const Case &c : cases) {
            const QString what = c.copier.join(QLatin1Char(' ')) + (c.memo ? QStringLiteral(", memo") : QStringLiteral(", field"));
            SetWaitForAnotherProgram(c.waits);
            memo.setPlainText(QStringLiteral("前後"));
            QTextCursor at = memo.textCursor();
            at.setPosition(1);
            memo.setTextCursor(at);
            memo.document()->clearUndoRedoStacks();
            field.setText(QStringLiteral("7203 トヨタ自動車"));
            field.selectAll();
            ok.clear();
            BadCopier copier(c.copier);
            QVERIFY2(copier.held(), qPrintable(what));
            QWidget *into = c.memo ? static_cast<QWidget *>(&memo) : &field;
            {
                ServerHeld held(3);
                QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                QVERIFY2(held.releasedByTicks(), qPrintable(what + QStringLiteral(": the window held by the paste")));
            }
            QVERIFY2(WaitForThePaste(), qPrintable(what));
            const QString now = c.memo ? memo.toPlainText() : field.text();
            if (!c.word.isEmpty()) {
                QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(c.word), qPrintable(what + QStringLiteral(": ") + ok.texts().join(QLatin1Char('|'))));
                QVERIFY2(now == (c.memo ? QStringLiteral("前後") : QStringLiteral("7203 トヨタ自動車")), qPrintable(what));
                QVERIFY2(c.memo || field.selectedText() == field.text(), qPrintable(what));
                continue;
            }
            QVERIFY2(ok.texts().isEmpty(), qPrintable(what + QStringLiteral(": ") + ok.texts().join(QLatin1Char('|'))));
            QVERIFY2(now == (c.memo ? QStringLiteral("前") + c.text + QStringLiteral("後") : fieldGets(c.text)),
                     qPrintable(what + QStringLiteral(": ") + QString::number(now.size())));
            if (c.memo) {
                memo.undo();
                QVERIFY2(memo.toPlainText() == QStringLiteral("前後"), qPrintable(what));
            }
        }
        SetWaitForAnotherProgram(patient);
    }

    // A paste that waits for a copier that never answers, or never hands its
    // text over, keeps the window's events going (a timer's ticks counted, no
    // clock read), shows its note by the memo or field after half a second,
    // and stops at Esc or the note's button: no word, both as they were; typed
    // into meanwhile, it stops and says so, the typing kept. The paste items
    // of the standard menus ask the copier nothing (its count of asks), nor
    // does a second paste while the first waits.
    void aPasteThatWaitsLetsTheWindowGoOnAndStops()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        SetWaitForAnotherProgram(kPatientWaits);
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        for (const char *mode : {"never", "formats"}) {
            BadCopier copier({QString::fromLatin1(mode)});
            QVERIFY(copier.held());
            QCOMPARE(ItemEnabledInMenuOver(memo.viewport(), QStringLiteral("edit-paste")), 1);
            QCOMPARE(ItemEnabledInMenuOver(&field, QStringLiteral("edit-paste")), 1);
            QCOMPARE(copier.count(), 0);
            for (QWidget *into : {static_cast<QWidget *>(&memo), static_cast<QWidget *>(&field)}) {
                const QString what = QString::fromLatin1(mode) + QLatin1Char(' ') + into->metaObject()->className();
                field.selectAll();
                // The memo's stopped by Esc, the field's by the note's button;
                // a second paste while the first waits, once the copier has
                // had the first's ask, asks it nothing.
                const int asks = into == &memo ? 1 : 2;
                int asked = -1;
                const bool stopped = PasteWaitsAndStops(
                    into, [into] { QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier); }, into == &field, [&] {
                        if (mode != QByteArray("never") || !QTest::qWaitFor([&] { return copier.count() == asks; }, kHangGuardMs))
                            return;
                        QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                        asked = copier.count();
                    });
                QVERIFY2(stopped, qPrintable(what));
                if (mode == QByteArray("never"))
                    QCOMPARE(asked, asks);
                QVERIFY2(memo.toPlainText() == QStringLiteral("前後") && field.text() == QStringLiteral("7203 トヨタ自動車") &&
                             field.selectedText() == field.text(),
                         qPrintable(what));
            }
            QTest::qWait(0);
            QVERIFY2(ok.texts().isEmpty(), qPrintable(ok.texts().join(QLatin1Char('|'))));
        }
        // Typed into meanwhile: the paste stops and says so, the typing kept.
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        memo.moveCursor(QTextCursor::End);
        QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(PasteWaits());
        QTest::keyClick(&memo, Qt::Key_X);
        QVERIFY(QTest::qWaitFor([&] { return !ok.texts().isEmpty(); }, kHangGuardMs));
        QVERIFY(!PasteWaits() && !PasteWaitNote());
        QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(QStringLiteral("待つ間に内容が変わった")), qPrintable(ok.texts().join(QLatin1Char('|'))));
        QCOMPARE(memo.toPlainText(), QStringLiteral("前後x"));
    }

    // A drop from a drag source outside the suite (bad_copier as one) onto a
    // memo or a line edit is read off the window's thread as a paste is: from
    // a source that never hands its text over, the window's events go on (a
    // timer's ticks counted) with the note up, and Esc stops it; let wait, it
    // says the text did not come in time, after one wait (one ask) where a size
    // of the suite's was offered too; a text the memo does not take (a size of
    // 1 GB offered, pieces without end) is refused with its size, a field
    // keeps what it holds of it; a source that lets go of its data at the drop
    // is said; a short text goes in where it was let go, one undo in the memo.
    // Each leaves the memo or field as it was where it says why, and the
    // source is told the drop finished: taken as a copy, or not.
    void aDropFromAnotherProgramIsReadOffTheWindowsThread()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        const QString before = QStringLiteral("前後"), held = field.text();
        QTextCursor between(memo.document());
        between.setPosition(1);
        const QPoint inMemo = memo.viewport()->mapToGlobal(memo.cursorRect(between).center());
        const QPoint inField = field.mapToGlobal(QPoint(field.width() / 2, field.height() / 2));
        const int fieldPlace = field.cursorPositionAt(field.mapFromGlobal(inField));
        // Drags the source's text over the memo or field and drops it: what
        // the source says of the window's answer.
        const auto drop = [&](Peer &source, bool intoMemo) {
            const QPoint at = intoMemo ? inMemo : inField;
            const WId window = intoMemo ? memo.winId() : field.winId();
            return source.askWhileRunning(QStringLiteral("drop %1 %2 %3").arg(window).arg(at.x()).arg(at.y()));
        };
        const auto reset = [&] {
            memo.setPlainText(before);
            memo.document()->clearUndoRedoStacks();
            field.setText(held);
            ok.clear();
        };
        const auto asMode = [](const char *mode) { return QStringList{QString::fromLatin1(mode), QStringLiteral("xdnd")}; };

        SetWaitForAnotherProgram(kPatientWaits);
        for (const bool intoMemo : {true, false}) {
            reset();
            Peer source(QStringLiteral(TILM_BAD_COPIER), QString(), asMode("never"));
            QCOMPARE(source.next(), QStringLiteral("ready"));
            QString dropped;
            QVERIFY(PasteWaitsAndStops(intoMemo ? static_cast<QWidget *>(&memo) : &field, [&] { dropped = drop(source, intoMemo); }));
            QCOMPARE(dropped, QStringLiteral("dropped"));
            QCOMPARE(source.nextWhileRunning(), QStringLiteral("finished 0 none"));
            QVERIFY(memo.toPlainText() == before && field.text() == held);
            QVERIFY2(ok.texts().isEmpty(), qPrintable(ok.texts().join(QLatin1Char('|'))));
        }

        using std::chrono::seconds;
        const WaitForAnotherProgram late{kHangGuard, seconds(1), kHangGuard};
        const QString shortText = QStringLiteral("7203 トヨタ自動車\n1301 極洋");
        struct Case {
            const char *source;
            bool memo;
            WaitForAnotherProgram waits;
            QString word;  // the words said, the memo or field as it was; or none, and
            QString text;  // the text dropped, which went in where it was let go
            int asks;      // the source's asks (-1: not counted)
        };
        const std::vector<Case> cases = {
            {"neversized", true, late, "時間内に渡さなかった", {}, 1},
            {"never", false, late, "時間内に渡さなかった", {}, 1},
            {"hugesize", true, kPatientWaits, "1,073,741,824 文字", {}, 1},
            {"endless", true, kPatientWaits, "このメモで扱える 1,000,000 文字を超える", {}, -1},
            {"endless", false, kPatientWaits, {}, QString(kFieldMost, QLatin1Char('a')), -1},
            {"gone", true, kPatientWaits, "渡す前にコピーを手放した", {}, 0},
            {"good", true, kPatientWaits, {}, shortText, 1},
            {"good", false, kPatientWaits, {}, shortText, 1},
        };
        for (const Case &c : cases) {
            const QString what = QLatin1String(c.source) + (c.memo ? QStringLiteral(", memo") : QStringLiteral(", field"));
            SetWaitForAnotherProgram(c.waits);
            reset();
            Peer source(QStringLiteral(TILM_BAD_COPIER), QString(), asMode(c.source));
            QVERIFY2(source.next() == QStringLiteral("ready"), qPrintable(what));
            QVERIFY2(drop(source, c.memo) == QStringLiteral("dropped"), qPrintable(what));
            const QString finished = source.nextWhileRunning();
            QVERIFY2(WaitForThePaste(), qPrintable(what));
            QVERIFY2(finished == (c.word.isEmpty() ? QStringLiteral("finished 1 XdndActionCopy") : QStringLiteral("finished 0 none")),
                     qPrintable(what + QStringLiteral(": ") + finished));
            if (c.asks >= 0)
                QVERIFY2(source.ask("count") == QStringLiteral("asked %1").arg(c.asks), qPrintable(what));
            if (!c.word.isEmpty()) {
                QVERIFY2(QTest::qWaitFor([&] { return !ok.texts().isEmpty(); }, kHangGuardMs), qPrintable(what));
                QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(c.word), qPrintable(what + QStringLiteral(": ") + ok.texts().join(QLatin1Char('|'))));
                QVERIFY2(memo.toPlainText() == before && field.text() == held, qPrintable(what));
                continue;
            }
            QVERIFY2(ok.texts().isEmpty(), qPrintable(what + QStringLiteral(": ") + ok.texts().join(QLatin1Char('|'))));
            if (c.memo) {
                QVERIFY2(memo.toPlainText() == QStringLiteral("前") + c.text + QStringLiteral("後"), qPrintable(what));
                memo.undo();
                QVERIFY2(memo.toPlainText() == before, qPrintable(what));
            } else {
                QVERIFY2(field.text() == QString(held).insert(fieldPlace, c.text).left(field.maxLength()), qPrintable(what));
            }
        }
        SetWaitForAnotherProgram(kPatientWaits);
    }

    // A copy in pieces that a paste leaves before its end (a memo refuses it
    // one character past its million, a field has what it holds) is ended for
    // the copier too: one that hands over a transfer at a time, as xclip does,
    // then gives the same copy whole to the next reader, its answer seen.
    void aCopyInPiecesLeftEarlyIsEndedForTheCopier()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        SetWaitForAnotherProgram(kPatientWaits);
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        BadCopier copier({QStringLiteral("long")});
        QVERIFY(copier.held());
        for (QWidget *into : {static_cast<QWidget *>(&memo), static_cast<QWidget *>(&field)}) {
            ok.clear();
            field.setText(QString());
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(WaitForThePaste());
            if (into == &memo)
                QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(QStringLiteral("1,000,000 文字を超える")) &&
                             memo.toPlainText() == QStringLiteral("前後"),
                         qPrintable(ok.texts().join(QLatin1Char('|'))));
            else
                QCOMPARE(field.text(), QString(kFieldMost, QLatin1Char('a')));
            const PasteStop stop;
            XCopy next(QtsDisplayName(), QClipboard::Clipboard, stop, kPatientWaits);
            QCOMPARE(next.askFormats(), CopyRead::Whole);
            CopyRead ended = CopyRead::NoAnswer;
            const ArrivingText text = next.readText(-1, -1, ended);
            QVERIFY2(ended == CopyRead::Whole && text.size().characters == 1100000, qPrintable(QString::number(text.size().characters)));
        }
    }

    // A paste that waits ends with its window, in a memo and in a field alike:
    // a close, or a question the window asks (a modal box), stops it as it
    // was, its note gone, and nothing comes after the question, also where
    // the copier answers while the question is up. A minimized window keeps
    // its paste: what the copier hands over meanwhile, or the word of one that
    // never answers, comes when the window is shown again, not before.
    void aPasteThatWaitsEndsWithItsWindow()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        SetWaitForAnotherProgram(kPatientWaits);
        MemoAndField shown;
        auto &[memo, field, ok, exposed] = shown;
        QVERIFY(exposed);
        const QString kept = memo.toPlainText(), held = field.text();
        const auto asWas = [&] {
            return memo.toPlainText() == kept && field.text() == held && ok.texts().isEmpty() && !PasteWaitNote();
        };
        for (QWidget *into : {static_cast<QWidget *>(&memo), static_cast<QWidget *>(&field)}) {
            const QString what = QString::fromLatin1(into->metaObject()->className());
            field.selectAll();
            // Closed while the copier never answers.
            {
                BadCopier copier({QStringLiteral("never")});
                QVERIFY(copier.held());
                QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                QVERIFY2(QTest::qWaitFor([] { return PasteWaitNote(); }, kHangGuardMs), qPrintable(what));
                into->close();
                QVERIFY2(!PasteWaits() && asWas(), qPrintable(what));
                into->show();
                QVERIFY(QTest::qWaitForWindowExposed(into, kHangGuardMs));
            }
            // A question while it waits; the copier answers while it is up.
            {
                BadCopier copier({QStringLiteral("good"), QStringLiteral("hold")});
                QVERIFY(copier.held());
                QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                QVERIFY2(QTest::qWaitFor([&] { return PasteWaitNote() && copier.count() == 1; }, kHangGuardMs), qPrintable(what));
                bool stoppedForIt = false;
                QString went;
                QTimer::singleShot(0, [&] {
                    stoppedForIt = !PasteWaits() && !PasteWaitNote();
                    went = copier.ask("go");
                    if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                        question->button(QMessageBox::No)->click();
                });
                QVERIFY(!QtHost(into).askYesNo(QStringLiteral("保存しますか")));
                QVERIFY2(stoppedForIt && went == QStringLiteral("went 1"), qPrintable(what + QStringLiteral(": ") + went));
                QVERIFY2(WaitForThePaste() && asWas(), qPrintable(what));
                QCOMPARE(copier.count(), 1);
            }
            // Minimized: the copier answers, the text comes when the window is back.
            {
                BadCopier copier({QStringLiteral("good"), QStringLiteral("hold")});
                QVERIFY(copier.held());
                const int at = memo.textCursor().position();
                const QSize size = into->size();
                QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                QVERIFY2(QTest::qWaitFor([&] { return PasteWaitNote() && copier.count() == 1; }, kHangGuardMs), qPrintable(what));
                into->showMinimized();
                QVERIFY2(PasteWaits(), qPrintable(what));
                QCOMPARE(copier.ask("go"), QStringLiteral("went 1"));
                QVERIFY2(WaitForThePaste() && asWas(), qPrintable(what));
                into->showNormal();
                QVERIFY2(QTest::qWaitFor([&] { return memo.toPlainText() != kept || field.text() != held; }, kHangGuardMs), qPrintable(what));
                QVERIFY2(ok.texts().isEmpty(), qPrintable(ok.texts().join(QLatin1Char('|'))));
                const QString text = QStringLiteral("7203 トヨタ自動車\n1301 極洋");
                QLineEdit scratch;
                scratch.insert(text);
                QVERIFY2(into == &memo ? memo.toPlainText() == kept.left(at) + text + kept.mid(at) : field.text() == scratch.text(), qPrintable(what));
                QVERIFY2(QTest::qWaitFor([&] { return into->size() == size; }, kHangGuardMs), qPrintable(what));  // the note's room given back
                memo.setPlainText(kept);
                field.setText(held);
                field.selectAll();
            }
            // Minimized beside a copier that never answers: the word when the window is back.
            {
                SetWaitForAnotherProgram({std::chrono::seconds(1), kHangGuard, kHangGuard});
                BadCopier copier({QStringLiteral("never")});
                QVERIFY(copier.held());
                QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
                into->showMinimized();
                QVERIFY2(WaitForThePaste() && asWas(), qPrintable(what));
                into->showNormal();
                QVERIFY2(QTest::qWaitFor([&] { return !ok.texts().isEmpty(); }, kHangGuardMs), qPrintable(what));
                QVERIFY2(ok.texts().size() == 1 && ok.texts()[0].contains(QStringLiteral("時間内に応答しなかった")), qPrintable(ok.texts().join(QLatin1Char('|'))));
                ok.clear();
                QVERIFY2(asWas(), qPrintable(what));
                SetWaitForAnotherProgram(kPatientWaits);
            }
        }
    }

    // A program that ends through QCoreApplication::exit while a paste waits,
    // its window never deleted, ends as any program does: the paste and its
    // note go while the display is still there.
    void aProgramThatEndsWhileAPasteWaitsEndsCleanly()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        QProcess ending;
        ending.setProcessEnvironment(OnDisplay(qEnvironmentVariable("DISPLAY")));
        ending.start(QStringLiteral(TILM_PASTE_PEER), {QStringLiteral("exit")});
        QVERIFY(ending.waitForFinished(kHangGuardMs));
        QCOMPARE(ending.readAllStandardOutput().trimmed(), QByteArray("exiting"));
        QVERIFY2(ending.exitStatus() == QProcess::NormalExit && ending.exitCode() == 0, ending.readAllStandardError().right(2000).constData());
    }

    // A paste reads the copy on the display the program shows on, named by
    // -display where DISPLAY names another.
    void aPasteReadsTheCopyOfTheDisplayItShowsOn()
    {
        TILM_RUN_ON_A_DISPLAY_GIVEN_BY_ARGUMENT();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        QLineEdit field;
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field, tilm::testing::kHangGuardMs));
        BadCopier copier({QStringLiteral("good")}, qEnvironmentVariable("TILM_SHARED_DISPLAY"));
        QVERIFY(copier.held());
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(WaitForThePaste());
        QCOMPARE(field.text(), QStringLiteral("7203 トヨタ自動車\n1301 極洋"));
    }

    // A text that arrives in pieces is counted and kept as Qt decodes it whole
    // (QString::fromUtf8: a U+FFFD for each byte that begins no character, a
    // leading byte-order mark dropped), wherever the pieces are cut: at every
    // byte of texts with characters of two, three and four bytes, bytes that
    // begin none, characters cut short, an encoded surrogate and a mark.
    void aTextInPiecesIsCountedAsQtDecodesItWhole()
    {
        const QByteArray texts[] = {
            QByteArray("A\x80\x80\x80\nB"),
            QByteArray("\xE3\x81\x82\xE3\x41\xF0\x9F\x93\x88\xF0\x9F\x41\xC3"),
            QByteArray("\xEF\xBB\xBF" "a\xED\xA0\x80" "b\xC3\xA9\n"),
            QByteArray("\xFF\xFE\xC0\x80\xE0\x80\x80z\xF4\x90\x80\x80"),
        };
        for (const QByteArray &bytes : texts) {
            const QString whole = QString::fromUtf8(bytes);
            const auto arrived = [&](const std::vector<qsizetype> &cuts) {
                ArrivingText text(-1, -1);
                qsizetype from = 0;
                for (const qsizetype cut : cuts) {
                    text.add(QByteArrayView(bytes).sliced(from, cut - from));
                    from = cut;
                }
                text.add(QByteArrayView(bytes).sliced(from));
                text.end();
                return text;
            };
            std::vector<qsizetype> everyByte;
            for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
                everyByte.push_back(cut);
                const ArrivingText text = arrived({cut});
                QVERIFY2(text.size().characters == whole.size() && text.kept() == whole,
                         qPrintable(QStringLiteral("%1 cut at %2: %3").arg(QString::fromLatin1(bytes.toHex(' '))).arg(cut).arg(text.size().characters)));
            }
            const ArrivingText text = arrived(everyByte);
            QVERIFY2(text.size().characters == whole.size() && text.kept() == whole, bytes.toHex(' ').constData());
        }
    }

    // Another program asks for the text as UTF-8 and is given those bytes, of any
    // part of the lines copied (decoded a piece at a time); a file changed since
    // gives the message that says so.
    void anotherProgramGetsTheTextsUtf8Bytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report"));
        const QStringList lines = ReportLines(100000, 40);  // 6 MB: several pieces
        WriteCp932Lines(path, lines);
        const QString text = lines.join(QLatin1Char('\n'));
        RecordingHost host;
        LineStore store;
        store.setShownAgain(QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください"));
        QVERIFY(ReadFileIntoStore(host, store, path));
        const qint64 line7 = store.position(7), last = store.position(lines.size() - 1);
        for (const auto &[from, to] : std::vector<std::pair<qint64, qint64>>{
                 {0, text.size()}, {3, text.size() - 5}, {line7, last}, {line7 + 2, line7 + 9}, {line7 + 2, last + 1}}) {
            const AskedPromise promise(store.snapshot(), from, to);
            const QVariant asked = promise.asked(QMetaType::fromType<QByteArray>());
            QCOMPARE(asked.metaType(), QMetaType::fromType<QByteArray>());
            QVERIFY2(asked.toByteArray() == text.mid(from, to - from).toUtf8(), qPrintable(QStringLiteral("%1 to %2").arg(from).arg(to)));
        }
        const AskedPromise promise(store.snapshot(), 0, text.size());
        QVERIFY(promise.data(QStringLiteral("text/plain")) == text.toUtf8());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(file.size() / 2));
        QVERIFY(file.write("x") == 1);
        file.close();
        QCOMPARE(promise.data(QStringLiteral("text/plain")),
                 (QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください。") + path +
                  QStringLiteral(" が変更されたため読めません"))
                     .toUtf8());
    }

    void qtsOwnButtonsReadJapanese()
    {
        QVERIFY(InstallJapaneseQtTexts());
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes").startsWith(QStringLiteral("はい")));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&No").startsWith(QStringLiteral("いいえ")));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel").startsWith(QStringLiteral("キャンセル")));
    }

    // X first wherever an X display is offered (XWayland in a Wayland session
    // too), so that another program's copy is read bounded; never over the
    // user's own choice, and Wayland still where X cannot be reached.
    void theXDisplayIsPreferredWhereTheUserChoseNone()
    {
        const QByteArray xFirst("xcb;wayland");
        const struct {
            const char *name;
            QStringList variables;
            QByteArray platform;
        } cases[] = {
            {"an X session", {"DISPLAY=:0"}, xFirst},
            {"a Wayland session with XWayland", {"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}, xFirst},
            {"a platform chosen empty, as Qt takes it", {"DISPLAY=:0", "QT_QPA_PLATFORM="}, xFirst},
            {"a Wayland session without X", {"WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"}, {}},
            {"an empty DISPLAY", {"DISPLAY=", "WAYLAND_DISPLAY=wayland-0"}, {}},
            {"Wayland chosen", {"DISPLAY=:1", "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM=wayland"}, {}},
            {"offscreen chosen", {"DISPLAY=:0", "QT_QPA_PLATFORM=offscreen"}, {}},
            {"no display", {}, {}},
        };
        for (const auto &c : cases) {
            QProcessEnvironment environment;
            for (const QString &variable : c.variables)
                environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
            QVERIFY2(PlatformToPrefer(environment) == c.platform, c.name);
        }
    }
};

QTEST_MAIN(PlatformUiTests)
#include "platform_ui_tests.moc"
