/*
 * Finds the slot for a class name by searching the nine fixed slots in turn; gives null if none
 * match, and Maintenance is not searched.
 */
#include "program/ui/program_windows.h"

namespace tilm {

WindowSlot *ProgramWindows::byClass(const QString &className)
{
    for (WindowSlot *slot : {&DaysInput, &DaysCalc, &DaysOthers, &DaysDisp, &DaysDivination, &DaysRecord,
                             &FGetYahooY1, &FGetYahooY2, &FGetYahooY3}) {
        if (slot->className == className)
            return slot;
    }
    return nullptr;
}

}  // namespace tilm
