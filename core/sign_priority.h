#pragma once
// The sign priority table of the current rule set and its file in Zaimu, one per
// rule set: PWDiviDiskH.txt (CalcMode 1), PWDaysDiskH.txt (2), PWQemtDiskH.txt (3),
// PWVoskDiskH.txt (0, -1 and any other mode). One line: positions 1..SignPriorityCount.
//
// Positions 1..SignPrioritySplit form the sell block, 10,001..SignPriorityCount
// the buy block; within a block a higher position is a more preferred sign.
#include <QHash>
#include <QString>
#include <cstdint>

namespace tilm {

struct ProgramState;
struct SignPriorityTable;

QString SignPriorityPath(const ProgramState &state);

// Each sign code's first position in the table (1..SignPriorityCount); built once
// per pass, so a sign's position is one look-up.
QHash<int32_t, int> PriorityPositions(const SignPriorityTable &table);

// The default order: sell codes 29,999 down to 20,001 at positions 2..10,000,
// buy codes 19,999 down to 10,001 at 10,002..20,000, trend classes 1 and 6 at
// positions 1 and 10,001 (with the rule-set sizes).
void FillDefaultSignPriority(SignPriorityTable &table);
// The default order, saved to the rule set's file; then the settings line.
void ResetSignPriority(ProgramState &state);
// Reads the current rule set's file into positions 1..SignPriorityCount (empty or
// missing fields keep their positions). When the file does not exist the table
// takes the default order, so one rule set never starts from another's table;
// returns false then.
bool LoadSignPriority(ProgramState &state);
// Rewrites the current rule set's file with positions 1..SignPriorityCount, only
// when the table was read from (or filled for) that file and the file was not
// found damaged in this run.
void SaveSignPriority(ProgramState &state);

// What every rule set's initialisation does: the breadth ratios 0.22 and 0.2, the
// rule-set table sizes 20,000 and 10,000, ChartBaseBuyFlag 0, then the set's own
// priority table, saved back with the settings line.
void StartRuleSet(ProgramState &state);

}  // namespace tilm
