#pragma once
// A pass over many stocks on several threads whose results are still taken in
// list order: each stock is worked in a calculation context of its own
// (typically a whole load and whatever is read from it), and the caller takes
// the stocks strictly in the order 1, 2, ..., so that sums and files come out
// the same as a serial run. The ordered pool of platform/ordered_work.h with a
// context as each slot's scratch.
#include "core/calc_context.h"
#include "platform/ordered_work.h"

namespace tilm {

template <typename Result>
class OrderedLoads : public OrderedWork<Result, CalcContext> {
public:
    using OrderedWork<Result, CalcContext>::OrderedWork;

    // The context item k was worked in (after take(k)).
    const CalcContext &context(int k) { return this->scratch(k); }
};

}  // namespace tilm
