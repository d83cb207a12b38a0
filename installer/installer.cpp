#include "installer/installer.h"

#include "core/helpers.h"
#include "platform/errors.h"
#include "platform/file_move.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tilm::installer {

namespace {

// The typed root with the spelling of the folders that exist, without a
// trailing separator.
QString NormalRoot(const QString &root)
{
    return ResolvePath(QStringLiteral("/"), QDir::cleanPath(root));
}

// The canonical form of a path whose last parts may not exist yet.
QString CanonicalOf(const QString &path)
{
    QString head = QDir::cleanPath(path);
    QStringList tail;
    while (head != QLatin1String("/") && !QFileInfo::exists(head)) {
        tail.prepend(QFileInfo(head).fileName());
        head = QFileInfo(head).path();
    }
    QString canonical = QFileInfo(head).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = head;
    return tail.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + tail.join(QLatin1Char('/')));
}

// Made one level at a time: a folder whose parent is missing is an error.
void MakeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return;
    if (info.exists() || !QDir().mkdir(path))
        ThrowFileError(path, QStringLiteral("フォルダーを作成できません"));
}

// An argument of the launcher's Exec line, quoted where the desktop-entry rules
// ask for it.
QString ExecArgument(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString out;
    bool quote = false;
    for (QChar c : arg) {
        if (reserved.contains(c))
            quote = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    if (quote)
        out = QLatin1Char('"') + out + QLatin1Char('"');
    return out.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// A string value of a desktop entry: a backslash is written twice.
QString EntryValue(QString value)
{
    return value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// Moves the shipped files out of the installer's folder. A file whose move
// failed stays there, is listed, and no later step takes it elsewhere.
class ShippedFiles {
public:
    explicit ShippedFiles(const QString &folder) : folder_(folder) {}

    // The files matching a wildcard (letter case ignored) that no step took yet.
    QStringList remaining(const QString &pattern) const
    {
        QStringList names;
        const QStringList found = QDir(folder_).entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System,
                                                          QDir::Name);
        for (const QString &name : found) {
            if (!taken_.contains(name))
                names.append(name);
        }
        return names;
    }
    // The shipped file of that name in any letter case, if no step took it yet.
    QString named(const QString &name) const
    {
        const QFileInfo info(ResolvePath(folder_, name));
        return info.isFile() && !taken_.contains(info.fileName()) ? info.fileName() : QString();
    }
    void move(const QString &name, const QString &targetFolder, const QString &targetName)
    {
        taken_.insert(name);
        if (!MoveFileNoReplace(folder_ + QLatin1Char('/') + name, targetFolder + QLatin1Char('/') + targetName))
            leftBehind.append(name);
    }

    QStringList leftBehind;

private:
    QString folder_;
    QSet<QString> taken_;
};

// What the installer's folder holds that is neither a regular file nor a folder:
// a symbolic link (whose target may lie anywhere, even outside the shipped
// folder) or a device, pipe or socket. Nothing of the kind is shipped.
QStringList UnshippableEntries(const QString &folder)
{
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || (!entry.isDir() && !entry.isFile()))
            names.append(entry.fileName());
    }
    return names;
}

}  // namespace

const InstallerEdition &TilmIEdition()
{
    static const InstallerEdition edition{QStringLiteral("TilmI_Installer"), QStringLiteral("TilmI"),
                                          QStringLiteral("PWTilmI.txt"), QStringLiteral("TilmI")};
    return edition;
}

const InstallerEdition &TilmIIEdition()
{
    static const InstallerEdition edition{QStringLiteral("TilmII_Installer"), QStringLiteral("TilmII"),
                                          QStringLiteral("PWTilmII.txt"), QStringLiteral("TilmII")};
    return edition;
}

QString ProposedRoot(const InstallerEdition &edition)
{
    return DriveRoot() + QLatin1Char('/') + edition.editionName;
}

QString ExchangeFolderOf(const QString &root)
{
    return ResolvePath(QFileInfo(QDir::cleanPath(root)).path(), names::Korsel);
}

QString RootProblem(const QString &root, const QString &installerFolder)
{
    const QString refusal =
        QStringLiteral("インストール先には、インストーラーのフォルダーの外にあるフォルダーを"
                       " / から始まる絶対パスで入力してください。\n") + root;
    if (!QDir::isAbsolutePath(root) || QDir::cleanPath(root) == QLatin1String("/"))
        return refusal;
    for (QChar c : root) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return refusal;
    }
    const QString own = CanonicalOf(installerFolder);
    const QString target = CanonicalOf(NormalRoot(root));
    if (target == own || target.startsWith(own + QLatin1Char('/')))
        return refusal;
    return QString();
}

QString MissingProgramMessage(const InstallerEdition &edition, const QString &program)
{
    return NotFoundMessage(program)
           + QStringLiteral("\nインストーラーのフォルダーに %1 がなかったため、インストールは終わっていません"
                            "（デスクトップのショートカットは作成していません）。\n移動したファイルは %2 にあります。")
                 .arg(edition.programFile, QFileInfo(program).path());
}

QByteArray DesktopEntry(const InstallerEdition &edition, const QString &root)
{
    const QString program = root + QLatin1Char('/') + edition.programFile;
    const QString driveRoot = QFileInfo(root).path();
    const QString exec = QStringList{QStringLiteral("env"), ExecArgument(QStringLiteral("TILM_DRIVE=") + driveRoot),
                                     ExecArgument(program)}
                             .join(QLatin1Char(' '));
    const QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"),
        QStringLiteral("Name=") + EntryValue(edition.editionName),
        QStringLiteral("Exec=") + EntryValue(exec),
        QStringLiteral("Path=") + EntryValue(root),
        QStringLiteral("Terminal=false"),
    };
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

InstallOutcome InstallLayout(const InstallerEdition &edition, const QString &installerFolder,
                             const QString &rootText, const QString &desktopFolder, Host &host)
{
    InstallOutcome outcome;
    const QString problem = RootProblem(rootText, installerFolder);
    if (!problem.isEmpty()) {
        host.message(problem);
        return outcome;
    }
    const QStringList unshippable = UnshippableEntries(installerFolder);
    if (!unshippable.isEmpty()) {
        host.message(QStringLiteral("インストーラーのフォルダーに、通常のファイルでもフォルダーでもないもの"
                                    "（シンボリックリンクなど）があります。インストールは行いません。\n")
                     + unshippable.join(QLatin1Char('\n')));
        return outcome;
    }
    const QString root = NormalRoot(rootText);
    const QString exchangeFolder = ExchangeFolderOf(root);
    MakeFolder(exchangeFolder);
    MakeFolder(root);
    for (const QString &folder : {names::DaysData, names::WeekData, names::MonthData, names::Divin, names::Zaimu})
        MakeFolder(ResolvePath(root, folder));
    const QString daysData = ResolvePath(root, names::DaysData);
    const QString zaimu = ResolvePath(root, names::Zaimu);

    ShippedFiles shipped(installerFolder);
    for (const QString &name : shipped.remaining(QStringLiteral("A*.rnd")))
        shipped.move(name, daysData, name);
    const QList<std::pair<QString, QString>> named = {
        {exchange::Allist, exchangeFolder},
        {QStringLiteral("Days.dat"), daysData},
        {QStringLiteral("Divination"), zaimu},
        {QStringLiteral("nehabaseigenhyo"), zaimu},
        {QStringLiteral("Joui"), zaimu},  // the spelling the main program opens
        {edition.settingsFile, zaimu},
        {QStringLiteral("PWZirpDiskH.txt"), zaimu},
        {QStringLiteral("Morvec.bmp"), zaimu},
    };
    for (const auto &[name, folder] : named) {
        const QString found = shipped.named(name);
        if (!found.isEmpty())
            shipped.move(found, folder, name);
    }
    for (const QString &name : shipped.remaining(QStringLiteral("*.dat")))
        shipped.move(name, zaimu, name);
    for (const QString &name : shipped.remaining(QStringLiteral("*")))
        shipped.move(name, root, name);
    outcome.leftBehind = shipped.leftBehind;
    if (!outcome.leftBehind.isEmpty()) {
        host.message(QStringLiteral("次のファイルは、移動先に同じ名前のファイルがあるか移動できないため、"
                                    "インストーラーのフォルダーに残しました。\n")
                     + outcome.leftBehind.join(QLatin1Char('\n')));
    }

    // Without the main program in the root there is nothing to start: no
    // launcher is written, and the user learns what is missing.
    const QString program = root + QLatin1Char('/') + edition.programFile;
    if (!QFileInfo(program).isFile()) {
        host.message(MissingProgramMessage(edition, program));
        return outcome;
    }

    outcome.launcherPath = desktopFolder + QLatin1Char('/') + edition.programFile + QStringLiteral(".desktop");
    try {
        WriteFileAtomically(outcome.launcherPath, DesktopEntry(edition, root));
        QFile::setPermissions(outcome.launcherPath, QFile::permissions(outcome.launcherPath) | QFile::ExeOwner
                                                        | QFile::ExeUser);
    } catch (const PlatformError &e) {
        host.message(QStringLiteral("デスクトップにショートカットを作成できませんでした。\n") + e.text());
        return outcome;
    }
    outcome.installed = true;
    return outcome;
}

}  // namespace tilm::installer
