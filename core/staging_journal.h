#pragma once
// The two files the program writes into a staging folder (core/store_folders.h),
// by which alone it knows the folder and its rewrite: the mark, which says the
// folder is the program's, and the journal, which says what a committed rewrite
// changes. Their form, written and read; nothing here touches a data folder.
#include "platform/file_digest.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tilm::staging {

// A staging folder is "<data folder>/<kStagingPrefix><token>"; the name only
// narrows the search, the mark decides.
inline const QString kStagingPrefix = QStringLiteral(".tilm-new-");
inline const QString kMarkName = QStringLiteral("tilm-staging");
inline const QString kJournalName = QStringLiteral("tilm-commit");
// The record of the rewrites finished in a data folder (core/finished_rewrites.h),
// in the data folder itself.
inline const QString kFinishedName = QStringLiteral(".tilm-finished");

// A fresh random token of a staging folder's name and mark.
QString NewToken();

// The mark of the staging folder `.tilm-new-<token>` of the data folder named
// `folderName`: the token and that name, which survive a copy and a remount.
QByteArray MarkText(const QString &token, const QString &folderName);
// Whether `mark` is that mark, whole.
bool IsOurMark(const QByteArray &mark, const QString &token, const QString &folderName);
// The mark at `path`; nullopt unless it is a regular file of a mark's size (a
// link, even to a mark elsewhere, a FIFO or a device is no mark of the program).
std::optional<QByteArray> ReadMark(const QString &path);

// One file a committed rewrite changes: what stood in its place when the journal
// was written, and what the rewrite puts there (nothing for a removal).
struct JournalEntry {
    QString name;
    std::optional<FileContent> before;
    std::optional<FileContent> after;
};

// A committed staging folder's journal: its place in the commit order, and the
// files put in place first, then those removed.
struct Journal {
    qint64 order = 0;
    std::vector<JournalEntry> entries;
};

QByteArray JournalText(const Journal &journal);

enum class JournalRead { Missing, Damaged, Whole };

// Whether anything stands where the staging folder `root` keeps its journal.
bool HasJournal(const QString &root);

// The journal of the staging folder `root`: Missing when there is none (the
// rewrite was never committed), Damaged when it is cut short, holds a line the
// program does not write, or is no regular file of a journal's size (nothing of
// it is then acted on). It is read without following a link or waiting for a
// writer, so no journal holds up the start that reads it.
JournalRead ReadJournal(const QString &root, Journal &journal);

// A name a journal may hold: a plain entry of the data folder itself, so a
// damaged or made-up journal reaches nothing outside it, and none of the
// program's own staging folders, temporaries or record of finished rewrites.
bool IsJournalName(const QString &name);

}  // namespace tilm::staging
