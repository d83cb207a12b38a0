// The divination window driven offscreen on a generated edition: its controls
// and their places, a typed code filling the conditions, the command box, and
// the search with the window disabled and stopped by closing. With TILM_SHOT set
// to a path the window after a shown day is also saved as a picture for a
// person to look at.
#include "calc/calc_driver.h"
#include "input/tests/sample_drive.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/qt_host.h"
#include "statistics/divination.h"
#include "statistics/ui/days_divination.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Drive builds a sample edition with the options below, then sets three daily sets with the second
// one in force, and creates a Divin folder under the root before any window is opened on the
// state.
struct Drive : SampleDrive {
    Drive() : SampleDrive(Options())
    {
        state.barKind.MaxDailySet = 3;
        // everyControlAtItsPlace expects CalcMode 1 after show, so starting from 2 shows that
        // opening the window replaces the set in force rather than keeping it.
        state.barKind.CalcMode = 2;  // the window puts the first daily set in force
        QDir().mkpath(state.folders.RootFolder + QStringLiteral("/Divin"));
    }
    // periodFiles is off here; the statistics window tests build their edition with it on.
    static SampleEditionOptions Options()
    {
        SampleEditionOptions options = SampleDrive::Options(6, 600);
        options.periodFiles = false;
        return options;
    }
};

// Edit and Label look a child up by object name and give null when no child of that type has the
// name, so the existence checks below test the pointer itself.
QLineEdit *Edit(QWidget &window, const char *name) { return window.findChild<QLineEdit *>(QString::fromLatin1(name)); }
QLabel *Label(QWidget &window, const char *name) { return window.findChild<QLabel *>(QString::fromLatin1(name)); }
// The memo text is split on newlines, so a memo with no line break counts as one line in the size
// checks.
QStringList MemoLines(const TDaysDivination &window) { return window.memo()->toPlainText().split(QLatin1Char('\n')); }

// The item of a relation group that is checked; -1 when none.
int Checked(QWidget &window, int group)
{
    // The relation group is found by the object name RadioGroup1, RadioGroup2 or RadioGroup3.
    auto *box = window.findChild<QGroupBox *>(QStringLiteral("RadioGroup%1").arg(group));
    const QList<QRadioButton *> items = box->findChildren<QRadioButton *>();
    // The items are scanned in findChildren order and the index of the first checked one is
    // returned.
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    return -1;
}

// Every condition box of the window.
const char *const kBoxes[] = {"Edit1",  "Edit2",  "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit12", "Edit13",
                              "Edit14", "Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit20", "Edit21",
                              "Edit22", "Edit23", "Edit24", "Edit25", "Edit26", "Edit27", "Edit28", "Edit29",
                              "Edit30", "Edit32", "Edit33", "Edit34", "Edit35", "Edit36", "Edit37", "Edit38",
                              "Edit39", "Edit40", "Edit41", "Edit42", "Edit43", "Edit44", "Edit45", "Edit46"};
// The boxes the memo covers.
const char *const kUnderMemo[] = {"Edit21", "Edit22", "Edit23", "Edit24", "Edit32", "Edit33", "Edit34",
                                  "Edit35", "Edit3",  "Edit4",  "Edit5",  "Edit6",  "Edit25", "Edit26",
                                  "Edit27", "Edit28"};

}  // namespace

// Each test builds its own Drive and window, so the state one test changes is never seen by the
// next.
class DivinationWindowTests : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test function.
    void initTestCase() { InstallFontSubstitutions(); }

    // Showing the window puts the first daily set in force (CalcMode 1) and moves CurDay to the
    // edition's last day; the shown-day label starts empty.
    void everyControlAtItsPlace()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("株占い"));
        QCOMPARE(window.size(), QSize(683, 585));
        QCOMPARE(window.font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(d.state.barKind.CalcMode, 1);
        QCOMPARE(d.state.dates.CurDay, d.edition.dayCount);
        QCOMPARE(Label(window, "Label35")->text(), QString());
        QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("Button3"))->text(), QStringLiteral("確率計算"));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("RadioGroup1"))->title(), QStringLiteral("本日の足の特徴"));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("RadioGroup3"))->title(), QStringLiteral("2日前の足の特徴"));
        QCOMPARE(window.findChild<QGroupBox *>(QStringLiteral("RadioGroup2"))->findChildren<QRadioButton *>().size(), 7);
        QCOMPARE(window.memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(window.memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        for (const char *name : {"Label1", "Label23", "Label24", "Label38", "Label39", "Label40"})
            QVERIFY2(Label(window, name), name);

        // The memo covers its rows; every other control lies in the window clear of the rest.
        const QRect memo = window.memo()->geometry();
        // The memo's rectangle is placed first, so no visible control may overlap it; hidden
        // controls are instead required to lie inside it.
        QList<QRect> placed{memo};
        // Only direct children with an object name are checked; the memo itself and unnamed
        // widgets are skipped.
        for (QWidget *w : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w == window.memo() || w->objectName().isEmpty())
                continue;
            const QRect r = w->geometry();
            // Every named control, hidden or not, must fit inside the 683 by 585 window.
            QVERIFY2(QRect(0, 0, 683, 585).contains(r), qPrintable(w->objectName()));
            if (w->isHidden()) {
                QVERIFY2(memo.contains(r), qPrintable(w->objectName()));
                continue;
            }
            // Each visible control is compared with every one placed before it, so any overlapping
            // pair fails under the later control's name.
            for (const QRect &other : placed)
                QVERIFY2(!other.intersects(r), qPrintable(w->objectName()));
            placed.append(r);
        }
        for (const char *name : kBoxes)
            QVERIFY2(Edit(window, name), name);
        // kUnderMemo lists exactly the boxes the memo covers; each must be hidden while the memo
        // shows.
        for (const char *name : kUnderMemo)
            QVERIFY2(Edit(window, name)->isHidden(), name);
    }

    void aTypedCodeShowsItsLastDay()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.show();
        // A non-empty memo lets the test see that a valid code empties it.
        window.memo()->setPlainText(QStringLiteral("before"));
        const QString code = d.edition.codes[1];
        // setText fires Edit12Change; a registered code shows its last day, clears the memo and
        // fills every condition box, including those under the memo.
        Edit(window, "Edit12")->setText(code);
        QVERIFY2(d.host.messages.isEmpty(), qPrintable(d.host.messages.join('\n')));
        const QString last = d.state.dates.DateTexts[d.edition.dayCount];
        QVERIFY(Label(window, "Label35")->text().endsWith(last));
        QCOMPARE(d.state.divination.DivShownDate, last);
        QCOMPARE(window.memo()->toPlainText(), QString());
        QCOMPARE(Edit(window, "Edit30")->text(), QStringLiteral("5"));
        QCOMPARE(Edit(window, "Edit42")->text(), QStringLiteral("123"));
        QCOMPARE(Edit(window, "Edit38")->text(), QStringLiteral("130"));
        QVERIFY(Label(window, "Label23")->text().startsWith(QStringLiteral(">最高値日数")));
        // The hidden rows are filled too.
        QVERIFY(!Edit(window, "Edit25")->text().isEmpty());
        QVERIFY(!Edit(window, "Edit27")->text().isEmpty() || !Edit(window, "Edit28")->text().isEmpty());
        // Each of the three relation groups has one of its first six items checked; RadioGroup2
        // has seven items.
        for (int group = 1; group <= 3; ++group)
            QVERIFY(Checked(window, group) >= 0 && Checked(window, group) < 6);

        // With TILM_SHOT set, the window as it now stands is saved as a picture at that path.
        if (const QString shot = qEnvironmentVariable("TILM_SHOT"); !shot.isEmpty())
            window.grab().save(shot);

        // A date command moves the day; "save" writes the memo under it.
        const QString earlier = d.state.dates.DateTexts[d.edition.dayCount - 20];
        // "f" followed by a date text moves the shown day to that date and empties the command
        // box.
        Edit(window, "Edit29")->setText(QStringLiteral("f") + earlier);
        QCOMPARE(d.state.divination.DivShownDate, earlier);
        QCOMPARE(Edit(window, "Edit29")->text(), QString());
        QVERIFY(Label(window, "Label35")->text().endsWith(earlier));
        window.memo()->setPlainText(QStringLiteral("買い成功\n行"));
        // "save" writes the memo's lines to the Divin file named "F", the shown date and the code,
        // read back here as CP932 lines.
        Edit(window, "Edit29")->setText(QStringLiteral("save"));
        const QString saved = DivinPath(d.state, QStringLiteral("F") + earlier + code);
        QCOMPARE(ReadCp932Lines(saved), (QStringList{QStringLiteral("買い成功"), QStringLiteral("行")}));
        QCOMPARE(Edit(window, "Edit29")->text(), QString());

        // Typing the load command letter by letter reads the file once it is whole.
        window.memo()->clear();
        // Each character fires Edit29Change; the memo holds the saved lines only after the last
        // character completes "F", date and code.
        for (const QChar c : QStringLiteral("F") + earlier + code)
            Edit(window, "Edit29")->setText(Edit(window, "Edit29")->text() + c);
        QCOMPARE(MemoLines(window), (QStringList{QStringLiteral("買い成功"), QStringLiteral("行")}));

        // "12a4" is refused with one message, and the shown day stays the one set by the "f"
        // command.
        Edit(window, "Edit12")->setText(QStringLiteral("12a4"));
        QCOMPARE(d.host.messages.size(), 1);
        QVERIFY(Label(window, "Label35")->text().endsWith(earlier));
    }

    // With the default edition the memo command is not obeyed; after the edition name is set to
    // Tilm3 it hides the memo and shows the rows beneath.
    void theMemoHidesOutsideTilmI()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.show();
        Edit(window, "Edit12")->setText(d.edition.codes[2]);
        Edit(window, "Edit29")->setText(QStringLiteral("memo1.visible:=false"));
        QVERIFY(window.memo()->isVisible());  // TilmII: not a command

        d.state.folders.EditionName = QStringLiteral("Tilm3");
        // Clearing first makes the next setText a change even if the box still holds the same
        // command text.
        Edit(window, "Edit29")->clear();
        Edit(window, "Edit29")->setText(QStringLiteral("memo1.visible:=false"));
        QVERIFY(!window.memo()->isVisible());
        for (const char *name : kUnderMemo)
            QVERIFY2(Edit(window, name)->isVisible(), name);
        if (const QString shot = qEnvironmentVariable("TILM_SHOT"); !shot.isEmpty())
            window.grab().save(QFileInfo(shot).path() + QStringLiteral("/rows-") + QFileInfo(shot).fileName());
        // Showing the memo again hides the rows it covers.
        Edit(window, "Edit29")->setText(QStringLiteral("memo1.visible:=true"));
        QVERIFY(window.memo()->isVisible());
        QVERIFY(!Edit(window, "Edit25")->isVisible());

        // "write" leaves exactly eight lines in the memo, the first starting "  If(" and the last
        // giving DivShownSign; unlike "save" and "f", it leaves its text in the command box.
        Edit(window, "Edit29")->setText(QStringLiteral("write"));
        const QStringList memo = MemoLines(window);
        QCOMPARE(memo.size(), 8);
        QVERIFY(memo[0].startsWith(QStringLiteral("  If(")));
        QCOMPARE(memo[7], QStringLiteral("ASB12=%1").arg(d.state.divination.DivShownSign));
        QCOMPARE(Edit(window, "Edit29")->text(), QStringLiteral("write"));
    }

    // With "f1" typed, 確率計算 runs the search: the command box is emptied, the memo runs from the
    // start line to "170000→170000", and the Fshow file holds the same lines.
    void theSearchFillsTheMemoAndFshow()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.show();
        Edit(window, "Edit12")->setText(d.edition.codes[1]);
        Edit(window, "Edit29")->setText(QStringLiteral("f1"));
        // The host's event runs are counted from here; the check after the search needs at least
        // one plus StockCount minus three more.
        const int eventsBefore = d.host.eventRuns;
        window.findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        QVERIFY2(d.host.messages.isEmpty(), qPrintable(d.host.messages.join('\n')));
        QCOMPARE(Edit(window, "Edit29")->text(), QString());
        const QStringList memo = MemoLines(window);
        QVERIFY(memo.first().endsWith(QStringLiteral("の売買の成功率を計算中です。しばらく時間がかかります。")));
        QCOMPARE(memo.last(), QStringLiteral("170000→170000"));
        QCOMPARE(ReadCp932Lines(DivinPath(d.state, kFshow)), memo);
        // Events ran after the start line and after each stock (and maybe while Fshow was synced).
        QVERIFY(d.host.eventRuns - eventsBefore >= 1 + d.state.registered.StockCount - 3);
    }

    void theSearchDisablesTheWindowAndClosingStopsIt()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.threads = 1;  // stocks load on this thread, so the step below sees the window
        window.show();
        Edit(window, "Edit12")->setText(d.edition.codes[1]);
        window.memo()->setPlainText(QStringLiteral("before"));
        auto *button = window.findChild<QPushButton *>(QStringLiteral("Button3"));
        auto *group = window.findChild<QGroupBox *>(QStringLiteral("RadioGroup2"));

        // loads counts barStep calls with K 105 only; busy stays true only if every control
        // checked was disabled at each such call.
        int loads = 0;
        bool busy = true;
        d.state.hooks.barStep = [&](const ProgramState &, CalcContext &, int K) {
            if (K != 105)
                return;
            ++loads;
            busy = busy && !Edit(window, "Edit12")->isEnabled() && !Edit(window, "Edit29")->isEnabled() &&
                   !Edit(window, "Edit17")->isEnabled() && !group->isEnabled() && !button->isEnabled();
            // Closing during the second counted step stops the search once that stock is done.
            if (loads == 2)
                window.close();  // the window frame's close, during the second stock
        };
        button->click();
        // Exactly two counted steps mean no further stock was started after the close.
        QCOMPARE(loads, 2);
        QVERIFY(busy);
        QVERIFY(!window.isVisible());
        QVERIFY(Edit(window, "Edit12")->isEnabled());
        QVERIFY(button->isEnabled());
        // After the stop the memo is a single line, no Fshow file exists, and the first daily set
        // is still in force.
        QCOMPARE(MemoLines(window).size(), 1);
        QVERIFY(!QFile::exists(DivinPath(d.state, kFshow)));
        QCOMPARE(d.state.barKind.CalcMode, 1);
    }

    // The last search of a large market is shown from Fshow, read off the
    // window's thread: every line, from the top; what is typed next works on
    // those lines, "save" writing what it writes for the same lines in memory.
    void reshowOpensALongFshowWhole()
    {
        // Tilm3 is set before the window is built so the whole test runs under that edition name.
        Drive d;
        d.state.folders.EditionName = QStringLiteral("Tilm3");
        TDaysDivination window(d.state);
        window.show();
        const QString code = d.edition.codes[1];
        Edit(window, "Edit12")->setText(code);
        QStringList fshow{QStringLiteral("%1の売買の成功率を計算中です。しばらく時間がかかります。").arg(code)};
        // 99,998 generated lines between the start line and the end line make 100,000 in all.
        for (int i = 1; i < 99999; ++i)
            fshow.append(QStringLiteral("銘柄%1,%2,%3").arg(1000 + i % 3900).arg(19900101 + i).arg(i % 17));
        fshow.append(QStringLiteral("170000→170000"));
        WriteCp932Lines(DivinPath(d.state, kFshow), fshow);

        window.memo()->setPlainText(QStringLiteral("before"));
        Edit(window, "Edit29")->setText(QStringLiteral("reshow"));
        // The reference to the memo's line store is kept and read after later commands, which
        // change that same store.
        const LineStore &memo = *window.memo()->store();
        QCOMPARE(memo.count(), qsizetype(100000));
        QCOMPARE(memo.line(0), fshow.first());
        QCOMPARE(memo.line(50000), fshow[50000]);
        QCOMPARE(memo.line(99999), fshow.last());
        QCOMPARE(memo.lines(), fshow);
        // The memo shows the reshown lines from the first one.
        QCOMPARE(window.memo()->firstVisibleLine(), qsizetype(0));
        QVERIFY(Edit(window, "Edit29")->isEnabled() && Edit(window, "Edit12")->isEnabled());
        // Like "write", "reshow" leaves its text in the command box and leaves both boxes enabled.
        QCOMPARE(Edit(window, "Edit29")->text(), QStringLiteral("reshow"));
        QVERIFY(d.host.messages.isEmpty());

        // The rule text added, then saved under the shown day.
        Edit(window, "Edit29")->setText(QStringLiteral("write"));
        // "write" appends its eight lines: 100,000 plus 8 gives 100,008.
        QCOMPARE(memo.count(), qsizetype(100008));
        Edit(window, "Edit29")->setText(QStringLiteral("save"));
        const QString saved = DivinPath(d.state, QStringLiteral("F") + d.state.divination.DivShownDate + code);
        const QString expected = DivinPath(d.state, QStringLiteral("expected"));
        // The expected file is written from the store's lines through WriteCp932Lines, so equal
        // bytes mean "save" writes those lines in the same encoding and line form.
        WriteCp932Lines(expected, memo.lines());
        const auto bytes = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(bytes(saved), bytes(expected));
        QCOMPARE(Edit(window, "Edit29")->text(), QString());
        // The same lines in memory save the same bytes.
        QFile::remove(saved);
        // setLines puts the same lines into memory, so the second "save" must produce the same
        // bytes from an in-memory store.
        window.memo()->setLines(memo.lines());
        QVERIFY(memo.inMemory());
        Edit(window, "Edit29")->setText(QStringLiteral("save"));
        QCOMPARE(bytes(saved), bytes(expected));
    }

    // A close while Fshow is being read stops the reading; the window closes.
    void closingStopsTheReading()
    {
        // ClosingHost closes the window on its first processEvents call, the first time the
        // reading yields to events.
        struct ClosingHost : RecordingHost {
            QWidget *window = nullptr;
            void processEvents() override
            {
                RecordingHost::processEvents();
                if (eventRuns == 1)
                    window->close();
            }
        };
        Drive d;
        ClosingHost host;
        TDaysDivination window(d.state);
        window.show();
        Edit(window, "Edit12")->setText(d.edition.codes[1]);
        QStringList fshow;
        // 600,000 long lines make a file large enough to be read in more than one piece.
        for (int i = 0; i < 600000; ++i)  // some 20 MB: several pieces
            fshow.append(QStringLiteral("銘柄%1,%2,%3,%4").arg(i).arg(19900101 + i).arg(i % 17).arg(QString(8, QLatin1Char('x'))));
        WriteCp932Lines(DivinPath(d.state, kFshow), fshow);
        host.window = &window;
        // The new host is installed only after the code is typed, so its event count starts at the
        // reshow.
        d.state.host = &host;
        Edit(window, "Edit29")->setText(QStringLiteral("reshow"));
        QVERIFY(!window.isVisible());
        // Fewer lines than written show that the reading stopped early, without a message.
        QVERIFY(window.memo()->store()->count() < fshow.size());
        QVERIFY(Edit(window, "Edit29")->isEnabled());
        QVERIFY(host.messages.isEmpty());
    }

    // Escape in the code box leaves the window open; a hide and show keeps the memo, so the
    // activation did not run again; after close the first daily set stays in force.
    void escapeDoesNotCloseTheWindowAndTheActivationRunsOnce()
    {
        Drive d;
        TDaysDivination window(d.state);
        window.show();
        QTest::keyClick(Edit(window, "Edit12"), Qt::Key_Escape);
        QVERIFY(window.isVisible());
        // Shown again (after a message box): the activation does not run twice.
        window.memo()->setPlainText(QStringLiteral("kept"));
        window.hide();
        window.show();
        QCOMPARE(window.memo()->toPlainText(), QStringLiteral("kept"));
        window.close();
        QVERIFY(!window.isVisible());
        QCOMPARE(d.state.barKind.CalcMode, 1);
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(DivinationWindowTests)
#include "divination_window_tests.moc"
