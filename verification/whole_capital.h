#pragma once
// The whole-capital buy simulation: one position at a time, each bought with all
// the capital at the verification's own buy price, so the capital compounds from
// trade to trade. It walks the sorted candidate list line by line (a date's
// best-ranked sign wins, ties of position going to the larger volume) and writes
// only the sorted list; its result is the memo.
#include "verification/simulation.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;
struct SignPriorityTable;

// The bars these runs load after a sign; the holding limit is kept within them.
constexpr int kWholeCapitalBars = 126;

// HoldDays within 1 to 125.
int WholeCapitalHoldDays(const ProgramState &state);

// What buying one candidate line comes to, independent of the priority table:
// `entered` when its buy price is above 0 and its stock an ordinary one (the run
// then takes its date as the last date), `traded` when the holding period lies
// inside the date list, starts on or after the period start and the stock has
// bars. `row` is the bar sold on (1 = the buy day), `lastDate` the date before
// which no later sign is taken.
struct WholeCapitalTrade {
    bool operator==(const WholeCapitalTrade &) const = default;
    bool entered = false;
    bool traded = false;
    int buyPos = 0;
    int32_t entry = 0;
    int32_t exit = 0;
    int row = 0;
    int sellPos = 0;
    int32_t lastDate = 0;
};
WholeCapitalTrade ComputeWholeCapitalTrade(const ProgramState &state, CalcContext &ctx, const CandidateList &list,
                                           int line, const ExitRule &rule);

// The trades of the candidate lines numbered `lines` (all of one stock, in any
// order), the same as ComputeWholeCapitalTrade line by line, with one load of
// the stock's records from the first to the last buy day's 126 bars into the
// context's read buffer (no table filled: the exit needs prices and volumes only).
std::vector<WholeCapitalTrade> ComputeStockTrades(const ProgramState &state, CalcContext &ctx,
                                                  const CandidateList &list, const std::vector<int> &lines,
                                                  const ExitRule &rule);

// The sale of a position bought at `entry` on row 1 of `ctx` (rows 1 to 125):
// price (the entry when no price was found) and row.
TradeExit FindWholeCapitalExit(const CalcContext &ctx, int32_t entry, const ExitRule &rule);

// The first date-list position dated after `date` (DateCount + 1 when none).
int FirstPositionAfter(const ProgramState &state, const QString &date);

// The group of a date at line n, which every run's choice reads: g is the number
// of lines of n's date from n on (to `last`) whose volume is above 0, and the
// group is the g lines that follow one another from n, whatever their volumes (a
// line of volume 0 among them leaves one of the date's last lines out). `dateEnd`
// is the line after the last of n's date (within `last`).
struct DateGroup {
    int size = 0;
    int dateEnd = 0;
};
DateGroup DateGroupAt(const CandidateList &list, int n, int last);

// The lines the walk chooses, one after another, over the lines of `period` (none
// when its start is below 0). A line without a date, or dated before the last
// date the trades left, is passed. At any other line n, the group is the date's
// from n on (DateGroupAt, to the period's end). Walking
// the table from its top position down and, at each, the group from its last
// line to its first, every line of that position's sign with a volume above 0 is
// counted, and the `nth` counted is chosen (a sign standing at several positions
// counted at each). A group that counts fewer passes line n alone; after a
// choice the walk goes on after the chosen line, within its date too.
//
// Each line's sign is looked up in the table once, as the line comes into the
// group, which is kept from one line of a date to the next: a count per position
// of the group's lines, in which the nth from the top is found in a few steps,
// and per sign the group's lines in order. A line thus costs a few steps, not
// the table's positions times its group, whatever the table and the list.
class WholeCapitalChoices {
public:
    static constexpr int kEnd = -1;     // the period's lines are walked
    static constexpr int kGoesOn = -2;  // `most` lines passed without a choice

    WholeCapitalChoices(const SignPriorityTable &table, const CandidateList &list, const ListPeriod &period, int nth);

    // The next line chosen from where the walk stands, with no sign taken that is
    // dated before `lastDate`; the walk then stands after it. kGoesOn after `most`
    // lines passed (at least 1), so that a caller can look at its stop and tell its
    // progress in between; kEnd once the period is walked.
    int next(int32_t lastDate, int most);
    // The line the walk stands at.
    int line() const { return n_; }

private:
    int slotOf(int32_t code) const;
    void openGroup(int n);
    void slideTo(int n);
    void enter(int line);
    void leave(int line);
    void addAt(int slot, int64_t count);
    int64_t countAt(int node) const;
    int choose() const;

    const CandidateList &list_;
    const int end_;
    const int nth_;
    int n_ = 0;
    int positions_ = 0;
    // Every distinct code of the table is a slot: its positions, from slotBegin_[s]
    // to slotBegin_[s + 1] in slotPositions_; the slot of each position.
    std::vector<int> slotBegin_, slotPositions_, slotOfPosition_;
    std::vector<int> slotBySmallCode_;
    std::vector<std::pair<int32_t, int>> slotByOtherCode_;  // ascending codes
    // The group: lines up to groupEnd_ share a date; lines lo_ to hi_ are in the
    // counts, and volumes_ lines from lo_ on to groupEnd_ have a volume above 0.
    bool open_ = false;
    int groupEnd_ = -1, lo_ = 0, hi_ = -1, volumes_ = 0;
    // The counts per position, a Fenwick tree over the positions from the top
    // (node i sums positions_ + 1 - i and some below it). A node counts only while
    // its stamp is the group's, so a new group starts without clearing them.
    std::vector<int64_t> tree_;
    std::vector<uint32_t> treeStamp_;
    uint32_t stamp_ = 0;
    int64_t counted_ = 0;
    int topBit_ = 0;
    // The counted lines in order with their slots, from enteredHead_ on; per slot
    // the lines it counted in this group, of which those that left are at the
    // front, so that the nth of its last ones is counted from the back.
    std::vector<std::pair<int, int>> entered_;
    size_t enteredHead_ = 0;
    std::vector<std::vector<int>> slotLines_;
    std::vector<uint32_t> slotStamp_;
};

// The words of the progress line while the walk goes through the sorted list,
// until the memo has its first trade lines.
extern const QString kWholeCapitalWalking;

struct WholeCapitalOutcome {
    QStringList memo;
    bool ran = false;
    bool stopped = false;  // the host's stop flag ended it: the sorted list as it was
    int trades = 0;
};

// The walk after the dialog: the sorted list written, the trade lines (handed to
// options.memo in blocks of 200) and the eight summary lines. Throws
// PlatformError when the list cannot be read or is damaged (nothing written). The
// host's stop flag is read as it stands (the window's run cleared it before the
// dialog) while the list is read, sorted and written, and in the walk every few
// thousand lines and after each trade; a stopped run says so (kSimulationStopped)
// and leaves the sorted list as it was. `options.progress` is told the walk's
// share of the period's lines (kWholeCapitalWalking) until the memo's first
// lines. A run that can choose no line says why and writes nothing: a table
// that holds no sign at all before the list is opened, a list none of whose
// signs stands in the table once it is read (NoUsableSignInTable and
// NoUsableSignOfList, with every sign usable).
WholeCapitalOutcome RunWholeCapital(ProgramState &state, const SimulationOptions &options = {});

// The menu command: run mode 0, the dialog
// (`askDialog`; the run goes on when SimDialogResult is "0"), the run, and the
// profit target as it was before the dialog once the run is over.
WholeCapitalOutcome RunWholeCapitalCommand(ProgramState &state, const std::function<void()> &askDialog,
                                           const SimulationOptions &options = {});

}  // namespace tilm
