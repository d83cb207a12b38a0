// A program of the suite beside another on one display, for the tests of a copy
// that one makes and the other pastes (the system's clipboard is shared only
// between two processes). Each answers the lines of its input, one line each:
//
//   paste_peer copy LINES   copies a report of LINES lines from a memo shown
//                           from its file, says "copied <characters>", then
//                           answers "count" with "read <reads> <characters>"
//                           (what its copy, a promise, has been read for so
//                           far; "plain" for a short copy, made as its text)
//   paste_peer select LINES the same as the primary selection, a promise as a
//                           mouse selection of the lines makes it
//   paste_peer plain LINES  the same lines copied as a program outside the
//                           suite copies, its text alone ("count": "plain")
//   paste_peer paste        answers "menus" with "menus <a> <b>", whether the
//                           paste item of a line edit's and a memo's standard
//                           pop-up menu is enabled (1, 0; -1: none), and
//                           "field" / "memo" with "<characters> <SHA-1>" of
//                           what Ctrl+V put into an empty line edit / memo
//                           (a memo's question before a long paste answered
//                           はい)
//
// Both start as every program does (StartApplication) and end at "quit" or at
// the end of their input.
#include "platform/file_lines.h"
#include "platform/host.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"
#include "platform/ui/application.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/tests/shared_display.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QMenu>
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

int Copy(const QString &how, int lines)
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
    if (how == QLatin1String("plain")) {
        clipboard->setText(memo.toPlainText());
    } else if (mode == QClipboard::Selection) {
        clipboard->setMimeData(new PromisedText(memo.store()->snapshot(), 0, memo.store()->length()), mode);
    } else {
        memo.selectAll();
        memo.copy();
    }
    if (!clipboard->mimeData(mode) || !clipboard->mimeData(mode)->hasText())
        return 1;
    Say(QStringLiteral("copied %1").arg(memo.store()->length()));
    // The copy is read while the events run: the other program's asks come as
    // events of the display.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit")
            return QApplication::quit();
        const QMimeData *now = clipboard->mimeData(mode);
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

int Paste()
{
    QLineEdit field;
    QPlainTextEdit memo;
    for (QWidget *w : {static_cast<QWidget *>(&field), static_cast<QWidget *>(&memo)}) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return 1;
    }
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line == "menus") {
            Say(QStringLiteral("menus %1 %2").arg(PasteItemEnabled(&field)).arg(PasteItemEnabled(memo.viewport())));
        } else if (line == "field" || line == "memo") {
            QWidget *into = line == "field" ? static_cast<QWidget *>(&field) : &memo;
            field.clear();
            memo.clear();
            const testing::BoxAnswers yes(QMessageBox::Yes);
            QTest::keyClick(into, Qt::Key_V, Qt::ControlModifier);
            Say(Digest(line == "field" ? field.text() : memo.toPlainText()));
        } else {
            Say(QStringLiteral("unknown"));
        }
        QCoreApplication::processEvents();
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartApplication(QStringLiteral("paste_peer"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && QStringList{QStringLiteral("copy"), QStringLiteral("select"), QStringLiteral("plain")}.contains(args[1]))
        return Copy(args[1], args[2].toInt());
    if (args.size() == 2 && args[1] == QLatin1String("paste"))
        return Paste();
    std::cerr << "usage: paste_peer copy|select|plain LINES | paste_peer paste" << std::endl;
    return 2;
}
