#pragma once
// The divination window's events without the window: its creation, the code box
// (Edit12Change), the command box (Edit29Change) and the rule writer
// (writeprogram). Each works on the screen the window copies its controls into
// and back out of; messages go through the host.
#include "statistics/divination_display.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tilm {

struct ProgramState;

// "銘柄がありません。": a 4-digit code above 1000 that is not registered.
extern const QString kDivinationNoStockMessage;

// FormCreate: the profit rate 5 and the period 123 again, the daily bars of the
// first daily rule set (CalcMode 1, SelectBarKind), which also puts CurDay on the
// last date. The window empties Label35 itself.
void DivinationFormCreate(ProgramState &state);

// The code box changed to `text` (also in screen.form's Edit12). DivCode := text.
// A text of 4 characters above 1000 that is registered loads its last 260 bars up
// to CurDay and shows the last of them (DATADisp); one that is not registered says
// kDivinationNoStockMessage. Bars that do not load (a missing or short file, fewer
// than 260 positions) give the skipped-stock message and leave the shown day and
// the controls as they were. Throws PlatformError when 4 characters are no number.
// Returns whether a day was shown.
bool DivinationEdit12Change(ProgramState &state, DivinationScreen &screen, const QString &text);

// The command box changed to `text` (also in screen.form's Edit29); acts when the
// whole text is a command:
// - "f" + yyyymmdd (above 19830630, not after today): the first market day on or
//   after it, searched from position 105 up to the one before CurDay, becomes the
//   shown day of the stock in Edit12 (260 bars ending there); a day that is not
//   found or bars that do not load change nothing and the box keeps its text;
// - "F" + yyyymmdd + the code in Edit12: the memo := that saved file of Divin;
// - "save": the memo written to Divin/F<shown date><shown code>; only after bars
//   were loaded in this window;
// - "reshow": the memo := Divin/Fshow (the box keeps its text);
// - in editions whose name does not begin "TilmI": "memo1.visible:=true" and
//   "memo1.visible:=false" show and hide the memo, "write" runs writeprogram (the
//   box keeps its text).
// A file that does not exist says NotFoundMessage and the memo keeps its text.
// A file shown in the memo stays where it lies: its lines are found on a thread
// of their own while events run (ReadFileIntoStore), and "save" writes such a
// memo a piece at a time, events running between. `busy` is told true before
// and false after such work, so the window can hold its controls meanwhile. A
// close during the reading (the host's stop flag) leaves the lines found so far.
// Throws PlatformError for "f" and 8 characters that are no number, a file that
// cannot be read or written, and writeprogram's conversions.
void DivinationEdit29Change(ProgramState &state, DivinationScreen &screen, const QString &text,
                            const std::function<void(bool)> &busy = {});

// The rule text of the current conditions (seven lines) and "ASB12=" + the shown
// day's sign, as writeprogram appends them to the memo. Throws PlatformError when
// LCN=, LCN2= or the AX/AK boxes hold no number.
QStringList DivinationRuleText(const DivinationForm &form, const DivinationState &div);

// writeprogram: the rule text appended to the memo; nothing on a conversion error
// (thrown).
void writeprogram(ProgramState &state, DivinationScreen &screen);

}  // namespace tilm
