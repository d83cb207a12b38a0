#pragma once
// The exchange's daily price-limit width by price band (Zaimu/Nehabaseigenhyo).
#include <cstdint>

namespace tilm {

struct PriceLimits;
struct ProgramState;

// The width of the band that holds `price`; 0 at or above the last bound, or for
// a negative price.
int32_t PriceLimitWidth(const PriceLimits &limits, int32_t price);

}  // namespace tilm
