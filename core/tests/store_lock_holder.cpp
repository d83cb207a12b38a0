// The other program of the edition-lock tests: takes the lock of the edition
// named by its arguments (edition folder, edition name) as TilmII does at
// start-up, writes "held" and holds it until its input closes or it is killed.
// A third argument "app" makes it hold an application object, as TilmII does;
// without it, it is a process without one (a tool, a test).
#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/host.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "app") == 0))
        return 2;
    std::unique_ptr<QCoreApplication> app;
    if (argc == 4)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TilmII"));
    tilm::RecordingHost host;
    tilm::ProgramState state;
    state.host = &host;
    state.folders.RootFolder = QString::fromLocal8Bit(argv[1]);
    state.folders.EditionName = QString::fromLocal8Bit(argv[2]);
    if (!tilm::TakeStoreLock(state))
        return 1;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char buffer[64];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}
