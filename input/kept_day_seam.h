#pragma once
// What a test sees and sets of the kept day's lock waits: how often this process
// has waited on the kept file, and waits of the test's own in place of the
// program's. A test that holds a lock past a wait sets it short, so that it does
// not sit the program's seconds out; one that meets a wait beside another keeper
// on a loaded machine sets it long, so that only a hang runs it out. Only the
// input's sources that wait (kept_input.cpp, daily_input.cpp) and the tests
// include it; no window or program does.

namespace tilm::seam {

// The kept day's lock waits, in milliseconds; a negative one is the program's own.
struct KeptDayWaits {
    int keptFile = -1;       // a keeper's, and an input's last look's, for a keeper holding the kept file
    int calendarWrite = -1;  // an input's, for keepers reading Days.dat
    int calendarRead = -1;   // a keeper's, for an input writing Days.dat
};

// Sets a test's waits for the whole process until they are set again;
// KeptDayWaits{} puts the program's back.
void SetKeptDayWaits(const KeptDayWaits &waits);
// The wait `which` in force: the test's where one is set, else `programMs`.
int KeptDayWaitMs(int KeptDayWaits::*which, int programMs);
// How many times this process has waited on the kept file (for its lock held
// by another, or for a keeper between its create and its lock).
int KeptFileWaits();

// A test's waits while it lives.
class KeptDayWaitsSet {
public:
    explicit KeptDayWaitsSet(const KeptDayWaits &waits) { SetKeptDayWaits(waits); }
    ~KeptDayWaitsSet() { SetKeptDayWaits({}); }
    KeptDayWaitsSet(const KeptDayWaitsSet &) = delete;
    KeptDayWaitsSet &operator=(const KeptDayWaitsSet &) = delete;
};

}  // namespace tilm::seam
