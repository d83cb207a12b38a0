/*
 * Builds the quote download windows and the exchange check window, and puts their factories into
 * the program's window table. StoppableRunDialog gives both a LongRun whose close request is
 * handed to the running work as its stop test, plus postClose for closing after the current
 * handler. QuoteWindowBase owns the start and stop buttons and leaves the two text boxes to its
 * subclasses: each constructor points progress_ and failures_ at its own memos, which start() then
 * fills through the callbacks it hands to StartQuoteRun. TDaysOthersPit runs DaysOthersPitCheck
 * the same way, reporting lines into its memo and a time text into its edit.
 */
#include "acquisition/ui/quote_windows.h"

#include "acquisition/ui/window_helpers.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "platform/http.h"
#include "program/ui/program_windows.h"
#include "platform/ui/text_memo.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace tilm {

namespace {

// Every box is 600 wide inside a 16-pixel margin on each side, so the quote windows are 632 wide.
constexpr int kMargin = 16;
constexpr int kBoxWidth = 600;

QPlainTextEdit *PlaceMemo(QWidget *parent, const char *name, int top, int height)
{
    auto *memo = PlaceControl(new TextMemo(parent), name, kMargin, top, kBoxWidth, height);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Fixed pitch: the progress lines pad their columns with blanks.
    memo->setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 12));
    return memo;
}

// Moves the cursor to the end after appending and scrolls to it, so the newest progress line stays
// in view even if the user has scrolled or clicked elsewhere.
void AddEntry(QPlainTextEdit *box, const QString &text)
{
    box->appendPlainText(text);
    box->moveCursor(QTextCursor::End);
    box->ensureCursorVisible();
}

}  // namespace

void AddQuoteWindows(ProgramWindows &windows, ProgramState &state, HttpClient &http)
{
    // The factories capture these pointers, so state and http must outlive every window the
    // factories make.
    ProgramState *s = &state;
    HttpClient *h = &http;
    windows.FGetYahooY1.make = [s, h](QWidget *owner) { return new TFGetYahooY1(*s, *h, owner); };
    windows.FGetYahooY2.make = [s, h](QWidget *owner) { return new TFGetYahooY2(*s, *h, owner); };
    windows.FGetYahooY3.make = [s, h](QWidget *owner) { return new TFGetYahooY3(*s, *h, owner); };
    windows.Maintenance.insert(QStringLiteral("TDaysOthersPit"),
                               [s, h](QWidget *owner) { return new TDaysOthersPit(*s, *h, owner); });
}

// ---------------------------------------------------------------- StoppableRunDialog

StoppableRunDialog::StoppableRunDialog(ProgramState &state, HttpClient &http, QWidget *parent)
    : QDialog(parent), state_(state), http_(http), run_(*this, LongRun::OnClose::AfterRun)
{
}

void StoppableRunDialog::postClose()
{
    // Queued, so the close is handled by the event loop after the current click handler and its
    // run have returned, not from inside them.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- quote windows

QuoteWindowBase::QuoteWindowBase(ProgramState &state, HttpClient &http, QWidget *parent, const char *name,
                                 QuoteWindow window)
    : StoppableRunDialog(state, http, parent), window_(window)
{
    SetUpWindow(this, name, QStringLiteral("KorselV5"));
    btnStart = MakeButton(this, "btnStart", kMargin, 12, QStringLiteral("開始(&S)"));
    btnStop = MakeButton(this, "btnStop", kMargin + 88, 12, QStringLiteral("中止（&E)"));
    connect(btnStart, &QPushButton::clicked, this, &QuoteWindowBase::btnStartClick);
    connect(btnStop, &QPushButton::clicked, this, &QuoteWindowBase::btnStopClick);
    setFixedSize(kBoxWidth + 2 * kMargin, 470);
}

void QuoteWindowBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Setup happens on the first show only; later shows keep the boxes and buttons as they are.
    // progress_ and failures_ are set by the subclass constructor, so they exist by now.
    if (shown_)
        return;
    shown_ = true;
    progress_->clear();
    // Y2 keeps its failure box at the first show; the other windows clear it.
    if (window_ != QuoteWindow::Y2)
        failures_->clear();
    enableButtons(true);
    // The table is read once the window is on the screen, so that a missing file's
    // message stands over it.
    QTimer::singleShot(0, this, [this] { RunReporting(*state_.host, [this] { LoadAllistCsv(state_); }); });
}

void QuoteWindowBase::enableButtons(bool enabled)
{
    btnStart->setEnabled(enabled);
    btnStop->setEnabled(enabled);
}

void QuoteWindowBase::start(bool regional)
{
    enableButtons(false);
    progress_->clear();
    failures_->clear();
    const QuoteRunBoxes boxes{[this](const QString &entry) { AddEntry(progress_, entry); },
                              [this](const QString &line) { failures_->appendPlainText(line); },
                              [this] { return run_.closeAsked(); }};
    bool close = false;
    run_.run(*state_.host, [&] { close = StartQuoteRun(state_, http_, window_, regional, boxes); });
    // After a close was asked the window is on its way out, so no widget is touched or re-enabled.
    if (run_.closeAsked())
        return;  // closed during the run
    progress_->setFocus();
    // close is StartQuoteRun's answer; a true answer closes the window through the event loop
    // rather than from inside this call.
    if (close)
        postClose();
    else
        enableButtons(true);  // after an error the user may try again or close
}

TFGetYahooY2::TFGetYahooY2(ProgramState &state, HttpClient &http, QWidget *parent)
    : QuoteWindowBase(state, http, parent, "FGetYahooY2", QuoteWindow::Y2)
{
    Button1 = MakeButton(this, "Button1", kMargin + 176, 12, QStringLiteral("地方Get"));
    connect(Button1, &QPushButton::clicked, this, &TFGetYahooY2::Button1Click);
    // The same memos go under their form names and under the base's progress_ and failures_, which
    // start() writes to.
    Memo1 = progress_ = PlaceMemo(this, "Memo1", 48, 300);
    Memo2 = failures_ = PlaceMemo(this, "Memo2", 356, 100);
}

void TFGetYahooY2::enableButtons(bool enabled)
{
    QuoteWindowBase::enableButtons(enabled);
    Button1->setEnabled(enabled);
}

TFGetYahooY3::TFGetYahooY3(ProgramState &state, HttpClient &http, QWidget *parent)
    : TFGetYahooY3(state, http, parent, "FGetYahooY3", QuoteWindow::Y3)
{
}

TFGetYahooY3::TFGetYahooY3(ProgramState &state, HttpClient &http, QWidget *parent, const char *name,
                           QuoteWindow window)
    : QuoteWindowBase(state, http, parent, name, window)
{
    RichEdit1 = progress_ = PlaceMemo(this, "RichEdit1", 48, 300);
    Memo1 = failures_ = PlaceMemo(this, "Memo1", 356, 100);
}

TFGetYahooY1::TFGetYahooY1(ProgramState &state, HttpClient &http, QWidget *parent)
    : TFGetYahooY3(state, http, parent, "FGetYahooY1", QuoteWindow::Y1)
{
}

// ---------------------------------------------------------------- TDaysOthersPit

TDaysOthersPit::TDaysOthersPit(ProgramState &state, HttpClient &http, QWidget *parent)
    : StoppableRunDialog(state, http, parent)
{
    SetUpWindow(this, "DaysOthersPit", QStringLiteral("OthersPit"));
    Label1 = PlaceLabel(this, "Label1", QStringLiteral("全銘柄の取引所のチェックをしますか？"), kMargin, 16, 320);
    Button1 = MakeButton(this, "Button1", kMargin, 44, QStringLiteral("する"));
    PlaceLabel(this, "LabeledEdit1Label", QStringLiteral("時刻"), kMargin, 80, 120);
    LabeledEdit1 = PlaceEdit(this, "LabeledEdit1", kMargin, 100, 320);
    Memo1 = PlaceControl(new TextMemo(this), "Memo1", kMargin, 132, 440, 240);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersPit::Button1Click);
    setFixedSize(440 + 2 * kMargin, 388);
}

void TDaysOthersPit::Button1Click()
{
    Memo1->setPlainText(QStringLiteral("銘柄の取引所データを更新しています"));
    Button1->setEnabled(false);
    const MarketCheckBoxes boxes{[this](const QString &line) { Memo1->appendPlainText(line); },
                                 [this](const QString &text) { LabeledEdit1->setText(text); },
                                 [this] { return run_.closeAsked(); }};
    // A close during the check stops it (QuoteRunEnd::Stopped) and closes the window.
    const bool ran = run_.run(*state_.host, [&] { DaysOthersPitCheck(state_, http_, boxes); });
    // A run that returns true leaves Button1 disabled; only a false result without a close turns
    // it back on.
    if (!ran && !run_.closeAsked())
        Button1->setEnabled(true);  // the changes so far are saved; the user may go on
}

}  // namespace tilm
