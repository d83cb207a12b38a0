#include "platform/ui/clipboard.h"

#include "platform/errors.h"
#include "platform/line_store.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

namespace tilm {

namespace {

// Lives as the memo's child, so it still hears the events sent while the memo is
// being destroyed (its children going, the viewport among them): by then the
// memo is no longer a QPlainTextEdit, so the filter decides by event type and
// the pointers it keeps, and calls into the memo only for a key or menu event,
// which a dying widget never gets.
class CheckedPaste : public QObject {
public:
    explicit CheckedPaste(QPlainTextEdit *memo) : QObject(memo), memo_(memo), viewport_(memo->viewport()) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) && watched == memo_) {
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            event->accept();
            if (event->type() == QEvent::ShortcutOverride)
                return false;  // the key comes to the memo as a key press
            PasteText(memo_);
            return true;
        }
        if (event->type() == QEvent::ContextMenu && watched == viewport_ &&
            memo_->contextMenuPolicy() == Qt::DefaultContextMenu) {
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    void showMenu(const QPoint &at)
    {
        const std::unique_ptr<QMenu> menu(memo_->createStandardContextMenu());
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
            QObject::connect(paste, &QAction::triggered, memo_, [memo = memo_] { PasteText(memo); });
            paste->setEnabled(!memo_->isReadOnly() && ClipboardHoldsText());
        }
        menu->exec(at);
    }

    QPlainTextEdit *memo_;
    QPointer<QWidget> viewport_;
};

}  // namespace

PromisedText::PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to)
    : lines_(std::move(lines)), from_(from), to_(to)
{
}

PromisedText::~PromisedText() = default;

QStringList PromisedText::formats() const
{
    return {QStringLiteral("text/plain")};
}

bool PromisedText::hasFormat(const QString &type) const
{
    return type == QLatin1String("text/plain");
}

QVariant PromisedText::retrieveData(const QString &type, QMetaType) const
{
    if (type != QLatin1String("text/plain"))
        return {};
    try {
        return lines_->text(from_, to_);
    } catch (const PlatformError &e) {
        return e.text();
    }
}

bool ClipboardHoldsText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->length() > 0;
    return data && data->hasText() && !data->text().isEmpty();
}

void PasteText(QPlainTextEdit *memo)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText())
        return;
    memo->insertPlainText(QApplication::clipboard()->text());
}

void UseCheckedPaste(QPlainTextEdit *memo)
{
    auto *filter = new CheckedPaste(memo);
    memo->installEventFilter(filter);
    memo->viewport()->installEventFilter(filter);
}

}  // namespace tilm
