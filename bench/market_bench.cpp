// bench_market: the cost of a pass over every registered stock against the cost
// of reading the same bar files.
//
// Generates a market (default 3,900 stocks, 10,000 daily bars) into a temporary
// folder with the sample-store generator, then times, in the first daily mode of
// the edition TilmII:
//   - a plain read of every whole daily file, and the whole-history load with
//     CalcBarsFrom of every stock (LoadStockBars(i, DateCount, DateCount));
//   - a plain read of the last 260 records of every file, and the 260-bar load
//     of the daily input (LoadStockBars(i, DateCount, 260)).
// Each pass gets one line: its time on one context and, with --threads N, on N
// contexts at once, each with its ratio to the plain read of the same files, and
// its bars per second on one. The same whole-history pass follows with the
// standard indicators only and in D2 and D3 (--modes).
// Then it times the percent buy verification of every stock's whole history
// (signs 10001..29999) on one thread and, with --threads, on N, against the plain
// read and the whole-history load on as many contexts; the index making (one
// stock at a time and N at once), the split scan 全体 (every entry's whole history,
// one and N at once), the weekly and the monthly rebuild (the same
// way: the reading and folding of every daily file alone, then the whole rebuild
// with the deleting and writing of the period files) and a trial daily input
// (both passes), which rewrite the index entries, the period stores and the
// trial day of the store; and, when the market has its weekly and monthly files,
// the whole-history load and verification again in W, and the whole-history load
// in M (every bar through the per-bar step and the sign chain of the weekly and
// the monthly set). With --periods-only it times only those two passes.
//
// With --optimise it only times the priority optimisation by simulation from the
// top sign (日数 1, 利益 100, 損切 100, "3", "2") on a made-up buy list of --lines
// lines (20,000 unless given) and prints the time the plain comparisons would take.
// With --whole-capital it only runs 模擬売買買い(全額) as the window runs it (the
// dialog as it opens but for the period, the whole history) on the buy list and
// the priority table the drive holds (those a bench_window percent run and its
// --priority left), and prints its time, its trades, what its progress said and
// when, and the SHA-256 of its memo and of the sorted list; --stop-after S stops
// it S seconds in, --memo FILE writes the memo's lines (UTF-8), so that a build's
// trades can be compared with another's.
// With --simulate it only times the fixed-amount buy simulation over the whole
// period (signs 10001..19999, 123 bars, 5 %) on a made-up buy list of --lines
// lines (default 1,000,000) over 600 sign codes placed at the top of the buy
// block: reading the list, the sort, the sorted list and the result file.
// After each verification it times the statistics studies 全指示翌日 (the next bar
// of every buy and sell sign of every stock's whole history), サイン成績 on
// sign 0 (every bar without a sign, answered Yes) and 窓埋め over two years short
// of every whole history ("0.002") the same way, and in D1 the divination search
// with every range open and period 123. With --divination it only times that
// search against the whole-history load on --threads contexts (the best of three
// runs each). With --list-line-ends it only times the reading of a made-up list
// of --lines lines with CR LF, LF and lone CR line ends.
#include "acquisition/period_rebuild.h"
#include "acquisition/split_corrections.h"
#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "calc/calc_driver.h"
#include "input/daily_input.h"
#include "core/date_list.h"
#include "input/index_making.h"
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "bench/divination_form.h"
#include "bench/sample_drive.h"
#include "verification/calc_window.h"
#include "verification/priority_optimisation.h"
#include "verification/sample_buy_list.h"
#include "verification/simulation.h"
#include "verification/simulation_dialog.h"
#include "verification/whole_capital.h"
#include "verification/verification_run.h"
#include "verification/verification_lines.h"
#include "platform/file_lines.h"
#include "platform/ordered_work.h"
#include "statistics/divination.h"
#include "statistics/divination_search.h"
#include "statistics/study_run.h"
#include "core/bar_files.h"
#include "platform/textfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace tilm;

namespace {

struct Pass {
    double seconds = 0;
    int64_t bars = 0;
};

template <typename Body>
Pass Timed(Body body)
{
    QElapsedTimer timer;
    timer.start();
    Pass pass;
    pass.bars = body();
    pass.seconds = timer.nsecsElapsed() / 1e9;
    return pass;
}

// Reads `records` records ending at the end of every file of the bar kind in force,
// one open, seek and read a file, into a buffer reused from file to file.
int64_t PlainRead(const ProgramState &state, int records)
{
    std::vector<char> buffer;
    int64_t bars = 0;
    const BarKind kind = CurrentBarKind(state);
    for (int i = 1; i <= state.registered.StockCount; ++i) {
        QFile file(BarFilePath(state, kind, state.registered.StockCodes[i]));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            continue;
        const qint64 bytes = std::min<qint64>(file.size(), qint64(records) * 36);
        buffer.resize(bytes);
        file.seek(file.size() - bytes);
        bars += file.read(buffer.data(), bytes) / 36;
    }
    return bars;
}

int64_t LoadEveryStock(const ProgramState &state, CalcContext &ctx, int n, int first, int step)
{
    int64_t bars = 0;
    for (int i = first; i <= state.registered.StockCount; i += step)
        bars += LoadStockBars(state, ctx, i, state.dates.DateCount, n);
    return bars;
}

void Report(const char *what, const Pass &load, const Pass &read)
{
    std::printf("%-42s %8.2f s  %12.0f bars/s  %6.2fx the plain read (%.2f s)\n", what, load.seconds,
                load.bars / load.seconds, load.seconds / read.seconds, read.seconds);
}

// A pass on one context and, when timed, on `contexts` at once: one line, each
// time with its ratio to the plain read of the same files.
void ReportSideBySide(const QString &what, const Pass &one, const Pass *many, int contexts, const Pass &read)
{
    std::printf("%-42s 1: %7.2f s %7.2fx", qPrintable(what), one.seconds, one.seconds / read.seconds);
    if (many)
        std::printf("  %d: %7.2f s %7.2fx", contexts, many->seconds, many->seconds / read.seconds);
    std::printf("  %12.0f bars/s on 1  (plain read %.3f s)\n", one.bars / one.seconds, read.seconds);
}

// The load + calculation of the last `n` bars of every stock on `contexts` contexts at once.
Pass LoadWholeOn(const ProgramState &state, int contexts, int n = 0)
{
    const int days = n > 0 ? n : state.dates.DateCount;
    return Timed([&] {
        std::atomic<int64_t> total = 0;
        std::vector<std::thread> workers;
        for (int t = 0; t < contexts; ++t) {
            workers.emplace_back([&, t] {
                CalcContext own;
                total += LoadEveryStock(state, own, days, 1 + t, contexts);
            });
        }
        for (std::thread &w : workers)
            w.join();
        return int64_t(total);
    });
}

// The percent buy verification of every stock's whole history, signs 10001..29999,
// on `threads` threads; `lines` gets the number of lines of the list.
Pass VerifyWholeHistory(ProgramState &state, int threads, qsizetype &lines)
{
    CalcOnCreate(state);
    CalcSettings &s = state.calcSettings;
    s.SignRangeText = QStringLiteral("10001,29999");
    s.SignLow = 10001;
    s.SignHigh = 29999;
    s.TradeSide = 1;
    s.SearchStart = 19830101;
    s.SearchEnd = 99999999;
    const std::optional<VerificationRequest> request = PercentRequest(state);
    if (!request)
        return {};
    VerificationOptions options;
    options.threads = threads;
    const Pass pass = Timed([&] {
        RunVerification(state, *request, options);
        return int64_t(state.registered.StockCount) * request->window.barCount;
    });
    lines = ReadCp932Lines(VerificationListPath(state, TradeSide::Buy)).size() - 1;
    return pass;
}

// A pass over every stock of the bar kind in force on 1 and on `contexts` threads,
// each against the plain read and the whole-history load on as many contexts.
// `run(width, lines)` runs it on `width` threads and counts the lines it gave.
void MeasureOnThreads(const QString &what, int contexts, const Pass &read, const Pass &loadOne, const Pass &loadMany,
                      const std::function<Pass(int width, qsizetype &lines)> &run)
{
    std::vector<int> widths{1};
    if (contexts > 1)
        widths.push_back(contexts);
    std::vector<Pass> passes;
    qsizetype lines = 0;
    for (const int width : widths)
        passes.push_back(run(width, lines));
    ReportSideBySide(what, passes[0], contexts > 1 ? &passes[1] : nullptr, contexts, read);
    std::printf("%-42s %lld lines; %.2fx the load on 1 context", "", (long long)lines, passes[0].seconds / loadOne.seconds);
    if (contexts > 1)
        std::printf(", %.2fx the load on %d (%.2fx faster than 1 thread)", passes[1].seconds / loadMany.seconds, contexts,
                    passes[0].seconds / passes[1].seconds);
    std::printf("\n");
}

// `time(width)` on 1 and on `contexts` at once, reported side by side.
void TimeSideBySide(const QString &what, int contexts, const Pass &read, const std::function<Pass(int width)> &time)
{
    const Pass one = time(1);
    const Pass many = contexts > 1 ? time(contexts) : one;
    ReportSideBySide(what, one, contexts > 1 ? &many : nullptr, contexts, read);
}

// The percent verification and the statistics studies 全指示翌日 (the next bar of
// every sign), サイン成績 (the targets after every bar of sign 0) and 窓埋め
// ("0.002") of the bar kind in force.
void MeasureVerification(ProgramState &state, const QString &label, int contexts, const Pass &read,
                         const Pass &loadOne, const Pass &loadMany)
{
    MeasureOnThreads(label + QStringLiteral(" percent verification"), contexts, read, loadOne, loadMany,
                     [&](int width, qsizetype &lines) { return VerifyWholeHistory(state, width, lines); });
    // A study over every stock's whole history with `field` in its parameter field
    // (answered Yes where it asks), timed as the verification is.
    const auto study = [&](const QString &caption, const QString &what, const QString &field) {
        const StudyRow *row = FindStudy(caption);
        MeasureOnThreads(label + what, contexts, read, loadOne, loadMany, [&](int width, qsizetype &lines) {
            LinesMemo memo;
            StudyIo io{memo, field, width};
            const Pass pass = Timed([&] {
                RunStudy(state, *row, io);
                return int64_t(state.registered.StockCount - 4) * state.dates.DateCount;
            });
            lines = memo.lines.size() - 1;
            return pass;
        });
    };
    study(QStringLiteral("全指示翌日"), QStringLiteral(" next bar of every sign"), QStringLiteral("0"));
    study(QStringLiteral("サイン成績"), QStringLiteral(" targets after sign 0"), QStringLiteral("0"));
    study(QStringLiteral("窓埋め"), QStringLiteral(" gap fill 0.002"), QStringLiteral("0.002"));
}

// The search on `width` threads; `lines` gets the lines of its memo.
Pass SearchDivination(ProgramState &state, const DivinationForm &form, int width, qsizetype &lines)
{
    DivinationSearchHooks hooks;
    hooks.threads = width;
    DivinationSearchResult result;
    const Pass pass = Timed([&] {
        result = DivinationSearch(state, form, hooks);
        return int64_t(state.registered.StockCount - 3) * state.dates.DateCount;
    });
    lines = result.memo.size();
    if (!result.written)
        std::printf("divination search: %s\n", qPrintable(result.messages.join(QLatin1Char(' '))));
    return pass;
}

void MeasureDivination(ProgramState &state, int contexts, const Pass &read, const Pass &loadOne, const Pass &loadMany)
{
    const DivinationForm form = OpenDivinationForm(state);
    MeasureOnThreads(QStringLiteral("D1 divination search"), contexts, read, loadOne, loadMany,
                     [&](int width, qsizetype &lines) { return SearchDivination(state, form, width, lines); });
}

// The processor time of the whole process so far (every thread), in seconds.
double ProcessorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// --divination: the search and the bare whole-history load on as many contexts,
// alternately, three times; the best time of each, their ratio, and the ratio of
// the processor time they took (which other programs on the machine disturb less).
int MeasureDivinationOnly(ProgramState &state, int contexts)
{
    const DivinationForm form = OpenDivinationForm(state);
    double load = 0, search = 0, loadCpu = 0, searchCpu = 0;
    qsizetype lines = 0;
    for (int round = 0; round < 3; ++round) {
        double cpu = ProcessorSeconds();
        const double l = LoadWholeOn(state, contexts).seconds;
        const double lc = ProcessorSeconds() - cpu;
        cpu = ProcessorSeconds();
        const double s = SearchDivination(state, form, contexts, lines).seconds;
        const double sc = ProcessorSeconds() - cpu;
        load = round == 0 ? l : std::min(load, l);
        search = round == 0 ? s : std::min(search, s);
        loadCpu = round == 0 ? lc : std::min(loadCpu, lc);
        searchCpu = round == 0 ? sc : std::min(searchCpu, sc);
    }
    std::printf("D1 divination search on %d thread%s %8.2f s  %lld lines  %6.2fx the whole-history load on as many "
                "contexts (%.2f s); processor time %.2f s, %.2fx the load's (%.2f s)\n",
                contexts, contexts == 1 ? "" : "s", search, (long long)lines, search / load, load, searchCpu,
                searchCpu / loadCpu, loadCpu);
    return 0;
}

// The fixed-amount buy simulation over the whole period on a made-up list.
int MeasureSimulation(ProgramState &state, int lines)
{
    qsizetype written = 0;
    {
        const SampleBuyList list = MakeSampleBuyList(state, lines, 600, 1);
        PlaceAtTopOfBuyBlock(state, list.codes);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), list.lines);
        written = list.lines.size() - 1;
    }
    CalcOnCreate(state);
    CalcSettings &s = state.calcSettings;
    s.UsableSignLow = 10001;
    s.UsableSignHigh = 19999;
    s.HoldDays = 123;
    s.ProfitPercent = 5;
    s.SimPostMode = 0;
    state.settings.StartDateText = state.dates.DateTexts.value(1);
    state.settings.TodayText = state.dates.DateTexts.value(state.dates.DateCount);
    SimulationOutcome outcome;
    try {
        const Pass pass = Timed([&] {
            outcome = RunSimulation(state, SimulationRequest{TradeSide::Buy, SimModel::FixedAmount});
            return int64_t(0);
        });
        std::printf("fixed-amount simulation: %lld lines, %d trades, %.2f s\n", (long long)written,
                    outcome.trades, pass.seconds);
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "bench_market: %s\n", e.what());
        return 1;
    }
    return 0;
}

// The SHA-256 of some bytes, in hex.
QString Sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// 模擬売買買い(全額) as the window runs it, on the drive's buy list and table.
int MeasureWholeCapital(ProgramState &state, double stopAfter, const QString &memoFile)
{
    CalcOnCreate(state);
    const auto dialog = [&state] {
        SimDialogFields f = MogiOnActivate(state);
        f.Edit[6] = QStringLiteral("19830101,99999999");
        if (!MogiExecute(state, f))
            throw PlatformError(QStringLiteral("the dialog did not take its fields"));
    };
    QStringList memo;
    QElapsedTimer clock;
    SimulationOptions options;
    options.memo = [&memo](const QStringList &lines) { memo += lines; };
    // Each kind of progress line (its figures aside) with when it first came.
    QString kind;
    options.progress = [&](const QString &text) {
        QString now = text;
        now.remove(QRegularExpression(QStringLiteral("[0-9]")));
        if (now == kind)
            return;
        kind = now;
        std::printf("%8.2f s  %s\n", clock.nsecsElapsed() / 1e9, qPrintable(text));
        std::fflush(stdout);
    };
    // A close of the window, S seconds in.
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread stopper([&] {
        if (stopAfter <= 0)
            return;
        std::unique_lock lock(mutex);
        if (!wake.wait_for(lock, std::chrono::duration<double>(stopAfter), [&] { return done; })) {
            std::printf("%8.2f s  stop\n", clock.nsecsElapsed() / 1e9);
            std::fflush(stdout);
            state.host->requestStop();
        }
    });
    WholeCapitalOutcome outcome;
    QString error;
    clock.start();
    try {
        outcome = RunWholeCapitalCommand(state, dialog, options);
    } catch (const PlatformError &e) {
        error = e.text();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    wake.notify_all();
    stopper.join();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "bench_market: %s\n", qPrintable(error));
        return 1;
    }
    QFile sorted(CandidateListPath(state, TradeSide::Buy));
    const QByteArray sortedBytes = sorted.open(QIODevice::ReadOnly) ? sorted.readAll() : QByteArray();
    std::printf("whole-capital run: %.2f s, %d trades%s\n", seconds, outcome.trades, outcome.stopped ? ", stopped" : "");
    std::printf("memo %s  %lld lines\n", qPrintable(Sha256Of(outcome.memo.join(QLatin1Char('\n')).toUtf8())),
                (long long)outcome.memo.size());
    std::printf("sorted list %s  %lld bytes\n", qPrintable(Sha256Of(sortedBytes)), (long long)sortedBytes.size());
    if (!memoFile.isEmpty()) {
        QFile out(memoFile);
        if (!out.open(QIODevice::WriteOnly) || out.write((memo.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0) {
            std::fprintf(stderr, "bench_market: cannot write %s\n", qPrintable(memoFile));
            return 1;
        }
    }
    return 0;
}

// The priority optimisation by simulation from the top sign with the dialog's
// defaults, on the made-up list of the simulation bench, and what the plain
// comparison runs would take for as many comparisons.
int MeasureOptimisation(ProgramState &state, int lines)
{
    {
        const SampleBuyList list = MakeSampleBuyList(state, lines, 600, 1);
        PlaceAtTopOfBuyBlock(state, list.codes);
        WriteCp932Lines(VerificationListPath(state, TradeSide::Buy), list.lines);
    }
    CalcOnCreate(state);
    CalcSettings &s = state.calcSettings;
    s.HoldDays = 1;
    s.ProfitPercent = 100;
    s.StopPercent = 100;
    s.StopMode = QStringLiteral("3");
    s.DisposalMode = QStringLiteral("2");
    s.StartSignText = QString::number(state.priority.SignPriority[size_t(state.priority.SignPriorityCount)]);
    state.settings.StartDateText = state.dates.DateTexts.value(1);
    state.settings.TodayText = state.dates.DateTexts.value(state.dates.DateCount);
    const SignPriorityTable before = state.priority;
    try {
        OptimisationOutcome o;
        const Pass command = Timed([&] {
            o = RunPriorityOptimisation(state);
            return int64_t(0);
        });
        std::printf("optimisation: the whole command %.2f s (best multiple %g)\n", command.seconds, o.bestMultiple);
        std::printf("  precomputation %.2f s: the list read, sorted and written, %d candidate lines' trades\n",
                    o.precomputeSeconds, o.candidates);
        std::printf("  comparisons %.2f s: %d (%d accepted, %d walks of the list)\n", o.compareSeconds, o.comparisons,
                    o.accepted, o.walks);
        std::printf("  writes of the priority file %.2f s: %d\n", o.writeSeconds, o.writes);
        state.priority = before;
        const CandidateList list =
            OptimisationList(state, ReadCp932Lines(VerificationListPath(state, TradeSide::Buy)));
        const std::unique_ptr<ComparisonEngine> plain = MakeLiteralComparison(state, list);
        const int runs = 3;
        const Pass pass = Timed([&] {
            for (int n = 0; n < runs; ++n)
                plain->run(state.priority, 0, 0, true);
            return int64_t(0);
        });
        const double each = pass.seconds / runs;
        std::printf("  plain comparison run %.2f s; %d of them: %.0f s\n", each, o.comparisons, each * o.comparisons);
        // The trades alone: a load of 126 bars for every line against one load a stock.
        const ExitRule rule = [&] {
            ExitRule r = ExitRuleOf(state);
            r.holdDays = WholeCapitalHoldDays(state);
            return r;
        }();
        CalcContext ctx;
        const Pass perLine = Timed([&] {
            int64_t traded = 0;
            for (int n = 1; n <= list.count() - 2; ++n) {
                if (list.lines[size_t(n)].volume > 0 && list.dated(n))
                    traded += ComputeWholeCapitalTrade(state, ctx, list, n, rule).traded ? 1 : 0;
            }
            return traded;
        });
        std::printf("  trades, a load per line on one thread: %.2f s (%lld traded)\n", perLine.seconds,
                    (long long)perLine.bars);
        for (const int threads : {1, LoadThreadsFor(0)}) {
            const Pass perStock = Timed([&] { return int64_t(CandidateTrades(state, list, rule, threads).size()); });
            std::printf("  trades, a load per stock on %d thread(s): %.2f s\n", threads, perStock.seconds);
        }
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "bench_market: %s\n", e.what());
        return 1;
    }
    return 0;
}

// A made-up verification list of `lines` lines like a percent run's, each ended
// with `lineEnd`.
bool WriteMadeUpList(const QString &path, int lines, const QByteArray &lineEnd)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("NonSort" + lineEnd);
    const QByteArray line = EncodeCp932(QStringLiteral("0005, 銘柄ABC7203,          10010, 20240104, 1000,   "
                                                       "1234,    1000,   20240105, 1050,   1.050, 1")) +
                            lineEnd;
    for (int written = 0; written < lines; written += 10000)
        file.write(line.repeated(std::min(10000, lines - written)));
    return true;
}

// The same made-up list with each kind of line end, read as the rankings and the
// simulations read it and as a saved report is read into a memo (the best of three
// reads each), and the line ends of one piece of 40-byte lines found alone: a list
// of lone CRs should cost about what the same list with CR LF does.
int MeasureListLineEnds(int lines, int threads)
{
    QTemporaryDir folder;
    struct Kind {
        const char *name;
        QByteArray end;
    };
    const Kind kinds[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    std::printf("list of %d lines, %d worker%s; the best of three reads: as a list, as a saved report into a memo\n",
                lines, LoadThreadsFor(threads), LoadThreadsFor(threads) == 1 ? "" : "s");
    double listCrLf = 0, memoCrLf = 0;
    const auto best = [](const std::function<int64_t()> &read, int64_t &count) {
        double seconds = 1e9;
        for (int run = 0; run < 3; ++run) {
            const Pass pass = Timed(read);
            seconds = std::min(seconds, pass.seconds);
            count = pass.bars;
        }
        return seconds;
    };
    for (const Kind &kind : kinds) {
        const QString path = folder.filePath(QString::fromLatin1(kind.name));
        if (!WriteMadeUpList(path, lines, kind.end))
            return 1;
        int64_t listed = 0, shown = 0;
        const double list = best(
            [&] {
                RecordingHost host;
                int64_t n = 0;
                ForEachListLine(host, path, {},
                                [&](const QString &, const std::optional<VerificationEntry> &, qsizetype) { ++n; },
                                ListReading(qint64(2) << 20, threads));
                return n;
            },
            listed);
        const double memo = best(
            [&] {
                RecordingHost host;
                LineStore store;
                ReadFileIntoStore(host, store, path);
                return int64_t(store.count());
            },
            shown);
        if (listCrLf == 0) {
            listCrLf = list;
            memoCrLf = memo;
        }
        std::printf("  %-6s %lld bytes: %lld lines read as a list %.3f s (%.2f times CR LF), %lld into a memo %.3f s "
                    "(%.2f times)\n",
                    kind.name, (long long)QFileInfo(path).size(), (long long)listed, list, list / listCrLf,
                    (long long)shown, memo, memo / memoCrLf);
        QFile::remove(path);
    }
    std::printf("the line ends of a piece of 2 MB of 40-byte lines (NextLineEnd alone, the best of three):\n");
    for (const Kind &kind : kinds) {
        const QByteArray piece = (QByteArray(40 - kind.end.size(), 'x') + kind.end).repeated((qsizetype(2) << 20) / 40);
        int64_t found = 0;
        const double seconds = best(
            [&] {
                int64_t n = 0;
                qsizetype from = 0;
                for (LineEnd end; (end = NextLineEnd(QByteArrayView(piece), from, true)).found(); from = end.after())
                    ++n;
                return n;
            },
            found);
        std::printf("  %-6s %lld line ends: %.4f s\n", kind.name, (long long)found, seconds);
    }
    return 0;
}

// How long a stop set `delay` ms into a list's reading takes to end it: the
// median and the longest of five runs per delay, and the pieces begun after it.
int MeasureListStop(int lines, int threads)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list"));
    if (!WriteMadeUpList(path, lines, "\r\n"))
        return 1;
    const auto read = [&](RecordingHost &host, const ListReading &reading) {
        try {
            ForEachListLine(host, path, {}, [](const QString &, const std::optional<VerificationEntry> &, qsizetype) {},
                            reading);
            return true;
        } catch (const RunStopped &) {
            return false;
        }
    };
    RecordingHost warm;
    const Pass whole = Timed([&] {
        read(warm, ListReading(qint64(2) << 20, threads));
        return int64_t(lines);
    });
    std::printf("list of %d lines (%lld bytes), %d worker%s: whole read %.3f s\n", lines,
                (long long)QFileInfo(path).size(), LoadThreadsFor(threads), LoadThreadsFor(threads) == 1 ? "" : "s",
                whole.seconds);
    std::printf("%-10s %12s %12s %22s\n", "stop after", "median end", "longest end", "pieces begun after it");
    using Clock = std::chrono::steady_clock;
    for (int delay : {0, 5, 20, 50, 100, 200}) {
        std::vector<double> ends;
        int after = 0, finished = 0;
        for (int run = 0; run < 5; ++run) {
            RecordingHost host;
            std::atomic<int> begun{0};
            ListReading reading(qint64(2) << 20, threads);
            reading.pieceBegins = [&] { ++begun; };
            Clock::time_point stopAt;
            int begunAtStop = 0;
            std::thread stopper([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                begunAtStop = begun.load();
                stopAt = Clock::now();
                host.requestStop();
            });
            const bool whole = read(host, reading);
            const Clock::time_point endAt = Clock::now();
            stopper.join();
            if (whole) {
                ++finished;
                continue;
            }
            ends.push_back(std::chrono::duration<double, std::milli>(endAt - stopAt).count());
            after = std::max(after, begun.load() - begunAtStop);
        }
        std::sort(ends.begin(), ends.end());
        if (ends.empty()) {
            std::printf("%7d ms %12s\n", delay, "(the read ended first)");
            continue;
        }
        std::printf("%7d ms %9.1f ms %9.1f ms %22d%s\n", delay, ends[ends.size() / 2], ends.back(), after,
                    finished > 0 ? "  (some reads ended first)" : "");
    }
    return 0;
}

}  // namespace

// The whole-history pass with the standard indicators only (a daily mode without
// a rule set) and in the daily modes named by `modes` ("23": D2 and D3), on one
// context and on `contexts`; D1 is put back in force afterwards.
void TimeOtherDailyModes(ProgramState &state, CalcContext &ctx, const QString &modes, int contexts,
                         const Pass &read)
{
    const int days = state.dates.DateCount;
    for (const int mode : {4, 2, 3}) {
        if (mode <= 3 && !modes.contains(QString::number(mode)))
            continue;
        state.barKind.CalcMode = mode;
        if (mode <= 3)
            SelectBarKind(state);
        const QString name = mode <= 3 ? QStringLiteral("D%1").arg(mode) : QStringLiteral("indicators only,");
        const Pass one = Timed([&] { return LoadEveryStock(state, ctx, days, 1, 1); });
        const Pass many = contexts > 1 ? LoadWholeOn(state, contexts) : one;
        ReportSideBySide(name + QStringLiteral(" whole history"), one, contexts > 1 ? &many : nullptr, contexts, read);
    }
    state.barKind.CalcMode = 1;
    SelectBarKind(state);
}

// The whole-history passes of the weekly and monthly bars (every bar through the per-bar
// step and the full sign chain), when the market has their files; with the weekly
// verification after the weekly pass when asked.
static int MeasurePeriodPasses(ProgramState &state, CalcContext &ctx, int contexts, bool verification)
{
    // The weekly bars, when the market has them.
    state.barKind.CalcMode = 0;
    if (!SelectBarKind(state)) {
        std::printf("no weekly files: the weekly passes are left out\n");
        return 0;
    }
    const int weeks = state.dates.DateCount;
    std::printf("%d weekly bars\n", weeks);
    PlainRead(state, weeks);
    const Pass readWeeks = Timed([&] { return PlainRead(state, weeks); });
    const Pass loadWeeks = Timed([&] { return LoadEveryStock(state, ctx, weeks, 1, 1); });
    const Pass loadWeeksParallel = contexts > 1 ? LoadWholeOn(state, contexts) : loadWeeks;
    ReportSideBySide(QStringLiteral("W whole history, load + calc"), loadWeeks,
                     contexts > 1 ? &loadWeeksParallel : nullptr, contexts, readWeeks);
    if (verification)
        MeasureVerification(state, QStringLiteral("W"), contexts, readWeeks, loadWeeks, loadWeeksParallel);

    // The monthly bars, when the market has them.
    state.barKind.CalcMode = -1;
    if (!SelectBarKind(state)) {
        std::printf("no monthly files: the monthly pass is left out\n");
        return 0;
    }
    const int months = state.dates.DateCount;
    std::printf("%d monthly bars\n", months);
    PlainRead(state, months);
    const Pass readMonths = Timed([&] { return PlainRead(state, months); });
    const Pass loadMonths = Timed([&] { return LoadEveryStock(state, ctx, months, 1, 1); });
    const Pass loadMonthsParallel = contexts > 1 ? LoadWholeOn(state, contexts) : loadMonths;
    ReportSideBySide(QStringLiteral("M whole history, load + calc"), loadMonths,
                     contexts > 1 ? &loadMonthsParallel : nullptr, contexts, readMonths);
    return 0;
}

// The weekly and monthly rebuilds read every entry's whole daily file once:
// the reading and folding alone, then the whole rebuild with its deleting and writing.
static void MeasureRebuilds(ProgramState &state, int contexts, const Pass &readWhole)
{
    const int days = state.dates.DateCount;
    for (const PeriodKind kind : {PeriodKind::Week, PeriodKind::Month}) {
        const QString word = kind == PeriodKind::Week ? QStringLiteral("weekly") : QStringLiteral("monthly");
        const int64_t entryBars = int64_t(state.registered.StockCount - 1) * days;
        TimeSideBySide(word + QStringLiteral(" read + fold"), contexts, readWhole, [&](int width) {
            return Timed([&] {
                FoldEntries(state, MapDailyCalendar(state, kind), state.registered.StockCount - 1, width, QString(),
                            [](int, const std::vector<PeriodBar> &) {});
                return entryBars;
            });
        });
        TimeSideBySide(word + QStringLiteral(" rebuild with the writes"), contexts, readWhole, [&](int width) {
            PeriodRebuildOptions options;
            options.threads = width;
            return Timed([&] {
                RebuildPeriods(state, kind, options);
                return entryBars;
            });
        });
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Whole-market load and calculation benchmark."));
    parser.addHelpOption();
    const SampleDriveOptions market(QStringLiteral("3900"), QStringLiteral("10000"));
    const QCommandLineOption &stocks = market.stocks, &bars = market.bars, &drive = market.drive;
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Contexts for the parallel pass."),
                                     QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Only time the fixed-amount simulation on a made-up buy list."));
    const QCommandLineOption listLines(QStringLiteral("lines"), QStringLiteral("Lines of the made-up buy list."),
                                       QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption modes(QStringLiteral("modes"),
                                   QStringLiteral("Daily modes besides D1 whose whole-history pass is timed (digits)."),
                                   QStringLiteral("digits"), QStringLiteral("23"));
    const QCommandLineOption passesOnly(QStringLiteral("passes-only"),
                                        QStringLiteral("Stop after the whole-history passes of the daily modes."));
    const QCommandLineOption optimise(QStringLiteral("optimise"),
                                      QStringLiteral("Only time the priority optimisation by simulation on a made-up buy list."));
    const QCommandLineOption divination(QStringLiteral("divination"),
                                        QStringLiteral("Only time the divination search against the whole-history load."));
    const QCommandLineOption periodsOnly(QStringLiteral("periods-only"),
                                         QStringLiteral("Only time the weekly and monthly whole-history passes."));
    const QCommandLineOption rebuildsOnly(QStringLiteral("rebuilds-only"),
                                          QStringLiteral("time only the weekly and the monthly rebuild"));
    const QCommandLineOption listStop(QStringLiteral("list-stop"),
                                      QStringLiteral("Only time how fast a stop ends a made-up list's reading."));
    const QCommandLineOption wholeCapital(QStringLiteral("whole-capital"),
                                          QStringLiteral("Only run 全額 on the drive's buy list and priority table."));
    const QCommandLineOption stopAfter(QStringLiteral("stop-after"),
                                       QStringLiteral("With --whole-capital: stop the run S seconds in."),
                                       QStringLiteral("s"));
    const QCommandLineOption memoOut(QStringLiteral("memo"),
                                     QStringLiteral("With --whole-capital: write the memo's lines to FILE."),
                                     QStringLiteral("file"));
    const QCommandLineOption listLineEnds(
        QStringLiteral("list-line-ends"),
        QStringLiteral("Only time the reading of a made-up list with each kind of line end."));
    parser.addOptions({stocks, bars, threads, drive, simulate, listLines, modes, passesOnly, optimise, divination,
                       periodsOnly, rebuildsOnly, listStop, listLineEnds, wholeCapital, stopAfter, memoOut});
    parser.process(app);
    if (parser.isSet(listLineEnds))
        return MeasureListLineEnds(parser.value(listLines).toInt(),
                                   parser.isSet(threads) ? parser.value(threads).toInt() : 0);
    if (parser.isSet(listStop))
        return MeasureListStop(parser.value(listLines).toInt(), parser.isSet(threads) ? parser.value(threads).toInt() : 0);

    QTemporaryDir temporary;
    const QString root = parser.isSet(drive) ? parser.value(drive) : temporary.path();
    RecordingHost host;
    SystemClock clock;
    ProgramState state;
    state.host = &host;
    state.clock = &clock;
    if (!OpenDailyMarket(state, root, parser.value(stocks).toInt(), parser.value(bars).toInt(), "bench_market"))
        return 1;
    const int days = state.dates.DateCount;
    std::printf("%d registered entries, %d daily bars\n", state.registered.StockCount, days);
    if (parser.isSet(simulate))
        return MeasureSimulation(state, parser.value(listLines).toInt());
    if (parser.isSet(wholeCapital))
        return MeasureWholeCapital(state, parser.value(stopAfter).toDouble(), parser.value(memoOut));
    if (parser.isSet(optimise))
        return MeasureOptimisation(state, parser.isSet(listLines) ? parser.value(listLines).toInt() : 20000);
    if (parser.isSet(divination))
        return MeasureDivinationOnly(state, std::max(1, parser.value(threads).toInt()));

    CalcContext ctx;
    const int contexts = std::max(1, parser.value(threads).toInt());
    if (parser.isSet(periodsOnly))
        return MeasurePeriodPasses(state, ctx, contexts, false);
    if (parser.isSet(rebuildsOnly)) {
        PlainRead(state, days);
        MeasureRebuilds(state, contexts, Timed([&] { return PlainRead(state, days); }));
        return 0;
    }

    PlainRead(state, days);  // the files are in the page cache from here on, for every pass alike
    const Pass readWhole = Timed([&] { return PlainRead(state, days); });
    const Pass loadWhole = Timed([&] { return LoadEveryStock(state, ctx, days, 1, 1); });
    const Pass readInput = Timed([&] { return PlainRead(state, 260); });
    const Pass loadInput = Timed([&] { return LoadEveryStock(state, ctx, 260, 1, 1); });
    std::printf("each pass on 1 context and on %d at once (%d cores the process may use), with the ratio to the plain read\n",
                contexts, QThread::idealThreadCount());
    Pass loadParallel = loadWhole, inputParallel = loadInput;
    if (contexts > 1) {
        loadParallel = LoadWholeOn(state, contexts);
        inputParallel = LoadWholeOn(state, contexts, 260);
    }
    const Pass *many = contexts > 1 ? &loadParallel : nullptr;
    ReportSideBySide(QStringLiteral("D1 whole history, load + calculation"), loadWhole, many, contexts, readWhole);
    ReportSideBySide(QStringLiteral("D1 260-bar load of the daily input"), loadInput,
                     contexts > 1 ? &inputParallel : nullptr, contexts, readInput);
    TimeOtherDailyModes(state, ctx, parser.value(modes), contexts, readWhole);
    if (parser.isSet(passesOnly))
        return 0;
    MeasureVerification(state, QStringLiteral("D1"), contexts, readWhole, loadWhole, loadParallel);
    MeasureDivination(state, contexts, readWhole, loadWhole, loadParallel);

    // The index making reads every ordinary stock's whole history once.
    const int64_t ordinaryBars = int64_t(state.registered.StockCount - 3) * days;
    TimeSideBySide(QStringLiteral("index making"), contexts, readWhole, [&](int width) {
        IndexMakingOptions options;
        options.threads = width;
        return Timed([&] {
            RebuildIndexEntries(state, options);
            return ordinaryBars;
        });
    });

    // The split scan 全体 reads every entry's whole daily file once (dates, opens, closes).
    const int64_t allBars = int64_t(state.registered.StockCount) * days;
    TimeSideBySide(QStringLiteral("split scan 全体"), contexts, readWhole, [&](int width) {
        return Timed([&] {
            ScanForSplits(state, true, width);
            return allBars;
        });
    });

    MeasureRebuilds(state, contexts, readWhole);

    // A trial input of one day at every stock's price 1,000: both passes.
    QStringList dayText;
    for (int i = 1; i <= state.registered.StockCount - 1; ++i)
        dayText.append(state.registered.StockCodes[i] + QStringLiteral(",X,1000,1010,990,1000,100,T1"));
    try {
        const Pass input = Timed([&] {
            BeginDailyInput(state);
            state.dates.CurDay = InputDayPosition(state.dates);
            ChooseInputDate(state, true, QString());
            afInput(state, dayText);
            return int64_t(state.registered.StockCount - 1) * (260 + 2);
        });
        Report("daily input, both passes", input, readInput);
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "bench_market: %s\n", e.what());
        return 1;
    }

    return MeasurePeriodPasses(state, ctx, contexts, true);
}
