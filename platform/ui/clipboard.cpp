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
#include <QPointer>
#include <QStyleHints>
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

// The clipboard's part (the clipboard or the selection) whose data this is.
std::optional<QClipboard::Mode> ModeOf(const QMimeData &data)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (&data == clipboard->mimeData(QClipboard::Clipboard))
        return QClipboard::Clipboard;
    if (clipboard->supportsSelection() && &data == clipboard->mimeData(QClipboard::Selection))
        return QClipboard::Selection;
    return std::nullopt;
}

bool OwnCopy(QClipboard::Mode mode)
{
    QClipboard *clipboard = QApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

// Another program's copy on the X display, where this program is on one and
// does not hold the copy itself.
std::unique_ptr<XCopy> AnotherProgramsCopy(QClipboard::Mode mode)
{
    return OwnCopy(mode) ? nullptr : XCopy::Ask(mode);
}

TextSize SizeOf(QStringView text)
{
    return {text.size(), text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1};
}

// A size as kTextSizeFormat says it, "<characters> <lines>".
QByteArray SizeFormat(TextSize size)
{
    return QByteArray::number(size.characters) + ' ' + QByteArray::number(size.lines);
}

// The size kTextSizeFormat's bytes say; nothing where they say none.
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

// The words of a refused paste or drop. `whole`: the size is the text's, not
// only what arrived of it before it stopped.
QString TooLongForAMemo(TextSize size, bool whole, const QString &way)
{
    const QString sized = whole ? QStringLiteral("%1 文字、%2 行あり").arg(Counted(size.characters), Counted(size.lines))
                                : QStringLiteral("%1 文字以上あり").arg(Counted(size.characters));
    return QStringLiteral("貼り付けるテキストは %1、このメモで扱える大きさ（%2 文字まで）を超えるため、貼り付けませんでした。"
                          "%2 文字以内に分けて貼り付けてください。")
               .arg(sized, Counted(kMemoPasteMost)) +
           way;
}

QString NoAnswer()
{
    return QStringLiteral("コピー元のプログラムが時間内に応答しなかったため、貼り付けませんでした。"
                          "コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。");
}

// `arrived`: the characters that came before it stopped; `memo`: said of a memo.
QString NotHandedOver(qint64 arrived, bool memo)
{
    QString word = arrived == 0 ? QStringLiteral("コピー元のプログラムがテキストを時間内に渡さなかったため、貼り付けませんでした。")
                                : QStringLiteral("コピー元のプログラムがテキストを時間内に渡し終えなかったため（届いたのは %1 文字まで）、"
                                                 "貼り付けませんでした。")
                                      .arg(Counted(arrived));
    if (memo)
        word += QStringLiteral("%1 文字を超えるテキストは、このメモには貼り付けられません。それ以内なら、").arg(Counted(kMemoPasteMost));
    return word + QStringLiteral("コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。");
}

MemoTake Refused(const QString &refusal)
{
    return {QString(), refusal};
}

// What a memo takes of a text that arrived, of a copy that offered `said` as
// its size.
MemoTake Judged(const ArrivingText &text, std::optional<TextSize> said, const QString &way)
{
    const TextSize size = text.size();
    if (size.characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(size, text.whole(), way));
    if (!text.whole())
        return Refused(NotHandedOver(size.characters, true));
    if (said && size.characters != said->characters)
        return Refused(QStringLiteral("コピーしたテキストが貼り付けまでの間に変わったため（コピー元のファイルが変更された場合など）、"
                                      "貼り付けませんでした。コピー元でもう一度コピーしてから貼り付けてください。"));
    return {QString::fromUtf8(text.kept()), QString()};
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
    const std::optional<TextSize> said = data.hasFormat(QLatin1String(kTextSizeFormat))
                                             ? ParsedSize(data.data(QLatin1String(kTextSizeFormat)))
                                             : std::nullopt;
    if (said && said->characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(*said, true, way));
    const QByteArray bytes = data.data(QStringLiteral("text/plain"));
    ArrivingText text(kMemoPasteMost);
    if (!bytes.isNull()) {
        text.add(bytes);
        text.end();
    }
    return Judged(text, said, way);
}

// Another program's copy read on the X display.
MemoTake XTextAMemoTakes(XCopy &copy, const QString &way)
{
    if (!copy.held())
        return {};
    if (!copy.answered())
        return Refused(NoAnswer());
    if (!copy.offersText())
        return {};
    std::optional<TextSize> said;
    if (copy.offers(kTextSizeFormat)) {
        if (const ArrivingText size = copy.bytes(kTextSizeFormat, -1); size.whole())
            said = ParsedSize(size.kept());
    }
    if (said && said->characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(*said, true, way));
    return Judged(copy.text(kMemoPasteMost), said, way);
}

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
            // The field's own handling, then the action made a copy.
            auto *field = qobject_cast<QLineEdit *>(watched);
            auto *drop = static_cast<QDropEvent *>(event);
            if (!field || drop->source() == field)
                return false;
            static_cast<QObject *>(field)->event(event);
            TakeAsACopy(drop);
            return true;
        }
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

bool ClipboardHoldsText(QClipboard::Mode mode)
{
    const QMimeData *data = QApplication::clipboard()->mimeData(mode);
    if (const auto *promise = qobject_cast<const PromisedText *>(data))
        return promise->length() > 0;
    return data && data->hasText();
}

MemoTake TextAMemoTakes(const QMimeData &data, Given given, const QString &way)
{
    if (given == Given::DropFromThisProgram)
        return OwnTextAMemoTakes(data, way);
    if (given == Given::Paste) {
        if (const std::optional<QClipboard::Mode> mode = ModeOf(data)) {
            if (OwnCopy(*mode))
                return OwnTextAMemoTakes(data, way);
            if (const std::unique_ptr<XCopy> copy = XCopy::Ask(*mode))
                return XTextAMemoTakes(*copy, way);
        }
    }
    return OthersTextAMemoTakes(data, way);
}

void SayRefused(QWidget *memo, const QString &refusal)
{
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
    data->setData(QLatin1String(kTextSizeFormat), SizeFormat(SizeOf(text)));
    return data;
}

void PasteText(QLineEdit *field, QClipboard::Mode mode)
{
    if (!field || field->isReadOnly())
        return;
    const qint64 most = field->maxLength();
    QString text;
    if (const std::unique_ptr<XCopy> copy = AnotherProgramsCopy(mode)) {
        if (!copy->held())
            return;
        if (!copy->answered())
            return QtHost(field).message(NoAnswer());
        const bool offered = most <= kFieldMost && copy->offers(kFieldTextFormat);
        if (!offered && !copy->offersText())
            return;
        const ArrivingText arrived = offered ? copy->bytes(kFieldTextFormat, most) : copy->text(most);
        if (!arrived.whole() && arrived.size().characters < most)
            return QtHost(field).message(NotHandedOver(arrived.size().characters, false));
        text = QString::fromUtf8(arrived.kept());
    } else {
        const QMimeData *data = QApplication::clipboard()->mimeData(mode);
        if (!data || !data->hasText())
            return;
        text = TextAFieldTakes(*data, most);
    }
    // An empty copy pastes nothing (Qt's paste would remove the selection).
    if (!text.isEmpty())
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
