#include "core/program_state.h"

namespace tilm {

void RegisteredList::resize(int count)
{
    StockNames.resize(count);
    StockGifs.resize(count);
    StockCodes.resize(count);
    StockInts.resize(count, {});
    StockBT.resize(count, 0);
    StockB2.resize(count, 0);
}

void PeriodTables::reset(int count)
{
    PeriodCount = count;
    const int size = count + 10;
    PeriodDates = QStringList(size);
    PeriodDayCounts = QStringList(size);
    PeriodTraded.assign(size, 0);
    PeriodFlags.assign(size, 0);
    PeriodInts.assign(size, {});
    PeriodVols.assign(size, {});
}

void DateList::resize(int count)
{
    DateTexts.resize(count);
    DateKinds.resize(count);
    TradedCount.resize(count, 0);
}

}  // namespace tilm
