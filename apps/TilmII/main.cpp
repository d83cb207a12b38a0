#include "core/program_state.h"
#include "core/ui/main_window.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/ui/qt_host.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TilmII"));
    tilm::InstallFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    tilm::QtHost host;
    tilm::SystemClock clock;
    tilm::ProgramState state;
    state.host = &host;
    state.clock = &clock;
    state.folders.EditionName = QStringLiteral("TilmII");
    state.folders.RootFolder = tilm::EditionFolder(state.folders.EditionName);
    state.folders.DataRoot = state.folders.RootFolder;
    state.folders.KorselFolder = tilm::ExchangeFolder();

    tilm::TPVoskDays window(state);
    window.show();
    return app.exec();
}
