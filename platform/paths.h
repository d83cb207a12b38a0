#pragma once
// Where the programs find their folders on Linux. The Windows programs lived on
// one drive: the edition folder and the exchange folder sat in its root. Here
// that root is $TILM_DRIVE when set, else the home folder.
//
// Windows compared file names without case, and data folders carried over from
// there spell the same folder "Zaimu" or "ZAimu". The code uses one canonical
// spelling per name (below); ResolvePath finds whatever spelling exists on disk.
#include <QString>
#include <QStringList>

namespace tilm {

namespace names {
inline const QString Zaimu = QStringLiteral("Zaimu");
inline const QString DaysData = QStringLiteral("DaysData");
inline const QString WeekData = QStringLiteral("WeekData");
inline const QString MonthData = QStringLiteral("MonthData");
inline const QString Divin = QStringLiteral("Divin");
inline const QString Korsel = QStringLiteral("Korsel");
inline const QString TradeRecord = QStringLiteral("TradeRecord.dat");
}  // namespace names

// The files written to the exchange folder (ExchangeFolder()), by the main
// program and by KorselV24: their writers and the start's tidy name them here.
namespace exchange {
inline const QString AfData = QStringLiteral("afdata.dat");                // the day the input put in, for the other programs
inline const QString Allist = QStringLiteral("Allist.dat");                // the master list
inline const QString Asort = QStringLiteral("Asort");                      // the ranking
inline const QString DComplete = QStringLiteral("DComplete.txt");          // the hand-off marker of KorselV24 and the main program
inline const QString DownloadFailures = QStringLiteral("joujouhaisi.csv");  // the download's failures
inline const QString SplitFailures = QStringLiteral("joujouhaisi2.csv");    // the split correction's
// The main program's, whose killed writers' temporaries its start removes. The
// day quote file afdata<yymmdd>.dat, which KorselV24 and the download windows
// write, is not among them: KorselV24 may be writing it while the main program starts.
inline const QStringList MainProgramFiles = {AfData, Allist, Asort, DComplete, DownloadFailures, SplitFailures};
}  // namespace exchange

// The root of the "drive": $TILM_DRIVE, else the home folder. No trailing slash.
QString DriveRoot();
// DriveRoot()/<edition>
QString EditionFolder(const QString &editionName);
// DriveRoot()/Korsel
QString ExchangeFolder();

// Joins base with the relative path (components separated by '/' or '\\'),
// taking for each component the spelling that exists on disk when one matches
// without regard to case, and the given spelling otherwise. So a path to a file
// that is still to be written keeps the existing folders' spelling.
QString ResolvePath(const QString &base, const QString &relative);

// Whether a file of this name can be made in the folder: the name's encoded
// length within the limit of the folder's file system (asked of the nearest
// existing folder when it does not exist yet).
bool FileNameFits(const QString &folder, const QString &name);

}  // namespace tilm
