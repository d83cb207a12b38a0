#pragma once
// Fills one registered stock's stored days from a price table copied from a
// quote service's pages: the day table (one day a line, or one value a line and
// seven lines a day) and the members' bulk CSV. Prices come to the current split
// basis through the adjusted close, volumes are divided by the trading unit; days
// the calendar does not hold are passed over. Every line is read before the file
// is rewritten, so a line that cannot be read changes nothing.
#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

enum class DayTableLayout { OneLine, SevenLines };

// Returns true when the stock's file was rewritten (the memo is then cleared).
// Throws the conversion error for a line that cannot be read, before anything
// is written.
bool ImportDayTable(ProgramState &state, DayTableLayout layout, const QString &code, const QStringList &lines);
bool ImportBulkCsv(ProgramState &state, const QString &code, const QStringList &lines);

}  // namespace tilm
