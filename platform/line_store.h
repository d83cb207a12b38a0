#pragma once
// The lines a memo shows, kept where they cost least. Lines given as text stay
// in memory as they are. The lines of a long run that are written to a code
// page 932 file anyway (a verification list: millions of lines, most of a
// gigabyte) are not held twice: the memo keeps where each line lies in that file
// and reads it back when it is shown, copied or searched, so its cost is a few
// bytes a line. Until the file's writer has written a block, the block is read
// from memory.
//
// A saved file that is shown whole (a verification report of most of a
// gigabyte) is kept the same way: its lines are found once (FileLines) and read
// from the file when shown.
//
// Another program may change either file meanwhile. Renamed over, removed or
// appended to after its last line end, it still holds the lines shown; cut,
// rewritten in place, or longer with its old end within a line, it does not.
// Every read of the file's bytes is checked against a checksum of each 32 KB of
// the bytes its lines were found in, or of those the run wrote, so a change of
// any byte under them is noticed whatever the file's size and times say (a
// rewrite of the same size within one tick of the file system's clock too).
// From then on its lines cannot be read: whatever gives text (line, text, lines,
// indexOf) throws PlatformError saying so, rather than giving other lines, and a
// view asks readLine, which says where a line cannot be read.
//
// The text is the lines joined by "\n", as a plain memo's text is; a position is
// a character of that text, counted from 0.
#include "platform/atomic_file.h"
#include "platform/textfile.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tilm {

// Lines found one after the other in a code page 932 file, as ReadCp932Lines
// splits it: CR LF, LF and CR each end a line, and the last line may have no end.
struct FileLines {
    // Longest line kept this way, in bytes.
    static constexpr uint32_t kLongest = (uint32_t(1) << 30) - 1;
    // The bytes of the lines are checked this many at a time, from `offset`.
    static constexpr qint64 kCheckedBytes = qint64(32) << 10;

    qint64 offset = 0;              // where the first line starts in the file
    std::vector<uint32_t> sizes;    // each line's bytes, its line end included
    std::vector<uint8_t> lineEnds;  // the bytes of each line's end: 0 (the file's last line), 1 or 2
    std::vector<uint32_t> widths;   // each line's length in characters
    std::vector<quint64> checks;    // Checks of the bytes of its lines, as they were read
    qsizetype size() const { return qsizetype(widths.size()); }
    qint64 end() const;             // the byte after the last line

    // A checksum of each kCheckedBytes of `bytes` (the last one shorter).
    static std::vector<quint64> Checks(QByteArrayView bytes);
};

// A file whose lines a store shows, saved or being written by a run: the reader
// of its bytes, and its name and how it is shown again for the message
// (ChangedFileMessage).
struct SavedFile {
    std::shared_ptr<GrowingFile> reader;
    QString path;
    QString shownAgain;
};

// Whether the bytes of a file up to `end` end with a whole line end of the file
// as it is now: the byte before `end` an LF, or a CR that no LF follows (true
// too at the start, and where the file ends at `end` or sooner, when the checks
// of the bytes read decide). Lines found up to `end` are lines of a file that is
// longer now only then; otherwise the last of them is the start of a longer one.
bool EndsALineNow(const GrowingFile &file, qint64 end);

// What a line of a saved file that has changed under the store reads as; with
// the way to show the file again (LineStore::setShownAgain), the message begins
// with it.
QString ChangedFileMessage(const QString &path, const QString &shownAgain = QString());

class LineStore {
public:
    LineStore();
    ~LineStore();
    LineStore(const LineStore &) = delete;
    LineStore &operator=(const LineStore &) = delete;

    // Where a character stands: its line and its column, both from 0.
    struct Place {
        qsizetype line = 0;
        qsizetype column = 0;
        bool operator==(const Place &) const = default;
    };

    qsizetype count() const { return count_; }
    // An empty text: no line, or one empty line (a memo shows both alike).
    bool isEmpty() const;
    // Line i (empty outside 0 .. count() - 1) and its length in characters. A
    // line of a saved file that has changed throws PlatformError
    // (ChangedFileMessage), as text and lines do.
    QString line(qsizetype i) const;
    qsizetype width(qsizetype i) const;
    // Line i, or none where a saved file has changed under it, `why` then telling
    // what says so (for a view, which shows it in the line's place).
    std::optional<QString> readLine(qsizetype i, QString *why = nullptr) const;
    // Where line i starts; past the last line, the text's length.
    qint64 position(qsizetype i) const;
    qint64 length() const;
    // The place of a position (clamped to 0 .. length()).
    Place place(qint64 position) const;
    // The text from `from` up to `to`; the whole text.
    QString text(qint64 from, qint64 to) const;
    QString text() const { return text(0, length()); }
    // Every line (for short texts: each line of a file is read and decoded).
    QStringList lines() const;
    // Lines `from` up to `to` (clamped to the lines there are): the lines of a
    // file are read and decoded a piece at a time, as a run of lines is needed
    // (a memo written out a block at a time).
    QStringList lines(qsizetype from, qsizetype to) const;
    // Whether every line is text (none lies in a file).
    bool inMemory() const;
    // The first position at or after `from` where `what` stands in the text
    // (case-sensitive, across line ends too); -1 when there is none. `between`
    // is called between two steps of the search (a megabyte of a file, many
    // thousand lines), so its caller can let events run; false from it ends the
    // search there, with -1.
    qint64 indexOf(const QString &what, qint64 from, const std::function<bool()> &between = {}) const;
    // Lines `from` up to `to` (clamped to the lines there are) in UTF-8, each
    // followed by "\n": the bytes text() gives of them, for another program.
    // Several threads may ask at once while nothing changes the store: each
    // holds `reading` only while it looks up and reads the lines (a file's
    // bytes read and checked as every read is), and decodes them without it.
    QByteArray utf8Lines(qsizetype from, qsizetype to, std::mutex &reading) const;

    void clear();
    void setLines(const QStringList &lines);
    // Adds lines at the end, as a memo appends text: an empty memo takes them
    // in place of its empty line.
    void append(const QStringList &lines);
    // Adds the lines of `block`, which its writer puts into `file` at `offset`.
    // The checks of the block's bytes are taken here, of the very bytes its
    // writer is given (never of the file read again, which would vouch for
    // whatever another program put there), so that the lines are read back only
    // as they were written.
    void appendEncoded(const SavedFile &file, qint64 offset, const Cp932Lines &block);
    // Adds the lines of `lines`, which `file` holds (up to its reader's written()).
    void appendFileLines(const SavedFile &file, const FileLines &lines);
    // Exchanges the lines of both stores; each tells its own view.
    void swap(LineStore &other);

    // A store of these lines as they are now, for work that outlasts what may be
    // done with this one meanwhile (a copy on the clipboard, a find that lets
    // events run): it shares what holds them, so it costs little whatever their
    // number, and reads them as this store does, a saved file with its checks
    // (a change the one notices, the other knows). Lines added here later are
    // not in it; lines replaced or cleared here stay in it as they were.
    std::unique_ptr<LineStore> snapshot() const;
    // Counts the times the lines were replaced (cleared, set, swapped), not
    // those lines were added: a position found before is a place in these lines
    // while it stays the same.
    quint64 generation() const { return generation_; }

    // Told after every change (the view that shows the lines).
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // How the person shows again the saved file this store is about to show,
    // told by whoever shows it as a request ("「検証」の「検証結果(％買)」で表示し
    // 直してください"): the message of a file that changed under its lines then
    // begins with that way out. Kept for the lines of the file read or written
    // after it is told (ReadFileIntoStore, a run's SavedFile), never swapped.
    void setShownAgain(const QString &how) { shownAgain_ = how; }
    const QString &shownAgain() const { return shownAgain_; }

private:
    struct Segment;
    const Segment &segmentOfLine(qsizetype i) const;
    // The segment lines of `file` at `offset` (text lines without one) go on.
    Segment &openSegment(const SavedFile *file, qint64 offset);
    QString lineText(qsizetype i) const;
    void added();
    // The lines of a segment that are this store's (a snapshot's segment may have more).
    qsizetype linesOf(const Segment &s) const;
    qint64 searchLines(const QString &what, Place from, const std::function<bool()> &goOn) const;
    qint64 searchFile(const Segment &s, const QString &what, Place from, const std::function<bool()> &goOn) const;
    qint64 searchAcrossLines(const QString &what, Place from, const std::function<bool()> &goOn) const;

    void dropLines();

    // Shared with the snapshots: a segment's lines are never changed once they
    // are in it, only more added at its end.
    std::vector<std::shared_ptr<Segment>> segments_;
    qsizetype count_ = 0;
    qint64 chars_ = 0;  // every line and the line end after it
    quint64 generation_ = 0;
    QString shownAgain_;
    std::function<void()> changed_;
};

}  // namespace tilm
