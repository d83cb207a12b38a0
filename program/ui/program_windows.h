#pragma once
// The windows the main window and its automatic chain open, one slot each. A window
// built in a folder above program/ plugs in by setting its slot's factory from main().
#include "platform/ui/window_slots.h"

namespace tilm {

struct ProgramWindows {
    WindowSlot DaysInput{QStringLiteral("TDaysInput"), QStringLiteral("Input")};
    WindowSlot DaysCalc{QStringLiteral("TDaysCalc"), QStringLiteral("Calc")};
    WindowSlot DaysOthers{QStringLiteral("TDaysOthers"), QStringLiteral("Others")};
    WindowSlot DaysDisp{QStringLiteral("TDaysDisp"), QStringLiteral("Disp")};
    WindowSlot DaysDivination{QStringLiteral("TDaysDivination"), QStringLiteral("株占い")};
    WindowSlot DaysRecord{QStringLiteral("TDaysRecord"), QStringLiteral("売買記録")};
    WindowSlot FGetYahooY1{QStringLiteral("TFGetYahooY1"), QStringLiteral("KorselV5")};
    WindowSlot FGetYahooY2{QStringLiteral("TFGetYahooY2"), QStringLiteral("KorselV5")};
    WindowSlot FGetYahooY3{QStringLiteral("TFGetYahooY3"), QStringLiteral("KorselV5")};

    // The maintenance windows built in folders above program/, by class name: the
    // maintenance menu opens them and the chart window's command box some of them.
    WindowFactories Maintenance;

    // The slot of a window class by its name; null for an unknown name.
    WindowSlot *byClass(const QString &className);
};

}  // namespace tilm
