/*
 * Prepares the generated sample market the benchmarks run on. PointAtSampleDrive aims the state's
 * folders at a drive root and reports whether an edition must be generated there. OpenDailyMarket
 * calls it, generates the edition when needed, then loads the stock master, the bar kind and the
 * price limits in that order. A PlatformError is caught, reported and returned as false.
 */
#include "bench/sample_drive.h"

#include "calc/calc_driver.h"
#include "core/price_limits.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "tools/sample_edition.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace tilm {

// The drive option has no default, so it counts as unset unless given.
SampleDriveOptions::SampleDriveOptions(const QString &stocksByDefault, const QString &barsByDefault)
    : stocks(QStringLiteral("stocks"), QStringLiteral("Ordinary stocks."), QStringLiteral("n"), stocksByDefault),
      bars(QStringLiteral("bars"), QStringLiteral("Daily bars."), QStringLiteral("n"), barsByDefault),
      drive(QStringLiteral("drive"), QStringLiteral("Use (or fill, when empty) this drive root instead of a temporary one."),
            QStringLiteral("dir"))
{
}

bool PointAtSampleDrive(ProgramState &state, const QString &root)
{
    state.folders.EditionName = QStringLiteral("TilmII");
    state.folders.RootFolder = root + QStringLiteral("/TilmII");
    state.folders.DataRoot = state.folders.RootFolder;
    state.folders.KorselFolder = root + QStringLiteral("/Korsel");
    // An existing Days.dat keeps the drive as it is, even if the stocks and days asked for differ.
    return !QFile::exists(state.folders.RootFolder + QStringLiteral("/DaysData/Days.dat"));
}

bool OpenDailyMarket(ProgramState &state, const QString &root, int stocks, int days, const char *program)
{
    try {
        if (PointAtSampleDrive(state, root)) {
            SampleEditionOptions options;
            options.driveRoot = root;
            options.stocks = stocks;
            options.days = days;
            options.periodFiles = true;
            std::printf("generating %d stocks x %d bars into %s ...\n", options.stocks, options.days, qPrintable(root));
            std::fflush(stdout);
            QElapsedTimer made;
            made.start();
            MakeSampleEdition(options);
            std::printf("generated in %.1f s\n", made.nsecsElapsed() / 1e9);
        }
        // Set before SelectBarKind so it selects the first daily mode.
        state.barKind.CalcMode = 1;
        state.barKind.MaxDailySet = 3;
        // The loads short-circuit, so later loads are skipped once one fails.
        if (!LoadStockMaster(state) || !SelectBarKind(state) || !LoadPriceLimitTable(state)) {
            std::fprintf(stderr, "%s: the edition under %s did not load\n", program, qPrintable(root));
            return false;
        }
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return false;
    }
    return true;
}

}  // namespace tilm
