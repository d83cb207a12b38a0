// A drop from another program onto TabboV5's memo and onto the find dialog's
// field, as the person at the screen meets it: a drag source outside the suite
// (bad_copier MODE xdnd) drags its text over the window and drops it there, no
// pointer needed. For each source and target it prints the longest time the
// window's thread stayed away from its events (the longest gap between the
// ticks of a 1 ms timer) from the drop till it ended (the source told the drop
// finished, and the word shown or the text in) and the 200 ms after, when it
// ended, and what it gave: the word, or the characters that went in.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_drop build/platform/ui/tests/bad_copier [MODE...]
//
// The modes are bad_copier's (default: never neversized hugesize endless
// good): never answers nothing, neversized neither while it offers the suite's
// size format beside its text, hugesize offers that format saying 1 GB,
// endless hands a text over in pieces without end (as a 1 GB text comes).
#include "bench/ui/message_words.h"
#include "bench/ui/window_gaps.h"
#include "list_editor/ui/editor_dialogs.h"
#include "list_editor/ui/tabbo_main.h"
#include "platform/tests/hang_guard.h"
#include "platform/ui/application.h"
#include "platform/ui/find_dialog.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/tests/paste_seam.h"
#include "platform/ui/text_memo.h"
#include "platform/ui/waiting_paste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace tilm;
using tilm::testing::PasteWaits;

namespace {

// The source's next line, the window's events running meanwhile.
QString NextLine(QProcess &source)
{
    const bool said =
        QTest::qWaitFor([&] { return source.canReadLine() || source.state() == QProcess::NotRunning; }, tilm::testing::kHangGuardMs);
    return said && source.canReadLine() ? QString::fromUtf8(source.readLine().trimmed()) : QStringLiteral("(nothing)");
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("bench_drop"));
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_drop BAD_COPIER [MODE...]\n");
        return 2;
    }
    const QString copier = args[1];
    QStringList modes = args.mid(2);
    if (modes.isEmpty())
        modes = {QStringLiteral("never"), QStringLiteral("neversized"), QStringLiteral("hugesize"), QStringLiteral("endless"), QStringLiteral("good")};
    QtHost host;
    QtEditorDialogs dialogs;
    TFormTabbo editor(host, dialogs);
    editor.setGeometry(50, 50, 640, 480);
    FindDialog find;
    find.setGeometry(750, 50, 400, 100);
    auto *field = find.findChild<QLineEdit *>(QStringLiteral("FindText"));
    QPlainTextEdit *memo = editor.memo();
    editor.show();
    find.show();
    if (!QTest::qWaitForWindowExposed(&editor, tilm::testing::kHangGuardMs) || !QTest::qWaitForWindowExposed(&find, tilm::testing::kHangGuardMs))
        return 1;
    MessageWords words;
    WindowGaps gaps;
    for (const QString &mode : modes) {
        for (QWidget *into : {static_cast<QWidget *>(memo), static_cast<QWidget *>(field)}) {
            memo->setPlainText(QStringLiteral("7203 トヨタ自動車\n1301 極洋\n"));
            field->setText(QStringLiteral("トヨタ"));
            const QString before = into == memo ? memo->toPlainText() : field->text();
            QProcess source;
            source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            source.start(copier, {mode, QStringLiteral("xdnd")});
            if (NextLine(source) != QLatin1String("ready"))
                return 1;
            QWidget *target = into == memo ? memo->viewport() : field;
            const QPoint at = target->mapToGlobal(QPoint(target->width() / 2, target->height() / 2));
            words.said_.clear();
            QCoreApplication::processEvents();
            gaps.reset();
            QElapsedTimer took;
            took.start();
            source.write(QStringLiteral("drop %1 %2 %3\n").arg(into->window()->winId()).arg(at.x()).arg(at.y()).toUtf8());
            const QString dropped = NextLine(source);
            const QString finished = dropped == QLatin1String("dropped") ? NextLine(source) : QString();
            // The word comes once the drop's handling has returned.
            if (!QTest::qWaitFor([&] { return !PasteWaits(); }, tilm::testing::kHangGuardMs))
                std::fprintf(stderr, "the drop did not end\n");
            const qint64 ended = took.elapsed();
            QTest::qWait(200);
            const QString now = into == memo ? memo->toPlainText() : field->text();
            std::printf("%-10s %-5s longest gap %6.2f s, ended after %6.2f s, %s, %s: %s\n", qPrintable(mode),
                        into == memo ? "memo" : "field", gaps.longest(), ended / 1e3, qPrintable(dropped), qPrintable(finished),
                        words.said_.isEmpty() ? qPrintable(QStringLiteral("%1 characters went in").arg(now.size() - before.size()))
                                              : qPrintable(words.said_.join(QLatin1Char('|'))));
            std::fflush(stdout);
            source.write("quit\n");
            source.waitForFinished(10000);
        }
    }
    return 0;
}
