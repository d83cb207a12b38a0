// A memo whatever it holds: a long text pasted, dropped or middle-clicked into
// the middle of a long wrapped line goes in whole as one undo step, with Qt's
// own handling of the key or the drop going on over the text as it is (the
// program's own copy and another program's, offscreen and on a display).
#include "platform/tests/report_lines.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/text_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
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

}  // namespace

class MemoTests : public QObject {
    Q_OBJECT

private slots:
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
};

QTEST_MAIN(MemoTests)
#include "memo_tests.moc"
