// Drives the list editor's window offscreen as a user would: open a file, edit,
// find, run the list commands, print, close, and read back what was written.
#include "core/helpers.h"
#include "core/box_numbers.h"
#include "list_editor/list_file.h"
#include "list_editor/ui/editor_dialogs.h"
#include "list_editor/ui/save_win.h"
#include "list_editor/ui/sort_asist.h"
#include "list_editor/ui/tabbo_main.h"
#include "platform/host.h"
#include "platform/tests/hang_guard.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/x_selection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <optional>

using namespace tilm;
using namespace tilm::testing;

namespace {

class FakeDialogs : public EditorDialogs {
public:
    QStringList openNames;  // answers in turn; empty = cancelled
    QStringList saveNames;
    QStringList saveProposals;
    std::optional<QFont> font;
    QString pdfPath;  // empty = print dialog cancelled

    QString openFileName(QWidget *) override { return openNames.isEmpty() ? QString() : openNames.takeFirst(); }
    QString saveFileName(QWidget *, const QString &current) override
    {
        saveProposals << current;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }
    QList<QFont> offeredFonts;  // what each font dialog opened on
    std::optional<QFont> chooseFont(QWidget *, const QFont &current) override
    {
        offeredFonts << current;
        return font;
    }
    bool setupPrinter(QWidget *, QPrinter &printer) override
    {
        if (pdfPath.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        return true;
    }
};

// Notes whether the memo was disabled while the text was spoken.
class SpeakingHost : public RecordingHost {
public:
    QWidget *memo = nullptr;
    bool memoEnabledWhileSpeaking = true;
    void speak(const QString &text) override
    {
        memoEnabledWhileSpeaking = memo && memo->isEnabled();
        RecordingHost::speak(text);
    }
    // What the user does while a long loop lets events through: run at each
    // processEvents.
    std::function<void()> duringEvents;
    void processEvents() override
    {
        RecordingHost::processEvents();
        if (duringEvents)
            duringEvents();
    }
};

struct Editor {
    QTemporaryDir dir;
    SpeakingHost host;
    FakeDialogs dialogs;
    TFormTabbo window{host, dialogs};

    Editor()
    {
        host.memo = window.memo();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    void trigger(const char *item)
    {
        auto *action = window.findChild<QAction *>(QString::fromLatin1(item));
        QVERIFY2(action, item);
        action->trigger();
    }
    void open(const QString &file)
    {
        dialogs.openNames << file;
        trigger("Open1");
    }
    QString text() const { return window.memo()->toPlainText(); }
    // Opens a one-line file "keep" (the text an open that does not happen leaves); its path.
    QString openKeep()
    {
        const QString file = path("keep.dat");
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write("keep\r\n");
        f.close();
        open(file);
        return file;
    }
};

// Types the text into the widget key by key (QTest::keyClicks takes ASCII only).
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Cp932(const QStringList &lines)
{
    return EncodeCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList OfferedAnswers(QDialog *dialog)
{
    QList<QPushButton *> buttons;
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->isVisibleTo(dialog))
            buttons << b;
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
    QStringList texts;
    for (QPushButton *b : buttons)
        texts << b->text();
    return texts;
}

void Click(QDialog *dialog, const char *button)
{
    dialog->findChild<QPushButton *>(QString::fromLatin1(button))->click();
}

const QStringList kAllist = {
    QStringLiteral("Y,7203,ＡＡ,1,100,東PR"),
    QStringLiteral("Y,7203,ＢＢ,1,100,東PR"),
    QStringLiteral("N,7203,ＣＣ,1,100,東PR"),
    QStringLiteral("Y,1301,極洋　,1,100,東PR"),
};

}  // namespace

class TabboWindowTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    // The menu bar carries the Japanese captions, drawn in a font that holds them.
    void menusShowInJapanese()
    {
        Editor e;
        QMenuBar *bar = e.window.menuBar();
        QStringList titles;
        for (QAction *action : bar->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{QStringLiteral("File"), QStringLiteral("編集"), QStringLiteral("表示"),
                                      QStringLiteral("Read"), QStringLiteral("Close")}));
        const QFontMetrics metrics(bar->font());
        for (const QChar c : QStringLiteral("編集表示"))
            QVERIFY2(metrics.inFont(c), qPrintable(QFontInfo(bar->font()).family()));
        const QImage image = bar->grab().toImage();
        const QRect item = bar->actionGeometry(bar->actions().at(1));
        int dark = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                dark += qGray(image.pixel(x * image.width() / bar->width(), y * image.height() / bar->height())) < 128;
        QVERIFY(dark > 20);
    }

    void openEditSaveAndReadBack()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);
        QCOMPARE(e.window.windowTitle(), QStringLiteral("TabboV5---") + file);
        QCOMPARE(e.window.memoLines(), kAllist);
        QVERIFY(!e.window.state().TextModified);

        e.window.memo()->moveCursor(QTextCursor::End);
        Type(e.window.memo(), QStringLiteral("Y,9984,ＳＢＧ,1,100,東PR"));
        QVERIFY(e.window.state().TextModified);
        e.trigger("Save1");
        QVERIFY(!e.window.state().TextModified);
        QCOMPARE(Bytes(file), Cp932(kAllist + QStringList{QStringLiteral("Y,9984,ＳＢＧ,1,100,東PR")}));
        QVERIFY(e.host.messages.isEmpty());
    }

    // Opened and saved unchanged, a file keeps its bytes: code page 932 without
    // a mark, UTF-8 with its mark (and a no-break space the plain view would lose),
    // and a file with a mark whose bytes do not all decode (a cut UTF-8 sequence,
    // a lone UTF-16 surrogate, a UTF-16 file cut after an odd byte).
    void unchangedSaveIsByteIdentical()
    {
        const QString text = QStringLiteral("Y,1301,極洋\u00A0,1,100,東PR\r\n\r\nN,130A,ｶﾅ,1,100,東G\r\n");
        const QByteArray forms[] = {EncodeCp932(QStringLiteral("Y,1301,極洋　,1,100,東PR\r\n\r\nN,130A,ｶﾅ①,1,1,東G\r\n")),
                                    QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                    QByteArray("\xEF\xBB\xBF") + text.toUtf8().replace("\xE6\xB4\x8B", "\xE6\xB4,\xFF"),
                                    QByteArray::fromHex("fffe59002c0000d82c000d000a0031003d"),
                                    QByteArray::fromHex("feff0059002c000d000ad83dde")};
        for (const QByteArray &bytes : forms) {
            Editor e;
            const QString file = e.path("list.dat");
            Put(file, bytes);
            e.open(file);
            e.trigger("Save1");
            QCOMPARE(Bytes(file).toHex(), bytes.toHex());
            // Save As writes the encoding it was read with.
            e.dialogs.saveNames << e.path("copy.dat");
            e.trigger("Save2");
            QCOMPARE(Bytes(e.path("copy.dat")).toHex(), bytes.toHex());
            QCOMPARE(e.window.windowTitle(), QStringLiteral("TabboV5---") + e.path("copy.dat"));
        }
    }

    // A save of an unchanged text writes nothing: the file keeps its very inode.
    void unchangedTextIsNotWritten()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        const auto inode = [&] {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t before = inode();
        e.open(file);
        e.trigger("Save1");
        e.dialogs.saveNames << file;
        e.trigger("Save2");
        QCOMPARE(inode(), before);
        QVERIFY(e.host.messages.isEmpty());
        Type(e.window.memo(), QStringLiteral("N,1,x"));
        e.trigger("Save1");
        QVERIFY(inode() != before);
    }

    // A file holding NUL characters asks before it opens; "No" keeps the text
    // shown, and an opened binary file saved unchanged keeps its bytes.
    void aBinaryFileAsksBeforeItOpens()
    {
        Editor e;
        const QString list = e.openKeep();
        const QString binary = e.path("program");
        const QByteArray bytes("\x7f" "ELF\x02\x01\x00\x00\r\nabc\x00\xff\xfe", 16);
        Put(binary, bytes);
        e.host.answers = {false};
        e.open(binary);
        QCOMPARE(e.host.questions.size(), 1);
        QVERIFY(e.host.questions[0].contains(binary));
        QVERIFY(e.host.questions[0].contains(QStringLiteral("NUL")));
        QCOMPARE(e.text(), QStringLiteral("keep\n"));
        QCOMPARE(e.window.state().CurrentPath, list);

        e.host.answers = {true};
        e.open(binary);
        QCOMPARE(e.window.state().CurrentPath, binary);
        QVERIFY(!e.window.state().TextModified);
        e.trigger("Save1");
        QCOMPARE(Bytes(binary).toHex(), bytes.toHex());
    }

    // A large file opens with a progress dialog that can cancel: a cancelled open
    // keeps the text shown and its file; a whole open shows every line.
    void aLargeFileOpensWithProgressAndCanCancel()
    {
        Editor e;
        const QString small = e.openKeep();
        const QString large = e.path("large.dat");
        QByteArray bytes;
        const QByteArray line = "Y,1301,ABCDEFGH,1,100,TOKYO-PRIME-MARKET-0123456789-0123456789\r\n";
        while (bytes.size() < (qsizetype(10) << 20))
            bytes += line;
        Put(large, bytes);

        e.host.eventRuns = 0;
        e.host.stopAfterEvents = 10;  // while the text goes into the memo
        e.open(large);
        QCOMPARE(e.text(), QStringLiteral("keep\n"));
        QCOMPARE(e.window.state().CurrentPath, small);
        QVERIFY(!e.window.state().TextModified);

        e.host.stopAfterEvents = 0;
        e.host.requestStop(false);
        e.host.eventRuns = 0;
        e.open(large);
        QVERIFY(e.host.eventRuns >= 3);
        QCOMPARE(e.window.state().CurrentPath, large);
        QVERIFY(!e.window.state().TextModified);
        QCOMPARE(e.window.memo()->blockCount() - 1, int(bytes.size() / line.size()));
        QCOMPARE(e.window.memoLines().first(), QString::fromLatin1(line.chopped(2)));
        QVERIFY(e.host.messages.isEmpty());
    }

    // Closing the window during the open of a large file cancels the open, then
    // asks the exit question as any close does: "終了する" closes the window,
    // "終了しない" keeps it with the text it had. Escape in the progress dialog,
    // or in the window itself (after a click on its title bar), cancels the open
    // alone.
    void closingDuringAnOpenCancelsItThenAsks_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("how");  // "close", "escape" or "escape in the window"
        QTest::addColumn<QString>("answer");  // the button of 終了確認, if it comes
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("closed");
        const QStringList plain{QStringLiteral("終了する"), QStringLiteral("終了しない")};
        const QStringList edited{QStringLiteral("保存して終了"), QStringLiteral("保存せずに終了"), QStringLiteral("終了しない")};
        QTest::newRow("close, answer 終了する") << false << "close" << "Button2" << plain << true;
        QTest::newRow("close of an edited text, answer 終了しない") << true << "close" << "Button3" << edited << false;
        QTest::newRow("Escape in the progress dialog") << false << "escape" << QString() << QStringList() << false;
        QTest::newRow("Escape in the window") << false << "escape in the window" << QString() << QStringList() << false;
    }
    void closingDuringAnOpenCancelsItThenAsks()
    {
        QFETCH(bool, edited);
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(QStringList, offered);
        QFETCH(bool, closed);
        Editor e;
        const QString small = e.openKeep();
        if (edited)
            Type(e.window.memo(), QStringLiteral("x"));
        const QString before = e.text();
        const QString large = e.path("large.dat");
        QByteArray bytes;
        const QByteArray line = "Y,1301,ABCDEFGH,1,100,TOKYO-PRIME-MARKET-0123456789-0123456789\r\n";
        while (bytes.size() < (qsizetype(12) << 20))
            bytes += line;
        Put(large, bytes);

        // Mid-way through the open, with its progress shown: nothing blocks the
        // window (the window system would drop a click on its close box), and
        // the window's own controls are held still.
        bool progressShown = false, windowBlocked = true, memoHeld = false, menusHeld = false;
        int eventRunsAtClose = 0;
        e.host.eventRuns = 0;
        e.host.duringEvents = [&] {
            if (e.host.eventRuns != 4)
                return;
            auto *progress = e.window.findChild<QProgressDialog *>();
            progressShown = progress && progress->isVisible();
            windowBlocked = QGuiApplication::modalWindow() != nullptr;
            memoHeld = !e.window.memo()->isEnabled();
            menusHeld = !e.window.menuBar()->isEnabled();
            eventRunsAtClose = e.host.eventRuns;
            if (how == QLatin1String("close")) {
                e.window.close();
            } else if (how == QLatin1String("escape in the window")) {
                QTest::keyClick(&e.window, Qt::Key_Escape);
            } else if (progress) {
                QTest::keyClick(progress, Qt::Key_Escape);
            }
        };
        QStringList asked;
        if (!answer.isEmpty()) {
            OnNextModal<TSAVEWIN>([&](TSAVEWIN *d) {
                asked = OfferedAnswers(d);
                Click(d, answer.toLatin1().constData());
            });
        }
        e.open(large);
        e.host.duringEvents = nullptr;

        QVERIFY(progressShown);
        QVERIFY(!windowBlocked);
        QVERIFY(memoHeld && menusHeld);
        QCOMPARE(e.host.eventRuns, eventRunsAtClose);  // the open stopped at once
        QCOMPARE(asked, offered);
        QCOMPARE(!e.window.isVisible(), closed);
        // The open was cancelled: the earlier text, its file and its state stay.
        QCOMPARE(e.text(), before);
        QCOMPARE(e.window.state().CurrentPath, small);
        QCOMPARE(e.window.state().TextModified, edited);
        QVERIFY(e.window.memo()->isEnabled() && e.window.menuBar()->isEnabled());
        QVERIFY(e.host.messages.isEmpty());
    }

    void cancelledSaveAsKeepsThePath()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);
        e.trigger("Save2");  // the dialog is cancelled
        QCOMPARE(e.dialogs.saveProposals, QStringList{file});
        QCOMPARE(e.window.state().CurrentPath, file);
        QCOMPARE(e.window.windowTitle(), QStringLiteral("TabboV5---") + file);
        e.window.memo()->selectAll();
        Type(e.window.memo(), QStringLiteral("N,1,x"));
        e.trigger("Save1");
        QCOMPARE(Bytes(file), QByteArray("N,1,x\r\n"));
    }

    void plainSaveOfANewTextDoesNothing()
    {
        Editor e;
        Type(e.window.memo(), QStringLiteral("abc"));
        e.trigger("Save1");
        QVERIFY(e.window.state().TextModified);
        QVERIFY(e.host.messages.isEmpty());
        QVERIFY(QDir(e.dir.path()).entryList(QDir::Files).isEmpty());
    }

    void exitDialogOffersTheAnswersThatFitTheText()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);

        QStringList offered;
        QString caption;
        OnNextModal<TSAVEWIN>([&](TSAVEWIN *d) {
            offered = OfferedAnswers(d);
            caption = d->windowTitle();
            Click(d, "Button3");
        });
        e.trigger("Close1");
        QCOMPARE(offered, (QStringList{QStringLiteral("終了する"), QStringLiteral("終了しない")}));
        QCOMPARE(caption, QStringLiteral("終了確認"));
        QVERIFY(e.window.isVisible());

        Type(e.window.memo(), QStringLiteral("x"));
        OnNextModal<TSAVEWIN>([&](TSAVEWIN *d) {
            offered = OfferedAnswers(d);
            Click(d, "Button3");
        });
        e.window.close();
        QCOMPARE(offered, (QStringList{QStringLiteral("保存して終了"), QStringLiteral("保存せずに終了"),
                                       QStringLiteral("終了しない")}));
        QVERIFY(e.window.isVisible());

        OnNextModal<TSAVEWIN>([](TSAVEWIN *d) { Click(d, "Button2"); });
        e.window.close();
        QVERIFY(!e.window.isVisible());
        QCOMPARE(Bytes(file), Cp932(kAllist));  // closed without saving
    }

    void exitWithSaveWritesTheFileOrStaysOpen()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);
        Type(e.window.memo(), QStringLiteral("N,1,x"));
        QTest::keyClick(e.window.memo(), Qt::Key_Return);

        // Save and exit with the save dialog cancelled: nothing written, window and path stay.
        OnNextModal<TSAVEWIN>([](TSAVEWIN *d) { Click(d, "Button1"); });
        e.window.close();
        QVERIFY(e.window.isVisible());
        QCOMPARE(e.window.state().CurrentPath, file);
        QCOMPARE(Bytes(file), Cp932(kAllist));

        e.dialogs.saveNames << file;
        OnNextModal<TSAVEWIN>([](TSAVEWIN *d) { Click(d, "Button1"); });
        e.window.close();
        QVERIFY(!e.window.isVisible());
        QCOMPARE(Bytes(file), Cp932(QStringList{QStringLiteral("N,1,x")} + kAllist));
    }

    void findAsksAtTheEndOfTheTextAndStartsAgain()
    {
        Editor e;
        e.window.memo()->setPlainText(QStringLiteral("Y,1301,極洋\nY,7203,トヨタ\n"));
        e.trigger("N2");
        auto *dialog = e.window.findChild<QDialog *>(QStringLiteral("FindDialog1"));
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit *>(QStringLiteral("FindText"))->setText(QStringLiteral("トヨタ"));
        auto *findNext = dialog->findChild<QPushButton *>(QStringLiteral("FindNext"));
        findNext->click();
        QCOMPARE(e.window.memo()->textCursor().selectedText(), QStringLiteral("トヨタ"));
        QCOMPARE(e.window.memo()->textCursor().selectionStart(), 17);
        QVERIFY(e.host.questions.isEmpty());

        e.window.memo()->moveCursor(QTextCursor::Start);
        findNext->click();  // no further hit: asks, and Yes finds the same hit again
        QCOMPARE(e.host.questions, QStringList{QStringLiteral("文字列が見つかりません。最初から検索しますか？")});
        QCOMPARE(e.window.memo()->textCursor().selectionStart(), 17);
        QCOMPARE(e.window.memo()->textCursor().selectedText(), QStringLiteral("トヨタ"));
    }

    void listCommandsRewriteTheTextWhichIsSaved()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        const QStringList sortLines = {QStringLiteral("Y,130A,Ａ,1,100,東P"), QStringLiteral("Y,1305,Ｂ,1,100,東P"),
                                       QStringLiteral("Y,1301,Ｃ,1,100,東P")};
        Put(file, Cp932(sortLines));
        e.open(file);

        // The dialog opens with column 1; a column that is no number is reported and the dialog stays.
        QString proposed;
        bool stayedOpen = false;
        OnNextModal<TSortAsist>([&](TSortAsist *d) {
            auto *edit = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            proposed = edit->text();
            edit->setText(QStringLiteral("x"));
            Click(d, "Button1");
            stayedOpen = d->isVisible();
            edit->setText(QStringLiteral("2"));
            Click(d, "Button1");
        });
        e.trigger("N3");
        QCOMPARE(proposed, QStringLiteral("1"));
        QVERIFY(stayedOpen);
        QCOMPARE(e.host.messages.size(), 1);
        QVERIFY(e.host.messages.first().contains(QStringLiteral("'x'")));
        QCOMPARE(e.window.memoLines(), (QStringList{sortLines[2], sortLines[1], sortLines[0]}));
        QVERIFY(e.window.state().TextModified);

        // "元に戻す" takes the sort back; a cancelled dialog keeps the column it proposes.
        e.trigger("N6");
        QCOMPARE(e.window.memoLines(), sortLines);
        OnNextModal<TSortAsist>([&](TSortAsist *d) {
            proposed = d->findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
            Click(d, "Button2");
        });
        e.trigger("N3");
        QCOMPARE(proposed, QStringLiteral("2"));
        QCOMPARE(e.window.memoLines(), sortLines);

        // The master-list clean-up, saved and read back.
        e.window.memo()->setPlainText(kAllist.join(QLatin1Char('\n')));
        e.trigger("N4");
        const QStringList cleaned = {QStringLiteral("Y,1301,極洋,1,100,東PR"), QStringLiteral("N,7203,ＣＣ,1,100,東PR"),
                                     QStringLiteral("Y,7203,ＡＡ,1,100,東PR")};
        QCOMPARE(e.window.memoLines(), cleaned);
        e.trigger("Save1");
        QCOMPARE(ReadCp932Lines(file), cleaned);

        // The volume sort of a quoted day file.
        const QStringList day = {QStringLiteral(R"("7203","トヨタ"," 2500"," 2550"," 2490"," 2520"," 100")"),
                                 QStringLiteral(R"("998405","ＴＯＰＩＸ"," 2700"," 2710"," 2690"," 2705"," 1")"),
                                 QStringLiteral(R"("1301","極洋"," 4000"," 4050"," 3990"," 4010"," 99")")};
        e.window.memo()->setPlainText(day.join(QLatin1Char('\n')));
        e.trigger("N5");
        QCOMPARE(e.window.memoLines(), (QStringList{day[1], day[2], day[0]}));
        e.dialogs.saveNames << e.path("afdata240315.dat");
        e.trigger("Save2");
        QCOMPARE(ReadCp932Lines(e.path("afdata240315.dat")), (QStringList{day[1], day[2], day[0]}));
    }

    void aFailingListCommandKeepsTheText()
    {
        Editor e;
        const QString plain = QStringLiteral("1301,極洋,4000,4050,3990,4010,99,東P\n");
        e.window.memo()->setPlainText(plain);
        e.trigger("N5");
        // Named by its line in the text: a plain line holds no quoted volume.
        QCOMPARE(e.host.messages, QStringList{MemoNoVolumeMessage(1, plain.trimmed())});
        QCOMPARE(e.text(), plain);
        e.window.memo()->clear();
        e.trigger("N4");
        QCOMPARE(e.host.messages.size(), 2);
        QCOMPARE(e.text(), QString());
    }

    // A long list goes on to new pages: the PDF, rendered by pdftoppm, shows
    // text on more than one page, and every line is found in order.
    void printPutsALongListOnSeveralPages()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils are not installed (scripts/setup installs them)");
        Editor e;
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("Y,%1,銘柄%2,1,100,東PR").arg(1000 + i).arg(i, 3, 10, QLatin1Char('0'));
        e.window.memo()->setPlainText(lines.join(QLatin1Char('\n')));
        e.trigger("N7");  // print dialog cancelled: no job
        e.dialogs.pdfPath = e.path("list.pdf");
        QVERIFY(!QFile::exists(e.dialogs.pdfPath));
        e.trigger("N7");
        QVERIFY(QFile::exists(e.dialogs.pdfPath));

        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
                                                  e.dialogs.pdfPath, e.path("page")});
        QVERIFY(render.waitForFinished(kHangGuardMs));
        QCOMPARE(render.exitCode(), 0);
        const QStringList pages = QDir(e.dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        QVERIFY2(pages.size() > 1, qPrintable(pages.join(' ')));
        for (const QString &page : pages) {
            const QImage image(e.dir.filePath(page));
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 160;
            QVERIFY2(dark > 100, qPrintable(page));
        }

        // Each line's name is a marker pdftotext reads back. (Qt's PDF writer
        // maps only one glyph per character to text, so the digits of the
        // codes, drawn with the Latin glyphs, do not all come back as text.)
        QString all;
        for (int page = 1; page <= pages.size(); ++page) {
            QProcess text;
            text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                     QStringLiteral("-l"), QString::number(page), e.dialogs.pdfPath,
                                                     QStringLiteral("-")});
            QVERIFY(text.waitForFinished(kHangGuardMs));
            const QString pageText = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY2(pageText.contains(QStringLiteral("銘柄")), qPrintable(QString::number(page)));
            if (page == 1) {
                QVERIFY(pageText.contains(QStringLiteral("銘柄001,")));
                QVERIFY(!pageText.contains(QStringLiteral("銘柄200,")));
            }
            all += pageText;
        }
        qsizetype at = 0;
        for (int i = 1; i <= 200; ++i) {
            const QString marker = QStringLiteral("銘柄%1,1,100,東PR").arg(i, 3, 10, QLatin1Char('0'));
            at = all.indexOf(marker, at);
            QVERIFY2(at >= 0, qPrintable(marker));
        }
    }

    void readAloudSpeaksTheLinesInViewOnlyAfterEnglishReadOn()
    {
        Editor e;
        QStringList lines;
        for (int i = 1; i <= 200; ++i)
            lines << QStringLiteral("行%1。").arg(i);
        e.window.memo()->setPlainText(lines.join(QLatin1Char('\n')));
        e.trigger("Read1");
        QVERIFY(e.host.spoken.isEmpty());
        e.trigger("EnglishReadOn1");
        e.trigger("Read1");
        QCOMPARE(e.host.spoken.size(), 1);
        const QString spoken = e.host.spoken.first();
        QVERIFY(spoken.startsWith(QStringLiteral("行1。行2。行3。")));
        QVERIFY(!spoken.contains(QStringLiteral("行200。")));
        QVERIFY(!e.host.memoEnabledWhileSpeaking);
        QVERIFY(e.window.memo()->isEnabled());
    }

    void cancelledFontDialogChangesNoFont()
    {
        Editor e;
        const QFont before = e.window.memo()->font();
        e.trigger("Font1");
        QCOMPARE(e.window.memo()->font(), before);
        // The dialog opens on the face the memo shows, at its size, and the real
        // dialog selects that face: OK without a change keeps the memo's look.
        QCOMPARE(e.dialogs.offeredFonts.size(), 1);
        const QFont offered = e.dialogs.offeredFonts.first();
        const QFontInfo shown(before);
        QCOMPARE(offered.family(), shown.family());
        QVERIFY(QFontDatabase::families().contains(offered.family()));
        QCOMPARE(QFontInfo(offered).pixelSize(), shown.pixelSize());
        QFontDialog dialog(offered);
        const QFontInfo picked(dialog.currentFont());
        QCOMPARE(picked.family(), shown.family());
        QCOMPARE(picked.italic(), false);
        QCOMPARE(picked.weight(), shown.weight());
        QCOMPARE(picked.pixelSize(), shown.pixelSize());
        e.dialogs.font = QFont(QStringLiteral("ＭＳ Ｐゴシック"), 20);
        e.trigger("Font1");
        QCOMPARE(e.window.memo()->font().pointSize(), 20);
    }

    void editItemsFollowTheSelectionClipboardAndUndo()
    {
        Editor e;
        auto item = [&](const char *name) { return e.window.findChild<QAction *>(QString::fromLatin1(name)); };
        QApplication::clipboard()->clear();
        QVERIFY(!item("Copy2")->isEnabled());
        QVERIFY(!item("Cut1")->isEnabled());
        QVERIFY(!item("Paste1")->isEnabled());
        QVERIFY(!item("Cancel1")->isEnabled());

        Type(e.window.memo(), QStringLiteral("abc def"));
        QVERIFY(item("Cancel1")->isEnabled());
        QTextCursor cursor = e.window.memo()->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        e.window.memo()->setTextCursor(cursor);
        for (const char *name : {"Copy1", "Copy2", "Cut1", "Cut2", "del1", "Delete1"})
            QVERIFY2(item(name)->isEnabled(), name);
        e.trigger("Cut2");
        QCOMPARE(e.text(), QStringLiteral("def"));
        QVERIFY(!item("Copy2")->isEnabled());
        QVERIFY(item("N1")->isEnabled());
        QVERIFY(item("Paste1")->isEnabled());
        e.window.memo()->moveCursor(QTextCursor::End);
        e.trigger("N1");
        QCOMPARE(e.text(), QStringLiteral("defabc "));
        e.trigger("Cancel1");
        QCOMPARE(e.text(), QStringLiteral("def"));
    }

    // TabboV5 beside another program of the suite that copied a long report:
    // Ctrl+V and 貼り付け in the memo paste nothing and say so, naming the copy's
    // characters and lines and the window's way to open a file, the memo as it
    // was and the copy never read; a copy made outside the suite is read only
    // till it is known to pass the memo's limit; a short copy goes straight in.
    void aLongCopyOfAnotherProgramIsNotPastedAndSaysWhy()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        Editor e;
        e.openKeep();
        e.window.memo()->moveCursor(QTextCursor::End);
        const QString kept = e.text();
        const BoxAnswers ok(QMessageBox::Ok);
        const QString size = SizeOfReport(30000);
        {
            Peer copier(QString(), {QStringLiteral("copy"), QStringLiteral("30000")});
            QVERIFY(copier.next().startsWith(QStringLiteral("copied")));
            QVERIFY(WaitForTheCopy(copier, QClipboard::Clipboard));
            QTest::keyClick(e.window.memo(), Qt::Key_V, Qt::ControlModifier);
            QVERIFY(WaitForThePaste());
            e.trigger("N1");
            QVERIFY(WaitForThePaste());
            QCOMPARE(ok.texts().size(), 2);
            for (const QString &word : ok.texts())
                QVERIFY2(word.contains(size) && word.contains(QStringLiteral("「File」の「Open」")), qPrintable(word));
            QCOMPARE(e.text(), kept);
            QCOMPARE(copier.ask("count"), QStringLiteral("read 0 0"));
        }
        {
            Peer outsider(QString(), {QStringLiteral("plain"), QStringLiteral("30000")});
            QVERIFY(outsider.next().startsWith(QStringLiteral("copied")));
            QVERIFY(WaitForTheCopy(outsider, QClipboard::Clipboard));
            QTest::keyClick(e.window.memo(), Qt::Key_V, Qt::ControlModifier);
            QVERIFY(WaitForThePaste());
            QCOMPARE(ok.texts().size(), 3);
            QVERIFY2(ok.texts()[2].contains(QStringLiteral("1,000,000 文字を超える")) && ok.texts()[2].contains(QStringLiteral("「File」の「Open」")),
                     qPrintable(ok.texts()[2]));
            QCOMPARE(e.text(), kept);
        }
        Peer copier(QString(), {QStringLiteral("copy"), QStringLiteral("100")});
        QVERIFY(copier.next().startsWith(QStringLiteral("copied")));
        QVERIFY(WaitForTheCopy(copier, QClipboard::Clipboard));
        QTest::keyClick(e.window.memo(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(WaitForThePaste());
        QCOMPARE(ok.texts().size(), 3);
        QCOMPARE(e.text(), kept + ReportLines(100, 40).join(QLatin1Char('\n')));
    }

    // TabboV5 beside programs that hold the copy and never answer: started
    // while one holds it, the copy taken by another, five selection steps and
    // both edit menus ask them nothing (their count of asks), the paste items
    // enabled; Ctrl+V waits with the window's events going on (a timer's
    // ticks counted), shows its note and stops at Esc, the memo as it was.
    void aCopierThatNeverAnswersHoldsNothingUp()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        BadCopier before({QStringLiteral("never")});
        QVERIFY(before.held());
        Editor e;
        e.openKeep();
        const QString kept = e.text();
        const BoxAnswers ok(QMessageBox::Ok);
        BadCopier copier({QStringLiteral("never")});
        QVERIFY(copier.held());
        QPlainTextEdit *memo = e.window.memo();
        memo->moveCursor(QTextCursor::Start);
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY(memo->textCursor().hasSelection());
        auto *edit = e.window.findChild<QMenu *>(QStringLiteral("Edit1"));
        QVERIFY(edit);
        QCOMPARE(ItemEnabledWhenShown([edit] { edit->popup(QPoint(10, 10)); }, QStringLiteral("Paste1")), 1);
        QCOMPARE(ItemEnabledInMenuOver(memo->viewport(), QStringLiteral("N1")), 1);
        QCOMPARE(before.count(), 0);
        QCOMPARE(copier.count(), 0);

        QVERIFY(PasteWaitsAndStops(memo, [memo] { QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier); }));
        QCOMPARE(e.text(), kept);
        QVERIFY(ok.texts().isEmpty());
    }

    // TabboV5's Close while Ctrl+V waits for a copier that never answers, or
    // for one that answers while 終了確認 is up: the paste stops before the
    // question shows (its note gone), nothing goes in while it is up, and
    // after 終了しない no word follows it; the question asks about the memo
    // as it was, which stays so.
    void aCloseWhileAPasteWaitsAsksAboutTheMemoAsItWas()
    {
        TILM_RUN_ON_A_SHARED_DISPLAY();
        InstallCheckedPastes();
        SetWaitForAnotherProgram(kPatientWaits);
        Editor e;
        e.openKeep();
        const QString kept = e.text();
        const BoxAnswers ok(QMessageBox::Ok);
        QPlainTextEdit *memo = e.window.memo();
        for (const char *mode : {"never", "good"}) {
            BadCopier copier({QString::fromLatin1(mode), QStringLiteral("hold")});
            QVERIFY(copier.held());
            QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
            QVERIFY2(QTest::qWaitFor([&] { return PasteWaitNote() && copier.count() == 1; }, kHangGuardMs), mode);
            bool stoppedFirst = false;
            QString went;
            QStringList offered;
            OnNextModal<TSAVEWIN>([&](TSAVEWIN *d) {
                stoppedFirst = !PasteWaits() && !PasteWaitNote();
                went = copier.ask("go");
                offered = OfferedAnswers(d);
                Click(d, "Button3");
            });
            e.trigger("Close1");
            QVERIFY2(stoppedFirst, mode);
            QCOMPARE(went, QStringLiteral("went 1"));
            QCOMPARE(offered, (QStringList{QStringLiteral("終了する"), QStringLiteral("終了しない")}));
            QVERIFY(WaitForThePaste());
            QVERIFY(e.window.isVisible());
            QCOMPARE(e.text(), kept);
            QVERIFY(!e.window.state().TextModified);
            QVERIFY2(ok.texts().isEmpty(), qPrintable(ok.texts().join(QLatin1Char('|'))));
        }
    }

    void newFileAndOpenAskBeforeDroppingChanges()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);
        e.trigger("NewFile1");  // unchanged text: no question
        QVERIFY(e.host.questions.isEmpty());
        QCOMPARE(e.window.windowTitle(), QStringLiteral("TabboV5"));
        QCOMPARE(e.text(), QString());

        Type(e.window.memo(), QStringLiteral("draft"));
        e.host.answers = {false};
        e.trigger("NewFile1");
        e.host.answers = {false};
        e.open(file);
        QCOMPARE(e.host.questions, (QStringList{QStringLiteral("保存されていません。消去しますか？"),
                                                QStringLiteral("保存されていません。消去しますか？")}));
        QCOMPARE(e.text(), QStringLiteral("draft"));
        QCOMPARE(e.window.windowTitle(), QStringLiteral("TabboV5"));

        e.open(e.path("missing.dat"));  // Yes, but the file cannot be read: said in Japanese
        QCOMPARE(e.host.messages, QStringList{e.path("missing.dat") + QStringLiteral("が見つかりません")});
        QCOMPARE(e.text(), QStringLiteral("draft"));
        QVERIFY(e.window.state().CurrentPath.isEmpty());
    }

    void aCharacterTheFileCannotHoldKeepsTheFile()
    {
        Editor e;
        const QString file = e.path("Allist.dat");
        Put(file, Cp932(kAllist));
        e.open(file);
        e.window.memo()->moveCursor(QTextCursor::End);
        Type(e.window.memo(), QStringLiteral("〜"));
        e.trigger("Save1");
        QCOMPARE(e.host.messages.size(), 1);
        QVERIFY(e.host.messages.first().contains(QStringLiteral("〜")));
        QCOMPARE(Bytes(file), Cp932(kAllist));
        QVERIFY(e.window.state().TextModified);
    }
};

QTEST_MAIN(TabboWindowTests)
#include "tabbo_window_tests.moc"
