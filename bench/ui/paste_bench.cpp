// Another program's copy pasted into a memo (or a line edit), as the person at
// the screen meets it: `xclip` copies a file, then Ctrl+V in the field of a
// program started as every program is. Prints how long `xclip -o` takes to get
// the copy whole (the time the copy takes to arrive), then for the paste: the
// time until it ended and its word was shown, the longest time the window's
// thread stayed away from its events meanwhile, the CPU-seconds of this
// process, the peak memory above what it held before, what it holds after, and
// the word (or the characters pasted). Run it on a display with `xclip`
// installed:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_paste FILE [--field]
#include "bench/ui/window_gaps.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/tests/paste_seam.h"
#include "platform/ui/text_memo.h"
#include "platform/tests/hang_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <sys/resource.h>

using namespace tilm;
using tilm::testing::PasteWaits;

namespace {

double StatusMb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak memory (VmHWM) set to what the process holds now.
void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("bench_paste"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_paste FILE [--field]\n");
        return 2;
    }
    const bool field = args.contains(QStringLiteral("--field"));
    TextMemo memo;
    QLineEdit line;
    QWidget *into = field ? static_cast<QWidget *>(&line) : &memo;
    into->resize(400, 300);
    into->show();
    if (!QTest::qWaitForWindowExposed(into, tilm::testing::kHangGuardMs))
        return 1;

    bool copied = false;
    QObject::connect(QApplication::clipboard(), &QClipboard::changed, [&](QClipboard::Mode mode) { copied |= mode == QClipboard::Clipboard; });
    QProcess copier;
    copier.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-i"), QStringLiteral("-selection"), QStringLiteral("clipboard"), args[1]});
    if (!QTest::qWaitFor([&] { return copied; }, 60000)) {
        std::fprintf(stderr, "xclip did not copy\n");
        return 1;
    }
    QElapsedTimer took;
    took.start();
    QProcess reader;
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 600000))
        return 1;
    std::printf("xclip -o: %.2f s\n", took.nsecsElapsed() / 1e9);

    QString word;
    qint64 shownAfter = -1;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shownAfter = took.elapsed();
        word = box->text().remove(QChar(0x200B));
        box->button(QMessageBox::Ok)->click();
    });
    boxes.start(5);
    const double before = StatusMb("VmRSS");
    ResetPeak();
    const double cpu = CpuSeconds();
    WindowGaps gaps;
    took.restart();
    gaps.reset();
    QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
    if (!QTest::qWaitFor([] { return !PasteWaits() && !AnyTextGoingIn(); }, 600000))
        std::fprintf(stderr, "the paste did not end\n");
    const double ended = took.nsecsElapsed() / 1e9;
    const double cpuUsed = CpuSeconds() - cpu;
    const QString shown = shownAfter < 0 ? QStringLiteral("no word") : QStringLiteral("word shown after %1 s").arg(shownAfter / 1e3, 0, 'f', 2);
    std::printf("paste: ended after %.2f s (%s), the window's longest gap %.2f s, %.2f CPU-s, peak +%.0f MB over %.0f MB, resident after %.0f MB\n",
                ended, qPrintable(shown), gaps.longest(), cpuUsed, StatusMb("VmHWM") - before, before, StatusMb("VmRSS"));
    const qsizetype pasted = field ? line.text().size() : memo.toPlainText().size();
    std::printf("%s\n", word.isEmpty() ? qPrintable(QStringLiteral("pasted %1 characters").arg(pasted)) : qPrintable(word));
    copier.kill();
    copier.waitForFinished();
    return 0;
}
