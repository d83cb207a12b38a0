#pragma once
#include "platform/ui/copy_formats.h"

#include <QMimeData>
#include <atomic>
#include <memory>

namespace tilm {

class LineStore;
// Lines of a memo on the clipboard as a promise of their text: a snapshot of its
// store (LineStore::snapshot, a few bytes a line however many) and the part of
// its text copied, read and joined only when a program asks for the text, anew
// each time it asks, so a copy of a report of most of a gigabyte takes no time
// and no memory until it is pasted. Lines of a saved file that has changed in
// place meanwhile give the message that says so (ChangedFileMessage) as the
// whole text, never other lines; the snapshot keeps the file's lines readable
// after the memo has gone. A promise is made only of more than a memo takes
// (LineMemo::copy), so no memo ever reads one.
//
// Another program gets the text in UTF-8, the bytes the system asks for
// (QMimeData::data) and sends as they are: the lines are decoded on four
// threads a piece at a time, straight from the file's bytes into the bytes
// sent, with no QString of the whole text and no second copy of it. Beside the
// text it offers, under formats of the suite's own, its first kFieldMost
// characters (kFieldTextFormat: what a field of another program of the suite
// reads) and its size (kTextSizeFormat: what a memo asks about before a paste).
class PromisedText : public QMimeData {
    Q_OBJECT
public:
    PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to);
    ~PromisedText() override;
    // The characters the text has, and its lines (one more than its "\n").
    qint64 length() const { return to_ - from_; }
    qint64 lineCount() const;
    QStringList formats() const override;
    bool hasFormat(const QString &type) const override;

    // The first `most` characters of the text, read from its lines (all of
    // them when `most` is negative); a field reads no more than it holds. Lines
    // of a saved file that has changed give the message that says so.
    QString textUpTo(qint64 most) const;

    // How often the text was read, and the characters read in all.
    int reads() const { return reads_; }
    qint64 charactersRead() const { return charactersRead_; }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override;

private:
    QByteArray utf8() const;

    std::unique_ptr<LineStore> lines_;
    qint64 from_, to_;
    mutable std::atomic<int> reads_ = 0;
    mutable std::atomic<qint64> charactersRead_ = 0;
};

}  // namespace tilm
