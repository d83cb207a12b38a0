// The quote windows' runs and the market check against a quote site on 127.0.0.1,
// and the page readers on pages made here.
#include "acquisition/quote_download.h"
#include "acquisition/tests/quote_server.h"
#include "core/helpers.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/http.h"
#include "platform/tests/hang_guard.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <random>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Builds a detail page for code 7203 with the given price; its four blocks are the passed-over
// previous close, then open 103.5, high 2,360 and low 99, and its volume is 1,250.
QString Detail7203(const QString &price)
{
    return DetailPage("7203", price, {"2,300", "103.5", "2,360", "99"}, "1,250");
}

// Puts the read values in the order the day file and the display lines use: open, high, low,
// price, volume.
QStringList Values(const QuoteValues &v)
{
    return {v.open, v.high, v.low, v.price, v.volume};
}

struct QuoteFixture : EditionFixture {
    QuoteServer server;
    // The client's timeout is in seconds, hence the division of the millisecond guard; the slow
    // case below sets 1 against a 2.5 s page.
    HttpClient http{kHangGuardMs / 1000};  // a hang guard: a page that must come is never timed out
    // progress gathers each progress text the run shows, failures each line it reports, both
    // through the callbacks that boxes() builds.
    QStringList progress, failures;
    // Asked at each of the run's looks at its window: true, the window is closed.
    std::function<bool()> closeWhen;

    // The clock is fixed first because the day file's name in dayFile() and the times the market
    // check reports follow it; the hosts file then points both page kinds at this fixture's
    // server.
    void SetUp() override
    {
        EditionFixture::SetUp();
        clock.set(QDate(2024, 3, 15), QTime(15, 30));
        WriteQuoteHosts(state.folders.KorselFolder, server.base());
    }
    QString korsel(const QString &name) const { return state.folders.KorselFolder + "/" + name; }
    // The name carries the clock's day as set in SetUp, so this is the file a run on that day
    // writes.
    QString dayFile() const { return korsel("afdata240315.dat"); }
    // Writes the list as CP932 and loads it into state; a load that fails stops the helper with a
    // test failure.
    void writeCsv(const QStringList &lines)
    {
        WriteCp932Lines(korsel("Allist.csv"), lines);
        ASSERT_TRUE(LoadAllistCsv(state));
    }
    void writeAllist(const QStringList &lines)
    {
        WriteCp932Lines(korsel("Allist.dat"), lines);
        ASSERT_TRUE(LoadAllist(state));
    }
    // The third callback reports the window closed only when closeWhen is set and returns true, so
    // tests that never set it run to the end.
    QuoteRunBoxes boxes()
    {
        return {[this](const QString &t) { progress << t; }, [this](const QString &t) { failures << t; },
                [this] { return closeWhen && closeWhen(); }};
    }
    // The step is set before the run because the run reads and advances it: 1 by default, 0 to
    // show which windows it gates; afterwards 4 follows a finished run and 2 a failed or closed
    // one.
    bool start(QuoteWindow window, bool regional = false, int step = 1)
    {
        state.chain.RunStepAuto = step;
        return StartQuoteRun(state, http, window, regional, boxes());
    }
    // Reads the day file back as CP932 text, the encoding the run writes.
    QString day() { return DecodeCp932(ReadBytes(dayFile())); }
};

}  // namespace

TEST(QuotePages, DetailPageValuesNoTradeAndIndexes)
{
    // Prices ties to even, the volume halves away from zero; the first block after
    // the price is passed over.
    QuoteValues v = ReadDetailPage(Detail7203("102.5"), "7203", 1, 100);
    EXPECT_TRUE(v.found);
    // Open 103.5 goes to the even 104 and price 102.5 to the even 102; volume 1,250 over 100 gives
    // 12.5, which goes away from zero to 13.
    EXPECT_EQ(Values(v), QStringList({"104", "2360", "99", "102", "13"}));
    // Each mark of no trade still finds the code but gives five zeros.
    for (const char *price : {"売停", "---", "前日最終気配", ""}) {
        v = ReadDetailPage(Detail7203(price), "7203", 1, 100);
        EXPECT_TRUE(v.found);
        EXPECT_EQ(Values(v), QStringList({"0", "0", "0", "0", "0"})) << price;
    }
    // The label must equal the code asked for, so 7204 finds nothing.
    EXPECT_FALSE(ReadDetailPage(Detail7203("102.5"), "7204", 1, 100).found);
    // The index has its own label and volume 1; values of any length are read.
    const QString nikkei = DetailPage("日経平均株価", "39,012.34", {"38,000.5", "38,700.25", "39,100.5", "38,650"}, "---");
    // 38,000.5 is the block passed over; 38,700.25 gives 38700, 39,100.5 goes to the even 39100,
    // and 39,012.34 gives 39012.
    EXPECT_EQ(Values(ReadDetailPage(nikkei, "998407", 1, 1)), QStringList({"38700", "39100", "38650", "39012", "1"}));
    // The index label matches only 998407, so 998405 is not found.
    EXPECT_FALSE(ReadDetailPage(nikkei, "998405", 1, 1).found);
    // A divisor divides the prices; "---" and a blank give 0.
    EXPECT_EQ(Values(ReadDetailPage(DetailPage("1301", "12,300.5", {"1", "---", "20", "30"}, " "), "1301", 10, 1)),
              QStringList({"0", "2", "3", "1230", "0"}));
    // A price or a block holding a letter throws rather than giving 0.
    EXPECT_THROW(ReadDetailPage(Detail7203("1,2x3"), "7203", 1, 100), PlatformError);
    EXPECT_THROW(ReadDetailPage(DetailPage("7203", "1", {"1", "abc", "1", "1"}, "1"), "7203", 1, 1), PlatformError);
}

TEST(QuotePages, CompanyPageValuesAndMarket)
{
    const QString page = CompanyPage("7203", "2,345", "2,310", "2,360", "2,290", "1,250株");
    const QuoteValues v = ReadCompanyPage(page, "7203", 1, 100);
    EXPECT_TRUE(v.found);
    // Volume 1,250株 over 100 is 12.5, which gives 13, as on the detail page.
    EXPECT_EQ(Values(v), QStringList({"2310", "2360", "2290", "2345", "13"}));
    EXPECT_FALSE(ReadCompanyPage(page, "7204", 1, 100).found);
    // Marks of no trade on a company page zero all five values.
    for (const char *price : {"--", "売停", "最終気配", ""})
        EXPECT_EQ(Values(ReadCompanyPage(CompanyPage("7203", price, "1", "1", "1", "1株"), "7203", 1, 1)),
                  QStringList({"0", "0", "0", "0", "0"}));
    // Only the empty fields go to 0, namely open "--", high blank and volume " 株"; low 4 and price
    // 5 are kept.
    EXPECT_EQ(Values(ReadCompanyPage(CompanyPage("7203", "5", "--", "", "4", " 株"), "7203", 1, 1)),
              QStringList({"0", "0", "4", "5", "0"}));
    EXPECT_THROW(ReadCompanyPage(CompanyPage("7203", "5", "x", "1", "1", "1株"), "7203", 1, 1), PlatformError);

    // The market is read only from a page whose title code matches; a page without the "市場"
    // heading gives none.
    EXPECT_EQ(ReadCompanyMarket(MarketPage("7203", "東１"), "7203"), QString("東１"));
    EXPECT_EQ(ReadCompanyMarket(MarketPage("7203", "東１"), "7204"), std::nullopt);
    QString noMarket = MarketPage("7203", "東１");
    noMarket.replace("市場", "市况");
    EXPECT_EQ(ReadCompanyMarket(noMarket, "7203"), std::nullopt);
    // Each market holding one of these characters is refused for storing.
    for (const char *bad : {"東,", "東\"", "東 ", "東　", "東\n", "東\u20AC"})
        EXPECT_FALSE(IsStorableMarket(bad)) << bad;
    EXPECT_TRUE(IsStorableMarket("JQ"));
}

TEST(QuotePages, DisplayLines)
{
    const DayQuoteRow row{"7203", "ABC", "104", "2360", "99", "102", "13"};
    // The shown form starts with the row number and pads each field to a fixed width, the name
    // with full-width spaces; the CSV form drops the number and the padding.
    EXPECT_EQ(QuoteDisplayLine(7, row, false), "7    7203  ABC　　　　　　 104     2360    99      102     13      ");
    EXPECT_EQ(QuoteDisplayLine(7, row, true), "7203,ABC,104,2360,99,102,13");
}

TEST_F(QuoteFixture, HostsFileIsNeededAndChecked)
{
    QFile::remove(QuoteHostsPath(state));
    registerCodes({"7203", "998405", "998407", ""});
    writeCsv({"Y,7203,A,1,100,東１"});
    server.set("7203", Detail7203("1"));
    EXPECT_FALSE(start(QuoteWindow::Y3));
    // Without the hosts file the run fails before any request, with the not-found message for its
    // path.
    EXPECT_EQ(host.messages.value(0), NotFoundMessage(QuoteHostsPath(state)));
    // Each of these entries is refused with a message that ends with the entry itself.
    for (const char *text : {"quote=http://127.0.0.1:1/x", "quote=ftp://h", "quote=http://h:99999", "name=http://h"}) {
        WriteCp932Lines(QuoteHostsPath(state), {text});
        EXPECT_THROW(ReadQuoteHost(state, "quote"), PlatformError);
        try {
            ReadQuoteHost(state, "quote");
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QString("入力データが不正です: ") + text);
        }
    }
    // A company entry with https and a port is taken as written; with no quote entry, asking for
    // quote throws.
    WriteCp932Lines(QuoteHostsPath(state), {"company=https://example.jp:8443"});
    EXPECT_EQ(ReadQuoteHost(state, "company"), "https://example.jp:8443");
    EXPECT_THROW(ReadQuoteHost(state, "quote"), PlatformError);
    // No request reached the server, no day file was written, and the failed run leaves step 2.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(QFile::exists(dayFile()));
    EXPECT_EQ(state.chain.RunStepAuto, 2);
}

TEST_F(QuoteFixture, Y3WritesTheDayFileWithHeadersAndCookies)
{
    // "72&3" is reported as a failure without being asked for and gets no row.
    registerCodes({"7203", "72&3", "8001", "998405", "998407", ""});
    // The N row is skipped, and the second 7203 row is fetched again, so the day file keeps both.
    writeCsv({"Y,7203,ABCDEFGHIJ,1,100,東１", "Y,72&3,BAD,1,100,東１", "Y,8001,NOLABEL,1,100,東１",
              "N,998405,TOPIX,1,1,", "Y,7203,TWICE,1,100,東１"});
    // Every response sets this cookie, so each request after the first should carry it.
    server.setCookie = "visit=1; Path=/";
    server.set("7203", Detail7203("102.5"));
    server.set("8001", Detail7203("5"));
    // Y3 runs from step 0 too, and leaves step 4.
    EXPECT_TRUE(start(QuoteWindow::Y3, false, 0));
    EXPECT_EQ(state.chain.RunStepAuto, 4);
    // The name is cut to eight characters, each value is quoted with a leading blank, and rows end
    // with CRLF.
    const QString a = "\"7203\",\"ABCDEFGH\",\" 104\",\" 2360\",\" 99\",\" 102\",\" 13\"\r\n";
    const QString twice = "\"7203\",\"TWICE\",\" 104\",\" 2360\",\" 99\",\" 102\",\" 13\"\r\n";
    // 8001's page carries 7203's label, so its row is all zeros and it is also reported as a
    // failure.
    const QString zeros = "\"8001\",\"NOLABEL\",\" 0\",\" 0\",\" 0\",\" 0\",\" 0\"\r\n";
    EXPECT_EQ(day(), a + twice + zeros);
    EXPECT_EQ(ReadDayQuoteFile(dayFile()).size(), 3);
    // Failures are "code,name" in the list's order, and joujouhaisi.csv holds the same lines.
    EXPECT_EQ(failures, QStringList({"72&3,BAD", "8001,NOLABEL"}));
    EXPECT_EQ(ReadCp932Lines(korsel("joujouhaisi.csv")), failures);
    EXPECT_EQ(server.codes(), QStringList({"7203", "7203", "8001"}));
    const auto requests = server.requests();
    // The detail address puts the code after code= and adds ct=b.
    EXPECT_EQ(requests[0].target, "/stocks/detail/?code=7203&ct=b");
    for (const Request &r : requests) {
        EXPECT_EQ(r.agent, "Mozilla/3.0 (compatible; Indy Library)");
        EXPECT_EQ(r.accept, "text/html, */*");
    }
    // The first request has no cookie; the next sends only the cookie's name and value, without
    // Path.
    EXPECT_EQ(requests[0].cookie, "");
    EXPECT_EQ(requests[1].cookie, "visit=1");
    EXPECT_TRUE(progress.isEmpty());  // fewer than 50 rows are not shown

    // No "Y" line: an empty day file, and the run still counts as done.
    writeCsv({"N,7203,A,1,100,東１"});
    EXPECT_TRUE(start(QuoteWindow::Y3));
    EXPECT_EQ(ReadBytes(dayFile()), QByteArray());
    EXPECT_EQ(state.chain.RunStepAuto, 4);
}

TEST_F(QuoteFixture, AnyFailureEndsTheRunBeforeAnythingIsWritten)
{
    // second is only the redirect's target; it is never asked, so a 302 is not followed.
    QuoteServer second;
    registerCodes({"1301", "7203", "998405", "998407", ""});
    // 1301 comes first in each list and succeeds, so each failure comes after a good page, yet
    // nothing is written.
    server.set("1301", Detail7203("1"));
    struct Case {
        const char *what;
        QuotePage page;
        QString divisor;
        QString cause;
    };
    const std::vector<Case> cases = {
        {"500", {Detail7203("1").toStdString(), PageMode::ServerError, {}}, "1", "HTTP 500"},
        {"slow", {Detail7203("1").toStdString(), PageMode::Slow, {}}, "1", "Timeout"},
        {"cut short", {Detail7203("1").toStdString(), PageMode::CutShort, {}}, "1", "partial"},
        {"Shift-JIS", {"", PageMode::ShiftJis, {}}, "1", "UTF-8"},
        {"no number", {Detail7203("1,2x3").toStdString(), PageMode::Normal, {}}, "1", "1,2x3"},
        {"divisor 0", {Detail7203("1").toStdString(), PageMode::Normal, {}}, "0", "0 です"},
        {"divisor text", {Detail7203("1").toStdString(), PageMode::Normal, {}}, "x", "'x'"},
        {"redirect", {"", PageMode::Redirect, (second.base() + "/moved?code=7203").toStdString()}, "1", "転送"},
        {"endless", {"", PageMode::Endless, {}}, "1", "ページが大きすぎます"},
    };
    // These old files must survive each failed run byte for byte.
    WriteBytes(dayFile(), "old day");
    WriteBytes(korsel("joujouhaisi.csv"), "old failures");
    for (const Case &c : cases) {
        host.messages.clear();
        server.set("7203", c.page);
        // Only the slow page, which the server answers late whatever the machine's
        // speed, meets a timeout; every other page's cause comes on a busy machine
        // too (the endless one is cut by its size, not by the clock).
        http.setTimeout(c.page.mode == PageMode::Slow ? 1 : kHangGuardMs / 1000);
        // The divisor sits in the failing row, so "0" and "x" fail on the divisor rather than on
        // the page.
        writeCsv({"Y,1301,FIRST,1,100,東１", "Y,7203,SECOND," + c.divisor + ",100,東１"});
        EXPECT_FALSE(start(QuoteWindow::Y3)) << c.what;
        // Each failure leaves step 2 and exactly one message naming the code and its cause.
        EXPECT_EQ(state.chain.RunStepAuto, 2) << c.what;
        ASSERT_EQ(host.messages.size(), 1) << c.what;
        EXPECT_TRUE(host.messages[0].contains("7203")) << host.messages[0].toStdString();
        EXPECT_TRUE(host.messages[0].contains(c.cause)) << host.messages[0].toStdString();
        EXPECT_EQ(ReadBytes(dayFile()), QByteArray("old day")) << c.what;
        EXPECT_EQ(ReadBytes(korsel("joujouhaisi.csv")), QByteArray("old failures")) << c.what;
    }
    EXPECT_TRUE(second.requests().empty());
}

TEST_F(QuoteFixture, StepGatesTheRunAndClosingStopsIt)
{
    registerCodes({"7203", "998405", "998407", ""});
    // Allist.dat feeds Y2, Allist.csv feeds Y3 and Y1.
    writeAllist({"Y,7203,A,1,100,東１"});
    writeCsv({"Y,7203,A,1,100,東１"});
    server.set("7203", Detail7203("1"));
    // Y2 and Y1 run only from step 1: the window closes, nothing is asked or written.
    EXPECT_TRUE(start(QuoteWindow::Y2, false, 0));
    EXPECT_TRUE(start(QuoteWindow::Y1, false, 0));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(QFile::exists(dayFile()));
    // Both gated runs leave the step at 0.
    EXPECT_EQ(state.chain.RunStepAuto, 0);
    // Closing the window during the run, once the server has its request (a
    // server that takes it late): silent, nothing written, step 2.
    QuoteServer late(LoopbackServer::Accepts::Held);
    late.set("7203", Detail7203("1"));
    WriteQuoteHosts(state.folders.KorselFolder, late.base());
    // The held server is let in only at the run's first look, so the close comes once the request
    // is in.
    closeWhen = CloseOnceAsked(late);
    EXPECT_TRUE(start(QuoteWindow::Y2));
    EXPECT_EQ(late.requests().size(), 1u);
    EXPECT_EQ(state.chain.RunStepAuto, 2);
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dayFile()));
    closeWhen = nullptr;
    // Points the hosts file back at the main server for the runs that follow.
    WriteQuoteHosts(state.folders.KorselFolder, server.base());
    // Y1 and Y3 without an Allist.csv table ever loaded write nothing.
    state.allistCsv = AllistCsvTable();
    EXPECT_FALSE(start(QuoteWindow::Y3));
    EXPECT_FALSE(start(QuoteWindow::Y1));
    // The failures set step 2, write neither the day file nor the failures file, and ask nothing.
    EXPECT_EQ(state.chain.RunStepAuto, 2);
    EXPECT_FALSE(QFile::exists(dayFile()));
    EXPECT_FALSE(QFile::exists(korsel("joujouhaisi.csv")));
    EXPECT_TRUE(server.requests().empty());
}

// A page that keeps the server waiting does not freeze the window: events run
// while it is awaited, and closing the window once the server holds the request
// stops the run at once, before the server answers (it holds the page until the
// test lets it go, and the client would wait till its hang guard).
TEST_F(QuoteFixture, TheWindowStaysResponsiveWhileAPageIsAwaited)
{
    registerCodes({"7203", "998405", "998407", ""});
    writeCsv({"Y,7203,A,1,100,東１"});
    server.set("7203", QuotePage{Detail7203("1").toStdString(), PageMode::Held, {}});
    int looks = 0;
    // Closes only after at least four looks and once the server holds the request, so the run has
    // looked while waiting.
    closeWhen = [&] { return ++looks >= 4 && !server.requests().empty(); };
    EXPECT_TRUE(start(QuoteWindow::Y3));
    // No held page has been answered yet, so the run ended before the server answered.
    EXPECT_EQ(server.heldAnswered(), 0);
    // Lets the held handler finish so the server can stop.
    server.release();
    // The host ran events at least three times during the wait.
    EXPECT_GE(host.eventRuns, 3);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join("\n").toStdString();
    EXPECT_EQ(state.chain.RunStepAuto, 2);
    EXPECT_FALSE(QFile::exists(dayFile()));
    // The client is whole again for the next run.
    closeWhen = nullptr;
    // A normal page lets the next run write the day file, so the closed run left the client
    // usable.
    server.set("7203", Detail7203("1"));
    EXPECT_TRUE(start(QuoteWindow::Y3));
    EXPECT_TRUE(QFile::exists(dayFile()));
}

TEST_F(QuoteFixture, Y2TakesTheMasterListAndTheRegionalRunAppends)
{
    QStringList lines;
    // 120 rows with codes 1001 to 1120, each page labelled with its own code.
    for (int i = 1; i <= 120; ++i) {
        const QString code = QString::number(1000 + i);
        lines << "Y," + code + ",N" + code + ",1,100,東１";
        server.set(code, DetailPage(code, "10", {"1", "2", "3", "4"}, "500"));
    }
    // The N row is left out, so 120 rows remain.
    lines << "N,2000,OFF,1,100,東２";
    writeAllist(lines);
    EXPECT_TRUE(start(QuoteWindow::Y2));
    EXPECT_EQ(state.chain.RunStepAuto, 4);
    // Progress is shown at 50 and 100 rows and at the end, each time the whole list so far joined
    // with CRLF.
    ASSERT_EQ(progress.size(), 3);
    const QStringList all = progress[2].split("\r\n");
    EXPECT_EQ(all.size(), 120);
    EXPECT_EQ(progress[0], all.mid(0, 50).join("\r\n"));
    EXPECT_EQ(progress[1], all.mid(0, 100).join("\r\n"));
    // Row 120 shows its number, code 1120 and its name.
    EXPECT_TRUE(all[119].startsWith("120  1120  N1120"));
    EXPECT_EQ(ReadDayQuoteFile(dayFile()).size(), 120);
    const QByteArray before = ReadBytes(dayFile());

    // 地方Get: only markets other than the Tokyo and JASDAQ ones, an empty one taken.
    progress.clear();
    // The regional run skips 東１, 東２, 東外, 東マ and JQ, and takes 名２ and the empty market.
    writeAllist({"Y,1001,T1,1,100,東１", "Y,1002,T2,1,100,東２", "Y,1003,T3,1,100,東外", "Y,1004,T4,1,100,東マ",
                 "Y,1005,JQ,1,100,JQ", "Y,1006,NAGOYA,1,100,名２", "Y,1007,EMPTY,1,100,"});
    server.set("1006", DetailPage("1006", "10", {"1", "2", "3", "4"}, "500"));
    server.set("1007", DetailPage("1007", "10", {"1", "2", "3", "4"}, "500"));
    EXPECT_TRUE(start(QuoteWindow::Y2, true));
    EXPECT_EQ(state.chain.RunStepAuto, 4);
    // Open 2, high 3 and low 4 follow the passed-over 1; price 10; volume 500 over 100 gives 5.
    const QString added = "\"1006\",\"NAGOYA\",\" 2\",\" 3\",\" 4\",\" 10\",\" 5\"\r\n"
                          "\"1007\",\"EMPTY\",\" 2\",\" 3\",\" 4\",\" 10\",\" 5\"\r\n";
    // The rows are appended after the bytes of the earlier run.
    EXPECT_EQ(ReadBytes(dayFile()), before + added.toUtf8());
    // The regional run's progress uses the unquoted CSV form.
    EXPECT_EQ(progress.value(0), "1006,NAGOYA,2,3,4,10,5\r\n1007,EMPTY,2,3,4,10,5");

    // Without the day's file the regional run is a file error and writes nothing.
    const auto asked = server.requests().size();
    QFile::remove(dayFile());
    EXPECT_FALSE(start(QuoteWindow::Y2, true));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(dayFile()));
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(QuoteFixture, Y1ReadsCompanyPagesAndLeavesTheIndexesAlone)
{
    // The two index codes get zero rows without a request, and the N row is skipped.
    writeCsv({"Y,998405,TOPIX,1,1,", "Y,7203,TOYOTA,1,100,東１", "Y,998407,NIKKEI,1,1,", "N,8001,X,1,100,東１"});
    server.set("7203", CompanyPage("7203", "2,345", "2,310", "2,360", "2,290", "1,250株"));
    EXPECT_TRUE(start(QuoteWindow::Y1));
    EXPECT_EQ(state.chain.RunStepAuto, 4);
    EXPECT_EQ(day(), "\"998405\",\"TOPIX\",\" 0\",\" 0\",\" 0\",\" 0\",\" 0\"\r\n"
                     "\"7203\",\"TOYOTA\",\" 2310\",\" 2360\",\" 2290\",\" 2345\",\" 13\"\r\n"
                     "\"998407\",\"NIKKEI\",\" 0\",\" 0\",\" 0\",\" 0\",\" 0\"\r\n");
    ASSERT_EQ(server.requests().size(), 1u);
    // Company pages are asked for by scode=.
    EXPECT_EQ(server.requests()[0].target, "/markets/company/index.aspx?scode=7203");
    // No failure, so the failures file reads as empty.
    EXPECT_EQ(ReadBytes(korsel("joujouhaisi.csv")), QByteArray());
}

TEST_F(QuoteFixture, MarketCheckWritesChangedMarketsOnly)
{
    QStringList memo, times;
    bool closing = false;
    // memo collects reported lines, times the timing lines; closing is the close check, never set
    // here.
    const MarketCheckBoxes boxes{[&](const QString &t) { memo << t; }, [&](const QString &t) { times << t; },
                                 [&] { return closing; }};
    // An empty list: only the end line.
    writeAllist({});
    EXPECT_EQ(DaysOthersPitCheck(state, http, boxes), QuoteRunEnd::Written);
    EXPECT_EQ(memo, QStringList({"検索終了しました。"}));

    // 1301 at 東１ is not asked, while the N row 6758 still is.
    const QStringList lines = {"Y,1301,A,1,100,東１", "Y,7203,ABC,1,100,東２", "N,6758,B,10,100,東２",
                               "Y,9999,C,1,100,名２", "Y,8001,D,1,100,東２"};
    server.set("7203", MarketPage("7203", "東２"));
    server.set("6758", MarketPage("6758", "東２"));
    server.set("9999", MarketPage("9999", "東 "));
    server.set("8001", MarketPage("8000", "東１"));  // a page of another code: unchanged
    writeAllist(lines);
    const QByteArray unchanged = ReadBytes(korsel("Allist.dat"));
    memo.clear();
    EXPECT_EQ(DaysOthersPitCheck(state, http, boxes), QuoteRunEnd::Written);
    // No market changed, so Allist.dat keeps its bytes.
    EXPECT_EQ(ReadBytes(korsel("Allist.dat")), unchanged);
    EXPECT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith("9999"));  // a market with a blank is reported, not taken
    EXPECT_EQ(server.codes(), QStringList({"7203", "6758", "9999", "8001"}));  // 東１ is not asked
    // The clock stands still, so the last code's times before and after are equal.
    EXPECT_TRUE(times.last().startsWith("8001　15:30:00→15:30:00"));

    memo.clear();
    server.set("7203", MarketPage("7203", "東１"));
    server.set("9999", QuotePage{"", PageMode::Normal, {}});  // an empty page ends the run; the change before it stays
    EXPECT_THROW(DaysOthersPitCheck(state, http, boxes), PlatformError);
    // The memo shows the changed line in its new form.
    EXPECT_EQ(memo, QStringList({"Y,7203,ABC,1,100,東１"}));
    QStringList expected = lines;
    expected[1] = "Y,7203,ABC,1,100,東１";
    EXPECT_EQ(ReadCp932Lines(korsel("Allist.dat")), expected);
    // The state's master list matches the file from its second entry on.
    EXPECT_EQ(state.master.AllistLines.mid(1), expected);
}

TEST(QuotePages, DamagedPagesGiveValuesOrAClearError)
{
    // Pages cut, doubled and sprinkled with markup at random (fixed seed): every
    // reader returns digits or throws PlatformError, and never reads out of bounds.
    const QStringList pages = {Detail7203("102.5"), DetailPage("日経平均株価", "39,012.34", {"1", "2", "3", "4"}, "5"),
                               CompanyPage("7203", "2,345", "2,310", "2,360", "2,290", "1,250株"),
                               MarketPage("7203", "東１")};
    // Fragments of the pages' markup and number characters, inserted to break the readers'
    // searches.
    const QStringList bits = {"<", ">", "</", "\"", "---", "stoksPrice\"", "</td", "<strong>", "</dd", "stc-now\">",
                              "</strong><span class=\"date yjSt\">", "市場", "</option", "9", ",", "."};
    const QRegularExpression integer("^-?[0-9]+$");
    std::mt19937 random(29);
    // max(n, 1) keeps the modulo off zero when a page has been cut to nothing; pick(n) gives 0 to
    // n-1.
    auto pick = [&](int n) { return int(random() % unsigned(std::max(n, 1))); };
    for (int round = 0; round < 3000; ++round) {
        QString page = pages[pick(pages.size())];
        // One to four changes per page.
        for (int change = pick(4) + 1; change > 0; --change) {
            // at runs up to the page's size, so inserts can land at the end.
            const int at = pick(int(page.size()) + 1);
            // Removes up to 39 characters, inserts a copy of up to 59 characters from the same
            // page, or inserts one fragment.
            switch (pick(3)) {
            case 0: page.remove(at, pick(40)); break;
            case 1: page.insert(at, page.mid(pick(int(page.size())), pick(60))); break;
            default: page.insert(at, bits[pick(bits.size())]); break;
            }
        }
        for (const QString code : {"7203", "998407"}) {
            for (auto read : {&ReadDetailPage, &ReadCompanyPage}) {
                try {
                    // A price divisor of 1 to 3 and a volume divisor of 1 to 200 vary the
                    // arithmetic.
                    const QuoteValues v = read(page, code, 1 + pick(3), 1 + pick(200));
                    // Every value must be a plain integer, possibly negative.
                    for (const QString &value : Values(v))
                        EXPECT_TRUE(integer.match(value).hasMatch()) << value.toStdString();
                } catch (const PlatformError &) {
                }
            }
            if (const auto market = ReadCompanyMarket(page, code)) {
                // A market read from a damaged page stays within two characters.
                EXPECT_LE(market->size(), 2);
            }
        }
    }
}
