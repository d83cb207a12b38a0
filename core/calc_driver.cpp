#include "core/calc_driver.h"

#include "core/date_list.h"
#include "core/program_state.h"
#include "core/work_settings.h"
#include "rules/weekly/weekly_rules.h"

namespace tilm {

// The daily rule sets arrive with the calculation work; until then a daily mode
// initialises no rule set, and the weekly and monthly modes initialise theirs.
bool SelectBarKind(ProgramState &state)
{
    BarKindState &kind = state.barKind;
    kind.RuleModuleName.clear();
    if (kind.CalcMode == 3 && state.folders.EditionName.startsWith(QStringLiteral("Tilm")))
        kind.RuleModuleName = QStringLiteral("qemt");
    if (kind.CalcMode == 0)
        VoskSubCalInit(state);
    else if (kind.CalcMode == -1)
        MonthSubCalInit(state);
    kind.DailyFlag = (kind.CalcMode == 0 || kind.CalcMode == -1) ? 0 : 1;
    const bool loaded = LoadDateList(state);
    state.dates.CurDay = state.dates.DateCount;
    SaveWorkSettings(state);
    return loaded;
}

// The indicators and the rule-set steps arrive with the calculation work; until
// then a load fills the tables and computes nothing.
void CalcBarsFrom(const ProgramState &, CalcContext &, int) {}

}  // namespace tilm
