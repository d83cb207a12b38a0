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

// The lines of `bytes`, a piece of a code page 932 file that starts with a line
// at `offset` in it: every line whose end lies in the piece (with `last`, the
// piece being the rest of the file: every line) is added to `lines`, whose offset
// is set when it is still empty. Returns the bytes of the lines added; a CR that
// ends the piece waits for the next one, which may start with its LF.
qint64 FindCp932Lines(const QByteArray &bytes, qint64 offset, bool last, FileLines &lines);

// The lines of the code page 932 file at `path` in place of the store's: a
// thread of its own reads and splits the file, and the calling thread adds the
// lines as they come and lets events run between (host.processEvents), so a view
// of the store shows the first lines at once and its window stays painted.
// Throws PlatformError when the file cannot be opened or read (a missing file is
// "<path>が見つかりません"); the store then keeps its lines. When the host's stop
// flag is set meanwhile: false, the lines found so far in the store. The store
// keeps a check of every piece read, so that it notices a change of the file in
// place later (LineStore).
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
