#pragma once
// Two programs on one display share a clipboard (the system's clipboard is
// shared only between processes): a display of its own (Xvfb), the suite's
// second program on it (paste_peer, TILM_PASTE_PEER), and a test function run
// again as a child on that display, where its windows paste what the peer
// copied. Include it in one source of a test program only.
#include "platform/tests/hang_guard.h"
#include "platform/tests/report_lines.h"
#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QLocale>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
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

#ifdef TILM_PASTE_PEER
// Another program of the suite on that display (paste_peer), asked one line at
// a time; on this program's own display where none is given.
class Peer {
public:
    Peer(const QString &display, const QStringList &arguments)
    {
        // This program's notices of new copies from the peer's start on.
        if (QGuiApplication::clipboard())
            watch_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                      [this](QClipboard::Mode mode) { ++notices_[mode == QClipboard::Selection]; });
        process_.setProcessEnvironment(OnDisplay(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(TILM_PASTE_PEER), arguments);
    }
    Peer(const SharedDisplay &display, const QStringList &arguments) : Peer(display.name(), arguments) {}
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
        const bool answered = QTest::qWaitFor([this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, kHangGuardMs);
        return answered && process_.canReadLine() ? QString::fromUtf8(process_.readLine().trimmed()) : QString();
    }
    // Stopped as a program the system stops (SIGSTOP), and let go on.
    void stop() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void goOn() { ::kill(pid_t(process_.processId()), SIGCONT); }

    // How many notices of a new copy (`mode`'s) this program has had since the
    // peer started.
    int notices(QClipboard::Mode mode) const { return notices_[mode == QClipboard::Selection]; }

private:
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

// Set in the child that RunOnSharedDisplay starts.
inline bool OnSharedDisplay()
{
    return qEnvironmentVariableIsSet("TILM_ON_SHARED_DISPLAY");
}

// Runs the test function `function` of this test program again, as a child on
// a display of its own; a QTest main runs the functions its arguments name.
// What the child said when it failed; nothing when it passed, or when no
// display could be started (`skipped` then says why).
inline QString RunOnSharedDisplay(const char *function, QString *skipped)
{
    const SharedDisplay display;
    if (display.name().isEmpty()) {
        *skipped = display.why();
        return QString();
    }
    QProcessEnvironment environment = OnDisplay(display.name());
    environment.insert(QStringLiteral("TILM_ON_SHARED_DISPLAY"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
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
#define TILM_RUN_ON_A_SHARED_DISPLAY()                                                                              \
    do {                                                                                                              \
        if (!tilm::testing::OnSharedDisplay()) {                                                                      \
            QString skipped;                                                                                          \
            const QString failed = tilm::testing::RunOnSharedDisplay(QTest::currentTestFunction(), &skipped);         \
            if (!skipped.isEmpty())                                                                                   \
                QSKIP(qPrintable(skipped));                                                                           \
            QVERIFY2(failed.isEmpty(), qPrintable(failed));                                                           \
            return;                                                                                                   \
        }                                                                                                             \
    } while (false)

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
    const QStringList &texts() const { return texts_; }
    void clear() { texts_.clear(); }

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

// Drags the memo's selection to `to`, a point of the screen, and drops it there
// as a person does: a press in the selection, a move that starts Qt's drag
// (which runs events of its own till the drop), moves to `to` till the window
// there has said it takes the drop (the drag's cursor no longer says no), and
// the release; each event sent as it is (through the display a move would move
// the pointer). The pointer is first put where no window is, so no answer of
// another window counts; a drop never taken is let go at the hang guard.
inline void DragSelectionTo(QPlainTextEdit &memo, QPoint to)
{
    QWidget *view = memo.viewport();
    const auto send = [view](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, view->mapFromGlobal(global), global, button, held, {});
        QApplication::sendEvent(view, &event);
    };
    QCursor::setPos(0, 0);
    QTextCursor first(memo.document());
    first.setPosition(memo.textCursor().selectionStart());
    const QRect at = memo.cursorRect(first);
    const QPoint press = view->mapToGlobal(QPoint(at.left() + 3, at.center().y()));
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    QTimer driver;
    const QDeadlineTimer guard(kHangGuardMs);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if ((cursor && cursor->shape() != Qt::ForbiddenCursor) || guard.hasExpired()) {
            driver.stop();
            send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        } else {
            send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        }
    });
    driver.start(20);
    send(QEvent::MouseMove, press + QPoint(QApplication::startDragDistance() + 10, 0), Qt::NoButton, Qt::LeftButton);
    driver.stop();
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
