/*
 * Builds the maintenance windows that edit the registered list and files their factories under
 * their class names. The delete, insert, rename and move windows derive from MeiAliWindow. On
 * their first showing they run an empty command, so the list is written to MeiAli.csv and loaded
 * into Memo1, and each later command goes through run or runChange, which rewrite and reload it.
 * Every call into the list's work goes through RunReporting on the state's host, so a platform
 * error ends that command with its message while the window stays. The sort window closes once its
 * sort runs to its end, and the register-all window starts its work from a timer after its first
 * showing.
 */
#include "acquisition/ui/registered_list_windows.h"

#include "acquisition/registered_list.h"
#include "acquisition/ui/window_helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/clipboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace tilm {

namespace {

// The width the memo windows give their memo, the room around it, and the
// height the memo may take at most.
constexpr int kMemoWidth = 440;
constexpr int kMargin = 16;
constexpr int kMemoHeight = 360;

}  // namespace

// Each factory captures the state by pointer, so the state must outlive every window the table
// makes; each window gets the owner it is handed as its parent.
void AddRegisteredListWindows(WindowFactories &windows, ProgramState &state)
{
    ProgramState *s = &state;
    windows.insert(QStringLiteral("TDaysOthersDel"), [s](QWidget *owner) { return new TDaysOthersDel(*s, owner); });
    windows.insert(QStringLiteral("TDaysOthersInsert"),
                   [s](QWidget *owner) { return new TDaysOthersInsert(*s, owner); });
    windows.insert(QStringLiteral("TDaysOthersRename"),
                   [s](QWidget *owner) { return new TDaysOthersRename(*s, owner); });
    windows.insert(QStringLiteral("TDaysOthersExchange"),
                   [s](QWidget *owner) { return new TDaysOthersExchange(*s, owner); });
    windows.insert(QStringLiteral("TDaysOthersSeiretu"),
                   [s](QWidget *owner) { return new TDaysOthersSeiretu(*s, owner); });
    windows.insert(QStringLiteral("TDaysOthersAllistToMei"),
                   [s](QWidget *owner) { return new TDaysOthersAllistToMei(*s, owner); });
}

// ---------------------------------------------------------------- MeiAliWindow

MeiAliWindow::MeiAliWindow(ProgramState &state, QWidget *parent, const char *name, int memoTop)
    : QDialog(parent), state_(state)
{
    // The caption is the object name itself, for example "OthersDel" for the delete window.
    SetUpWindow(this, name, QString::fromLatin1(name));
    // The buttons sit 36 pixels above the memo; with memoTop 112 in the delete window they sit at
    // 76, below that window's labels, which end at 66.
    const int buttonTop = memoTop - 36;
    Button1 = MakeButton(this, "Button1", kMargin, buttonTop, QStringLiteral("実行"));
    Button2 = MakeButton(this, "Button2", kMargin + 88, buttonTop, QStringLiteral("中止"));
    // One Japanese face draws the digits too, so every line of the list is as
    // tall as the next.
    auto *memo = PlaceControl(new WholeLineMemo(this), "Memo1", kMargin, memoTop, kMemoWidth, kMemoHeight);
    memo->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The window's height follows the memo's fitted height rather than kMemoHeight: with memoTop
    // 112 and the full 360, the height is 112 + 360 + 16 = 488.
    const int memoHeight = memo->fitHeight(kMemoHeight);
    Memo1 = memo;
    // Only Button2 is wired here; each derived window connects Button1 to its own command.
    connect(Button2, &QPushButton::clicked, this, &MeiAliWindow::Button2Click);
    // The width is 440 + 2 * 16 = 472 for every memo window.
    setFixedSize(kMemoWidth + 2 * kMargin, memoTop + memoHeight + kMargin);
}

void MeiAliWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires again each time the window is shown after being hidden, so the list is
    // loaded only on the first showing.
    if (!shown_) {
        shown_ = true;
        // An empty command still ends in showList, which writes MeiAli.csv and loads it into
        // Memo1.
        run([] {});
    }
}

bool MeiAliWindow::run(const std::function<void()> &command)
{
    // showList runs even when the command was ended by an error, so the memo shows the list as it
    // stands after a failed command too; the result tells only whether the command itself
    // finished.
    const bool ran = RunReporting(*state_.host, command);
    showList();
    return ran;
}

// If the change throws, RunReporting ends it before the assignment, so changed stays false and the
// edits keep what was typed for correction.
void MeiAliWindow::runChange(const std::function<bool()> &change)
{
    bool changed = false;
    RunReporting(*state_.host, [&] { changed = change(); });
    if (!changed)
        return;
    // Edit2 is null in the delete window, hence the check before clearing it.
    Edit1->clear();
    if (Edit2)
        Edit2->clear();
    showList();
}

void MeiAliWindow::showList()
{
    // A failure to write or read MeiAli.csv is reported and leaves Memo1 as it was; the focus
    // still moves to Edit1, so every derived constructor must set Edit1 before the window is
    // shown.
    RunReporting(*state_.host, [this] {
        const QString path = MeiAliPath(state_);
        WriteMeiAliCsv(state_, path);
        // The memo is filled from the file just written, so it shows what is on disk.
        Memo1->setPlainText(ReadCp932Lines(path).join(QLatin1Char('\n')));
    });
    Edit1->setFocus();
}

// ---------------------------------------------------------------- TDaysOthersDel

TDaysOthersDel::TDaysOthersDel(ProgramState &state, QWidget *parent) : MeiAliWindow(state, parent, "OthersDel", 112)
{
    PlaceLabel(this, "Label1", QStringLiteral("コード"), kMargin, 18, 48);
    Edit1 = PlaceEdit(this, "Edit1", 64, 16, 96);
    PlaceLabel(this, "Label2", QStringLiteral("を削除します。"), 168, 18, 120);
    PlaceLabel(this, "Label3", QStringLiteral("全銘柄削除は0000を入力してください。株価データは削除されません。"), kMargin, 46,
               kMemoWidth);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersDel::Button1Click);
}

void TDaysOthersDel::Button1Click()
{
    // The code goes as typed; per the label, 0000 deletes every entry. Unlike the runChange
    // windows, the edit is cleared even when the delete fails.
    run([this] { DeleteFromRegisteredList(state_, Edit1->text()); });
    Edit1->clear();
}

// ---------------------------------------------------------------- TDaysOthersInsert

TDaysOthersInsert::TDaysOthersInsert(ProgramState &state, QWidget *parent)
    : MeiAliWindow(state, parent, "OthersInsert", 128)
{
    PlaceLabel(this, "Label1", captions::InsertLine, kMargin, 10, kMemoWidth);
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 32, kMemoWidth);
    Edit2 = PlaceEdit(this, "Edit2", kMargin, 62, 64);
    PlaceLabel(this, "Label2", captions::InsertPosition, 88, 64, 160);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersInsert::Button1Click);
}

void TDaysOthersInsert::Button1Click()
{
    // Button1 is disabled for the duration of the insert and enabled again afterwards, also after
    // a reported error.
    Button1->setEnabled(false);
    runChange([this] { return InsertRegisteredStock(state_, Edit1->text(), Edit2->text()); });
    Button1->setEnabled(true);
}

// ---------------------------------------------------------------- TDaysOthersRename

TDaysOthersRename::TDaysOthersRename(ProgramState &state, QWidget *parent)
    : MeiAliWindow(state, parent, "OthersRename", 128)
{
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 10, 64);
    PlaceLabel(this, "Label1", captions::RenameNumber, 88, 12, 280);
    PlaceLabel(this, "Label2", captions::RenameLine, kMargin, 40, kMemoWidth);
    Edit2 = PlaceEdit(this, "Edit2", kMargin, 62, kMemoWidth);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersRename::Button1Click);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copy1 = AddMenuItem(PopupMenu1, "Copy1", QStringLiteral("コピー"), this, &TDaysOthersRename::Copy1Click);
    Cut1 = AddMenuItem(PopupMenu1, "Cut1", QStringLiteral("切り取り"), this, &TDaysOthersRename::Cut1Click);
    N1 = AddMenuItem(PopupMenu1, "N1", QStringLiteral("張り付け"), this, &TDaysOthersRename::N1Click);
    // The memo's own context menu is replaced: a right click pops up PopupMenu1 at the click
    // point, mapped to screen coordinates.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); });
    // The menu's entries are re-enabled or disabled each time it is about to show; the call below
    // sets their first state.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TDaysOthersRename::OnPopup);
    OnPopup();
}

void TDaysOthersRename::OnPopup()
{
    const bool selected = Memo1->textCursor().hasSelection();
    Copy1->setEnabled(selected);
    Cut1->setEnabled(selected);
    // Paste is offered only while the clipboard holds text.
    N1->setEnabled(ClipboardHoldsText());
}

void TDaysOthersRename::Copy1Click()
{
    Memo1->copy();
}

void TDaysOthersRename::Cut1Click()
{
    Memo1->cut();
    // Cutting removes the selection, so the menu state is refreshed to disable copy and cut.
    OnPopup();
}

void TDaysOthersRename::N1Click()
{
    Memo1->paste();
}

void TDaysOthersRename::Button1Click()
{
    runChange([this] { return RenameRegisteredStock(state_, Edit1->text(), Edit2->text()); });
}

// ---------------------------------------------------------------- TDaysOthersExchange

TDaysOthersExchange::TDaysOthersExchange(ProgramState &state, QWidget *parent)
    : MeiAliWindow(state, parent, "OthersExchange", 84)
{
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 14, 64);
    PlaceLabel(this, "Label1", captions::MoveFrom, 88, 16, 80);
    Edit2 = PlaceEdit(this, "Edit2", 176, 14, 64);
    PlaceLabel(this, "Label2", captions::MoveTo, 248, 16, 120);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersExchange::Button1Click);
}

void TDaysOthersExchange::Button1Click()
{
    // The move uses run, not runChange: both edits keep their text, and the list is reloaded
    // whether or not the move happened.
    run([this] { MoveRegisteredStock(state_, Edit1->text(), Edit2->text()); });
}

// ---------------------------------------------------------------- TDaysOthersSeiretu

TDaysOthersSeiretu::TDaysOthersSeiretu(ProgramState &state, QWidget *parent) : QDialog(parent), state_(state)
{
    SetUpWindow(this, "OthersSeiretu", QStringLiteral("OthersSeiretu"));
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 16, 64);
    PlaceLabel(this, "Label1", captions::SortFirst, 88, 18, 56);
    Edit2 = PlaceEdit(this, "Edit2", 144, 16, 64);
    PlaceLabel(this, "Label2", captions::SortLast, 216, 18, 120);
    Button1 = MakeButton(this, "Button1", kMargin, 56, QStringLiteral("実行"));
    Button2 = MakeButton(this, "Button2", kMargin + 88, 56, QStringLiteral("中止"));
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersSeiretu::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
    setFixedSize(344, 96);
}

void TDaysOthersSeiretu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Edit1 is reset to 1 on every showing, not only the first, and the focus goes to Edit2.
    Edit1->setText(QStringLiteral("1"));
    Edit2->setFocus();
}

void TDaysOthersSeiretu::Button1Click()
{
    // The window closes only when the sort ran to its end; after a reported error it stays open
    // with the entries as typed.
    if (RunReporting(*state_.host, [this] { SortRegisteredList(state_, Edit1->text(), Edit2->text()); }))
        close();
}

// ---------------------------------------------------------------- TDaysOthersAllistToMei

TDaysOthersAllistToMei::TDaysOthersAllistToMei(ProgramState &state, QWidget *parent)
    : UpkeepDialog(state, parent, "OthersAllistToMei")
{
    Label1 = PlaceLabel(this, "Label1", QStringLiteral("AllistToMei実行中"), kMargin, 16, 328);
    ProgressBar1 = PlaceControl(new QProgressBar(this), "ProgressBar1", kMargin, 48, 328, 20);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    setFixedSize(360, 88);
}

void TDaysOthersAllistToMei::firstShown()
{
    // A zero-delay timer runs OnActivate once control is back in the event loop, so the show event
    // finishes before the work starts.
    QTimer::singleShot(0, this, &TDaysOthersAllistToMei::OnActivate);
}

// The registration has no stop: the window closes when it is done.
void TDaysOthersAllistToMei::OnActivate()
{
    if (RegisteredListFull(state_))
        return;  // stays open, nothing changed
    Label1->setText(QStringLiteral("AllistToMei実行中。しばらくお待ちください"));
    // Lets the new label text be drawn before the work holds the thread.
    state_.host->processEvents();
    // The upper bound is at least 1, so an empty master list gives a range of 0 to 1 instead of 0
    // to 0, which QProgressBar draws as a busy indicator.
    ProgressBar1->setRange(0, std::max(state_.master.AllistCount, 1));
    ProgressBar1->setValue(0);
    // runWork refuses a close for the duration of the work and reports a platform error in place
    // of throwing it.
    runWork([this] {
        // Each line moves the bar and lets events through so the bar is redrawn; a close asked
        // meanwhile is refused.
        RegisterAllFromMasterList(state_, [this](int line) {
            ProgressBar1->setValue(line);
            state_.host->processEvents();
        });
    });
    // The window is accepted whether the work finished or was ended by an error, since runWork's
    // result is not checked.
    accept();
}

}  // namespace tilm
