#include "core/calc_driver.h"

#include "core/date_list.h"
#include "core/program_state.h"

namespace tilm {

// The rule-set initialisations, the settings line and the indicators arrive with
// the calculation work; until then the bar kind selects its files and date list
// and a load fills the tables and computes nothing.
bool SelectBarKind(ProgramState &state)
{
    const int32_t mode = state.barKind.CalcMode;
    state.barKind.DailyFlag = mode == 0 || mode == -1 ? 0 : 1;
    const bool loaded = LoadDateList(state);
    state.dates.CurDay = state.dates.DateCount;
    return loaded;
}

void CalcBarsFrom(const ProgramState &, CalcContext &, int) {}

}  // namespace tilm
