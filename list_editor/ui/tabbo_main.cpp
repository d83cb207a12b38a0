#include "list_editor/ui/tabbo_main.h"

#include "list_editor/list_commands.h"
#include "list_editor/list_file.h"
#include "list_editor/ui/editor_dialogs.h"
#include "platform/ui/find_dialog.h"
#include "list_editor/ui/save_win.h"
#include "list_editor/ui/sort_asist.h"
#include "platform/errors.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/exit_answer.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QTextDocument>
#include <QSignalBlocker>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <optional>

namespace tilm {

namespace {

const QString kNotSavedQuestion = QStringLiteral("保存されていません。消去しますか？");

// The memo's text with "\n" between lines. The raw text keeps no-break spaces
// (the plain-text view would turn them into blanks and so change the file).
QString TextOf(const QPlainTextEdit *memo)
{
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString JoinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

// Opening a file of this size or more shows its progress and can be cancelled.
constexpr qint64 kLargeFileBytes = qint64(8) << 20;
// The text goes into the memo in pieces of about this many characters.
constexpr qsizetype kFillPiece = qsizetype(1) << 20;
// The shares of the progress: reading the bytes, decoding them (also in pieces,
// so that the window stays painted and a close is seen), and the rest putting
// the text into the memo.
constexpr int kReadShare = 30;
constexpr int kDecodeShare = 30;

// Escape pressed anywhere in the window or a window it owns (the progress
// dialog, the find dialog) cancels the open: after a click on the window's
// title bar the keys go to the window, whose controls are held still, and not
// to the dialog.
class EscapeCancels : public QObject {
public:
    EscapeCancels(QWidget &window, QProgressDialog &dialog) : window_(window), dialog_(dialog)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return false;
        for (const QObject *o = watched; o; o = o->parent()) {
            if (o == &window_) {
                dialog_.cancel();
                return true;
            }
        }
        return false;
    }

private:
    QWidget &window_;
    QProgressDialog &dialog_;
};

}  // namespace

// The progress of one open: reading the bytes, decoding them, putting the text
// into the memo. Small files open without a dialog and cannot be
// cancelled (they take no time). The dialog's "中止", Escape anywhere in the
// window or the host's stop flag (a close of the window) cancels.
//
// The dialog blocks no window: the window system drops a click on the close box
// of a window that a modal dialog blocks, and that click is how a user gives up
// an open and leaves. The controls in `held` (the memo, the menus, the find
// dialog) are disabled instead while the dialog is up.
class OpenProgress {
public:
    OpenProgress(Host &host, QWidget *parent, const QList<QWidget *> &held, const QString &path, qint64 size)
        : host_(host)
    {
        if (size < kLargeFileBytes)
            return;
        dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("%1 を開いています…").arg(path),
                                                    QStringLiteral("中止"), 0, 100, parent);
        dialog_->setWindowTitle(QStringLiteral("TabboV5"));
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setMinimumDuration(0);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        // Escape rejects the dialog, which by itself only hides it: it cancels.
        QObject::connect(dialog_.get(), &QDialog::rejected, dialog_.get(), &QProgressDialog::cancel);
        escape_ = std::make_unique<EscapeCancels>(*parent, *dialog_);
        for (QWidget *widget : held) {
            if (widget && widget->isEnabled()) {
                widget->setEnabled(false);
                held_.append(widget);
            }
        }
        dialog_->setValue(0);
    }
    ~OpenProgress()
    {
        for (const QPointer<QWidget> &widget : held_) {
            if (widget)
                widget->setEnabled(true);
        }
    }
    OpenProgress(const OpenProgress &) = delete;
    OpenProgress &operator=(const OpenProgress &) = delete;
    // False once the open is cancelled.
    bool step(int percent)
    {
        if (!dialog_)
            return true;
        dialog_->setValue(std::clamp(percent, 0, 100));
        host_.processEvents();
        return !dialog_->wasCanceled() && !host_.stopRequested();
    }

private:
    Host &host_;
    std::unique_ptr<QProgressDialog> dialog_;
    std::unique_ptr<EscapeCancels> escape_;  // dropped before the dialog
    QList<QPointer<QWidget>> held_;
};

namespace {

// The file's bytes, read in pieces; nothing when the open was cancelled. Throws
// PlatformError when the file cannot be read.
std::optional<QByteArray> ReadFileBytes(const QString &path, OpenProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file);
    const qint64 size = file.size();
    QByteArray bytes;
    bytes.reserve(qsizetype(std::max<qint64>(size, 0)));
    char piece[1 << 16];
    qint64 sinceStep = 0;
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0)
            ThrowFileError(path, file);
        if (n == 0)
            break;
        bytes.append(piece, qsizetype(n));
        sinceStep += n;
        if (sinceStep >= (qint64(4) << 20)) {
            sinceStep = 0;
            if (!progress.step(size > 0 ? int(kReadShare * bytes.size() / size) : kReadShare))
                return std::nullopt;
        }
    }
    return bytes;
}

// The face a font really shows, named as the font dialog lists it. The memo asks
// for a family that is not installed ("ＭＳ 明朝", drawn by its substitute); the
// dialog lists installed faces only and, given a name it does not list, opens on
// a face of its own choosing, which OK would then put on the memo.
QFont ShownFont(const QFont &font)
{
    const QFontInfo info(font);
    QFont shown(info.family());
    shown.setStyleName(info.styleName());
    shown.setPointSizeF(info.pointSizeF());
    return shown;
}

}  // namespace

TFormTabbo::TFormTabbo(Host &host, EditorDialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), host_(host), dialogs_(dialogs), run_(*this, LongRun::OnClose::StopRun)
{
    setObjectName(QStringLiteral("FormTabbo"));
    setWindowTitle(TabboCaption(QString()));
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    auto *client = new QWidget(this);
    setCentralWidget(client);
    auto *memo = new TextMemo(client);
    memo->setLongerTextWay(QStringLiteral("長いテキストは、ファイルに保存してから「File」の「Open」で開いてください。"));
    Memo1 = memo;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont memoFont(QStringLiteral("ＭＳ 明朝"));
    memoFont.setPixelSize(15);
    Memo1->setFont(memoFont);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The memo fills the client area less 10 pixels in width and height.
    auto *fill = new QVBoxLayout(client);
    fill->setContentsMargins(0, 0, 10, 10);
    fill->addWidget(Memo1);

    BuildMenus();
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TFormTabbo::Memo1Change);
    connect(Memo1, &QPlainTextEdit::selectionChanged, this, &TFormTabbo::SetEditStates);
    connect(Memo1, &QPlainTextEdit::undoAvailable, this, &TFormTabbo::SetEditStates);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TFormTabbo::SetEditStates);
    connect(Memo1, &QPlainTextEdit::customContextMenuRequested, this, [this](const QPoint &at) {
        SetEditStates();
        PopupMenu1->popup(Memo1->mapToGlobal(at));
    });
    SetEditStates();

    // Client area 374 x 423 under the menu bar, centred on the screen.
    resize(374, 423 + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    state_ = TabboState();
}

void TFormTabbo::BuildMenus()
{
    // Edit commands act on the memo at once; both menus carry them.
    auto addEdit = [this](QMenu *menu, const char *name, const QString &caption, auto memoCommand) {
        auto *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, memoCommand] {
            memoCommand(Memo1);
            SetEditStates();
        });
        return action;
    };
    const auto copy = [](QPlainTextEdit *m) { m->copy(); };
    const auto cut = [](QPlainTextEdit *m) { m->cut(); };
    const auto del = [](QPlainTextEdit *m) { m->textCursor().removeSelectedText(); };
    const auto paste = [](QPlainTextEdit *m) { m->paste(); };

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    AddMenuItem(file, "Open1", QStringLiteral("Open"), this, &TFormTabbo::Open1Click);
    AddMenuItem(file, "Save1", QStringLiteral("上書き保存"), this, &TFormTabbo::Save1Click);
    AddMenuItem(file, "Save2", QStringLiteral("名前を付けて保存"), this, &TFormTabbo::Save2Click);
    AddMenuItem(file, "NewFile1", QStringLiteral("NewFile"), this, &TFormTabbo::NewFile1Click);
    AddMenuItem(file, "N7", QStringLiteral("印刷"), this, &TFormTabbo::N7Click);
    AddMenuItem(file, "EnglishReadOn1", QStringLiteral("EnglishReadOn"), this, &TFormTabbo::EnglishReadOn1Click);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("編集"));
    edit->setObjectName(QStringLiteral("Edit1"));
    Cancel1 = addEdit(edit, "Cancel1", QStringLiteral("取り消し"), [](QPlainTextEdit *m) { m->undo(); });
    cutCopyDelete_ << addEdit(edit, "Copy2", QStringLiteral("コピー"), copy)
                   << addEdit(edit, "Cut2", QStringLiteral("切り取り"), cut)
                   << addEdit(edit, "Delete1", QStringLiteral("削除"), del);
    pasteItems_ << addEdit(edit, "Paste1", QStringLiteral("貼り付け"), paste);
    AddMenuItem(edit, "N2", QStringLiteral("検索"), this, &TFormTabbo::N2Click);
    connect(edit, &QMenu::aboutToShow, this, &TFormTabbo::SetEditStates);

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示"));
    view->setObjectName(QStringLiteral("View1"));
    AddMenuItem(view, "Font1", QStringLiteral("フォント"), this, &TFormTabbo::Font1Click);

    auto *read = menuBar()->addAction(QStringLiteral("Read"));
    read->setObjectName(QStringLiteral("Read1"));
    connect(read, &QAction::triggered, this, &TFormTabbo::Read1Click);
    auto *closeItem = menuBar()->addAction(QStringLiteral("Close"));
    closeItem->setObjectName(QStringLiteral("Close1"));
    connect(closeItem, &QAction::triggered, this, &QWidget::close);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    cutCopyDelete_ << addEdit(PopupMenu1, "Copy1", QStringLiteral("コピー"), copy)
                   << addEdit(PopupMenu1, "Cut1", QStringLiteral("切り取り"), cut)
                   << addEdit(PopupMenu1, "del1", QStringLiteral("削除"), del);
    pasteItems_ << addEdit(PopupMenu1, "N1", QStringLiteral("貼り付け"), paste);
    PopupMenu1->addSeparator();
    AddMenuItem(PopupMenu1, "N3", QStringLiteral("ソート"), this, &TFormTabbo::N3Click);
    AddMenuItem(PopupMenu1, "N4", QStringLiteral("Ａｌｌｉｓｔダブり削除"), this, &TFormTabbo::N4Click);
    AddMenuItem(PopupMenu1, "N5", QStringLiteral("出来高ソート"), this, &TFormTabbo::N5Click);
    PopupMenu1->addSeparator();
    AddMenuItem(PopupMenu1, "N6", QStringLiteral("元に戻す"), this, &TFormTabbo::N6Click);
}

// Cut, copy and delete need a selection, paste needs text on the clipboard,
// undo a change to undo. Kept current as the selection, the clipboard and the
// undo history change, so the main menu agrees with the pop-up menu.
void TFormTabbo::SetEditStates()
{
    const bool selection = Memo1->textCursor().hasSelection();
    for (QAction *action : cutCopyDelete_)
        action->setEnabled(selection);
    const bool clipText = ClipboardHoldsText();
    for (QAction *action : pasteItems_)
        action->setEnabled(clipText);
    Cancel1->setEnabled(Memo1->document()->isUndoAvailable());
}

void TFormTabbo::Memo1Change()
{
    state_.TextModified = !state_.LoadingFile;
    state_.LoadingFile = false;
}

QStringList TFormTabbo::memoLines() const
{
    return SplitLines(TextOf(Memo1));
}

void TFormTabbo::ShowError(const QString &text)
{
    host_.message(text);
}

void TFormTabbo::Open1Click()
{
    const QString path = dialogs_.openFileName(this);
    if (!path.isEmpty() && (!state_.TextModified || host_.askYesNoTitled(kNotSavedQuestion, QStringLiteral("確認"), false))) {
        // Closing the window during the open cancels it; the window then closes,
        // after its exit question.
        run_.run(host_, [&] {
            // Read before anything changes: a file that cannot be read, a cancelled
            // open and a binary file the user does not want leave the text and the
            // path of the file it belongs to.
            OpenProgress progress(host_, this, {centralWidget(), menuBar(), FindDialog1}, path,
                                  QFileInfo(path).size());
            const std::optional<QByteArray> bytes = ReadFileBytes(path, progress);
            const std::optional<MemoText> file =
                bytes ? DecodeMemoText(*bytes, [&](int percent) { return progress.step(kReadShare + percent * kDecodeShare / 100); })
                      : std::nullopt;
            if (file) {
                // A NUL character is no part of a list or any text file: the file
                // is most likely a program or other binary data.
                const bool wanted = !file->holdsNul
                                    || host_.askYesNoTitled(
                                        QStringLiteral("%1 には NUL 文字が含まれています。テキストのファイルではない"
                                                       "かもしれません。開きますか？")
                                            .arg(path),
                                        QStringLiteral("確認"), false);
                if (wanted && FillMemo(file->text, progress)) {
                    state_.TextModified = false;
                    state_.LoadingFile = false;
                    state_.CurrentPath = QFileInfo(path).absoluteFilePath();
                    state_.Encoding = file->encoding;
                    state_.FindPos = 0;
                    setWindowTitle(TabboCaption(state_.CurrentPath));
                }
            }
        });
    }
    Memo1->setFocus();
}

bool TFormTabbo::FillMemo(const QString &text, OpenProgress &progress)
{
    // A load is no edit: the memo's change signal stays quiet and no undo step is kept.
    const QSignalBlocker quiet(Memo1);
    if (text.size() < kFillPiece) {
        Memo1->setPlainText(text);
        return true;
    }
    const QString before = TextOf(Memo1);
    const bool wasModified = state_.TextModified;
    QTextDocument *doc = Memo1->document();
    doc->setUndoRedoEnabled(false);
    Memo1->clear();
    QTextCursor end(doc);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype stop = std::min(text.size(), at + kFillPiece);
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), stop);
        stop = lineEnd < 0 ? text.size() : lineEnd + 1;
        end.movePosition(QTextCursor::End);
        end.insertText(text.mid(at, stop - at));
        at = stop;
        if (!progress.step(kReadShare + kDecodeShare + int((100 - kReadShare - kDecodeShare) * at / text.size()))) {
            Memo1->setPlainText(before);
            doc->setUndoRedoEnabled(true);
            state_.TextModified = wasModified;
            return false;
        }
    }
    doc->setUndoRedoEnabled(true);
    Memo1->moveCursor(QTextCursor::Start);
    return true;
}

bool TFormTabbo::WriteTo(const QString &path)
{
    // An unchanged text is the file it was read from: nothing is written (a binary
    // file opened by mistake stays as it was).
    if (!state_.TextModified && !state_.CurrentPath.isEmpty()
        && QFileInfo(path).absoluteFilePath() == state_.CurrentPath)
        return true;
    if (!RunReporting(host_, [&] { WriteListFile(path, memoLines(), state_.Encoding); }))
        return false;
    state_.TextModified = false;
    return true;
}

void TFormTabbo::Save1Click()
{
    if (!state_.CurrentPath.isEmpty())
        WriteTo(state_.CurrentPath);
}

// Writes the text under a name chosen in the save dialog. A cancelled dialog
// changes nothing, so the open file's path stays for the next plain save.
bool TFormTabbo::SaveUnder(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!WriteTo(path))
        return false;
    state_.CurrentPath = QFileInfo(path).absoluteFilePath();
    setWindowTitle(TabboCaption(state_.CurrentPath));
    return true;
}

void TFormTabbo::Save2Click()
{
    SaveUnder(dialogs_.saveFileName(this, state_.CurrentPath));
    Memo1->setFocus();
}

void TFormTabbo::NewFile1Click()
{
    if (state_.TextModified && !host_.askYesNoTitled(kNotSavedQuestion, QStringLiteral("確認"), false))
        return;
    Memo1->clear();
    setWindowTitle(TabboCaption(QString()));
    state_.CurrentPath.clear();
    state_.Encoding = TextEncoding::Cp932;
    state_.FindPos = 0;
}

void TFormTabbo::N7Click()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!dialogs_.setupPrinter(this, printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("印刷を始められません"));
        return;
    }
    // The memo's face and size; the size in points, so that it prints as large
    // as it shows whatever the printer's resolution.
    QFont font = Memo1->font();
    if (font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const QStringList lines = memoLines();
    const auto placements = PlacePrintLines(static_cast<int>(lines.size()), metrics.height(), printer.height());
    int page = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (placements[i].page != page) {
            printer.newPage();
            page = placements[i].page;
        }
        painter.drawText(10, placements[i].y + metrics.ascent(), lines[i]);
    }
    painter.end();
}

void TFormTabbo::EnglishReadOn1Click()
{
    state_.ReadAloudOn = true;
}

void TFormTabbo::Read1Click()
{
    if (!state_.ReadAloudOn)
        return;
    // The lines in view, joined without separators.
    const QTextBlock first = Memo1->cursorForPosition(QPoint(0, 0)).block();
    const QTextBlock last = Memo1->cursorForPosition(QPoint(0, Memo1->viewport()->height() - 1)).block();
    QString text;
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= last.blockNumber(); block = block.next())
        text += block.text();
    Memo1->setEnabled(false);
    host_.speak(text);
    host_.processEvents();
    QThread::msleep(10);
    Memo1->setEnabled(true);
}

void TFormTabbo::Font1Click()
{
    if (const auto font = dialogs_.chooseFont(this, ShownFont(Memo1->font())))
        Memo1->setFont(*font);
}

void TFormTabbo::N2Click()
{
    if (!FindDialog1) {
        FindDialog1 = new FindDialog(this);
        connect(FindDialog1, &FindDialog::find, this, &TFormTabbo::FindDialog1Find);
    }
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TFormTabbo::FindDialog1Find(const QString &what)
{
    const int hit = FindNext(host_, state_.FindPos, TextOf(Memo1), what);
    if (hit == 0)
        return;
    Memo1->setFocus();
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(hit - 1);
    cursor.setPosition(hit - 1 + static_cast<int>(what.size()), QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
}

// Puts the command's lines in place of the text as one undoable change; a
// command that throws leaves the text as it was and shows why.
void TFormTabbo::RunListCommand(const std::function<QStringList(const QStringList &)> &command)
{
    RunReporting(host_, [&] {
        const QString text = JoinLines(command(memoLines()));
        QTextCursor cursor(Memo1->document());
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        cursor.endEditBlock();
    });
    Memo1->setFocus();
}

void TFormTabbo::N3Click()
{
    TSortAsist dialog(host_, state_.SortColumn, this);
    if (dialog.exec() != QDialog::Accepted) {
        Memo1->setFocus();
        return;
    }
    state_.SortColumn = dialog.column();
    if (state_.SortColumn <= 0) {
        Memo1->setFocus();
        return;
    }
    const int column = state_.SortColumn;
    RunListCommand([column](const QStringList &lines) { return SortByColumn(lines, column); });
}

void TFormTabbo::N4Click()
{
    RunListCommand([this](const QStringList &lines) { return RemoveAllistDuplicates(lines); });
}

void TFormTabbo::N5Click()
{
    RunListCommand([this](const QStringList &lines) { return SortByVolume(lines); });
}

void TFormTabbo::N6Click()
{
    Memo1->undo();
    Memo1->document()->clearUndoRedoStacks();
}

int TFormTabbo::SAVEWIND()
{
    state_.SaveAnswer = 0;
    TSAVEWIN dialog(state_.TextModified, this);
    state_.SaveAnswer = dialog.exec();
    return state_.SaveAnswer;
}

void TFormTabbo::closeEvent(QCloseEvent *event)
{
    ApplyExitAnswer(event, SAVEWIND(), [this] { return SaveUnder(dialogs_.saveFileName(this, state_.CurrentPath)); });
}

}  // namespace tilm
