// table_hash: a fingerprint of what the daily passes compute, for checking that a
// change meant to make a pass faster leaves every result as it was.
//
// Generates a sample edition (or uses --drive DIR), then for each daily mode D1,
// D2 and D3 loads every registered entry's whole history and its last 260 bars
// on one reused context and prints an FNV-1a hash of the BarInts, BarInds and
// BarVols rows 0 .. BarCount of every load, one line a mode. Two builds agree on
// the results of these passes when they print the same lines.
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
    parser.setApplicationDescription(QStringLiteral("Hash of every table of the daily passes."));
    parser.addHelpOption();
    const SampleDriveOptions market(QStringLiteral("40"), QStringLiteral("3000"));
    parser.addOptions({market.stocks, market.bars, market.drive});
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
    for (const int mode : {1, 2, 3}) {
        state.barKind.CalcMode = mode;
        if (!SelectBarKind(state)) {
            std::fprintf(stderr, "table_hash: D%d did not select\n", mode);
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
        std::printf("D%d whole %016llx  260 bars %016llx\n", mode, (unsigned long long)whole.h,
                    (unsigned long long)input.h);
    }
    return 0;
}
