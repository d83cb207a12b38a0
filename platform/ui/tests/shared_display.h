#pragma once
// Two programs on one display share a clipboard (the system's clipboard is
// shared only between processes): a display of its own (Xvfb), the suite's
// second program on it (paste_peer, TILM_PASTE_PEER), and a test function run
// again as a child on that display, where its windows paste what the peer
// copied. Include it in one source of a test program only.
#include "platform/tests/hang_guard.h"
#include "platform/tests/report_lines.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/field_pastes.h"
#include "platform/ui/promised_text.h"
#include "platform/ui/tests/paste_seam.h"
#include "platform/ui/text_memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QDeadlineTimer>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <signal.h>

namespace tilm::testing {

// A display of its own (Xvfb), waited for till Xvfb names it (on a loaded
// machine that can take long), or why there is none.
class SharedDisplay {
public:
    SharedDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            why_ = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
            return;
        }
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        const QDeadlineTimer guard(kHangGuardMs);
        while (!server_.canReadLine() && !guard.hasExpired() && server_.state() != QProcess::NotRunning)
            server_.waitForReadyRead(100);
        if (server_.canReadLine()) {
            name_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine().trimmed());
        } else if (server_.state() == QProcess::NotRunning) {
            const QString said = QString::fromLocal8Bit(server_.readAllStandardError()).trimmed().section(QLatin1Char('\n'), -1);
            why_ = QStringLiteral("Xvfb did not start (%1%2)")
                       .arg(server_.error() == QProcess::FailedToStart ? server_.errorString()
                                                                        : QStringLiteral("exit code %1").arg(server_.exitCode()),
                            said.isEmpty() ? QString() : QStringLiteral(", \"") + said + QLatin1Char('"'));
        } else {
            why_ = QStringLiteral("Xvfb gave no display in %1 min").arg(kHangGuardMs / 60000);
        }
    }
    ~SharedDisplay()
    {
        server_.terminate();
        server_.waitForFinished(10000);
    }
    // ":<n>", or empty when no display was started.
    QString name() const { return name_; }
    // Why no display was started, as a test that needs one says when it skips.
    QString why() const { return why_ + QStringLiteral(": two programs need a display to share a clipboard"); }

private:
    QProcess server_;
    QString name_, why_;
};

// The environment of a program of the suite on `display`.
inline QProcessEnvironment OnDisplay(const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

// The waits of a paste from a copier that answers: as long as a hang guard, so
// a loaded machine only slows it (a short wait is for an answer never given).
inline constexpr WaitForAnotherProgram kPatientWaits{kHangGuard, kHangGuard, kHangGuard};

// Runs this program's events till a paste of another program's copy waits no
// more, its text in (under the hang guard).
inline bool WaitForThePaste()
{
    return QTest::qWaitFor([] { return !PasteWaits(); }, kHangGuardMs);
}

#if defined(TILM_PASTE_PEER) || defined(TILM_BAD_COPIER)
// Another program on that display (the suite's paste_peer, or bad_copier),
// asked one line at a time; on this program's own display where none is given.
class Peer {
public:
    Peer(const QString &program, const QString &display, const QStringList &arguments)
    {
        // This program's notices of new copies from the peer's start on.
        if (QGuiApplication::clipboard())
            watch_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                      [this](QClipboard::Mode mode) { ++notices_[mode == QClipboard::Selection]; });
        process_.setProcessEnvironment(OnDisplay(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(program, arguments);
    }
#ifdef TILM_PASTE_PEER
    Peer(const QString &display, const QStringList &arguments) : Peer(QStringLiteral(TILM_PASTE_PEER), display, arguments) {}
    Peer(const SharedDisplay &display, const QStringList &arguments) : Peer(display.name(), arguments) {}
#endif
    ~Peer()
    {
        QObject::disconnect(watch_);
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(10000);
    }
    // Its next line; empty when it has said none till the hang guard.
    QString next()
    {
        QDeadlineTimer guard(kHangGuardMs);
        while (!process_.canReadLine() && !guard.hasExpired() && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(100);
        return process_.canReadLine() ? QString::fromUtf8(process_.readLine().trimmed()) : QString();
    }
    QString ask(const char *line)
    {
        process_.write(QByteArray(line) + '\n');
        return next();
    }
    // The same while this program's events run: for an answer that waits on
    // this program (a drag over its windows); empty at the hang guard.
    QString askWhileRunning(const QString &line)
    {
        process_.write(line.toUtf8() + '\n');
        return nextWhileRunning();
    }
    QString nextWhileRunning()
    {
        const bool answered = QTest::qWaitFor([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, kHangGuardMs);
        return answered && process_.canReadLine() ? QString::fromUtf8(process_.readLine().trimmed()) : QString();
    }
    // Stopped as a program the system stops (SIGSTOP), once the system says
    // it has stopped (under the hang guard), and let go on.
    void stop()
    {
        const pid_t pid = pid_t(process_.processId());
        ::kill(pid, SIGSTOP);
        const QDeadlineTimer guard(kHangGuardMs);
        while (!Stopped(pid) && !guard.hasExpired())
            QThread::msleep(10);
    }
    void goOn() { ::kill(pid_t(process_.processId()), SIGCONT); }

    // How many notices of a new copy (`mode`'s) this program has had since the
    // peer started.
    int notices(QClipboard::Mode mode) const { return notices_[mode == QClipboard::Selection]; }

private:
    // The state /proc gives the process: "T" once it has stopped.
    static bool Stopped(pid_t pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype state = line.lastIndexOf(')') + 2;  // after the name, which may hold blanks
        return state > 1 && state < line.size() && line[state] == 'T';
    }

    QProcess process_;
    QMetaObject::Connection watch_;
    int notices_[2] = {0, 0};
};

// This program learns of another program's new copy from the display's
// notice of it, among its events (till then Qt keeps what it knew of the copy
// before, or that there was none); a peer's notice has been sent by the time
// it says it copied. For a test that pastes what the peer has just copied: its
// events run till a notice has come since the peer started, and the copy holds
// text (till the hang guard). A notice that an earlier peer's copy went
// with it leaves no copy of text till the new one's.
inline bool WaitForTheCopy(const Peer &peer, QClipboard::Mode mode)
{
    return QTest::qWaitFor([&] { return peer.notices(mode) > 0 && ClipboardHoldsText(mode); }, kHangGuardMs);
}
#endif

#ifdef TILM_BAD_COPIER
// A program outside the suite that holds a copy on this program's display (the
// clipboard, or with "primary" the selection) and hands it over badly as its
// mode says (bad_copier.cpp): held() once it has said it holds the copy and
// this program has had the notice of it. count() is the asks of its copy it
// has had, every ask this program has sent before included.
class BadCopier : public Peer {
public:
    explicit BadCopier(const QStringList &arguments, const QString &display = QString())
        : Peer(QStringLiteral(TILM_BAD_COPIER), display, arguments),
          mode_(arguments.contains(QStringLiteral("primary")) ? QClipboard::Selection : QClipboard::Clipboard)
    {
    }
    bool held() { return next() == QStringLiteral("ready") && WaitForTheCopy(*this, mode_); }
    int count()
    {
        QGuiApplication::sync();
        const QString said = ask("count");
        return said.startsWith(QStringLiteral("asked ")) ? said.mid(6).toInt() : -1;
    }

private:
    QClipboard::Mode mode_;
};

// Whether the item `name` of the pop-up menu `show` opens is enabled (1, 0;
// -1 where no menu or no such item was shown); the menu closed after.
inline int ItemEnabledWhenShown(const std::function<void()> &show, const QString &name)
{
    int enabled = -1;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            if (const QAction *item = menu->findChild<QAction *>(name))
                enabled = item->isEnabled();
            menu->close();
        }
        seen = true;
    });
    show();
    return QTest::qWaitFor([&] { return seen; }, kHangGuardMs) ? enabled : -1;
}

// The same of the menu a right click over `target` opens.
inline int ItemEnabledInMenuOver(QWidget *target, const QString &name)
{
    return ItemEnabledWhenShown(
        [target] {
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &click);
        },
        name);
}

// The note a paste that waits for another program shows in the window, while
// it is shown.
inline QWidget *PasteWaitNote()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->objectName() == QStringLiteral("PasteWaitNote") && w->isVisible())
            return w;
    }
    return nullptr;
}

// Counts the ticks of a timer of this program's while it lives: a window's
// thread that waits on another program delivers none.
class Ticks {
public:
    Ticks()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { ++ticks_; });
        timer_.start(1);
    }
    int count() const { return ticks_; }

private:
    QTimer timer_;
    int ticks_ = 0;
};

// A paste by `paste` from a copier that never answers: true once the window's
// events have run while it waited (a timer's ticks), its note has shown, and
// Esc in `into` (the note's 中止 with `byButton`) has stopped it, the note gone.
// `meanwhile` runs while the note is up.
inline bool PasteWaitsAndStops(QWidget *into, const std::function<void()> &paste, bool byButton = false,
                               const std::function<void()> &meanwhile = {})
{
    const Ticks ticks;
    paste();
    if (!QTest::qWaitFor([&] { return PasteWaitNote() && ticks.count() >= 3; }, kHangGuardMs) || !PasteWaits())
        return false;
    if (meanwhile)
        meanwhile();
    if (!byButton) {
        QTest::keyClick(into, Qt::Key_Escape);
    } else if (auto *stop = PasteWaitNote()->findChild<QPushButton *>(QStringLiteral("PasteWaitStop"))) {
        QTest::mouseClick(stop, Qt::LeftButton);
    }
    return !PasteWaits() && !PasteWaitNote();
}
#endif

// Set in the child that RunOnSharedDisplay starts.
inline bool OnSharedDisplay()
{
    return qEnvironmentVariableIsSet("TILM_ON_SHARED_DISPLAY");
}

// Runs the test function `function` of this test program again, as a child on
// a display of its own; a QTest main runs the functions its arguments name.
// With `byArgument` the display is named to the child by -display, and
// DISPLAY names a second one, where no program holds a copy; the child finds
// the first's name in TILM_SHARED_DISPLAY either way. What the child said
// when it failed; nothing when it passed, or when no display could be started
// (`skipped` then says why).
inline QString RunOnSharedDisplay(const char *function, QString *skipped, bool byArgument = false)
{
    const SharedDisplay display;
    const std::unique_ptr<SharedDisplay> other(byArgument ? new SharedDisplay : nullptr);
    if (display.name().isEmpty() || (other && other->name().isEmpty())) {
        *skipped = display.name().isEmpty() ? display.why() : other->why();
        return QString();
    }
    QProcessEnvironment environment = OnDisplay(other ? other->name() : display.name());
    environment.insert(QStringLiteral("TILM_ON_SHARED_DISPLAY"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TILM_SHARED_DISPLAY"), display.name());
    QStringList arguments{QString::fromLatin1(function)};
    if (byArgument)
        arguments = QStringList{QStringLiteral("-display"), display.name()} + arguments;
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // A hang guard: the child's function waits for several things, each under
    // its own guard.
    if (!child.waitForFinished(3 * kHangGuardMs))
        child.kill();
    child.waitForFinished(10000);
    const QString said = QString::fromUtf8(child.readAll());
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? QString() : said;
}

// Begins a test function whose windows paste what a peer copies: in the test
// program's run it runs the function again as a child on a display of its own
// and passes, fails or skips as the child did; in the child it goes on.
#define TILM_RUN_ON_A_SHARED_DISPLAY_AS(byArgument)                                                                   \
    do {                                                                                                              \
        if (!tilm::testing::OnSharedDisplay()) {                                                                      \
            QString skipped;                                                                                          \
            const QString failed = tilm::testing::RunOnSharedDisplay(QTest::currentTestFunction(), &skipped, byArgument); \
            if (!skipped.isEmpty())                                                                                   \
                QSKIP(qPrintable(skipped));                                                                           \
            QVERIFY2(failed.isEmpty(), qPrintable(failed));                                                           \
            return;                                                                                                   \
        }                                                                                                             \
    } while (false)
#define TILM_RUN_ON_A_SHARED_DISPLAY() TILM_RUN_ON_A_SHARED_DISPLAY_AS(false)
// The same, the display named by -display and DISPLAY naming another.
#define TILM_RUN_ON_A_DISPLAY_GIVEN_BY_ARGUMENT() TILM_RUN_ON_A_SHARED_DISPLAY_AS(true)

// Answers each message box shown while it lives with `button`, keeping its
// text (without the places a box's text may wrap at): on a display the boxes
// of a paste are modal and hold up the test until answered. `meanwhile` runs
// while each box is up, before it is answered.
class BoxAnswers {
public:
    explicit BoxAnswers(QMessageBox::StandardButton button, std::function<void()> meanwhile = {})
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, button, meanwhile] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || !box->button(button))
                return;
            texts_ << box->text().remove(QChar(0x200B));
            if (meanwhile)
                meanwhile();
            box->button(button)->click();
        });
        timer_.start(10);
    }
    // The texts of the boxes answered so far, the words a memo says once its
    // paste or drop has returned included (the events asked for before run
    // first).
    const QStringList &texts() const
    {
        QCoreApplication::processEvents();
        return texts_;
    }
    void clear()
    {
        QCoreApplication::processEvents();
        texts_.clear();
    }

private:
    QTimer timer_;
    QStringList texts_;
};

// A text of `length` characters in lines of a hundred.
inline QString TextOfLength(qint64 length)
{
    QString text;
    while (text.size() + 100 <= length)
        text += QString(99, QLatin1Char('a')) + QLatin1Char('\n');
    return text + QString(length - text.size(), QLatin1Char('b'));
}

// Where a press starts a drag of the memo's selection (a QPlainTextEdit or a
// QTextEdit): just inside its first letter, a point of the screen.
template <typename Memo>
QPoint InTheSelection(const Memo &memo)
{
    QTextCursor first(memo.document());
    first.setPosition(memo.textCursor().selectionStart());
    const QRect at = memo.cursorRect(first);
    return memo.viewport()->mapToGlobal(QPoint(at.left() + 3, at.center().y()));
}

// A mouse event at `global`, a point of the screen, sent to the memo's viewport
// as it is (through the display a move would move the pointer).
template <typename Memo>
void SendMouse(Memo &memo, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget *view = memo.viewport();
    QMouseEvent event(type, view->mapFromGlobal(global), global, button, held, {});
    QApplication::sendEvent(view, &event);
}

// Drags the memo's selection to `to`, a point of the screen, and drops it there
// as a person does: a press in the selection, a move that starts Qt's drag
// (which runs events of its own till the drop), moves to `to` till the window
// there has said it takes the drop (the drag's cursor no longer says no), and
// the release. The pointer is first put where no window is, so no answer of
// another window counts; a drop never taken is let go at the hang guard.
inline void DragSelectionTo(QPlainTextEdit &memo, QPoint to)
{
    QCursor::setPos(0, 0);
    const QPoint press = InTheSelection(memo);
    SendMouse(memo, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    QTimer driver;
    const QDeadlineTimer guard(kHangGuardMs);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if ((cursor && cursor->shape() != Qt::ForbiddenCursor) || guard.hasExpired()) {
            driver.stop();
            SendMouse(memo, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        } else {
            SendMouse(memo, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        }
    });
    driver.start(20);
    SendMouse(memo, QEvent::MouseMove, press + QPoint(QApplication::startDragDistance() + 10, 0), Qt::NoButton, Qt::LeftButton);
    driver.stop();
}

// The same as a person does who lets go at once: once the drag has begun (its
// cursor shown), moves through `path` (points of the screen) with no wait for
// any window's answer, and the release at its last point, which reaches the
// memo too once the drag has ended. False where no drag began within a minute
// (a hang guard).
template <typename Memo>
bool DragSelectionThrough(Memo &memo, const QList<QPoint> &path)
{
    QCursor::setPos(0, 0);
    const QPoint press = InTheSelection(memo);
    SendMouse(memo, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    bool driven = false;
    QTimer driver;
    const QDeadlineTimer guard(kHangGuardMs);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        driven = QGuiApplication::overrideCursor() != nullptr;
        if (!driven && !guard.hasExpired())
            return;
        driver.stop();
        for (const QPoint &at : path)
            SendMouse(memo, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        SendMouse(memo, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
    });
    driver.start(10);
    SendMouse(memo, QEvent::MouseMove, press + QPoint(QApplication::startDragDistance() + 10, 0), Qt::NoButton, Qt::LeftButton);
    driver.stop();
    QCoreApplication::processEvents();  // the release, which the drag posts to the window again once it has ended
    return driven;
}

// How the question before a long paste into a memo names the size of a report
// of `lines` lines (ReportLines(lines, 40), the peer's copy).
inline QString SizeOfReport(int lines)
{
    const QLocale japanese(QLocale::Japanese);
    return QStringLiteral("%1 文字、%2 行").arg(japanese.toString(ReportLines(lines, 40).join(QLatin1Char('\n')).size()),
                                              japanese.toString(lines));
}

}  // namespace tilm::testing

// On a display, Qt's platform opens the session bus, whose library keeps a block
// for the life of the process: the sanitized build's leak check would end every
// run of a program on a display with a report of it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so";
}
