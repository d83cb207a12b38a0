// The quote windows and the market check driven offscreen against a quote site
// on 127.0.0.1: their controls, a run that closes the window, an error that keeps
// it open, a close during the run, and the maintenance menu's opener.
#include "acquisition/tests/quote_server.h"
#include "acquisition/tests/window_checks.h"
#include "acquisition/ui/quote_windows.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/http.h"
#include "platform/tests/hang_guard.h"
#include "platform/textfile.h"
#include "program/maintenance_menu.h"
#include "program/ui/days_others.h"
#include "program/ui/program_windows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Closes a window when the run lets events through and `closeNow` says so.
struct ClosingHost : RecordingHost {
    // The window the hook closes; left null, the hook does nothing, which is why the close test
    // clears it again as soon as the run returns.
    QWidget *closeThis = nullptr;
    std::function<bool()> closeNow;
    // The base host handles the events first; only then is `closeNow` asked, so a close lands at a
    // moment when the run itself lets events through.
    void processEvents() override
    {
        RecordingHost::processEvents();
        if (closeThis && closeNow())
            closeThis->close();
    }
};

// Every member is built before the constructor body runs, so `dir` already exists when the Korsel
// path is taken from it. The clock is fixed, so every run writes and names its files the same way.
struct Site {
    QTemporaryDir dir;
    ClosingHost host;
    // The day file name `afdata240315.dat` in `dayFile` matches this date written as yymmdd.
    FixedClock clock{QDate(2024, 3, 15), QTime(15, 30)};
    ProgramState state;
    QuoteServer server;
    HttpClient http{kHangGuardMs / 1000};  // a hang guard: a page that must come is never timed out

    explicit Site(const QString &edition = QStringLiteral("VoskI"),
                  LoopbackServer::Accepts accepts = LoopbackServer::Accepts::AtOnce)
        : server(accepts)
    {
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = edition;
        state.folders.KorselFolder = dir.filePath(QStringLiteral("Korsel"));
        // Runs after KorselFolder is set, so the quote windows in this edition read hosts that
        // point at the loopback server and never at a real site.
        WriteQuoteHosts(state.folders.KorselFolder, server.base());
    }
    QString korsel(const QString &name) const { return state.folders.KorselFolder + "/" + name; }
    // The file a finished run writes; the close test checks that it is absent.
    QString dayFile() const { return korsel("afdata240315.dat"); }
    void writeAllist(const QStringList &lines)
    {
        WriteCp932Lines(korsel("Allist.dat"), lines);
        // Reloads right after writing, so the program state always matches the file the test
        // wrote.
        LoadAllist(state);
    }
};

// Only the code and the price change from test to test; the four other values and the "500" stay
// fixed.
QString Detail(const QString &code, const QString &price)
{
    return DetailPage(code, price, {"1", "2", "3", "4"}, "500");
}

// Two master-list stocks, the second's page without its label, step 1, and the Y2
// window shown.
struct Y2Site : Site {
    TFGetYahooY2 window{state, http};
    explicit Y2Site(LoopbackServer::Accepts accepts = LoopbackServer::Accepts::AtOnce)
        : Site(QStringLiteral("VoskI"), accepts)
    {
        // The first name has ten characters; the expected Memo1 row shows only its first eight.
        writeAllist({"Y,7203,ABCDEFGHIJ,1,100,東１", "Y,8001,NOLABEL,1,100,東１"});
        server.set("7203", Detail("7203", "102.5"));
        // The page served for 8001 is built for 7203, so it lacks 8001's label; that is why 8001
        // ends up in Memo2 and not in Memo1.
        server.set("8001", Detail("7203", "1"));
        // The step the run starts from: a full run leaves 4, and both an error and a close leave
        // 2.
        state.chain.RunStepAuto = 1;
        // Shown here, so the loading that starts when the window appears has already begun before
        // any test waits on it.
        window.show();
    }
};

}  // namespace

class QuoteWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void windowsHaveTheirSlotsCaptionsAndPlaces()
    {
        Site s;
        ProgramWindows windows;
        AddQuoteWindows(windows, s.state, s.http);
        // Only the Pit window is put in the maintenance table; the three Y windows get slots of
        // their own.
        QCOMPARE(QStringList(windows.Maintenance.keys()), QStringList{"TDaysOthersPit"});
        const QList<std::pair<WindowFactory, QString>> made = {
            {windows.FGetYahooY1.make, "tilm::TFGetYahooY1"},
            {windows.FGetYahooY2.make, "tilm::TFGetYahooY2"},
            {windows.FGetYahooY3.make, "tilm::TFGetYahooY3"},
            {windows.Maintenance.value("TDaysOthersPit"), "tilm::TDaysOthersPit"}};
        // Each factory is called with no parent, and unique_ptr owns the dialog it returns. Pit
        // windows must be titled "OthersPit" and all the others "KorselV5".
        for (const auto &[make, className] : made) {
            QVERIFY(make);
            std::unique_ptr<QDialog> window(make(nullptr));
            QCOMPARE(QString(window->metaObject()->className()), className);
            QCOMPARE(window->windowTitle(), className.endsWith("Pit") ? QString("OthersPit") : QString("KorselV5"));
            QCOMPARE(Misplaced(window.get()), QStringList());
        }
        TFGetYahooY2 y2(s.state, s.http);
        // The three captions joined into one string, so a single compare checks all three buttons.
        QCOMPARE(y2.btnStart->text() + y2.btnStop->text() + y2.Button1->text(), QString("開始(&S)中止（&E)地方Get"));
        TDaysOthersPit pit(s.state, s.http);
        QCOMPARE(pit.Label1->text(), QString("全銘柄の取引所のチェックをしますか？"));
        QCOMPARE(pit.Button1->text(), QString("する"));
        // The edit's label is looked up by its object name, because the test reaches it only
        // through that name.
        QCOMPARE(child<QLabel>(&pit, "LabeledEdit1Label")->text(), QString("時刻"));
    }

    void y2RunsClosesAndShowsItsRows()
    {
        Y2Site s;
        TFGetYahooY2 &window = s.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        // Showing the window looks for Allist.csv and reports it missing. The test waits for that
        // message, so no loading is still going on when Start is pressed.
        QTRY_VERIFY_WITH_TIMEOUT(s.host.messages.contains(NotFoundMessage(s.korsel("Allist.csv"))), kHangGuardMs);  // Y2 does not need it
        QVERIFY(window.btnStart->isEnabled());
        window.btnStart->click();
        // The click returns only after the run has ended, so the step has already gone from 1 to
        // 4.
        QCOMPARE(s.state.chain.RunStepAuto, 4);
        QCOMPARE(window.Memo1->toPlainText().split("\n").size(), 2);
        // The name is cut to "ABCDEFGH", and the page's price 102.5 appears as 102 and 5 in
        // separate columns.
        QVERIFY(window.Memo1->toPlainText().startsWith("1    7203  ABCDEFGH　 2       3       4       102     5"));
        // The stock whose page had no label is listed with its master-list code and name.
        QCOMPARE(window.Memo2->toPlainText(), QString("8001,NOLABEL"));
        QVERIFY(QFile::exists(s.dayFile()));
        // A run that succeeds closes the window by itself, shortly after it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);
    }

    void anErrorKeepsTheWindowOpen()
    {
        // A TilmII edition takes its stocks from the registered list, entries 1 to StockCount, so
        // slots 0 and 2 stay empty.
        Site s(QStringLiteral("TilmII"));
        WriteCp932Lines(s.korsel("Allist.csv"), {"Y,7203,A,1,100,東１"});
        s.state.registered.StockCount = 2;
        s.state.registered.StockCodes = QStringList{"", "7203", ""};
        // The server answers 7203 with a server error, so the run fails on its first and only
        // stock.
        s.server.set("7203", QuotePage{"", PageMode::ServerError, {}});
        TFGetYahooY3 window(s.state, s.http);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        // Showing the window loads Allist.csv; Start is pressed only once that has finished.
        QTRY_VERIFY_WITH_TIMEOUT(s.state.allistCsv.Loaded, kHangGuardMs);
        window.btnStart->click();
        // The failure gives exactly one message, and that message names the HTTP status.
        QCOMPARE(s.host.messages.size(), 1);
        QVERIFY(s.host.messages[0].contains("HTTP 500"));
        QCOMPARE(s.state.chain.RunStepAuto, 2);
        QCoreApplication::processEvents();  // a close posted by the run has had its turn
        QVERIFY(window.isVisible());
        // After the error both buttons still work: Start can try again and Stop closes the window.
        QVERIFY(window.btnStart->isEnabled() && window.btnStop->isEnabled());
        window.btnStop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);
    }

    // Closed once the server has the run's request, though the server takes it
    // late: the run stops without a word and writes nothing.
    void closingDuringTheRunStopsIt()
    {
        // Held: the server takes the connection late, so the run is still waiting when the close
        // comes.
        Y2Site s(LoopbackServer::Accepts::Held);
        TFGetYahooY2 &window = s.window;
        QVERIFY(QTest::qWaitForWindowExposed(&window, tilm::testing::kHangGuardMs));
        s.host.closeThis = &window;
        // The close happens during the run, as soon as the server has received its first request.
        s.host.closeNow = CloseOnceAsked(s.server);
        window.btnStart->click();
        // Cleared at once, so the event processing the waits below do can't close the window a
        // second time.
        s.host.closeThis = nullptr;
        QCOMPARE(s.state.chain.RunStepAuto, 2);
        // Only one request arrived, so the run stopped before it asked for 8001.
        QCOMPARE(s.server.requests().size(), size_t(1));
        QVERIFY(!QFile::exists(s.dayFile()));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kHangGuardMs);
        // A stopped run reports nothing about the stock it was fetching.
        QVERIFY(!s.host.messages.join("").contains("7203"));
    }

    void marketCheckFromTheMenu()
    {
        Site s;
        s.writeAllist({"Y,1301,A,1,100,東１", "Y,7203,ABC,1,100,東２"});
        // The page gives 7203 the market 東１, while the master list has 東２.
        s.server.set("7203", MarketPage("7203", "東１"));
        ProgramWindows windows;
        AddQuoteWindows(windows, s.state, s.http);
        TDaysOthers menu(s.state, windows.Maintenance);
        menu.show();
        {
            // Records the class of each dialog the menu opens and closes it, until the end of this
            // block.
            CloseEveryDialog opened(&menu);
            // Only the button whose window is the Pit window is clicked, so exactly one class can
            // be recorded.
            for (const OthersButton &b : OthersButtons())
                if (b.window == "TDaysOthersPit")
                    child<QPushButton>(&menu, qPrintable(b.name))->click();
            QCOMPARE(opened.classes, QStringList{"tilm::TDaysOthersPit"});
        }
        TDaysOthersPit pit(s.state, s.http);
        pit.show();
        pit.Button1->click();
        // Between the start line and the end line, only 7203's line appears, now carrying the
        // market from its page.
        QCOMPARE(pit.Memo1->toPlainText(),
                 QString("銘柄の取引所データを更新しています\nY,7203,ABC,1,100,東１\n検索終了しました。"));
        QVERIFY(!pit.Button1->isEnabled());
        // The edit shows the last code checked and the time of the fixed clock, 15:30:00.
        QVERIFY(pit.LabeledEdit1->text().startsWith("7203　15:30:00→"));
        // The second line of Allist.dat, 7203's, is rewritten in place with the new market.
        QCOMPARE(ReadCp932Lines(s.korsel("Allist.dat")).value(1), QString("Y,7203,ABC,1,100,東１"));
    }
};

QTEST_MAIN(QuoteWindowsTest)
#include "quote_windows_tests.moc"
