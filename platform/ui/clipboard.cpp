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
#include <QStyleHints>
#include <QTextDocument>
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

// The text a field that holds `most` characters takes from the clipboard: of a
// promise, or of another program of the suite's copy (its first kFieldMost
// characters, offered beside the whole text), no more than that is read.
QString TextAFieldTakes(QClipboard::Mode mode, qint64 most)
{
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (!data)
        return QString();
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->textUpTo(most);
    if (most <= kFieldMost && data->hasFormat(QLatin1String(kFieldTextFormat)))
        return QString::fromUtf8(data->data(QLatin1String(kFieldTextFormat))).left(most);
    return data->text().left(most);
}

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

// An item of a standard pop-up menu as Qt makes it: Qt's words in the context
// of the widget's kind, the key beside them where the platform shows keys in
// menus, the name Qt gives the item and the theme's icon of that name (Qt's
// select all has an icon of another name, and a spin box's own items none).
template <typename Act>
QAction *AddItem(QMenu *menu, const char *context, const char *words, QKeySequence::StandardKey key,
                 const QString &name, bool enabled, Act act)
{
    QString text = QCoreApplication::translate(context, words);
    if (key != QKeySequence::UnknownKey && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus) &&
        QGuiApplication::styleHints()->showShortcutsInContextMenus())
        text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    QAction *item = menu->addAction(text);
    item->setObjectName(name);
    item->setEnabled(enabled);
    const QIcon icon = QLatin1String(context) == QLatin1String("QAbstractSpinBox")
                           ? QIcon()
                           : QIcon::fromTheme(name == QLatin1String("select-all") ? QStringLiteral("edit-select-all") : name);
    if (!icon.isNull())
        item->setIcon(icon);
    QObject::connect(item, &QAction::triggered, menu->parentWidget(), act);
    return item;
}

// The standard pop-up menu of an editable line edit, Qt's items in Qt's order;
// the paste item asks the clipboard's formats, where Qt's reads its whole text.
QMenu *LineEditMenu(QLineEdit *field, QWidget *owner)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const char *c = "QLineEdit";
    const bool selected = field->hasSelectedText(), shown = field->echoMode() == QLineEdit::Normal;
    AddItem(menu, c, "&Undo", QKeySequence::Undo, QStringLiteral("edit-undo"), field->isUndoAvailable(), [field] { field->undo(); });
    AddItem(menu, c, "&Redo", QKeySequence::Redo, QStringLiteral("edit-redo"), field->isRedoAvailable(), [field] { field->redo(); });
    menu->addSeparator();
    AddItem(menu, c, "Cu&t", QKeySequence::Cut, QStringLiteral("edit-cut"), selected && shown, [field] { field->cut(); });
    AddItem(menu, c, "&Copy", QKeySequence::Copy, QStringLiteral("edit-copy"), selected && shown, [field] { field->copy(); });
    AddItem(menu, c, "&Paste", QKeySequence::Paste, QStringLiteral("edit-paste"), ClipboardHoldsText(), [field] { PasteText(field); });
    AddItem(menu, c, "Delete", QKeySequence::UnknownKey, QStringLiteral("edit-delete"), selected, [field] { field->del(); });
    menu->addSeparator();
    AddItem(menu, c, "Select All", QKeySequence::SelectAll, QStringLiteral("select-all"),
            !field->text().isEmpty() && field->selectedText().size() != field->text().size(), [field] { field->selectAll(); });
    return menu;
}

// The same for an editable text widget (a memo).
template <typename Memo>
QMenu *MemoMenu(Memo *memo)
{
    auto *menu = new QMenu(memo);
    const char *c = "QWidgetTextControl";
    const bool selected = memo->textCursor().hasSelection();
    QTextDocument *document = memo->document();
    AddItem(menu, c, "&Undo", QKeySequence::Undo, QStringLiteral("edit-undo"), document->isUndoAvailable(), [memo] { memo->undo(); });
    AddItem(menu, c, "&Redo", QKeySequence::Redo, QStringLiteral("edit-redo"), document->isRedoAvailable(), [memo] { memo->redo(); });
    menu->addSeparator();
    AddItem(menu, c, "Cu&t", QKeySequence::Cut, QStringLiteral("edit-cut"), selected, [memo] { memo->cut(); });
    AddItem(menu, c, "&Copy", QKeySequence::Copy, QStringLiteral("edit-copy"), selected, [memo] { memo->copy(); });
    AddItem(menu, c, "&Paste", QKeySequence::Paste, QStringLiteral("edit-paste"), ClipboardHoldsText(), [memo] { PasteText(memo); });
    AddItem(menu, c, "Delete", QKeySequence::UnknownKey, QStringLiteral("edit-delete"), selected, [memo] {
        QTextCursor cursor = memo->textCursor();
        cursor.removeSelectedText();
        memo->setTextCursor(cursor);
    });
    menu->addSeparator();
    AddItem(menu, c, "Select All", QKeySequence::SelectAll, QStringLiteral("select-all"), !document->isEmpty(), [memo] { memo->selectAll(); });
    return menu;
}

// A spin box keeps to itself which of its steps it can take.
struct StepsOf : QAbstractSpinBox {
    using QAbstractSpinBox::stepEnabled;
};

// The same for an editable spin box: its line edit's items, its own select all
// in place of the line edit's and its steps, as Qt adds them.
QMenu *SpinBoxMenu(QAbstractSpinBox *spin, QLineEdit *field)
{
    QMenu *menu = LineEditMenu(field, spin);
    QAction *fieldsSelectAll = menu->findChild<QAction *>(QStringLiteral("select-all"));
    const char *c = "QAbstractSpinBox";
    QAction *selectAll = AddItem(menu, c, "&Select All", QKeySequence::UnknownKey, QStringLiteral("select-all"), true, [spin] { spin->selectAll(); });
    selectAll->setShortcut(QKeySequence::SelectAll);  // Qt's spin box shows its key so
    menu->insertAction(fieldsSelectAll, selectAll);
    delete fieldsSelectAll;
    menu->addSeparator();
    const QAbstractSpinBox::StepEnabled steps = (spin->*(&StepsOf::stepEnabled))();
    AddItem(menu, c, "&Step up", QKeySequence::UnknownKey, QStringLiteral("step-up"), bool(steps & QAbstractSpinBox::StepUpEnabled), [spin] { spin->stepBy(1); });
    AddItem(menu, c, "Step &down", QKeySequence::UnknownKey, QStringLiteral("step-down"), bool(steps & QAbstractSpinBox::StepDownEnabled), [spin] { spin->stepBy(-1); });
    menu->addSeparator();
    return menu;
}

// The standard pop-up menu of the editable field that a pop-up asked for over
// this widget is for (the widget itself, or the text widget whose viewport it
// is; a combo box's or spin box's line edit leaves its menu to the box), with
// Qt's items; none where the field makes no standard menu, or is
// read-only (Qt's menu then has no paste item and reads no clipboard).
QMenu *StandardMenuFor(QWidget *widget)
{
    if (!widget)
        return nullptr;
    QWidget *field = widget;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget->parentWidget()); area && area->viewport() == widget)
        field = area;
    if (field->contextMenuPolicy() != Qt::DefaultContextMenu)
        return nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->isReadOnly() ? nullptr : LineEditMenu(line, line);
    // An editable combo box shows its line edit's menu.
    if (auto *box = qobject_cast<QComboBox *>(field)) {
        QLineEdit *line = box->lineEdit();
        return !line || line->isReadOnly() ? nullptr : LineEditMenu(line, line);
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        QLineEdit *line = FieldOf(spin);
        return spin->isReadOnly() || !line ? nullptr : SpinBoxMenu(spin, line);
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->textInteractionFlags() & Qt::TextEditable ? MemoMenu(plain) : nullptr;
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        return rich->textInteractionFlags() & Qt::TextEditable ? MemoMenu(rich) : nullptr;
    return nullptr;
}

// Every paste of the program into a field, its standard menus and keys, as
// InstallCheckedPastes says: the one filter of them, installed on the
// application, so it sees every event before the widget does.
class CheckedPastes : public QObject {
public:
    explicit CheckedPastes(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("CheckedPastes")); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(watched, static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu: {
            QMenu *menu = StandardMenuFor(qobject_cast<QWidget *>(watched));
            if (!menu)
                return false;
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            event->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // A middle click pastes the selection into a line edit, where the
            // system has one.
            QLineEdit *field = qobject_cast<QLineEdit *>(watched);
            if (!field || field->isReadOnly() || static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton ||
                !QApplication::clipboard()->supportsSelection())
                return false;
            field->deselect();
            PasteText(field, QClipboard::Selection);
            event->accept();
            return true;
        }
        default: return false;
        }
    }

private:
    static bool keyPress(QObject *watched, QKeyEvent *key)
    {
        if (!key->matches(QKeySequence::Paste))
            return false;
        auto *plain = qobject_cast<QPlainTextEdit *>(watched);
        auto *rich = qobject_cast<QTextEdit *>(watched);
        QLineEdit *field = FieldOf(watched);
        if (field && !field->isReadOnly())
            PasteText(field);
        else if (plain && !plain->isReadOnly())
            PasteText(plain);
        else if (rich && !rich->isReadOnly())
            PasteText(rich);
        else
            return false;
        key->accept();
        return true;
    }
};

}  // namespace

PromisedText::PromisedText(std::unique_ptr<LineStore> lines, qint64 from, qint64 to)
    : lines_(std::move(lines)), from_(from), to_(to)
{
}

PromisedText::~PromisedText() = default;

QStringList PromisedText::formats() const
{
    return {QStringLiteral("text/plain"), QLatin1String(kFieldTextFormat)};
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

bool ClipboardHoldsText(QClipboard::Mode mode)
{
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->length() > 0;
    return data && data->hasText();
}

void PasteText(QPlainTextEdit *memo)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText())
        return;
    if (const QString text = QApplication::clipboard()->text(); !text.isEmpty())
        memo->insertPlainText(text);
}

void PasteText(QTextEdit *memo)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText())
        return;
    if (const QString text = QApplication::clipboard()->text(); !text.isEmpty())
        memo->insertPlainText(text);
}

void PasteText(QLineEdit *field, QClipboard::Mode mode)
{
    if (!field || field->isReadOnly())
        return;
    // As Qt's paste: an empty text still replaces the selection.
    const QString text = TextAFieldTakes(mode, field->maxLength());
    if (!text.isEmpty() || field->hasSelectedText())
        field->insert(text);
}

void InstallCheckedPastes()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<CheckedPastes *>(QStringLiteral("CheckedPastes"), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new CheckedPastes(app));
}

}  // namespace tilm
