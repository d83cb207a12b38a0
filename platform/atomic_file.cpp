#include "platform/atomic_file.h"

#include "platform/errors.h"
#include "platform/posix_files.h"
#include "platform/probe_slot.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tilm {

namespace {

// What a new file gets: read and write for everyone the process's umask allows.
// The umask can only be read by setting it, so it is read once, on the first write.
mode_t DefaultFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// A writer's temporary is made anew at most so many times when a tidy takes it
// before its lock, which the tidy holds only while it removes the file; then
// the write fails (EBUSY) rather than go on without the lock.
constexpr int kWriterTempTries = 100;
constexpr int kWriterTempLockWaitMs = 1000;

// A writer dropped waits this long for its thread before leaving it to end alone.
constexpr int kJoinMs = 50;

// The system is asked to start writing a file out every so many bytes.
constexpr qint64 kWritebackStep = qint64(32) << 20;
// What syncUnless waits for between two looks at its stop: a few tenths of a
// second on a slow disk.
constexpr qint64 kSyncStep = qint64(8) << 20;

ProbeSlot<FileWriteProbe> &FileWriteProbeSlot()
{
    static ProbeSlot<FileWriteProbe> slot;
    return slot;
}

// The probe as it is now: a sync thread keeps the one it began with, whatever a
// test sets after.
std::shared_ptr<const FileWriteProbe> CurrentFileWriteProbe()
{
    return FileWriteProbeSlot().current();
}

// Runs `work` on a thread of its own, left to end alone; false, with nothing run,
// where no thread can be had (a limit on processes or memory): the caller then
// does the work itself.
bool RunAside(std::function<void()> work)
{
    try {
        if (const int error = FileWriteProbeSlot().answer(&FileWriteProbe::threadStarts))
            throw std::system_error(error, std::generic_category());
        std::thread(std::move(work)).detach();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

// Closes a handle; when it is the last one to a file that has no name any more,
// closing it frees the file's blocks, which for a file of most of a gigabyte
// takes a good part of a second: that is done on a thread of its own, or here
// where none can start.
void CloseAside(int handle)
{
    if (handle < 0)
        return;
    struct stat file {};
    if (::fstat(handle, &file) == 0 && file.st_nlink == 0 && file.st_size > (qint64(16) << 20)
        && RunAside([handle] { ::close(handle); }))
        return;
    ::close(handle);
}

// ::fsync of the file written to `path`, or the probe's error in its place.
int SyncFileData(int handle, const QString &path, const FileWriteProbe *probe)
{
    if (probe && probe->fsync) {
        if (const int error = probe->fsync(path)) {
            errno = error;
            return -1;
        }
    }
    return ::fsync(handle);
}

}  // namespace

void SetFileWriteProbe(FileWriteProbe probe)
{
    const bool any = probe.temporary || probe.pieceBegins || probe.fsync || probe.threadEnds || probe.rename
                     || probe.threadStarts;
    FileWriteProbeSlot().set(any ? std::make_shared<const FileWriteProbe>(std::move(probe)) : nullptr);
}

QByteArray WriterTempTemplate(const QByteArray &target)
{
    return target + ".tmp-tilm-XXXXXX";
}

bool IsWriterTempName(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^.+\\.tmp-tilm-[A-Za-z0-9]{6}$"));
    return form.match(name).hasMatch();
}

int MakeWriterTemp(const QByteArray &target, QByteArray &temp, FileLock &lock)
{
    for (int made = 1;; ++made) {
        temp = WriterTempTemplate(target);
        const int handle = ::mkostemp(temp.data(), O_CLOEXEC);
        if (handle < 0)
            return -1;
        // The lock holds a handle of its own to the temporary, so that it lasts
        // past the writer's close (finishWriting). Where none can be had (no
        // handle left to the process), the temporary is given up with the cause:
        // written without its lock, a start's tidy could take it half written.
        const int own = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
        if (own < 0) {
            const int error = errno;
            ::unlink(temp.constData());
            ::close(handle);
            errno = error;
            return -1;
        }
        lock = LockTakenHandle(own, kWriterTempLockWaitMs);
        if (lock.error() != 0)
            return handle;  // a file system that cannot lock: no tidy can tell it is being written
        struct stat opened {};
        struct stat there {};
        if (lock.held() && ::fstat(handle, &opened) == 0 && ::lstat(temp.constData(), &there) == 0 && SameFile(opened, there))
            return handle;
        // Taken by a tidy, or held by one that is taking it: made anew; its name
        // is the tidy's to remove.
        lock = FileLock();
        ::close(handle);
        if (made == kWriterTempTries) {
            errno = EBUSY;
            return -1;
        }
    }
}

GrowingFile::GrowingFile(int handle) : handle_(::dup(handle)) {}

GrowingFile::~GrowingFile()
{
    CloseAside(handle_);
}

QByteArray GrowingFile::read(qint64 offset, qint64 size, int *error) const
{
    QByteArray bytes(qsizetype(std::max<qint64>(size, 0)), Qt::Uninitialized);
    const qint64 got = handle_ >= 0 ? ReadAt(handle_, offset, bytes.data(), bytes.size()) : 0;
    if (error)
        *error = got < 0 ? errno : handle_ < 0 ? EBADF : 0;
    bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
    return bytes;
}

FileStamp GrowingFile::stamp() const
{
    struct stat file {};
    if (handle_ < 0 || ::fstat(handle_, &file) != 0)
        return {};
    return {qint64(file.st_size), Nanoseconds(file.st_mtim), Nanoseconds(file.st_ctim)};
}

AtomicFile::AtomicFile(const QString &path) : path_(path)
{
    const QByteArray target = QFile::encodeName(path);
    temp_ = WriterTempTemplate(target);
    if (const int refused = FileWriteProbeSlot().answer(&FileWriteProbe::temporary, path))
        errno = refused;
    else
        handle_ = MakeWriterTemp(target, temp_, tempLock_);
    if (handle_ < 0) {
        // A missing folder is what the user has to see, not the file in it.
        const int reason = errno;
        if (reason == ENOENT)
            throw PlatformError(
                QStringLiteral("%1 を書き込めません: %2").arg(path, FileErrnoText(QFileInfo(path).path(), reason)));
        ThrowFileErrno(path, reason);
    }
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : DefaultFileMode();
    if (::fchmod(handle_, mode) != 0) {
        const int reason = errno;
        close();
        removeTemporary();
        fail(reason);
    }
}

AtomicFile::~AtomicFile()
{
    // The name first: the handle is then the file's last, and closing it frees
    // its blocks, which for a temporary of hundreds of megabytes waits for the
    // pages still on their way to the disk (most of a second on a slow one). A
    // run that stops drops its temporary on the thread a window waits for.
    removeTemporary();
    close();
}

void AtomicFile::close()
{
    if (handle_ >= 0 && !committed_)
        CloseAside(handle_);
    handle_ = -1;
}

void AtomicFile::fail(int error)
{
    ThrowFileErrno(path_, error);
}

void AtomicFile::removeTemporary()
{
    if (!committed_ && !removed_)
        ::unlink(temp_.constData());
    removed_ = true;
    tempLock_ = FileLock();
}

void AtomicFile::write(const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(handle_, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += written;
        size -= written;
        size_ += written;
    }
    synced_ = false;
    if (reader_)
        reader_->setWritten(size_);
}

void AtomicFile::startWriteback()
{
    if (size_ - writebackFrom_ < kWritebackStep)
        return;
    // Only a hint: a system that cannot do it leaves everything to sync().
    ::sync_file_range(handle_, writebackFrom_, size_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
    writebackFrom_ = size_;
}

void AtomicFile::sync()
{
    if (!synced_ && SyncFileData(handle_, path_, CurrentFileWriteProbe().get()) != 0)
        fail(errno);
    synced_ = true;
}

bool AtomicFile::syncUnless(const std::function<bool()> &stopped, const std::function<void(qint64)> &synced)
{
    if (synced_)
        return true;
    if (stopped())
        return false;
    // The waits for the disk are a thread's of its own, through a handle of its
    // own: a step of the writeback or the last fsync can last most of a second
    // on a busy disk, and a stop comes back at once and leaves it to end alone
    // (it begins no other step, and the temporary's blocks are freed when it
    // closes its handle).
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        qint64 synced = 0;
        bool ended = false, leftAlone = false;
        int error = 0;
    };
    const auto progress = std::make_shared<Progress>();
    const int handle = ::dup(handle_);
    if (handle < 0)
        fail(errno);
    const qint64 size = size_;
    const bool aside = RunAside([progress, handle, size, path = path_, probe = CurrentFileWriteProbe()] {
        int error = 0;
        for (qint64 from = 0; from < size; from += kSyncStep) {
            {
                std::lock_guard lock(progress->mutex);
                if (progress->leftAlone)
                    break;
            }
            if (probe && probe->pieceBegins)
                probe->pieceBegins(from);
            // Only the data of this piece, which the fsync at the end then finds on
            // the disk; a system that cannot wait for it leaves everything to the fsync.
            ::sync_file_range(handle, from, std::min(kSyncStep, size - from),
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            std::lock_guard lock(progress->mutex);
            progress->synced = std::min(from + kSyncStep, size);
            progress->changed.notify_all();
        }
        bool leftAlone = false;
        {
            std::lock_guard lock(progress->mutex);
            leftAlone = progress->leftAlone;
        }
        if (!leftAlone && SyncFileData(handle, path, probe.get()) != 0)
            error = errno;
        ::close(handle);
        {
            std::lock_guard lock(progress->mutex);
            progress->error = error;
            progress->ended = true;
            progress->changed.notify_all();
        }
        if (probe && probe->threadEnds)
            probe->threadEnds();
    });
    if (!aside) {
        ::close(handle);
        sync();  // no thread to be had: waited for here
        if (synced)
            synced(size);
        return true;
    }
    qint64 told = -1;
    for (;;) {
        bool ended = false;
        qint64 done = 0;
        int error = 0;
        {
            std::unique_lock lock(progress->mutex);
            progress->changed.wait_for(lock, std::chrono::milliseconds(20),
                                       [&] { return progress->ended || progress->synced != told; });
            ended = progress->ended;
            error = progress->error;
            done = ended && error == 0 ? size : progress->synced;
        }
        if (!ended && stopped()) {
            std::lock_guard lock(progress->mutex);
            progress->leftAlone = true;
            return false;
        }
        if (synced && done != told)
            synced(done);
        told = done;
        if (ended) {
            if (error != 0)
                fail(error);
            synced_ = true;
            return true;
        }
    }
}

void AtomicFile::commit()
{
    closeWritten();
    const QByteArray target = QFile::encodeName(path_);
    // The old file held by a handle that neither reads nor follows a link: the
    // rename then only takes its name, and closing the handle after it frees the
    // blocks, aside when they are many.
    const int old = ::open(target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int refused = FileWriteProbeSlot().answer(&FileWriteProbe::rename, path_);
    if (refused || ::rename(temp_.constData(), target.constData()) != 0) {
        const int reason = refused ? refused : errno;
        if (old >= 0)
            ::close(old);
        fail(reason);
    }
    committed_ = true;
    tempLock_ = FileLock();
    CloseAside(old);
}

bool AtomicFile::commitNew()
{
    closeWritten();
    const QByteArray target = QFile::encodeName(path_);
    int error = MoveNoReplace(temp_, target);
    if (IsNoLinkError(error))
        error = CopyNoReplace(temp_, target);
    if (error == 0) {
        tempLock_ = FileLock();
        committed_ = true;
        return true;
    }
    // Not a matter of rights, nor the system's English ("Too many links"): the
    // disk's file system has none of the ways.
    if (error == EMLINK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL)
        throw PlatformError(QStringLiteral("%1 を作れません: このディスクのファイルシステムは、ほかのプログラムが同時に作ったファイルを"
                                           "上書きせずに新しいファイルを作る方法に対応していません。"
                                           "ext4 など別の形式のディスクを使ってください")
                                .arg(path_),
                            path_, error);
    if (error != EEXIST)
        fail(error);
    removeTemporary();
    return false;
}

void AtomicFile::finishWriting()
{
    closeWritten();
    tempLock_ = FileLock();
}

void AtomicFile::closeWritten()
{
    if (handle_ < 0) {
        // Closed by close() before its bytes were on the disk: never renamed.
        if (!synced_)
            fail(EBADF);
        return;
    }
    sync();
    const int handle = handle_;
    handle_ = -1;
    if (::close(handle) != 0)
        fail(errno);
}

std::shared_ptr<GrowingFile> AtomicFile::reader()
{
    if (!reader_) {
        reader_ = std::make_shared<GrowingFile>(handle_);
        reader_->setWritten(size_);
    }
    return reader_;
}

BackgroundWriter::BackgroundWriter(const QStringList &paths) : shared_(std::make_shared<Shared>())
{
    for (const QString &path : paths) {
        shared_->files.push_back(std::make_unique<AtomicFile>(path));
        shared_->files.back()->reader();  // made before the thread writes
    }
    thread_ = std::thread(Run, shared_);
}

BackgroundWriter::~BackgroundWriter()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    shared_->changed.notify_all();
    // A write or a sync under way cannot be cut short, and removing a file waits
    // for the end of a write into it (192 MB: seconds): the thread is left to end
    // it alone and removes the temporaries itself; their space goes when it lets
    // go of them.
    if (shared_->changed.wait_for(lock, std::chrono::milliseconds(kJoinMs), [&] { return shared_->idle; })) {
        lock.unlock();
        thread_.join();
        for (const std::unique_ptr<AtomicFile> &f : shared_->files)
            f->removeTemporary();  // after an error, which ended the thread before a stop
    } else {
        lock.unlock();
        thread_.detach();
    }
}

void BackgroundWriter::Run(std::shared_ptr<Shared> shared)
{
    std::unique_lock lock(shared->mutex);
    try {
        for (;;) {
            shared->changed.wait(lock, [&] {
                return shared->stopping || !shared->queue.empty() || (shared->finishing && !shared->finished);
            });
            if (shared->stopping)
                break;
            if (!shared->queue.empty()) {
                auto [file, bytes] = std::move(shared->queue.front());
                shared->queue.pop_front();
                lock.unlock();
                AtomicFile &f = *shared->files[size_t(file)];
                f.write(bytes);
                f.startWriteback();
                lock.lock();
                shared->queued -= bytes.size();
            } else {
                lock.unlock();
                for (const std::unique_ptr<AtomicFile> &f : shared->files)
                    f->sync();
                lock.lock();
                shared->finished = true;
            }
            shared->changed.notify_all();
        }
    } catch (...) {
        if (!lock.owns_lock())
            lock.lock();
        shared->error = std::current_exception();
    }
    // Files given up are removed and closed here, so that neither holds up the
    // caller; a stop comes only after commit() or instead of it.
    const bool stopped = shared->stopping;
    lock.unlock();
    for (const std::unique_ptr<AtomicFile> &f : shared->files) {
        if (stopped)
            f->removeTemporary();
        f->close();
    }
    lock.lock();
    shared->idle = true;
    shared->changed.notify_all();
}

void BackgroundWriter::rethrow()
{
    if (shared_->error)
        std::rethrow_exception(shared_->error);
}

void BackgroundWriter::write(int file, const QByteArray &bytes)
{
    write(file, std::vector<QByteArray>{bytes});
}

void BackgroundWriter::write(int file, std::vector<QByteArray> pieces)
{
    std::lock_guard lock(shared_->mutex);
    rethrow();
    for (QByteArray &bytes : pieces) {
        shared_->queued += bytes.size();
        shared_->queue.emplace_back(file, std::move(bytes));
    }
    shared_->changed.notify_all();
}

qint64 BackgroundWriter::queued() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->queued;
}

bool BackgroundWriter::waitUntil(int ms, const std::function<bool()> &done)
{
    std::unique_lock lock(shared_->mutex);
    const bool reached = shared_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                                   [&] { return done() || shared_->error; });
    rethrow();
    return reached;
}

bool BackgroundWriter::waitQueuedBelow(qint64 bytes, int ms)
{
    return waitUntil(ms, [&] { return shared_->queued < bytes; });
}

void BackgroundWriter::finish()
{
    std::lock_guard lock(shared_->mutex);
    rethrow();
    shared_->finishing = true;
    shared_->changed.notify_all();
}

bool BackgroundWriter::waitFinished(int ms)
{
    return waitUntil(ms, [&] { return shared_->finished; });
}

void BackgroundWriter::commit()
{
    {
        std::lock_guard lock(shared_->mutex);
        rethrow();
    }
    for (const std::unique_ptr<AtomicFile> &f : shared_->files)
        f->commit();
}

std::shared_ptr<GrowingFile> BackgroundWriter::reader(int file)
{
    return shared_->files[size_t(file)]->reader();
}

}  // namespace tilm
