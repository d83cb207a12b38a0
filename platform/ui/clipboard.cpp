#include "platform/ui/clipboard.h"

#include "platform/errors.h"
#include "platform/line_store.h"
#include "platform/ordered_work.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tilm {

namespace {

// Another program's paste is decoded on this many threads, in pieces of about
// this many characters taken in order (a few pieces ahead of the taking).
constexpr int kPasteThreads = 4;
constexpr qint64 kPastePiece = qint64(2) << 20;

// What this program's reads of a promised text get now: the whole text, a
// stand-in that says there is text (PromisedText::LengthOnly), or at most so
// many characters (ReadLimit). Only the window's thread reads the clipboard.
constexpr qint64 kWholeText = -1;
constexpr qint64 kLengthOnly = -2;
qint64 gReadLimit = kWholeText;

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
        std::unique_ptr<QMenu> menu;
        {
            const PromisedText::LengthOnly standIn;
            menu.reset(memo_->createStandardContextMenu());
        }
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

// The line edit a paste key or a middle click pastes into: the widget's own, a
// spin box's or an editable combo box's.
QLineEdit *FieldOf(QObject *widget)
{
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return field;
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->lineEdit();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// The paste item of a standard pop-up menu: named so in a text widget's; a line
// edit's items have no names in this Qt, and are known by their words.
QAction *PasteItemOf(QMenu *menu)
{
    if (auto *named = menu->findChild<QAction *>(QStringLiteral("edit-paste")))
        return named;
    if (!qobject_cast<QLineEdit *>(menu->parentWidget()))
        return nullptr;
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *item : menu->actions()) {
        if (item->text() == paste || item->text().startsWith(paste + QLatin1Char('\t')))
            return item;
    }
    return nullptr;
}

// Whether a pop-up menu asked for over this widget is that of an editable
// text: a line edit's, a spin box's, a combo box's or a text widget's (or its
// viewport's).
bool InATextField(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            return true;
    }
    return false;
}

// Every paste of the program into a field, its standard menus and keys, as
// InstallCheckedPastes says. An event that a field must meet under a read limit
// is sent again from here with the limit in place, and goes no further.
class CheckedPastes : public QObject {
public:
    explicit CheckedPastes(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("CheckedPastes")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu:
            // The menu is made and shown while the event is delivered; its paste
            // item asks whether there is text, which a promise answers unread.
            if (event == resent_ || !InATextField(qobject_cast<QWidget *>(watched)))
                return false;
            return deliver(watched, event, kLengthOnly);
        case QEvent::MouseButtonRelease: {
            // A middle click pastes the selection into a line edit.
            QLineEdit *field = qobject_cast<QLineEdit *>(watched);
            if (event == resent_ || !field || static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton)
                return false;
            return deliver(watched, event, field->maxLength());
        }
        case QEvent::Show:
            if (auto *menu = qobject_cast<QMenu *>(watched))
                menuShown(menu);
            return false;
        default: return false;
        }
    }

private:
    bool keyPress(QObject *watched, QKeyEvent *key)
    {
        if (key == resent_ || !key->matches(QKeySequence::Paste))
            return false;
        if (QLineEdit *field = FieldOf(watched))
            return !field->isReadOnly() && deliver(watched, key, field->maxLength());
        auto *plain = qobject_cast<QPlainTextEdit *>(watched);
        auto *rich = qobject_cast<QTextEdit *>(watched);
        if (!(plain && !plain->isReadOnly()) && !(rich && !rich->isReadOnly()))
            return false;
        plain ? PasteText(plain) : PasteText(rich);
        key->accept();
        return true;
    }

    // Delivers the event again, as Qt would, with the promise's reads limited
    // to `most` characters, or to its length (kLengthOnly).
    bool deliver(QObject *watched, QEvent *event, qint64 most)
    {
        QEvent *const outer = resent_;
        resent_ = event;
        if (most == kLengthOnly) {
            const PromisedText::LengthOnly limit;
            QCoreApplication::sendEvent(watched, event);
        } else {
            const PromisedText::ReadLimit limit(most);
            QCoreApplication::sendEvent(watched, event);
        }
        resent_ = outer;
        event->accept();  // delivered: no widget is given it again
        return true;
    }

    // A standard menu's paste item pastes through PasteText. The menu is made
    // by now: reads from here on (its paste, in the loop of a menu that waits
    // for its answer) are reads of the text.
    void menuShown(QMenu *menu)
    {
        if (gReadLimit == kLengthOnly)
            gReadLimit = kWholeText;
        QAction *paste = PasteItemOf(menu);
        if (!paste)
            return;
        for (QWidget *w = menu->parentWidget(); w; w = w->parentWidget()) {
            if (auto *field = qobject_cast<QLineEdit *>(w))
                return pasteWith(paste, field, [field] { PasteText(field); });
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                return pasteWith(paste, plain, [plain] { PasteText(plain); });
            if (auto *rich = qobject_cast<QTextEdit *>(w))
                return pasteWith(paste, rich, [rich] { PasteText(rich); });
        }
    }

    template <typename Paste>
    static void pasteWith(QAction *item, QWidget *field, Paste paste)
    {
        QObject::disconnect(item, &QAction::triggered, nullptr, nullptr);
        QObject::connect(item, &QAction::triggered, field, paste);
    }

    QEvent *resent_ = nullptr;
};

}  // namespace

PromisedText::ReadLimit::ReadLimit(qint64 most) : before_(gReadLimit)
{
    gReadLimit = std::max<qint64>(most, 0);
}

PromisedText::LengthOnly::LengthOnly()
{
    before_ = gReadLimit;
    gReadLimit = kLengthOnly;
}

PromisedText::ReadLimit::~ReadLimit()
{
    gReadLimit = before_;
}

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

QVariant PromisedText::retrieveData(const QString &type, QMetaType preferred) const
{
    if (type != QLatin1String("text/plain"))
        return {};
    // Another program asks for the bytes it is sent (UTF-8); this program for a
    // QString.
    if (preferred.id() == QMetaType::QByteArray)
        return utf8();
    if (gReadLimit == kLengthOnly)
        return length() > 0 ? QStringLiteral(" ") : QString();
    return text(gReadLimit);
}

QString PromisedText::text(qint64 most) const
{
    const qint64 to = most < 0 ? to_ : std::min(to_, from_ + most);
    ++reads_;
    try {
        QString text = lines_->text(from_, to);
        charactersRead_ += text.size();
        return text;
    } catch (const PlatformError &e) {
        return e.text();
    }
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

void PasteText(QTextEdit *memo)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText())
        return;
    memo->insertPlainText(QApplication::clipboard()->text());
}

void PasteText(QLineEdit *field)
{
    if (!field || field->isReadOnly())
        return;
    const PromisedText::ReadLimit limit(field->maxLength());
    field->paste();
}

void UseCheckedPaste(QPlainTextEdit *memo)
{
    auto *filter = new CheckedPaste(memo);
    memo->installEventFilter(filter);
    memo->viewport()->installEventFilter(filter);
}

void InstallCheckedPastes()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<CheckedPastes *>(QStringLiteral("CheckedPastes"), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new CheckedPastes(app));
}

}  // namespace tilm
