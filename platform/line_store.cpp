#include "platform/line_store.h"

#include "platform/atomic_file.h"
#include "platform/errors.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace tilm {

namespace {

// Lines between two recorded starts: a position is found by adding at most this
// many line lengths, and the index costs 4 bytes a line (8 in a file).
constexpr qsizetype kMark = 128;
// A search reads a file in pieces of about this many bytes, and lets its caller
// look up (`between`) after each, and after this many lines of text.
constexpr qint64 kSearchPiece = qint64(1) << 20;
constexpr qsizetype kSearchLines = 65536;
// What a search that its caller ended gives inside.
constexpr qint64 kStopped = -2;
// A line of a file is kept as its bytes with its line end, and the bytes of that
// end (0 to 2) in the top two bits.
constexpr int kEndShift = 30;
constexpr uint32_t kSizeMask = (uint32_t(1) << kEndShift) - 1;
// What ends each line of a file that this program writes: CR LF.
constexpr uint32_t kLineEnd = 2;
// Lines of a file are read and decoded this many at a time for a text or a copy.
constexpr qsizetype kReadLines = 16384;

}  // namespace

QString ChangedFileMessage(const QString &path, const QString &shownAgain)
{
    const QString message = QStringLiteral("%1 が変更されたため読めません").arg(path);
    // The way out first: a memo shows the message in the place of each line,
    // as wide as the path makes it, and cuts what its width does not hold.
    return shownAgain.isEmpty() ? message : QStringLiteral("%1。%2").arg(shownAgain, message);
}

bool EndsALineNow(const GrowingFile &file, qint64 end)
{
    if (end <= 0)
        return true;
    const QByteArray around = file.read(end - 1, 2);
    if (around.size() < 2)
        return true;
    return around[0] == '\n' || (around[0] == '\r' && around[1] != '\n');
}

std::vector<quint64> FileLines::Checks(QByteArrayView bytes)
{
    std::vector<quint64> checks;
    checks.reserve(size_t((bytes.size() + kCheckedBytes - 1) / kCheckedBytes));
    for (qint64 at = 0; at < bytes.size(); at += kCheckedBytes) {
        const QByteArrayView part = bytes.sliced(qsizetype(at), qsizetype(std::min(kCheckedBytes, bytes.size() - at)));
        checks.push_back(quint64(qHashBits(part.data(), size_t(part.size()), 0)));
    }
    return checks;
}

// A run of lines of one kind: text lines, or lines of one file lying one after
// the other in it.
struct LineStore::Segment {
    qsizetype firstLine = 0;
    qint64 firstChar = 0;
    qint64 chars = 0;             // its lines, each with the line end after it
    qsizetype lines = 0;
    std::vector<qint64> charMarks;  // where lines 0, kMark, 2 kMark ... start, from firstChar
    QStringList texts;            // the lines, for text lines
    std::deque<uint32_t> widths;  // each line's characters, for lines of a file

    std::shared_ptr<GrowingFile> file;  // for lines of a file
    qint64 fileEnd = 0;                 // the byte after the last line
    std::deque<uint32_t> sizes;         // each line's bytes with its line end (and that end's bytes, see kEndShift)
    std::vector<qint64> byteMarks;      // where lines 0, kMark ... start in the file
    struct Pending {
        qint64 offset;
        QByteArray bytes;
    };
    mutable std::deque<Pending> pending;  // blocks the writer has not written yet, each a piece of `watch`

    // For the lines of a file: the checks of the bytes its lines were found in,
    // or that its writer was given, each read compared with them. A read that
    // another program's change (a cut, other bytes in place) makes differ leaves
    // every line of the file unreadable, for good.
    struct Watch {
        struct Piece {
            qint64 start, end;
            size_t firstCheck;  // where FileLines::Checks of the piece's bytes begin in `checks`
        };
        QString path, shownAgain;
        bool changed = false;
        std::vector<Piece> pieces;
        // Every piece's checks in one block: one small block for each of thousands
        // of pieces, made among the memo's others, kept a page of freed memory
        // each from going back to the system (the full market's list: 14 MB).
        std::vector<quint64> checks;

        void add(qint64 start, qint64 end, const std::vector<quint64> &pieceChecks)
        {
            pieces.push_back({start, end, checks.size()});
            checks.insert(checks.end(), pieceChecks.begin(), pieceChecks.end());
        }
    };
    std::unique_ptr<Watch> watch;

    qsizetype count() const { return lines; }
    qint64 width(qsizetype i) const { return file ? qint64(widths[size_t(i)]) : texts[i].size(); }

    // Line `count()` is there: its width counts.
    void add(qint64 width)
    {
        if (lines++ % kMark == 0)
            charMarks.push_back(chars);
        chars += width + 1;
    }
    void addBytes(uint32_t size, uint32_t lineEnd)
    {
        if (qsizetype(sizes.size()) % kMark == 0)
            byteMarks.push_back(fileEnd);
        sizes.push_back(size | lineEnd << kEndShift);
        fileEnd += size;
    }
    // Line i's bytes with its line end, and without.
    qint64 size(qsizetype i) const { return sizes[size_t(i)] & kSizeMask; }
    qint64 content(qsizetype i) const { return size(i) - (sizes[size_t(i)] >> kEndShift); }
    // Where line i (of this segment) starts, from firstChar; chars past the last.
    qint64 charStart(qsizetype i) const
    {
        if (i >= count())
            return chars;
        qint64 at = charMarks[size_t(i / kMark)];
        for (qsizetype k = i - i % kMark; k < i; ++k)
            at += width(k) + 1;
        return at;
    }
    qint64 byteStart(qsizetype i) const
    {
        if (i >= count())
            return fileEnd;
        qint64 at = byteMarks[size_t(i / kMark)];
        for (qsizetype k = i - i % kMark; k < i; ++k)
            at += size(k);
        return at;
    }
    // The place of position p (from firstChar, below chars).
    Place placeOf(qint64 p) const
    {
        const auto mark = std::upper_bound(charMarks.begin(), charMarks.end(), p) - 1;
        qsizetype i = qsizetype(mark - charMarks.begin()) * kMark;
        qint64 at = *mark;
        while (i + 1 < count() && at + width(i) + 1 <= p)
            at += width(i++) + 1;
        return {i, qsizetype(p - at)};
    }
    void dropWritten() const
    {
        const qint64 written = file->written();
        while (!pending.empty() && pending.front().offset + pending.front().bytes.size() <= written)
            pending.pop_front();
    }
    // The block not written yet that holds the piece starting at `start`; none
    // once the block is written.
    const Pending *pendingAt(qint64 start) const
    {
        if (pending.empty() || start < pending.front().offset)
            return nullptr;
        const auto it = std::lower_bound(pending.begin(), pending.end(), start,
                                         [](const Pending &p, qint64 at) { return p.offset < at; });
        return it != pending.end() && it->offset == start ? &*it : nullptr;
    }
    // The file's bytes from `from` up to `to`, read from the whole checked parts
    // they lie in, each compared with its check (a block not written yet from
    // memory); a read up to the last line checks that a file longer now goes on
    // after a line end there (EndsALineNow). Throws PlatformError where the file
    // no longer holds them.
    QByteArray bytes(qint64 from, qint64 to) const
    {
        dropWritten();
        Watch &w = *watch;
        constexpr qint64 part = FileLines::kCheckedBytes;
        QByteArray out;
        auto it = std::upper_bound(w.pieces.begin(), w.pieces.end(), from,
                                   [](qint64 at, const Watch::Piece &p) { return at < p.end; });
        for (; !w.changed && it != w.pieces.end() && it->start < to; ++it) {
            const qint64 at = std::max(from, it->start);
            if (const Pending *p = pendingAt(it->start)) {
                out.append(p->bytes.constData() + (at - p->offset), qsizetype(std::min(to, it->end) - at));
                continue;
            }
            const qint64 first = (at - it->start) / part;
            // An empty line's read checks the part its line end lies in.
            const qint64 last = std::max(first, (std::min(to, it->end) - it->start - 1) / part);
            const qint64 readFrom = it->start + first * part;
            const qint64 readTo = std::min(it->end, it->start + (last + 1) * part);
            const QByteArray bytes = file->read(readFrom, readTo - readFrom);
            if (bytes.size() != readTo - readFrom) {
                w.changed = true;
                break;
            }
            const std::vector<quint64> checks = FileLines::Checks(bytes);
            if (!std::equal(checks.begin(), checks.end(), w.checks.begin() + qsizetype(it->firstCheck + first)) ||
                (readTo == it->end && it + 1 == w.pieces.end() && !EndsALineNow(*file, readTo))) {
                w.changed = true;
                break;
            }
            out.append(bytes.constData() + (at - readFrom), qsizetype(std::min(to, it->end) - at));
        }
        if (w.changed)
            throw PlatformError(ChangedFileMessage(w.path, w.shownAgain));
        return out;
    }
    QString lineText(qsizetype i) const
    {
        if (!file)
            return texts[i];
        const qint64 start = byteStart(i);
        return DecodeCp932(bytes(start, start + content(i)));
    }
};

LineStore::LineStore() = default;
LineStore::~LineStore() = default;

bool LineStore::isEmpty() const
{
    return count_ == 0 || (count_ == 1 && width(0) == 0);
}

const LineStore::Segment &LineStore::segmentOfLine(qsizetype i) const
{
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), i,
                                        [](qsizetype line, const auto &s) { return line < s->firstLine; });
    return **(after - 1);
}

QString LineStore::lineText(qsizetype i) const
{
    const Segment &s = segmentOfLine(i);
    return s.lineText(i - s.firstLine);
}

QString LineStore::line(qsizetype i) const
{
    if (i < 0 || i >= count_)
        return QString();
    return lineText(i);
}

std::optional<QString> LineStore::readLine(qsizetype i, QString *why) const
{
    try {
        return line(i);
    } catch (const PlatformError &e) {
        if (why)
            *why = e.text();
        return std::nullopt;
    }
}

qsizetype LineStore::width(qsizetype i) const
{
    if (i < 0 || i >= count_)
        return 0;
    const Segment &s = segmentOfLine(i);
    return s.width(i - s.firstLine);
}

qint64 LineStore::position(qsizetype i) const
{
    if (i <= 0)
        return 0;
    if (i >= count_)
        return length();
    const Segment &s = segmentOfLine(i);
    return s.firstChar + s.charStart(i - s.firstLine);
}

qint64 LineStore::length() const
{
    return count_ > 0 ? chars_ - 1 : 0;
}

LineStore::Place LineStore::place(qint64 position) const
{
    if (count_ == 0)
        return {};
    position = std::clamp<qint64>(position, 0, length());
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), position,
                                        [](qint64 p, const auto &s) { return p < s->firstChar; });
    const Segment &s = **(after - 1);
    const Place p = s.placeOf(position - s.firstChar);
    return {s.firstLine + p.line, p.column};
}

QString LineStore::text(qint64 from, qint64 to) const
{
    from = std::clamp<qint64>(from, 0, length());
    to = std::clamp<qint64>(to, from, length());
    if (from == to)
        return QString();
    const Place a = place(from), b = place(to);
    QString out;
    out.reserve(qsizetype(to - from));
    // Lines of a file are read a run at a time, as a save reads them.
    for (qsizetype i = a.line; i <= b.line;) {
        const QStringList run = lines(i, std::min(b.line + 1, i + kReadLines));
        for (const QString &l : run) {
            const qsizetype start = i == a.line ? a.column : 0;
            out += QStringView(l).mid(start, (i == b.line ? b.column : l.size()) - start);
            if (i++ < b.line)
                out += QLatin1Char('\n');
        }
    }
    return out;
}

QStringList LineStore::lines() const
{
    if (segments_.size() == 1 && !segments_.front()->file && segments_.front()->count() == count_)
        return segments_.front()->texts;  // shared, not copied
    return lines(0, count_);
}

QStringList LineStore::lines(qsizetype from, qsizetype to) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, count_);
    QStringList out;
    if (from >= to)
        return out;
    out.reserve(to - from);
    for (qsizetype i = from; i < to;) {
        const Segment &s = segmentOfLine(i);
        const qsizetype first = i - s.firstLine;
        const qsizetype last = std::min(to - s.firstLine, s.count());
        i = s.firstLine + last;
        if (!s.file) {
            out += s.texts.mid(first, last - first);
            continue;
        }
        // One read and one decoding for each run of lines; a line end is never
        // part of a double-byte character, so the text splits into the same
        // lines as each line decoded alone. A line that holds a line end of its
        // own (written by this program) splits otherwise: then line by line.
        for (qsizetype k = first; k < last;) {
            const qsizetype end = std::min(last, k + kReadLines);
            const QByteArray bytes = s.bytes(s.byteStart(k), s.byteStart(end));
            const QStringList split = SplitLines(DecodeCp932(bytes));
            if (split.size() == end - k) {
                out += split;
                k = end;
                continue;
            }
            for (; k < end; ++k)
                out.append(s.lineText(k));
        }
    }
    return out;
}

bool LineStore::inMemory() const
{
    return std::none_of(segments_.begin(), segments_.end(), [](const auto &s) { return bool(s->file); });
}

qsizetype LineStore::linesOf(const Segment &s) const
{
    return std::min(s.count(), count_ - s.firstLine);
}

qint64 LineStore::indexOf(const QString &what, qint64 from, const std::function<bool()> &between) const
{
    if (what.isEmpty() || count_ == 0)
        return -1;
    const Place start = place(from);
    const auto goOn = [&] { return !between || between(); };
    const qint64 hit = what.contains(QLatin1Char('\n')) ? searchAcrossLines(what, start, goOn)
                                                         : searchLines(what, start, goOn);
    return std::max<qint64>(hit, -1);
}

qint64 LineStore::searchLines(const QString &what, Place from, const std::function<bool()> &goOn) const
{
    const auto first = std::upper_bound(segments_.begin(), segments_.end(), from.line,
                                        [](qsizetype line, const auto &s) { return line < s->firstLine; }) - 1;
    for (auto it = first; it != segments_.end(); ++it) {
        const Segment &s = **it;
        if (s.file) {
            if (const qint64 hit = searchFile(s, what, from, goOn); hit != -1)
                return hit;
            continue;
        }
        for (qsizetype i = std::max<qsizetype>(from.line - s.firstLine, 0); i < linesOf(s); ++i) {
            const qsizetype column = s.firstLine + i == from.line ? from.column : 0;
            if (const qsizetype hit = s.texts[i].indexOf(what, column); hit >= 0)
                return s.firstChar + s.charStart(i) + hit;
            if ((i + 1) % kSearchLines == 0 && !goOn())
                return kStopped;
        }
    }
    return -1;
}

// The file is searched for the encoded text, piece by piece; only a line where the
// bytes match is decoded, to see whether the characters match there too (a
// double-byte character's second byte can look like a letter).
qint64 LineStore::searchFile(const Segment &s, const QString &what, Place from, const std::function<bool()> &goOn) const
{
    QByteArray needle;
    try {
        needle = EncodeCp932(what);
    } catch (const PlatformError &) {
        return -1;  // a character no line of a code page 932 file can hold
    }
    const qsizetype count = linesOf(s);
    qsizetype i = std::max<qsizetype>(from.line - s.firstLine, 0);
    while (i < count) {
        const qint64 start = s.byteStart(i);
        qint64 end = start;
        qsizetype next = i;
        do
            end += s.size(next++);
        while (next < count && end - start + s.size(next) <= kSearchPiece);
        const QByteArray piece = s.bytes(start, end);
        qsizetype line = i;
        qint64 lineStart = start;
        for (qsizetype at = 0; (at = piece.indexOf(needle, at)) >= 0;) {
            while (lineStart + s.size(line) <= start + at)
                lineStart += s.size(line++);
            const QString text = DecodeCp932(piece.mid(qsizetype(lineStart - start), qsizetype(s.content(line))));
            const qsizetype column = s.firstLine + line == from.line ? from.column : 0;
            if (const qsizetype hit = text.indexOf(what, column); hit >= 0)
                return s.firstChar + s.charStart(line) + hit;
            at = qsizetype(lineStart + s.size(line) - start);
        }
        i = next;
        if (i < count && !goOn())
            return kStopped;
    }
    return -1;
}

// A text with line ends matches where a line ends with its first part, the next
// lines are its middle parts and a line starts with its last part.
qint64 LineStore::searchAcrossLines(const QString &what, Place from, const std::function<bool()> &goOn) const
{
    const QStringList parts = what.split(QLatin1Char('\n'));
    const qsizetype n = parts.size();
    for (qsizetype i = from.line; i + n - 1 < count_; ++i) {
        const QString first = lineText(i);
        const qsizetype column = first.size() - parts.first().size();
        if (!first.endsWith(parts.first()) || (i == from.line && column < from.column))
            continue;
        bool match = lineText(i + n - 1).startsWith(parts.last());
        for (qsizetype k = 1; match && k < n - 1; ++k)
            match = lineText(i + k) == parts[k];
        if (match)
            return position(i) + column;
        if ((i + 1) % kSearchLines == 0 && !goOn())
            return kStopped;
    }
    return -1;
}

void LineStore::clear()
{
    dropLines();
    added();
}

void LineStore::setLines(const QStringList &lines)
{
    dropLines();
    append(lines);
}

void LineStore::dropLines()
{
    segments_.clear();
    count_ = 0;
    chars_ = 0;
    ++generation_;
}

LineStore::Segment &LineStore::openSegment(const SavedFile *file, qint64 offset)
{
    if (isEmpty())
        dropLines();
    const std::shared_ptr<GrowingFile> reader = file ? file->reader : nullptr;
    if (!segments_.empty()) {
        Segment &last = *segments_.back();
        if (last.file == reader && (!reader || last.fileEnd == offset))
            return last;
    }
    auto s = std::make_shared<Segment>();
    s->firstLine = count_;
    s->firstChar = chars_;
    s->file = reader;
    s->fileEnd = offset;
    if (file) {
        s->watch = std::make_unique<Segment::Watch>();
        s->watch->path = file->path;
        s->watch->shownAgain = file->shownAgain;
    }
    segments_.push_back(std::move(s));
    return *segments_.back();
}

void LineStore::append(const QStringList &lines)
{
    if (lines.isEmpty())
        return added();
    Segment &s = openSegment(nullptr, 0);
    const qint64 before = s.chars;
    if (s.texts.isEmpty())
        s.texts = lines;  // shared, not copied
    else
        s.texts += lines;
    for (const QString &l : lines)
        s.add(l.size());
    count_ += lines.size();
    chars_ += s.chars - before;
    added();
}

void LineStore::appendEncoded(const SavedFile &file, qint64 offset, const Cp932Lines &block)
{
    if (block.size() == 0)
        return;
    Segment &s = openSegment(&file, offset);
    // Taken on this thread rather than by the worker that encoded the block: a
    // few bytes kept in a worker's memory above the block held the block's room
    // in the process after it was freed (the full market's run: 10 MB more).
    s.watch->add(offset, offset + block.bytes.size(), FileLines::Checks(block.bytes));
    s.pending.push_back({offset, block.bytes});
    s.dropWritten();
    const qint64 before = s.chars;
    uint32_t previous = 0;
    for (qsizetype k = 0; k < block.size(); ++k) {
        s.addBytes(block.ends[size_t(k)] - previous, kLineEnd);
        s.widths.push_back(block.widths[size_t(k)]);
        s.add(block.widths[size_t(k)]);
        previous = block.ends[size_t(k)];
    }
    count_ += block.size();
    chars_ += s.chars - before;
    added();
}

void LineStore::appendFileLines(const SavedFile &file, const FileLines &lines)
{
    if (lines.size() == 0)
        return;
    Segment &s = openSegment(&file, lines.offset);
    s.watch->add(lines.offset, lines.end(), lines.checks);
    const qint64 before = s.chars;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        s.addBytes(lines.sizes[size_t(k)], lines.lineEnds[size_t(k)]);
        s.widths.push_back(lines.widths[size_t(k)]);
        s.add(lines.widths[size_t(k)]);
    }
    count_ += lines.size();
    chars_ += s.chars - before;
    added();
}

void LineStore::swap(LineStore &other)
{
    std::swap(segments_, other.segments_);
    std::swap(count_, other.count_);
    std::swap(chars_, other.chars_);
    ++generation_;
    ++other.generation_;
    added();
    other.added();
}

qint64 FileLines::end() const
{
    qint64 at = offset;
    for (const uint32_t size : sizes)
        at += size;
    return at;
}

std::unique_ptr<LineStore> LineStore::snapshot() const
{
    auto copy = std::make_unique<LineStore>();
    copy->segments_ = segments_;
    copy->count_ = count_;
    copy->chars_ = chars_;
    return copy;
}

void LineStore::added()
{
    for (const std::shared_ptr<Segment> &s : segments_) {
        if (s->file)
            s->dropWritten();
    }
    if (changed_)
        changed_();
}

QByteArray LineStore::utf8Lines(qsizetype from, qsizetype to, std::mutex &reading) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, count_);
    // A run of lines of one segment as read under the lock: text lines as they
    // are (shared), lines of a file as their bytes and each line's size.
    struct Run {
        qsizetype from = 0, to = 0;
        QStringList texts;
        QByteArray bytes;
        std::vector<uint32_t> sizes;  // as the segment keeps them (its line end's bytes on top)
    };
    std::vector<Run> runs;
    qsizetype room = 0;
    {
        const std::lock_guard lock(reading);
        for (qsizetype i = from; i < to;) {
            const Segment &s = segmentOfLine(i);
            const qsizetype first = i - s.firstLine;
            const qsizetype last = std::min(to - s.firstLine, s.count());
            Run run{i, s.firstLine + last, {}, {}, {}};
            if (s.file) {
                run.bytes = s.bytes(s.byteStart(first), s.byteStart(last));
                run.sizes.assign(s.sizes.begin() + first, s.sizes.begin() + last);
                // A file that could not be read whole is read as lines() reads it.
                if (run.bytes.size() != s.byteStart(last) - s.byteStart(first)) {
                    run.texts = lines(run.from, run.to);
                    run.sizes.clear();
                }
            } else {
                run.texts = s.texts.mid(first, last - first);
            }
            for (const QString &line : run.texts)
                room += 3 * line.size() + 1;
            room += 3 * run.bytes.size() + (run.to - run.from);
            runs.push_back(std::move(run));
            i = s.firstLine + last;
        }
    }
    // Each line decoded alone, as a line of a file is (lineText): lines() gives
    // the same, as one decoding of a run or line by line.
    QByteArray out(room, Qt::Uninitialized);
    char *at = out.data();
    const auto put = [&](QByteArrayView bytes) {
        std::memcpy(at, bytes.data(), size_t(bytes.size()));
        at += bytes.size();
    };
    for (const Run &run : runs) {
        for (const QString &line : run.texts) {
            put(line.toUtf8());
            *at++ = '\n';
        }
        qint64 start = 0;
        for (const uint32_t size : run.sizes) {
            const QByteArrayView content(run.bytes.constData() + start, (size & kSizeMask) - (size >> kEndShift));
            start += size & kSizeMask;
            const qsizetype written = Cp932ToUtf8(content, at);
            if (written >= 0)
                at += written;
            else
                put(DecodeCp932(content.toByteArray()).toUtf8());
            *at++ = '\n';
        }
    }
    out.truncate(at - out.constData());
    return out;
}

}  // namespace tilm
