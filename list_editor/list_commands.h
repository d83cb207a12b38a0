#pragma once
// The three list commands of the text-list editor, each a plain function from
// the text's lines to the new lines. A command that cannot finish throws
// PlatformError before anything is returned, so the caller's text stays as it was.
#include "core/helpers.h"

#include <QString>
#include <QStringList>

namespace tilm {

// Fields 1..n of a comma line by position; field n carries the rest of the line
// from its start, commas included. Fields past the end of the line are empty:
// a short line never takes a field of another line.
FieldArray FileCut(int n, const QString &line);
// The text with every blank (" ") removed.
QString SpaceDel(const QString &text);

// The sort dialog's question, the caption its box is named by in messages.
inline const QString kSortColumnCaption = QStringLiteral("何列を優先しますか？");
// The column typed into the sort dialog. Throws PlatformError naming the text
// and the box when it is not a whole number.
int ParseSortColumn(const QString &text);

// "ソート": column 1 orders whole lines; a column c above 1 orders the lines by
// their field c with its blanks removed (lines with equal keys by the whole
// line). Keys are text: "1301" < "1305" < "130A". Comparison ignores case and
// follows the user's locale. A column below 1 returns the lines unchanged.
QStringList SortByColumn(const QStringList &lines, int column);

// "Ａｌｌｉｓｔダブり削除" on master-list lines (flag, code, name, divisor, unit,
// market): of the lines with the same flag and code the first in text order
// stays, ideographic spaces are removed, lines without a code are dropped, and
// the rest is ordered by code: digits by value, codes with letters as text of
// the same length ("1301" < "130A" < "1310"). Throws PlatformError for a code
// that holds anything but ASCII letters and digits (naming its line in the text,
// MemoBadCodeMessage), and when no line is left.
QStringList RemoveAllistDuplicates(const QStringList &lines);

// "出来高ソート" on quoted day-quote lines: ascending by the volume (field 7
// without its quotes) read as a number; empty lines go first. Throws
// PlatformError naming the line in the text (MemoNoVolumeMessage) when a volume
// is not a number (a master-list line, a plain unquoted day quote file).
QStringList SortByVolume(const QStringList &lines);

}  // namespace tilm
