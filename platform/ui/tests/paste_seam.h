#pragma once
// The tests' seam into the pastes of another program's copy: the waits of a
// read set for a test, and whether a paste reads now. The product keeps both
// to itself (its waits a setting, read when a paste starts); this seam is its
// friend.
#include "platform/ui/waiting_paste.h"
#include "platform/ui/x_selection.h"

namespace tilm::testing {

struct PasteSeam {
    static void setWaits(const WaitForAnotherProgram &waits) { AnotherProgramsWaits::waits_ = waits; }
    static bool reading() { return PasteReading::now_ != nullptr; }
};

// The waits of the reads of pastes started from now on.
inline void SetWaitForAnotherProgram(const WaitForAnotherProgram &waits)
{
    PasteSeam::setWaits(waits);
}

// Whether a paste of another program's copy is waiting for that program now
// (one at a time in the program: a paste asked meanwhile reads nothing).
inline bool PasteWaits()
{
    return PasteSeam::reading();
}

}  // namespace tilm::testing
