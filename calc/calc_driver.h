#pragma once
// The calculation driver: which bar kind and rule set are in force, and the
// per-bar calculation that every whole load runs.
//
//   text        CalcMode  rule set                          bars
//   "D1"..."D3" 1..3      daily sets D1..D3 ("Tilm" editions) daily
//   "W", "D0"   0         weekly set                        weekly
//   "M"         -1        monthly set                       monthly
//
// In an edition whose name does not begin with "Tilm", and in daily modes above
// 3, the daily modes compute the standard indicators only.
#include <QString>

namespace tilm {

struct CalcContext;
struct ProgramState;

// A rule set's entry points: the initialisation SelectBarKind runs, and the
// per-bar step CalcBarsFrom runs after the indicators of each bar.
using RuleSetInit = void (*)(ProgramState &state);
using RuleSetBar = void (*)(const ProgramState &view, CalcContext &ctx, int K);

bool IsTilmEdition(const ProgramState &state);
// The initialisation of the current CalcMode; nullptr when the mode has none here.
RuleSetInit RuleSetInitOf(const ProgramState &state);
// The per-bar step CalcBarsFrom runs: while DailyFlag is 1 the daily set of the
// mode in a "Tilm" edition (else none); while it is 0 the monthly set in mode -1
// and the weekly set in any other mode.
RuleSetBar RuleSetBarOf(const ProgramState &state);

// A bar-kind text: "D" and a number in characters 2 and 3, "W" or "M" set
// CalcMode and run SelectBarKind. Returns false for any other text (BarKindOk 0,
// nothing else changes) and when the kind's date list is refused (BarKindOk 1,
// the mode in force stays). A "D" text whose number is not a number throws
// PlatformError.
bool ParseBarKindText(ProgramState &state, const QString &text);

// Puts CalcMode in force: the rule set's initialisation, DailyFlag, the date list
// of the bar kind (CurDay := DateCount), the settings line and priority file.
// Returns false when the date list is missing or damaged: it is reported, and
// CalcMode goes back to the mode in force before, which keeps its list, tables
// and files untouched. At start-up, with no mode in force yet, the mode is put in
// force without a list (ListRead stays false).
bool SelectBarKind(ProgramState &state);

// Rows from..BarCount, oldest first: the standard indicators of bar K, then the
// active rule set's step of bar K (a test's own step in its place when the state's
// hooks hold one). Nothing when from > BarCount.
void CalcBarsFrom(const ProgramState &view, CalcContext &ctx, int from);
// The same with a given per-bar step (nullptr: indicators only).
void CalcBarsWith(const ProgramState &view, CalcContext &ctx, int from, RuleSetBar step);

}  // namespace tilm
