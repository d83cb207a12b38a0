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
// With --idle it times a memo already holding the text, as the person at the
// screen meets it, for each kind of memo as a window sets it up (TabboV5's,
// which wraps; Input's, which does not; the chart's rich one; a report's
// LineMemo) and each shape: the window's longest gap while the memo has the
// focus and nobody touches it (its caret blinking), over --seconds, and each
// of five keys' echo (a letter typed in the middle of the text; Right in a
// report, which cannot be typed in): the time from the key until the memo has
// painted it.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_memo_text
//       [--sizes 100000,300000,1000000] [--kinds plain,rich]
//       [--wraps memo,default,none,word] [--shapes line,lines]
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_memo_text --idle
//       [--sizes 1000000] [--kinds tabbo,input,rich,report] [--shapes line,lines]
//       [--seconds 10]
#include "bench/ui/window_gaps.h"
#include "platform/ui/application.h"
#include "platform/ui/line_memo.h"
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
#include <type_traits>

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

// The first paint of `widget` after `act`, in seconds, or -1 at the hang guard.
double PaintedAfter(QWidget *widget, const std::function<void()> &act)
{
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    widget->installEventFilter(&paints);
    QElapsedTimer took;
    took.start();
    act();
    const bool seen = QTest::qWaitFor([&] { return paints.seen; }, tilm::testing::kHangGuardMs);
    widget->removeEventFilter(&paints);
    return seen ? took.nsecsElapsed() / 1e9 : -1;
}

// A memo of `kind` holding the text, idle with the focus, then five keys.
template <typename Memo>
void Idle(const char *kind, Memo &memo, const QString &text, bool lines, double seconds, WindowGaps &gaps)
{
    memo.setPlainText(text);
    memo.show();
    memo.activateWindow();
    memo.setFocus();
    if (!QTest::qWaitForWindowActive(&memo, tilm::testing::kHangGuardMs))
        return;
    QWidget *view = memo.viewport();
    // The caret in the middle of the text, laid out and painted.
    const double first = PaintedAfter(view, [&] {
        if constexpr (std::is_same_v<Memo, LineMemo>) {
            memo.setSelection(text.size() / 2, 0);
        } else {
            QTextCursor middle = memo.textCursor();
            middle.setPosition(int(text.size() / 2));
            memo.setTextCursor(middle);
        }
        view->update();
    });
    QTest::qWait(1000);
    gaps.reset();
    QTest::qWait(int(seconds * 1000));
    const double idle = gaps.longest();
    QList<double> echoes;
    for (int i = 0; i < 5; ++i) {
        echoes << PaintedAfter(view, [&] {
            if constexpr (std::is_same_v<Memo, LineMemo>)
                QTest::keyClick(&memo, Qt::Key_Right);
            else
                QTest::keyClick(&memo, Qt::Key_Y);
        });
        QTest::qWait(300);
    }
    std::sort(echoes.begin(), echoes.end());
    std::printf("%-6s %-5s %9lld: shown %6.2f s, idle %4.0f s longest gap %6.2f s, key echo median %6.2f s, longest %6.2f s\n", kind,
                lines ? "lines" : "line", (long long)text.size(), first, seconds, idle, echoes[2], echoes[4]);
    std::fflush(stdout);
    memo.hide();
}

void IdleMemos(const QString &kind, bool lines, qint64 size, double seconds, WindowGaps &gaps)
{
    const QString text = Text(size, lines);
    if (kind == QLatin1String("tabbo")) {
        // TabboV5's memo: it wraps, in its own font.
        TextMemo memo;
        QFont font(QStringLiteral("ＭＳ 明朝"));
        font.setPixelSize(15);
        memo.setFont(font);
        memo.resize(640, 480);
        Idle("tabbo", memo, text, lines, seconds, gaps);
    } else if (kind == QLatin1String("input")) {
        // Input's memo: it does not wrap.
        TextMemo memo;
        memo.setLineWrapMode(QPlainTextEdit::NoWrap);
        memo.resize(308, 280);
        Idle("input", memo, text, lines, seconds, gaps);
    } else if (kind == QLatin1String("rich")) {
        CheckedMemo<QTextEdit> memo;
        memo.setAcceptRichText(false);
        memo.resize(640, 480);
        Idle("rich", memo, text, lines, seconds, gaps);
    } else if (kind == QLatin1String("report")) {
        LineMemo memo;
        memo.resize(640, 480);
        Idle("report", memo, text, lines, seconds, gaps);
    }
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
    if (args.contains(QStringLiteral("--idle"))) {
        const double seconds = Option(args, "--seconds", QStringLiteral("10")).constFirst().toDouble();
        for (const QString &shape : Option(args, "--shapes", QStringLiteral("line,lines")))
            for (const QString &size : Option(args, "--sizes", QStringLiteral("1000000")))
                for (const QString &kind : Option(args, "--kinds", QStringLiteral("tabbo,input,rich,report")))
                    IdleMemos(kind, shape == QLatin1String("lines"), size.toLongLong(), seconds, gaps);
        return 0;
    }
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
