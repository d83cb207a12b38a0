#pragma once
// Work on the daily store whatever bar kind is in force: the first daily mode is
// put in force (which loads the daily calendar) and the kind found is put back
// afterwards, also when the work ends with an error.
#include "calc/calc_driver.h"
#include "core/program_state.h"
#include "platform/errors.h"

namespace tilm {

// Runs `work` only when the daily calendar loaded (a missing one has been
// reported); returns whether it ran. The work's failure is the one thrown: when
// putting the kind back fails after it too (its settings on the same full disk),
// that failure is added below the work's, never put in its place.
template <typename Work>
bool InFirstDailyMode(ProgramState &state, Work work)
{
    BarKindState &k = state.barKind;
    const int32_t kept = k.CalcMode;
    const auto restore = [&] {
        k.CalcMode = kept;
        SelectBarKind(state);
    };
    k.CalcMode = 1;
    // A refused daily calendar leaves the kind found in force (before any kind was
    // in force, the first daily mode is taken without its list and put back).
    if (!SelectBarKind(state)) {
        if (k.CalcMode != kept)
            restore();
        return false;
    }
    try {
        work();
    } catch (const PlatformError &failure) {
        try {
            restore();
        } catch (const PlatformError &also) {
            throw PlatformError(failure.text() + QLatin1Char('\n') + also.text());
        }
        throw;
    } catch (...) {
        try {
            restore();
        } catch (const PlatformError &) {
            // what ended the work is what goes on
        }
        throw;
    }
    restore();
    return true;
}

}  // namespace tilm
