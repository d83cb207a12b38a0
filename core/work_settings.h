#pragma once
// The work settings line Zaimu/PW<edition>.txt: seven comma fields (reserved,
// scan minimum close, scan minimum volume, data source, start date, CalcMode,
// switch).
#include <QString>

namespace tilm {

struct ProgramState;

QString WorkSettingsPath(const ProgramState &state);

// Rewrites the line from the state, then saves the current rule set's priority table.
void SaveWorkSettings(ProgramState &state);
// Reads the line into the state (empty fields keep their values), then loads the
// priority table of the CalcMode read. A missing file is reported through the
// host. A damaged line (a field that is no number) leaves every default, a
// CalcMode outside -1..3 the default mode (the other fields are taken); either
// is named once and the file is not rewritten in this run.
void LoadWorkSettings(ProgramState &state);

}  // namespace tilm
