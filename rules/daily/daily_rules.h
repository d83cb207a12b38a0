#pragma once
// The three daily rule sets D1 (CalcMode 1), D2 (2) and D3 (3): what the
// calculation driver calls. They run only in editions whose name begins with
// "Tilm". Same signature style as the weekly set: the per-bar steps read the
// program through a const ProgramState and write only into the context.

namespace tilm {

struct CalcContext;
struct ProgramState;

// Run when SelectBarKind puts the set's mode in force: breadth ratios 0.22 and
// 0.2, priority sizes 20,000 and 10,000, ChartBaseBuyFlag 0, the priority file
// of the mode, the settings line.
void DiviSubCalInit(ProgramState &state);
void DaysSubCalInit(ProgramState &state);
void QemtSubCalInit(ProgramState &state);

// The per-bar steps for bar K (105 .. BarCount), run after the standard
// indicators of bar K. What the driver relies on afterwards: CurBar = K; AS1..AS4
// the prices of bar K and AL2, AL3, AL4 the high, low and close of bar K-1 (the
// next bar's indicators read them); column 12 the bar's sign.
//
// The daily signs are not built yet: the steps set the rule variables above and
// leave every bar without a sign (column 12 = 0).
void DiviSubCalBar(const ProgramState &view, CalcContext &ctx, int K);
void DaysSubCalBar(const ProgramState &view, CalcContext &ctx, int K);
void QemtSubCalBar(const ProgramState &view, CalcContext &ctx, int K);

}  // namespace tilm
