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

// The benchmarks' market in the first daily mode of the edition, with every daily
// set (the studies test them): the edition under `root`, generated there first
// with weekly and monthly files when it has none (said on standard output, with
// its time), then its master list, date list and price limits. False, said on
// standard error under `program`, when it does not load.
bool OpenDailyMarket(ProgramState &state, const QString &root, int stocks, int days, const char *program);

}  // namespace tilm
