// table_hash: a fingerprint of what the daily, weekly and monthly passes compute,
// for checking that a change meant to make a pass faster leaves every result as it
// was.
//
// Generates a sample edition (or uses --drive DIR), then for each daily mode D1,
// D2 and D3 and for the weekly and the monthly bars (lines W and M) loads every
// registered entry's whole history and its last 260 bars
// on one reused context and prints an FNV-1a hash of the BarInts, BarInds and
// BarVols rows 0 .. BarCount of every load, one line a mode. Two builds agree on
// the results of these passes when they print the same lines.
//
// With --check FILE it prints nothing on agreement with the lines in FILE and
// fails otherwise; CTest runs it that way against bench/table_hash.expected.
#include "calc/bar_loaders.h"
#include "bench/sample_drive.h"
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "tools/sample_edition.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace tilm;

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const void *data, size_t bytes)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < bytes; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
};

void AddRows(Fnv &fnv, const CalcContext &ctx)
{
    const int last = std::min<int>(ctx.BarCount, ctx.bars.rows() - 1);
    for (int r = 0; r <= last; ++r) {
        fnv.add(&ctx.bars.BarInts[r], sizeof ctx.bars.BarInts[r]);
        fnv.add(&ctx.bars.BarInds[r], sizeof ctx.bars.BarInds[r]);
        fnv.add(&ctx.bars.BarVols[r], sizeof ctx.bars.BarVols[r]);
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hash of every table of the daily, weekly and monthly passes."));
    parser.addHelpOption();
    const SampleDriveOptions market(QStringLiteral("40"), QStringLiteral("3000"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Compare with the lines in this file instead of printing them."),
                                   QStringLiteral("file"));
    parser.addOptions({market.stocks, market.bars, market.drive, check});
    parser.process(app);

    QTemporaryDir temporary;
    const QString root = parser.isSet(market.drive) ? parser.value(market.drive) : temporary.path();
    RecordingHost host;
    ProgramState state;
    state.host = &host;
    try {
        if (PointAtSampleDrive(state, root)) {
            SampleEditionOptions options;
            options.driveRoot = root;
            options.stocks = parser.value(market.stocks).toInt();
            options.days = parser.value(market.bars).toInt();
            MakeSampleEdition(options);
        }
        state.barKind.MaxDailySet = 3;
        if (!LoadStockMaster(state) || !LoadPriceLimitTable(state)) {
            std::fprintf(stderr, "table_hash: the edition under %s did not load\n", qPrintable(root));
            return 1;
        }
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "table_hash: %s\n", e.what());
        return 1;
    }
    QByteArray lines;
    // The daily modes, then the weekly (0) and the monthly (-1) bars.
    for (const int mode : {1, 2, 3, 0, -1}) {
        const QString name = mode > 0 ? QStringLiteral("D%1").arg(mode) : QString(mode == 0 ? 'W' : 'M');
        state.barKind.CalcMode = mode;
        if (!SelectBarKind(state)) {
            std::fprintf(stderr, "table_hash: %s did not select\n", qPrintable(name));
            return 1;
        }
        const int days = state.dates.DateCount;
        CalcContext ctx;
        Fnv whole, input;
        for (int i = 1; i <= state.registered.StockCount; ++i) {
            if (LoadStockBars(state, ctx, i, days, days) > 0)
                AddRows(whole, ctx);
            if (LoadStockBars(state, ctx, i, days, 260) > 0)
                AddRows(input, ctx);
        }
        lines += QStringLiteral("%1 whole %2  260 bars %3\n")
                     .arg(name)
                     .arg(whole.h, 16, 16, QLatin1Char('0'))
                     .arg(input.h, 16, 16, QLatin1Char('0'))
                     .toLatin1();
    }
    if (!parser.isSet(check)) {
        std::fputs(lines.constData(), stdout);
        return 0;
    }
    QFile expectedFile(parser.value(check));
    if (!expectedFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "table_hash: cannot read %s\n", qPrintable(expectedFile.fileName()));
        return 1;
    }
    const QByteArray expected = expectedFile.readAll();
    if (expected == lines)
        return 0;
    std::fprintf(stderr,
                 "table_hash: the tables of the passes differ from %s.\n"
                 "expected:\n%s"
                 "computed:\n%s"
                 "A change meant only to make a pass faster must leave them as they were. If the change\n"
                 "of a result is meant, write the new lines from the top of the source tree with\n"
                 "  build/bench/table_hash --stocks %s --bars %s > bench/table_hash.expected\n"
                 "and say in the commit message why the tables changed.\n",
                 qPrintable(expectedFile.fileName()), expected.constData(), lines.constData(),
                 qPrintable(parser.value(market.stocks)), qPrintable(parser.value(market.bars)));
    return 1;
}
