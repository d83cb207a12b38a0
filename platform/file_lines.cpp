#include "platform/file_lines.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ordered_work.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

namespace tilm {

namespace {

// The file is read in pieces of this many bytes (more for a longer line): small
// enough that a stop waits for no worker long.
constexpr qint64 kPiece = qint64(2) << 20;
// Workers that read a file: the disk and the decoding keep no more busy.
constexpr int kReadThreads = 4;
// How much of the line that crosses a piece's end is read with the piece.
constexpr qint64 kTail = qint64(16) << 10;
// How long the calling thread waits for lines before it lets events run.
constexpr int kWaitMs = 20;
// A store is written out this many lines at a time.
constexpr qsizetype kWrittenLines = 16384;

// The characters of each line of a piece: the whole piece decoded at once where
// every byte decodes (the line ends are the same characters then), else line by
// line as a memo decodes them.
void MeasureWidths(const QByteArray &bytes, FileLines &lines, qsizetype first)
{
    QString text;
    if (DecodeCp932Exactly(bytes, text)) {
        qsizetype k = first, start = 0;
        for (LineEnd end; k < lines.size() && (end = NextLineEnd(text, start, false)).found(); start = end.after())
            lines.widths[size_t(k++)] = uint32_t(end.at - start);
        if (k < lines.size() && lines.lineEnds[size_t(k)] == 0) {  // the last line without an end
            lines.widths[size_t(k++)] = uint32_t(text.size() - start);
            start = text.size();
        }
        if (k == lines.size() && start == text.size())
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

[[noreturn]] void ThrowUnreadable(const QString &path)
{
    throw PlatformError(QStringLiteral("%1 を読めません").arg(path));
}

// A read that gave fewer bytes than the file had: the system's cause in words,
// or, where the read met the file's end, that the file became shorter meanwhile.
[[noreturn]] void ThrowShortRead(const QString &path, int error)
{
    if (error)
        ThrowFileErrno(path, error);
    throw PlatformError(
        QStringLiteral("%1 を読めません: 読んでいる間にほかのプログラムがファイルを短くしました。書き換えが終わってから、もう一度表示してください")
            .arg(path));
}

// Takes items 1..count() of `pool` in order, each handed to `take` and released;
// events run while it waits and every kWaitMs between items. False when the
// host's stop flag ends it.
template <typename Pool, typename Take>
bool TakeWithEvents(Host &host, Pool &pool, const Take &take)
{
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    const auto events = [&] {
        host.processEvents();
        sinceEvents.restart();
        return !host.stopRequested();
    };
    for (int k = 1; k <= pool.count(); ++k) {
        while (!pool.waitFor(k, kWaitMs)) {
            if (!events())
                return false;
        }
        take(pool.take(k));
        pool.release(k);
        if (sinceEvents.elapsed() >= kWaitMs && !events())
            return false;
    }
    return events();
}

// A piece of the saved file as its lines were found in it.
struct ReadPiece {
    qint64 offset, end;
    std::vector<quint64> checks;
};

// Whether the file holds every piece's bytes still (after a change while it was read).
bool PiecesHold(Host &host, const GrowingFile &file, const std::vector<ReadPiece> &pieces, bool &stopped)
{
    OrderedWork<bool> checked(int(pieces.size()), std::clamp(LoadThreadsFor(0), 2, kReadThreads), [&](NoScratch &, int k) {
        const ReadPiece &p = pieces[size_t(k - 1)];
        const QByteArray bytes = file.read(p.offset, p.end - p.offset);
        return bytes.size() == p.end - p.offset && FileLines::Checks(bytes) == p.checks;
    });
    bool holds = true;
    stopped = !TakeWithEvents(host, checked, [&](bool same) { holds = holds && same; });
    return holds;
}

}  // namespace

void FindCp932Lines(const QByteArray &bytes, qint64 offset, FileLines &lines)
{
    if (lines.size() == 0)
        lines.offset = offset;
    const qsizetype first = lines.size();
    const qsizetype n = bytes.size();
    const auto add = [&](qsizetype size, uint8_t lineEnd) {
        lines.sizes.push_back(uint32_t(size));
        lines.lineEnds.push_back(lineEnd);
        lines.widths.push_back(0);
    };
    qsizetype start = 0;
    for (LineEnd end; start < n && (end = NextLineEnd(bytes, start, false)).found(); start = end.after())
        add(end.after() - start, uint8_t(end.size));
    if (start < n)
        add(n - start, 0);
    MeasureWidths(bytes, lines, first);
}

LinePiece ReadLinesStartingIn(const GrowingFile &file, const QString &path, qint64 size, qint64 from, qint64 to,
                              qint64 longest)
{
    to = std::min(to, size);
    LinePiece piece;
    piece.offset = to;
    if (from >= to)
        return piece;
    // From the byte before `from`, which tells whether a line starts at `from`, and
    // a little past `to` (as much again for a small piece), where the last line ends.
    const qint64 base = std::max<qint64>(from - 1, 0);
    const qint64 readTo = std::min(size, to + std::min(kTail, to - from));
    int error = 0;
    QByteArray bytes = file.read(base, readTo - base, &error);
    if (bytes.size() != readTo - base)
        ThrowShortRead(path, error);
    const auto more = [&] { return base + bytes.size() < size; };
    qint64 start = 0;  // where the first line starts, in `bytes`
    if (from > 0) {
        const LineEnd end = NextLineEnd(bytes, 0, more());
        if (!end.found() || base + end.after() >= to)
            return piece;  // the line that crosses `from` goes on past `to`
        start = end.after();
    }
    // The piece ends where the first line at or after `to` starts: after the
    // line end found from the byte before `to` on (reading on while there is none).
    qint64 scanFrom = to - 1 - base, end = size;
    for (;;) {
        const LineEnd lineEnd = NextLineEnd(bytes, scanFrom, more());
        if (lineEnd.found()) {
            end = base + lineEnd.after();
            break;
        }
        if (!more())
            break;
        if (base + bytes.size() - to > longest)
            ThrowFileError(path, QStringLiteral("1 行が 1 GB を超えています"));
        scanFrom = bytes.size() - 1;  // a CR there may be the first half of a CR LF
        const qint64 grow = std::min(std::max<qint64>(bytes.size() - (to - base), to - from), size - base - bytes.size());
        const QByteArray next = file.read(base + bytes.size(), grow, &error);
        if (next.size() != grow)
            ThrowShortRead(path, error);
        bytes += next;
    }
    piece.offset = base + start;
    piece.bytes = bytes.mid(qsizetype(start), qsizetype(end - piece.offset));
    piece.last = end == size;
    return piece;
}

bool ReadFileIntoStore(Host &host, LineStore &store, const QString &path)
{
    QFile opened(path);
    if (!opened.open(QIODevice::ReadOnly))
        ThrowFileError(path, opened);
    // Read through a handle of its own: a file renamed over this one meanwhile
    // (a new verification) leaves these lines readable as they were. What the
    // file is before the first byte is read tells, at the end, whether another
    // program has changed it while it was read.
    const SavedFile saved{std::make_shared<GrowingFile>(opened.handle()), path, store.shownAgain()};
    opened.close();
    const GrowingFile &file = *saved.reader;
    const FileStamp before = file.stamp();
    const qint64 size = before.size;
    if (size < 0)
        ThrowUnreadable(path);

    OrderedWork<FileLines> found(int((size + kPiece - 1) / kPiece), std::clamp(LoadThreadsFor(0), 2, kReadThreads),
                                 [&](NoScratch &, int k) {
                                     const LinePiece piece = ReadLinesStartingIn(
                                         file, path, size, (k - 1) * kPiece, k * kPiece, FileLines::kLongest);
                                     FileLines lines;
                                     FindCp932Lines(piece.bytes, piece.offset, lines);
                                     lines.checks = FileLines::Checks(piece.bytes);
                                     return lines;
                                 });
    LineStore kept;  // the lines shown before, back in place if the file cannot be read
    store.swap(kept);
    try {
        std::vector<ReadPiece> pieces;
        const bool whole = TakeWithEvents(host, found, [&](const FileLines &lines) {
            if (lines.size() == 0)
                return;
            saved.reader->setWritten(lines.end());
            store.appendFileLines(saved, lines);
            pieces.push_back({lines.offset, lines.end(), lines.checks});
        });
        if (!whole)
            return false;
        // Changed while it was read, the file may have given some pieces before
        // the change and some after: it is shown only if it holds them all still.
        if (file.stamp() != before) {
            bool stopped = false;
            // Longer now, it holds the lines read only if they end where a line
            // of it ends: else the last of them is the start of a longer line (a
            // file rewritten longer whose first pieces are as they were).
            if (!EndsALineNow(file, size) || !PiecesHold(host, file, pieces, stopped))
                throw PlatformError(ChangedFileMessage(path, saved.shownAgain));
            if (stopped) {
                store.swap(kept);
                return false;
            }
        }
    } catch (const PlatformError &) {
        store.swap(kept);
        // A file cut or rewritten while it was read says so, as it does after.
        if (file.stamp() != before)
            throw PlatformError(ChangedFileMessage(path, saved.shownAgain));
        throw;
    }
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
