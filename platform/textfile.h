#pragma once
// Text files as the Windows programs wrote them: code page 932 (Shift-JIS with
// the Windows extensions) and CR LF line ends. Conversion happens only here, at
// the file boundary; everything inside works on QString.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tilm {

// Code page 932 both ways, losing nothing: a byte that does not decode is held as
// the lone surrogate U+DC00 + byte and encoded back to that byte, so a line the
// program does not edit is written back byte for byte. A character the code page
// lacks is never written as a substitute: EncodeCp932 throws PlatformError naming
// every such character.
QByteArray EncodeCp932(const QString &text);
QString DecodeCp932(const QByteArray &bytes);
// The text of bytes that all decode (as DecodeCp932 gives it); false, with no
// text, when a byte does not.
bool DecodeCp932Exactly(QByteArrayView bytes, QString &text);

// Code page 932 bytes in UTF-8, as QString::toUtf8 gives DecodeCp932's text,
// written to `out` (room for three bytes a byte) without a QString between, by
// a table of every character made once from DecodeCp932 itself: the bytes
// written, or -1 where a byte does not decode (DecodeCp932 then escapes it).
qsizetype Cp932ToUtf8(QByteArrayView bytes, char *out);

// The lines of a code page 932 file; CR LF, LF and CR all end a line, and a
// final line end adds no empty line. Throws PlatformError when the file cannot
// be read.
QStringList ReadCp932Lines(const QString &path);
// The lines of a UTF-8 file (a byte-order mark is dropped). Throws PlatformError
// naming the file when it cannot be read or is not UTF-8.
QStringList ReadUtf8Lines(const QString &path);

// Rewrites the file atomically: every line, each ended with CR LF, in code page
// 932. A crash leaves the old file or the new one. Throws PlatformError when the
// folder does not exist or the file cannot be written.
void WriteCp932Lines(const QString &path, const QStringList &lines);
// The same for bytes already encoded.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Lines encoded as WriteCp932Lines writes them (each ended with CR LF), with
// where each ends in the bytes and its length in characters: a piece of a file
// that is written block by block, and that a reader can find its lines in.
struct Cp932Lines {
    QByteArray bytes;
    std::vector<uint32_t> ends;    // the byte after each line's LF
    std::vector<uint32_t> widths;  // each line's length in characters (without the line end)
    qsizetype size() const { return qsizetype(widths.size()); }
};
// Throws PlatformError, as EncodeCp932 does, for a character the code page lacks.
Cp932Lines EncodeCp932Lines(const QStringList &lines);

// Where a line ends, in every text the programs read, whatever its encoding:
// LF, CR LF or a CR alone. A file read a piece at a time is cut only after a
// whole line end: a CR that is the last unit of a piece the file goes on after
// may be the first half of a CR LF, so it ends no line until the next unit is
// known. A line end is one unit that no character of the encodings contains, so
// the pieces decode and split as the whole file would.
struct LineEnd {
    qsizetype at = -1;  // where the line end begins; -1: no whole line end
    qsizetype size = 0;  // its units: 1, or 2 for CR LF
    bool found() const { return at >= 0; }
    qsizetype after() const { return at + size; }  // where the next line starts
};

// The first line end at or after `from` among `n` units: `findBreak(from)` gives
// the first CR or LF at or after `from` (`n` when there is none), `unitAt(i)` the
// unit at i; `more` says that the units are a piece the text goes on after.
template <typename FindBreak, typename UnitAt>
LineEnd NextLineEnd(qsizetype from, qsizetype n, bool more, FindBreak findBreak, UnitAt unitAt)
{
    const qsizetype at = findBreak(from);
    if (at >= n)
        return {};
    if (unitAt(at) != u'\r')
        return {at, 1};
    if (at + 1 < n)
        return {at, unitAt(at + 1) == u'\n' ? 2 : 1};
    return more ? LineEnd{} : LineEnd{at, 1};
}
// The same over the bytes of a code page 932 (or UTF-8) text, and over decoded text.
LineEnd NextLineEnd(QByteArrayView bytes, qsizetype from, bool more);
LineEnd NextLineEnd(QStringView text, qsizetype from, bool more);

// Splits decoded text into lines the way ReadCp932Lines does (a final line end
// adds no empty line).
QStringList SplitLines(const QString &text);

}  // namespace tilm
