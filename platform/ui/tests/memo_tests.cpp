// A memo whatever it holds: a long text pasted, dropped or middle-clicked into
// the middle of a long wrapped line goes in whole as one undo step, with Qt's
// own handling of the key or the drop going on over the text as it is (the
// program's own copy and another program's, offscreen and on a display); a
// line of a million characters lets the window's events run while the caret
// blinks as freely as the same characters in 10,000 lines, and a report's memo
// answers a key held down as freely; a memo wraps ordinary text where Qt's
// default does and breaks a run without a place to break anywhere.
#include "platform/tests/report_lines.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/text_memo.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QPaintEvent>
#include <QTimer>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// One line of `length` characters with no place to break (a list joined by
// commas), or the same characters in lines of a hundred.
QString Holding(qint64 length, bool inLines)
{
    if (inLines)
        return TextOfLength(length);
    return QStringLiteral("7203,").repeated(length / 5) + QString(length % 5, QLatin1Char('7'));
}

// The memos of the suite's windows: a plain one that wraps (TabboV5's, the
// main window's), one that does not (Input's, the day files'), the rich one
// (the chart's text area, which could wrap).
struct Memos {
    TextMemo wrapping, unwrapped;
    CheckedMemo<QTextEdit> rich;
    Memos()
    {
        unwrapped.setLineWrapMode(QPlainTextEdit::NoWrap);
        rich.setAcceptRichText(false);
    }
};

template <typename Story>
void OnEachMemo(const Story &story)
{
    Memos memos;
    story(memos.wrapping, "wrapping");
    story(memos.unwrapped, "unwrapped");
    story(memos.rich, "rich");
}

template <typename Memo>
bool Shown(Memo &memo)
{
    memo.resize(480, 320);
    memo.show();
    memo.activateWindow();
    return QTest::qWaitForWindowExposed(&memo, kHangGuardMs);
}

template <typename Memo>
void PlaceCaret(Memo &memo, int position)
{
    QTextCursor at = memo.textCursor();
    at.setPosition(position);
    memo.setTextCursor(at);
}

// Counts the paints of a widget while it lives (with `caretOnly`, of no more
// than the caret's strip: a blink).
class Paints : public QObject {
public:
    explicit Paints(QWidget *widget, bool caretOnly = false) : widget_(widget), caretOnly_(caretOnly) { widget->installEventFilter(this); }
    ~Paints() override { widget_->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            count_ += !caretOnly_ || static_cast<QPaintEvent *>(event)->rect().width() <= 20;
        return false;
    }

private:
    QWidget *widget_;
    const bool caretOnly_;
    int count_ = 0;
};

// The ticks of a timer due every millisecond while the memo, idle with the
// focus, paints `blinks` blinks of its caret (-1 where it did not till the
// hang guard): a window's thread held by a blink delivers none meanwhile.
// With `key`, a key is pressed in the memo every `keyEveryMs` instead (a
// person holding it down) and its echoes, the memo's paints, are counted.
template <typename Memo>
int TicksOverBlinks(Memo &memo, int blinks, Qt::Key key = Qt::Key_unknown, int keyEveryMs = 0)
{
    // The window's own loop, which runs its events as they come (a test's
    // wait sleeps between its rounds).
    const Paints paints(memo.viewport(), key == Qt::Key_unknown);
    QEventLoop loop;
    int ticks = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (paints.count() >= blinks)
            loop.quit();
    });
    tick.start(1);
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] { QTest::keyClick(&memo, key); });
    if (key != Qt::Key_unknown)
        keys.start(keyEveryMs);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] { ticks = -1, loop.quit(); });
    guard.start(kHangGuardMs);
    loop.exec();
    return ticks;
}

// The ticks over `clocks` blinks or key echoes (TicksOverBlinks) of the memo,
// shown with the focus, holding the million characters in 10,000 lines and
// then on one line, `prepare` run with each text first; -1 for a memo that
// could not be shown, a wait at the hang guard or a text `prepare` refused.
template <typename Memo, typename Prepare>
std::pair<int, int> TicksInLinesAndOnOne(Memo &memo, const Prepare &prepare, int clocks, Qt::Key key = Qt::Key_unknown,
                                         int keyEveryMs = 0)
{
    std::pair<int, int> ticks{-1, -1};
    if (!Shown(memo) || !QTest::qWaitForWindowActive(&memo, kHangGuardMs))
        return ticks;
    memo.setFocus();
    for (int *shape : {&ticks.first, &ticks.second}) {
        const QString text = Holding(kMemoPasteMost, shape == &ticks.first);
        memo.setPlainText(text);
        // The text laid out and painted, and a first blink or echo.
        if (!prepare(text) || TicksOverBlinks(memo, 1, key, keyEveryMs) < 0)
            return ticks;
        *shape = TicksOverBlinks(memo, clocks, key, keyEveryMs);
    }
    return ticks;
}

// Where each display line of the memo's last block starts, laid out as its
// paint lays it out.
template <typename Memo>
QList<int> LineStarts(Memo &memo)
{
    const QTextBlock block = memo.document()->lastBlock();
    memo.document()->documentLayout()->blockBoundingRect(block);
    QList<int> starts;
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        starts << block.layout()->lineAt(i).textStart();
    return starts;
}

// Qt's own memo of the same kind beside the memo, wrapping as `mode` says.
template <typename Memo>
struct QtsOwn {
    using Type = std::conditional_t<std::is_base_of_v<QTextEdit, Memo>, QTextEdit, QPlainTextEdit>;
};

template <typename Memo>
QList<int> QtsLineStarts(const Memo &beside, const QString &text, QTextOption::WrapMode mode)
{
    typename QtsOwn<Memo>::Type memo;
    memo.setFont(beside.font());
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setWordWrapMode(mode);
    memo.setPlainText(text);
    memo.resize(beside.size());
    memo.show();
    if (!QTest::qWaitForWindowExposed(&memo, kHangGuardMs))
        return {};
    return LineStarts(memo);
}

QString Starts(const QList<int> &starts)
{
    QStringList said;
    for (const int start : starts)
        said << QString::number(start);
    return said.join(QLatin1Char(' '));
}

}  // namespace

class MemoTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
    }

    // The person at the screen pastes a long text of the program's own copy
    // into the middle of a long wrapped line by keys: Ctrl+A, Ctrl+C, Ctrl+End,
    // a letter, Left, Ctrl+V. It goes in whole after the caret's place, the
    // caret after it, and one Ctrl+Z takes it out; a drop of a long text in
    // the middle of the line, and on a display a middle click of the
    // selection and another program's copy, the same. A memo that goes on
    // after the paste with a layout of the text before it (a text put in over
    // turns of the window's events) crashed inside Qt here.
    void aLongTextGoesIntoTheMiddleOfALongLineWhole()
    {
        SetWaitForAnotherProgram(kPatientWaits);
        const QString line = Holding(70000, false);
        const QString report = ReportLines(2000, 40).join(QLatin1Char('\n'));
        const BoxAnswers ok(QMessageBox::Ok);
        OnEachMemo([&](auto &memo, const char *kind) {
            memo.setPlainText(line);
            QVERIFY(Shown(memo));
            memo.document()->clearUndoRedoStacks();
            const auto saying = [&](const QString &what) { return what + QStringLiteral(" into the ") + QLatin1String(kind); };

            QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
            QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(&memo, Qt::Key_Y);
            QTest::keyClick(&memo, Qt::Key_Left);
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(memo.toPlainText() == line + line + QLatin1Char('y'), qPrintable(saying(QStringLiteral("its own copy"))));
            QCOMPARE(memo.textCursor().position(), 2 * line.size());
            QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(memo.toPlainText() == line + QLatin1Char('y'));
            QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY(memo.toPlainText() == line);

            // Dropped where the pointer is, inside the line's wrapped middle.
            PlaceCaret(memo, int(line.size() / 2));
            memo.ensureCursorVisible();
            const QPoint over = memo.cursorRect().center();
            const int dropAt = memo.cursorForPosition(over).position();
            QVERIFY(dropAt > 0 && dropAt < line.size());
            QMimeData dragged;
            dragged.setText(report);
            QDragEnterEvent enter(over, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QApplication::sendEvent(memo.viewport(), &enter);
            QDragMoveEvent move(over, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QApplication::sendEvent(memo.viewport(), &move);
            QDropEvent dropped(over, Qt::CopyAction, &dragged, Qt::LeftButton, {});
            QApplication::sendEvent(memo.viewport(), &dropped);
            QVERIFY2(memo.toPlainText() == QString(line).insert(dropAt, report), qPrintable(saying(QStringLiteral("a drop"))));
            memo.undo();
            QVERIFY(memo.toPlainText() == line);

            if (OnSharedDisplay()) {
                QApplication::clipboard()->setText(report, QClipboard::Selection);
                const int clickedAt = memo.cursorForPosition(over).position();
                QTest::mouseClick(memo.viewport(), Qt::MiddleButton, {}, over);
                QVERIFY(WaitForThePaste());
                QVERIFY2(memo.toPlainText() == QString(line).insert(clickedAt, report), qPrintable(saying(QStringLiteral("a middle click"))));
                memo.undo();
                QVERIFY(memo.toPlainText() == line);

                // Copied by another program after the memo's own copy.
                Peer copier(QString(), {QStringLiteral("plain"), QStringLiteral("2000")});
                QVERIFY(copier.next().startsWith(QStringLiteral("copied")));
                QVERIFY(WaitForTheCopy(copier, QClipboard::Clipboard));
                PlaceCaret(memo, int(line.size() / 2));
                QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
                QVERIFY(WaitForThePaste());
                QVERIFY2(memo.toPlainText() == QString(line).insert(line.size() / 2, report), qPrintable(saying(QStringLiteral("another program's copy"))));
                QCOMPARE(memo.textCursor().position(), line.size() / 2 + report.size());
                memo.undo();
                QVERIFY(memo.toPlainText() == line);
            }
            QVERIFY2(ok.texts().isEmpty(), qPrintable(ok.texts().join(QLatin1Char('|'))));
            memo.hide();
        });
    }

    void aLongTextGoesIntoTheMiddleOfALongLineWholeOnADisplay()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        aLongTextGoesIntoTheMiddleOfALongLineWhole();
    }

    // A memo holding one line of a million characters, a letter typed into its
    // middle, then idle with the focus: the window's events run while its
    // caret blinks (a timer's ticks over six blinks) at least two thirds as
    // often as beside the same characters in 10,000 lines. Qt shaped the whole
    // line again for each blink, which held the window most of the time.
    void aLongLineLetsTheWindowRunWhileTheCaretBlinks()
    {
        OnEachMemo([&](auto &memo, const char *kind) {
            const auto typeALetter = [&](const QString &text) {
                PlaceCaret(memo, int(text.size() / 2));
                QTest::keyClick(&memo, Qt::Key_Y);
                return memo.toPlainText().size() == text.size() + 1;
            };
            const auto [inLines, onOne] = TicksInLinesAndOnOne(memo, typeALetter, 6);
            // With TILM_SHOT set to a path, the line with a selection in view
            // is saved there, the memo's kind before its ending.
            if (const QString shot = qEnvironmentVariable("TILM_SHOT"); !shot.isEmpty()) {
                QTextCursor selected = memo.textCursor();
                selected.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 12);
                memo.setTextCursor(selected);
                QVERIFY(memo.grab().save(QFileInfo(shot).path() + QLatin1Char('/') + QLatin1String(kind) + QLatin1Char('-') + QFileInfo(shot).fileName()));
            }
            memo.hide();
            QVERIFY2(inLines > 0 && onOne * 3 >= inLines * 2,
                     qPrintable(QStringLiteral("%1: %2 ticks beside one line, %3 beside lines").arg(QLatin1String(kind)).arg(onOne).arg(inLines)));
        });
    }

    // A report's memo holding one line of a million characters, a key held
    // down (Right, every 300 ms): the window's events run over ten echoes at
    // least two thirds as often as beside the same characters in 10,000
    // lines. It laid the whole line out three times for each key.
    void aReportOfALongLineAnswersKeysAtOnce()
    {
        LineMemo memo;
        const auto [inLines, onOne] = TicksInLinesAndOnOne(
            memo,
            [&](const QString &text) {
                memo.setSelection(text.size() / 2, 0);
                return true;
            },
            10, Qt::Key_Right, 300);
        QVERIFY2(inLines > 0 && onOne * 3 >= inLines * 2, qPrintable(QStringLiteral("%1 ticks beside one line, %2 beside lines").arg(onOne).arg(inLines)));
        // With TILM_SHOT set to a path, the line with a selection in view is saved there.
        if (const QString shot = qEnvironmentVariable("TILM_SHOT"); !shot.isEmpty()) {
            memo.setSelection(memo.selectionStart() - 20, 12);
            QVERIFY(memo.grab().save(shot));
        }
    }

    // Where a memo breaks each text at its edge: where Qt's default breaks it
    // (at a place to break: a space, after a comma between words, never inside
    // "2,932"), but anywhere in a block with a run of more than
    // kLongestWrappedRun characters without a place to break. A plain memo
    // judges each block, the rich one its whole text.
    void aMemoWrapsAtAPlaceToBreakAndAnywhereOnlyWhereThereIsNone()
    {
        const QString price = QStringLiteral("トヨタ自動車の終値が 2,932 円から 2,940 円に上がり、出来高は 12,345,600 株でした。").repeated(3);
        const QString csv = QStringLiteral("1301,極洋,2940,60 0100,2932,2945,2921,").repeated(4);
        const QString run = QStringLiteral("7203,").repeated(300);
        enum Breaks { AsQtsDefault, Anywhere };
        const struct {
            const char *name;
            QString text;
            Breaks plain, rich;
        } cases[] = {
            {"a price beside a space", price, AsQtsDefault, AsQtsDefault},
            {"a CSV line", csv, AsQtsDefault, AsQtsDefault},
            {"a run with no place to break", run, Anywhere, Anywhere},
            {"a price after a run with no place to break", run + QLatin1Char(' ') + price, Anywhere, Anywhere},
            {"a price below a run with no place to break", run + QLatin1Char('\n') + price, AsQtsDefault, Anywhere},
        };
        OnEachMemo([&](auto &memo, const char *kind) {
            if (memo.lineWrapMode() == std::remove_reference_t<decltype(memo)>::NoWrap)
                return;
            memo.resize(300, 400);
            // Its lines' width the same before and after they are laid out.
            memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            bool differs = false;
            for (const auto &each : cases) {
                memo.setPlainText(each.text);
                memo.show();
                QVERIFY(QTest::qWaitForWindowExposed(&memo, kHangGuardMs));
                const QList<int> starts = LineStarts(memo);
                const QList<int> qts = QtsLineStarts(memo, each.text, QTextOption::WrapAtWordBoundaryOrAnywhere);
                const QList<int> anywhere = QtsLineStarts(memo, each.text, QTextOption::WrapAnywhere);
                const Breaks expected = std::is_base_of_v<QTextEdit, std::remove_reference_t<decltype(memo)>> ? each.rich : each.plain;
                const QString what = QLatin1String(kind) + QStringLiteral(", ") + QLatin1String(each.name);
                QVERIFY2(starts.size() > 2, qPrintable(what));
                QVERIFY2(starts == (expected == Anywhere ? anywhere : qts),
                         qPrintable(what + QStringLiteral(": %1 against %2").arg(Starts(starts), Starts(expected == Anywhere ? anywhere : qts))));
                if (expected == AsQtsDefault) {
                    // No number split at the memo's edge.
                    const QString block = memo.document()->lastBlock().text();
                    const auto inANumber = [&](int at) { return block[at].isDigit() || block[at] == u','; };
                    for (const int start : starts)
                        QVERIFY2(start == 0 || !inANumber(start - 1) || !inANumber(start), qPrintable(what + QStringLiteral(" at %1").arg(start)));
                    differs = differs || qts != anywhere;
                }
            }
            // Breaking anywhere would have split a number.
            QVERIFY2(differs, kind);
            memo.hide();
        });
    }
};

QTEST_MAIN(MemoTests)
#include "memo_tests.moc"
