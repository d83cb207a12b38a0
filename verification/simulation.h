#pragma once
// Simulated trading on the signs of the last verification: the candidate list
// sorted from a verification list, the walk over the dates of a period that
// takes at most one new position a date (the best-ranked usable sign), the exits
// of a position, and the booking of the fixed-amount and the system models for
// buy signs and for short sales.
//
//   <RootFolder>/<EditionName><CalcMode>MogibaibaiSort.CSV   sorted buy candidates
//                                       MogiUriSort.CSV      sorted sell candidates
//                                       MogiKekka.csv        memo of a buy run
//                                       MogiUriKekka.csv     memo of a short-sale run
//
// The candidate list, the period bounds in it and the exits are kept apart so
// that the whole-capital run and the optimisation can use them too.
#include "platform/atomic_file.h"
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

enum class SimModel { FixedAmount, System };

// ---- candidate list ----

// What breaks a tie of priority position within a date: the sign bar's turnover
// (close x volume) or its volume alone.
enum class CandidateTieBreak { Turnover, Volume };

// One line of the sorted list; a dropped line keeps only its empty text.
struct CandidateLine {
    QString text;       // the eleven fields without their blanks, each followed by ","
    QString date;       // the sign date
    int32_t stock = 0;  // registered-list number
    int32_t sign = 0;
    int32_t close = 0;
    int64_t volume = 0;
    int32_t entry = 0;  // the verification's entry price; 0: it did not enter
};

// Line 0 is "sort"; then the dropped lines (empty), then the candidates in
// ascending order of sign date, priority position (the side's block) and the tie
// break, the line text last. The best-ranked candidate of a date comes last.
struct CandidateList {
    std::vector<CandidateLine> lines;
    // Candidates there are, but not one of their signs stands in the priority
    // table (a position holding 0 names no sign), so no run can choose a line.
    bool noSignInTable = false;
    QStringList fileLines() const;
    int count() const { return int(lines.size()); }
};

QString CandidateListPath(const ProgramState &state, TradeSide side);

// Sorts the lines of a verification list (line 0 is its heading). A line is kept
// when its stock is an ordinary one (1 to below StockCount - 2) and its date is not
// the trial bar; an empty line stays empty. A sign missing from the side's block
// of the priority table takes the position of the kept line before it (0 for the
// first). Throws PlatformError naming the line when a line is damaged.
CandidateList BuildCandidateList(const ProgramState &state, const QStringList &listLines, TradeSide side,
                                 CandidateTieBreak tieBreak);

// Frees `data` on a thread of its own: the millions of small blocks of a whole
// market's list take a second or more to free, which a stopped run does not wait for.
template <typename T>
void FreeOnItsOwnThread(T &&data)
{
    std::thread([kept = std::forward<T>(data)] {}).detach();
}

// BuildCandidateList over the list file read block by block (ForEachListLine), so
// that the lines of a whole market are never held as one text. The host's stop
// flag is read between blocks and while the lines are sorted (RunStopped), and
// `progress` told how far the reading has come and when the sort starts. Throws
// PlatformError as ReadCp932Lines does when the file cannot be read, and
// "<path>: " and BuildCandidateList's message for a damaged line. `blockBytes`:
// the bytes read at a time.
CandidateList ReadCandidateList(const ProgramState &state, const QString &path, TradeSide side,
                                CandidateTieBreak tieBreak, qint64 blockBytes = 2 << 20,
                                const ProgressNote &progress = {});

// The sorted list written as WriteCp932Lines writes it, into a temporary beside
// the side's candidate list file (CandidateListPath), block by block with the
// host's stop flag read between blocks (RunStopped) and `progress` told how far
// it has come, and synced. The caller commits it once its run has come to an
// end; dropped uncommitted, the old file stays.
std::unique_ptr<AtomicFile> WriteCandidateListTemporary(const ProgramState &state, const CandidateList &list,
                                                        TradeSide side, const ProgressNote &progress = {});

// The lines of the list around a period: start is one before the first line
// dated on or after `first` (-1 when none), end one before the first line dated
// after `last` (count - tail when none, or when that is line 1). Lines 1 to
// count - tail are scanned. The date walks read up to one line past the end and
// use tail 2; the whole-capital walk stops at the end and uses tail 1, so both
// reach the list's last line.
struct ListPeriod {
    int start = -1;
    int end = 0;
};
ListPeriod FindListPeriod(const CandidateList &list, const QString &first, const QString &last, int tail = 2);

// ---- exits ----

struct ExitRule {
    int32_t holdDays = 0;
    int32_t profitPercent = 0;
    int32_t stopPercent = 0;
    QString stopMode;      // "1" at the stop price, "2" at the close, "3" at the next open
    QString disposalMode;  // "1" at the close, "2" at the next open
};
ExitRule ExitRuleOf(const ProgramState &state);

// The profit target of an entry: above a buy rounded up, below a short cut down.
int32_t ProfitTarget(TradeSide side, int32_t entry, int32_t profitPercent);

// Where a position entered at the open of row 1 of `ctx` ends, looking at rows 1
// to `rows`: price 0 when it found no exit; row is the bar it ends on.
struct TradeExit {
    int32_t price = 0;
    int row = 0;
};
TradeExit FindExit(const CalcContext &ctx, TradeSide side, int32_t entry, int32_t target, int rows,
                   const ExitRule &rule);

// ---- the runs ----

struct SimulationRequest {
    TradeSide side = TradeSide::Buy;
    SimModel model = SimModel::FixedAmount;
};

struct SimulationOptions {
    // Told each group of lines as the memo gets them: blocks of trade lines, the
    // rest with the empty line after them, then the summary.
    std::function<void(const QStringList &lines)> memo;
    // Runs the part after the dialog (the list read and sorted, the walk, the
    // files) and returns when it has ended; empty: on the calling thread. A window
    // runs it on a thread of its own (`memo` is then told on that thread).
    std::function<void(const std::function<void()> &part)> runner;
    // Told what the run does while its list is read, sorted and written, before
    // the memo gets its first lines.
    ProgressNote progress;
};

struct SimulationOutcome {
    QStringList memo;       // the memo at the end (newest first in post mode)
    bool ran = false;       // the dialog was confirmed and the walk began
    bool stopped = false;   // the host's stop flag ended it (between two dates, or while the list was read): no result file
    int trades = 0;         // trade lines written
    QStringList skipped;    // "<number>:<code>" of chosen stocks whose bars could not be read
};

// The counts and sums of a run.
struct SimulationTotals {
    int k = 0, l = 0, u = 0;  // successes, failures, undetermined
    double W = 0, F = 0;      // their percentage sums
    double capital = 0;
    int64_t bars = 0;
};

// The memo of a run: trade lines in blocks, the rest of them with an empty line,
// then the summary.
class SimulationMemo {
public:
    SimulationMemo(int block, const SimulationOptions &options) : block_(block), options_(options) {}
    void trade(const QString &line)
    {
        trades_.append(line);
        pending_.append(line);
        if (pending_.size() == block_)
            hand(pending_);
    }
    void endTrades()
    {
        if (pending_.isEmpty())
            return;
        pending_.append(QString());
        hand(pending_);
    }
    void add(const QStringList &lines)
    {
        QStringList copy = lines;
        hand(copy);
    }
    const QStringList &lines() const { return all_; }
    const QStringList &trades() const { return trades_; }

private:
    void hand(QStringList &lines)
    {
        all_ += lines;
        if (options_.memo)
            options_.memo(lines);
        lines.clear();
    }
    const int block_;
    const SimulationOptions &options_;
    QStringList all_, pending_, trades_;
};

// Characters 5 to 8 of a date text: its month and day.

// The summary lines of a run (the last one the buy overlap).
QStringList SimulationSummary(const ProgramState &state, SimModel model, const SimulationTotals &t, int overlap);

// The walk after the dialog: the sorted list written, the trades, the summary
// and the result file. Throws PlatformError when the verification list cannot
// be read or is damaged (nothing written), a file cannot be written, or a
// summary divides by zero (the lines before it stay in the memo). The sorted list
// replaces the old one once the walk has ended (or an error ends it): a stop
// leaves both files as they were. A list none of whose signs stands in the
// priority table ends with NoSignInTableMessage, nothing written. The host's stop
// flag is read as it stands: the window's run cleared it before the dialog, so
// that a close during the dialog stops the run.
SimulationOutcome RunSimulation(ProgramState &state, const SimulationRequest &request,
                                const SimulationOptions &options = {});

// The menu command: the presets of the model, the
// dialog (`askDialog` shows it modally; the run goes on when SimDialogResult is
// "0" afterwards), the run, and SimRunMode 0 again whatever happened.
SimulationOutcome RunSimulationCommand(ProgramState &state, const SimulationRequest &request,
                                       const std::function<void()> &askDialog, const SimulationOptions &options = {});

// What a stopped run adds to the memo.
extern const QString kSimulationStopped;

// What a run says, in place of a result of no trades, when its list has
// candidates but no sign of theirs stands in the priority table (a fresh
// edition's table holds no buy sign): which table, and how to fill it.
QStringList NoSignInTableMessage(const ProgramState &state, TradeSide side);

// The outcome of a run stopped (RunStopped) while it read, sorted or wrote its
// list: it ran, it stopped, and its memo says so, as options.memo is told.
template <typename Outcome>
Outcome StoppedOutcome(const SimulationOptions &options)
{
    Outcome outcome;
    outcome.ran = true;
    outcome.stopped = true;
    outcome.memo = QStringList{kSimulationStopped};
    if (options.memo)
        options.memo(outcome.memo);
    return outcome;
}

// The outcome of every simulation, the whole-capital run and the optimisation
// whose list has candidates none of whose signs stands in the priority table
// (CandidateList::noSignInTable): each run would trade nothing, so none is made
// and nothing is written. The list is freed on its own thread and the outcome's
// memo says why (NoSignInTableMessage), as `tell` is told; a run that says whether
// it ran or replaces its memo says so. None for any other list, which stays.
template <typename Outcome>
std::optional<Outcome> NoSignInTableOutcome(const ProgramState &state, CandidateList &list, TradeSide side,
                                            const std::function<void(const QStringList &memo)> &tell)
{
    if (!list.noSignInTable)
        return std::nullopt;
    FreeOnItsOwnThread(std::move(list));
    Outcome outcome;
    if constexpr (requires(Outcome o) { o.ran; })
        outcome.ran = true;
    if constexpr (requires(Outcome o) { o.replaces; })
        outcome.replaces = true;
    outcome.memo = NoSignInTableMessage(state, side);
    if (tell)
        tell(outcome.memo);
    return outcome;
}

}  // namespace tilm
