#include "platform/ui/qt_host.h"

#include "platform/speech.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QThread>
#include <functional>

namespace tilm {

namespace {

// Where a message box's text may wrap that it would not: a zero-width space.
constexpr QChar kWrapPlace(0x200B);

bool OnWindowThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A box asked for from a run on a thread of its own is shown by the windows'
// thread (which keeps its events running meanwhile); the run waits for the answer.
template <typename Answer>
Answer OnWindowThread(const std::function<Answer()> &ask)
{
    if (OnWindowThread())
        return ask();
    Answer answer{};
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

// A message box whose text wraps inside it however long its words are
// (WrappableText), while text selected in it and copied is the text as it was.
// The box never reads the clipboard (another program's copy, of any size, is
// not asked for while it is open): its copy keys put the label's selection on
// the clipboard themselves, without the places it may wrap at, and once the
// label has offered its selection for a middle click (a drag, a double click,
// Ctrl+A), a selection this program owns, the box offers it again so.
// The text is plain: a path is shown as it is, never read as markup.
class WrappingMessageBox : public QMessageBox {
public:
    WrappingMessageBox(Icon icon, const QString &caption, const QString &text, StandardButtons buttons, QWidget *parent)
        : QMessageBox(icon, caption, WrappableText(text), buttons, parent)
    {
        setTextFormat(Qt::PlainText);
        label_ = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label_)
            return;
        label_->installEventFilter(this);
        QClipboard *clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::selectionChanged, this, [this, clipboard] {
            // The box is modal: a selection this program makes meanwhile is its label's.
            if (!offering_ && clipboard->ownsSelection() && label_->hasSelectedText())
                offerSelected(QClipboard::Selection);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_ && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) && label_->hasSelectedText()) {
            offerSelected(QClipboard::Clipboard);
            event->accept();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // The label's selection as the text was: without the wrap places, its
    // paragraphs ended by "\n" as in a copy of Qt's.
    void offerSelected(QClipboard::Mode mode)
    {
        QString selected = label_->selectedText().remove(kWrapPlace);
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
        offering_ = true;
        QGuiApplication::clipboard()->setText(selected, mode);
        offering_ = false;
    }

    QLabel *label_ = nullptr;
    bool offering_ = false;  // the box's own offer changes the selection too
};

// The answer of a box of `buttons` over the host's window, `preselected` the button Enter presses.
QMessageBox::StandardButton AskInBox(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton preselected = QMessageBox::NoButton)
{
    return OnWindowThread<QMessageBox::StandardButton>([&] {
        // On the heap: a window deleted while its box is up takes the box
        // along (its children are deleted, never one on this stack), and the
        // box then has no answer.
        const QPointer<WrappingMessageBox> box =
            new WrappingMessageBox(icon, caption, text, buttons, parent ? parent : QApplication::activeWindow());
        if (preselected != QMessageBox::NoButton)
            box->setDefaultButton(preselected);
        box->exec();
        if (!box)
            return QMessageBox::NoButton;
        const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
        delete box;
        return answer;
    });
}

}  // namespace

QString WrappableText(const QString &text)
{
    // Wide enough for the words of a sentence, short enough for a box of the
    // narrowest width the box takes, whatever the letters.
    constexpr qsizetype kLongestPiece = 32;
    QString wrappable;
    wrappable.reserve(text.size() + text.size() / kLongestPiece);
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        // No line may break between `from` and `next`: a long piece gets places
        // where it may, between two letters (never inside one).
        while (next - from > kLongestPiece) {
            letters.setPosition(from + kLongestPiece);
            const qsizetype cut = letters.isAtBoundary() ? from + kLongestPiece : letters.toNextBoundary();
            if (cut < 0 || cut >= next)
                break;
            wrappable += QStringView(text).mid(from, cut - from);
            wrappable += kWrapPlace;
            from = cut;
        }
        wrappable += QStringView(text).mid(from, next - from);
        from = next;
    }
    return wrappable;
}

void QtHost::message(const QString &text)
{
    AskInBox(parent_, QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok);
}

bool QtHost::askYesNo(const QString &text)
{
    return AskInBox(parent_, QMessageBox::Question, QApplication::applicationName(), text,
                    QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool QtHost::askYesNoTitled(const QString &text, const QString &caption, bool yesIsDefault)
{
    return AskInBox(parent_, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

// A run on a thread of its own has nothing to let through: the windows' thread
// keeps its events running while it waits for the run.
void QtHost::processEvents()
{
    if (OnWindowThread())
        QApplication::processEvents();
}

void QtHost::speak(const QString &text)
{
    if (OnWindowThread())
        QApplication::processEvents();  // the text is shown before it is spoken
    Speech::speak(text);
}

void InstallFontSubstitutions()
{
    // "ＭＳ 明朝" and "ＭＳ ゴシック" are fixed pitch, a full-width character twice
    // as wide as a half-width one: the memos pad their columns with blanks on that
    // assumption, so they map to the fixed-pitch Noto face.
    const QStringList gothic = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
    const QStringList mincho = {QStringLiteral("Noto Serif CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    const QStringList fixed = {QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    for (const char *name : {"ＭＳ Ｐゴシック", "MS PGothic", "MS UI Gothic", "ＭＳ ＵＩ ゴシック", "MS Sans Serif", "Tahoma",
                             "Arial"})
        QFont::insertSubstitutions(QString::fromUtf8(name), gothic);
    for (const char *name : {"ＭＳ Ｐ明朝", "MS PMincho"})
        QFont::insertSubstitutions(QString::fromUtf8(name), mincho);
    for (const char *name : {"ＭＳ 明朝", "MS Mincho", "ＭＳ ゴシック", "MS Gothic"})
        QFont::insertSubstitutions(QString::fromUtf8(name), fixed);
}

}  // namespace tilm
