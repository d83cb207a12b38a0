#include "core/store_changes.h"

#include "platform/errors.h"
#include "platform/posix_files.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace staging {

namespace {

// Tests only: what a commit or a finishing asks before each rename and removal
// in a data folder (0: go on; an errno: that call fails with it).
std::function<int(const QString &path)> &ChangeProbe()
{
    static std::function<int(const QString &path)> probe;
    return probe;
}

std::function<int(const QString &folder)> &SyncProbe()
{
    static std::function<int(const QString &folder)> probe;
    return probe;
}

}  // namespace

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

int ProbeChange(const QString &path)
{
    const auto &probe = ChangeProbe();
    return probe ? probe(path) : 0;
}

int RenameEntry(const QString &from, const QString &to)
{
    if (const int error = ProbeChange(to)) {
        errno = error;
        return -1;
    }
    return ::rename(Encoded(from).constData(), Encoded(to).constData());
}

int RemoveEntry(const QString &path)
{
    if (const int error = ProbeChange(path)) {
        errno = error;
        return -1;
    }
    return ::unlink(Encoded(path).constData());
}

int SyncEntry(const QString &folder)
{
    if (const auto &probe = SyncProbe(); probe) {
        if (const int error = probe(folder)) {
            errno = error;
            return -1;
        }
    }
    return SyncFolder(folder) ? 0 : -1;
}

bool MayReplace(const struct stat &folder, const struct stat &entry)
{
    const uid_t me = ::geteuid();
    return !(folder.st_mode & S_ISVTX) || me == 0 || entry.st_uid == me || folder.st_uid == me;
}

PlaceNow LookAt(const QString &path)
{
    PlaceNow now;
    const std::optional<struct stat> st = LinkStat(path);
    if (!st)
        return now;
    if (!S_ISREG(st->st_mode)) {
        now.notAFile = true;
        return now;
    }
    now.content = ContentOf(path);
    if (!now.content)
        now.unreadable = FileErrnoText(Native(path), errno);
    return now;
}

FolderNames::FolderNames(const QString &folder)
    : all(EntriesOf(folder))
{
    present.reserve(all.size());
    for (const QString &name : all) {
        present.insert(name);
        const QString folded = name.toLower();
        if (!byFolded.contains(folded))
            byFolded.insert(folded, name);
    }
}

QString FolderNames::placeOf(const QString &name) const
{
    if (present.contains(name))
        return name;
    return byFolded.value(name.toLower(), name);
}

bool ApplySteps(const QString &folder, const std::vector<Step> &steps, QStringList &unfinished, QStringList *waiting)
{
    const qsizetype before = unfinished.size();
    for (const Step &step : steps) {
        const int done = step.from.isEmpty() ? RemoveEntry(step.to) : RenameEntry(step.from, step.to);
        if (done != 0 && !(step.from.isEmpty() && errno == ENOENT)) {
            unfinished.append(FileErrnoText(Native(step.to), errno));
            if (waiting)
                waiting->append(step.to.mid(step.to.lastIndexOf(QLatin1Char('/')) + 1));
        }
    }
    if (SyncEntry(folder) != 0)
        unfinished.append(FileErrnoText(Native(folder), errno));
    return unfinished.size() == before;
}

}  // namespace staging

void SetStoreChangeProbe(std::function<int(const QString &path)> probe)
{
    staging::ChangeProbe() = std::move(probe);
}

void SetStoreSyncProbe(std::function<int(const QString &folder)> probe)
{
    staging::SyncProbe() = std::move(probe);
}

}  // namespace tilm
