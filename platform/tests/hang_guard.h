#pragma once
// The one clock a test holds: a guard against a hang. A test waits until what it
// waits for is seen (another process's line, a thread's end, a window's answer);
// CI's machines are loaded, so such a wait can take a hundred times as long as on
// a quiet one, and this bound lies far beyond that: only a wait that would never
// end meets it. Qt Test's limit of a test function (QTEST_FUNCTION_TIMEOUT, the
// top CMakeLists.txt) and CTest's limit of a test (scripts/test) lie beyond it.
#include <chrono>

namespace tilm::testing {

inline constexpr int kHangGuardMs = 3 * 60 * 1000;
inline constexpr std::chrono::milliseconds kHangGuard{kHangGuardMs};

}  // namespace tilm::testing
