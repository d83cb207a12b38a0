#pragma once
// The divination conditions both benchmark programs search with.
#include "core/program_state.h"
#include "statistics/divination_form.h"

namespace tilm {

// The divination search (確率計算) with every range open, period 123 and 5 %: LCN=
// and LCN2= 1, AXKEO ">" KKE, no candle row, every relation ignored, so its
// cost is the whole-history load of every stock and the tests of every day.
DivinationForm OpenDivinationForm(const ProgramState &state);

}  // namespace tilm
