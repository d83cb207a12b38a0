// The weekly and monthly rule set is being built; until it lands the driver
// links against these, which leave every bar without a sign.
#include "rules/weekly/weekly_rules.h"

namespace tilm {

void VoskSubCalInit(ProgramState &) {}
void MonthSubCalInit(ProgramState &) {}
void VoskSubCalBar(const ProgramState &, CalcContext &, int) {}
void MonthSubCalBar(const ProgramState &, CalcContext &, int) {}

}  // namespace tilm
