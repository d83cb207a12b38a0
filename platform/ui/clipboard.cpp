#include "platform/ui/clipboard.h"

#include "platform/errors.h"
#include "platform/line_store.h"
#include "platform/ordered_work.h"
#include "platform/ui/qt_host.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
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

// The size of a text, as a memo counts it: its characters (UTF-16 code units,
// as a QString has them) and its lines (one more than its "\n").
struct TextSize {
    qint64 characters = 0;
    qint64 lines = 0;
};

TextSize SizeOf(QStringView text)
{
    return {text.size(), text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1};
}

// The same of UTF-8 bytes, counted without decoding them: a byte that begins a
// character begins a code unit, and one of a character past the basic plane
// (four bytes) a second.
TextSize SizeOfUtf8(QByteArrayView bytes)
{
    qint64 units = 0, newlines = 0;
    for (const char c : bytes) {
        const auto b = uchar(c);
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
        newlines += b == '\n';
    }
    return {units, bytes.isEmpty() ? 0 : newlines + 1};
}

// "<characters> <lines>" of kTextSizeFormat; nothing where it says no size.
std::optional<TextSize> ParsedSize(const QByteArray &format)
{
    const QList<QByteArray> words = format.trimmed().split(' ');
    bool charactersOk = false, linesOk = false;
    const TextSize size{words.value(0).toLongLong(&charactersOk), words.value(1).toLongLong(&linesOk)};
    if (words.size() != 2 || !charactersOk || !linesOk || size.characters < 0 || size.lines < 0)
        return std::nullopt;
    return size;
}

QString Counted(qint64 n)
{
    return QLocale(QLocale::Japanese).toString(n);
}

// What a memo takes of a copy or a drop: the whole text, or none and the words
// that say why.
struct MemoTake {
    QString text;
    QString refusal;
};

MemoTake TooLongForAMemo(TextSize size)
{
    return {QString(), QStringLiteral("貼り付けるテキストは %1 文字、%2 行あり、このメモで扱える大きさ（%3 文字まで）を超えるため、"
                                      "貼り付けませんでした。%3 文字以内に分けて貼り付けるか、テキストをファイルに保存し、"
                                      "そのファイルを開いて読み込んでください。")
                           .arg(Counted(size.characters), Counted(size.lines), Counted(kMemoPasteMost))};
}

// The text of `data` as a memo takes it (PasteText's header says how); `own`:
// the data is this program's, its text at hand.
MemoTake TextAMemoTakes(const QMimeData &data, bool own)
{
    if (const auto *promise = qobject_cast<const PromisedText *>(&data)) {
        if (promise->length() > kMemoPasteMost)
            return TooLongForAMemo({promise->length(), promise->lineCount()});
        try {
            return {promise->readText(), QString()};
        } catch (const PlatformError &e) {
            return {QString(), e.text() + QStringLiteral("。テキストは貼り付けませんでした。")};
        }
    }
    if (own) {
        QString text = data.text();
        if (text.size() > kMemoPasteMost)
            return TooLongForAMemo(SizeOf(text));
        return {std::move(text), QString()};
    }
    const std::optional<TextSize> said = data.hasFormat(QLatin1String(kTextSizeFormat))
                                             ? ParsedSize(data.data(QLatin1String(kTextSizeFormat)))
                                             : std::nullopt;
    if (said && said->characters > kMemoPasteMost)
        return TooLongForAMemo(*said);
    const QByteArray bytes = data.data(QStringLiteral("text/plain"));
    const TextSize size = SizeOfUtf8(bytes);
    if (bytes.isEmpty() && (!said || said->characters > 0))
        return {QString(), QStringLiteral("コピー元のプログラムがテキストを時間内に渡さなかったため、貼り付けませんでした"
                                          "（大きなテキストや忙しいコンピューターでは間に合わないことがあります）。"
                                          "コピー元でもう一度コピーしてから貼り付けるか、テキストをファイルに保存し、"
                                          "そのファイルを開いて読み込んでください。")};
    if (said && size.characters != said->characters)
        return {QString(), QStringLiteral("コピーしたテキストが貼り付けまでの間に変わったため（コピー元のファイルが"
                                          "変更された場合など）、貼り付けませんでした。コピー元でもう一度コピーしてから"
                                          "貼り付けてください。")};
    if (size.characters > kMemoPasteMost)
        return TooLongForAMemo(size);
    return {QString::fromUtf8(bytes), QString()};
}

// A paste into a memo, as PasteText's header says.
template <typename Memo>
void PasteIntoMemo(Memo *memo, QClipboard::Mode mode)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText(mode))
        return;
    QClipboard *clipboard = QApplication::clipboard();
    const MemoTake take = TextAMemoTakes(*clipboard->mimeData(mode),
                                         mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard());
    if (!take.refusal.isEmpty())
        QtHost(memo).message(take.refusal);
    else if (!take.text.isEmpty())
        memo->insertPlainText(take.text);
}

// A text dragged over a memo from elsewhere (another field, window or
// program) is taken on its formats alone (Qt's own drag reads the whole text
// at the drag's entry and at every move over the memo), and dropped goes in
// where it is dropped, as a paste does; the message of a refused one is shown
// once the drop has ended. A drag within the memo is Qt's (its own text, moved
// or copied). False where the drag is not a text for the memo.
template <typename Memo>
bool DropIntoMemo(Memo *memo, QDropEvent *drop)
{
    const QMimeData *data = drop->mimeData();
    QObject *source = drop->source();
    if (!memo->acceptDrops() || !data || !data->hasText() || source == memo || source == memo->viewport())
        return false;
    if (drop->type() != QEvent::Drop) {
        drop->acceptProposedAction();
        return true;
    }
    const MemoTake take = TextAMemoTakes(*data, source != nullptr);
    if (!take.refusal.isEmpty()) {
        drop->ignore();
        QTimer::singleShot(0, memo, [memo, refusal = take.refusal] { QtHost(memo).message(refusal); });
        return true;
    }
    memo->setTextCursor(memo->cursorForPosition(drop->position().toPoint()));
    memo->insertPlainText(take.text);
    memo->setFocus(Qt::MouseFocusReason);
    drop->acceptProposedAction();
    return true;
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

// The memo a middle click on this viewport pastes into, if it is editable.
template <typename Memo>
Memo *EditableMemoOf(QObject *viewport)
{
    auto *memo = viewport ? qobject_cast<Memo *>(viewport->parent()) : nullptr;
    return memo && memo->viewport() == viewport && !memo->isReadOnly() && (memo->textInteractionFlags() & Qt::TextEditable)
               ? memo
               : nullptr;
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
            // A middle click pastes the selection into a line edit, or into a
            // memo where it clicked, where the system has one.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection())
                return false;
            auto *field = qobject_cast<QLineEdit *>(watched);
            if (field && !field->isReadOnly()) {
                field->deselect();
                PasteText(field, QClipboard::Selection);
            } else if (auto *plain = EditableMemoOf<QPlainTextEdit>(watched)) {
                plain->setTextCursor(plain->cursorForPosition(mouse->position().toPoint()));
                PasteText(plain, QClipboard::Selection);
            } else if (auto *rich = EditableMemoOf<QTextEdit>(watched)) {
                rich->setTextCursor(rich->cursorForPosition(mouse->position().toPoint()));
                PasteText(rich, QClipboard::Selection);
            } else {
                return false;
            }
            event->accept();
            return true;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            if (auto *plain = EditableMemoOf<QPlainTextEdit>(watched))
                return DropIntoMemo(plain, drop);
            if (auto *rich = EditableMemoOf<QTextEdit>(watched))
                return DropIntoMemo(rich, drop);
            return false;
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
        return QByteArray::number(length()) + ' ' + QByteArray::number(lineCount());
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
    try {
        return read(most);
    } catch (const PlatformError &e) {
        return e.text();  // the message in place of the text
    }
}

QString PromisedText::readText() const
{
    return read(-1);
}

QString PromisedText::read(qint64 most) const
{
    ++reads_;
    QString text = lines_->text(from_, most < 0 ? to_ : std::min(to_, from_ + most));
    charactersRead_ += text.size();
    return text;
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

bool ClipboardHoldsText(QClipboard::Mode mode)
{
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->length() > 0;
    return data && data->hasText();
}

void PasteText(QPlainTextEdit *memo, QClipboard::Mode mode)
{
    PasteIntoMemo(memo, mode);
}

void PasteText(QTextEdit *memo, QClipboard::Mode mode)
{
    PasteIntoMemo(memo, mode);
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
