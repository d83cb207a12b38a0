#include "verification/ui/days_calc.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/find_dialog.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/off_thread.h"
#include "platform/ui/run_reporting.h"
#include "verification/calc_window.h"
#include "verification/ui/high_win_window.h"
#include "verification/ui/days_calc_mogi.h"
#include "verification/ui/kensho_dialogs.h"
#include "verification/priority_optimisation.h"
#include "verification/whole_capital.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tilm {

namespace {

QAction *AddBarItem(QMenuBar *bar, const char *name, const QString &caption)
{
    QAction *action = bar->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

TDaysCalc::TDaysCalc(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::StopRun, LongRun::OnEscape::Nothing)
{
    setObjectName(QStringLiteral("DaysCalc"));
    setWindowTitle(QStringLiteral("Calc"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *verify = MainMenu1->addMenu(QStringLiteral("検証"));
    AddMenuItem(verify, "N5", QStringLiteral("パーセント"), this, &TDaysCalc::N5Click);
    AddMenuItem(verify, "N6", QStringLiteral("日数"), this, &TDaysCalc::N6Click);
    AddMenuItem(verify, "N16", QStringLiteral("検証結果(％買)"), this, &TDaysCalc::N16Click);
    AddMenuItem(verify, "N17", QStringLiteral("検証結果(％売)"), this, &TDaysCalc::N17Click);
    QMenu *simulate = MainMenu1->addMenu(QStringLiteral("模擬売買"));
    AddMenuItem(simulate, "N10", QStringLiteral("優先順位買い(模擬売買全額)"), this, &TDaysCalc::N10Click);
    AddMenuItem(simulate, "N13", QStringLiteral("優先順位買い(成功率順位)"), this, &TDaysCalc::N13Click);
    AddMenuItem(simulate, "N7", QStringLiteral("優先順位売り(成功率順位)"), this, &TDaysCalc::N7Click);
    AddMenuItem(simulate, "N14", QStringLiteral("優先順位解除（買売）"), this, &TDaysCalc::N14Click);
    AddMenuItem(simulate, "N1", QStringLiteral("買指示順位"), this, &TDaysCalc::N1Click);
    AddMenuItem(simulate, "N2", QStringLiteral("売指示順位"), this, &TDaysCalc::N2Click);
    AddMenuItem(simulate, "N11", QStringLiteral("高勝率銘柄"), this, &TDaysCalc::N11Click);
    AddMenuItem(simulate, "N12", QStringLiteral("模擬売買買い(定額)"), this, &TDaysCalc::N12Click);
    AddMenuItem(simulate, "N8", QStringLiteral("模擬売買買い(全額)"), this, &TDaysCalc::N8Click);
    AddMenuItem(simulate, "N9", QStringLiteral("システム買い"), this, &TDaysCalc::N9Click);
    AddMenuItem(simulate, "N15", QStringLiteral("模擬売買売り(定額)"), this, &TDaysCalc::N15Click);
    AddMenuItem(simulate, "N19", QStringLiteral("システム売り"), this, &TDaysCalc::N19Click);
    connect(AddBarItem(MainMenu1, "kri1", QStringLiteral("その他検証")), &QAction::triggered, this, &TDaysCalc::kri1Click);
    connect(AddBarItem(MainMenu1, "Exit1", QStringLiteral("検索")), &QAction::triggered, this, &TDaysCalc::Exit1Click);
    connect(AddBarItem(MainMenu1, "N18", QStringLiteral("終了")), &QAction::triggered, this, &TDaysCalc::N18Click);

    // A verification shows millions of lines: the memo reads them back from the list.
    Memo1 = new LineMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setHost(state_.host);
    Memo1->setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 15));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFixedSize(938, 473);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    copy1 = AddMenuItem(PopupMenu1, "copy1", QStringLiteral("copy"), this, &TDaysCalc::copy1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this, &TDaysCalc::PopupMenu1Popup);
    progress_ = std::make_unique<ProgressLine>(*Memo1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(Memo1);
    HighWin.make = [this](QWidget *owner) { return new THighWin(state_, owner); };
    CalcOnCreate();
}

// On creation and on the first activation: the window's settings start again.
// Dialogs closed over the window do not reset them, so within one opening each
// command proposes what was entered last.
void TDaysCalc::CalcOnCreate()
{
    ::tilm::CalcOnCreate(state_);
    Memo1->clear();
    copy1->setEnabled(false);
}

void TDaysCalc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        CalcOnCreate();
    }
}

namespace {

// Shows a verification dialog; when it answers that its command runs, the
// command's checks give the run (or nothing). The checks save the settings line,
// which waits for the disk: they run off the window's thread.
template <typename Dialog>
std::optional<VerificationRequest> AskVerification(ProgramState &state, QWidget *owner,
                                                   std::optional<VerificationRequest> (*request)(ProgramState &))
{
    bool run = false;
    {
        Dialog dialog(state, owner);
        dialog.exec();
        run = dialog.answer().run;
    }
    if (!run)
        return std::nullopt;
    std::optional<VerificationRequest> asked;
    RunReporting(*state.host, [&] { RunOffThread([&] { asked = request(state); }); });
    return asked;
}

}  // namespace

void TDaysCalc::N5Click()
{
    runVerification([this] { return AskVerification<TDaysCalcKensho>(state_, this, PercentRequest); });
}

void TDaysCalc::N6Click()
{
    runVerification([this] { return AskVerification<TDaysCalcKensho2>(state_, this, DayCountRequest); });
}

void TDaysCalc::whileRunning(const std::function<void()> &run, bool clearFirst)
{
    MainMenu1->setEnabled(false);
    if (clearFirst)
        Memo1->clear();
    run_.run(*state_.host, run);
    MainMenu1->setEnabled(true);
}

namespace {

// The words of the window's menu item `item` of 検証.
QString VerifyItemText(const QWidget &window, const char *item)
{
    return window.findChild<QAction *>(QString::fromLatin1(item))->text();
}

// The way out that names the item of 検証 that shows a saved report.
QString ShownAgainBy(const QWidget &window, const char *item)
{
    return QStringLiteral("「検証」の「%1」で表示し直してください").arg(VerifyItemText(window, item));
}

}  // namespace

// The dialog, then the run: the memo gets each stock's lines as it is taken.
// Its lines are read back from the list; once another program has rewritten the
// list in place, they say so and how to see the result again: the saved report
// of a percent run, a new run of a day count (it keeps no report).
void TDaysCalc::runVerification(const std::function<std::optional<VerificationRequest>()> &ask)
{
    whileRunning([&] {
        const std::optional<VerificationRequest> request = ask();
        if (!request)
            return;
        if (request->kind == VerificationKind::Percent)
            Memo1->setShownAgain(ShownAgainBy(*this, request->side == TradeSide::Buy ? "N16" : "N17"));
        else
            Memo1->setShownAgain(QStringLiteral("「検証」の「%1」を実行し直してください").arg(VerifyItemText(*this, "N6")));
        VerificationOptions options;
        options.memo = Memo1->store();
        RunVerification(state_, *request, options);
    });
}

void TDaysCalc::N12Click() { runSimulation(SimulationRequest{TradeSide::Buy, SimModel::FixedAmount}); }
void TDaysCalc::N9Click() { runSimulation(SimulationRequest{TradeSide::Buy, SimModel::System}); }
void TDaysCalc::N15Click() { runSimulation(SimulationRequest{TradeSide::Sell, SimModel::FixedAmount}); }
void TDaysCalc::N19Click() { runSimulation(SimulationRequest{TradeSide::Sell, SimModel::System}); }

void TDaysCalc::askSimulationDialog()
{
    TDaysCalcMogi dialog(state_, this);
    dialog.exec();
}

// The part of a command after its dialog runs on a thread of its own, so the
// window repaints and a close reaches the run at once (it stops between two dates,
// or while the list is read, sorted and written).
void TDaysCalc::runOffThread(const std::function<void()> &part)
{
    const auto ended = qScopeGuard([this] { progress_->end(); });
    RunOffThread(part, [this] { takeInbox(); });
}

namespace {

// Whether lines joined by line ends and split again at them would come back as
// they are: the memo then takes them without the join and the split, which for
// a run's whole result (ten thousand lines) held the window's thread at its end.
bool TakenAsTheyAre(const QStringList &lines)
{
    for (const QString &line : lines) {
        // A CR at a line's end would make a CR LF with the join's line end.
        if (line.contains(QLatin1Char('\n')) || line.contains(QChar::ParagraphSeparator) || line.endsWith(QLatin1Char('\r')))
            return false;
    }
    return true;
}

// setPlainText and appendPlainText of the lines joined by line ends.
void ShowLines(LineMemo &memo, const QStringList &lines)
{
    if (TakenAsTheyAre(lines) && !(lines.size() == 1 && lines[0].isEmpty()))
        memo.setLines(lines);
    else
        memo.setPlainText(lines.join(QLatin1Char('\n')));
}
void AppendLines(LineMemo &memo, const QStringList &lines)
{
    if (TakenAsTheyAre(lines))
        memo.store()->append(lines);
    else
        memo.appendPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace

// The command's own lines take the progress line's place.
void TDaysCalc::takeInbox()
{
    QStringList lines;
    std::optional<QStringList> whole;
    {
        std::lock_guard lock(inbox_.mutex);
        lines.swap(inbox_.lines);
        whole.swap(inbox_.whole);
    }
    if (!whole && lines.isEmpty()) {
        progress_->show();
        return;
    }
    progress_->end();
    if (whole)
        ShowLines(*Memo1, *whole);
    if (!lines.isEmpty())
        AppendLines(*Memo1, lines);
}

namespace {

// Simulation options whose memo lines go to the window's inbox.
template <typename Inbox>
SimulationOptions InboxOptions(Inbox &inbox, const std::function<void(const std::function<void()> &)> &runner,
                               ProgressNote progress)
{
    SimulationOptions options;
    options.memo = [&inbox](const QStringList &lines) {
        std::lock_guard lock(inbox.mutex);
        inbox.lines += lines;
    };
    options.runner = runner;
    options.progress = std::move(progress);
    return options;
}

}  // namespace

void TDaysCalc::N8Click()
{
    whileRunning([&] {
        const SimulationOptions options = InboxOptions(
            inbox_, [this](const std::function<void()> &part) { runOffThread(part); }, progress_->note());
        const WholeCapitalOutcome outcome = RunWholeCapitalCommand(
            state_,
            [this] { askSimulationDialog(); },
            options);
        if (outcome.ran)
            ShowLines(*Memo1, outcome.memo);
    });
}

// The optimisation keeps the memo until its list is read: a cancelled dialog
// only adds the time lines. The memo shows the passes a few times a second. A
// stop during the passes leaves the order accepted so far in the priority file;
// the window is closed by then, so a message says so and names the file.
void TDaysCalc::N10Click()
{
    OptimisationOutcome outcome;
    whileRunning(
        [&] {
            OptimisationOptions options;
            options.show = [this](const QStringList &lines) {
                std::lock_guard lock(inbox_.mutex);
                inbox_.lines.clear();
                inbox_.whole = lines;
            };
            options.runner = [this](const std::function<void()> &part) { runOffThread(part); };
            options.progress = progress_->note();
            outcome = RunPriorityOptimisationCommand(
                state_,
                [this] { askSimulationDialog(); },
                options);
            if (outcome.replaces)
                ShowLines(*Memo1, outcome.memo);
            else
                for (const QString &line : outcome.memo)
                    Memo1->appendPlainText(line);
        },
        false);
    if (outcome.stopped && outcome.comparisons > 0 && run_.closeAsked())
        state_.host->message(OptimisationKeptNotice(state_));
}

// A simulation: its dialog, then the walk; the memo gets the trade lines in
// blocks and, at the end, its final form.
void TDaysCalc::runSimulation(const SimulationRequest &request)
{
    whileRunning([&] {
        const SimulationOptions options = InboxOptions(
            inbox_, [this](const std::function<void()> &part) { runOffThread(part); }, progress_->note());
        const SimulationOutcome outcome = RunSimulationCommand(
            state_, request,
            [this] { askSimulationDialog(); },
            options);
        if (outcome.ran)
            ShowLines(*Memo1, outcome.memo);
    });
}

// The report is shown from its top while its lines are still being found; the
// menu waits, and a close stops the reading.
void TDaysCalc::showSavedReport(TradeSide side)
{
    Memo1->setShownAgain(ShownAgainBy(*this, side == TradeSide::Buy ? "N16" : "N17"));
    Memo1->setFollowsEnd(false);
    whileRunning([&] { ShowSavedReport(state_, side, *Memo1->store()); }, false);
    Memo1->setFollowsEnd(true);
}

void TDaysCalc::N16Click() { showSavedReport(TradeSide::Buy); }
void TDaysCalc::N17Click() { showSavedReport(TradeSide::Sell); }

void TDaysCalc::N11Click() { OpenWindow(*state_.host, HighWin, this); }
void TDaysCalc::kri1Click() { OpenWindow(*state_.host, DaysCalcVariousCheck, this); }

void TDaysCalc::Exit1Click()
{
    if (!FindDialog1) {
        FindDialog1 = new FindDialog(this);
        FindDialog1->setFindText(QStringLiteral("12"));
        connect(FindDialog1, &FindDialog::find, this, &TDaysCalc::FindDialog1Find);
    }
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
}

void TDaysCalc::FindDialog1Find(const QString &what)
{
    const int hit = FindNext(*state_.host, state_.calcSettings.FindPos, *Memo1->store(), what);
    if (hit == 0)
        return;
    Memo1->setFocus();
    Memo1->setSelection(hit - 1, what.size());
}

void TDaysCalc::PopupMenu1Popup(const QPoint &at)
{
    copy1->setEnabled(Memo1->hasSelection());
    PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at));
}

void TDaysCalc::copy1Click()
{
    Memo1->copy();
}

void TDaysCalc::N18Click()
{
    close();
}

void TDaysCalc::closeEvent(QCloseEvent *event)
{
    if (FindDialog1)
        FindDialog1->hide();
    QDialog::closeEvent(event);
}

}  // namespace tilm
