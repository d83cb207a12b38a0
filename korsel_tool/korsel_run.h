#pragma once
// KorselV24's one run: the all-stock quote sheet Stocks.csv of the day becomes
// the day quote file, the master list Allist.dat is brought up to date, the
// marker DComplete.txt tells the main program that the day is ready, and the
// main program is started. The window only presses the button; everything here
// runs without a screen.
#include "core/helpers.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tilm {

class Clock;
class Host;

namespace korsel {

struct KorselFolders {
    QString exchange;       // Stocks.csv, Allist.dat, the day quote file, the marker
    QString programFolder;  // the folder of the main program that is started
};

// DriveRoot()/Korsel and DriveRoot()/VoskI.
KorselFolders DefaultKorselFolders();

// The main program a variant of the tool starts: "KorselV24" starts VoskI,
// "KorselMo" MorvekI, both from the folder VoskI; any other name starts nothing.
QString MainProgramOf(const QString &programName);

// One line cut at commas into fields 1..n (entry 0 empty; missing fields empty,
// fields after n dropped). A double-quoted stretch belongs to one field and its
// quotes are removed. `count` is how many fields the line really had (at most
// n); `commaInField` says that a quoted field among the n held a comma.
struct CutLine {
    FieldArray fields;
    int count = 0;
    bool commaInField = false;
};
CutLine FileCut(int n, const QString &line);

// "東証PR" becomes "東PR" (likewise ST and GR); a market beginning with 福, 名
// or 札 becomes "福岡", "名２" or "札幌".
QString RenameMarket(const QString &market);

// One line of the master list: its six fields, or, for a line that cannot be
// read whole, the line as read, written back unchanged.
struct MasterRow {
    QString raw;           // the line as read
    FieldArray f;          // 1 flag, 2 code, 3 name, 4 price divisor, 5 trading unit, 6 market
    bool readable = true;
};

// The master list as the tool read it, and its lines that cannot be read whole
// (reported with the run's other skipped lines).
struct MasterList {
    QList<MasterRow> rows;
    QStringList unreadable;
};

// Reads Allist.dat. A missing file is told through `host` ("<path>が見つかりません")
// and gives an empty list, from which a run builds the master list out of the
// sheet alone. Throws PlatformError when the file is there but cannot be read.
MasterList ReadMasterList(const KorselFolders &folders, Host &host);

struct KorselOutcome {
    QString dayFilePath;
    QStringList dayLines;  // the day quote file's lines, for the memo
    QStringList skipped;   // the lines that were reported and left out
};

// Steps before the start, from the master list `master` as read before: every
// line of the sheet is checked first; a line of the sheet or the master list that
// cannot be read whole is reported through `host` and left out. Then the master
// list, the day quote file (named after today) and the marker are written, each
// atomically. Throws PlatformError (nothing further written, no marker) when the
// sheet cannot be read, a price or volume is no number, a table overflows or a
// file cannot be written.
KorselOutcome PrepareDay(const KorselFolders &folders, const MasterList &master, const Clock &clock, Host &host);

// The same, reading the master list first.
KorselOutcome PrepareDay(const KorselFolders &folders, const Clock &clock, Host &host);

// Starts the main program of `programName` in its folder, with no arguments
// and no shell; a program that is missing or cannot start is shown through `host`.
void StartMainProgram(const QString &programName, const KorselFolders &folders, Host &host);

// The whole run: PrepareDay, then StartMainProgram.
KorselOutcome RunKorsel(const QString &programName, const KorselFolders &folders,
                        const Clock &clock, Host &host);

}  // namespace korsel
}  // namespace tilm
