#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_move.h"
#include "platform/fullwidth.h"
#include "platform/http.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/posix_files.h"
#include "platform/speech.h"
#include "platform/textfile.h"
#include "platform/tests/file_size_limit.h"
#include "platform/tests/loopback_server.h"
#include "platform/tests/no_links_disk.h"
#include "platform/tests/sync_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tilm;

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteWhole(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool RunQuietly(const QString &command)
{
    return ::system((command + QStringLiteral(" >/dev/null 2>&1")).toLocal8Bit().constData()) == 0;
}

}  // namespace

// A pass asked for every core takes the cores the process may run on, which
// `taskset` narrows (a thread's set is what the process started with), never
// the machine's count; a number asked for is kept up to the one cap.
TEST(OrderedWork, APassTakesTheCoresTheProcessMayRunOn)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cores;
    for (int c = 0; c < CPU_SETSIZE && cores.size() < 2; ++c) {
        if (CPU_ISSET(c, &all))
            cores.push_back(c);
    }
    for (size_t allowed = 1; allowed <= cores.size(); ++allowed) {
        int threads = 0;
        std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (size_t i = 0; i < allowed; ++i)
                CPU_SET(cores[i], &set);
            ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
            threads = LoadThreadsFor(0);
        }).join();
        EXPECT_EQ(threads, int(allowed));
    }
    EXPECT_EQ(LoadThreadsFor(3), 3);
    EXPECT_EQ(LoadThreadsFor(kMaxLoadThreads + 1), kMaxLoadThreads);
}

// Given the run's stop, the pool begins no item once it is set: only those a
// worker had begun (its stop read just before) are worked, the taker gets every
// item before the first one not begun in order, and that one throws RunStopped
// instead of being waited for.
TEST(OrderedWork, BeginsNoItemOnceTheStopIsSet)
{
    for (int threads : {1, 4}) {
        std::mutex mutex;
        std::atomic<bool> stop{false};
        std::vector<int> begun;
        OrderedWork<int> pool(
            100, threads,
            [&](NoScratch &, int k) {
                std::lock_guard lock(mutex);
                begun.push_back(k);
                if (begun.size() == 3)
                    stop = true;
                return k * 10;
            },
            0, [&] { return stop.load(); });
        int taken = 0;
        try {
            for (int k = 1; k <= pool.count(); ++k) {
                EXPECT_EQ(pool.take(k), k * 10);
                pool.release(k);
                ++taken;
            }
            ADD_FAILURE() << "every item was worked";
        } catch (const RunStopped &) {
        }
        std::lock_guard lock(mutex);
        EXPECT_GE(begun.size(), 3u);
        EXPECT_LE(begun.size(), size_t(3 + threads - 1)) << threads << " threads";
        EXPECT_GE(taken, 3 - (threads - 1));
        EXPECT_LE(size_t(taken), begun.size());
    }
}

TEST(TextFile, Cp932RoundTripIsByteExactWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // 髙 (IBM extension), ① (NEC special), ～ (full-width tilde), half-width katakana
    const QStringList lines = {QStringLiteral("髙①～"), QStringLiteral("ｶﾞｷﾞ,123")};
    WriteCp932Lines(path, lines);
    const QByteArray expected = QByteArray::fromHex("fbfc87408160") + "\r\n"
                                + QByteArray::fromHex("b6deb7de") + ",123\r\n";
    EXPECT_EQ(ReadBytes(path).toHex(), expected.toHex());
    EXPECT_EQ(ReadCp932Lines(path), lines);
}

TEST(TextFile, UnreadableAndUnwritableFilesNameThePath)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none/x.txt"));
    try {
        WriteCp932Lines(missing, {QStringLiteral("a")});
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(missing));
    }
    EXPECT_THROW(ReadCp932Lines(dir.filePath(QStringLiteral("absent.txt"))), PlatformError);
}

// A disk that fills up during a rewrite: the kernel refuses the bytes past a
// file-size limit just as it refuses them on a full disk.
TEST(TextFile, ARewriteThatCannotBeWrittenWholeKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Days.dat"));
    WriteCp932Lines(path, {QStringLiteral("400"), QStringLiteral("20240105,1,3")});
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QByteArray before = ReadBytes(path);

    QString error;
    try {
        const FileSizeLimit full(64);
        WriteFileAtomically(path, QByteArray(1000, 'x'));
    } catch (const PlatformError &e) {
        error = e.text();
    }

    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Days.dat")});

    // A rewrite that succeeds keeps the file's permissions.
    WriteCp932Lines(path, {QStringLiteral("0")});
    EXPECT_EQ(ReadBytes(path), QByteArray("0\r\n"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::WriteGroup), QFile::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions() & QFile::ReadGroup);
}

// Damaged bytes survive a read and a rewrite unchanged; characters the code page
// lacks are refused by name and the file keeps its bytes.
TEST(TextFile, UndecodableBytesAreWrittenBackAsTheyCameAndUnencodableTextIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Allist.dat"));
    const QByteArray damaged = QByteArray("Y,1301,\x85\x40\x81 ABC\xFD\xA0\x80,1\r\n")
                               + "Y,1332,\x1A\x7F\x93\xFA\x96\x7B,1\r\n" + "N,9999,\x81";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    QStringList lines = ReadCp932Lines(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Y,1301,")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("日本,1")));
    lines.append(QStringLiteral("Y,7203,トヨタ,1"));
    WriteCp932Lines(path, lines);
    EXPECT_EQ(ReadBytes(path), damaged + "\r\n" + EncodeCp932(QStringLiteral("Y,7203,トヨタ,1\r\n")));

    const QByteArray before = ReadBytes(path);
    try {
        WriteCp932Lines(path, {QStringLiteral("Y,1301,☃ABC✈☃")});
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("「☃✈」"))) << e.text().toStdString();
    }
    EXPECT_EQ(ReadBytes(path), before);
}

// Every byte and every pair of bytes of the code page in UTF-8 straight from
// the bytes: what the decoded text gives, or -1 where DecodeCp932 escapes a byte
// (a lead byte alone, a pair the code page leaves unused), after runs of plain
// bytes too.
TEST(TextFile, Cp932BytesInUtf8AreThoseOfTheirText)
{
    std::vector<QByteArray> codes;
    for (int b = 0; b < 256; ++b)
        codes.push_back(QByteArray(1, char(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x00; trail <= 0xFF; ++trail)
            codes.push_back(QByteArray(1, char(lead)) + char(trail));
    }
    int decoded = 0;
    for (const QByteArray &code : codes) {
        for (const QByteArray &bytes : {code, "0001,ABCDEFGH" + code + "12345678,"}) {
            QString text;
            std::vector<char> out(size_t(3 * bytes.size()));
            const qsizetype written = Cp932ToUtf8(bytes, out.data());
            if (DecodeCp932Exactly(bytes, text)) {
                ++decoded;
                EXPECT_EQ(QByteArray(out.data(), written), text.toUtf8()) << bytes.toHex().toStdString();
            } else {
                EXPECT_EQ(written, -1) << bytes.toHex().toStdString();
            }
        }
    }
    EXPECT_GT(decoded, 2 * 7000);  // most pairs are characters
}

// Files made whole and closed wait for their commit without a handle each; a
// temporary closed before its bytes were on the disk is never put in place.
TEST(AtomicFiles, AFinishedFileIsPutInPlaceLaterAndAnUnsyncedOneNever)
{
    QTemporaryDir dir;
    const QString finished = dir.filePath(QStringLiteral("finished")), closed = dir.filePath(QStringLiteral("closed"));
    WriteFileAtomically(closed, "old");
    {
        AtomicFile waiting(finished);
        waiting.write(QByteArray("new"));
        waiting.finishWriting();
        AtomicFile unsynced(closed);
        unsynced.write(QByteArray("new"));
        unsynced.close();
        EXPECT_FALSE(QFile::exists(finished));
        waiting.commit();
        EXPECT_THROW(unsynced.commit(), PlatformError);
    }
    QFile f(finished), c(closed);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));
    EXPECT_EQ(c.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("closed"), QStringLiteral("finished")}));
}

// The message of a failed call, or "" when it did not fail.
QString Said(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PlatformError &e) {
        return e.text();
    }
    return {};
}

// syncUnless waits for the disk on a thread of its own, a piece at a time. A
// stop while a piece is under way comes back without waiting for it, and the
// thread begins no other piece and no fsync; a failed fsync is the target's
// error, and the old file stays either way.
TEST(AtomicFiles, ASyncStoppedInAPieceBeginsNoOtherAndAFailedOneNamesTheFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Sorted.CSV"));
    WriteFileAtomically(target, "old");
    const qint64 piece = qint64(8) << 20;
    const QByteArray bytes(int(2 * piece + piece / 2), 'x');  // three pieces
    const auto left = [&] { return QDir(dir.path()).entryList(QDir::Files); };
    {
        SyncWatch watch;
        std::atomic<bool> stop{false};
        const SyncProbed probed(watch.probe(piece, [&] { stop = true; }, 0));
        AtomicFile file(target);
        file.write(bytes);
        EXPECT_FALSE(file.syncUnless([&] { return stop.load(); }));
        watch.release();
        ASSERT_TRUE(watch.waitEnded());
        EXPECT_EQ(watch.pieces, (std::vector<qint64>{0, piece}));
        EXPECT_EQ(watch.fsyncs, 0);
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(left(), QStringList{QStringLiteral("Sorted.CSV")});

    SyncWatch watch;
    const SyncProbed probed(watch.probe(-1, {}, EIO));
    {
        AtomicFile file(target);
        file.write(bytes);
        const QString said = Said([&] { file.syncUnless([] { return false; }); });
        EXPECT_TRUE(watch.waitEnded());
        EXPECT_EQ(watch.pieces, (std::vector<qint64>{0, piece, 2 * piece}));
        EXPECT_EQ(watch.fsyncs, 1);
        EXPECT_TRUE(said.contains(target)) << said.toStdString();
        EXPECT_EQ(said, Said([&] { ThrowFileErrno(target, EIO); }));
        // The caller's own sync fails the same way, and nothing is put in place.
        EXPECT_EQ(Said([&] { file.commit(); }), said);
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(left(), QStringList{QStringLiteral("Sorted.CSV")});
}

// A commit holds the old file through the rename, by a handle that neither
// reads it nor follows a link: a FIFO in the target's place does not hold it
// up, and a link there is replaced, not the file it names.
TEST(AtomicFiles, ACommitReplacesWhateverStandsAtTheTarget)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    WriteFileAtomically(elsewhere, "kept");
    const struct {
        const char *what;
        std::function<bool(const QByteArray &path)> make;
    } cases[] = {
        {"nothing", [](const QByteArray &) { return true; }},
        {"a file", [](const QByteArray &path) { return QFile(QString::fromUtf8(path)).open(QIODevice::WriteOnly); }},
        {"a FIFO", [](const QByteArray &path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"a link to a file",
         [&](const QByteArray &path) { return ::symlink(QFile::encodeName(elsewhere).constData(), path.constData()) == 0; }},
        {"an unreadable file",
         [](const QByteArray &path) {
             const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0000);
             return fd >= 0 && ::close(fd) == 0;
         }},
    };
    for (const auto &c : cases) {
        const QString target = dir.filePath(QString::fromLatin1(c.what).replace(' ', '_'));
        ASSERT_TRUE(c.make(QFile::encodeName(target))) << c.what;
        AtomicFile file(target);
        file.write(QByteArray("new"));
        file.commit();
        EXPECT_EQ(QFileInfo(target).isSymLink(), false) << c.what;
        EXPECT_EQ(ReadBytes(target), QByteArray("new")) << c.what;
    }
    EXPECT_EQ(ReadBytes(elsewhere), QByteArray("kept"));
}

// The handles this process holds open.
qsizetype OpenHandles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// A writer's temporary is locked through a handle of its own. Where the
// process has no handle left for it (one free: the temporary takes it), the
// write fails with that cause and leaves nothing: it is never written without
// its lock, which a start's tidy would take for a dead writer's. In a child
// process, whose handle limit the test lowers.
TEST(AtomicFiles, ATemporaryWithoutAHandleForItsLockIsGivenUpWithTheCause)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("afdata.dat"));
    WriteFileAtomically(target, "old");
    int told[2];
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Every handle below the limit taken, then one let go of.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 4096);
        int last = -1;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) {
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
                last = fd;
        }
        int said = -1;  // the errno the write failed with; 0: it was made
        if (last >= 0 && ::close(last) == 0) {
            try {
                AtomicFile file(target);
                file.write(QByteArray("new"));
                file.commit();
                said = 0;
            } catch (const PlatformError &e) {
                said = e.fileError();
            }
        }
        [[maybe_unused]] const ssize_t sent = ::write(told[1], &said, sizeof said);
        ::_exit(0);
    }
    ::close(told[1]);
    int said = -2;
    [[maybe_unused]] const ssize_t got = ::read(told[0], &said, sizeof said);
    ::close(told[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(said, EMFILE);
    EXPECT_EQ(ReadBytes(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "afdata.dat");
}

// Where no thread can be had (a limit on processes or memory), what a writer
// would do on a thread of its own is done on the caller's: the sync, the close
// of a big old file a commit replaced, which is still a success, and the close
// of a big temporary dropped. Nothing is thrown and no handle stays open.
TEST(AtomicFiles, WhereNoThreadCanStartTheWorkIsDoneOnTheCallersThread)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Big.dat"));
    const qint64 big = (qint64(16) << 20) + 1;  // over what is closed aside
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.resize(big));
    }
    std::atomic<int> refused{0};
    FileWriteProbe probe;
    probe.threadStarts = [&] {
        ++refused;
        return EAGAIN;
    };
    const SyncProbed probed(std::move(probe));
    const qsizetype handles = OpenHandles();
    {
        AtomicFile file(target);
        file.write(QByteArray("new"));
        EXPECT_TRUE(file.syncUnless([] { return false; }));
        EXPECT_NO_THROW(file.commit());
        EXPECT_TRUE(file.committed());
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("new"));
    {
        AtomicFile dropped(dir.filePath(QStringLiteral("Dropped.dat")));
        dropped.write(QByteArray(qsizetype(big), 'x'));
    }
    EXPECT_EQ(refused.load(), 3);
    EXPECT_EQ(OpenHandles(), handles);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Big.dat")});
}


// A file system with neither a rename that replaces nothing nor a link (FAT and
// exFAT through FUSE answer EINVAL, then EPERM or EMLINK) still gets a new file,
// every byte with its mode and no temporary left, and never one over a file that
// stands there. Where every way fails, the words say the cause: the file
// system's lack, a full disk, or the rights where the create itself is refused.
TEST(AtomicFiles, ANewFileIsMadeOnADiskWithoutLinksAndNeverOverAnother)
{
    QTemporaryDir dir;
    const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
    const auto makeNew = [](const QString &target, const QByteArray &bytes) {
        AtomicFile file(target);
        file.write(bytes);
        return file.commitNew();
    };
    const QString elsewhere = dir.filePath(QStringLiteral("made by a rename"));
    ASSERT_TRUE(makeNew(elsewhere, "a new file's mode"));
    const auto leftInDir = [&] {
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        left.removeOne(QStringLiteral("made by a rename"));
        return left;
    };
    const struct {
        int rename, link;
    } disks[] = {{EINVAL, EPERM}, {EINVAL, EMLINK}, {ENOSYS, EOPNOTSUPP}};
    for (const auto &disk : disks) {
        SCOPED_TRACE(disk.link);
        SetNewNameProbe(NoLinks(disk.rename, disk.link));
        const QString target = dir.filePath(QStringLiteral("new-%1").arg(disk.link));
        ASSERT_TRUE(makeNew(target, QByteArray(3 << 20, 'n') + "end"));
        EXPECT_EQ(ReadBytes(target), QByteArray(3 << 20, 'n') + "end");
        EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(elsewhere).permissions());

        EXPECT_FALSE(makeNew(target, "other"));
        EXPECT_EQ(ReadBytes(target).right(3), QByteArray("end"));
        QFile::remove(target);
        EXPECT_EQ(leftInDir(), QStringList());
    }

    const QString target = dir.filePath(QStringLiteral("KeptInput.txt"));
    const struct {
        int create;
        const char *words;
    } failures[] = {
        {EOPNOTSUPP, "このディスクのファイルシステムは"},
        {EMLINK, "このディスクのファイルシステムは"},
        {ENOSPC, "ディスクに空きがありません"},
        {EACCES, "所有者とアクセス権を確かめてください"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.create);
        SetNewNameProbe(NoLinks(EINVAL, EMLINK, f.create));
        try {
            makeNew(target, "day");
            ADD_FAILURE() << "the file was said made";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith(target)) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(f.words))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("エラー番号"))) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains(QStringLiteral("link"), Qt::CaseInsensitive)) << e.text().toStdString();
        }
        EXPECT_EQ(leftInDir(), QStringList());
    }
}

// On such a disk the new file is made a moment before its lock: one that
// another writer put in its place meanwhile (a keeper that took an empty file
// for a dead writer's) is that writer's, neither written into nor removed, and
// the new file is said not made.
TEST(AtomicFiles, ANewFileReplacedBeforeItsLockIsLeftToTheOneThatReplacedIt)
{
    QTemporaryDir dir;
    const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
    const QString target = dir.filePath(QStringLiteral("KeptInput.txt"));
    const QString other = dir.filePath(QStringLiteral("other"));
    WriteWhole(other, "another writer's");
    NewNameProbe probe = NoLinks(EINVAL, EPERM);
    probe.lockNew = [&] { return ::rename(QFile::encodeName(other).constData(), QFile::encodeName(target).constData()) == 0 ? 0 : errno; };
    SetNewNameProbe(std::move(probe));
    AtomicFile file(target);
    file.write("mine");
    EXPECT_FALSE(file.commitNew());
    EXPECT_EQ(ReadBytes(target), "another writer's");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KeptInput.txt")});
}

// A file's lock waits for another holder only as long as it is told, and is
// taken once the other lets go; nothing is locked where no regular file stands.
TEST(FileLocks, ALockWaitsForAnotherHolderOnlyAsLongAsItIsTold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KeptInput.txt"));
    WriteWhole(path, "day");
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    {
        const FileLock busy = LockRegularFile(path, 30);
        EXPECT_TRUE(busy.busy());
        EXPECT_FALSE(busy.held());
    }
    ::close(other);
    FileLock lock = LockRegularFile(path, 30);
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(LockRegularFile(path, 30).busy());
    lock = FileLock();
    EXPECT_TRUE(LockRegularFile(path, 30).held());

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &nothing : {dir.filePath(QStringLiteral("absent")), fifo, dir.path()}) {
        const FileLock none = LockRegularFile(nothing, 30);
        EXPECT_FALSE(none.held() || none.busy()) << nothing.toStdString();
    }
}


// Every errno a user can meet on a file is said in words, naming the file, with
// what the user can do where there is something; none is a bare number. One the
// program has no words for gets the system's.
TEST(FileErrors, EveryErrnoAUserMeetsIsSaidInWords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Days.dat"));
    WriteCp932Lines(path, {QStringLiteral("1")});
    const struct {
        int error;
        const char *words;
    } cases[] = {
        {EIO, "ディスクを検査してください"},
        {EROFS, "読み取り専用のディスク"},
        {EPERM, "所有者とアクセス権を確かめてください"},
        {EACCES, "所有者とアクセス権を確かめてください"},
        {ENOSPC, "ディスクに空きがありません。不要なファイルを削除して空きを作って"},
        {EDQUOT, "容量 (クォータ) を使い切りました"},
        {ENAMETOOLONG, "名前を短くする"},
        {ENOENT, "が見つかりません"},
        {ENOTDIR, "が見つかりません"},
        {EISDIR, "はフォルダーです"},
        {EFBIG, "ファイルが大きすぎます"},
        {EMFILE, "プログラムを終了して起動し直してください"},
        {ENFILE, "ほかのプログラムを終了してから"},
        {ETXTBSY, "実行中のプログラムのファイル"},
        {EBUSY, "使用中 (マウントされているなど)"},
        {ELOOP, "シンボリックリンク"},
        {EXDEV, "同じディスクの中に"},
    };
    for (const auto &c : cases) {
        const QString text = FileErrnoText(path, c.error);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(path)) << c.error;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << c.error;
        EXPECT_FALSE(text.contains(QStringLiteral("エラー番号"))) << c.error;
        EXPECT_FALSE(text.endsWith(QStringLiteral("。"))) << "callers end the sentence";
    }
    EXPECT_EQ(FileErrnoText(path, ENOTCONN),
              path + QStringLiteral(" を読み書きできません: ") + qt_error_string(ENOTCONN) + QStringLiteral(" (エラー番号 %1)").arg(ENOTCONN));
}

// A lack of space is said of the place the caller shows, with what the failure
// leaves; every other error, and a caller that shows no place, keeps the file's
// own words. The error thrown for an errno keeps the file and the errno, so a
// caller can say it so.
TEST(FileErrors, ALackOfSpaceIsSaidOfThePlaceTheCallerShows)
{
    const QString inside = QStringLiteral("/data/DaysData/.tilm-new-0123456789abcdef/DaysData/A1001.rnd");
    const SpaceShown shown{QStringLiteral("/data/DaysData"), QStringLiteral("データは変更していません")};
    EXPECT_EQ(FileErrnoText(inside, ENOSPC, shown),
              QStringLiteral("/data/DaysData に新しいデータを書き込む途中で、ディスクに空きがなくなりました。データは変更していません。"
                             "/data/DaysData のあるディスクの不要なファイルを削除して空きを作ってから、もう一度実行してください"));
    EXPECT_EQ(FileErrnoText(inside, EDQUOT, shown),
              QStringLiteral("/data/DaysData に新しいデータを書き込む途中で、このユーザーが使えるディスクの容量 (クォータ) を使い切りました。"
                             "データは変更していません。不要なファイルを削除するか、管理者に容量を増やしてもらってから、もう一度実行してください"));
    for (const int error : {ENOSPC, EDQUOT, EIO, EACCES})
        EXPECT_EQ(FileErrnoText(inside, error, {}), FileErrnoText(inside, error)) << error;
    EXPECT_EQ(FileErrnoText(inside, EIO, shown), FileErrnoText(inside, EIO));
    EXPECT_TRUE(FileErrnoText(inside, ENOSPC).startsWith(inside + QStringLiteral(" を書き込めません: ディスクに空きがありません")));

    try {
        ThrowFileErrno(inside, ENOSPC);
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), FileErrnoText(inside, ENOSPC));
        EXPECT_EQ(e.filePath(), inside);
        EXPECT_EQ(e.fileError(), ENOSPC);
    }
    EXPECT_EQ(PlatformError(QStringLiteral("x")).fileError(), 0);
}

// Failures the platform's readers and writers meet for real say their cause,
// also where Qt reports them (it keeps the errno only as its text).
TEST(FileErrors, RealFailuresSayTheirCause)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    WriteCp932Lines(file, {QStringLiteral("1")});
    const QString loop = dir.filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("loop2")), loop));
    ASSERT_TRUE(QFile::link(loop, dir.filePath(QStringLiteral("loop2"))));
    const struct {
        const char *what;
        std::function<void()> call;
        QString said;
    } cases[] = {
        {"a folder that is not there", [&] { WriteCp932Lines(dir.filePath(QStringLiteral("none/x")), {}); },
         dir.filePath(QStringLiteral("none/x")) + QStringLiteral(" を書き込めません: ") + dir.filePath(QStringLiteral("none"))
             + QStringLiteral("が見つかりません")},
        {"a folder read as a file", [&] { ReadCp932Lines(dir.path()); }, dir.path() + QStringLiteral(" はフォルダーです")},
        {"a file taken for a folder", [&] { ReadCp932Lines(file + QStringLiteral("/x")); },
         file + QStringLiteral("/xが見つかりません")},
        {"a name too long", [&] { WriteCp932Lines(dir.filePath(QString(300, QLatin1Char('n'))), {}); },
         FileErrnoText(dir.filePath(QString(300, QLatin1Char('n'))), ENAMETOOLONG)},
        {"a file past the size limit",
         [&] {
             const FileSizeLimit limit(64);
             WriteFileAtomically(file, QByteArray(1000, 'x'));
         },
         FileErrnoText(file, EFBIG)},
        {"a full disk, as Qt reports it",
         [&] {
             QFile full(QStringLiteral("/dev/full"));
             if (full.open(QIODevice::WriteOnly) && full.write("x") && !full.flush())
                 ThrowFileError(full.fileName(), full);
         },
         FileErrnoText(QStringLiteral("/dev/full"), ENOSPC)},
        {"a read that fails half way", [&] { ReadCp932Lines(QStringLiteral("/proc/self/mem")); },
         FileErrnoText(QStringLiteral("/proc/self/mem"), EIO)},
        {"links in a circle", [&] { ReadCp932Lines(loop); },
         loop + QStringLiteral(" のシンボリックリンクをたどれません (リンクが循環しているか、多すぎます)。リンクの指す先を確かめてください")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Said(c.call), c.said);
    }
    EXPECT_EQ(ReadCp932Lines(file), QStringList{QStringLiteral("1")});
}

// A flag that keeps a file or a folder from changing is named with the command
// that takes it off, not as a missing right; a read-only disk as one. Flags and
// mounts need root on a file system that has them.
TEST(FileErrors, AFlagOrAReadOnlyDiskIsNamed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Days.dat"));
    const QString folder = dir.filePath(QStringLiteral("DaysData"));
    WriteCp932Lines(file, {QStringLiteral("1")});
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto run = [](const QString &command) { return ::system((command + QStringLiteral(" 2>/dev/null")).toLocal8Bit().constData()) == 0; };
    if (::geteuid() != 0 || !run(QStringLiteral("chattr +i '%1' && chattr -i '%1'").arg(file)))
        GTEST_SKIP() << "setting file flags needs root on a file system with flags: not run";
    const struct {
        const char *what;
        QString flagged, apply, undo;
        QString written;  // what is written while the flag is on
        QString said;
    } cases[] = {
        {"an immutable file", file, "chattr +i", "chattr -i", file,
         file + QStringLiteral(" には変更を禁じる属性 (immutable) が付いているため、変更できません。管理者の権限で chattr -i '") + file
             + QStringLiteral("' を実行して属性を外してから、もう一度実行してください")},
        {"an append-only file", file, "chattr +a", "chattr -a", file,
         file + QStringLiteral(" には追記だけを許す属性 (append-only) が付いているため、変更できません。管理者の権限で chattr -a '") + file
             + QStringLiteral("' を実行して属性を外してから、もう一度実行してください")},
        {"an immutable folder", folder, "chattr +i", "chattr -i", folder + QStringLiteral("/Days.dat"),
         folder + QStringLiteral("/Days.dat を変更できません: ") + folder
             + QStringLiteral(" には変更を禁じる属性 (immutable) が付いているため、その中のファイルを作ったり置き換えたりできません。管理者の権限で chattr -i '")
             + folder + QStringLiteral("' を実行して属性を外してから、もう一度実行してください")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.apply + QStringLiteral(" '") + c.flagged + QLatin1Char('\'')));
        auto undo = qScopeGuard([&] { run(c.undo + QStringLiteral(" '") + c.flagged + QLatin1Char('\'')); });
        EXPECT_TRUE(FlagsOf(c.flagged).flagged());
        EXPECT_EQ(Said([&] { WriteCp932Lines(c.written, {QStringLiteral("2")}); }), c.said);
        // Qt's open for writing meets the same refusal (an append-only file lets
        // an append be opened).
        QFile opened(c.written);
        if (!opened.open(QIODevice::WriteOnly | QIODevice::Append)) {
            EXPECT_EQ(Said([&] { ThrowFileError(c.written, opened); }), c.said);
        }
    }
    EXPECT_EQ(ReadCp932Lines(file), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(FlagsOf(file).flagged());

    if (!run(QStringLiteral("mount -t tmpfs -o ro,size=64k tmpfs '%1'").arg(folder)))
        GTEST_SKIP() << "mounting needs root and a system that lets this process mount: the read-only disk not tried";
    auto unmount = qScopeGuard([&] { run(QStringLiteral("umount '%1'").arg(folder)); });
    EXPECT_EQ(Said([&] { WriteCp932Lines(folder + QStringLiteral("/Days.dat"), {}); }),
              FileErrnoText(folder + QStringLiteral("/Days.dat"), EROFS));
}

TEST(TextFile, SplitLinesTakesEveryLineEnd)
{
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines(QStringLiteral("a\r\n\r\n")), (QStringList{"a", ""}));
}

// The first line end at or after `from`, the same over bytes and over text: a
// CR LF is one end, LF CR and CR CR LF are two, and a CR that is the last unit
// of a piece the text goes on after is no end yet.
TEST(TextFile, NextLineEndFindsEveryKindOfLineEnd)
{
    const struct Case {
        const char *text;
        qsizetype from;
        bool more;
        qsizetype at, size;  // at -1: none
    } cases[] = {
        {"", 0, false, -1, 0},
        {"", 0, true, -1, 0},
        {"abc", 0, false, -1, 0},
        {"abc", 7, false, -1, 0},
        {"abc\n", 0, false, 3, 1},
        {"abc\r\n", 0, false, 3, 2},
        {"abc\r\n", 4, false, 4, 1},  // from the middle of a CR LF: its LF alone
        {"abc\rdef", 0, false, 3, 1},
        {"abc\r", 0, false, 3, 1},
        {"abc\r", 0, true, -1, 0},
        {"abc\r\n", 0, true, 3, 2},
        {"a\rb", 0, true, 1, 1},
        {"a\r\r\n", 0, false, 1, 1},  // CR CR LF
        {"a\r\r\n", 2, false, 2, 2},
        {"a\r\r", 2, true, -1, 0},
        {"a\n\rb", 0, false, 1, 1},  // LF CR
        {"a\n\rb", 2, false, 2, 1},
        {"a\n\r", 2, true, -1, 0},
        {"a\rb\nc\r\nd", 2, false, 3, 1},  // mixed
        {"a\rb\nc\r\nd", 4, false, 5, 2},
        {"a\rb\nc\r\nd", 7, false, -1, 0},
    };
    for (const Case &c : cases) {
        const QByteArray bytes(c.text);
        const QString text = QString::fromLatin1(bytes);
        const std::string what = bytes.toPercentEncoding().toStdString() + " from " + std::to_string(c.from) +
                                 (c.more ? " (more)" : "");
        for (const LineEnd end :
             {NextLineEnd(QByteArrayView(bytes), c.from, c.more), NextLineEnd(QStringView(text), c.from, c.more)}) {
            EXPECT_EQ(end.at, c.at) << what;
            EXPECT_EQ(end.found() ? end.size : 0, c.size) << what;
        }
    }

    // Lines of every length up to past the first window the bytes are scanned in,
    // each kind of end, a piece of lone CRs among them: the bytes split as the text.
    QByteArray bytes;
    const char *const ends[] = {"\r", "\n", "\r\n", "\r", "\r"};
    for (int length = 0; length < 1100; length += 7)
        bytes += QByteArray(length, 'x') + ends[length % 5];
    bytes += QByteArray(5000, 'y');
    const QString text = QString::fromLatin1(bytes);
    for (const bool more : {false, true}) {
        qsizetype fromBytes = 0, fromText = 0, lines = 0;
        for (;;) {
            const LineEnd b = NextLineEnd(QByteArrayView(bytes), fromBytes, more);
            const LineEnd t = NextLineEnd(QStringView(text), fromText, more);
            ASSERT_EQ(b.at, t.at);
            ASSERT_EQ(b.size, t.size);
            if (!b.found())
                break;
            fromBytes = b.after();
            fromText = t.after();
            ++lines;
        }
        EXPECT_EQ(lines, 1100 / 7 + 1);
        EXPECT_EQ(fromBytes, bytes.size() - 5000);
    }
}

TEST(FileMove, NeverReplacesAFileWhateverTheCaseOfItsName)
{
    QTemporaryDir dir;
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("new.dat"), "new");
    write(QStringLiteral("OLD.DAT"), "old");
    EXPECT_FALSE(MoveFileNoReplace(dir.filePath(QStringLiteral("new.dat")), dir.filePath(QStringLiteral("OLD.DAT"))));
    EXPECT_FALSE(MoveFileNoReplace(dir.filePath(QStringLiteral("new.dat")), dir.filePath(QStringLiteral("old.dat"))));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("OLD.DAT"))), "old");
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("new.dat"))), "new");
    EXPECT_FALSE(MoveFileNoReplace(dir.filePath(QStringLiteral("absent")), dir.filePath(QStringLiteral("x"))));
    EXPECT_TRUE(MoveFileNoReplace(dir.filePath(QStringLiteral("new.dat")), dir.filePath(QStringLiteral("moved.dat"))));
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("moved.dat"))), "new");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new.dat"))));

    // On a disk without links too, the name taken by a rename after a look.
    {
        const auto noProbe = qScopeGuard([] { SetNewNameProbe({}); });
        SetNewNameProbe(NoLinks(EINVAL, EPERM));
        EXPECT_TRUE(MoveFileNoReplace(dir.filePath(QStringLiteral("moved.dat")), dir.filePath(QStringLiteral("again.dat"))));
        EXPECT_TRUE(MoveFileNoReplace(dir.filePath(QStringLiteral("again.dat")), dir.filePath(QStringLiteral("moved.dat"))));
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("moved.dat"))), "new");
    }

    // Across file systems the file is copied and the source removed.
    QTemporaryDir other(QStringLiteral("/dev/shm/tilm-move-XXXXXX"));
    if (!other.isValid() || QStorageInfo(other.path()).device() == QStorageInfo(dir.path()).device())
        GTEST_SKIP() << "no second file system here";
    const QString across = other.filePath(QStringLiteral("moved.dat"));
    EXPECT_TRUE(MoveFileNoReplace(dir.filePath(QStringLiteral("moved.dat")), across));
    EXPECT_EQ(ReadBytes(across), "new");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("moved.dat"))));
}

// A copy streams every byte (past several blocks) with the source's mode, and
// fails naming the file and its cause, leaving no partial target or temporary:
// over a name already taken, from a folder or a missing file, on a full disk.
TEST(FileCopy, CopiesEveryByteWithItsModeOrFailsLeavingNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("A1001.rnd"));
    QByteArray bytes;
    for (int i = 0; i < (3 << 20) + 5; ++i)
        bytes.append(char(i * 7 % 251));
    WriteWhole(source, bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0750), 0);
    const QString copy = dir.filePath(QStringLiteral("copy.rnd"));
    CopyFileNoReplace(source, copy);
    EXPECT_EQ(ReadBytes(copy), bytes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);

    const auto said = [](const QString &from, const QString &to) {
        try {
            CopyFileNoReplace(from, to);
        } catch (const PlatformError &e) {
            return e.text();
        }
        return QStringLiteral("no failure");
    };
    WriteWhole(copy, "taken");
    EXPECT_EQ(said(source, copy), FileErrnoText(copy, EEXIST));
    EXPECT_EQ(ReadBytes(copy), "taken");
    EXPECT_EQ(said(dir.path(), dir.filePath(QStringLiteral("x"))), FileErrnoText(dir.path(), EISDIR));
    EXPECT_EQ(said(dir.filePath(QStringLiteral("absent")), dir.filePath(QStringLiteral("x"))),
              dir.filePath(QStringLiteral("absent")) + QStringLiteral("が見つかりません"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"A1001.rnd", "copy.rnd"}));

    const QString small = dir.filePath(QStringLiteral("small"));
    QDir().mkpath(small);
    if (::geteuid() != 0 || !RunQuietly(QStringLiteral("mount -t tmpfs -o size=1m tilm-test '%1'").arg(small)))
        GTEST_SKIP() << "mounting a small disk needs root: the full-disk case is not run";
    const auto unmount = qScopeGuard([&] { RunQuietly(QStringLiteral("umount -l '%1'").arg(small)); });
    const QString target = small + QStringLiteral("/A1001.rnd");
    EXPECT_EQ(said(source, target), FileErrnoText(target, ENOSPC));
    EXPECT_EQ(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST(Paths, ResolverFindsAnyCaseAndKeepsCanonicalForNewNames)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("TilmII/ZAimu"));
    QFile f(dir.filePath(QStringLiteral("TilmII/ZAimu/Traderecord.dat")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(ResolvePath(dir.path(), QStringLiteral("TilmII\\Zaimu\\TradeRecord.dat")),
              dir.path() + QStringLiteral("/TilmII/ZAimu/Traderecord.dat"));
    EXPECT_EQ(ResolvePath(dir.path(), QStringLiteral("TilmII/Zaimu/New.txt")),
              dir.path() + QStringLiteral("/TilmII/ZAimu/New.txt"));
    EXPECT_EQ(ResolvePath(dir.path(), QStringLiteral("TilmII/WeekData/C1301.rnd")),
              dir.path() + QStringLiteral("/TilmII/WeekData/C1301.rnd"));
}

TEST(Paths, DriveRootFollowsTheEnvironment)
{
    qputenv("TILM_DRIVE", "/tmp/drive/");
    EXPECT_EQ(DriveRoot(), QStringLiteral("/tmp/drive"));
    EXPECT_EQ(ExchangeFolder(), QStringLiteral("/tmp/drive/Korsel"));
    qunsetenv("TILM_DRIVE");
    EXPECT_EQ(DriveRoot(), QDir::homePath());
}

TEST(FullWidth, LettersDigitsBlanksAndVoicedKana)
{
    EXPECT_EQ(MapToFullWidth(QStringLiteral("AB 1")), QStringLiteral("ＡＢ　１"));
    EXPECT_EQ(MapToFullWidth(QStringLiteral("ｶﾞ")), QStringLiteral("ガ"));
}

TEST(Speech, SynthesizesJapaneseIntoSamples)
{
    EXPECT_FALSE(Speech::toKana(QStringLiteral("資本金")).contains(QStringLiteral("資")));
    int rate = 0;
    const std::vector<int16_t> samples = Speech::synthesize(QStringLiteral("資本金を入力してください"), &rate);
    EXPECT_GT(rate, 0);
    ASSERT_GT(samples.size(), 1000u);
    int loud = 0;
    for (int16_t s : samples)
        loud += std::abs(s) > 500;
    EXPECT_GT(loud, 100);
}

TEST(Http, GetsBodyWithUserAgentAndReportsFailures)
{
    tilm::testing::LoopbackServer server;
    std::string agent;
    server.server.Get("/page", [&](const httplib::Request &req, httplib::Response &res) {
        agent = req.get_header_value("User-Agent");
        res.set_content("株価 123", "text/html; charset=utf-8");
    });
    server.start();

    const QString base = server.base();
    const HttpResult ok = HttpGet(base + QStringLiteral("/page"), 60);  // timeouts here are hang guards
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.body, QStringLiteral("株価 123"));
    EXPECT_EQ(agent, kUserAgent);
    const HttpResult missing = HttpGet(base + QStringLiteral("/none"), 60);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);

    server.stop();
    const HttpResult refused = HttpGet(base + QStringLiteral("/page"), 60);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
}
