#pragma once
// What the divination window shows of its shown day (DATADisp): every condition
// control and label filled from the rule variables of the day, and the screen the
// window copies its controls in and out of.
#include "platform/line_store.h"
#include "statistics/divination_form.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tilm {

struct CalcContext;
struct DivinationState;
struct ProgramState;

// "安値が０なので計算できません": the close 129 bars before the shown day or the
// window low is 0.
extern const QString kDivinationZeroLowMessage;

// Everything of the window but its buttons: the texts of the boxes and labels by
// object name (Edit1 .. Edit46, Label1 .. Label40, Edit12, Edit29, Label35) and the
// relation groups, the memo's lines and whether the memo covers the lower rows.
struct DivinationScreen {
    DivinationForm form;
    // Memo1's lines: a list in memory (what a search leaves, the rule text) or
    // a saved file of millions of lines read from where it lies. The window's
    // memo shows this very store, so an event reads and changes its lines
    // without a copy; a copy of the screen shares it.
    std::shared_ptr<LineStore> memo = std::make_shared<LineStore>();
    bool memoVisible = true;
    // The code whose bars this window loaded last (by the code box or a date
    // command); empty before the first load. "save" names its file after it.
    QString shownCode;
};

// The controls DATADisp fills for the day ctx.CurBar, whose rule variables Lei2
// has set: the candle rows, the ranges and their labels, the run boxes, the
// relation groups, Label35 (`name` cut to 8 characters, then DivShownDate), the
// profit rate and the period. Nothing when the close 129 bars before the day or
// the window low is 0. Throws PlatformError when the window high is 0 (a ratio
// over it).
std::optional<DivinationForm> DivinationDisplay(const CalcContext &ctx, const DivinationState &div,
                                                const QString &name);

// DATADisp on the loaded stock (state.calc, its last bar): empties the memo and
// the command box, then either says kDivinationZeroLowMessage and changes no other
// control (false), or keeps the day's AKKE, AXKE and sign in state.divination and
// puts every text of DivinationDisplay into the screen (true).
bool DATADisp(ProgramState &state, DivinationScreen &screen);

}  // namespace tilm
