#pragma once
// The percent and the day-count verification: every sign bar of a range of sign
// codes in a search period, over every registered stock (or one), is entered on
// the next bar by a price rule and judged.
//
//   percent     success: within JudgeBars bars the price moves SuccessPercent
//               in the trade's favour (buy: a high at the target, sell: a low);
//               undetermined when fewer than GraceBars bars follow the entry.
//   day count   exit at the open SellDay bars after the entry bar; success when
//               that open is SuccessPercent better than the entry.
//
// Both write the verification list of their side; the percent one also writes
// the report. Stocks are loaded, judged and their lines encoded on worker
// threads, one calculation context each; the calling thread takes them in list
// order, adds up the totals and hands the lines to a writer thread, so files and
// memo are the same on any number of threads. Both files grow while the run goes
// and replace the old ones only at the end, once they are on the disk; the memo
// reads its lines back from the list (verification lines are never held twice).
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tilm {

struct ProgramState;
struct DateList;
class LineStore;

enum class VerificationKind { Percent, DayCount };

// The date-list positions a search period covers: b the last position dated at
// or before the start (1 when none), c the first dated at or after the end
// (DateCount when none). A trial bar counts as the day after the position before.
struct PeriodPositions {
    int b = 1;
    int c = 0;
};
PeriodPositions FindPeriod(const DateList &dates, int32_t searchStart, int32_t searchEnd);

// The rows every stock loads: the window of BarCount positions ending at CurDay.
struct LoadWindow {
    int curDay = 0;
    int barCount = 0;
};

// What the dialog's settings ask for, once its command has checked them.
struct VerificationRequest {
    VerificationKind kind = VerificationKind::Percent;
    TradeSide side = TradeSide::Buy;
    LoadWindow window;
};

// What the percent command does after its dialog confirmed: the scan minimums
// take the lower bounds and the settings line is saved; the period becomes the
// load window (170 positions before it, 140 after; CurDay set). Empty when
// nothing is to run: an empty period (said through the host), a sign low bound
// outside 0..29999, a price mode outside 1..3 or a side other than 1 or 2.
std::optional<VerificationRequest> PercentRequest(ProgramState &state);
// The same for the day-count command: the settings line is saved only when a
// bound changed a scan minimum; 125 positions pad the period on both sides; an
// empty period ends it silently; it runs for sign low bounds 1..2999.
std::optional<VerificationRequest> DayCountRequest(ProgramState &state);

struct VerificationOptions {
    int threads = 0;  // stocks worked at once; 0: all cores the process may use
    // The memo the run appends to (a window's): the heading, each stock's lines
    // as it is taken, then the closing lines. Without one the run keeps its own.
    // The verification lines are read back from the list, checked against the
    // bytes written; the list changed in place later reads as ChangedFileMessage
    // with the memo's way to show it again (LineStore::setShownAgain).
    std::shared_ptr<LineStore> memo;
};

struct VerificationOutcome {
    std::shared_ptr<LineStore> memo;  // the memo at the end
    bool ran = false;     // false: stopped before the first stock (price mode, grace bars)
    bool stopped = false; // the host's stop flag ended it between two stocks: no file written
    QStringList skipped;  // "<number>:<code>" of the stocks whose bars could not be loaded
};

// The run. It tests the host's stop flag after each stock (as it stands: the
// window's run clears it before the dialog, so that a close during the dialog stops
// the run), and lets events run after each stock and every few milliseconds while
// it waits for a worker, for the writer or, at the end, for the files to reach
// the disk; a stop until the files are in place leaves the old files. Skipped
// stocks are named in one message at the end. Throws PlatformError when a file
// cannot be written (the old files stay).
VerificationOutcome RunVerification(ProgramState &state, const VerificationRequest &request,
                                    const VerificationOptions &options = {});

// "検証を中止しました。ファイルは書き込んでいません。": what a stopped run adds to the memo.
extern const QString kVerificationStopped;

}  // namespace tilm
