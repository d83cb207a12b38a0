#pragma once
// A buy verification list made up on a generated market, for timing the
// simulations: `lines` lines over `signs` sign codes drawn from 10001..19200, at
// stocks and dates drawn from a seed, the close and volume of the sign bar and
// the next bar's open as the entry, as a verification writes them (stock by
// stock, dates ascending). The codes also go to the top of the buy block of the
// priority table in a drawn order, every other buy position left 0.
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tilm {

struct ProgramState;

struct SampleBuyList {
    QStringList lines;            // line 0 "NonSort"
    std::vector<int32_t> codes;   // the sign codes, best first as placed in the table
};

SampleBuyList MakeSampleBuyList(const ProgramState &state, int lines, int signs, uint64_t seed);

// The codes from position SignPriorityCount down, the rest of the buy block 0.
void PlaceAtTopOfBuyBlock(ProgramState &state, const std::vector<int32_t> &codes);

// The default order (as 優先順位解除 leaves it: a code at every position) with the
// codes put every `step` positions from position SignPriorityCount down, each
// trading places with the code that stood there: a full buy block in which most
// codes are no line's.
void SpreadInBuyBlock(ProgramState &state, const std::vector<int32_t> &codes, int step);

}  // namespace tilm
