#pragma once
// The work behind the master-list editor: the editor shows Allist.dat as plain
// text lines and reorders them with three commands (plain sort, duplicate
// removal ordered by code, order by volume). Each command takes the memo's lines
// and returns the new lines, so the window replaces its text only when the
// command succeeded.
#include "core/helpers.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tilm {

class Host;
struct ProgramState;

// Cuts a text at commas into fields 1..n (entry 0 empty): field i (i < n) is the
// text before the next comma, or empty when the rest holds no comma (the rest
// then stays whole); field n is what remains. When the rest runs out before
// field n - 1 the cut stops, and the fields it did not reach are empty: a short
// line never carries fields of another line.
FieldArray AllistCutFields(int n, const QString &text);

// The lines of the editor's text; a final line end adds no empty line.
QStringList AllistMemoLines(const QString &text);

// The plain sort of the editor is SortTextLines (core/text_order.h).

// Sorts, empties every line whose flag and code repeat the line before it,
// normalises every line (NormalizeStockName: upper case, blanks and "・" gone;
// a line holding "?" is shown through the host and kept), drops the lines
// without a code and orders the rest by code (StockCodeKey: digits by value,
// "130A" between "1309" and "1310"), lines of one code in text order. Throws
// PlatformError when a code holds anything but ASCII letters and digits, naming
// its line in `lines` (from 1). When no line is left it says so through the
// host and returns nothing; the caller keeps its text.
//
// The commands name a line by its place in the editor's text, never as a line
// of the file: the text may have been edited or sorted since it was read.
std::optional<QStringList> AllistRemoveDuplicates(Host &host, const QStringList &lines);

// Orders pasted day-quote lines by their quoted seventh field read as a number
// (thousands separators allowed), smallest first, lines of equal volume in text
// order. Throws PlatformError when a line holds no volume there (a master-list
// line, say), naming its line in `lines` (from 1): the command is for day-quote
// lines, the text itself is not damaged.
QStringList AllistSortByVolume(const QStringList &lines);

// Writes the editor's lines to the file (AllistPath) and reloads the
// program-wide master list from it (LoadAllist). Throws PlatformError when the file cannot be written.
void AllistEditorSave(ProgramState &state, const QString &path, const QStringList &lines);

}  // namespace tilm
