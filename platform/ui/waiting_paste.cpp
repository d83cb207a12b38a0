#include "platform/ui/waiting_paste.h"

#include "platform/ui/paste_words.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <thread>
#include <utility>

namespace tilm {

MemoTake ReadForAPaste(XCopy &copy, const CopyAsk &ask)
{
    const CopyRead formats = ask.drop ? copy.dragFormats() : copy.askFormats();
    // A dragging program that let go of its data before the drop was read is
    // said; no copy to paste is not.
    if (formats == CopyRead::NoCopy && ask.drop)
        return Refused(NotGiven(CopyRead::LetGo));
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
        // One wait at most: a copier that does not give its size in time, or
        // has gone, is not waited for again for its text.
        if (read == CopyRead::NoAnswer)
            return Refused(NotHandedOver(NotHanded::InTime, 0, true));
        if (read == CopyRead::LetGo || read == CopyRead::NoDisplay)
            return Refused(NotGiven(read));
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
        if (ended == CopyRead::NoAnswer)
            return Refused(NotHandedOver(NotHanded::InTime, arrived, ask.memo));
        if (ended == CopyRead::Cut)
            return Refused(NotHandedOver(NotHanded::Broken, arrived, ask.memo));
        if (ended == CopyRead::LetGoDuring)
            return Refused(NotHandedOver(NotHanded::LetGo, arrived, ask.memo));
        return Refused(NotGiven(ended));
    }
    return ask.memo ? Judged(text, said, ask.way) : MemoTake{text.kept(), QString()};
}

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
    using Said = PasteSaid;

    WaitingPaste(QWidget *target, CopyAsk ask, Said putIn, Said say, std::function<void(bool)> over = {})
        : QObject(QCoreApplication::instance()), target_(target), putIn_(std::move(putIn)), say_(std::move(say)), over_(std::move(over))
    {
        PasteReading::now_ = this;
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
            std::optional<XCopy> copy;
            if (ask.drop)
                copy.emplace(ask.display, *ask.drop, stop_, ask.waits);
            else
                copy.emplace(ask.display, ask.mode, stop_, ask.waits);
            const MemoTake found = ReadForAPaste(*copy, ask);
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

    static bool waits() { return PasteReading::now_ != nullptr; }
    // A second paste while this one waits: no second read, the note at once.
    static void showNoteNow()
    {
        if (WaitingPaste *current = PasteReading::now_) {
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
        const std::function<void(bool)> over = std::exchange(over_, {});
        end();
        deleteLater();
        const bool taken = wanted && found.refusal.isEmpty() && !found.text.isEmpty();
        if (taken)
            putIn_(found.text);
        if (over)
            over(taken);
        if (wanted && !found.refusal.isEmpty())
            say_(found.refusal);
    }

    // The paste waits no more: its note, its watch of the target and its keys gone.
    void end()
    {
        ended_ = true;
        if (over_)
            std::exchange(over_, {})(false);
        if (PasteReading::now_ == this)
            PasteReading::now_ = nullptr;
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
    std::function<void(bool)> over_;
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
                              PasteSaid putIn, PasteSaid say)
{
    if (WaitingPaste::waits())
        return WaitingPaste::showNoteNow();
    const QByteArray display = QtsDisplayName();
    if (display.isEmpty())
        return SayRefused(target, NoDisplayName());
    new WaitingPaste(target, CopyAsk{display, mode, memo, most, way, AnotherProgramsWaits::now()}, std::move(putIn), std::move(say));
}

void DropOffTheWindowsThread(QWidget *target, const XDragOffer &drop, bool memo, qint64 most, const QString &way, PasteSaid putIn,
                             PasteSaid say, std::function<void(bool)> over)
{
    if (WaitingPaste::waits()) {
        over(false);
        return WaitingPaste::showNoteNow();
    }
    const QByteArray display = QtsDisplayName();
    if (display.isEmpty()) {
        over(false);
        return SayRefused(target, NoDisplayName());
    }
    new WaitingPaste(target, CopyAsk{display, QClipboard::Clipboard, memo, most, way, AnotherProgramsWaits::now(), drop}, std::move(putIn),
                     std::move(say), std::move(over));
}

}  // namespace tilm
