#pragma once
// What every simulation, the whole-capital run and the optimisation do with their
// verification list, in one sequence: the answer when they could choose no line,
// the list read and sorted, the sorted list written to its temporary, the run's
// own walk, and the sorted list put in place of the old one (or left as it was).
// The runs differ only in what they hand it: the side, the tie break, the signs
// they may trade, a change of the sorted lines, the walk and the files they write
// after it.
#include "verification/candidate_list.h"

#include <QStringList>
#include <cstdint>
#include <functional>

namespace tilm {

struct ProgramState;

// The sign codes a run may trade. A fixed-amount or system run takes those of the
// dialog's 使用指示の範囲 (UsableSignLow..UsableSignHigh, both included; a high end
// below 1 takes every sign); the whole-capital run and the optimisation, whose
// dialog has no range, take every sign.
struct UsableSigns {
    bool ranged = false;
    int32_t low = 0, high = 0;
    bool contains(int32_t code) const { return !ranged || (code >= low && code <= high); }
};
UsableSigns DialogUsableSigns(const ProgramState &state);

// What a run says in place of a result of no trades when it can choose no line:
// a candidate is chosen only when its sign stands in the priority table
// (positions 1 to SignPriorityCount, both blocks) and `usable` takes it. The words
// name the table and the range, say whether the range is why, and how to go on.
// Empty when the run may choose a line.
//
// Before the list is read: no position of the table holds a sign (a code from 10
// on; 0 and the trend classes name none) that `usable` takes. Nothing of the
// list is needed for that, so a table of a first start with the dialog's first
// range (1 to 800) is answered before the list is opened.
QStringList NoUsableSignInTable(const ProgramState &state, TradeSide side, const UsableSigns &usable);
// Once the list is read: it has candidates, and not one of their signs stands in
// the table with `usable` taking it (CandidateList::signsInTable).
QStringList NoUsableSignOfList(const ProgramState &state, TradeSide side, const UsableSigns &usable,
                               const CandidateList &list);

// The optimisation's words when its passes would compare nothing, as its start
// position (where `startSign` stands, else the table's top) holds no code or lies
// below the buy block: the buy block (above SignPrioritySplit) holds no sign, as
// after a first start, and how to fill it; else that `startSign` is none of its
// signs, and which to type.
QStringList NothingToReorder(const ProgramState &state, int32_t startSign);

// What a run hands the sequence.
struct CandidateRun {
    TradeSide side = TradeSide::Buy;
    CandidateTieBreak tieBreak = CandidateTieBreak::Turnover;
    UsableSigns usable;
    // Told how far the list's reading, sort and write have come.
    ProgressNote progress;
    // Changes the sorted lines before they are written; none: written as sorted.
    std::function<void(CandidateList &list)> reshape;
    // The run's walk over the sorted list; false when the host's stop ended it
    // (the sorted list then stays as it was). It may free the list once it no
    // longer needs it.
    std::function<bool(CandidateList &list)> walk;
    // What the run writes once the walk has ended and the sorted list has taken
    // its place; none: nothing more.
    std::function<void()> finish;
};

// How the sequence ended: the walk was made (it may have stopped; the run's own
// outcome says), the host's stop came before or outside it (RunStopped; nothing
// written), or the run can choose no line (`said`: why, NoUsableSign...; nothing
// written).
struct CandidateRunEnd {
    enum { Walked, Stopped, NoUsableSign } how = Walked;
    QStringList said;
};

// The sequence over the list at `path`: no list is opened when the table answers;
// the sorted list takes the old one's place when the walk has ended, and also when
// an error ends the walk (the sorted list was complete before it); a stop, and a
// list changed under the run (ChangedListError), leave the old one. Throws PlatformError when the list cannot be read or is damaged,
// or when the walk or `finish` throws it. The memory the run freed goes back to
// the system at the end (GivesFreedMemoryBack).
CandidateRunEnd RunOverCandidateList(ProgramState &state, const QString &path, const CandidateRun &run);

}  // namespace tilm
