#include "installer/installer.h"

#include "installer/tests/installer_fixture.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::installer;

namespace {

const QStringList kShipped = {"A1301.rnd", "B1301.rnd", "joui", "Mei.dat", "Allist.dat",
                              "Days.dat", "PWTilmII.txt", "TilmII", "TilmII_Installer"};

// Where each shipped file of kShipped ends, relative to the temporary place.
const QList<std::pair<QString, QString>> kTargets = {
    {"A1301.rnd", "drive/TilmII/DaysData/A1301.rnd"},
    {"B1301.rnd", "drive/TilmII/B1301.rnd"},
    {"joui", "drive/TilmII/Zaimu/Joui"},
    {"Mei.dat", "drive/TilmII/Zaimu/Mei.dat"},
    {"Allist.dat", "drive/Korsel/Allist.dat"},
    {"Days.dat", "drive/TilmII/DaysData/Days.dat"},
    {"PWTilmII.txt", "drive/TilmII/Zaimu/PWTilmII.txt"},
    {"TilmII", "drive/TilmII/TilmII"},
    {"TilmII_Installer", "drive/TilmII/TilmII_Installer"},
};

}  // namespace

TEST(Installer, MovesTheShippedFilesIntoTheEditionsFolders)
{
    InstallPlace place;
    place.ship(kShipped, "first");
    RecordingHost host;
    const InstallOutcome outcome =
        InstallLayout(TilmIIEdition(), place.setup(), place.drive() + "/TilmII", place.desktop(), host);

    EXPECT_TRUE(outcome.installed);
    EXPECT_TRUE(outcome.leftBehind.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join("\n").toStdString();
    for (const auto &[name, target] : kTargets)
        EXPECT_EQ(place.bytes(target), name.toUtf8() + " first") << target.toStdString();
    EXPECT_TRUE(place.entries("setup").isEmpty());
    EXPECT_EQ(place.entries("drive"), (QStringList{"Korsel", "TilmII"}));
    EXPECT_EQ(place.entries("drive/TilmII"), (QStringList{"B1301.rnd", "DaysData", "Divin", "MonthData", "TilmII",
                                                          "TilmII_Installer", "WeekData", "Zaimu"}));
    for (const char *empty : {"drive/TilmII/WeekData", "drive/TilmII/MonthData", "drive/TilmII/Divin"})
        EXPECT_TRUE(place.entries(empty).isEmpty()) << empty;

    const QString root = place.drive() + "/TilmII";
    EXPECT_EQ(outcome.launcherPath, place.desktop() + "/TilmII.desktop");
    EXPECT_EQ(place.bytes("Desktop/TilmII.desktop"),
              ("[Desktop Entry]\nType=Application\nVersion=1.0\nName=TilmII\n"
               "Exec=env TILM_DRIVE=" + place.drive() + " " + root + "/TilmII\n"
               "Path=" + root + "\nTerminal=false\n").toUtf8());
    EXPECT_TRUE(QFileInfo(outcome.launcherPath).isExecutable());
}

// Over an installed edition nothing already there changes; the shipped files
// whose targets exist stay in the installer's folder, named to the user, and
// none of them is swept into another folder by the later wildcard steps.
TEST(Installer, ASecondInstallReplacesNothingAndNamesWhatStayedBehind)
{
    InstallPlace place;
    place.ship(kShipped, "first");
    RecordingHost host;
    const QString root = place.drive() + "/TilmII";
    InstallLayout(TilmIIEdition(), place.setup(), root, place.desktop(), host);

    place.ship(kShipped + QStringList{"A7203.rnd"}, "second");
    const InstallOutcome outcome = InstallLayout(TilmIIEdition(), place.setup(), root, place.desktop(), host);

    for (const auto &[name, target] : kTargets)
        EXPECT_EQ(place.bytes(target), name.toUtf8() + " first") << target.toStdString();
    EXPECT_EQ(place.bytes("drive/TilmII/DaysData/A7203.rnd"), "A7203.rnd second");
    QStringList stayed = kShipped;
    stayed.sort();
    EXPECT_EQ(place.entries("setup"), stayed);
    QStringList reported = outcome.leftBehind;
    reported.sort();
    EXPECT_EQ(reported, stayed);
    ASSERT_EQ(host.messages.size(), 1);
    for (const QString &name : stayed)
        EXPECT_TRUE(host.messages[0].contains(name)) << name.toStdString();
    EXPECT_EQ(place.entries("drive/TilmII/Zaimu"), (QStringList{"Joui", "Mei.dat", "PWTilmII.txt"}));
    EXPECT_TRUE(outcome.installed);
}

// A target name taken in another letter case counts as taken (data carried
// over from Windows); the first edition's strings; an exchange folder beside a
// root on another drive root; a launcher for paths that need quoting.
TEST(Installer, TheOtherEditionAnotherDriveRootAndTakenNamesInAnyCase)
{
    InstallPlace place;
    const QString drive = place.path("other drive");
    QDir().mkpath(drive + "/KORSEL");
    QFile old(drive + "/KORSEL/ALLIST.DAT");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    place.ship({"Allist.dat", "PWTilmI.txt", "JOUI", "a1301.RND", "TilmI"}, "x");
    RecordingHost host;
    const QString root = drive + "/TilmI";
    const InstallOutcome outcome = InstallLayout(TilmIEdition(), place.setup(), root, place.desktop(), host);

    EXPECT_EQ(outcome.leftBehind, QStringList{"Allist.dat"});
    EXPECT_EQ(place.entries("setup"), QStringList{"Allist.dat"});
    EXPECT_EQ(place.bytes("other drive/KORSEL/ALLIST.DAT"), "old");
    EXPECT_EQ(place.entries("other drive"), (QStringList{"KORSEL", "TilmI"}));
    EXPECT_EQ(place.entries("other drive/TilmI/Zaimu"), (QStringList{"Joui", "PWTilmI.txt"}));
    EXPECT_EQ(place.entries("other drive/TilmI/DaysData"), QStringList{"a1301.RND"});
    const QByteArray entry = place.bytes("Desktop/TilmI.desktop");
    EXPECT_TRUE(entry.contains(("\nExec=env \"TILM_DRIVE=" + drive + "\" \"" + root + "/TilmI\"\n").toUtf8()))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(("\nPath=" + root + "\n").toUtf8()));
}

TEST(Installer, RefusesARootThatIsNotAnAbsoluteFolderOutsideItsOwnFolder)
{
    InstallPlace place;
    const QList<QString> refused = {"", "TilmII", "c:\\TilmII", "/", place.setup(), place.setup() + "/",
                                    place.setup() + "/TilmII", place.setup() + "/../setup/x",
                                    place.drive() + "/Til\nmII"};
    for (const QString &root : refused) {
        RecordingHost host;
        const InstallOutcome outcome = InstallLayout(TilmIIEdition(), place.setup(), root, place.desktop(), host);
        EXPECT_FALSE(outcome.installed) << root.toStdString();
        EXPECT_EQ(host.messages.size(), 1) << root.toStdString();
    }
    EXPECT_TRUE(place.entries("drive").isEmpty());
    EXPECT_TRUE(place.entries("setup").isEmpty());
    EXPECT_TRUE(RootProblem(place.drive() + "/TilmII", place.setup()).isEmpty());
    EXPECT_TRUE(RootProblem(place.path("setup2/TilmII"), place.setup()).isEmpty());
}

TEST(Installer, FolderAndLauncherFailuresAreReported)
{
    InstallPlace place;
    place.ship({"Mei.dat", "TilmII"}, "x");
    RecordingHost host;
    // A root whose parent folder is missing: nothing is made, nothing moved.
    EXPECT_THROW(InstallLayout(TilmIIEdition(), place.setup(), place.drive() + "/no/TilmII", place.desktop(), host),
                 PlatformError);
    EXPECT_EQ(place.entries("setup"), (QStringList{"Mei.dat", "TilmII"}));

    // No desktop folder: the files are in place, the window stays open.
    const InstallOutcome outcome = InstallLayout(TilmIIEdition(), place.setup(), place.drive() + "/TilmII",
                                                 place.path("no desktop"), host);
    EXPECT_FALSE(outcome.installed);
    EXPECT_EQ(place.bytes("drive/TilmII/Zaimu/Mei.dat"), "Mei.dat x");
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].contains("TilmII.desktop"));
}

// The installer copied alone into a folder: the moves go as they do, but with
// no main program in the root the install is not done, says what is missing,
// and writes no launcher to a program that is not there. Shipped with the
// program in another letter case, the launcher would not find it either.
TEST(Installer, WithoutTheMainProgramNothingPretendsToBeInstalled)
{
    for (const QStringList &shipped : {QStringList{"TilmII_Installer"}, QStringList{"TilmII_Installer", "tilmii"}}) {
        InstallPlace place;
        place.ship(shipped, "x");
        RecordingHost host;
        const QString root = place.drive() + "/TilmII";
        const InstallOutcome outcome = InstallLayout(TilmIIEdition(), place.setup(), root, place.desktop(), host);
        EXPECT_FALSE(outcome.installed);
        EXPECT_EQ(host.messages, QStringList{MissingProgramMessage(TilmIIEdition(), root + "/TilmII")});
        EXPECT_TRUE(host.messages.value(0).startsWith(root + "/TilmIIが見つかりません\n"));
        EXPECT_TRUE(place.entries("Desktop").isEmpty());
        EXPECT_EQ(place.bytes("drive/TilmII/TilmII_Installer"), "TilmII_Installer x");
    }
}

// Shipped on another file system (a stick, a mounted image): the program keeps its
// execute permission and every file arrives whole, the installer's folder empties.
TEST(Installer, AMoveAcrossFileSystemsKeepsThePermissions)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/tilm-setup-XXXXXX"));
    InstallPlace place;
    struct stat a {}, b {};
    if (!other.isValid() || ::stat(QFile::encodeName(other.path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(place.drive()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    for (const QString &name : {QStringLiteral("TilmII"), QStringLiteral("Mei.dat")}) {
        QFile f(other.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, 'x') + name.toUtf8());
    }
    ASSERT_EQ(::chmod(QFile::encodeName(other.filePath("TilmII")).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(other.filePath("Mei.dat")).constData(), 0640), 0);

    RecordingHost host;
    const InstallOutcome outcome =
        InstallLayout(TilmIIEdition(), other.path(), place.drive() + "/TilmII", place.desktop(), host);
    EXPECT_TRUE(outcome.installed);
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join("\n").toStdString();
    EXPECT_EQ(place.bytes("drive/TilmII/TilmII"), QByteArray(200000, 'x') + "TilmII");
    struct stat program {}, list {};
    ASSERT_EQ(::stat(QFile::encodeName(place.path("drive/TilmII/TilmII")).constData(), &program), 0);
    ASSERT_EQ(::stat(QFile::encodeName(place.path("drive/TilmII/Zaimu/Mei.dat")).constData(), &list), 0);
    EXPECT_EQ(program.st_mode & 0777, 0755u);
    EXPECT_EQ(list.st_mode & 0777, 0640u);
    EXPECT_TRUE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_EQ(place.entries("drive/TilmII").filter(".tmp"), QStringList());
}

// A symbolic link (here to a file outside the shipped folder) or a pipe in the
// installer's folder: the install is refused, naming them, and nothing is made or moved.
TEST(Installer, RefusesSymbolicLinksAndSpecialFiles)
{
    InstallPlace place;
    place.ship({"Mei.dat", "TilmII"}, "x");
    QFile outside(place.path("secret"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    ASSERT_TRUE(QFile::link(place.path("secret"), place.setup() + "/A1301.rnd"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(place.setup() + "/pipe").constData(), 0600), 0);

    RecordingHost host;
    const InstallOutcome outcome =
        InstallLayout(TilmIIEdition(), place.setup(), place.drive() + "/TilmII", place.desktop(), host);
    EXPECT_FALSE(outcome.installed);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].endsWith("\nA1301.rnd\npipe")) << host.messages[0].toStdString();
    EXPECT_TRUE(place.entries("drive").isEmpty());
    EXPECT_EQ(place.entries("setup"), (QStringList{"A1301.rnd", "Mei.dat", "TilmII"}));
    EXPECT_TRUE(QFileInfo::exists(place.setup() + "/pipe"));
}
