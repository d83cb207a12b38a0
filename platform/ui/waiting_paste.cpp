#include "platform/ui/waiting_paste.h"

#include "platform/ui/paste_words.h"
#include "platform/ui/qt_host.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <optional>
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

// The note a paste shows while it waits for the program that made the copy,
// with the button that stops it, in the window's own widgets, so it moves,
// hides and comes back with the window and takes no focus. A memo's stands
// over its last lines, as wide as its text. A field's is a bar along the
// window's bottom in room the window makes for it: the window grows by the
// bar's height (its layout, where it has one, keeping its controls where
// they were) and gives it back when the note goes, unless the user has
// resized it meanwhile; a bar laid over a field's surroundings covered the
// controls of a small dialog. A window that cannot grow (maximized, full
// screen, at its largest) has the bar over its bottom edge.
class PasteNote : public QFrame {
public:
    PasteNote(QWidget *target, const std::function<void()> &stop)
        : QFrame(target->window()), target_(target), memo_(qobject_cast<QAbstractScrollArea *>(target))
    {
        setObjectName(QStringLiteral("PasteWaitNote"));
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
    }

    void open()
    {
        QWidget *window = parentWidget();
        const int high = heightForWidth(window->width());
        if (!memo_ && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            window->height() + high <= window->maximumHeight()) {
            if (QLayout *layout = window->layout()) {
                margins_ = layout->contentsMargins();
                layout->setContentsMargins(margins_.left(), margins_.top(), margins_.right(), margins_.bottom() + high);
            }
            room_ = high;
            window->resize(window->width(), window->height() + high);
            grown_ = window->size();
        }
        place();
        show();
    }

    void place()
    {
        const QWidget *window = parentWidget();
        if (!target_)
            return;
        const int wide = memo_ ? std::min(memo_->viewport()->width(), window->width()) : window->width();
        const int high = std::min(heightForWidth(wide), window->height());
        const QPoint at = memo_ ? memo_->viewport()->mapTo(window, QPoint(0, memo_->viewport()->height() - high))
                                : QPoint(0, window->height() - high);
        setGeometry(QRect(QPoint(std::clamp(at.x(), 0, window->width() - wide), std::clamp(at.y(), 0, window->height() - high)),
                          QSize(wide, high)));
        raise();
    }

    // Hidden and gone, the room made for it given back: at once, or when its
    // minimized window is shown again (a minimized window is not resized).
    void leave(bool minimized)
    {
        hide();
        if (room_ && minimized)
            return parentWidget()->installEventFilter(this);
        giveBack();
        deleteLater();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::WindowStateChange) && !parentWidget()->isMinimized()) {
            QMetaObject::invokeMethod(this, [this] {
                giveBack();
                deleteLater();
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void giveBack()
    {
        QWidget *window = parentWidget();
        if (!room_)
            return;
        if (QLayout *layout = window->layout()) {
            layout->setContentsMargins(margins_);
            layout->activate();  // the window's least size as it was, before it shrinks
        }
        if (window->size() == grown_)
            window->resize(window->width(), window->height() - room_);
        room_ = 0;
    }

    QPointer<QWidget> target_;
    QAbstractScrollArea *memo_;
    QMargins margins_;
    QSize grown_;
    int room_ = 0;
};

// A paste of another program's copy on the X display: its text read on a
// thread of its own with a display connection of its own, while the window's
// thread goes on with its events; one read at a time in the program. After
// kNoteAfter it shows its note; Esc in the window (no menu open) or the note's
// button stops it, and the memo or field stays as it was. What the reader
// found comes back to the window's thread: the text goes in where the paste
// was asked, or the words say why not. A change of the memo or field's text
// meanwhile stops it and says so: the user has gone on with it, and a text
// put in among the changes would land where it was never asked for.
//
// It ends with its window. A close asked for, a question the window asks (any
// modal box or dialog that blocks it) and a hide stop it quietly, all as it
// was: nothing goes in while the user is being asked, or after the window has
// gone, and no word stands over or after the question. A minimized window
// keeps its paste: the read goes on, and what it brings (the text, or the
// words) comes when the window is shown again, the memo unchanged till then,
// so a close from the task bar asks about the memo as the user left it. The
// program's end (its event loop's) stops it while the display is still there.
//
// A transfer in pieces the read left before its end is ended for the copier
// on the reader's thread after the paste's word, within the read's limits
// (XCopy::endTransfersLeft): the object lives till then, and the program's
// end stops that too.
//
// A drop's `over` is told once whether its text went in, however the paste
// ends, and before its word; where a minimized window holds the result, when
// the read has ended, so the dragging program never waits on the window.
class WaitingPaste : public QObject {
public:
    WaitingPaste(QWidget *target, CopyAsk ask, PasteSaid putIn, std::function<void(bool)> over = {})
        : QObject(QCoreApplication::instance()), target_(target), putIn_(std::move(putIn)), over_(std::move(over))
    {
        PasteReading::now_ = this;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(target))
            changed_ = connect(plain->document(), &QTextDocument::contentsChanged, this, &WaitingPaste::targetChanged);
        else if (auto *rich = qobject_cast<QTextEdit *>(target))
            changed_ = connect(rich->document(), &QTextDocument::contentsChanged, this, &WaitingPaste::targetChanged);
        else if (auto *line = qobject_cast<QLineEdit *>(target))
            changed_ = connect(line, &QLineEdit::textChanged, this, &WaitingPaste::targetChanged);
        gone_ = connect(target, &QObject::destroyed, this, &WaitingPaste::stop);
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
            stop();
            ends_.stop();
        });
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
            copy->endTransfersLeft(ends_);
            QMetaObject::invokeMethod(this, [this] { readerEnded(); }, Qt::QueuedConnection);
        });
    }

    ~WaitingPaste() override
    {
        readNoMore();
        ends_.stop();
        if (reader_.joinable())
            reader_.join();
        // Deleted with the application, past its display: no widget is touched.
        if (QCoreApplication::instance()) {
            finish(false);
            watchNoMore();
        }
    }

    // A paste or drop asked for: read on the display Qt shows on, unless one
    // reads already (that one's note shown at once, no second read) or there
    // is no such display (said). A drop's `over` is told it did not go in.
    static void start(QWidget *target, CopyAsk ask, PasteSaid putIn, std::function<void(bool)> over)
    {
        const auto notRead = [&over] {
            if (over)
                over(false);
        };
        if (PasteReading::now_) {
            notRead();
            return PasteReading::now_->showNoteNow();
        }
        ask.display = QtsDisplayName();
        if (ask.display.isEmpty()) {
            notRead();
            return SayRefused(target, NoDisplayName());
        }
        new WaitingPaste(target, std::move(ask), std::move(putIn), std::move(over));
    }

    // A second paste while this one reads: no second read, the note at once.
    void showNoteNow()
    {
        note_.stop();
        showNote();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watching_ || !target_)
            return false;
        QWidget *window = target_->window();
        switch (event->type()) {
        case QEvent::Close:
        case QEvent::WindowBlocked:
            if (watched == window)
                stop();
            return false;
        case QEvent::Hide:
            if (watched == window && window->isMinimized())
                minimized_ = true;
            else if (watched == window)
                stop();
            return false;
        case QEvent::Show:
        case QEvent::WindowStateChange:
            // Shown again, no longer minimized (Qt may show a minimized
            // window's children before its state changes, or not at all
            // after): what the paste brought meanwhile, or its note.
            if (watched != window || !minimized_ || window->isMinimized())
                return false;
            minimized_ = false;
            QMetaObject::invokeMethod(this, [this] { result_ ? deliver() : showNote(); }, Qt::QueuedConnection);
            return false;
        case QEvent::Resize:
        case QEvent::Move:
            if (noteShown_ && watched->isWidgetType() && (watched == window || watched == target_ || watched->parent() == target_))
                noteShown_->place();
            return false;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride: break;
        default: return false;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (PasteReading::now_ != this || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier ||
            QApplication::activePopupWidget() || !widget || widget->window() != window)
            return false;
        // Taken before any shortcut of the window, and before a dialog's Esc closes it.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            stop();
        return true;
    }

private:
    static constexpr std::chrono::milliseconds kNoteAfter{500};

    // Shown in the window, not while it is minimized (it comes when the
    // window is back).
    void showNote()
    {
        if (PasteReading::now_ != this || !watching_ || !target_ || noteShown_ || minimized_)
            return;
        noteShown_ = new PasteNote(target_, [this] { stop(); });
        noteShown_->open();
    }

    void hideNote()
    {
        note_.stop();
        // Not deleted at once: its button may be what stopped the paste.
        if (noteShown_)
            std::exchange(noteShown_, nullptr)->leave(minimized_);
    }

    // Stopped, all as it was and no word: the user stopped it or left the
    // window, or the window asks something.
    void stop()
    {
        if (!watching_)
            return;
        readNoMore();
        finish(false);  // a drop's owner is told nothing went in
        result_.reset();
        watchNoMore();
        endWhenDone();
    }

    // The read stopped, if it still runs, and another paste free to read.
    void readNoMore()
    {
        stop_.stop();
        if (PasteReading::now_ == this)
            PasteReading::now_ = nullptr;
    }

    void targetChanged()
    {
        if (!watching_)
            return;
        readNoMore();
        finish(false);
        hideNote();
        result_ = Refused(QStringLiteral("貼り付けを待つ間に内容が変わったため、貼り付けませんでした。もう一度貼り付けてください。"));
        // Said once Qt's handling of the change has returned.
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    }

    // The reader's word, on the window's thread.
    void arrived(const MemoTake &found)
    {
        readNoMore();
        if (!watching_ || result_)
            return;
        hideNote();
        if (found.text.isEmpty() && found.refusal.isEmpty()) {
            finish(false);
            watchNoMore();
            return endWhenDone();
        }
        result_ = found;
        if (target_ && target_->window()->isMinimized())
            finish(!found.text.isEmpty());
        deliver();
    }

    // What the paste brings, into the target or said over it; held while its
    // window is minimized, till it is shown again.
    void deliver()
    {
        if (!watching_ || !result_ || !target_ || minimized_)
            return;
        const MemoTake found = *std::exchange(result_, std::nullopt);
        QWidget *target = target_;
        const PasteSaid putIn = putIn_;
        watchNoMore();
        endWhenDone();
        if (!found.refusal.isEmpty()) {
            finish(false);
            QtHost(target).message(found.refusal);
        } else {
            putIn(found.text);
            finish(true);
        }
    }

    void finish(bool taken)
    {
        if (over_)
            std::exchange(over_, {})(taken);
    }

    // The paste brings nothing more: its note, its watch of the target and
    // the window, and its keys gone.
    void watchNoMore()
    {
        watching_ = false;
        hideNote();
        disconnect(changed_);
        disconnect(gone_);
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    void readerEnded()
    {
        reader_.join();
        endWhenDone();
    }

    void endWhenDone()
    {
        if (!watching_ && !reader_.joinable())
            deleteLater();
    }

    QPointer<QWidget> target_;
    PasteSaid putIn_;
    std::function<void(bool)> over_;
    // The paste's own stop, and the end of the program, which also ends the
    // reader's work after the paste (a transfer ended for the copier).
    PasteStop stop_, ends_;
    std::thread reader_;
    QTimer note_;
    QPointer<PasteNote> noteShown_;
    std::optional<MemoTake> result_;
    QMetaObject::Connection changed_, gone_;
    bool watching_ = true;
    // Its window minimized, not yet shown again.
    bool minimized_ = false;
};

void PasteOffTheWindowsThread(QWidget *target, QClipboard::Mode mode, bool memo, qint64 most, const QString &way, PasteSaid putIn)
{
    WaitingPaste::start(target, CopyAsk{{}, mode, memo, most, way, AnotherProgramsWaits::now()}, std::move(putIn), {});
}

void DropOffTheWindowsThread(QWidget *target, const XDragOffer &drop, bool memo, qint64 most, const QString &way, PasteSaid putIn,
                             std::function<void(bool)> over)
{
    WaitingPaste::start(target, CopyAsk{{}, QClipboard::Clipboard, memo, most, way, AnotherProgramsWaits::now(), drop},
                        std::move(putIn), std::move(over));
}

}  // namespace tilm
