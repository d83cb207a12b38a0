#include "bench/sample_drive.h"

#include <QFile>

namespace tilm {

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
    return !QFile::exists(state.folders.RootFolder + QStringLiteral("/DaysData/Days.dat"));
}

}  // namespace tilm
