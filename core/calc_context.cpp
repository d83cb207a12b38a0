#include "core/calc_context.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tilm {

namespace {

// Rows [first, end) of a table set to 0 (all bits 0 is 0 for every cell type here).
template <typename Row>
void ClearRows(std::vector<Row> &table, int first, int end)
{
    static_assert(std::is_trivially_copyable_v<Row>);
    end = std::min<int>(end, int(table.size()));
    if (first < end)
        std::memset(static_cast<void *>(table.data() + first), 0, sizeof(Row) * size_t(end - first));
}

// Rows [0, end) with rows [skipFirst, skipEnd) left out.
template <typename Row>
void ClearRowsBut(std::vector<Row> &table, int end, int skipFirst, int skipEnd)
{
    ClearRows(table, 0, std::min(end, skipFirst));
    ClearRows(table, std::max(0, skipEnd), end);
}

}  // namespace

void BarTables::resize(int count)
{
    BarInts.resize(count, {});
    BarVols.resize(count, {});
    BarInds.resize(count, {});
    BarEmas.resize(count, {});
    BarDates.resize(count);
    BarFlags.resize(count, 0);
}

void BarTables::clear()
{
    clearAndResize(rows());
}

void BarTables::clearAndResize(int count, int filled)
{
    // Rows kept are cleared here; rows added by the resize start at 0.
    indicators.inPass = false;
    indicators.first = 0;
    indicators.last = -1;
    const int kept = std::min(count, rows());
    const int filledEnd = std::clamp(filled + 1, 1, kept);  // rows 1..filled are written by the caller
    ClearRowsBut(BarInts, kept, 1, filledEnd);
    ClearRowsBut(BarVols, kept, 1, filledEnd);
    ClearRowsBut(BarFlags, kept, 1, filledEnd);
    ClearRows(BarInds, 0, kept);
    if (emaColumns != 0) {
        // Only the columns ever written: the MACD's two averages, in practice.
        const int low = __builtin_ctzll(emaColumns), high = 63 - __builtin_clzll(emaColumns);
        if (high < int(std::tuple_size_v<std::array<double, 42>>)) {
            for (int r = 0; r < kept; ++r)
                std::fill(BarEmas[r].begin() + low, BarEmas[r].begin() + high + 1, 0.0);
        } else {
            ClearRows(BarEmas, 0, kept);
        }
    }
    emaColumns = 0;
    if (kept > 0)
        BarDates[0].resize(0);
    for (int r = filledEnd; r < kept; ++r)
        BarDates[r].resize(0);
    resize(count);
}

}  // namespace tilm
