#pragma once
// What the program that holds the edition tidies at its start, before it reads
// any list: the rewrites of the data folders that a kill cut short, and the
// writers' temporary files a killed writer left.
#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

// Removes the writers' temporary files in `folder` (not below it): the files of
// their form ("<name>.tmp-tilm-XXXXXX"), which only the program makes; a file of
// any other name is the user's. Only one the tidy itself locks goes: one a writer
// holds under its lock is being written (MakeWriterTemp), and one that cannot be
// opened or locked may be, so both stay. Where
// `targets` are named, only the temporaries of those files (in any case).
// Returns how many were removed.
int RemoveWriterTempFiles(const QString &folder, const QStringList &targets = {});

// What the user does about a data folder named `folderName` (DaysData, WeekData,
// MonthData) that a rewrite the program cannot vouch for may have left half
// rewritten: the command that writes it anew, named as the menus name it, or the
// restore of a backup.
QString DamagedRewriteAdvice(const QString &folderName);

// At start, by the program that holds the edition: finishes interrupted rewrites
// of DaysData, WeekData and MonthData and removes the writers' temporary files in
// the edition's own folders (the edition folder, Zaimu, Divin and the three data
// folders). In the exchange folder, which KorselV24 shares, only the temporaries
// of the files the main program writes there go (exchange::MainProgramFiles). Throws
// PlatformError listing, in Japanese, what it could not finish or remove, and
// the folders of a half rewritten look that are not the program's with what to
// do about their data folder, once it has done the rest.
void TidyStore(const ProgramState &state);

}  // namespace tilm
