#include "platform/ui/promised_text.h"

#include "platform/errors.h"
#include "platform/line_store.h"
#include "platform/ordered_work.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace tilm {

namespace {

// Another program's paste is decoded on this many threads, in pieces of about
// this many characters taken in order (a few pieces ahead of the taking).
constexpr int kPasteThreads = 4;
constexpr qint64 kPastePiece = qint64(2) << 20;

}  // namespace

PromisedText::PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to)
    : lines_(std::move(lines)), from_(from), to_(to)
{
}

PromisedText::~PromisedText() = default;

QStringList PromisedText::formats() const
{
    return {QStringLiteral("text/plain"), QLatin1String(kFieldTextFormat), QLatin1String(kTextSizeFormat)};
}

bool PromisedText::hasFormat(const QString &type) const
{
    return formats().contains(type);
}

QVariant PromisedText::retrieveData(const QString &type, QMetaType preferred) const
{
    // What a field of another program of the suite reads, in UTF-8.
    if (type == QLatin1String(kFieldTextFormat))
        return textUpTo(kFieldMost).toUtf8();
    // Its size, said without reading it.
    if (type == QLatin1String(kTextSizeFormat))
        return SizeFormat({length(), lineCount()});
    if (type != QLatin1String("text/plain"))
        return {};
    // Another program asks for the bytes it is sent (UTF-8); this program for a
    // QString.
    if (preferred.id() == QMetaType::QByteArray)
        return utf8();
    return textUpTo(-1);
}

QString PromisedText::textUpTo(qint64 most) const
{
    ++reads_;
    try {
        QString text = lines_->text(from_, most < 0 ? to_ : std::min(to_, from_ + most));
        charactersRead_ += text.size();
        return text;
    } catch (const PlatformError &e) {
        return e.text();  // the message in place of the text
    }
}

qint64 PromisedText::lineCount() const
{
    return length() == 0 ? 0 : lines_->place(to_).line - lines_->place(from_).line + 1;
}

QByteArray PromisedText::utf8() const
{
    ++reads_;
    const LineStore &store = *lines_;
    const LineStore::Place a = store.place(from_), b = store.place(to_);
    // The lines read whole lie between the start of the first line begun at
    // its start and that of the last; the part of a line before and after
    // them is read here.
    const qsizetype first = a.column == 0 ? a.line : a.line + 1;
    try {
        if (first >= b.line) {
            charactersRead_ += length();
            return store.text(from_, to_).toUtf8();
        }
        QByteArray bytes = store.text(from_, store.position(first)).toUtf8();
        const QByteArray after = store.text(store.position(b.line), to_).toUtf8();
        // Pieces of whole lines, taken in order; nothing changes the store while
        // they are read (the window's thread waits here), and the threads read
        // its lines one at a time (utf8Lines).
        std::vector<qsizetype> starts{first};
        for (qint64 at = store.position(first) + kPastePiece; at < store.position(b.line); at += kPastePiece) {
            const qsizetype line = store.place(at).line;
            if (line > starts.back())
                starts.push_back(line);
        }
        starts.push_back(b.line);
        // The bytes grow by resize, which reallocates the block (the system
        // moves a large one's pages); an append past the capacity copies the
        // whole text into a new block, twice its size held for a moment.
        const auto add = [&bytes](const QByteArray &piece) {
            const qsizetype at = bytes.size();
            bytes.resize(at + piece.size());
            std::memcpy(bytes.data() + at, piece.constData(), size_t(piece.size()));
        };
        bytes.reserve(length());
        std::mutex reading;
        OrderedWork<QByteArray> pieces(int(starts.size() - 1), kPasteThreads, [&](NoScratch &, int k) {
            return store.utf8Lines(starts[size_t(k - 1)], starts[size_t(k)], reading);
        });
        for (int k = 1; k <= pieces.count(); ++k) {
            add(pieces.take(k));
            pieces.release(k);
        }
        add(after);
        bytes.squeeze();
        charactersRead_ += length();
        return bytes;
    } catch (const PlatformError &e) {
        return e.text().toUtf8();
    }
}

}  // namespace tilm
