// Built twice: TILM_INSTALLER_EDITION 1 gives TilmI_Installer, 2 TilmII_Installer.
#include "installer/ui/installer_window.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_host.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    tilm::PreferTheXDisplay();
    QApplication app(argc, argv);
#if TILM_INSTALLER_EDITION == 1
    // The edition is fixed at build time: TILM_INSTALLER_EDITION 1 picks TilmIEdition, and any
    // other value picks TilmIIEdition.
    const tilm::installer::InstallerEdition &edition = tilm::installer::TilmIEdition();
#else
    const tilm::installer::InstallerEdition &edition = tilm::installer::TilmIIEdition();
#endif
    tilm::StartApplication(edition.caption);

    tilm::QtHost host;
    // The window gets the executable's folder and the user's desktop folder. host is declared
    // first, so it is destroyed after the window.
    tilm::installer::TForm1 window(edition, QCoreApplication::applicationDirPath(),
                                   QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), host);
    window.show();
    return app.exec();
}
