#include "platform/file_lines.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace tilm {

namespace {

// The file is read in pieces of this many bytes (more for a longer line).
constexpr qint64 kPiece = qint64(4) << 20;
// Pieces found and not yet added: what the reading thread may run ahead.
constexpr size_t kQueued = 8;
// How long the calling thread waits for lines before it lets events run.
constexpr int kWaitMs = 20;
// A store is written out this many lines at a time.
constexpr qsizetype kWrittenLines = 16384;

// The characters of each line of a piece: the whole piece decoded at once where
// every byte decodes (the line ends are the same characters then), else line by
// line as a memo decodes them.
void MeasureWidths(const QByteArray &bytes, qint64 taken, FileLines &lines, qsizetype first)
{
    QString text;
    if (DecodeCp932Exactly(QByteArrayView(bytes.constData(), taken), text)) {
        const QChar *c = text.constData();
        const QChar *const end = c + text.size();
        qsizetype k = first;
        const QChar *start = c;
        for (; c < end && k < lines.size(); ++c) {
            if (*c != QLatin1Char('\r') && *c != QLatin1Char('\n'))
                continue;
            lines.widths[size_t(k++)] = uint32_t(c - start);
            if (*c == QLatin1Char('\r') && c + 1 < end && c[1] == QLatin1Char('\n'))
                ++c;
            start = c + 1;
        }
        if (k < lines.size() && lines.lineEnds[size_t(k)] == 0 && c == end)  // the last line without an end
            lines.widths[size_t(k++)] = uint32_t(end - start);
        if (k == lines.size() && c == end)
            return;
    }
    qint64 at = 0;
    for (qsizetype k = first; k < lines.size(); ++k) {
        const uint32_t size = lines.sizes[size_t(k)];
        lines.widths[size_t(k)] =
            uint32_t(DecodeCp932(bytes.mid(qsizetype(at), qsizetype(size - lines.lineEnds[size_t(k)]))).size());
        at += size;
    }
}

}  // namespace

qint64 FindCp932Lines(const QByteArray &bytes, qint64 offset, bool last, FileLines &lines)
{
    if (lines.size() == 0)
        lines.offset = offset;
    const qsizetype first = lines.size();
    const char *const data = bytes.constData();
    const qsizetype n = bytes.size();
    const auto add = [&](qsizetype size, uint8_t lineEnd) {
        lines.sizes.push_back(uint32_t(size));
        lines.lineEnds.push_back(lineEnd);
        lines.widths.push_back(0);
    };
    qsizetype start = 0;
    while (start < n) {
        // The first LF, then a CR before it (a line of a CR LF file has its CR
        // just before the LF).
        const void *lf = std::memchr(data + start, '\n', size_t(n - start));
        const qsizetype lfAt = lf ? qsizetype(static_cast<const char *>(lf) - data) : n;
        const void *cr = std::memchr(data + start, '\r', size_t(lfAt - start));
        qsizetype endAt = cr ? qsizetype(static_cast<const char *>(cr) - data) : lfAt;
        if (endAt == n)
            break;
        uint8_t lineEnd = 1;
        if (data[endAt] == '\r') {
            if (endAt + 1 < n && data[endAt + 1] == '\n')
                lineEnd = 2;
            else if (endAt + 1 == n && !last)
                break;  // its LF may begin the next piece
        }
        add(endAt - start + lineEnd, lineEnd);
        start = endAt + lineEnd;
    }
    if (last && start < n) {
        add(n - start, 0);
        start = n;
    }
    MeasureWidths(bytes, start, lines, first);
    return start;
}

bool ReadFileIntoStore(Host &host, LineStore &store, const QString &path)
{
    QFile opened(path);
    if (!opened.open(QIODevice::ReadOnly))
        ThrowFileError(path, opened);
    // Read through a handle of its own: a file renamed over this one meanwhile
    // (a new verification) leaves these lines readable as they were. What the
    // file is before the first byte is read tells the store later whether it
    // has changed since.
    SavedFile saved{std::make_shared<GrowingFile>(opened.handle()), path, {}};
    opened.close();
    saved.stamp = saved.reader->stamp();
    const std::shared_ptr<GrowingFile> &file = saved.reader;
    const qint64 size = saved.stamp.size;
    if (size < 0)
        throw PlatformError(QStringLiteral("%1 を読めません").arg(path));

    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<FileLines> ready;
        bool done = false, stop = false;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    std::thread reader([shared, file, size, path] {
        try {
            qint64 at = 0, piece = kPiece;
            while (at < size) {
                {
                    std::unique_lock lock(shared->mutex);
                    shared->changed.wait(lock, [&] { return shared->stop || shared->ready.size() < kQueued; });
                    if (shared->stop)
                        break;
                }
                const qint64 wanted = std::min({piece, size - at, qint64(FileLines::kLongest)});
                const QByteArray bytes = file->read(at, wanted);
                if (bytes.size() < wanted)
                    throw PlatformError(QStringLiteral("%1 を読めません").arg(path));
                FileLines lines;
                const bool last = at + wanted == size;
                const qint64 taken = FindCp932Lines(bytes, at, last, lines);
                if (lines.size() == 0) {  // a line longer than the piece
                    if (wanted < piece || piece >= FileLines::kLongest)
                        ThrowFileError(path, QStringLiteral("1 行が 1 GB を超えています"));
                    piece *= 2;
                    continue;
                }
                piece = kPiece;
                lines.check = FileLines::Checksum(QByteArrayView(bytes.constData(), taken));
                at += taken;
                std::lock_guard lock(shared->mutex);
                shared->ready.push_back(std::move(lines));
                shared->changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(shared->mutex);
            shared->error = std::current_exception();
        }
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->changed.notify_all();
    });
    const auto stopReader = [&] {
        {
            std::lock_guard lock(shared->mutex);
            shared->stop = true;
            shared->changed.notify_all();
        }
        reader.join();
    };

    LineStore kept;  // the lines shown before, back in place if the file cannot be read
    store.swap(kept);
    host.requestStop(false);
    try {
        for (;;) {
            std::deque<FileLines> taken;
            bool done = false;
            std::exception_ptr error;
            {
                std::unique_lock lock(shared->mutex);
                shared->changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                         [&] { return shared->done || !shared->ready.empty(); });
                // One piece at a time, events between: pieces the reader ran
                // ahead with (this thread held up meanwhile) do not come in
                // one long step.
                if (!shared->ready.empty()) {
                    taken.push_back(std::move(shared->ready.front()));
                    shared->ready.pop_front();
                }
                done = shared->done && shared->ready.empty();
                error = shared->error;
                shared->changed.notify_all();
            }
            if (error)
                std::rethrow_exception(error);
            for (const FileLines &lines : taken) {
                file->setWritten(lines.end());
                store.appendFileLines(saved, lines);
            }
            if (done && taken.empty())
                break;
            host.processEvents();
            if (host.stopRequested()) {
                stopReader();
                return false;
            }
        }
    } catch (...) {
        stopReader();
        store.swap(kept);
        throw;
    }
    reader.join();
    return true;
}

void WriteStoreLines(Host &host, const LineStore &store, const QString &path)
{
    if (store.isEmpty())
        return WriteCp932Lines(path, {});
    if (store.inMemory())
        return WriteCp932Lines(path, store.lines());  // shared, not copied
    AtomicFile file(path);
    for (qsizetype from = 0; from < store.count(); from += kWrittenLines) {
        const QStringList lines = store.lines(from, from + kWrittenLines);
        Cp932Lines block;
        try {
            block = EncodeCp932Lines(lines);
        } catch (const PlatformError &) {
            // A character the code page lacks: the error names every such
            // character of the whole memo, as writing it at once does.
            WriteCp932Lines(path, store.lines(0, store.count()));
            return;
        }
        file.write(block.bytes);
        file.startWriteback();  // so that the sync at the end finds little left to do
        host.processEvents();
    }
    file.commit();
}

}  // namespace tilm
