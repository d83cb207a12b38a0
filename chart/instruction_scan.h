#pragma once
// The instruction scan: every registered entry's sign at the current date-list
// position, kept when it is positive, listed in the sign priority table and the
// close and volume reach the scan minimums, ranked by the sign's priority
// position (turnover breaking ties), and written as the two instruction files.
#include "core/sign_priority.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace tilm {

struct ProgramState;
struct ScanBounds;
struct SignPriorityTable;

// The key line of a stock: (position + 100000)(sign + 100000), the turnover
// offset by 10^12, the registered number, the close and volume / 10.
QString KeyLine(int position, int32_t sign, double volume, int32_t close, int stock);
// The key line of a stock that qualifies: sign above 0 and in the table, close
// and volume at least the bounds; nothing otherwise.
std::optional<QString> QualifyingKeyLine(const ScanBounds &bounds, const QHash<int32_t, int> &positions, int stock,
                                         int32_t sign, int32_t close, double volume);
// The line of the script list for the stock of `keyLine` ranked `rank`, with its code.
QString ScriptLine(int rank, const QString &keyLine, const QString &code);

// The key list in its written order: the empty first line, then the key lines
// in ascending text order (the best-ranked stock last).
QStringList RankedKeyList(QStringList keyLines);
// The script list: the key lines from the last to the second, ranked 1, 2, ...
QStringList ScriptLines(const ProgramState &state, const QStringList &keyList);

struct ScanOutcome {
    QStringList keyList;     // ranked, with the empty first line
    bool stopped = false;    // the stop button ended the loop
    QStringList skipped;     // "<number>:<code>" of the entries whose bars could not be loaded
};

// Loads every registered entry 1..StockCount at CurDay (`barCount` rows) and
// collects the key lines. `afterEach(i)` runs after entry i (the window's
// progress and pending events); the host's stop flag (which the window's run
// cleared when it began) ends the loop after the entry being scanned. An entry whose bars cannot be
// loaded is left out and named in `skipped`.
ScanOutcome ScanInstructions(ProgramState &state, int barCount, const std::function<void(int)> &afterEach);

// Rewrites both instruction files: the key list (code page 932, CR LF) and the
// script list as rich text. Throws PlatformError when a file cannot be written.
void WriteInstructionFiles(const ProgramState &state, const QStringList &keyList, const QStringList &scriptLines);

}  // namespace tilm
