/*
 * Drives the download chain and the start-up hand-off through state.chain.RunStepAuto, opening
 * each window through ChainWindows callbacks that return only when it closes. The quote window
 * marks its finish by leaving the step at 4. The input window reports through
 * state.chain.InputCompleted, which RunInput clears before each run.
 */
#include "program/auto_chain.h"

#include "calc/calc_driver.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace tilm {

namespace {

// Runs the input; the scan follows only when the input reports that its last step ran.
bool RunInput(ProgramState &state, const ChainWindows &windows)
{
    // Cleared first, so a true left by an earlier run cannot start the scan.
    state.chain.InputCompleted = false;
    windows.openInput();
    return state.chain.InputCompleted;
}

bool IsTradingDay(const ProgramState &state)
{
    const QString today = TodayYyyymmdd(*state.clock);
    const int dayOfWeek = DayOfWeekOfYmd(today);  // 1 Sunday .. 7 Saturday
    // Only days 2 to 6, Monday to Friday, pass. The date list's entry at DateCount must not
    // already be today.
    return !IsMarketHoliday(state.folders.RootFolder) && dayOfWeek > 1 && dayOfWeek < 7
           && state.dates.DateTexts.value(state.dates.DateCount) != today;
}

}  // namespace

QString QuoteWindowClass(const ProgramState &state)
{
    const QString &source = state.settings.DataSourceName;
    const QString &edition = state.folders.EditionName;
    if (source == QLatin1String("Nikkei"))
        return QStringLiteral("TFGetYahooY1");
    if (source == QLatin1String("Yahoo"))
        return edition == QLatin1String("VoskI") || edition == QLatin1String("VoskV") ? QStringLiteral("TFGetYahooY2")
                                                                                       : QStringLiteral("TFGetYahooY3");
    return QString();
}

void RunDownloadChain(ProgramState &state, const ChainWindows &windows)
{
    int32_t &step = state.chain.RunStepAuto;
    try {
        if (state.barKind.CalcMode == 0) {
            state.barKind.CalcMode = 1;
            SelectBarKind(state);
        }
        step = 1;
        windows.openQuote(QuoteWindowClass(state));
        // Any step other than 4 left by the quote window becomes 0. Because && stops at the first
        // false, IsTradingDay and the input run only after a finished download.
        step = step == 4 ? 5 : 0;
        if (step == 5 && IsTradingDay(state) && RunInput(state, windows)) {
            step = 7;
            windows.openChart();
            windows.wait(1000);
            step = 8;
        }
    } catch (...) {
        // A throw from any window still leaves the step at 9 before it propagates.
        step = 9;
        throw;
    }
    step = 9;
}

bool TakesHandOffInput(const QString &editionName)
{
    for (const char *name : {"VoskI", "Ul", "Morvek", "PenskI"}) {
        if (editionName == QLatin1String(name))
            return true;
    }
    return false;
}

void TakeHandOff(ProgramState &state, const ChainWindows &windows)
{
    const QString path = ResolvePath(state.folders.KorselFolder, exchange::DComplete);
    const QString marker = ReadTextValue(*state.host, path);
    // The marker is overwritten before the edition check, so each DownloadComplete is acted on at
    // most once.
    WriteTextValue(QStringLiteral("DownloadNonComplete"), path);
    if (marker != QLatin1String("DownloadComplete") || !TakesHandOffInput(state.folders.EditionName))
        return;
    state.chain.RunStepAuto = 5;
    if (RunInput(state, windows)) {
        state.chain.RunStepAuto = 7;
        windows.openChart();
    }
    state.chain.RunStepAuto = 0;
}

}  // namespace tilm
