#pragma once
// The few POSIX file calls that Qt does not make: a look at an entry without
// following a link, whether two entries are one file, the flags that keep an
// entry from changing, a read at a place of an open file, a folder's changes made
// durable, a new file named without replacing another, a file's bytes copied
// into another, a file's lock, a small file read without following a link or
// waiting, and the file system's times.
// Files are written through AtomicFile.
#include <QByteArray>
#include <QString>

#include <ctime>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace tilm {

// A time the file system keeps (a stat's st_mtim, st_ctim), in nanoseconds since 1970.
inline qint64 Nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The entry at `path` itself (a link is not followed); nullopt when there is none.
std::optional<struct stat> LinkStat(const QString &path);

// What keeps an entry from being changed though its kind and its owner allow it,
// as far as the file system tells.
struct EntryFlags {
    bool immutable = false;   // chattr +i: no change at all, not even by root
    bool appendOnly = false;  // chattr +a: only bytes added at the end
    bool mounted = false;     // something is mounted over it
    bool flagged() const { return immutable || appendOnly; }
};

// The flags of the entry at `path` itself. Asked of its inode's attributes
// (statx) rather than through an open file (FS_IOC_GETFLAGS): no open, so nothing
// that can block (a FIFO, a hung network mount), no read permission needed, and
// a link is looked at itself, not followed. Nothing set where the file system
// keeps no such flags or `path` does not exist.
EntryFlags FlagsOf(const QString &path);

// Whether two looks name one file of one file system at this moment (never kept:
// a copy or a remount numbers files anew).
inline bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads up to `bytes` from the open file `fd` at `offset` into `to`, on through
// interrupted and short reads: the bytes read (fewer where the file ends sooner),
// or -1 with errno telling why.
qint64 ReadAt(int fd, qint64 offset, char *to, qint64 bytes);

// Makes the renames and removals in a folder durable: false, with errno telling
// why, when the folder cannot be opened or the sync fails (an I/O error: they may
// never reach the disk).
bool SyncFolder(const QString &folder);

// Moves the file `from` to the name `to` only where nothing stands there, in one
// step against any other writer: a rename that replaces nothing, else (a file
// system that cannot rename so) a second name, a link, then `from`'s removed.
// 0 when moved; EEXIST when something stands at `to`, which stays untouched;
// else the errno, `from` then where it was (IsNoLinkError where the file system
// can do neither, such as FAT or exFAT).
int MoveNoReplace(const QByteArray &from, const QByteArray &to);

// Whether a link's `error` says that the file system gives no file a second name
// (FAT and exFAT, also through FUSE): EPERM, EMLINK, EOPNOTSUPP or ENOSYS. EPERM
// is also a flag's or a folder's refusal; a way that needs no link then meets it
// again and names it.
bool IsNoLinkError(int error);

// Copies the bytes of the regular file open as `in`, from its start, into the
// empty file open as `out`, a piece of kCopyPiece at a time (never the whole file
// in memory), then gives `out` `in`'s permission bits and waits until all of it
// is on the disk: 0, else the errno. The one copy of a file's bytes, for
// CopyNoReplace and for a copy through a writer's temporary (CopyFileNoReplace).
constexpr qint64 kCopyPiece = qint64(1) << 20;
int CopyFileContent(int in, int out);

// How long CopyNoReplace waits for its new file's lock, which a reader may
// hold for a look in the moment between the create and the lock.
constexpr int kNewFileLockWaitMs = 10000;

// The third way of MoveNoReplace's, for a file system that has neither of its
// two: the finished file `from` copied (CopyFileContent) into a new file made at
// `to` by a create that never takes an existing name (O_EXCL), locked
// (LockRegularFile's lock) from just after it is made until `from`'s bytes and
// permissions are on the disk in it; `from` is then removed. A reader that
// takes the lock before it reads sees the file whole; an empty file it may
// still find in the moment between the create and the lock, and a process
// ended in between (a kill, a pulled disk) leaves the file as far as it got:
// a file that two programs read must tell its whole form (an end of its own)
// to be told from one cut short. 0 when copied; EEXIST when something stands
// at `to`, which stays untouched (also one put there in place of the new file
// before its lock); else the errno, with the half-made file removed (under its
// lock) and `from` where it was.
int CopyNoReplace(const QByteArray &from, const QByteArray &to);

// Tests only: the answers of the calls that give a new file its name, in place of
// the system's. Each member, where set, is asked before its call: 0 lets the call
// run, an errno fails it so (FAT through FUSE answers the rename EINVAL and the
// link EPERM or EMLINK). A test ends the process in one to stand for a kill. An
// empty probe ends it.
struct NewNameProbe {
    std::function<int()> renameNoReplace;  // MoveNoReplace's rename
    std::function<int()> link;             // MoveNoReplace's link
    std::function<int()> createNew;        // CopyNoReplace's create
    std::function<int()> lockNew;          // CopyNoReplace's lock, just after the create
    std::function<int(qint64 copied)> copyPiece;  // CopyFileContent's write of each piece, told the bytes before it
};
void SetNewNameProbe(NewNameProbe probe);

// How a lock holds its file: alone (a writer), or beside other readers, whom
// only an exclusive holder keeps out.
enum class LockKind { Exclusive, Shared };

// A lock (flock) of one file against every other holder, of this program or
// another, through a handle of its own: let go when dropped.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool held() const { return handle_ >= 0; }
    // Another holder kept the file past the wait (for a shared lock, an
    // exclusive holder): nothing is held.
    bool busy() const { return busy_; }
    // The errno of a file system that cannot lock the file: nothing is held.
    int error() const { return error_; }

private:
    friend FileLock LockTakenHandle(int handle, int waitMs, LockKind kind);
    int handle_ = -1;
    bool busy_ = false;
    int error_ = 0;
};

// Locks the regular file that stands at `path`, waiting up to `waitMs` for
// another holder, and finds it still the one there: while an exclusive lock is
// held, what stands at the path is changed by its holder alone (where every
// writer locks it); while a shared one is, by no one. A file renamed over or
// removed while its lock was waited for is let go and the one there now is
// locked. Holds nothing where nothing stands there, no regular file does or it
// cannot be opened (a look at it says which), is busy() where another holder
// kept it past the wait, and has the error() where the file system cannot lock it.
FileLock LockRegularFile(const QString &path, int waitMs, LockKind kind = LockKind::Exclusive);

// Locks the file open as `handle`, which the lock takes (closed when the lock is
// let go of, here where nothing is held), waiting up to `waitMs` for another
// holder: busy() and error() as LockRegularFile's. Through a duplicate of a
// writer's handle (F_DUPFD) the lock lasts past the writer's close; the caller
// checks that the file is still the one at its name.
FileLock LockTakenHandle(int handle, int waitMs, LockKind kind = LockKind::Exclusive);

// Removes the entry at `path` (a link itself, not what it names): 0 when it is
// gone or none stood there, else the errno.
int RemoveEntry(const QString &path);

// What ReadPlainFile found.
struct PlainFile {
    enum class Found {
        Read,        // `bytes` are the file's
        Missing,     // nothing stands there
        NotAFile,    // a link, a folder, a FIFO, a device or a socket
        TooLarge,    // more bytes than the reader takes
        Unreadable,  // `error` tells why
    };
    Found found = Found::Missing;
    QByteArray bytes;
    int error = 0;
};

// The bytes of the regular file at `path`, up to `limit` of them. A link is not
// followed and nothing but a regular file is read, and the open does not wait (a
// FIFO would wait for a writer for ever), so a file a user or a copied folder put
// there can neither hold the caller up nor make it read without end.
PlainFile ReadPlainFile(const QString &path, qint64 limit);

}  // namespace tilm
