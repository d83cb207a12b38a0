#pragma once
// A generated edition in a temporary drive root, with a program state standing
// where the main window's start-up leaves it: daily bars of the first rule set,
// the lists and the date list loaded by the window that opens, a recording host.
// For the chart window's logic tests and its window tests alike.
#include "core/program_state.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "tools/sample_edition.h"

#include <QFile>
#include <QTemporaryDir>

namespace tilm::testing {

struct ChartDrive {
    QTemporaryDir dir;
    RecordingHost host;
    FixedClock clock;
    ProgramState state;
    SampleEdition made;

    explicit ChartDrive(int stocks = 5, int days = 700, const QString &edition = QStringLiteral("TilmII"))
    {
        SampleEditionOptions options;
        options.driveRoot = dir.path();
        options.editionName = edition;
        options.stocks = stocks;
        options.days = days;
        made = MakeSampleEdition(options);
        state.host = &host;
        state.clock = &clock;
        state.folders.EditionName = edition;
        state.folders.RootFolder = made.rootFolder;
        state.folders.DataRoot = made.rootFolder;
        state.folders.KorselFolder = made.korselFolder;
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
        state.barKind.MaxDailySet = edition.startsWith(QStringLiteral("Tilm")) ? 3 : 0;
        state.chart.JouiCount = 13;
        state.chart.ChartVolumeColumn = 1;
        state.chart.IchiwariFlag = 1;
    }

    QString path(const QString &relative) const { return ResolvePath(made.rootFolder, relative); }
    QByteArray bytes(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Record r (1-based) of a bar file.
    QByteArray record(const QString &relative, int r) const { return bytes(relative).mid((r - 1) * 36, 36); }
};

}  // namespace tilm::testing
