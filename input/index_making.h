#pragma once
// The index making: the three index entries rebuilt over the whole history of
// the bar kind in force. Every ordinary stock is loaded whole once (its signs
// computed); per date the all-stock average (N) gets the rounded means of the
// contributing stocks' prices divided by their BT and of their volumes, the two
// index series (N-1, N-2) keep their prices and get the mean volume truncated to
// one decimal on their own trading days, all three get the breadth counts, and
// the date list gets the number of stocks with a volume that day.
//
// Where it differs from the daily input: a stock counts in the breadth counts
// only on days with an open above 0, and the index series are not counted.
#include "core/index_sums.h"

#include <functional>

namespace tilm {

struct ProgramState;

struct IndexMakingOptions {
    // Stocks loaded at the same time, each in its own calculation context. The
    // sums are still added in list order, so the files do not depend on it.
    // 0: all cores the process may use (LoadThreadsFor).
    int threads = 1;
    // The breadth counts' bounds (the receiving transfer counts from 100 and 200).
    BreadthBands bands;
    // Told the number of each ordinary stock once it is summed.
    std::function<void(int entry)> progress;
};

struct IndexMakingResult {
    bool stopped = false;  // the host's stop flag was set: nothing was written
    int skipped = 0;       // entries whose bars could not be loaded
};

// The whole rebuild. It tests the host's stop flag (as the window's run left it
// when it began) after each stock; a stop writes nothing. An entry whose bars cannot be loaded is
// reported and skipped. Throws PlatformError, before anything is written, unless
// the date list in memory came whole from the file of the bar kind in force; and
// when a file cannot be read or written (files already written stay).
IndexMakingResult RebuildIndexEntries(ProgramState &state, const IndexMakingOptions &options = {});

}  // namespace tilm
