/*
 * A dialog that edits the Allist file as plain text: it reads the file into a memo on its first
 * showing and writes it back on request or when closing. A menu bar and a context menu on the memo
 * share the same cut, copy, delete and paste handlers. The enabled state of their items is
 * recomputed when either menu is about to open and after each edit. Sorting, duplicate removal and
 * volume sorting are done by helpers on the memo's lines, and their result replaces the memo text.
 * Every close asks first through the three-button TSAVEWIN dialog and passes its answer to
 * ApplyExitAnswer.
 */
#include "program/ui/days_allist.h"

#include "program/allist_editor.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/text_order.h"
#include "platform/ui/controls.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/exit_answer.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/text_memo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tilm {

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

}  // namespace

// ---------------------------------------------------------------- TSAVEWIN

TSAVEWIN::TSAVEWIN(QWidget *parent) : QDialog(parent)
{
    // Object names are what findChild matches on; this is how the window tests find and click a
    // button by name.
    setObjectName(QStringLiteral("SAVEWIN"));
    setWindowTitle(QStringLiteral("終了確認"));
    // No close box: one of the three buttons ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    setFixedSize(287, 102);

    auto *label = new QLabel(QStringLiteral("終了しますか"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(PixelFont(QStringLiteral("Tahoma"), 15));
    label->move(103, 24);
    label->adjustSize();

    struct ButtonPlace { const char *name; const char *caption; int left, width; void (TSAVEWIN::*click)(); };
    const ButtonPlace buttons[] = {
        {"Button1", "保存して終了", 16, 81, &TSAVEWIN::Button1Click},
        {"Button2", "保存せずに終了", 103, 89, &TSAVEWIN::Button2Click},
        {"Button3", "終了しない", 198, 75, &TSAVEWIN::Button3Click},
    };
    for (const ButtonPlace &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(b.left, 64, b.width, 25);
        // Without auto-default, no button becomes the default when it takes focus, so pressing
        // Enter does not answer the dialog.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.click);
    }
}

void TSAVEWIN::showEvent(QShowEvent *event)
{
    // Reset on every showing, so any close without Button1 or Button2, Escape included, leaves 0.
    SaveAnswer = 0;
    QDialog::showEvent(event);
}

void TSAVEWIN::Button1Click()
{
    // The answers follow the captions: 1 saves and exits, 2 exits without saving, and 0 stays for
    // not exiting.
    SaveAnswer = 1;
    close();
}

void TSAVEWIN::Button2Click()
{
    SaveAnswer = 2;
    close();
}

void TSAVEWIN::Button3Click()
{
    close();
}

// ---------------------------------------------------------------- TDaysAllist

TDaysAllist::TDaysAllist(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), fontDialogFont_(PixelFont(QStringLiteral("Tahoma"), 11))
{
    setObjectName(QStringLiteral("DaysAllist"));
    setWindowTitle(QStringLiteral("Allist"));
    setFont(PixelFont(kGothic, 12));
    setSizeGripEnabled(true);

    memo_ = new TextMemo(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setFont(PixelFont(kGothic, 15));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With the custom policy the memo emits customContextMenuRequested instead of showing its
    // built-in menu. popup_ is shown at that point, mapped to global coordinates.
    memo_->setContextMenuPolicy(Qt::CustomContextMenu);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = menuBar_->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File1"));
    Save2 = AddMenuItem(file, "Save2", QStringLiteral("上書き保存"), this, &TDaysAllist::Save2Click);
    QMenu *edit = menuBar_->addMenu(QStringLiteral("編集"));
    edit->setObjectName(QStringLiteral("F21"));
    Cancel1 = AddMenuItem(edit, "Cancel1", QStringLiteral("取り消し"), this, &TDaysAllist::Cancel1Click);
    Copy2 = AddMenuItem(edit, "Copy2", QStringLiteral("コピー"), this, &TDaysAllist::CopyClick);
    Cut2 = AddMenuItem(edit, "Cut2", QStringLiteral("切り取り"), this, &TDaysAllist::CutClick);
    Delete1 = AddMenuItem(edit, "Delete1", QStringLiteral("削除"), this, &TDaysAllist::DeleteClick);
    Paste1 = AddMenuItem(edit, "Paste1", QStringLiteral("貼り付け"), this, &TDaysAllist::PasteClick);
    QMenu *view = menuBar_->addMenu(QStringLiteral("表示"));
    view->setObjectName(QStringLiteral("F31"));
    Font1 = AddMenuItem(view, "Font1", QStringLiteral("フォント"), this, &TDaysAllist::Font1Click);
    // A top-level menu-bar action with no submenu; it goes through close(), so it meets the same
    // exit dialog.
    Close1 = menuBar_->addAction(QStringLiteral("Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Close1, &QAction::triggered, this, &QWidget::close);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    Copy1 = AddMenuItem(popup_, "Copy1", QStringLiteral("コピー"), this, &TDaysAllist::CopyClick);
    Cut1 = AddMenuItem(popup_, "Cut1", QStringLiteral("切り取り"), this, &TDaysAllist::CutClick);
    del1 = AddMenuItem(popup_, "del1", QStringLiteral("削除"), this, &TDaysAllist::DeleteClick);
    N1 = AddMenuItem(popup_, "N1", QStringLiteral("貼り付け"), this, &TDaysAllist::PasteClick);
    N2 = AddMenuItem(popup_, "N2", QStringLiteral("中止"), this, &TDaysAllist::N2Click);
    N3 = AddMenuItem(popup_, "N3", QStringLiteral("ソート"), this, &TDaysAllist::N3Click);
    N4 = AddMenuItem(popup_, "N4", QStringLiteral("Ａｌｌｉｓｔダブり削除"), this, &TDaysAllist::N4Click);
    N5 = AddMenuItem(popup_, "N5", QStringLiteral("出来高ソート"), this, &TDaysAllist::N5Click);
    connect(memo_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popup_->popup(memo_->mapToGlobal(at)); });
    connect(popup_, &QMenu::aboutToShow, this, &TDaysAllist::OnPopUp);
    // The edit menu follows the memo the same way when it opens, so that its
    // items are never stale; the undo item follows what the memo can undo.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        OnPopUp();
        Paste1->setEnabled(ClipboardHoldsText());
        // Once enabled, the undo item stays enabled; the memo's undo state can only turn it on.
        Cancel1->setEnabled(Cancel1->isEnabled() || memo_->document()->isUndoAvailable());
    });

    // Creation: paste by the clipboard, the selection items by the (empty) memo.
    const bool clip = ClipboardHoldsText();
    N1->setEnabled(clip);
    Paste1->setEnabled(clip);
    const bool selected = memo_->textCursor().hasSelection();
    for (QAction *a : {Cut2, Copy2, Delete1, Cancel1})
        a->setEnabled(selected);

    resize(376, 423 + menuBar_->sizeHint().height());
}

void TDaysAllist::OnPopUp()
{
    N1->setEnabled(ClipboardHoldsText());
    followSelection();
}

void TDaysAllist::followSelection()
{
    // Covers the selection items of both menus; paste and undo are set by their own callers.
    const bool selected = memo_->textCursor().hasSelection();
    for (QAction *a : {Cut1, Copy1, del1, Cut2, Copy2, Delete1})
        a->setEnabled(selected);
}

void TDaysAllist::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loaded on the first showing only: coming back from the exit dialog or a
    // message must not throw the user's edits away.
    if (!loaded_) {
        // Set before loading, so a load that failed is not retried on a later showing.
        loaded_ = true;
        loadFile();
    }
    memo_->setFocus();
}

void TDaysAllist::loadFile()
{
    path_ = AllistPath(state_);
    // On a read failure RunReporting reports the error and the memo keeps its empty text, while
    // path_ is still set for saving.
    RunReporting(*state_.host, [this] { memo_->setPlainText(ReadCp932Lines(path_).join(QLatin1Char('\n'))); });
}

void TDaysAllist::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int top = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), top);
    // There is no layout, so the memo is placed by hand below the menu bar on every resize.
    memo_->setGeometry(8, top + 8, width() - 10, height() - top - 10);
}

int TDaysAllist::SAVEWIND()
{
    TSAVEWIN dialog(this);
    dialog.exec();
    return dialog.SaveAnswer;
}

void TDaysAllist::closeEvent(QCloseEvent *event)
{
    // Every close asks first; the event, the answer and save, as the action that saves, go
    // together to ApplyExitAnswer.
    ApplyExitAnswer(event, SAVEWIND(), [this] { return save(); });
}

void TDaysAllist::reject()
{
    // QDialog's own reject would hide the dialog without a close event; routing Escape through
    // close() makes it ask as well.
    close();
}

bool TDaysAllist::save()
{
    return RunReporting(*state_.host,
                        [this] { AllistEditorSave(state_, path_, AllistMemoLines(memo_->toPlainText())); });
}

void TDaysAllist::replaceLines(const QStringList &lines)
{
    // setPlainText clears the memo's undo history, so a sort or a duplicate removal cannot be
    // undone with the undo item.
    memo_->setPlainText(lines.join(QLatin1Char('\n')));
    memo_->setFocus();
}

void TDaysAllist::Save2Click()
{
    save();
}

void TDaysAllist::Cancel1Click()
{
    memo_->undo();
}

void TDaysAllist::CopyClick()
{
    memo_->copy();
}

void TDaysAllist::CutClick()
{
    memo_->cut();
    Cancel1->setEnabled(true);
    followSelection();
}

void TDaysAllist::DeleteClick()
{
    // The cursor copy still refers to the memo's document, so removing its selection edits the
    // memo.
    memo_->textCursor().removeSelectedText();
    Cancel1->setEnabled(true);
    followSelection();
}

void TDaysAllist::PasteClick()
{
    memo_->paste();
    Cancel1->setEnabled(true);
}

void TDaysAllist::Font1Click()
{
    bool chosen = false;
    // The dialog starts from the last font chosen, Tahoma 11 at first, not from the memo's current
    // font.
    const QFont font = QFontDialog::getFont(&chosen, fontDialogFont_, this, QString(),
                                            QFontDialog::DontUseNativeDialog);
    if (chosen)
        fontDialogFont_ = font;
    memo_->setFont(font);  // cancelled: the font the dialog started with
}

void TDaysAllist::N3Click()
{
    // This sort runs without RunReporting, unlike the other two list actions.
    replaceLines(SortTextLines(AllistMemoLines(memo_->toPlainText())));
}

void TDaysAllist::N4Click()
{
    RunReporting(*state_.host, [this] {
        // An empty result leaves the memo untouched.
        if (const auto lines = AllistRemoveDuplicates(*state_.host, AllistMemoLines(memo_->toPlainText())))
            replaceLines(*lines);
    });
}

void TDaysAllist::N5Click()
{
    RunReporting(*state_.host, [this] { replaceLines(AllistSortByVolume(AllistMemoLines(memo_->toPlainText()))); });
}

}  // namespace tilm
