#pragma once
// The rewrites finished in a data folder, by the token of their staging folder,
// kept in a small hidden file of the program's in the folder itself (so it goes
// wherever the folder goes: a copy, a restore, another disk). A journal binds a
// rewrite to the contents it replaces, but contents can come back: a receive
// finished, its last date taken off again (日番号の変更) leaves `Days.dat` as it
// was before, and a backup restored with "skip existing files" brings the
// receive's staging folder back. A journaled rewrite whose token is recorded here
// is never applied again.
//
// The record is what keeps that guard on, so it is read, and found usable, before
// a rewrite's first change: one that cannot be read as the program's (empty, of
// another form, too large, no regular file, unreadable) leaves the rewrites
// finished in the folder unknown, and one that cannot be replaced (a flag, a
// mount) could not take the rewrite's token; either refuses the rewrite, and
// every finishing of the folder, with nothing changed. A missing record is a
// folder in which no rewrite has finished yet.
#include <QString>
#include <QStringList>

#include <memory>

namespace tilm {

class AtomicFile;

namespace staging {

// The record of the rewrites finished in a data folder, as it stands now.
struct FinishedRecord {
    // Empty while the record is the program's, or missing; else why it cannot be
    // read, with what to do about it, in Japanese (no sentence end). The rewrites
    // finished in the folder are then unknown.
    QString unreadable;
    // With `unreadable`: whether the way out is to put the file aside, so that a
    // record is made anew without the tokens the file may have held.
    bool putAside = false;
    QStringList tokens;  // oldest first
};

FinishedRecord ReadFinishedRecord(const QString &folder);

// Empty when the record of `folder` can be read and replaced (what a rewrite
// checks before it stages anything); else why not, in the words prepare() throws.
QString FinishedRecordRefusal(const QString &folder);

// A rewrite's token added to the record of its data folder: the new record is
// written beside the old one before the rewrite's first change and takes its
// place after the last one, so the token is recorded exactly when the rewrite has
// finished, and a record that cannot take it refuses the rewrite before anything
// changed. Dropped without commit(), it leaves the record as it was.
class FinishedRecordUpdate {
public:
    FinishedRecordUpdate();
    ~FinishedRecordUpdate();
    FinishedRecordUpdate(const FinishedRecordUpdate &) = delete;
    FinishedRecordUpdate &operator=(const FinishedRecordUpdate &) = delete;

    // Reads the record of `folder` (refused when it cannot be read, or replaced:
    // a flag, a mount, another user's file in a sticky folder) and writes it with
    // `token` added, the oldest tokens beyond the kept number dropped, into a
    // writer's temporary beside it, synced. Throws PlatformError when it cannot,
    // the record then as it was: a refusal says why, with what to do, in Japanese
    // (no sentence end); a new record that cannot be written is the writer's
    // error, with its file and errno (a full disk: the caller knows which folder
    // the user is to free).
    void prepare(const QString &folder, const QString &token);
    // After the rewrite's last change: the prepared record takes the record's
    // place and the folder is synced. Empty when done, else why not (the data are
    // then already the new ones).
    QString commit();

private:
    QString folder_;
    std::unique_ptr<AtomicFile> file_;
};

}  // namespace staging

}  // namespace tilm
