#pragma once
// What the benchmark programs share about the generated market they run on: the
// options that size it and name its drive, and the state's folders on it.
#include "core/program_state.h"

#include <QCommandLineOption>
#include <QString>

namespace tilm {

struct SampleDriveOptions {
    QCommandLineOption stocks, bars, drive;
    SampleDriveOptions(const QString &stocksByDefault, const QString &barsByDefault);
};

// Points the state's edition folders at the drive root `root`; true when the
// edition there has no daily date list yet, so it is to be generated.
bool PointAtSampleDrive(ProgramState &state, const QString &root);

}  // namespace tilm
