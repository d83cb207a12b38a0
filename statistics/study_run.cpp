/*
 * Runs a study's click and its per-stock loop. RunStudy checks that the row has a function and
 * passes its bar-kind test, then builds a StudyRun over the memo and fields and calls the
 * function, turning a stop or a PlatformError into the outcome. eachStock hands the loads and
 * steps to worker threads through OrderedLoads. On the calling thread it then takes each stock's
 * result by list position, adds its addends to the table, writes its lines in blocks and rethrows
 * the step's error, checking for a stop between stocks. Stocks that cannot be loaded are gathered
 * and named once per call.
 */
#include "statistics/study_run.h"

#include "calc/bar_loaders.h"
#include "calc/ordered_loads.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <optional>

namespace tilm {

namespace {

// Lines go to the memo in blocks of this many, to keep its updates few.
constexpr int kMemoBlock = 500;

// What a worker hands back for one stock: loaded 0 marks it skipped, and error carries a step's
// PlatformError text to the calling thread, where it is thrown again.
struct StockResult {
    int loaded = 0;
    StockEvents events;
    std::optional<QString> error;  // where the step stopped
};

bool PassesKindTest(const ProgramState &state, KindTest test)
{
    const int mode = state.barKind.CalcMode;
    const int highest = state.barKind.MaxDailySet;
    switch (test) {
    case KindTest::WeeklyOrDaily:
        // CalcMode 0 passes here but fails Daily; a mode above MaxDailySet fails both.
        return mode >= 0 && mode <= highest;
    case KindTest::Daily:
        return mode >= 1 && mode <= highest;
    case KindTest::Any:
    case KindTest::SetsItself:
        return true;
    }
    // Reached only by a KindTest value outside the enumerators.
    return false;
}

}  // namespace

QString StudyNotBuiltMessage(const QString &caption)
{
    return QStringLiteral("「%1」はまだ作成されていません。").arg(caption);
}

const StudyRow *FindStudy(const QString &nameOrCaption)
{
    for (const StudyRow &row : StudyTable()) {
        if (nameOrCaption == QString::fromUtf8(row.name) || nameOrCaption == QString::fromUtf8(row.caption))
            return &row;
    }
    return nullptr;
}

int SeriesSource::load(const ProgramState &view, CalcContext &ctx, const StockChoice &stock, LoadKind kind, int n) const
{
    const int end = stock.end > 0 ? stock.end : view.dates.DateCount;
    return kind == LoadKind::ByCode ? LoadStockBarsByCode(view, ctx, stock.code, end, n)
                                    : LoadStockBars(view, ctx, stock.entry, end, n);
}

StudyRun::StudyRun(ProgramState &state, const StudyRow &row, MemoSink &memo, const QString &edit1, int threads,
                   const SeriesSource &source)
    : state(state), row(row), memo(memo), edit1(edit1), load(row.load), threads_(threads), source_(source)
{
}

Host &StudyRun::host() const { return *state.host; }
const QString &StudyRun::barWord() const { return state.statistics.BarWord; }
int StudyRun::stockCount() const { return state.registered.StockCount; }

std::vector<StockChoice> StudyRun::rowStocks() const
{
    // last stays 0 for One, so the list is empty; with 10 stocks, Ordinary gives entries 1..7 and
    // WithoutLast gives 1..6.
    int last = 0;
    switch (row.range) {
    case StockRange::Ordinary:
        last = stockCount() - 3;
        break;
    case StockRange::WithoutLast:
        last = stockCount() - 4;
        break;
    case StockRange::One:
        break;
    }
    std::vector<StockChoice> stocks;
    for (int i = 1; i <= last; ++i)
        stocks.push_back(entry(i));
    return stocks;
}

StockChoice StudyRun::entry(int i) const
{
    return {i, state.registered.StockCodes.value(i)};
}

StockChoice StudyRun::code(const QString &code) const
{
    return {0, code};
}

void StudyRun::processEvents()
{
    host().processEvents();
}

void StudyRun::eachStock(const std::vector<StockChoice> &stocks, const StockStep &step, const StockPrologue &before)
{
    const ProgramState &view = state;
    const int end = loadEnd > 0 ? loadEnd : view.dates.DateCount;
    const int n = load == LoadKind::LastBars ? lastBars : end;
    // E.g. lastBars 60 over 40 dates: the message names both numbers and nothing is loaded.
    if (load == LoadKind::LastBars && n > end) {
        host().message(FewerDatesMessage(n, end));
        return;
    }
    const auto work = [&](CalcContext &ctx, int k) {
        StockResult result;
        StockChoice stock = stocks[size_t(k - 1)];
        // Every load of the call ends at the same date position, whatever the choice carried.
        stock.end = end;
        result.loaded = source_.load(view, ctx, stock, load, n);
        if (result.loaded == 0)
            return result;
        const StockBars bars{ctx, stock.entry, stock.code, view.registered.StockNames.value(stock.entry), n};
        try {
            step(bars, result.events);
        } catch (const PlatformError &e) {
            result.error = e.text();
        }
        return result;
    };

    // Only this call's skipped stocks are reported; run.skipped keeps them across calls.
    QStringList skippedHere;
    const auto tellSkipped = [&] {
        if (!skippedHere.isEmpty())
            host().message(SkippedStocksMessage(skippedHere));
        skipped += skippedHere;
    };
    try {
        OrderedLoads<StockResult> loads(int(stocks.size()), LoadThreadsFor(threads_), work);
        for (int k = 1; k <= int(stocks.size()); ++k) {
            const StockChoice &stock = stocks[size_t(k - 1)];
            if (before)
                before(stock, k);
            StockResult &result = loads.take(k);
            if (result.loaded == 0) {
                skippedHere.append(stock.entry > 0 ? QStringLiteral("%1:%2").arg(stock.entry).arg(stock.code) : stock.code);
            } else {
                QStringList block;
                for (const StockEvents::Event &e : result.events.events_) {
                    if (e.kind == StockEvents::Event::Add) {
                        table.at(e.row, e.column) += e.value;
                        continue;
                    }
                    if (e.kind == StockEvents::Event::NumberedLine)
                        block.append(QString::number(++numbered) + result.events.lines_[e.row]);
                    else
                        block.append(result.events.lines_[e.row]);
                    if (block.size() >= kMemoBlock) {
                        memo.append(block);
                        block.clear();
                    }
                }
                if (!block.isEmpty())
                    memo.append(block);
                // Thrown after the stock's earlier events are replayed, so the lines before the
                // error stay in the memo.
                if (result.error)
                    throw PlatformError(*result.error);
            }
            loads.release(k);
            processEvents();
            host().throwIfStopped();
        }
    } catch (...) {
        tellSkipped();
        throw;
    }
    tellSkipped();
}

StudyOutcome RunStudy(ProgramState &state, const StudyRow &row, StudyIo &io)
{
    StudyOutcome outcome;
    if (!row.run) {
        state.host->message(StudyNotBuiltMessage(QString::fromUtf8(row.caption)));
        return outcome;
    }
    if (!PassesKindTest(state, row.kind))
        return outcome;
    outcome.ran = true;
    // The base class's load uses the program's loaders.
    static const SeriesSource loaders;
    StudyRun run(state, row, io.memo, io.edit1, io.threads, io.source ? *io.source : loaders);
    run.edit3 = io.edit3;
    try {
        row.run(run);
    } catch (const RunStopped &) {
        outcome.stopped = true;
    } catch (const PlatformError &e) {
        outcome.error = e.text();
        state.host->message(e.text());
    }
    // Copied back even after a stop or an error, so a field a study changed stays changed.
    io.edit1 = run.edit1;
    io.edit3 = run.edit3;
    outcome.skipped = run.skipped;
    return outcome;
}

}  // namespace tilm
