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
static_assert(sizeof(float) == 4);

}  // namespace tilm
