// The calculation window driven offscreen on a generated weekly edition: the two
// verification dialogs answered from a timer, the memo against the files, the
// saved reports, find and copy over lines read back from the list, a list
// rewritten in place under them, the items not built yet. With TILM_SHOT set to
// a path the window after a run and its two dialogs are also saved as pictures
// (the path, then ".kensho.png" and ".kensho2.png" added), the memo over a
// rewritten list (".changed-list.png"), and the window with its progress line
// while a ranking reads the list (".progress.png"), for a person to look at.
#include "calc/calc_driver.h"
#include "core/helpers.h"
#include "core/price_limits.h"
#include "input/tests/sample_drive.h"
#include "platform/find_text.h"
#include "platform/tests/hang_guard.h"
#include "platform/textfile.h"
#include "platform/ui/field_pastes.h"
#include "platform/ui/tests/shared_display.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/tests/window_placement.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/window_slots.h"
#include "core/sign_priority.h"
#include "verification/calc_window.h"
#include "verification/priority_optimisation.h"
#include "verification/ranking.h"
#include "verification/simulation_dialog.h"
#include "verification/ui/days_calc.h"
#include "verification/ui/days_calc_mogi.h"
#include "verification/ui/kensho_dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QThread>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <map>

using namespace tilm;
using namespace tilm::testing;

namespace {

SampleEditionOptions WeeklyEdition()
{
    SampleEditionOptions options = SampleDrive::Options(12, 1500);
    options.periodFiles = true;
    return options;
}

// A daily edition whose percent run over every buy sign shows a memo of more
// than a million characters.
struct DailyDrive : SampleDrive {
    DailyDrive() : SampleDrive(SampleDrive::Options(12, 1500))
    {
        SelectBarKind(state);
        LoadPriceLimitTable(state);
        state.settings.TodayText = QStringLiteral("20240305");
    }
};

struct Drive : SampleDrive {
    Drive() : SampleDrive(WeeklyEdition())
    {
        state.barKind.CalcMode = 0;
        SelectBarKind(state);
        LoadPriceLimitTable(state);
        state.settings.TodayText = QStringLiteral("20240305");
    }
};

QAction *Item(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

void SetEdit(QDialog *dialog, const char *name, const QString &text)
{
    dialog->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
}

void Click(QDialog *dialog, const char *name)
{
    dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click();
}

// The percent buy verification of every buy sign over the whole history.
void VerifyEveryBuySign(TDaysCalc &window, const QString &signs)
{
    OnNextModal<TDaysCalcKensho>([signs](TDaysCalcKensho *k) {
        SetEdit(k, "Edit1", signs);
        SetEdit(k, "Edit4", QStringLiteral("19830101,99999999"));
        SetEdit(k, "Edit8", QStringLiteral("0,0"));
        SetEdit(k, "Edit11", QStringLiteral("0,0"));
        Click(k, "Button1");
    });
    window.findChild<QAction *>(QStringLiteral("N5"))->trigger();
}

QStringList MemoLines(const TDaysCalc &window)
{
    return window.memo()->toPlainText().split(QLatin1Char('\n'));
}

// Closes `window` as its close box would, from the run's first round of events
// after the first trade, and notes on which thread the run asked for them.
struct ClosingHost : RecordingHost {
    QWidget *window = nullptr;
    bool offWindowThread = false;
    void processEvents() override
    {
        RecordingHost::processEvents();
        if (!window)
            return;
        offWindowThread = QThread::currentThread() != window->thread();
        QWidget *closing = window;
        window = nullptr;
        QMetaObject::invokeMethod(closing, [closing] { closing->close(); }, Qt::BlockingQueuedConnection);
    }
};

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files a command rewrites, with distinct old bytes (the priority file keeps
// its own: the dialogs load it), and whether each is still as it was with no
// temporary beside it.
struct OldFiles {
    std::map<QString, QByteArray> bytes;

    OldFiles(const ProgramState &state, const QStringList &names)
    {
        for (const QString &name : names) {
            const QString path = FileOf(state, name);
            if (name == QLatin1String("priority")) {
                bytes[path] = Bytes(path);
                continue;
            }
            bytes[path] = "old " + name.toUtf8() + "\r\n";
            WriteFileAtomically(path, bytes[path]);
        }
    }
    static QString FileOf(const ProgramState &state, const QString &name)
    {
        if (name == QLatin1String("Asort"))
            return AsortPath(state);
        if (name == QLatin1String("priority"))
            return SignPriorityPath(state);
        if (name == QLatin1String("list"))
            return VerificationListPath(state, TradeSide::Buy);
        if (name == QLatin1String("report"))
            return VerificationReportPath(state, TradeSide::Buy);
        return state.folders.RootFolder + QStringLiteral("/TilmII0") + name;
    }
    void expectKept(const char *what) const
    {
        for (const auto &[path, old] : bytes) {
            QVERIFY2(Bytes(path) == old, qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), path)));
            const QFileInfo file(path);
            QCOMPARE(file.dir().entryList({file.fileName() + QStringLiteral(".tmp*")}), QStringList());
        }
    }
};

// A click on 実行 of whichever dialog the command opens (the day-count dialog
// is confirmed and then closed, which runs it).
void ConfirmNextDialog(const char *item, const std::function<void(QDialog *)> &first)
{
    const QByteArray name(item);
    if (name == "N5") {
        OnNextModal<TDaysCalcKensho>([first](TDaysCalcKensho *k) {
            first(k);
            SetEdit(k, "Edit1", QStringLiteral("10001,19999"));
            Click(k, "Button1");
        });
    } else if (name == "N6") {
        OnNextModal<TDaysCalcKensho2>([first](TDaysCalcKensho2 *k) {
            first(k);
            SetEdit(k, "Edit1", QStringLiteral("300"));
            Click(k, "Button1");
            Click(k, "Button2");
        });
    } else {
        OnNextModal<TDaysCalcMogi>([first](TDaysCalcMogi *m) {
            first(m);
            Click(m, "Button1");
        });
    }
}

}  // namespace

class DaysCalcWindowTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void percentRunShowsInTheMemoWhatTheFilesHold()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Calc"));
        QCOMPARE(window.memo()->size(), QSize(938, 473));
        OnNextModal<TDaysCalcKensho>([](TDaysCalcKensho *k) {
            QCOMPARE(k->findChild<QLineEdit *>("Edit12")->text(), QStringLiteral("W"));
            QCOMPARE(k->findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("10001,19200"));
            SetEdit(k, "Edit1", QStringLiteral("10001,29999"));
            SetEdit(k, "Edit4", QStringLiteral("19830101,99999999"));
            SetEdit(k, "Edit8", QStringLiteral("0,0"));
            SetEdit(k, "Edit11", QStringLiteral("0,0"));
            Click(k, "Button1");
        });
        Item(window, "N5")->trigger();

        const QStringList memo = MemoLines(window);
        QCOMPARE(memo.first(), QStringLiteral("買い判定検証結果W-10001,29999"));
        QVERIFY(memo.size() > 10);
        const QStringList report = ReadCp932Lines(VerificationReportPath(d.state, TradeSide::Buy));
        QCOMPARE(memo.mid(0, report.size()), report);
        QCOMPARE(memo.size(), report.size() + 1);  // and the clock line
        const QStringList list = ReadCp932Lines(VerificationListPath(d.state, TradeSide::Buy));
        QCOMPARE(list.first(), QStringLiteral("NonSort"));
        QCOMPARE(list.mid(1), report.mid(1, list.size() - 1));
        QVERIFY(window.findChild<QMenuBar *>("MainMenu1")->isEnabled());

        // The verification lines are read back from the list: found, shown and copied
        // as the lines of a plain memo.
        const QString wanted = list[list.size() / 2];
        Item(window, "Exit1")->trigger();
        auto *find = window.findChild<QDialog *>(QStringLiteral("FindDialog1"));
        find->findChild<QLineEdit *>("FindText")->setText(wanted);
        find->findChild<QPushButton *>("FindNext")->click();
        QCOMPARE(window.memo()->selectedText(), wanted);
        const qsizetype line = list.size() / 2;  // the heading stands where NonSort does
        QVERIFY(window.memo()->firstVisibleLine() <= line && line < window.memo()->firstVisibleLine() + 20);
        QVERIFY(window.memo()->firstVisibleLine() > 0);
        QWidget *viewport = window.memo()->viewport();
        QContextMenuEvent popup(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &popup);
        QVERIFY(Item(window, "copy1")->isEnabled());
        Item(window, "copy1")->trigger();
        window.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->hide();
        QCOMPARE(QApplication::clipboard()->text(), wanted);
        find->hide();

        // The saved report comes back in place of the memo's text.
        window.memo()->setPlainText(QStringLiteral("x"));
        Item(window, "N16")->trigger();
        QCOMPARE(MemoLines(window), report);
        // No sell report of this bar kind: the file error, and the memo keeps its text.
        Item(window, "N17")->trigger();
        QCOMPARE(MemoLines(window), report);
        QCOMPARE(d.host.messages.size(), 1);

        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty()) {
            window.memo()->setPlainText(memo.join(QLatin1Char('\n')));
            QTest::qWait(200);
            window.grab().save(QString::fromLocal8Bit(shot));
            TDaysCalcKensho percent(d.state, &window);
            TDaysCalcKensho2 dayCount(d.state, &window);
            percent.show();
            dayCount.show();
            QTest::qWait(200);
            percent.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".kensho.png"));
            dayCount.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".kensho2.png"));
            QTest::qWait(qEnvironmentVariableIntValue("TILM_SHOT_WAIT"));
        }
    }

    // The report of a large market is shown from its file, read off the window's
    // thread: every line as the file holds it, from the top, and searchable.
    void aSavedReportOfManyLinesOpensWhole()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        const QString path = VerificationReportPath(d.state, TradeSide::Buy);
        QStringList report{QStringLiteral("買い判定検証結果W-10001,19200")};
        for (int i = 1; i < 99999; ++i)
            report.append(QStringLiteral("%1,　銘柄%2,10%3,2001%4,  5.12%,  0.00%, 12")
                              .arg(1000 + i % 3900)
                              .arg(i)
                              .arg(i % 1000, 3, 10, QLatin1Char('0'))
                              .arg(i % 10000, 4, 10, QLatin1Char('0')));
        report.append(QStringLiteral("成功率 51.2%  平均 3.45%"));
        WriteCp932Lines(path, report);

        window.memo()->setPlainText(QStringLiteral("x"));
        Item(window, "N16")->trigger();
        const LineStore &memo = *window.memo()->store();
        QCOMPARE(memo.count(), qsizetype(100000));
        QCOMPARE(memo.line(0), report.first());
        QCOMPARE(memo.line(50000), report[50000]);
        QCOMPARE(memo.line(99999), report.last());
        QCOMPARE(memo.lines(), report);
        QCOMPARE(window.memo()->firstVisibleLine(), qsizetype(0));
        QVERIFY(window.findChild<QMenuBar *>("MainMenu1")->isEnabled());
        QVERIFY(d.host.messages.isEmpty());
        // Found and selected as in a plain memo.
        QCOMPARE(FindNext(*d.state.host, d.state.calcSettings.FindPos, memo, report[70000]),
                 int(memo.position(70000)) + 1);

        // Rewritten in place by another program, the report reads as the message
        // that names the way to show it again, and that way shows it.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            bytes.replace("10001,19200", "10001,19201");
            QVERIFY(file.seek(0) && file.write(bytes) == bytes.size());
        }
        QString why;
        QCOMPARE(memo.readLine(0, &why), std::nullopt);
        QCOMPARE(why, QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください。") + path +
                          QStringLiteral(" が変更されたため読めません"));
        Item(window, "N16")->trigger();
        QCOMPARE(memo.line(0), QStringLiteral("買い判定検証結果W-10001,19201"));
        report.first() = memo.line(0);

        // A report that cannot be read (a folder in its place) says so, and the
        // memo keeps what it showed.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));
        Item(window, "N16")->trigger();
        QCOMPARE(d.host.messages, QStringList{path + QStringLiteral(" はフォルダーです")});
        QCOMPARE(memo.count(), qsizetype(100000));
        QCOMPARE(memo.line(99999), report.last());
    }

    // The memo after a run reads its verification lines back from the list.
    // Another program's rewrite of the list in place, of the same size, longer or
    // shorter, never shows as other lines: the lines in view, a copy made before
    // (a promise of a long text) when it is pasted, and a copy made after all say
    // that the list changed and how to see the result again, which shows it.
    void aListRewrittenInPlaceIsNeverShownAsOtherLines()
    {
        DailyDrive d;
        TDaysCalc window(d.state);
        window.show();
        const QString path = VerificationListPath(d.state, TradeSide::Buy);
        const QString changed = path + QStringLiteral(" が変更されたため読めません");
        const auto inPlace = [&](QIODevice::OpenMode mode, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(mode));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        // Another list of the same size: every digit one higher.
        const auto otherDigits = [](QByteArray bytes) {
            for (char &c : bytes)
                c = c >= '0' && c <= '9' ? char('0' + (c - '0' + 1) % 10) : c;
            return bytes;
        };
        const struct Case {
            const char *name;
            std::function<void(const QByteArray &)> rewrite;
        } cases[] = {
            {"the same size", [&](const QByteArray &bytes) { inPlace(QIODevice::ReadWrite, otherDigits(bytes)); }},
            {"longer: a line more at the top",
             [&](const QByteArray &bytes) {
                 const qsizetype first = bytes.indexOf("\r\n") + 2;
                 inPlace(QIODevice::WriteOnly | QIODevice::Truncate,
                         bytes.left(first) + EncodeCp932(QStringLiteral("0001, 丸栄商事1301, 19540\r\n")) + bytes.mid(first));
             }},
            {"shorter: the first line gone",
             [&](const QByteArray &bytes) {
                 const qsizetype first = bytes.indexOf("\r\n") + 2;
                 inPlace(QIODevice::WriteOnly | QIODevice::Truncate, bytes.left(first) + bytes.mid(bytes.indexOf("\r\n", first) + 2));
             }},
        };
        for (const Case &c : cases) {
            d.host.messages.clear();
            VerifyEveryBuySign(window, QStringLiteral("10001,29999"));
            LineMemo &memo = *window.memo();
            const LineStore &lines = *memo.store();
            const QStringList report = ReadCp932Lines(VerificationReportPath(d.state, TradeSide::Buy));
            QCOMPARE(lines.lines().mid(0, report.size()), report);
            // Long enough to be copied as a promise of its text.
            QVERIFY(lines.length() > (1 << 20));
            memo.selectAll();
            QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);

            c.rewrite(Bytes(path));
            const QString message = QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください。") + changed;
            QVERIFY2(QApplication::clipboard()->text() == message, c.name);
            QLineEdit field;  // a memo takes no copy this long
            PasteText(&field);
            QVERIFY2(field.text() == message, c.name);
            QApplication::clipboard()->setText(QStringLiteral("kept"));
            memo.setSelection(lines.position(1), lines.width(1));
            QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
            QCOMPARE(d.host.messages, QStringList{message});
            // The lines in view: the heading and those of the list.
            for (qsizetype i = memo.firstVisibleLine(); i < memo.firstVisibleLine() + 20; ++i) {
                QString why;
                const std::optional<QString> line = lines.readLine(i, &why);
                if (i == 0)
                    QCOMPARE(line, std::optional<QString>(report.first()));
                else
                    QVERIFY2(!line && why == message, qPrintable(QStringLiteral("%1, line %2: %3").arg(c.name).arg(i).arg(line.value_or(why))));
            }
            if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty() && QByteArray(c.name) == "the same size") {
                memo.setSelection(0, 0);
                QTest::qWait(200);
                window.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".changed-list.png"));
            }
            Item(window, "N16")->trigger();
            QCOMPARE(lines.lines(), report);
        }

        // A day count keeps no report: the way out is the run again.
        OnNextModal<TDaysCalcKensho2>([](TDaysCalcKensho2 *k) {
            SetEdit(k, "Edit1", QStringLiteral("1001,29999"));
            Click(k, "Button1");
            Click(k, "Button2");
        });
        Item(window, "N6")->trigger();
        QCOMPARE(MemoLines(window).first(), QStringLiteral("買い判定検証結果(日数)"));
        inPlace(QIODevice::ReadWrite, otherDigits(Bytes(path)));
        QString why;
        QCOMPARE(window.memo()->store()->readLine(1, &why), std::nullopt);
        QCOMPARE(why, QStringLiteral("「検証」の「日数」を実行し直してください。") + changed);
    }

    void simulationsRunThroughTheirDialog()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        VerifyEveryBuySign(window, QStringLiteral("10001,19999"));

        // A cancelled short sale computes and writes nothing.
        OnNextModal<TDaysCalcMogi>([](TDaysCalcMogi *m) { Click(m, "Button2"); });
        Item(window, "N15")->trigger();
        QVERIFY(window.memo()->toPlainText().isEmpty());
        QCOMPARE(d.host.messages, QStringList{JteigakuPath(d.state) + QStringLiteral("が見つかりません")});
        QVERIFY(!QFile::exists(d.state.folders.RootFolder + QStringLiteral("/TilmII0MogiUriKekka.csv")));

        bool marginHidden = false;
        OnNextModal<TDaysCalcMogi>([&](TDaysCalcMogi *m) {
            QCOMPARE(m->windowTitle(), QStringLiteral("CalcMogi"));
            QCOMPARE(m->findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("123"));
            QCOMPARE(m->findChild<QLineEdit *>("Edit10")->text(), QStringLiteral("W"));
            QCOMPARE(m->findChild<QLabel *>("Label7")->text(), QStringLiteral("使用指示の範囲？"));
            marginHidden = !m->findChild<QRadioButton *>("RadioButton1")->isVisible() &&
                           !m->findChild<QLineEdit *>("LabeledEdit1")->isVisible() &&
                           !m->findChild<QLineEdit *>("Edit9")->isVisible();
            SetEdit(m, "Edit7", QStringLiteral("10001,19999"));
            Click(m, "Button1");
        });
        Item(window, "N12")->trigger();
        QVERIFY(marginHidden);
        const QStringList memo = MemoLines(window);
        QCOMPARE(memo, ReadCp932Lines(d.state.folders.RootFolder + QStringLiteral("/TilmII0MogiKekka.csv")));
        QVERIFY(memo.size() > 10);
        QCOMPARE(memo.last().left(6), QStringLiteral("買い重なり　"));
        QCOMPARE(d.state.calcSettings.SimRunMode, 0);
        QVERIFY(window.findChild<QMenuBar *>("MainMenu1")->isEnabled());

        // The system run shows the margin choice and 投稿用 ticked, and posts newest first.
        bool systemFields = false;
        OnNextModal<TDaysCalcMogi>([&](TDaysCalcMogi *m) {
            systemFields = m->findChild<QRadioButton *>("RadioButton1")->isChecked() &&
                           m->findChild<QCheckBox *>("CheckBox1")->isChecked() &&
                           m->findChild<QLineEdit *>("LabeledEdit1")->text() == QStringLiteral("100");
            if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty()) {
                QTest::qWait(200);
                m->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".mogi.png"));
            }
            Click(m, "Button1");
        });
        Item(window, "N9")->trigger();
        QVERIFY(systemFields);
        QCOMPARE(MemoLines(window).last().left(6), QStringLiteral("買い重なり　"));
        QVERIFY(!MemoLines(window).contains(QString()));

        // The whole-capital run proposes 日数 1 and 利益％ 100 and gets its profit target back.
        d.state.calcSettings.ProfitPercent = 5;
        bool wholeFields = false;
        OnNextModal<TDaysCalcMogi>([&](TDaysCalcMogi *m) {
            wholeFields = m->findChild<QLineEdit *>("Edit1")->text() == QStringLiteral("1") &&
                          m->findChild<QLineEdit *>("Edit2")->text() == QStringLiteral("100") &&
                          m->findChild<QLabel *>("Label7")->text() == QStringLiteral("運用資産の何倍");
            Click(m, "Button1");
        });
        Item(window, "N8")->trigger();
        QVERIFY(wholeFields);
        const QStringList whole = MemoLines(window);
        QVERIFY(whole.size() >= 8);
        QVERIFY(whole[whole.size() - 8].endsWith(QStringLiteral("  UsedSign=ALL")));
        QCOMPARE(d.state.calcSettings.ProfitPercent, 5);
        QCOMPARE(d.state.calcSettings.HoldDays, 1);

        // The optimisation asks first, shows the start sign and adds the time lines after a cancel.
        bool startShown = false;
        d.host.answers = {true};
        OnNextModal<TDaysCalcMogi>([&](TDaysCalcMogi *m) {
            startShown = m->findChild<QLineEdit *>("Edit9")->isVisible();
            Click(m, "Button2");
        });
        Item(window, "N10")->trigger();
        QVERIFY(startShown);
        QCOMPARE(d.host.questions.last(), kOptimisationQuestion);
        QCOMPARE(MemoLines(window).mid(0, whole.size()), whole);
        QCOMPARE(MemoLines(window).size(), whole.size() + 2);
    }

    // The walk runs on a thread of its own; a close of the window stops it at the
    // next date: the old result files stay byte for byte, no temporary is left, the
    // memo says so and the window closes once the run has ended. A stop between
    // the optimisation's comparisons leaves the order accepted so far in the
    // priority file; the window that would show it is gone, so a message says
    // where it is.
    void closingTheWindowDuringASimulationKeepsTheOldResultFiles()
    {
        Drive d;
        ClosingHost host;
        d.state.host = &host;
        TDaysCalc window(d.state);
        window.show();
        VerifyEveryBuySign(window, QStringLiteral("10001,19999"));
        const QString root = d.state.folders.RootFolder;
        const QStringList results{root + QStringLiteral("/TilmII0MogibaibaiSort.CSV"),
                                  root + QStringLiteral("/TilmII0MogiKekka.csv")};
        for (const QString &path : results)
            WriteFileAtomically(path, "old " + path.toUtf8() + "\r\n");
        host.window = &window;
        OnNextModal<TDaysCalcMogi>([](TDaysCalcMogi *m) {
            SetEdit(m, "Edit7", QStringLiteral("10001,19999"));
            Click(m, "Button1");
        });
        Item(window, "N12")->trigger();
        QVERIFY(host.offWindowThread);
        QVERIFY(!window.isVisible());
        QCOMPARE(MemoLines(window).last(), kSimulationStopped);
        for (const QString &path : results)
            QCOMPARE(Bytes(path), "old " + path.toUtf8() + "\r\n");
        QCOMPARE(QDir(root).entryList({QStringLiteral("*.tmp*")}), QStringList());

        TDaysCalc optimising(d.state);
        optimising.show();
        host.window = &optimising;
        OnNextModal<TDaysCalcMogi>([](TDaysCalcMogi *m) { Click(m, "Button1"); });
        Item(optimising, "N10")->trigger();
        QVERIFY(!optimising.isVisible());
        QVERIFY(MemoLines(optimising).contains(kOptimisationKept));
        QCOMPARE(Bytes(results[0]), "old " + results[0].toUtf8() + "\r\n");
        QCOMPARE(host.messages.last(), OptimisationKeptNotice(d.state));
        QVERIFY(host.messages.last().endsWith(SignPriorityPath(d.state)));
    }

    // Every command that reads a whole list does it off the window's thread, the
    // memo saying so: a close while the list is read stops the command within a
    // block, and every file it would rewrite stays as it was.
    void closingTheWindowWhileAListIsReadKeepsEveryFile()
    {
        Drive d;
        {
            TDaysCalc verify(d.state);
            verify.show();
            VerifyEveryBuySign(verify, QStringLiteral("10001,19999"));
        }
        // Both lists long enough to be read in many blocks.
        const QStringList verified = ReadCp932Lines(VerificationListPath(d.state, TradeSide::Buy));
        QVERIFY(verified.size() > 20);
        QStringList longList{kNonSort};
        while (longList.size() < 400000)
            longList += verified.mid(1);
        WriteCp932Lines(VerificationListPath(d.state, TradeSide::Buy), longList);
        WriteCp932Lines(VerificationListPath(d.state, TradeSide::Sell), longList);
        d.host.answers.clear();  // the optimisation's question: yes
        // Usable signs of both sides, so that every simulation reads its list.
        WriteCp932Lines(JteigakuPath(d.state), {QStringLiteral("100,false,33,10001,29999")});

        struct Case {
            const char *item;
            bool dialog;
            QStringList files;
            QStringList memo;  // the memo the window is left with
        };
        const QStringList before{QStringLiteral("before")};
        const QStringList simulationStopped{kSimulationStopped};
        const Case cases[] = {
            {"N1", false, {"Asort"}, before},
            {"N2", false, {"Asort"}, before},
            {"N13", false, {"Asort", "priority"}, before},
            {"N7", false, {"Asort", "priority"}, before},
            {"N12", true, {"MogibaibaiSort.CSV", "MogiKekka.csv"}, simulationStopped},
            {"N9", true, {"MogibaibaiSort.CSV", "MogiKekka.csv"}, simulationStopped},
            {"N15", true, {"MogiUriSort.CSV", "MogiUriKekka.csv"}, simulationStopped},
            {"N19", true, {"MogiUriSort.CSV", "MogiUriKekka.csv"}, simulationStopped},
            {"N8", true, {"MogibaibaiSort.CSV"}, simulationStopped},
            {"N10", true, {"MogibaibaiSort.CSV", "priority"}, {kOptimisationStopped}},
        };
        for (const Case &c : cases) {
            const OldFiles old(d.state, c.files);
            TDaysCalc window(d.state);
            window.show();
            window.memo()->setPlainText(QStringLiteral("before"));
            if (c.dialog)
                ConfirmNextDialog(c.item, [](QDialog *) {});
            // Closed as soon as the progress line says that the list is being read.
            QString seen;
            QTimer watch;
            connect(&watch, &QTimer::timeout, &window, [&] {
                if (!seen.isEmpty() || !window.progressLine().text().startsWith(QStringLiteral("検証リストを読んでいます")))
                    return;
                seen = window.progressLine().text();
                if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty() && QLatin1String(c.item) == "N1")
                    window.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".progress.png"));
                window.close();
            });
            watch.start(2);
            Item(window, c.item)->trigger();
            watch.stop();
            QVERIFY2(!seen.isEmpty(), c.item);
            QVERIFY2(!window.isVisible(), c.item);
            old.expectKept(c.item);
            QCOMPARE(MemoLines(window).mid(0, c.memo.size()), c.memo);
        }
        QVERIFY(d.host.messages.isEmpty());
    }

    // A close while a command's dialog is still up (a close right after 実行)
    // stops the run that follows: no file is rewritten and the window closes.
    void aCloseDuringTheDialogStopsTheRun()
    {
        Drive d;
        {
            TDaysCalc verify(d.state);
            verify.show();
            VerifyEveryBuySign(verify, QStringLiteral("10001,19999"));
        }
        d.host.answers.clear();
        WriteCp932Lines(JteigakuPath(d.state), {QStringLiteral("100,false,33,10001,29999")});
        struct Case {
            const char *item;
            QStringList files;
        };
        const Case cases[] = {
            {"N12", {"MogibaibaiSort.CSV", "MogiKekka.csv"}},
            {"N8", {"MogibaibaiSort.CSV"}},
            {"N10", {"MogibaibaiSort.CSV", "priority"}},
            {"N5", {"list", "report"}},
            {"N6", {"list"}},
        };
        for (const Case &c : cases) {
            const OldFiles old(d.state, c.files);
            TDaysCalc window(d.state);
            window.show();
            ConfirmNextDialog(c.item, [&window](QDialog *) { window.close(); });
            Item(window, c.item)->trigger();
            QVERIFY2(!window.isVisible(), c.item);
            old.expectKept(c.item);
        }
        QVERIFY(d.host.messages.isEmpty());
    }

    // Damaged simulation settings: the dialog says so and closes, and exec()
    // returns (a close before exec's loop ran used to leave it waiting forever).
    void aDialogThatCannotReadItsSettingsClosesAndSaysWhy()
    {
        Drive d;
        WriteCp932Lines(JteigakuPath(d.state), {QStringLiteral("abc,true,,x,y")});
        d.state.calcSettings.SimRunMode = 1;
        TDaysCalcMogi dialog(d.state);
        bool hung = false;
        QTimer::singleShot(kHangGuardMs, &dialog, [&] {  // a hang guard
            hung = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(!hung);
        QCOMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.host.messages[0], DamagedLineMessage(JteigakuPath(d.state), 1, QStringLiteral("abc,true,,x,y")));
        QVERIFY(!dialog.isVisible());
    }

    // Every run mode's fields: inside the dialog, clear of each other, captions whole.
    void theSimulationDialogsFieldsStandClear()
    {
        Drive d;
        for (const int mode : {0, 2, 3}) {
            d.state.calcSettings.SimRunMode = mode;
            TDaysCalcMogi dialog(d.state);
            dialog.show();
            QCOMPARE(Misplaced(&dialog), QStringList());
            QCOMPARE(ClippedLabels(&dialog), QStringList());
        }
    }

    void closingThePercentDialogUnconfirmedRunsNothing()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        OnNextModal<TDaysCalcKensho>([](TDaysCalcKensho *k) {
            SetEdit(k, "Edit5", QStringLiteral("x"));
            Click(k, "Button1");  // not a number: said, and the dialog stays
            Click(k, "Button2");
        });
        Item(window, "N5")->trigger();
        QCOMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.state.calcSettings.SignLow, 0);
        QVERIFY(!QFile::exists(VerificationListPath(d.state, TradeSide::Buy)));
        QVERIFY(window.memo()->toPlainText().isEmpty());
    }

    void dayCountShorthandKeepsTheDialogOpenAndClosingItRuns()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        bool stayed = false;
        OnNextModal<TDaysCalcKensho2>([&](TDaysCalcKensho2 *k) {
            QCOMPARE(k->findChild<QLineEdit *>("Edit5")->text(), QStringLiteral("W"));
            SetEdit(k, "Edit1", QStringLiteral("300"));
            Click(k, "Button1");
            stayed = k->isVisible() && k->findChild<QLineEdit *>("Edit1")->text().isEmpty();
            Click(k, "Button2");
        });
        Item(window, "N6")->trigger();
        QVERIFY(stayed);
        QCOMPARE(d.state.calcSettings.SignLow, 1001);
        QCOMPARE(d.state.calcSettings.SignHigh, 2999);
        QCOMPARE(MemoLines(window).first(), QStringLiteral("買い判定検証結果(日数)"));
        QVERIFY(QFile::exists(VerificationListPath(d.state, TradeSide::Buy)));
    }

    void findAsksBeforeStartingAgainFromTheTop()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        window.memo()->setPlainText(QStringLiteral("a12\nb12"));
        Item(window, "Exit1")->trigger();
        auto *dialog = window.findChild<QDialog *>(QStringLiteral("FindDialog1"));
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->findChild<QLineEdit *>("FindText")->text(), QStringLiteral("12"));
        auto *next = dialog->findChild<QPushButton *>("FindNext");
        next->click();
        next->click();
        QCOMPARE(window.memo()->selectionStart(), 5);
        QVERIFY(d.host.questions.isEmpty());
        d.host.answers = {false};
        next->click();
        QCOMPARE(d.host.questions, QStringList{kFindAgainQuestion});
        QCOMPARE(window.memo()->selectionStart(), 5);
        next->click();  // from the top again
        QCOMPARE(window.memo()->selectionStart(), 1);
    }

    // The window closes by its close box and 終了, never by Escape: a key meant for
    // a menu that had not opened yet closed it as it opened.
    void escapeLeavesTheWindowOpen()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
        Item(window, "N18")->trigger();
        QVERIFY(!window.isVisible());
    }

    void itemsNotBuiltYetSaySo()
    {
        Drive d;
        TDaysCalc window(d.state);
        window.show();
        Item(window, "kri1")->trigger();
        QCOMPARE(d.host.messages,
                 (QStringList{NotBuiltMessage(QStringLiteral("その他検証"), QStringLiteral("TDaysCalcVariousCheck"))}));
    }
};

QTEST_MAIN(DaysCalcWindowTests)
#include "days_calc_window_tests.moc"
