#pragma once
// Files that are replaced whole or not at all, written piece by piece: the new
// bytes go to a temporary file beside the target ("<name>.tmp-tilm-XXXXXX", which
// the start-up tidying of the edition removes after a crash) and take the
// target's name only once every byte has reached the disk. Until then the old
// file stays as it was, whatever happens to the program or the disk.
#include "platform/posix_files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tilm {

// What a file is at one moment, as its handle sees it: its size and the times of
// its last change of bytes and of anything (which no program can set back).
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStamp &) const = default;
};

// The name of a writer's temporary file for `target`: "<target>.tmp-tilm-XXXXXX",
// the six X made letters or digits by mkstemp. The program's mark in the middle is
// what lets a start remove a killed writer's temporary by its name alone; a user
// names a file "<name>.tmpAbC123" or "<name>.tmp20240305", never so.
QByteArray WriterTempTemplate(const QByteArray &target);
// Whether a file name (without folder) has that form.
bool IsWriterTempName(const QString &name);

// A writer's temporary for `target`, made at a name of WriterTempTemplate's
// (`temp` then holds it) and locked (LockRegularFile's lock, kept in `lock`)
// from just after its making, so that the start's tidy, which removes only a
// temporary it can lock, never takes one that is being written. One the tidy
// took in the moment before its lock is made anew; a file system that cannot
// lock gets it without the lock. Its open handle, or -1 with errno telling why
// and nothing left behind: also where no handle is left for its lock (EMFILE),
// which it is never written without.
int MakeWriterTemp(const QByteArray &target, QByteArray &temp, FileLock &lock);

// A reader of a file that is still being written: it reads through a handle of
// its own, so what it read stays readable after the file was renamed over its
// target or removed, until the last reader is dropped. written() is how far the
// writer has got (set from any thread).
class GrowingFile {
public:
    explicit GrowingFile(int handle);  // reads through a duplicate of `handle`
    ~GrowingFile();
    GrowingFile(const GrowingFile &) = delete;
    GrowingFile &operator=(const GrowingFile &) = delete;

    qint64 written() const { return written_.load(std::memory_order_acquire); }
    void setWritten(qint64 bytes) { written_.store(bytes, std::memory_order_release); }
    // `size` bytes from `offset`; fewer where the file ends sooner or cannot be read,
    // and then `error` (where given) is the system's errno of the failed read, or 0
    // where the file simply ended.
    QByteArray read(qint64 offset, qint64 size, int *error = nullptr) const;
    // The file held, now (size -1 when it cannot be asked).
    FileStamp stamp() const;

private:
    int handle_ = -1;
    std::atomic<qint64> written_{0};
};

// One file written through a temporary beside it (MakeWriterTemp's, held under
// its lock until it takes the target's name or is removed). The new file keeps
// the old one's permissions (a new one gets what the umask allows). Every
// failure throws PlatformError naming the target; a missing folder is named itself.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    // Without commit() the temporary is removed and the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Every byte or an error: a short write is retried, a full disk ends it.
    void write(const char *data, qsizetype size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Asks the system to start writing what was written so far to the disk, without
    // waiting for it, so that sync() later finds less left to do.
    void startWriteback();
    // Waits until every byte written is on the disk.
    void sync();
    // The same a few megabytes at a time, waited for on a thread of its own while
    // `stopped` is asked every few tens of milliseconds and `synced` told how many
    // bytes from the start are on the disk: true once every byte is on the disk;
    // false, nothing more waited for, when `stopped` said so first (a stop need
    // not wait for a whole file's writeback, nor for the piece under way).
    bool syncUnless(const std::function<bool()> &stopped, const std::function<void(qint64 synced)> &synced = {});
    // sync() where it was not done, then the rename over the target. The old
    // file is held through the rename and let go of after it: a big one's blocks
    // are then freed on a thread of its own, not in the rename (most of a second
    // for a file of gigabytes), or here where no thread can start; either way
    // the rename that took place is a success.
    void commit();
    // The same only where nothing stands at the target, in one step against any
    // other writer: false, with the temporary removed and what stands there
    // untouched, when something does. A file system that cannot rename so gets
    // the file by a second name (a link) instead, and one that can do neither
    // (FAT, exFAT) a new file made where none stands and written under its lock
    // (CopyNoReplace): never a write over what another writer put there. An error
    // says its cause; a file system that offers none of the three ways is named so.
    bool commitNew();
    // sync(), then the temporary closed and its lock let go of, so that many
    // files can wait for their commit() without holding a handle each (a
    // start's tidy of that folder meanwhile may then take it); nothing more can
    // be written.
    void finishWriting();
    // Without commit(): removes the temporary's name now, even while another
    // thread still writes to it (the destructor does it too).
    void removeTemporary();
    // Without commit(): closes the temporary, which can then no longer be written.
    // A big one whose name is gone is closed on a thread of its own (its blocks
    // are freed then), or here where no thread can start.
    void close();

    const QString &path() const { return path_; }
    qint64 size() const { return size_; }
    bool committed() const { return committed_; }
    // A reader of this file's bytes as they are written (the same one each time).
    std::shared_ptr<GrowingFile> reader();

private:
    [[noreturn]] void fail(int error);
    // sync(), then the temporary closed; its lock stays.
    void closeWritten();

    QString path_;
    QByteArray temp_;
    FileLock tempLock_;
    int handle_ = -1;
    qint64 size_ = 0;
    qint64 writebackFrom_ = 0;
    bool synced_ = false;
    bool committed_ = false, removed_ = false;
    std::shared_ptr<GrowingFile> reader_;
};

// Tests only: what an AtomicFile asks of the system, seen and changed, each
// step told the file it is for by the target's path. Every member may be empty;
// an empty probe ends it. While none is set, a writer pays one atomic load for it.
struct FileWriteProbe {
    // Before the temporary beside `path` is made: 0 lets it be made, an errno
    // fails it so.
    std::function<int(const QString &path)> temporary;
    // Before each piece syncUnless waits for, with the byte it begins at.
    std::function<void(qint64 from)> pieceBegins;
    // Before the fsync that ends a sync (syncUnless's thread's, or the caller's
    // in sync()): 0 lets it run, an errno fails it so.
    std::function<int(const QString &path)> fsync;
    // syncUnless's thread, once it has let go of the file.
    std::function<void()> threadEnds;
    // Before commit()'s rename over `path`: 0 lets it run, an errno fails it so.
    std::function<int(const QString &path)> rename;
    // Before a thread of the writer's own starts (syncUnless's, or the one that
    // lets go of a big file): 0 lets it start, an errno fails the start as the
    // system does where no thread can be had.
    std::function<int()> threadStarts;
};
void SetFileWriteProbe(FileWriteProbe probe);

// Several AtomicFiles written on a thread of their own, so that the thread that
// makes the bytes (a window's) never waits for the disk: blocks are handed over
// in order and written in that order, and finish() has the thread sync every file.
// The caller keeps an eye on queued() to bound the memory the queue holds, and
// waits in short steps (waitQueuedBelow, waitFinished) with its events running in
// between. Only commit(), after the sync, replaces the targets; a writer dropped
// before that removes every temporary and leaves every target as it was, even while
// a write or the sync is still under way: the system lets no one remove a file
// while a write into it lasts, so the thread removes them once its write has
// ended, and the caller does not wait for that. An error on the thread (a full
// disk) is thrown by the caller's next call.
class BackgroundWriter {
public:
    explicit BackgroundWriter(const QStringList &paths);  // the temporaries are made here
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    // Queues `bytes` for the end of file `file` (0-based, in the order of the paths).
    void write(int file, const QByteArray &bytes);
    // The same for several pieces at once, in their order.
    void write(int file, std::vector<QByteArray> pieces);
    // Bytes handed over and not yet written.
    qint64 queued() const;
    // Waits up to `ms` until fewer than `bytes` are queued; whether they are.
    bool waitQueuedBelow(qint64 bytes, int ms);
    // After the last write: every file is synced once its bytes are written.
    void finish();
    // Waits up to `ms` for the end of finish(); whether it has ended.
    bool waitFinished(int ms);
    // After waitFinished: each target replaced, in the order of the paths.
    void commit();
    // A reader of file `file` as it is written.
    std::shared_ptr<GrowingFile> reader(int file);

private:
    // What the thread and the caller share; the thread holds it too, so a writer
    // dropped while a system call is under way leaves the thread to finish it alone.
    struct Shared {
        std::vector<std::unique_ptr<AtomicFile>> files;
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::pair<int, QByteArray>> queue;
        qint64 queued = 0;
        bool finishing = false, finished = false, stopping = false, idle = false;
        std::exception_ptr error;
    };
    static void Run(std::shared_ptr<Shared> shared);
    void rethrow();
    // Waits up to `ms` until `done` (tested under the lock) or an error; whether done.
    bool waitUntil(int ms, const std::function<bool()> &done);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace tilm
