// bench_memo_text: a long text pasted into a memo of the suite as the person at
// the screen pastes it (Ctrl+V of this program's own copy), for each kind of
// memo (the plain one, TextMemo, and the rich one, CheckedMemo<QTextEdit>),
// each wrap (the memo's own, Qt's default, none, at word ends only) and each
// text (one line of N characters with no place to break, a list joined by
// commas; the same N characters in lines of 100). For each it prints the time
// until the text is in and until the memo has painted it, the longest time
// the window's thread stayed away from its events meanwhile (a timer due
// every millisecond measures the gaps between its firings), and the turns of
// the window's events while the text went in.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_memo_text
//       [--sizes 100000,300000,1000000] [--kinds plain,rich]
//       [--wraps memo,default,none,word] [--shapes line,lines]
#include "bench/ui/window_gaps.h"
#include "platform/ui/application.h"
#include "platform/ui/text_memo.h"
#include "platform/tests/hang_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tilm;

namespace {

QString Text(qint64 size, bool lines)
{
    if (!lines)
        return QStringLiteral("7203,").repeated(size / 5) + QString(size % 5, QLatin1Char('7'));
    QString text;
    text.reserve(size);
    while (text.size() + 100 <= size)
        text += QString(99, QLatin1Char('a')) + QLatin1Char('\n');
    return text + QString(size - text.size(), QLatin1Char('b'));
}

// The wrap asked for, set on the memo as its window would set it.
template <typename Memo>
void SetWrap(Memo &memo, const QString &wrap)
{
    if (wrap == QLatin1String("default"))
        memo.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    else if (wrap == QLatin1String("word"))
        memo.setWordWrapMode(QTextOption::WordWrap);
    else if (wrap == QLatin1String("none"))
        memo.setLineWrapMode(Memo::NoWrap);
}

template <typename Memo>
void Paste(const char *kind, const QString &wrap, bool lines, qint64 size, WindowGaps &gaps)
{
    Memo memo;
    SetWrap(memo, wrap);
    memo.resize(640, 480);
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo, tilm::testing::kHangGuardMs))
        return;
    const QString text = Text(size, lines);
    QApplication::clipboard()->setText(text);
    QTest::qWait(100);
    bool in = false, painted = false;
    qint64 turns = 0, turnsWhenIn = 0;
    double inAfter = 0, paintedAfter = 0;
    QElapsedTimer took;
    QObject::connect(&memo, &Memo::textChanged, [&] {
        if (!in) {
            in = true;
            inAfter = took.nsecsElapsed() / 1e9;
            turnsWhenIn = turns;
        }
    });
    // The memo's first paint once the text is in.
    struct PaintSeen : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                seen();
            return false;
        }
    } paints;
    paints.seen = [&] {
        if (in && !painted) {
            painted = true;
            paintedAfter = took.nsecsElapsed() / 1e9;
        }
    };
    memo.viewport()->installEventFilter(&paints);
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] { ++turns; });
    turn.start(0);
    gaps.reset();
    took.start();
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return painted; }, 30 * 60 * 1000)) {
        std::printf("%-5s %-7s %-5s %9lld: not in and painted in 30 minutes\n", kind, qPrintable(wrap), lines ? "lines" : "line",
                    (long long)size);
        return;
    }
    const bool whole = memo.toPlainText().size() == text.size();
    std::printf("%-5s %-7s %-5s %9lld: in %7.2f s, painted %7.2f s, longest gap %7.2f s, %6lld turns while it went in%s\n", kind,
                qPrintable(wrap), lines ? "lines" : "line", (long long)size, inAfter, paintedAfter, gaps.longest(), (long long)turnsWhenIn,
                whole ? "" : " (NOT WHOLE)");
    std::fflush(stdout);
}

QStringList Option(const QStringList &args, const char *name, const QString &otherwise)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return (at >= 0 && at + 1 < args.size() ? args[at + 1] : otherwise).split(QLatin1Char(','));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("bench_memo_text"));
    const QStringList args = QCoreApplication::arguments();
    WindowGaps gaps;
    for (const QString &shape : Option(args, "--shapes", QStringLiteral("line,lines"))) {
        for (const QString &size : Option(args, "--sizes", QStringLiteral("100000,300000,1000000"))) {
            for (const QString &kind : Option(args, "--kinds", QStringLiteral("plain,rich"))) {
                for (const QString &wrap : Option(args, "--wraps", QStringLiteral("memo,none,word,default"))) {
                    const bool lines = shape == QLatin1String("lines");
                    if (kind == QLatin1String("rich"))
                        Paste<CheckedMemo<QTextEdit>>("rich", wrap, lines, size.toLongLong(), gaps);
                    else
                        Paste<TextMemo>("plain", wrap, lines, size.toLongLong(), gaps);
                }
            }
        }
    }
    return 0;
}
