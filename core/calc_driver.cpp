#include "core/calc_driver.h"

namespace tilm {

// The indicators and the rule-set steps arrive with the calculation work; until
// then a load fills the tables and computes nothing.
void CalcBarsFrom(const ProgramState &, CalcContext &, int) {}

}  // namespace tilm
