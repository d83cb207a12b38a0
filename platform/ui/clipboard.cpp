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
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QStringDecoder>
#include <QStyleHints>
#include <QTextDocument>
#include <QTextEdit>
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

// A memo's paste that asks first goes in pieces of about this many characters,
// the window painted and 中止 looked at between two.
constexpr qint64 kMemoPiece = qint64(1) << 20;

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

// The clipboard's text (or the selection's) as a memo's paste takes it: its
// size known before its text is read (PasteText's header says how), the text
// then taken whole or a piece at a time. Valid while the clipboard's data is.
class MemoPaste {
public:
    explicit MemoPaste(QClipboard::Mode mode)
    {
        QClipboard *clipboard = QApplication::clipboard();
        data_ = clipboard->mimeData(mode);
        if (!data_)
            return;
        const bool own = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
        if ((promise_ = qobject_cast<const PromisedText *>(data_))) {
            size_ = {promise_->length(), promise_->lineCount()};
        } else if (own) {
            text_ = data_->text();
            size_ = SizeOf(text_);
        } else if (const auto said = data_->hasFormat(QLatin1String(kTextSizeFormat))
                                         ? ParsedSize(data_->data(QLatin1String(kTextSizeFormat)))
                                         : std::nullopt) {
            size_ = *said;
        } else {
            fetch();
            size_ = SizeOfUtf8(bytes_);
        }
    }

    TextSize size() const { return size_; }

    QString whole()
    {
        if (promise_)
            return promise_->textUpTo(-1);
        if (!text_.isNull())
            return text_;
        fetch();
        return QString::fromUtf8(bytes_);
    }

    // The next piece of about `most` characters; empty at the end. A piece ends
    // short of a "\r" or a surrogate whose pair may follow, so that no line's
    // end and no character is cut in two (they begin the next piece).
    QString next(qint64 most)
    {
        QString piece = std::exchange(held_, QString());
        if (promise_) {
            piece += promise_->part(at_, most);
            at_ += most;
        } else if (!text_.isNull()) {
            piece += QStringView(text_).mid(at_, most);
            at_ += most;
        } else {
            fetch();
            const qint64 bytes = std::min(most, bytes_.size() - at_);
            if (bytes > 0)
                piece += decoder_.decode(QByteArrayView(bytes_).sliced(at_, bytes));
            at_ += std::max<qint64>(bytes, 0);
        }
        const bool more = at_ < (promise_ || !text_.isNull() ? size_.characters : bytes_.size());
        if (more && !piece.isEmpty() && (piece.back() == QLatin1Char('\r') || piece.back().isHighSurrogate())) {
            held_ = piece.back();
            piece.chop(1);
        }
        return piece;
    }

private:
    // Another program's text/plain, as the bytes it sends (UTF-8), once.
    void fetch()
    {
        if (!fetched_)
            bytes_ = data_->data(QStringLiteral("text/plain"));
        fetched_ = true;
    }

    const QMimeData *data_ = nullptr;
    const PromisedText *promise_ = nullptr;
    QString text_;
    QByteArray bytes_;
    bool fetched_ = false;
    TextSize size_;
    qint64 at_ = 0;
    QString held_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
};

QString Counted(qint64 n)
{
    return QLocale(QLocale::Japanese).toString(n);
}

// Inserts a long text a piece at a time at the memo's cursor, in place of its
// selection, under a progress window; its 中止 takes the pieces out again. The
// whole paste is one undo step, as a short one is.
template <typename Memo>
void InsertInPieces(Memo *memo, MemoPaste &paste)
{
    const qint64 all = std::max<qint64>(paste.size().characters, 1);
    const auto said = [all](qint64 done) {
        return QStringLiteral("テキストを貼り付けています（%1 文字のうち %2 文字）。中止すると、メモは貼り付ける前に戻ります。")
            .arg(Counted(all), Counted(done));
    };
    QPointer<Memo> alive(memo);
    QPointer<QProgressDialog> progress = new QProgressDialog(said(0), QStringLiteral("中止"), 0, 1000, memo->window());
    progress->setWindowTitle(QApplication::applicationName());
    progress->setWindowModality(Qt::WindowModal);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(0);
    progress->setValue(0);
    QTextCursor cursor = memo->textCursor();
    QTextDocument *document = memo->document();
    const qint64 start = cursor.selectionStart();
    const QString replaced = cursor.selectedText();
    bool begun = false, stopped = false;
    qint64 done = 0;
    progress->show();
    // 中止 is looked at before each piece: none goes in after it.
    for (QString piece = paste.next(kMemoPiece); !piece.isEmpty(); piece = paste.next(kMemoPiece)) {
        if (!progress || progress->wasCanceled()) {
            stopped = true;
            break;
        }
        if (begun)
            cursor.joinPreviousEditBlock();
        else
            cursor.beginEditBlock();
        begun = true;
        cursor.insertText(piece);
        cursor.endEditBlock();
        done += piece.size();
        if (progress) {
            progress->setLabelText(said(done));
            progress->setValue(int(std::min<qint64>(999, 1000 * done / all)));
        }
        if (!alive)
            return;
    }
    delete progress;
    if (stopped && begun && document->isUndoRedoEnabled()) {
        document->undo(&cursor);
        document->clearUndoRedoStacks(QTextDocument::RedoStack);
    } else if (stopped && begun) {
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + done), QTextCursor::KeepAnchor);
        cursor.insertText(replaced);
    }
    memo->setTextCursor(cursor);
    memo->ensureCursorVisible();
}

// A paste into a memo, as PasteText's header says.
template <typename Memo>
void PasteIntoMemo(Memo *memo, QClipboard::Mode mode)
{
    if (!memo || memo->isReadOnly() || !ClipboardHoldsText(mode))
        return;
    MemoPaste paste(mode);
    const TextSize size = paste.size();
    if (size.characters <= kMemoPasteMost) {
        if (const QString text = paste.whole(); !text.isEmpty())
            memo->insertPlainText(text);
        return;
    }
    // A copy made while the question is open replaces the one asked about:
    // a yes then pastes the one there now, asking again if it is long.
    QPointer<Memo> alive(memo);
    bool replaced = false;
    const QMetaObject::Connection watch =
        QObject::connect(QApplication::clipboard(), &QClipboard::changed, [&replaced, mode](QClipboard::Mode changed) {
            replaced = replaced || changed == mode;
        });
    const bool wanted = QtHost(memo).askYesNoTitled(
        QStringLiteral("貼り付けるテキストは %1 文字、%2 行あり、このメモで扱う大きさ（%3 文字まで）を超えます。"
                       "貼り付けには時間とメモリーがかかります（途中で中止できます）。貼り付けますか？")
            .arg(Counted(size.characters), Counted(size.lines), Counted(kMemoPasteMost)),
        QApplication::applicationName(), false);
    QObject::disconnect(watch);
    if (!wanted || !alive)
        return;
    if (replaced)
        return PasteIntoMemo(memo, mode);
    InsertInPieces(memo, paste);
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
    return part(0, most < 0 ? length() : most);
}

qint64 PromisedText::lineCount() const
{
    return length() == 0 ? 0 : lines_->place(to_).line - lines_->place(from_).line + 1;
}

QString PromisedText::part(qint64 at, qint64 most) const
{
    const qint64 from = std::clamp(from_ + at, from_, to_), to = std::clamp(from + most, from, to_);
    if (at == 0)
        ++reads_;
    try {
        QString text = lines_->text(from, to);
        charactersRead_ += text.size();
        return text;
    } catch (const PlatformError &e) {
        // The message in place of the text (a read from the start, textUpTo's too);
        // a later piece ends the paste.
        return at == 0 ? e.text() : QString();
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
