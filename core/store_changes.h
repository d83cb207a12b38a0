#pragma once
// What a rewrite of a data folder does there, one entry at a time: a look at a
// place, the renames and removals that change the folder (through the tests'
// probe, core/tests/store_faults.h), and the names entries stand under.
#include "platform/file_digest.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace tilm {

// Tests only: `probe` is asked before each rename and removal by which a commit or
// a finishing changes a data folder, with the path it changes; a non-zero return
// fails that call with that errno. An empty function ends it.
void SetStoreChangeProbe(std::function<int(const QString &path)> probe);
// Tests only: the same for each sync of a folder by which a commit or a
// finishing makes its changes durable (the staging folder after its journal, the
// data folder after its renames), with the folder's path.
void SetStoreSyncProbe(std::function<int(const QString &folder)> probe);

namespace staging {

inline QByteArray Encoded(const QString &path)
{
    return QFile::encodeName(path);
}

inline QString Join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// A path as the messages show it.
QString Native(const QString &path);

// Every entry of a folder (hidden ones too), by name.
QStringList EntriesOf(const QString &folder);

// What the tests' probe says of a change to `path`: 0 (go on), or the errno it
// fails with. The renames and removals below ask it; so does any other change a
// rewrite makes in a data folder.
int ProbeChange(const QString &path);

// The renames and removals that change a data folder, through the tests' probe:
// 0, or -1 with errno telling why.
int RenameEntry(const QString &from, const QString &to);
int RemoveEntry(const QString &path);
// The sync of a folder's changes, through the tests' probe: 0, or -1 with errno.
int SyncEntry(const QString &folder);

// Whether this user may replace or remove `entry` of `folder` (a sticky folder
// lets only the entry's owner, the folder's owner or root do it).
bool MayReplace(const struct stat &folder, const struct stat &entry);

// What a place of the data folder holds now: a file's content, nothing, an entry
// that is no file (a folder, a link), or a file whose bytes cannot be read.
struct PlaceNow {
    std::optional<FileContent> content;
    bool notAFile = false;
    QString unreadable;  // why
};

PlaceNow LookAt(const QString &path);

// The entries of a folder, by their name folded to lower case: a file carried
// over from Windows may be spelt in any case, and a rewrite replaces it under
// the name it has.
struct FolderNames {
    QStringList all;
    QSet<QString> present;  // looked up once per file the rewrite writes
    QHash<QString, QString> byFolded;

    explicit FolderNames(const QString &folder);

    // The name under which `name` stands in the folder: its own spelling when it
    // is there, else another spelling of it, else `name`.
    QString placeOf(const QString &name) const;
};

// A step that remains of a committed rewrite.
struct Step {
    QString from;  // the staged file; empty for a removal
    QString to;    // the place in the data folder
};

// Carries out the steps that remain, then makes them durable; every step can be
// done again, so a kill part-way is finished by the next finishing. Adds what
// fails, the sync too, to `unfinished`, and the names of the places whose step
// failed to `waiting`; returns whether every step was done and synced.
bool ApplySteps(const QString &folder, const std::vector<Step> &steps, QStringList &unfinished,
                QStringList *waiting = nullptr);

}  // namespace staging

}  // namespace tilm
