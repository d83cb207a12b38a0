#pragma once
// Upkeep of the calendar and of whole bar files: dropping the last date of the
// calendar, blanking a stock's bars between two dates, and copying the daily
// store between two editions' data roots (send, and receive with the index
// entries rebuilt). The windows that take the typed texts are in ui/.
#include <QString>
#include <functional>

namespace tilm {

struct ProgramState;

// The calendar date at a typed position; empty for a text that is no number or
// a position outside 1..DateCount.
QString DateAtTypedPosition(const ProgramState &state, const QString &typed);

// Takes the last date off the calendar of the bar kind in force when the typed
// number is exactly DateCount - 1 and rewrites the list (the bar files keep their
// records). False for any other number. Throws PlatformError for a text that is
// no number, and (first) unless the calendar in memory came whole from the bar
// kind's file.
bool DropLastDate(ProgramState &state, const QString &typed);

// Blanks the bars of the ordinary entry with this code whose dates lie between
// `from` and `to` (texts, inclusive; the trial bar never) in the file of the bar
// kind in force, and rewrites it. False, with nothing written, for a code that is
// not an ordinary entry's, and for a file missing or shorter than the calendar
// (reported). Throws PlatformError, writing nothing, unless the calendar in
// memory came whole from the bar kind's file.
bool ClearStockDates(ProgramState &state, const QString &code, const QString &from, const QString &to);

// The same folder, however it is written (a trailing separator, "..", a link).
bool SameFolder(const QString &a, const QString &b);

enum class TransferOutcome {
    Copied,         // every source file there was is copied
    SameFolder,     // source and target are one folder: nothing copied
    Refused,        // the input was refused with a message: nothing copied
    TargetMissing,  // the target's daily folder does not exist (reported): nothing copied
};

// The send: `first` "C" + code copies that code's daily file only; otherwise
// `first` and `last` (empty: `first`) are registration numbers and the daily
// files of those entries (last raised to first; numbers outside 1..N passed over)
// are copied, then the daily calendar. A missing source file is passed over.
// Throws PlatformError for a number that is no number or a copy that fails, and,
// with nothing copied, while this edition's store (when it is the source) or the
// target's holds a rewrite that stopped half way and cannot be finished, or once
// this edition's was finished behind the lists the program read.
TransferOutcome SendDailyFiles(ProgramState &state, const QString &first, const QString &last,
                               const QString &sourceRoot, const QString &targetRoot);

struct ReceiveOptions {
    std::function<void(int entry)> copied;   // after each registered entry's file
    std::function<void()> indexing;          // before the index entries are rebuilt
    std::function<void(int entry)> summed;   // after each ordinary entry of the rebuild
    int threads = 1;                         // stocks the rebuild loads at once
};

// The receive: the daily calendar and the daily file of every registered entry
// from `sourceRoot` into this edition's data root, then the daily calendar
// reloaded and the three index entries rebuilt from the copied store, with the
// breadth counts from 100 and 200. In a weekly or monthly mode the first daily
// mode is in force for the rebuild and the mode is put back afterwards. The new
// daily folder is made beside the old one and swapped in at the end, so a kill or
// a failure (PlatformError) leaves the old store whole; a received calendar that
// does not load is reported and changes nothing (Refused).
TransferOutcome ReceiveDailyFiles(ProgramState &state, const QString &sourceRoot, const ReceiveOptions &options = {});

}  // namespace tilm
