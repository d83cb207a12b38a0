// A window beside another program's copy, as the person at the screen meets
// it: TabboV5's window or TilmII's Input window, and a program that holds the
// copy and never answers (bad_copier never) or xclip holding FILE. Steps: the
// copy taken while the window is open, five Shift+Right in the memo, the edit
// menu (TabboV5's 編集; Input's memo's pop-up, and 日付's), Ctrl+V in the memo. Prints for
// each the longest time the window's thread stayed away from its events (the
// longest gap between the ticks of a 1 ms timer, over the step and the 200 ms
// after it) and for Ctrl+V the time till the paste ended and what it gave;
// beside xclip, whether and when xclip -o then reads the same copy whole, and
// whether xclip ends when it loses its copy.
// Run it on a display:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_copier tabbo|input --hung build/platform/ui/tests/bad_copier
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_copier tabbo|input --xclip FILE
#include "bench/ui/message_words.h"
#include "bench/ui/window_gaps.h"
#include "input/tests/sample_drive.h"
#include "input/ui/days_input.h"
#include "list_editor/ui/editor_dialogs.h"
#include "list_editor/ui/tabbo_main.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/paste_seam.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/text_memo.h"
#include "platform/tests/hang_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>

using namespace tilm;
using tilm::testing::PasteWaits;

namespace {

void Step(WindowGaps &gaps, const char *what, const std::function<void()> &step)
{
    QCoreApplication::processEvents();
    gaps.reset();
    QElapsedTimer took;
    took.start();
    step();
    const qint64 stepped = took.elapsed();
    QTest::qWait(200);
    std::printf("%-40s longest gap %6.2f s (the step %6.2f s)\n", what, gaps.longest(), stepped / 1e3);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("bench_copier"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("tabbo") && args[1] != QLatin1String("input")) ||
        (args[2] != QLatin1String("--hung") && args[2] != QLatin1String("--xclip"))) {
        std::fprintf(stderr, "usage: bench_copier tabbo|input --hung BAD_COPIER | --xclip FILE\n");
        return 2;
    }
    const bool tabbo = args[1] == QLatin1String("tabbo");
    QtHost host;
    QtEditorDialogs dialogs;
    std::unique_ptr<tilm::testing::SampleDrive> drive;
    std::unique_ptr<QWidget> window;
    QPlainTextEdit *memo = nullptr;
    if (tabbo) {
        auto *editor = new TFormTabbo(host, dialogs);
        window.reset(editor);
        memo = editor->memo();
    } else {
        drive = std::make_unique<tilm::testing::SampleDrive>(tilm::testing::SampleDrive::Options(2, 200));
        window = std::make_unique<TDaysInput>(drive->state);
        memo = window->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    }
    MessageWords words;
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), tilm::testing::kHangGuardMs))
        return 1;
    memo->setPlainText(QStringLiteral("7203 トヨタ自動車\n1301 極洋\n"));
    memo->setFocus();
    WindowGaps gaps;

    bool copied = false;
    QObject::connect(QApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) { copied |= mode == QClipboard::Clipboard; });
    QProcess copier;
    QByteArray xclipSaid;
    QObject::connect(&copier, &QProcess::readyReadStandardError, [&] { xclipSaid += copier.readAllStandardError(); });
    Step(gaps, "the copy taken", [&] {
        if (args[2] == QLatin1String("--hung"))
            copier.start(args[3], {QStringLiteral("never")});
        else
            copier.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-i"), QStringLiteral("-selection"),
                                                   QStringLiteral("clipboard"), args[3]});
        if (!QTest::qWaitFor([&] { return copied; }, 600000))
            std::fprintf(stderr, "no copy taken\n");
    });
    memo->moveCursor(QTextCursor::Start);
    for (int i = 1; i <= 5; ++i)
        Step(gaps, qPrintable(QStringLiteral("Shift+Right %1").arg(i)), [&] { QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier); });
    Step(gaps, tabbo ? "the 編集 menu" : "the memo's pop-up menu", [&] {
        QTimer::singleShot(50, [] {
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        });
        if (tabbo) {
            window->findChild<QMenu *>(QStringLiteral("Edit1"))->popup(QPoint(10, 10));
        } else {
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), memo->viewport()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(memo->viewport(), &click);
        }
        if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 600000))
            std::fprintf(stderr, "the menu stayed\n");
    });
    if (!tabbo) {
        auto *date = window->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        Step(gaps, "日付's pop-up menu", [&] {
            QTimer::singleShot(50, [] {
                if (QWidget *menu = QApplication::activePopupWidget())
                    menu->close();
            });
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), date->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(date, &click);
            if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 600000))
                std::fprintf(stderr, "the menu stayed\n");
        });
    }
    memo->moveCursor(QTextCursor::End);
    const QString before = memo->toPlainText();
    words.said_.clear();
    qint64 endedAfter = 0;
    Step(gaps, "Ctrl+V", [&] {
        QElapsedTimer pasted;
        pasted.start();
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        if (!QTest::qWaitFor([] { return !PasteWaits(); }, 600000))
            std::fprintf(stderr, "the paste did not end\n");
        endedAfter = pasted.elapsed();
    });
    std::printf("the paste ended after %.2f s: %s\n", endedAfter / 1e3,
                words.said_.isEmpty()
                    ? qPrintable(QStringLiteral("%1 characters pasted").arg(memo->toPlainText().size() - before.size()))
                    : qPrintable(words.said_.join(QLatin1Char('|'))));
    if (args[2] == QLatin1String("--xclip")) {
        // Whether the copier answers another program again once the paste
        // has ended: when xclip says it waits for its next ask (it takes
        // none while a transfer in pieces is under way), then xclip -o of
        // the same copy, its bytes counted as they come, each given two
        // minutes; then whether it ends on losing its copy.
        QElapsedTimer free;
        free.start();
        const bool freed = QTest::qWaitFor([&] { return xclipSaid.contains("request number 2"); }, 120000);
        std::printf("xclip waits for its next ask: %s %.2f s after the paste\n", freed ? "so" : "not so", free.elapsed() / 1e3);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("copy"));
        QProcess reader;
        reader.setStandardOutputFile(out);
        QElapsedTimer read;
        read.start();
        reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        const bool whole = QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 120000);
        std::printf("xclip -o after the paste: %s after %.2f s, %lld bytes\n", whole ? "ended" : "still reading, stopped",
                    read.elapsed() / 1e3, static_cast<long long>(QFileInfo(out).size()));
        reader.kill();
        reader.waitForFinished();
        QElapsedTimer lost;
        lost.start();
        QApplication::clipboard()->setText(QStringLiteral("x"));
        const bool ended = QTest::qWaitFor([&] { return copier.state() == QProcess::NotRunning; }, 30000);
        std::printf("xclip on losing its copy: %s after %.2f s\n", ended ? "ended" : "still running, killed", lost.elapsed() / 1e3);
    }
    copier.kill();
    copier.waitForFinished();
    return 0;
}
