#include "platform/ui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <memory>

namespace tilm {

namespace {

class CheckedPaste : public QObject {
public:
    explicit CheckedPaste(QPlainTextEdit *memo) : QObject(memo), memo_(memo) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == memo_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            event->accept();
            if (event->type() == QEvent::ShortcutOverride)
                return false;  // the key comes to the memo as a key press
            PasteText(memo_);
            return true;
        }
        if (watched == memo_->viewport() && event->type() == QEvent::ContextMenu &&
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
};

}  // namespace

bool ClipboardHoldsText()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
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
