#include "core/price_limits.h"

#include "core/program_state.h"

namespace tilm {

int32_t PriceLimitWidth(const PriceLimits &limits, int32_t price)
{
    const auto &t = limits.PriceLimitTable;
    for (int r = 1; r <= 35; ++r) {
        if (t[r][1] <= price && price < t[r + 1][1])
            return t[r + 1][2];
    }
    return 0;
}

}  // namespace tilm
