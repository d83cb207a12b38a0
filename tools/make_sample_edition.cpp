// make_sample_edition: writes a sample edition folder and the exchange folder
// under a drive root, deterministic from a seed.
#include "platform/errors.h"
#include "tools/sample_edition.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// Parses the options into SampleEditionOptions and checks the counts and dates. It then builds the
// edition and prints a one-line summary. It returns 1 when a value is bad or MakeSampleEdition
// throws PlatformError.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a sample edition in the store's formats."));
    parser.addHelpOption();
    const QCommandLineOption drive(QStringLiteral("drive"), QStringLiteral("Drive root to fill."), QStringLiteral("dir"));
    const QCommandLineOption edition(QStringLiteral("edition"), QStringLiteral("Edition name."), QStringLiteral("name"),
                                     QStringLiteral("TilmII"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    const QCommandLineOption stocks(QStringLiteral("stocks"), QStringLiteral("Ordinary stocks."), QStringLiteral("n"),
                                    QStringLiteral("60"));
    const QCommandLineOption days(QStringLiteral("days"), QStringLiteral("Daily bars."), QStringLiteral("n"),
                                  QStringLiteral("1500"));
    const QCommandLineOption first(QStringLiteral("first-day"), QStringLiteral("First day, yyyymmdd."),
                                   QStringLiteral("date"), QStringLiteral("19830104"));
    const QCommandLineOption trial(QStringLiteral("trial"), QStringLiteral("End the daily list with the trial bar."));
    const QCommandLineOption noPeriods(QStringLiteral("no-periods"), QStringLiteral("Write no weekly or monthly files."));
    const QCommandLineOption last(QStringLiteral("last-day"),
                                  QStringLiteral("End the daily list on the last trading day on or before this day, yyyymmdd "
                                                 "(in place of --first-day)."),
                                  QStringLiteral("date"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Also write what an installed edition and its first day leave "
                                                 "(Allist.csv, JTEIGAKU, the sign texts)."));
    const QCommandLineOption quoteDay(QStringLiteral("quote-day"),
                                      QStringLiteral("With --demo: write the day quote file and Stocks.csv of this day, "
                                                     "yyyymmdd."),
                                      QStringLiteral("date"));
    parser.addOptions({drive, edition, seed, stocks, days, first, trial, noPeriods, last, demo, quoteDay});
    parser.process(app);
    // showHelp ends the process with exit code 1, so the code below runs only when --drive is
    // given.
    if (!parser.isSet(drive))
        parser.showHelp(1);

    tilm::SampleEditionOptions options;
    options.driveRoot = parser.value(drive);
    options.editionName = parser.value(edition);
    // toULongLong and toInt give 0 for text that is not a number. A bad --stocks or --days is
    // therefore rejected below, while a bad --seed just becomes seed 0.
    options.seed = parser.value(seed).toULongLong();
    options.stocks = parser.value(stocks).toInt();
    options.days = parser.value(days).toInt();
    // fromString gives an invalid QDate when the text does not match yyyyMMdd, and the check below
    // rejects it.
    options.firstDay = QDate::fromString(parser.value(first), QStringLiteral("yyyyMMdd"));
    // --last-day overrides --first-day. FirstDayEndingBy counts --days trading days back,
    // inclusive, so the list ends on the last trading day on or before the given day. An invalid
    // --last-day yields an invalid first day, which is rejected below.
    if (parser.isSet(last))
        options.firstDay = tilm::FirstDayEndingBy(QDate::fromString(parser.value(last), QStringLiteral("yyyyMMdd")),
                                                  options.days);
    // --quote-day only takes effect together with --demo, because MakeSampleEdition writes the
    // quote files only when demoFiles is set.
    options.demoFiles = parser.isSet(demo);
    if (parser.isSet(quoteDay))
        options.quoteDay = QDate::fromString(parser.value(quoteDay), QStringLiteral("yyyyMMdd"));
    // With --trial the last of the --days rows is the trial bar, so only days - 1 rows are real
    // trading days.
    options.trialBar = parser.isSet(trial);
    options.periodFiles = !parser.isSet(noPeriods);
    // quoteDay is checked only when given. The message mentions only the counts and the first day,
    // but an invalid --quote-day also ends here.
    if (options.stocks < 1 || options.days < 2 || !options.firstDay.isValid() ||
        (parser.isSet(quoteDay) && !options.quoteDay.isValid())) {
        std::fprintf(stderr, "make_sample_edition: stocks >= 1, days >= 2 and a valid first day are needed\n");
        return 1;
    }
    try {
        const tilm::SampleEdition made = tilm::MakeSampleEdition(options);
        // codes includes row 0 as well as each registered entry, so its size minus one is the
        // entry count: the ordinary stocks, two index series and the all-stock average, e.g. 63
        // for the default 60 stocks.
        std::printf("%s: %d registered entries, %d days, %d weeks, %d months\n", qPrintable(made.rootFolder),
                    int(made.codes.size()) - 1, made.dayCount, made.weekCount, made.monthCount);
    } catch (const tilm::PlatformError &e) {
        std::fprintf(stderr, "make_sample_edition: %s\n", e.what());
        return 1;
    }
    return 0;
}
