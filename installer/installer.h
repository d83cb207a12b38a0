#pragma once
// The installer ships in one folder with everything an edition needs. It makes
// the edition's data folders and the exchange folder, moves the shipped files
// from its own folder into them and puts a launcher of the main program on the
// desktop. One source is built twice; the builds differ only in the edition's
// strings below.
#include <QString>
#include <QStringList>

namespace tilm {

class Host;

namespace installer {

struct InstallerEdition {
    QString caption;       // the window caption
    QString editionName;   // the data root's proposed name
    QString settingsFile;  // the work settings file moved into Zaimu
    QString programFile;   // the main program in the root the launcher starts
};

const InstallerEdition &TilmIEdition();
const InstallerEdition &TilmIIEdition();

// DriveRoot()/<edition>.
QString ProposedRoot(const InstallerEdition &edition);

// The exchange folder beside the data root: the main program finds both in
// one drive root.
QString ExchangeFolderOf(const QString &root);

// Why a typed root cannot be used, or an empty text when it can: it must be an
// absolute folder (not the file system's root) outside the installer's folder.
QString RootProblem(const QString &root, const QString &installerFolder);

// "<root>/TilmIIが見つかりません" and what it means: the installation is not
// done and no launcher was written.
QString MissingProgramMessage(const InstallerEdition &edition, const QString &program);

struct InstallOutcome {
    bool installed = false;   // every step done: the window closes
    QStringList leftBehind;   // shipped files whose move failed, still in the installer's folder
    QString launcherPath;
};

// Makes the folders, moves the shipped files in order and writes the desktop
// launcher. A refused root, the files left behind, a main program that is not in
// the root once the files are moved (then no launcher is written) and a
// launcher that could not be written are told through `host`. Throws
// PlatformError when a folder cannot be made; what was made and moved before stays.
InstallOutcome InstallLayout(const InstallerEdition &edition, const QString &installerFolder,
                             const QString &root, const QString &desktopFolder, Host &host);

// The launcher's text: Type=Application, Exec starting the main program in the
// root with the drive root it belongs to, Path the root.
QByteArray DesktopEntry(const InstallerEdition &edition, const QString &root);

}  // namespace installer
}  // namespace tilm
