#include "calc/bar_loaders.h"

#include "core/bar_files.h"
#include "core/calc_context.h"
#include "calc/calc_driver.h"
#include "core/program_state.h"

namespace tilm {

namespace {

// A load never asks for more rows than a bar file can hold many times over.
constexpr int kMaxLoadRows = 1000000;

// The file of a code; empty (nothing to load) for a code that cannot name a file.
QString LoadPath(const ProgramState &view, BarKind kind, const QString &code)
{
    return IsSafeStockCode(code) ? BarFilePath(view, kind, code) : QString();
}

QString RegisteredLoadPath(const ProgramState &view, BarKind kind, int i)
{
    const QStringList &codes = view.registered.StockCodes;
    return i >= 1 && i < codes.size() ? LoadPath(view, kind, codes[i]) : QString();
}

int ReadRun(const QString &path, std::vector<TBarRecord> &into, int first, int n)
{
    if (path.isEmpty() || n < 1 || n > kMaxLoadRows)
        return 0;
    return ReadBarRecords(path, first, n, into);
}

int ReadRun(const QString &path, CalcContext &ctx, int first, int n)
{
    return ReadRun(path, ctx.bars.records, first, n);
}

// Which stock a whole load is for: the registered index or the code it was given.
struct LoadedStock {
    int32_t index = 0;
    QString code;
};

// Reads records end - n + 1 .. end; fills and computes only a complete run.
int LoadWholeRun(const ProgramState &view, CalcContext &ctx, const QString &path, const LoadedStock &stock,
                 int end, int n)
{
    const int read = ReadRun(path, ctx, end - n + 1, n);
    const bool complete = read == n && n >= 1;
    ctx.resetRows(complete ? n + kBarTableSlack : ctx.bars.rows(), complete ? n : 0);
    ctx.CurStockIdx = stock.index;
    ctx.CurCode = stock.code;
    ctx.RecordOffset = end - n;
    if (!complete)
        return 0;
    ctx.BarCount = n;
    FillBarRows(ctx, ctx.bars.records.data(), n);
    CalcBarsFrom(view, ctx, 105);
    return n;
}

}  // namespace

int LoadStockBars(const ProgramState &view, CalcContext &ctx, int i, int end, int n)
{
    return LoadWholeRun(view, ctx, RegisteredLoadPath(view, CurrentBarKind(view), i), LoadedStock{i, {}}, end, n);
}

int LoadStockBarsByCode(const ProgramState &view, CalcContext &ctx, const QString &code, int end, int n)
{
    return LoadWholeRun(view, ctx, LoadPath(view, CurrentBarKind(view), code), LoadedStock{0, code}, end, n);
}

int LoadStockBarsFrom(const ProgramState &view, CalcContext &ctx, int i, int pos, int n)
{
    const int read = ReadRun(RegisteredLoadPath(view, CurrentBarKind(view), i), ctx, pos + 1, n);
    if (read == 0)
        return 0;
    const int32_t barCount = ctx.BarCount;
    ctx.resetRows(n + kBarTableSlack, read);
    ctx.BarCount = barCount;
    ctx.CurStockIdx = i;
    ctx.RecordOffset = pos;
    FillBarRows(ctx, ctx.bars.records.data(), read);
    for (int r = read + 1; r <= n; ++r) {
        ctx.bars.BarDates[r] = QStringLiteral("0");
        ctx.bars.BarFlags[r] = 1;
    }
    return n;
}

int ReadStockRecordsFrom(const ProgramState &view, std::vector<TBarRecord> &into, int i, int pos, int n)
{
    return ReadRun(RegisteredLoadPath(view, CurrentBarKind(view), i), into, pos + 1, n);
}

}  // namespace tilm
