#pragma once
// Trading-unit changes: stored volumes count trading units, so a change of a
// stock's unit rescales its older volumes. The manual factor for one stock, the
// broker's pasted list of unit changes (master list and volumes) and the check
// of such a list against the master list, which changes nothing.
#include "acquisition/split_corrections.h"

namespace tilm {

// Multiplies the volumes of the code's days up to `date` by the factor, with the
// sideways line recomputed. False, with nothing written, for a date later than
// today or before 19830101, an empty factor or a file that cannot be read whole
// (reported). Throws the conversion error for a factor that is no number.
bool ManualVolumeChange(ProgramState &state, const QString &code, const QString &date, const QString &factor);

// The unit-change list with its change date: the master list's units, every
// listed stock's volumes of the whole calendar, then the master list saved.
ListOutcome UnitChangeList(ProgramState &state, PasteCells cells, const QString &date, const QStringList &lines);

// The check of a pasted list: one record a line (cells at blanks) or five lines
// a record. Reports the codes whose master unit is not the new unit "100";
// returns the memo's new text (empty when the input was refused).
enum class UnitListLayout { OneLine, FiveLines };
QStringList UnitCheck(ProgramState &state, UnitListLayout layout, const QString &date, const QStringList &lines);

}  // namespace tilm
