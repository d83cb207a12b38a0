#include "core/calc_context.h"

#include <algorithm>

namespace tilm {

namespace {

template <typename Row>
void ClearRows(std::vector<Row> &table, int count)
{
    std::fill(table.begin(), table.begin() + std::min<size_t>(count, table.size()), Row{});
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

void BarTables::clearAndResize(int count)
{
    // Rows kept are cleared here; rows added by the resize start at 0.
    indicators.first = 0;
    indicators.last = -1;
    ClearRows(BarInts, count);
    ClearRows(BarVols, count);
    ClearRows(BarInds, count);
    ClearRows(BarEmas, count);
    ClearRows(BarFlags, count);
    for (int r = 0; r < std::min(count, rows()); ++r)
        BarDates[r].resize(0);
    resize(count);
}

}  // namespace tilm
