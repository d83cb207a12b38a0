#pragma once
// The exchange's daily price-limit width by price band: Zaimu/Nehabaseigenhyo,
// 34 lines "bound,width" in ascending bound order. Row 1 of the table is
// (0, 30), the file's lines rows 2..35, row 36 stays (0, 0); row r + 1 is the band
// from bound(r) inclusive to bound(r + 1) exclusive, whose width is width(r + 1).
#include <QString>
#include <array>
#include <cstdint>

namespace tilm {

struct ProgramState;

// The width as a step function of the price: between two neighbouring bound
// values of the table every band test gives the same answer, so the width is
// the same too. keys holds the table's distinct bounds in ascending order
// (padded with the largest int), widths[i] the width of the prices with i keys
// at or below them. Holds for any table, sorted or not, since it is worked out
// from the row walk itself.
struct PriceLimitIndex {
    static constexpr int kSize = 64;  // a power of two above the table's 36 bounds
    bool built = false;
    std::array<int32_t, kSize> keys{};
    std::array<int32_t, kSize> widths{};
};

struct PriceLimits {
    // Rows 1..36 of (bound, width) in columns 1 and 2; row r + 1 is the band from
    // bound(r) inclusive to bound(r + 1) exclusive.
    std::array<std::array<int32_t, 3>, 37> PriceLimitTable{};
    // The table's widths by price, built by LoadPriceLimitTable (see
    // IndexPriceLimitTable); a table written without it is walked row by row.
    PriceLimitIndex index;
};

QString PriceLimitTablePath(const ProgramState &state);

// Reads the table and indexes it; a missing file is reported and returns false
// with the table unchanged. A short file or a field that is not an integer throws PlatformError;
// the rows read before stay.
bool LoadPriceLimitTable(ProgramState &state);

// Builds limits.index from the table as it stands. Whoever writes the table
// other than by LoadPriceLimitTable either calls this after the writes or
// leaves the index unbuilt (then every lookup walks the rows).
void IndexPriceLimitTable(PriceLimits &limits);

// The width of the band that holds `price`: the first row r (1 .. 35) with
// bound(r) <= price < bound(r + 1) gives width(r + 1). 0 when no row does: at
// or above the last bound, or for a negative price.
// The same by walking the rows, whatever the index holds.
int32_t PriceLimitWidthByRows(const PriceLimits &limits, int32_t price);
inline int32_t PriceLimitWidth(const PriceLimits &limits, int32_t price)
{
    const PriceLimitIndex &index = limits.index;
    if (!index.built)
        return PriceLimitWidthByRows(limits, price);
    // i becomes the number of keys at or below the price (at most kSize - 1,
    // whose width is the last bound's as well).
    int i = 0;
    for (int step = PriceLimitIndex::kSize / 2; step > 0; step /= 2)
        i += index.keys[i + step - 1] <= price ? step : 0;
    return index.widths[i];
}

}  // namespace tilm
