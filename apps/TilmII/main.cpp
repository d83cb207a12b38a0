#include "acquisition/ui/bar_file_windows.h"
#include "acquisition/ui/correction_windows.h"
#include "acquisition/ui/quote_windows.h"
#include "acquisition/ui/registered_list_windows.h"
#include "core/program_state.h"
#include "core/store_lock.h"
#include "core/store_tidy.h"
#include "platform/ui/run_reporting.h"
#include "program/ui/main_window.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_host.h"
#include "statistics/ui/days_calc_various_check.h"
#include "statistics/ui/days_divination.h"
#include "verification/ui/days_calc.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    tilm::PreferTheXDisplay();
    QApplication app(argc, argv);
    tilm::StartApplication(QStringLiteral("TilmII"));

    tilm::QtHost host;
    tilm::SystemClock clock;
    tilm::ProgramState state;
    state.host = &host;
    state.clock = &clock;
    tilm::HttpClient http;  // one per run: its cookies and connections serve every page

    tilm::TPVoskDays window(state);
    // Held until the program ends; a second program on the edition only reads.
    // The holder first finishes what a killed run left (a swap of a data folder,
    // temporary files), before the lists are read when the window shows.
    if (tilm::TakeStoreLock(state))
        tilm::RunReporting(host, [&state] { tilm::TidyStore(state); });
    // The windows of the libraries above the main window's own.
    tilm::AddRegisteredListWindows(window.windows().Maintenance, state);
    window.windows().DaysCalc.make = [&state](QWidget *owner) {
        auto *calc = new tilm::TDaysCalc(state, owner);
        calc->DaysCalcVariousCheck.make = [&state](QWidget *parent) { return new tilm::TDaysCalcVariousCheck(state, parent); };
        return calc;
    };
    window.windows().DaysDivination.make = [&state](QWidget *owner) { return new tilm::TDaysDivination(state, owner); };
    tilm::AddBarFileWindows(window.windows().Maintenance, state);
    tilm::AddQuoteWindows(window.windows(), state, http);
    tilm::AddCorrectionWindows(window.windows().Maintenance, state);
    window.show();
    return app.exec();
}
