#pragma once
// Simulated trading on the signs of the last verification: the candidate list
// sorted from a verification list, the walk over the dates of a period that
// takes at most one new position a date (the best-ranked usable sign), the exits
// of a position, and the booking of the fixed-amount and the system models for
// buy signs and for short sales.
//
//   <RootFolder>/<EditionName><CalcMode>MogiKekka.csv        memo of a buy run
//                                       MogiUriKekka.csv     memo of a short-sale run
//
// The candidate list (candidate_list.h), the sequence of a run over it
// (candidate_run.h) and the exits are kept apart so that the whole-capital run
// and the optimisation can use them too.
#include "verification/candidate_run.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

enum class SimModel { FixedAmount, System };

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
// leaves both files as they were. A table that holds no sign of the usable range
// (NoUsableSignInTable) ends the run before the list is opened, a list none of
// whose signs stands in the table within that range (NoUsableSignOfList) once it
// is read; the memo says why and nothing is written. The host's stop flag is read as it stands: the window's run cleared
// it before the dialog, so that a close during the dialog stops the run.
SimulationOutcome RunSimulation(ProgramState &state, const SimulationRequest &request,
                                const SimulationOptions &options = {});

// The menu command: the presets of the model, the dialog (`askDialog` shows it
// modally; the run goes on when SimDialogResult is "0" afterwards), the run, and
// SimRunMode 0 again whatever happened.
SimulationOutcome RunSimulationCommand(ProgramState &state, const SimulationRequest &request,
                                       const std::function<void()> &askDialog, const SimulationOptions &options = {});

// What a stopped run adds to the memo.
extern const QString kSimulationStopped;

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
// that can choose no line (NoUsableSignInTable, NoUsableSignOfList): the run
// would trade nothing, so none is made and nothing is written; the outcome's memo
// says why (`said`), as `tell` is told, and a run that says whether it ran or
// replaces its memo says so.
template <typename Outcome>
Outcome NoSignInTableOutcome(const QStringList &said, const std::function<void(const QStringList &memo)> &tell)
{
    Outcome outcome;
    if constexpr (requires(Outcome o) { o.ran; })
        outcome.ran = true;
    if constexpr (requires(Outcome o) { o.replaces; })
        outcome.replaces = true;
    outcome.memo = said;
    if (tell)
        tell(outcome.memo);
    return outcome;
}

// The outcome of a simulation or of the whole-capital run from how its sequence
// over the list ended (RunOverCandidateList): the words of no usable sign, a stop
// outside the walk (both as options.memo is told), or the walk's own (`walked()`).
template <typename Outcome, typename Walked>
Outcome RunOutcome(const CandidateRunEnd &end, const SimulationOptions &options, Walked walked)
{
    switch (end.how) {
    case CandidateRunEnd::NoUsableSign:
        return NoSignInTableOutcome<Outcome>(end.said, options.memo);
    case CandidateRunEnd::Stopped:
        return StoppedOutcome<Outcome>(options);
    case CandidateRunEnd::Walked:
        break;
    }
    return walked();
}

}  // namespace tilm
