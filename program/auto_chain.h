#pragma once
// The automatic chain of the main window (RunStepAuto): the DownLoad command that
// runs from today's quote download through the daily input to the instruction
// scan, and the hand-off with the day-quote tool at start-up.
#include <QString>
#include <functional>

namespace tilm {

struct ProgramState;

// How the chain opens the windows it needs. Each call returns when the window has closed.
struct ChainWindows {
    std::function<void(const QString &quoteWindowClass)> openQuote;
    std::function<void()> openInput;
    std::function<void()> openChart;
    std::function<void(int milliseconds)> wait;
};

// The quote window of the data source: "TFGetYahooY1" for "Nikkei", "TFGetYahooY2"
// for "Yahoo" in "VoskI" and "VoskV", "TFGetYahooY3" for "Yahoo" elsewhere.
QString QuoteWindowClass(const ProgramState &state);

// The DownLoad command. Input and scan follow the download only when the quote
// window finished (step 4), the market is open, today is Monday to Friday and the
// date list does not end with today; the scan only when the input completed.
// Ends at step 9 whatever happened.
void RunDownloadChain(ProgramState &state, const ChainWindows &windows);

// True for the editions that import the day at once when the day-quote tool has
// left "DownloadComplete": "VoskI", "Ul", "Morvek", "PenskI".
bool TakesHandOffInput(const QString &editionName);

// Reads DComplete.txt in the exchange folder and rewrites it with
// "DownloadNonComplete". In the editions of TakesHandOffInput, a marker
// "DownloadComplete" runs the input and, when it completed, the scan; the step
// then ends at 0. Throws PlatformError when the marker cannot be written.
void TakeHandOff(ProgramState &state, const ChainWindows &windows);

}  // namespace tilm
