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
// indicators of bar K. D1 computes the daily frame (daily_frame.h), its trend
// class and stops, the index-entry checks and the candlestick grid (d1/grid.h):
// column 12 of bar K ends as its sign. D2 does the same with its own run
// scores, trend class, checks and stops, then its chain of forty pattern rules
// and its final buy filter (d2/days_bar.h). D3 computes the frame with
// midlines, its trend class (with the value 2) and stops, the index entries'
// breadth marks 101 and 2999 and the chain of its seventeen cloud rules
// (d3/qemt_rules.h); it has no history stop, so bars 105 to 129 are signed too.
void DiviSubCalBar(const ProgramState &view, CalcContext &ctx, int K);
void DaysSubCalBar(const ProgramState &view, CalcContext &ctx, int K);
void QemtSubCalBar(const ProgramState &view, CalcContext &ctx, int K);

}  // namespace tilm
