#pragma once
// Today's quotes from one web page per stock into the day quote file: the runs of
// the three quote windows (which stocks each takes, from which page), the pure
// readers of the two kinds of page, the quote hosts and the Allist.csv table.
#include "core/day_quote_file.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tilm {

class HttpClient;
struct ProgramState;

enum class QuoteWindow {
    Y1,  // Allist.csv lines flagged "Y", company pages
    Y2,  // master-list lines flagged "Y", detail pages; the regional run appends
    Y3,  // registered stocks with a "Y" line in Allist.csv, detail pages
};

// Korsel/QuoteHosts.txt: "quote=<base URL>" (detail pages) and "company=<base URL>"
// (company pages), each http or https, a host and an optional port, nothing more.
QString QuoteHostsPath(const ProgramState &state);
// The base URL of the key ("quote" or "company"). Throws PlatformError with
// "<path>が見つかりません" for a missing file or entry and "入力データが不正です: <line>"
// for a line that is not such an entry.
QString ReadQuoteHost(const ProgramState &state, const QString &key);

// Reads every line of Korsel/Allist.csv into state.allistCsv. A missing file is
// reported and leaves the table as it was; returns whether it loaded.
bool LoadAllistCsv(ProgramState &state);

// A code that may go into a page address and the day file: ASCII letters and digits.
bool IsQuoteCode(const QString &code);

// What a page gave for one stock: found is false when the page lacks its label;
// the values are the texts to write ("0" for none).
struct QuoteValues {
    bool found = false;
    QString open = QStringLiteral("0"), high = QStringLiteral("0"), low = QStringLiteral("0"),
            price = QStringLiteral("0"), volume = QStringLiteral("0");
};

// The detail page of a code, prices divided by `priceDivisor` (ties to even),
// the volume by `volumeDivisor` (halves away from zero). Throws PlatformError
// for a value that is no number.
QuoteValues ReadDetailPage(const QString &page, const QString &code, int priceDivisor, int volumeDivisor);
// The company page of a code, likewise.
QuoteValues ReadCompanyPage(const QString &page, const QString &code, int priceDivisor, int volumeDivisor);
// The market a company page gives for the code; nothing when the page lacks the
// code's title or the word "市場".
std::optional<QString> ReadCompanyMarket(const QString &page, const QString &code);
// Whether a market text may go into Allist.dat: no comma, double quote or blank,
// and every character in code page 932.
bool IsStorableMarket(const QString &market);

// The line the progress box shows for row n.
QString QuoteDisplayLine(int n, const DayQuoteRow &row, bool regional);

// How a run talks to its window.
struct QuoteRunBoxes {
    std::function<void(const QString &)> addProgress;  // one entry of the progress box
    std::function<void(const QString &)> addFailure;   // "code,name" of a stock without quotes
    std::function<bool()> closing;                     // the window was closed during the run
};

enum class QuoteRunEnd { Written, Stopped };

// The run of a quote window: every stock taken is fetched and its row made, then
// the day file is written (rewritten, or appended to in the regional run) and,
// for Y1 and Y3, joujouhaisi.csv; RunStepAuto goes from 2 to 3. Any failure
// (hosts, HTTP, a value or divisor that is not usable, no Allist.csv table for Y1
// and Y3, no day file to append to) throws PlatformError naming the code, the
// address and the cause before anything is written; a window closed during the
// run stops it the same way, silently (Stopped).
QuoteRunEnd Today_KabuData(ProgramState &state, HttpClient &http, QuoteWindow window, bool regional,
                           const QuoteRunBoxes &boxes);

// The start button (or "地方Get"): Y3 always runs, Y1 and Y2 only when RunStepAuto
// is 1; a run that ends writes step 4. Errors are shown through the host. Returns
// true when the window is to close (after a run, a stop, or no run), false after an
// error, which leaves the step at 2 and the window open.
bool StartQuoteRun(ProgramState &state, HttpClient &http, QuoteWindow window, bool regional,
                   const QuoteRunBoxes &boxes);

// The market check of the master list ("登録証券確認"): every line whose market is
// not "東１" is looked up on its company page; a changed market is written to
// Allist.dat at once. Throws PlatformError (code, address, cause) on a failure or
// an empty page; the changes made so far stay.
struct MarketCheckBoxes {
    std::function<void(const QString &)> addLine;   // Memo1
    std::function<void(const QString &)> showTime;  // LabeledEdit1
    std::function<bool()> closing;
};
QuoteRunEnd DaysOthersPitCheck(ProgramState &state, HttpClient &http, const MarketCheckBoxes &boxes);

}  // namespace tilm
