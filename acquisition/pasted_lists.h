#pragma once
// What the corrections and imports driven by pasted lists share: the cells of a
// line copied from a browser table, the registered codes a list may name, a
// stock's bar file of the bar kind in force read whole before anything is
// changed, and the sideways line recomputed after its prices moved.
#include "core/bar_record.h"
#include "core/helpers.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tilm {

struct CalcContext;
struct DateList;
class Host;
struct MasterList;
struct ProgramState;
struct RegisteredList;

// How the cells of a pasted table are separated: tabs ("MSEdge") or blanks ("IE").
enum class PasteCells { Tabs, Blanks };

FieldArray SplitPastedLine(PasteCells cells, int n, const QString &line);

// The ending of every refusal of a list: nothing has been changed.
QString NothingDoneMessage();

// The two checks every list command makes first: a date of eight characters
// (else `dateMessage`) and a memo with a line (else `pasteMessage`). False once
// one has been reported.
bool ListInputReady(Host &host, const QString &date, const QStringList &lines, const QString &dateMessage,
                    const QString &pasteMessage);

// "<n>ヶ所データの不正があり、終了します。" and the closing refusal.
void ReportBadListLines(Host &host, int bad);

// True when one of the ordinary entries 1..N-2 (N = StockCount) has the code.
bool IsListedStockCode(const RegisteredList &list, const QString &code);

// The records 1..DateCount of the code's file of the bar kind in force. False,
// reported ("<code>のデータを読み込めません。"), when the code cannot name a
// file or the file is missing or shorter than the calendar.
bool ReadWholeStock(const ProgramState &state, const QString &code, std::vector<TBarRecord> &records);

// The records as rows 1..n of a clean context (row 0 zeros).
void FillWholeStock(CalcContext &ctx, const QString &code, const std::vector<TBarRecord> &records);

// Row 1's sideways line from its open, then the line moved day by day to row n.
void RecomputeSidewaysFromOpen(CalcContext &ctx, int n);

// The calendar position of the date, or of the last real date before it; 0
// when the date lies before the first or after the last real date.
int PositionOnOrBefore(const DateList &dates, const QString &date);

// True when the memo holds no line with anything but blanks.
bool IsEmptyPaste(const QStringList &lines);

// A list's year/month/day date as yyyymmdd; empty when it cannot be read.
QString PastedSlashDate(const QString &text);

// The first master-list line (1-based) with the code; 0 when there is none.
int MasterLineOfCode(const MasterList &master, const QString &code);

// A real number as typed ("0.5", " 2"); throws the conversion error otherwise.
double ReadReal(const QString &text);

}  // namespace tilm
