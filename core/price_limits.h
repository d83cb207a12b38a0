#pragma once
// The exchange's daily price-limit width by price band: Zaimu/Nehabaseigenhyo,
// 34 lines "bound,width" in ascending bound order. Row 1 of the table is
// (0, 30), the file's lines rows 2..35, row 36 stays (0, 0); row r + 1 is the band
// from bound(r) inclusive to bound(r + 1) exclusive, whose width is width(r + 1).
#include <QString>
#include <cstdint>

namespace tilm {

struct PriceLimits;
struct ProgramState;

QString PriceLimitTablePath(const ProgramState &state);

// Reads the table; a missing file is reported and returns false with the table
// unchanged. A short file or a field that is not an integer throws PlatformError;
// the rows read before stay.
bool LoadPriceLimitTable(ProgramState &state);

// The width of the band that holds `price`; 0 at or above the last bound, or for
// a negative price.
int32_t PriceLimitWidth(const PriceLimits &limits, int32_t price);

}  // namespace tilm
