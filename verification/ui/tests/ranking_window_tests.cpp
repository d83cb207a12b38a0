// The calculation window's ranking and priority items and the high win-rate
// window, driven offscreen on a generated daily edition "VoskI" whose lists are
// written by hand; the export sends to a second edition "VoskIV" on the same
// temporary drive. With TILM_SHOT set to a path the window after
// a ranking, its menu, the high win-rate window after an export and during one
// are saved as pictures (the path, then ".ranking.png", ".menu.png",
// ".highwin.png" and ".highwin-progress.png" added).
#include "core/sign_priority.h"
#include "input/tests/sample_drive.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/modal_answer.h"
#include "platform/ui/qt_host.h"
#include "verification/high_win.h"
#include "verification/ranking.h"
#include "verification/ui/days_calc.h"
#include "verification/ui/high_win_window.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Builds a temporary drive with a daily edition and hand-written buy and sell verification lists,
// then drives TDaysCalc and THighWin through their menu actions and buttons. After each step it
// checks the memo text, the sort file, the sign priority array and its saved copy, and the files
// exported to the receiving edition. Drive owns the state and the temporary directory for the
// length of one test, and writeList must run before a window reads the lists. Actions and widgets
// are found by object name, and d.host.messages is read to check which messages a step raised.
SampleEditionOptions Vosk()
{
    // The name matters: with it THighWin picks VoskIV as the receiving edition, while the name set
    // later in the export test leaves it none.
    SampleEditionOptions options = SampleDrive::Options(6, 200);
    options.editionName = QStringLiteral("VoskI");
    return options;
}

struct Drive : SampleDrive {
    Drive() : SampleDrive(Vosk())
    {
        // With 20000 slots split at 10000, the buy ranking is checked at the top slots 20000 and
        // 19999 and the sell ranking at slot 10000.
        state.priority.SignPriorityCount = 20000;
        state.priority.SignPrioritySplit = 10000;
        // Points the code under test at the temporary directory; the destructor unsets it so no
        // later test sees a directory that has been removed.
        qputenv("TILM_DRIVE", dir.path().toLocal8Bit());
    }
    ~Drive() { qunsetenv("TILM_DRIVE"); }

    // (stock, sign, exit date, ratio, bars) per line.
    struct Sign {
        int32_t stock, sign;
        const char *exitDate;
        double ratio;
        int32_t bars;
    };
    // Writes kNonSort as the first line, then one line per sign, all with the same entry date and
    // a close and entry of 1000. The exit price is ratio times 1000, so 1.05 becomes 1050; rows
    // with an empty exit date and ratio 0 are counted as signals but not as wins.
    void writeList(TradeSide side, const std::vector<Sign> &signs) const
    {
        QStringList lines{kNonSort};
        for (const Sign &s : signs) {
            VerificationRow row;
            row.stock = s.stock;
            row.name = state.registered.StockNames.value(s.stock);
            row.code = state.registered.StockCodes.value(s.stock);
            row.sign = s.sign;
            row.date = QStringLiteral("20240105");
            row.close = row.entry = 1000;
            row.volume = 5000;
            row.exitDate = QString::fromLatin1(s.exitDate);
            row.exitPrice = int32_t(s.ratio * 1000);
            row.ratio = s.ratio;
            row.bars = s.bars;
            lines.append(VerificationLine(row, side));
        }
        // Overwrites the list for that side in CP932.
        WriteCp932Lines(VerificationListPath(state, side), lines);
    }
    // Reads the priority array by raw index, the same index the ranking writes.
    int32_t at(int position) const { return state.priority.SignPriority[size_t(position)]; }
};

// Returns null when no action carries that object name.
QAction *Item(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

// An empty memo splits into one empty string, not an empty list.
QStringList MemoLines(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

QStringList MemoLines(const LineMemo *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace

class RankingWindowTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void rankingAndPriorityItemsWriteAsortTheTableAndTheMemo()
    {
        Drive d;
        // Sign 10020 has four rows and three exits at 1.05, giving 3/4 = 75.0%. Its bars are
        // 3+2+2+0 = 7 over 4 rows, or 1.75. Sign 10050 has three rows and no exits, so it shows
        // 0.0% and 0.00. Sign 10080 is expected to be absent from the memo.
        d.writeList(TradeSide::Buy, {{1, 10020, "20240110", 1.05, 3},
                                     {2, 10020, "20240110", 1.05, 2},
                                     {3, 10020, "20240110", 1.05, 2},
                                     {4, 10020, "", 0, 0},
                                     {1, 10050, "", 0, 0},
                                     {2, 10050, "", 0, 0},
                                     {3, 10050, "", 0, 0},
                                     {3, 10080, "11111111", 0, 0}});
        // Sign 20100 has one exit at 0.95 in two rows, giving 50.0%, and bars of 4 over 2 rows, or
        // 2.0.
        d.writeList(TradeSide::Sell, {{1, 20100, "20240110", 0.95, 4}, {2, 20100, "", 0, 0}});
        TDaysCalc window(d.state);
        window.show();

        // The memo lists 10050 before 10020; after N13 the last line, 10020, holds the highest
        // slot.
        const QStringList buy{QStringLiteral("日足買指示順位D1"), QStringLiteral("10050 (3買0.0％0.00日)"),
                              QStringLiteral("10020 (4買75.0％1.75日)")};
        Item(window, "N1")->trigger();
        QCOMPARE(MemoLines(window.memo()), buy);
        QCOMPARE(ReadCp932Lines(AsortPath(d.state)).size(), 2);
        if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty()) {
            // The popup is the menu of the bar's second top-level action; the wait lets it be
            // painted before both grabs.
            QMenu *menu = window.findChild<QMenuBar *>("MainMenu1")->actions().value(1)->menu();
            menu->popup(window.mapToGlobal(QPoint(40, 20)));
            QTest::qWait(200);
            window.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".ranking.png"));
            menu->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".menu.png"));
            menu->hide();
        }

        // N14 puts 6 into slot 10001, and the later N13 is expected to clear it back to 0.
        Item(window, "N14")->trigger();
        QCOMPARE(d.at(10001), 6);
        Item(window, "N13")->trigger();
        QCOMPARE(MemoLines(window.memo()), buy);
        QCOMPARE(d.at(20000), 10020);
        QCOMPARE(d.at(19999), 10050);
        QCOMPARE(d.at(10001), 0);
        // The saved list is offset by one: its entry 19999 holds array slot 20000.
        const QStringList saved = QString::fromLatin1(BytesOf(SignPriorityPath(d.state))).trimmed().split(QLatin1Char(','));
        QCOMPARE(saved.value(19999), QStringLiteral("10020"));

        Item(window, "N7")->trigger();
        QCOMPARE(MemoLines(window.memo()),
                 (QStringList{QStringLiteral("日足売指示順位D1"), QStringLiteral("20100 (2売50.0％2.0日)")}));
        // The sell ranking starts at the split, slot 10000.
        QCOMPARE(d.at(10000), 20100);
        QCOMPARE(d.at(2), 29999);
        // Repeating the sell ranking through N2 keeps the same last memo line and raises no
        // message.
        Item(window, "N2")->trigger();
        QCOMPARE(MemoLines(window.memo()).last(), QStringLiteral("20100 (2売50.0％2.0日)"));
        QVERIFY(d.host.messages.isEmpty());

        // Refused in D2; a missing list is said; the memo keeps its text either way.
        d.state.barKind.CalcMode = 2;
        Item(window, "N13")->trigger();
        QCOMPARE(d.host.messages, QStringList{kD2PriorityRefusal});
        d.state.barKind.CalcMode = 1;
        // With the sell list gone, N2 adds a second message and leaves the memo's old text in
        // place.
        QFile::remove(VerificationListPath(d.state, TradeSide::Sell));
        Item(window, "N2")->trigger();
        QCOMPARE(d.host.messages.size(), 2);
        QCOMPARE(MemoLines(window.memo()).last(), QStringLiteral("20100 (2売50.0％2.0日)"));
    }

    void highWinSendsTheBestStocksToTheOtherEdition()
    {
        Drive d;
        const QString target = d.dir.filePath(QStringLiteral("VoskIV/DaysData"));
        QDir().mkpath(target);
        // These stale files let the test see which ones the export deletes: A9999.rnd must be gone
        // afterwards, while A.rnd and Days.dat are present again.
        for (const char *name : {"A.rnd", "A9999.rnd", "Days.dat"}) {
            QFile file(target + QLatin1Char('/') + QString::fromLatin1(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        std::vector<Drive::Sign> signs;
        // Eleven exits at 1.05 out of 12 rows give the rate 11/12.
        for (int n = 0; n < 12; ++n)
            signs.push_back({2, 10100, n < 11 ? "20240110" : "", n < 11 ? 1.05 : 0, 1});
        d.writeList(TradeSide::Buy, signs);
        const QString code = d.state.registered.StockCodes[2];

        TDaysCalc window(d.state);
        window.show();
        QStringList memo;
        bool enabled = false;
        // The handler runs once the modal window opens. Its results are copied into memo and
        // enabled and checked after trigger returns, because a failed QCOMPARE inside the lambda
        // would only leave the lambda.
        OnNextModal<THighWin>([&](THighWin *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("高勝率銘柄選択"));
            QCOMPARE(w->findChild<QLabel *>("Label2")->text(), QStringLiteral("回以上の銘柄をVoskIVに送ります。"));
            QCOMPARE(w->findChild<QLineEdit *>("Edit1")->text(), QStringLiteral("98"));
            // The rate 11/12, about 0.917, lies between 0.90 and 0.98, so the edit's value decides
            // whether stock 2 is sent.
            w->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("90"));
            w->findChild<QPushButton *>("Button1")->click();
            memo = MemoLines(w->findChild<QPlainTextEdit *>("Memo1"));
            enabled = w->findChild<QPushButton *>("Button1")->isEnabled() &&
                      w->findChild<QPushButton *>("Button2")->isEnabled();
            if (const QByteArray shot = qgetenv("TILM_SHOT"); !shot.isEmpty()) {
                QTest::qWait(200);
                w->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral(".highwin.png"));
            }
            // Button2 is clicked last, after the buttons' state and the memo have been recorded.
            w->findChild<QPushButton *>("Button2")->click();
        });
        Item(window, "N11")->trigger();
        QVERIFY(enabled);
        // The rate is printed with 15 significant digits.
        QCOMPARE(memo, (QStringList{QStringLiteral("VoskIVのデータを削除しています。"), QStringLiteral("VoskIVにデータを送ります。"),
                                    code + QStringLiteral("  11/12=0.916666666666667"), QStringLiteral("終了しました。")}));
        QStringList files = QDir(target).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("A.rnd"), QStringLiteral("A") + code + QStringLiteral(".rnd"),
                                     QStringLiteral("Days.dat")}));
        QCOMPARE(BytesOf(target + QStringLiteral("/A") + code + QStringLiteral(".rnd")), BytesOf(d.daily(code)));
        QVERIFY(d.host.messages.isEmpty());

        // An edition without a receiving one: 実行 touches nothing and both buttons stay usable.
        d.state.folders.EditionName = QStringLiteral("TilmII");
        THighWin plain(d.state);
        plain.show();
        QCOMPARE(plain.targetEdition(), QString());
        plain.findChild<QPushButton *>("Button1")->click();
        QVERIFY(plain.findChild<QPlainTextEdit *>("Memo1")->toPlainText().isEmpty());
        QVERIFY(plain.findChild<QPushButton *>("Button1")->isEnabled());
        QVERIFY(plain.findChild<QPushButton *>("Button2")->isEnabled());
        // The file exported above still exists, so the run without a target deleted nothing.
        QVERIFY(QFile::exists(target + QStringLiteral("/A") + code + QStringLiteral(".rnd")));
    }

    // The window restored (or shown again) while its export runs: the activation,
    // which clears the memo and chooses the receiving edition anew, changes
    // nothing of the run (which works with what it took when it started) nor of
    // its memo.
    void aRestoreDuringTheExportChangesNothingOfIt()
    {
        Drive d;
        const QString target = d.dir.filePath(QStringLiteral("VoskIV/DaysData"));
        QDir().mkpath(target);
        // A list long enough to be read across many of the window's ticks.
        std::vector<Drive::Sign> signs(150000, Drive::Sign{2, 10100, "20240110", 1.05, 1});
        d.writeList(TradeSide::Buy, signs);
        const QString code = d.state.registered.StockCodes[2];
        THighWin window(d.state);
        window.show();
        auto *memo = window.findChild<QPlainTextEdit *>("Memo1");
        memo->setPlainText(QStringLiteral("earlier lines"));
        bool restoredDuringTheRun = false;
        QTimer restore;
        // A zero-interval timer fires on every pass of the event loop. It does nothing while
        // Button1 is enabled, so the show event goes out only after the run has started and
        // disabled it.
        connect(&restore, &QTimer::timeout, &window, [&] {
            if (window.findChild<QPushButton *>("Button1")->isEnabled())
                return;
            restore.stop();
            // The show event is delivered directly to the window, as a restore would deliver it.
            QShowEvent shown;
            QApplication::sendEvent(&window, &shown);
            restoredDuringTheRun = true;
        });
        restore.start(0);
        QTimer shot;
        if (const QByteArray path = qgetenv("TILM_SHOT"); !path.isEmpty()) {
            // The path is captured by value because the if-initialised variable ends with the if
            // statement, while the timer fires later.
            connect(&shot, &QTimer::timeout, &window, [&, path] {
                // Waits until the progress line shows text, so the picture catches the run in
                // progress.
                if (window.progressLine().text().isEmpty())
                    return;
                shot.stop();
                window.grab().save(QString::fromLocal8Bit(path) + QStringLiteral(".highwin-progress.png"));
            });
            shot.start(1);
        }
        // The checks below run after click returns, by which time the restore timer must have
        // fired.
        window.findChild<QPushButton *>("Button1")->click();
        QVERIFY(restoredDuringTheRun);
        // The receiving edition stays VoskIV after the activation ran during the export.
        QCOMPARE(window.targetEdition(), QStringLiteral("VoskIV"));
        // The text set before the run survives, with the run's lines appended after it.
        QCOMPARE(MemoLines(memo), (QStringList{QStringLiteral("earlier lines"), QStringLiteral("VoskIVのデータを削除しています。"),
                                               QStringLiteral("VoskIVにデータを送ります。"),
                                               code + QStringLiteral("  150000/150000=1"), QStringLiteral("終了しました。")}));
        QCOMPARE(BytesOf(target + QStringLiteral("/A") + code + QStringLiteral(".rnd")), BytesOf(d.daily(code)));
        QVERIFY(d.host.messages.isEmpty());
    }
};

QTEST_MAIN(RankingWindowTests)
#include "ranking_window_tests.moc"
