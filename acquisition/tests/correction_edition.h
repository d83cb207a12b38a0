#pragma once
// An edition for the split, unit and import tests: registered codes with daily
// files written raw, a master list, and the bytes of the daily store to show
// that a refused command changed nothing.
#include "acquisition/tests/upkeep_edition.h"

#include <QDir>
#include <QMap>

namespace tilm::testing {

// Consecutive calendar days from `first`.
inline QStringList DaysFrom(QDate first, int count)
{
    QStringList dates;
    for (int k = 0; k < count; ++k)
        dates.append(first.addDays(k).toString(QStringLiteral("yyyyMMdd")));
    return dates;
}

struct CorrectionEdition : UpkeepEdition {
    QStringList dates;

    // Codes registered, daily calendar, flat files at `price` with volume 10,
    // the first daily mode in force, master list with unit `unit` for each code.
    void build(const QStringList &codes, const QStringList &calendar, int32_t price = 1000, int unit = 1000)
    {
        dates = calendar;
        writeMei(codes);
        writeDays(dates);
        writeFlatFiles(dates, codes + kTail, price);
        selectMode(1);
        QStringList master;
        for (const QString &code : codes)
            master.append(QStringLiteral("1,%1,N%1,1,%2,東証").arg(code).arg(unit));
        WriteCp932Lines(ResolvePath(state.folders.KorselFolder, QStringLiteral("Allist.dat")), master);
        ASSERT_TRUE(LoadAllist(state));
    }
    std::vector<TBarRecord> daily(const QString &code) const
    {
        return records(QStringLiteral("DaysData/A%1.rnd").arg(code));
    }
    // Every file of the daily store and the exchange folder with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &folder : {path(QStringLiteral("DaysData")), state.folders.KorselFolder}) {
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                files[folder + QLatin1Char('/') + name] = ReadBytes(folder + QLatin1Char('/') + name);
        }
        return files;
    }
};

}  // namespace tilm::testing
