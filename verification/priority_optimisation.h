#pragma once
// The priority optimisation by simulation: from a start position in the buy part
// of the sign priority table downward, each sign is moved up one position at a
// time and keeps the move while a whole-capital run of the buy verification list
// (principal 100, no fee) does not end below the best asset multiple seen so far.
// While the accepted order moves on, the priority file is rewritten at most once a
// second, and always after the last comparison, when the command is stopped and
// before an error ends it: a stop leaves the last accepted order on disk, a crash
// at most the comparisons of the last second, which the next run repeats.
//
// A comparison run depends on the table only through which line each group of a
// date chooses, so the trade of every candidate line is computed once per
// command, and an exchange of two adjacent signs is replayed only from the first
// group whose choice it can change.
#include "verification/simulation.h"
#include "verification/whole_capital.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tilm {

struct ProgramState;
struct SignPriorityTable;

extern const QString kOptimisationQuestion;
// What a stopped command adds to the memo, and after a comparison the table kept.
extern const QString kOptimisationStopped;
extern const QString kOptimisationKept;
// What the window says once it has closed on a stop after a comparison: those two
// lines and the priority file that holds the order, which nobody sees in the
// memo of a window that is gone.
QString OptimisationKeptNotice(const ProgramState &state);

// The candidate list of the optimisation: the whole-capital list with each line
// rewritten in its own place: line 0 "sort" (over the first sorted line) and the
// heading, which sorts last, a line of eleven commas.
CandidateList OptimisationList(const ProgramState &state, const QStringList &listLines);

// The outcome of one comparison run.
struct ComparisonTotals {
    double capital = 100;
    int wins = 0, losses = 0, trades = 0;
    double winSum = 0, lossSum = 0;
    int32_t lastDate = 0;
};

// The words of the progress line while the fast engine looks over the lines
// before the trades, and while it works out the trades of every line.
extern const QString kPreparingCandidateTrades;
extern const QString kComputingCandidateTrades;

// The lines whose trades are worked out at a time: their stocks' lines are held
// by stock meanwhile (16 MB), and each stock's bars read once for them.
inline constexpr int kCandidateTradeLines = 1 << 22;

// The trade of every candidate line a group can choose (a line with a date and a
// volume above 0; the others and line 0 stay empty), by number: the lines taken
// `linesAtOnce` at a time, each stock's bars loaded once for all its lines among
// them, the stocks on `threads` threads (0: all cores the process may use). The
// same as ComputeWholeCapitalTrade line by line. `progress` is told how far the
// stocks have come.
std::vector<WholeCapitalTrade> CandidateTrades(const ProgramState &state, const CandidateList &list,
                                               const ExitRule &rule, int threads = 0, const ProgressNote &progress = {},
                                               int linesAtOnce = kCandidateTradeLines);

// A way to make the comparison runs of one command over one list.
class ComparisonEngine {
public:
    virtual ~ComparisonEngine() = default;
    // The run with `table` as it stands. After the base run every run follows the
    // exchange of positions k and l = k + 1 (the sign now at l moved up).
    virtual ComparisonTotals run(const SignPriorityTable &table, int k, int l, bool base) = 0;
    // Whether the exchange of the last run stands (else the table is back as before).
    virtual void settle(bool stands) = 0;
    int walks = 0;  // runs that walked the list
};

// The fast engine: every line's trade computed up front on `threads` threads
// (0: all cores the process may use; `progress` told how far), comparisons
// replayed from the first group they change.
std::unique_ptr<ComparisonEngine> MakeFastComparison(const ProgramState &state, const CandidateList &list,
                                                     int threads = 0, const ProgressNote &progress = {});
// The plain one: walks the table for every group and loads bars for every trade.
std::unique_ptr<ComparisonEngine> MakeLiteralComparison(const ProgramState &state, const CandidateList &list);

// The seven summary lines of a comparison run at positions cur and k.
QStringList ComparisonSummary(const ProgramState &state, const ComparisonTotals &t, int cur, int k);

struct OptimisationOptions {
    // The memo as it stands, at most a few times a second and at the end.
    std::function<void(const QStringList &memo)> show;
    bool literal = false;  // the plain engine
    int threads = 0;
    // Told the table each time it was saved.
    std::function<void(const std::vector<int32_t> &table)> saved;
    // Milliseconds of a steady clock, which spaces the writes; empty: the machine's.
    std::function<qint64()> clockMs;
    // Runs the part after the dialog (the list read and sorted, the passes) and
    // returns when it has ended; empty: on the calling thread. A window runs it on a
    // thread of its own (`show` is then told on that thread).
    std::function<void(const std::function<void()> &part)> runner;
    // Told what the command does before its passes show their first memo: the
    // list read, sorted and written, the trades worked out.
    ProgressNote progress;
};

struct OptimisationOutcome {
    QStringList memo;
    bool replaces = false;  // memo is the whole memo; else lines to add to it
    bool stopped = false;
    int candidates = 0;  // candidate lines, whose trades the fast engine works out first
    int comparisons = 0, accepted = 0, walks = 0, writes = 0;
    double precomputeSeconds = 0, compareSeconds = 0, writeSeconds = 0;
    double bestMultiple = 0;
};

// From the missing-list check to the end of the passes (no time lines). Throws
// PlatformError for a damaged list or a start sign that is no number. The host's
// stop flag (as it stands: the window's run cleared it before the question) is read
// while the list is read and the trades worked out, and after each comparison: a
// stop leaves the sorted list as it was and the priority file with the last
// accepted order, and the memo says so. A table that holds no sign at all
// (before the list is opened) and a list none of whose signs stands in the table
// are said (NoUsableSignInTable, NoUsableSignOfList), nothing compared or written.
OptimisationOutcome RunPriorityOptimisation(ProgramState &state, const OptimisationOptions &options = {});

// The menu command: the question, the dialog with
// its start-sign field (`askDialog`), the passes, and the start and end time lines.
OptimisationOutcome RunPriorityOptimisationCommand(ProgramState &state, const std::function<void()> &askDialog,
                                                   const OptimisationOptions &options = {});

}  // namespace tilm
