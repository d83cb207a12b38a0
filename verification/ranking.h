#pragma once
// The success-rate ranking of the signs of the last verification list of the
// bar kind in force, and the sign priority table built from it.
//
// Every sign code with at least one decided sign gets one ranking line: a sort
// key (win rate, then decided count per win bar, then decided count, then the
// smaller code later), a comma, and what a person reads ("10020 (4買75.0％1.75日)").
// The lines go in ascending code order to Asort in the exchange folder, are read
// back and sorted as text, so the best sign is the last line.
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tilm {

struct ProgramState;

// What one sign code gathered from a list.
struct SignTally {
    int32_t decided = 0;
    int32_t wins = 0;
    int64_t winBars = 0;  // bars to success summed over the wins (a damaged list may hold any)
};

// <KorselFolder>/Asort
QString AsortPath(const ProgramState &state);
// "日足買指示順位D1", "週足買指示順位W", "月足売指示順位M" ...
QString RankingTitle(const ProgramState &state, TradeSide side);
// The ranking line of one sign code (its tally has at least one decided sign).
QString RankingLine(const ProgramState &state, TradeSide side, int32_t code, const SignTally &tally);

struct Ranking {
    QString title;
    QStringList lines;  // every ranking line, sorted: the best sign last
};

// Reads the list of the side a block at a time (ForEachListLine: `progress` told
// how far it has come), writes Asort and returns it sorted. Throws PlatformError
// when the list cannot be read or holds a damaged line, and RunStopped when the
// host's stop flag is set while it is read; Asort is not touched then.
Ranking BuildRanking(ProgramState &state, TradeSide side, const ProgressNote &progress = {});

// The title, then the text after the key of every line from the first shown on
// (`shown` best lines; all when negative).
QStringList RankingMemoLines(const Ranking &ranking, int shown = -1);

// How many of the best lines the ranking commands show.
inline constexpr int kShownRankingLines = 3000;

inline const QString kD2PriorityRefusal = QStringLiteral("D2ではこの操作は許可されていません。");

// The priority commands: the ranking of the side written into its block of the
// sign priority table (best sign at the block's top, the rest of the block 0)
// and the table saved. The new block is built in a copy and installed only once
// the ranking stands, so a list that cannot be read leaves table and file as they
// were (PlatformError thrown), and so does a stop while it is read (RunStopped).
// A ranking longer than its block keeps the best lines that fit. Returns the
// memo's lines; the buy block in D2 is refused through the host and returns nothing.
QStringList BuyPriorityFromRanking(ProgramState &state, const ProgressNote &progress = {});
QStringList SellPriorityFromRanking(ProgramState &state, const ProgressNote &progress = {});

}  // namespace tilm
