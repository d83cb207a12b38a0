/*
 * Decides how a memo's paste or drop is read, and whether a paste item is enabled. ModeOf tells
 * whether some data is the clipboard's or the selection's, and OwnCopy tells whether this program
 * made that copy. Together they route each case: this program's own copy is read from its text at
 * once; another program's copy on an X display goes to the off-thread reader; anything else is
 * read through Qt. TextAMemoTakes picks between the own and the others' path by how the text was
 * given.
 */
#include "platform/ui/clipboard.h"

#include "platform/ui/paste_words.h"
#include "platform/ui/promised_text.h"
#include "platform/ui/qt_host.h"
#include "platform/ui/waiting_paste.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <utility>

namespace tilm {

namespace {

// The clipboard's part (the clipboard or the selection) whose data this is.
std::optional<QClipboard::Mode> ModeOf(const QMimeData &data)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (&data == clipboard->mimeData(QClipboard::Clipboard))
        return QClipboard::Clipboard;
    // Only a system with a selection has selection data to compare against.
    if (clipboard->supportsSelection() && &data == clipboard->mimeData(QClipboard::Selection))
        return QClipboard::Selection;
    // A drag's data is neither part of the clipboard.
    return std::nullopt;
}

bool OwnCopy(QClipboard::Mode mode)
{
    QClipboard *clipboard = QApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

// This program's own copy or drag: its text is at hand.
MemoTake OwnTextAMemoTakes(const QMimeData &data, const QString &way)
{
    if (!data.hasFormat(QStringLiteral("text/plain")))
        return {};
    // A promise is made only of more than a memo takes.
    if (const auto *promise = qobject_cast<const PromisedText *>(&data))
        return Refused(TooLongForAMemo({promise->length(), promise->lineCount()}, true, way));
    QString text = data.text();
    if (text.size() > kMemoPasteMost)
        return Refused(TooLongForAMemo(SizeOf(text), true, way));
    return {std::move(text), QString()};
}

// Another program's copy or drag read through Qt (a drop; offscreen, the
// clipboard): Qt's fetch gives no bytes (a null array) where the text did not
// come in time, an empty array for an empty text.
MemoTake OthersTextAMemoTakes(const QMimeData &data, const QString &way)
{
    if (!data.hasFormat(QStringLiteral("text/plain")))
        return {};
    // An offered size lets a copy that is too long be refused before any of its text is fetched; a
    // said 1,200,000 characters is more than the 1,000,000 limit.
    const std::optional<TextSize> said = data.hasFormat(QLatin1String(kTextSizeFormat))
                                             ? ParsedSize(data.data(QLatin1String(kTextSizeFormat)))
                                             : std::nullopt;
    if (said && said->characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(*said, true, way));
    const QByteArray bytes = data.data(QStringLiteral("text/plain"));
    // A null array means the text did not come in time; an empty array is an empty text, and the
    // two are told apart here.
    if (bytes.isNull())
        return Refused(NotHandedOver(NotHanded::InTime, 0, true));
    ArrivingText text(kMemoPasteMost, -1);
    text.add(bytes);
    text.end();
    // Judged weighs the counted text against the size the copy offered, where it offered one.
    return Judged(text, said, way);
}

}  // namespace

bool AnotherProgramsCopyOnX(QClipboard::Mode mode)
{
    return OnAnXDisplay() && !OwnCopy(mode);
}

bool ClipboardHoldsText(QClipboard::Mode mode)
{
    // Only the X server is asked whether some program holds the copy; the copier itself is never
    // asked.
    if (AnotherProgramsCopyOnX(mode))
        return CopyHeldOnTheDisplay(mode);
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->length() > 0;
    return data && data->hasText();
}

bool OffersText(const QMimeData &data)
{
    if (const std::optional<QClipboard::Mode> mode = ModeOf(data))
        return ClipboardHoldsText(*mode);
    return data.hasFormat(QStringLiteral("text/plain"));
}

bool PasteFromAnotherProgram(QWidget *memo, const QMimeData &data, const QString &way, std::function<void(const QString &)> putIn)
{
    const std::optional<QClipboard::Mode> mode = ModeOf(data);
    // False leaves the caller to read the data through TextAMemoTakes.
    if (!mode || !AnotherProgramsCopyOnX(*mode))
        return false;
    PasteOffTheWindowsThread(memo, *mode, true, kMemoPasteMost, way, std::move(putIn));
    return true;
}

MemoTake TextAMemoTakes(const QMimeData &data, Given given, const QString &way)
{
    if (given == Given::DropFromThisProgram)
        return OwnTextAMemoTakes(data, way);
    if (given == Given::Paste) {
        // Another program's paste, which reaches here only where it is not read on X, goes through
        // Qt's fetch below.
        if (const std::optional<QClipboard::Mode> mode = ModeOf(data); mode && OwnCopy(*mode))
            return OwnTextAMemoTakes(data, way);
    }
    return OthersTextAMemoTakes(data, way);
}

void SayRefused(QWidget *memo, const QString &refusal)
{
    // The zero timer waits until the paste or drop handling has returned; QPointer drops the
    // message if the memo is deleted before then.
    QTimer::singleShot(0, [memo = QPointer<QWidget>(memo), refusal] {
        if (memo)
            QtHost(memo).message(refusal);
    });
}

void TakeAsACopy(QDropEvent *event)
{
    if (!event->isAccepted())
        return;
    if (event->possibleActions() & Qt::CopyAction)
        event->setDropAction(Qt::CopyAction);
    else
        event->ignore();
}

QMimeData *MemoCopy(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // The size goes beside the text: "ab\ncd" offers "5 2".
    data->setData(QLatin1String(kTextSizeFormat), SizeFormat(SizeOf(text)));
    return data;
}

}  // namespace tilm
