#pragma once
// A saved file of millions of lines shown in a memo without its text in memory:
// its lines are found once, on a thread of their own, and the memo keeps only
// where each lies and how long it is (LineStore, about 8 bytes a line), reading
// a line from the file when it is shown, copied or searched. The lines are those
// ReadCp932Lines gives.
#include "platform/line_store.h"

#include <QByteArray>
#include <QString>

namespace tilm {

class Host;

// The lines of a file of `size` bytes that start in bytes `from` up to `to`,
// each with its line end (NextLineEnd): a piece of the file that whole lines
// make, so that pieces cut at any bytes hold every line once and in order, and
// workers can read and split them side by side. `bytes` is empty where no line
// starts in the range.
struct LinePiece {
    qint64 offset = 0;  // where the first line starts
    QByteArray bytes;
    bool last = false;  // the piece ends the file
};
// Throws PlatformError ("<path> を読めません") when the file ends sooner than
// `size`, and for a line longer than `longest` bytes.
LinePiece ReadLinesStartingIn(const GrowingFile &file, const QString &path, qint64 size, qint64 from, qint64 to,
                              qint64 longest);

// The lines of a piece of whole lines of a code page 932 file that starts at
// `offset` in it (a LinePiece), added to `lines`, whose offset is set when it is
// still empty: each ends with its line end, the last one of the file may have none.
void FindCp932Lines(const QByteArray &bytes, qint64 offset, FileLines &lines);

// The lines of the code page 932 file at `path` in place of the store's: worker
// threads read and split the file a piece at a time, and the calling thread adds
// the lines in order as they come and lets events run between
// (host.processEvents), so a view of the store shows the first lines at once and
// its window stays painted. Throws PlatformError when the file cannot be opened
// or read (a missing file is "<path>が見つかりません"), and when another program
// has changed it in place while it was read (ChangedFileMessage: the file's
// state is compared at the end, and a changed file's pieces are checked again,
// so a file renamed over or appended to after a line end meanwhile still reads;
// one longer now whose old end falls within a line does not); the store then
// keeps its lines. When the host's stop flag is set meanwhile: false, the lines
// found so far in the store. The store keeps the checks of every piece read, so
// that it notices a change of the file in place later (LineStore).
bool ReadFileIntoStore(Host &host, LineStore &store, const QString &path);

// The store's lines written to `path` as WriteCp932Lines writes them (an empty
// store: an empty file). Lines that lie in a file are read, decoded and encoded
// a few megabytes at a time with events let run between (host.processEvents),
// so a memo of millions of lines shown from a file is written without its text
// in memory and its window stays painted; the caller keeps the store unchanged
// meanwhile. Throws PlatformError as WriteCp932Lines does, the same message for
// a character the code page lacks; the file then stays as it was.
void WriteStoreLines(Host &host, const LineStore &store, const QString &path);

}  // namespace tilm
