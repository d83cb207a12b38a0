#pragma once
// One bar as the bar files store it: 36 bytes, little-endian, no padding.
// Record r of a file belongs to position r of the date list of its bar kind.
#include <cstdint>

namespace tilm {

struct TBarRecord {
    int32_t DateTag;       // yyyymmdd * 10 + flag digit; 300,000,000 + flag for the trial bar
    int32_t Open;
    int32_t High;
    int32_t Low;
    int32_t Close;
    int32_t SidewaysLine;
    float Volume;
    float Value3;          // index entries: count of entries whose sign is above 1,000 and at most 2,000
    float Value4;          // index entries: count of entries whose sign is above 2,000
};
static_assert(sizeof(TBarRecord) == 36, "a bar record is 36 bytes on disk");

// The largest volume a bar or a day's quote may carry: far above any market's day,
// and low enough that ten thousand of them still add up within 64-bit integers
// (the all-stock average rounds their mean to one).
inline constexpr double kMaxBarVolume = 1e14;

// The largest price (open, high, low, close, sideways line) a bar may carry: far
// above any share ever quoted in yen. Prices run from 0 (no trade) to this, so
// the difference or the sum of two of them always fits in 32 bits; a record
// outside the range is a damaged one.
inline constexpr int32_t kMaxBarPrice = 999'999'999;
inline constexpr bool IsBarPrice(double value)
{
    return value >= 0 && value <= kMaxBarPrice;  // false for NaN too
}
static_assert(sizeof(float) == 4);

}  // namespace tilm
