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
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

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
// dialog) while the list is read, sorted and written and before each group's
// choice; a stopped run says so (kSimulationStopped) and leaves the sorted list as
// it was. A run that can choose no line says why and writes nothing: a table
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
