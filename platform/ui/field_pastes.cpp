#include "platform/ui/field_pastes.h"

#include "platform/ui/promised_text.h"
#include "platform/ui/waiting_paste.h"
#include "platform/ui/x_drop.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>

namespace tilm {

namespace {

// The text a field that holds `most` characters takes of a copy in this
// program (its own, or offscreen any): of a promise, or of another program of
// the suite's copy (its first kFieldMost characters, offered beside the whole
// text), no more than that is read.
QString TextAFieldTakes(const QMimeData &data, qint64 most)
{
    if (const auto *promise = qobject_cast<const PromisedText *>(&data))
        return promise->textUpTo(most);
    if (most <= kFieldMost && data.hasFormat(QLatin1String(kFieldTextFormat)))
        return QString::fromUtf8(data.data(QLatin1String(kFieldTextFormat))).left(most);
    return data.text().left(most);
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

// The standard pop-up menu of the editable field a pop-up was asked for over
// (a combo box's or spin box's line edit leaves its menu to the box), with
// Qt's items; none where the field makes no standard menu, or is read-only
// (Qt's menu then has no paste item and reads no clipboard). A memo's own
// menu asks the memo (TextMemo) whether it can paste.
QMenu *StandardMenuFor(QWidget *field)
{
    if (!field || field->contextMenuPolicy() != Qt::DefaultContextMenu)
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
    return nullptr;
}

// Another program's drop let go at `at` in the field: its text goes in there,
// whatever the field has selected kept, as far as the field holds it.
DropTaker DropIntoField(QLineEdit *field, QPoint at)
{
    const QPointer<QLineEdit> into(field);
    return DropTaker{false, field->maxLength(), QString(),
                     [into, at] {
                         return PasteSaid([into, place = into->cursorPositionAt(at)](const QString &text) {
                             into->deselect();
                             into->setCursorPosition(place);
                             into->insert(text);
                         });
                     }};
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
            const auto *mouse = static_cast<QMouseEvent *>(event);
            auto *field = qobject_cast<QLineEdit *>(watched);
            if (mouse->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection() || !field ||
                field->isReadOnly())
                return false;
            field->deselect();
            PasteText(field, QClipboard::Selection);
            event->accept();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            // The field's own handling, then the action made a copy; another
            // program's drag, where the field takes it, dropped next is read
            // off the window's thread (x_drop.h).
            auto *field = qobject_cast<QLineEdit *>(watched);
            auto *drop = static_cast<QDropEvent *>(event);
            if (!field || drop->source() == field)
                return false;
            static_cast<QObject *>(field)->event(event);
            TakeAsACopy(drop);
            if (event->type() == QEvent::Drop || drop->source() || !drop->isAccepted())
                TakesNoDrop(field);
            else
                TakesTheDrop(field, DropIntoField(field, drop->position().toPoint()));
            return true;
        }
        case QEvent::DragLeave:
            if (auto *field = qobject_cast<QLineEdit *>(watched))
                TakesNoDrop(field);
            return false;
        default: return false;
        }
    }

private:
    static bool keyPress(QObject *watched, QKeyEvent *key)
    {
        QLineEdit *field = FieldOf(watched);
        if (!key->matches(QKeySequence::Paste) || !field || field->isReadOnly())
            return false;
        PasteText(field);
        key->accept();
        return true;
    }
};

}  // namespace

void PasteText(QLineEdit *field, QClipboard::Mode mode)
{
    if (!field || field->isReadOnly())
        return;
    const qint64 most = field->maxLength();
    if (AnotherProgramsCopyOnX(mode)) {
        // Where it was asked: the field's selection, or its cursor, then.
        const int start = field->selectionStart(), length = int(field->selectedText().size()), at = field->cursorPosition();
        const QPointer<QLineEdit> into(field);
        return PasteOffTheWindowsThread(field, mode, false, most, QString(), [into, start, length, at](const QString &text) {
            if (start >= 0 && length > 0)
                into->setSelection(start, length);
            else
                into->setCursorPosition(at);
            into->insert(text);
        });
    }
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (!data || !data->hasText())
        return;
    // An empty copy pastes nothing (Qt's paste would remove the selection).
    if (const QString text = TextAFieldTakes(*data, most); !text.isEmpty())
        field->insert(text);
}

void InstallCheckedPastes()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<CheckedPastes *>(QStringLiteral("CheckedPastes"), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new CheckedPastes(app));
    InstallDropsOffTheWindowsThread();
}

}  // namespace tilm
