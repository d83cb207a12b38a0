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
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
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
// does not hold the copy itself: read off the window's thread.
bool AnotherProgramsCopyOnX(QClipboard::Mode mode)
{
    return OnAnXDisplay() && !OwnCopy(mode);
}

TextSize SizeOf(QStringView text)
{
    return {text.size(), text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1};
}

// A size as kTextSizeFormat says it, "<characters> <lines>"; read from another
// program, no more bytes than that can take.
QByteArray SizeFormat(TextSize size)
{
    return QByteArray::number(size.characters) + ' ' + QByteArray::number(size.lines);
}
constexpr qsizetype kSizeFormatMost = 64;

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

// The words of a refused paste or drop. `whole`: the size is the text's; else
// the reading stopped once the text was known to be too long, its size unknown.
QString TooLongForAMemo(TextSize size, bool whole, const QString &way)
{
    const QString most = Counted(kMemoPasteMost);
    const QString why = whole ? QStringLiteral("貼り付けるテキストは %1 文字、%2 行あり、このメモで扱える大きさ（%3 文字まで）を超えるため、")
                                    .arg(Counted(size.characters), Counted(size.lines), most)
                              : QStringLiteral("貼り付けるテキストは、このメモで扱える %1 文字を超えるため、").arg(most);
    return why + QStringLiteral("貼り付けませんでした。%1 文字以内に分けて貼り付けてください。").arg(most) + way;
}

QString NoAnswer()
{
    return QStringLiteral("コピー元のプログラムが時間内に応答しなかったため、貼り付けませんでした。"
                          "コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。");
}

// The words of a text another program did not hand over: `why` it did not;
// `arrived`, the characters that came before it stopped; `memo`, said of a
// memo, which takes no more than kMemoPasteMost.
enum class NotHanded { InTime, Broken };
QString NotHandedOver(NotHanded why, qint64 arrived, bool memo)
{
    const bool late = why == NotHanded::InTime;
    QString word = arrived == 0 ? (late ? QStringLiteral("コピー元のプログラムがテキストを時間内に渡さなかったため、貼り付けませんでした。")
                                        : QStringLiteral("コピー元のプログラムがテキストを渡す途中でやめたため、貼り付けませんでした。"))
                                : (late ? QStringLiteral("コピー元のプログラムがテキストを時間内に渡し終えなかったため（届いたのは %1 文字まで）、"
                                                         "貼り付けませんでした。")
                                        : QStringLiteral("コピー元のプログラムがテキストを渡す途中でやめたため（届いたのは %1 文字まで）、"
                                                         "貼り付けませんでした。"))
                                      .arg(Counted(arrived));
    if (memo)
        word += QStringLiteral("%1 文字を超えるテキストは、このメモには貼り付けられません。それ以内なら、").arg(Counted(kMemoPasteMost));
    return word + (late ? QStringLiteral("コピー元のプログラムが動いているか確かめてから、もう一度貼り付けてください。")
                        : QStringLiteral("コピー元のプログラムでもう一度コピーしてから貼り付けてください。"));
}

// The words of a copy whose copier did not give it as asked (`ended`), before
// any of its text arrived.
QString NotGiven(CopyRead ended)
{
    const QString again = QStringLiteral("コピー元のプログラムでもう一度コピーしてから貼り付けてください。");
    switch (ended) {
    case CopyRead::Refused: return QStringLiteral("コピー元のプログラムがテキストとして渡すことを断ったため、貼り付けませんでした。") + again;
    case CopyRead::Elsewhere:
        return QStringLiteral("コピー元のプログラムが、求めたのとは別の場所にテキストを渡したため、貼り付けませんでした。") + again;
    case CopyRead::Unwritten:
        return QStringLiteral("コピー元のプログラムが、渡したと知らせたテキストを置いていなかったため、貼り付けませんでした。") + again;
    case CopyRead::Unreadable: return QStringLiteral("コピー元のプログラムが読めない形で渡したため、貼り付けませんでした。") + again;
    case CopyRead::LetGo:
        return QStringLiteral("コピー元のプログラムがテキストを渡す前にコピーを手放したため、貼り付けませんでした。") + again;
    case CopyRead::NoDisplay:
        return QStringLiteral("画面（X ディスプレイ）との接続が切れたため、貼り付けませんでした。もう一度貼り付けてください。");
    default: return NoAnswer();
    }
}

QString NotText()
{
    return QStringLiteral("コピーされているものはテキストではないため、貼り付けませんでした。テキストをコピーしてから貼り付けてください。");
}

MemoTake Refused(const QString &refusal)
{
    return {QString(), refusal};
}

// What a memo takes of a text that arrived whole, of a copy that offered
// `said` as its size.
MemoTake Judged(const ArrivingText &text, std::optional<TextSize> said, const QString &way)
{
    const TextSize size = text.size();
    if (size.characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(size, text.whole(), way));
    if (said && size.characters != said->characters)
        return Refused(QStringLiteral("コピーしたテキストが貼り付けまでの間に変わったため（コピー元のファイルが変更された場合など）、"
                                      "貼り付けませんでした。コピー元でもう一度コピーしてから貼り付けてください。"));
    return {text.kept(), QString()};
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
    if (bytes.isNull())
        return Refused(NotHandedOver(NotHanded::InTime, 0, true));
    ArrivingText text(kMemoPasteMost, -1);
    text.add(bytes);
    text.end();
    return Judged(text, said, way);
}

// What a paste of another program's copy on the X display asks for: the
// display, the copy, and what it goes into: a memo (`way`: the window's own
// way to take a longer text) or a field of `most` characters.
struct CopyAsk {
    QByteArray display;
    QClipboard::Mode mode;
    bool memo;
    qint64 most;
    QString way;
    WaitForAnotherProgram waits;
};

// Reads another program's copy for a paste, on the reader's thread: the text
// that goes in, or none and the words that say why (none either when the read
// was stopped, no program holds a copy, or the copy is an empty text). A memo
// learns a copy of the suite's size before any text; the text is read till it
// is known to be too long for a memo, or a field has what it holds.
MemoTake ReadForAPaste(const CopyAsk &ask, const PasteStop &stop)
{
    XCopy copy(ask.display, ask.mode, stop, ask.waits);
    const CopyRead formats = copy.askFormats();
    if (formats == CopyRead::NoCopy || formats == CopyRead::Stopped)
        return {};
    if (formats != CopyRead::Whole)
        return Refused(formats == CopyRead::NoAnswer ? NoAnswer() : NotGiven(formats));
    if (!copy.offersText())
        return Refused(NotText());
    std::optional<TextSize> said;
    if (ask.memo && copy.offers(kTextSizeFormat)) {
        QByteArray size;
        const CopyRead read = copy.read(kTextSizeFormat, [&size](QByteArrayView part) {
            size += part;
            return size.size() <= kSizeFormatMost;
        });
        if (read == CopyRead::Stopped)
            return {};
        if (read == CopyRead::Whole)
            said = ParsedSize(size);
    }
    if (said && said->characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(*said, true, ask.way));
    // A memo reads one character past its limit, a field what it holds; a
    // field of no more than kFieldMost reads a copy of the suite's first
    // characters, offered beside the whole text.
    const qint64 keep = ask.memo ? kMemoPasteMost : ask.most;
    const qint64 enough = ask.memo ? kMemoPasteMost + 1 : ask.most;
    CopyRead ended = CopyRead::NoAnswer;
    const bool first = !ask.memo && ask.most <= kFieldMost && copy.offers(kFieldTextFormat);
    const ArrivingText text = first ? copy.readText(kFieldTextFormat, keep, enough, ended) : copy.readText(keep, enough, ended);
    if (ended == CopyRead::Stopped)
        return {};
    if (ask.memo && text.size().characters > kMemoPasteMost)
        return Refused(TooLongForAMemo(text.size(), text.whole(), ask.way));
    if (ended != CopyRead::Whole && ended != CopyRead::Enough) {
        const qint64 arrived = text.size().characters;
        if (ended == CopyRead::NoAnswer || ended == CopyRead::Cut)
            return Refused(NotHandedOver(ended == CopyRead::Cut ? NotHanded::Broken : NotHanded::InTime, arrived, ask.memo));
        return Refused(NotGiven(ended));
    }
    return ask.memo ? Judged(text, said, ask.way) : MemoTake{text.kept(), QString()};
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

// The note a paste shows by the memo or field it goes into while it waits for
// the program that made the copy, with the button that stops it: a small
// window of its own over the window, which takes no focus from the field.
class PasteNote : public QFrame {
public:
    PasteNote(QWidget *target, const std::function<void()> &stop)
        : QFrame(target->window(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("PasteWaitNote"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(8, 4, 4, 4);
        auto *words = new QLabel(QStringLiteral("コピー元のプログラムがテキストを渡すのを待っています…（Esc で中止）"), this);
        words->setObjectName(QStringLiteral("PasteWaitWords"));
        words->setForegroundRole(QPalette::ToolTipText);
        words->setWordWrap(true);
        line->addWidget(words, 1);
        auto *button = new QPushButton(QStringLiteral("中止"), this);
        button->setObjectName(QStringLiteral("PasteWaitStop"));
        button->setFocusPolicy(Qt::NoFocus);
        line->addWidget(button);
        connect(button, &QPushButton::clicked, this, stop);
        // As wide as a memo's text, its words wrapped; under a narrow field as
        // wide as its words need in two lines.
        const auto *memo = qobject_cast<QAbstractScrollArea *>(target);
        const int twoLines = words->fontMetrics().horizontalAdvance(words->text()) / 2 + button->sizeHint().width() + 40;
        const int wide = memo ? memo->viewport()->width() : std::max(target->width(), twoLines);
        setFixedSize(wide, heightForWidth(wide));
        // Over the bottom of a memo's text, where its last line stands; under a
        // field; on the screen either way.
        QPoint at = target->mapToGlobal(QPoint(0, target->height()));
        if (memo)
            at = memo->viewport()->mapToGlobal(QPoint(0, memo->viewport()->height() - height()));
        if (const QScreen *screen = target->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
            at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
        }
        move(at);
    }
};

// A paste of another program's copy on the X display: its text read on a
// thread of its own with a display connection of its own, while the window's
// thread goes on with its events; one at a time in the program. After
// kNoteAfter it shows its note; Esc in the window (no menu open) or the note's
// button stops it, and the memo or field stays as it was. What the reader
// found comes back to the window's thread: the text goes in where the paste
// was asked, or the words say why not. A change of the memo or field's text
// meanwhile stops it and says so: the user has gone on with it, and a text
// put in among the changes would land where it was never asked for. The
// target's end, or its window's close, stops it quietly.
class WaitingPaste : public QObject {
public:
    using Said = std::function<void(const QString &)>;

    WaitingPaste(QWidget *target, CopyAsk ask, Said putIn, Said say)
        : QObject(QCoreApplication::instance()), target_(target), putIn_(std::move(putIn)), say_(std::move(say))
    {
        current = this;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
            changed_ = connect(plain->document(), &QTextDocument::contentsChanged, this, &WaitingPaste::targetChanged);
        else if (auto *rich = qobject_cast<QTextEdit *>(target))
            changed_ = connect(rich->document(), &QTextDocument::contentsChanged, this, &WaitingPaste::targetChanged);
        else if (auto *line = qobject_cast<QLineEdit *>(target))
            changed_ = connect(line, &QLineEdit::textChanged, this, &WaitingPaste::targetChanged);
        gone_ = connect(target, &QObject::destroyed, this, &WaitingPaste::stop);
        note_.setSingleShot(true);
        connect(&note_, &QTimer::timeout, this, &WaitingPaste::showNote);
        note_.start(kNoteAfter);
        QCoreApplication::instance()->installEventFilter(this);
        reader_ = std::thread([this, ask = std::move(ask)] {
            const MemoTake found = ReadForAPaste(ask, stop_);
            QMetaObject::invokeMethod(this, [this, found] { arrived(found); }, Qt::QueuedConnection);
        });
    }

    ~WaitingPaste() override
    {
        stop_.stop();
        if (reader_.joinable())
            reader_.join();
        end();
    }

    static bool waits() { return current != nullptr; }
    // A second paste while this one waits: no second read, the note at once.
    static void showNoteNow()
    {
        if (current) {
            current->note_.stop();
            current->showNote();
        }
    }

    void stop()
    {
        if (ended_)
            return;
        stop_.stop();
        end();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window closed meanwhile takes no text: the user has left it.
        if (!ended_ && event->type() == QEvent::Hide && target_ && watched == target_->window())
            stop();
        if (ended_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || QApplication::activePopupWidget() || !widget ||
            !target_ || (widget->window() != target_->window() && widget->window() != noteShown_))
            return false;
        // Taken before any shortcut of the window, and before a dialog's Esc closes it.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            stop();
        return true;
    }

private:
    static constexpr std::chrono::milliseconds kNoteAfter{500};
    static inline WaitingPaste *current = nullptr;

    void showNote()
    {
        if (ended_ || !target_ || noteShown_)
            return;
        noteShown_ = new PasteNote(target_, [this] { stop(); });
        noteShown_->show();
    }

    void targetChanged()
    {
        if (ended_)
            return;
        stop();
        QTimer::singleShot(0, target_, [say = say_] {
            say(QStringLiteral("貼り付けを待つ間に内容が変わったため、貼り付けませんでした。もう一度貼り付けてください。"));
        });
    }

    // The reader's word, on the window's thread.
    void arrived(const MemoTake &found)
    {
        reader_.join();
        const bool wanted = !ended_ && target_;
        end();
        deleteLater();
        if (!wanted)
            return;
        if (!found.refusal.isEmpty())
            say_(found.refusal);
        else if (!found.text.isEmpty())
            putIn_(found.text);
    }

    // The paste waits no more: its note, its watch of the target and its keys gone.
    void end()
    {
        ended_ = true;
        if (current == this)
            current = nullptr;
        note_.stop();
        // Not deleted at once: its button may be what stopped the paste.
        if (noteShown_) {
            noteShown_->hide();
            noteShown_->deleteLater();
        }
        disconnect(changed_);
        disconnect(gone_);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    QPointer<QWidget> target_;
    Said putIn_, say_;
    PasteStop stop_;
    std::thread reader_;
    QTimer note_;
    QPointer<PasteNote> noteShown_;
    QMetaObject::Connection changed_, gone_;
    bool ended_ = false;
};

// Pastes another program's copy (`mode`'s) on the X display into `target`, a
// memo (`memo`, `way` its way to a longer text) or a field of `most`
// characters, as WaitingPaste says; a paste asked while one waits shows its
// note and starts no second read.
void PasteOffTheWindowsThread(QWidget *target, QClipboard::Mode mode, bool memo, qint64 most, const QString &way,
                              WaitingPaste::Said putIn, WaitingPaste::Said say)
{
    if (WaitingPaste::waits())
        return WaitingPaste::showNoteNow();
    new WaitingPaste(target, CopyAsk{QtsDisplayName(), mode, memo, most, way, WaitsForAnotherProgram()}, std::move(putIn), std::move(say));
}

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

bool PasteWaits()
{
    return WaitingPaste::waits();
}

bool PasteFromAnotherProgram(QWidget *memo, const QMimeData &data, const QString &way, std::function<void(const QString &)> putIn,
                             std::function<void(const QString &)> say)
{
    const std::optional<QClipboard::Mode> mode = ModeOf(data);
    if (!mode || !AnotherProgramsCopyOnX(*mode))
        return false;
    PasteOffTheWindowsThread(memo, *mode, true, kMemoPasteMost, way, std::move(putIn), std::move(say));
    return true;
}

MemoTake TextAMemoTakes(const QMimeData &data, Given given, const QString &way)
{
    if (given == Given::DropFromThisProgram)
        return OwnTextAMemoTakes(data, way);
    if (given == Given::Paste) {
        if (const std::optional<QClipboard::Mode> mode = ModeOf(data); mode && OwnCopy(*mode))
            return OwnTextAMemoTakes(data, way);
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
    if (AnotherProgramsCopyOnX(mode)) {
        // Where it was asked: the field's selection, or its cursor, then.
        const int start = field->selectionStart(), length = int(field->selectedText().size()), at = field->cursorPosition();
        const QPointer<QLineEdit> into(field);
        return PasteOffTheWindowsThread(
            field, mode, false, most, QString(),
            [into, start, length, at](const QString &text) {
                if (start >= 0 && length > 0)
                    into->setSelection(start, length);
                else
                    into->setCursorPosition(at);
                into->insert(text);
            },
            [into](const QString &refusal) { QtHost(into).message(refusal); });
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
}

}  // namespace tilm
