#include "core/calc_context.h"

namespace tilm {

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
    const int count = rows();
    BarInts.assign(count, {});
    BarVols.assign(count, {});
    BarInds.assign(count, {});
    BarEmas.assign(count, {});
    BarDates.assign(count, QString());
    BarFlags.assign(count, 0);
}

}  // namespace tilm
