// A program of the suite beside another on one display, for the tests of a copy
// that one makes and the other pastes (the system's clipboard is shared only
// between two processes). Each answers the lines of its input, one line each:
//
//   paste_peer copy LINES   copies a report of LINES lines from a memo shown
//                           from its file, says "copied <characters>" once
//                           its events run (it answers for its copy), then
//                           answers "count" with "read <reads> <characters>"
//                           (what its copy, a promise, has been read for so
//                           far; "plain" for a short copy, made as its text)
//                           and "count selection" the same of the selection
//                           a middle click pastes; "keys" selects from the
//                           memo's start with Shift+Down, Shift+Right and
//                           "all" with Ctrl+A, each saying "selected";
//                           "change" rewrites a byte of the report's file in
//                           place, saying "changed"
//   paste_peer select LINES the same as the primary selection, a promise as a
//                           mouse selection of the lines makes it
//   paste_peer plain LINES  the same lines copied as a program outside the
//                           suite copies, its text alone ("count": "plain")
//   ... LINES slow          the same, but the copy (a promise, of any size,
//                           where the suite copies) hands its text to another
//                           program only after the line "answer" (then says
//                           "answered"): a copier slower than the paster's
//                           wait
//   paste_peer drag [plain] shows a memo of the suite (a plain Qt memo), says
//                           "shown"; "text N" fills it with N characters, all
//                           selected ("selected"); "drag X Y" drags the
//                           selection to the point X, Y of the screen and
//                           drops it there, saying "kept <characters>" of its
//                           memo then
//   paste_peer paste        answers "menus" with "menus <a> <b>", whether the
//                           paste item of a line edit's and a memo's standard
//                           pop-up menu is enabled (1, 0; -1: none), and
//                           "field" / "memo" with "<characters> <SHA-1>" of
//                           what Ctrl+V put into an empty line edit / memo,
//                           followed by " | <text>" of each message box the
//                           paste showed (answered OK), "middle" the same of
//                           a middle click in the line edit
//   paste_peer exit         shows a memo in a window it never deletes (as a
//                           program's main window often is), pastes another
//                           program's copy into it, and once that paste
//                           waits with its note up says "exiting" and ends
//                           through QCoreApplication::exit
//   paste_peer box TEXT     shows a message of TEXT (QtHost::message), says
//                           "shown", then answers "seen" once it has seen
//                           another program's copy, "copy" (its label's text
//                           selected, Ctrl+C) with "copied" and "select mouse"
//                           / "select keys" (a drag over the label / Ctrl+A in
//                           it) with "selected"
//
// Each starts as every program does (StartApplication), waits for another
// program's copy as long as a hang guard (a paste's end before it answers),
// and ends at "quit" or at the end of its input.
#include "platform/file_lines.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/text_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace tilm;

namespace {

void Say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

QString Digest(const QString &text)
{
    return QStringLiteral("%1 %2").arg(text.size()).arg(
        QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex()));
}

// Another program's ask for the text (or a field's part of it), as the system
// passes it on: answered only after the line "answer" on the input, and said
// "answered" once the answer has gone (the events run again after it).
void AnswerWhenTold(const QString &type, QMetaType preferred)
{
    if ((type != QLatin1String("text/plain") && type != QLatin1String(kFieldTextFormat)) || preferred.id() != QMetaType::QByteArray)
        return;
    std::string line;
    while (std::getline(std::cin, line) && line != "answer") {
    }
    QTimer::singleShot(0, [] { Say(QStringLiteral("answered")); });
}

template <typename Copied>
class SlowCopy : public Copied {
public:
    using Copied::Copied;

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        AnswerWhenTold(type, preferred);
        return Copied::retrieveData(type, preferred);
    }
};

int Copy(const QString &how, int lines, bool slow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    WriteCp932Lines(path, testing::ReportLines(lines, 40));
    RecordingHost host;
    LineMemo memo;
    if (!ReadFileIntoStore(host, *memo.store(), path))
        return 1;
    QClipboard *clipboard = QApplication::clipboard();
    const QClipboard::Mode mode = how == QLatin1String("select") ? QClipboard::Selection : QClipboard::Clipboard;
    const qint64 length = memo.store()->length();
    if (slow && how == QLatin1String("plain")) {
        auto *data = new SlowCopy<QMimeData>;
        data->setText(memo.toPlainText());
        clipboard->setMimeData(data);
    } else if (slow) {
        clipboard->setMimeData(new SlowCopy<PromisedText>(memo.store()->snapshot(), 0, length), mode);
    } else if (how == QLatin1String("plain")) {
        clipboard->setText(memo.toPlainText());
    } else if (mode == QClipboard::Selection) {
        clipboard->setMimeData(new PromisedText(memo.store()->snapshot(), 0, length), mode);
    } else {
        memo.selectAll();
        memo.copy();
    }
    if (!clipboard->mimeData(mode) || !clipboard->mimeData(mode)->hasText())
        return 1;
    QTimer::singleShot(0, [&] { Say(QStringLiteral("copied %1").arg(memo.store()->length())); });
    // The copy is read while the events run: the other program's asks come as
    // events of the display.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit")
            return QApplication::quit();
        if (line == "change") {
            QFile file(path);
            const bool changed = file.open(QIODevice::ReadWrite) && file.seek(file.size() / 2) && file.write("x") == 1;
            return Say(changed ? QStringLiteral("changed") : QStringLiteral("unchanged"));
        }
        if (line == "keys" || line == "all") {
            if (line == "keys") {
                QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
                QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
                QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
            } else {
                QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
            }
            return Say(QStringLiteral("selected"));
        }
        const QMimeData *now = clipboard->mimeData(line == "count selection" ? QClipboard::Selection : mode);
        const auto *promise = qobject_cast<const PromisedText *>(now);
        Say(promise ? QStringLiteral("read %1 %2").arg(promise->reads()).arg(promise->charactersRead())
                    : now && now->hasText() ? QStringLiteral("plain") : QStringLiteral("lost"));
    });
    return QApplication::exec();
}

// The paste item's state in the standard pop-up menu asked for over `target`.
int PasteItemEnabled(QWidget *target)
{
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &click);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return -1;
    const QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    if (!paste) {
        const QString words = QCoreApplication::translate("QLineEdit", "&Paste");
        for (const QAction *item : menu->actions()) {
            if (item->text().startsWith(words))
                paste = item;
        }
    }
    const int enabled = paste ? int(paste->isEnabled()) : -1;
    menu->close();
    return enabled;
}

// A memo whose selection another program's memo takes by a drag, driven line
// by line from the program's input as its events run.
int Drag(bool plain)
{
    const std::unique_ptr<QPlainTextEdit> memo(plain ? new QPlainTextEdit : new TextMemo);
    memo->setGeometry(100, 100, 300, 200);
    memo->show();
    if (!QTest::qWaitForWindowExposed(memo.get(), tilm::testing::kHangGuardMs))
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit")
            return QApplication::quit();
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        if (words.size() == 2 && words[0] == QLatin1String("text")) {
            memo->setPlainText(testing::TextOfLength(words[1].toLongLong()));
            memo->selectAll();
            return Say(QStringLiteral("selected"));
        }
        if (words.size() == 3 && words[0] == QLatin1String("drag")) {
            input.setEnabled(false);  // the drag runs events of its own till the drop
            testing::DragSelectionTo(*memo, QPoint(words[1].toInt(), words[2].toInt()));
            input.setEnabled(true);
            return Say(QStringLiteral("kept %1").arg(memo->toPlainText().size()));
        }
        Say(QStringLiteral("unknown"));
    });
    QTimer::singleShot(0, [] { Say(QStringLiteral("shown")); });
    return QApplication::exec();
}

int Paste()
{
    QLineEdit field;
    TextMemo memo;
    for (QWidget *w : {static_cast<QWidget *>(&field), static_cast<QWidget *>(&memo)}) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w, tilm::testing::kHangGuardMs))
            return 1;
    }
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line == "menus") {
            Say(QStringLiteral("menus %1 %2").arg(PasteItemEnabled(&field)).arg(PasteItemEnabled(memo.viewport())));
        } else if (line == "middle") {
            field.clear();
            QTest::mouseClick(&field, Qt::MiddleButton);
            testing::WaitForThePaste();
            Say(Digest(field.text()));
        } else if (line == "field" || line == "memo") {
            QWidget *into = line == "field" ? static_cast<QWidget *>(&field) : &memo;
            field.clear();
            memo.clear();
            const testing::BoxAnswers ok(QMessageBox::Ok);
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
            testing::WaitForThePaste();
            QStringList said{Digest(line == "field" ? field.text() : memo.toPlainText())};
            Say((said + ok.texts()).join(QStringLiteral(" | ")));
        } else {
            Say(QStringLiteral("unknown"));
        }
        QCoreApplication::processEvents();
    }
    return 0;
}

// A message box open while other programs copy and paste; the box is
// answered line by line from the program's input, read as its events run.
int Box(const QString &text)
{
    int copies = 0;  // changes of the clipboard this program has been told of
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] { ++copies; });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        const bool more = bool(std::getline(std::cin, line)) && line != "quit";
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QLabel *label = box ? box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (!more || !label) {
            input.setEnabled(false);
            if (box)
                box->button(QMessageBox::Ok)->click();
            return Say(more ? QStringLiteral("no box") : QStringLiteral("bye"));
        }
        if (line == "seen") {
            Say(QTest::qWaitFor([&] { return copies > 0; }, tilm::testing::kHangGuardMs) ? QStringLiteral("seen") : QStringLiteral("unseen"));
        } else if (line == "copy") {
            label->setSelection(0, int(label->text().size()));
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            Say(QStringLiteral("copied"));
        } else if (line == "select mouse") {
            // A drag from the text's start to past its end, each event sent as
            // it is (through the display a move would move the pointer).
            label->setSelection(0, 0);
            const QRect r = label->contentsRect();
            const auto send = [label](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
                QMouseEvent event(type, at, label->mapToGlobal(at), button, held, {});
                QApplication::sendEvent(label, &event);
            };
            send(QEvent::MouseButtonPress, r.topLeft(), Qt::LeftButton, Qt::LeftButton);
            send(QEvent::MouseMove, r.center(), Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseMove, r.bottomRight(), Qt::NoButton, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, r.bottomRight(), Qt::LeftButton, Qt::NoButton);
            Say(QStringLiteral("selected"));
        } else if (line == "select keys") {
            label->setSelection(0, 0);
            QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
            Say(QStringLiteral("selected"));
        } else {
            Say(QStringLiteral("unknown"));
        }
    });
    OnNextModal<QMessageBox>([](QMessageBox *box) {
        Say(QTest::qWaitForWindowExposed(box, tilm::testing::kHangGuardMs) ? QStringLiteral("shown") : QStringLiteral("unseen"));
    });
    QtHost().message(text);
    return 0;
}

int ExitWhilePasting()
{
    static TextMemo *const memo = new TextMemo;
    memo->show();
    if (!QTest::qWaitForWindowExposed(memo, testing::kHangGuardMs))
        return 1;
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    const auto noted = [] {
        const QWidget *note = memo->findChild<QWidget *>(QStringLiteral("PasteWaitNote"));
        return note && note->isVisible();
    };
    if (!QTest::qWaitFor(noted, testing::kHangGuardMs))
        return 1;
    QTimer::singleShot(0, [] {
        Say(QStringLiteral("exiting"));
        QCoreApplication::exit(0);
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("paste_peer"));
    testing::SetWaitForAnotherProgram(testing::kPatientWaits);
    const QStringList args = QCoreApplication::arguments();
    const bool slow = args.size() == 4 && args[3] == QLatin1String("slow");
    if ((args.size() == 3 || slow) && QStringList{QStringLiteral("copy"), QStringLiteral("select"), QStringLiteral("plain")}.contains(args[1]))
        return Copy(args[1], args[2].toInt(), slow);
    if (args.size() == 2 && args[1] == QLatin1String("paste"))
        return Paste();
    if (args.size() == 2 && args[1] == QLatin1String("exit"))
        return ExitWhilePasting();
    if (args.size() == 3 && args[1] == QLatin1String("box"))
        return Box(args[2]);
    if (args.size() >= 2 && args[1] == QLatin1String("drag"))
        return Drag(args.size() == 3 && args[2] == QLatin1String("plain"));
    std::cerr << "usage: paste_peer copy|select|plain LINES [slow] | paste_peer drag [plain] | paste_peer paste | paste_peer exit | paste_peer box TEXT"
              << std::endl;
    return 2;
}
