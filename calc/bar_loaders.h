#pragma once
// The loaders: each reads one run of records of a stock's bar file into rows
// 1..n of a calculation context with one seek and one read. Every load starts
// from a clean context (every cell and rule variable 0, the tables n + 210 rows),
// so what a load leaves never depends on the stock loaded before it. All three
// read the file of the current bar kind, the one WriteStockFile rewrites: in the
// monthly mode the monthly file (never the weekly one, whose bars a whole-file
// write would otherwise put into the monthly file).
//
// The whole loads compute the indicators and signs of rows 105..n, so they live
// in tilm_calc, above the rule sets that the calculation runs.
#include "core/bar_record.h"

#include <QString>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

// Loads the n records that end at record `end` of registered entry i's file of
// the current bar kind (RecordOffset = end - n) and runs CalcBarsFrom(105).
// Returns n. When the file is missing or holds fewer records returns 0 and
// leaves a clean context with BarCount 0: nothing of the previous stock remains.
int LoadStockBars(const ProgramState &view, CalcContext &ctx, int i, int end, int n);

// As LoadStockBars for a code, from the file of the current bar kind. Sets
// CurCode; CurStockIdx stays 0 (the context is clean). A code that is not ASCII
// letters and digits loads nothing.
int LoadStockBarsByCode(const ProgramState &view, CalcContext &ctx, const QString &code, int end, int n);

// Loads up to n records from record pos + 1 of entry i's file of the current bar
// kind; rows past the end of the file get the date "0" and zeros.
// Sets RecordOffset = pos, keeps BarCount, computes nothing. Returns n when at
// least one record was read; 0 otherwise, and then the context is unchanged.
int LoadStockBarsFrom(const ProgramState &view, CalcContext &ctx, int i, int pos, int n);

// The records LoadStockBarsFrom would read, into the first elements of `into`,
// with no table filled: the number read (0 for a missing file, no record after
// pos, or a damaged record in the run).
int ReadStockRecordsFrom(const ProgramState &view, std::vector<TBarRecord> &into, int i, int pos, int n);

}  // namespace tilm
