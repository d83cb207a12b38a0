/*
 * Builds the fixed aqua main window and ties each button to a slot of ProgramWindows, opened
 * modally through OpenWindow. Construction lays out the controls, gives the record,
 * maintenance-menu, input and chart slots their factories, then runs VoskMainCreateState and
 * VoskMainCreateFinish. The first show queues OnVoskMainActive, which runs the activation logic
 * with a ChainWindows set of callbacks for opening windows. The command line works through a
 * MainWindowView: the controls are copied into it, VoskEditEnter changes it, and showView writes
 * it back before anything is spoken.
 */
#include "program/ui/main_window.h"

#include "program/auto_chain.h"
#include "program/command_line.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "chart/ui/chart_window.h"
#include "platform/ui/controls.h"
#include "input/ui/days_input.h"
#include "program/ui/days_others.h"
#include "program/start_up.h"
#include "program/ui/record_window.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/text_memo.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace tilm {

namespace {

// Stays in VoskLabel whenever GreetingOfHhmmss gives an empty text; the tests expect this at
// exactly 12:00:00 and 18:00:00.
const QString kDesignPrompt = QStringLiteral("何をしますか？");

}  // namespace

// The maximize button is left out of the flags; together with setFixedSize, the window cannot be
// resized.
TPVoskDays::TPVoskDays(ProgramState &state, const QString &caption, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      state_(state)
{
    buildControls();
    // These factories capture this. The menu and chart factories read windows_.Maintenance when a
    // window is made, so entries added after construction still reach them. DaysCalc,
    // DaysDivination and the three FGetYahooY slots get no factory here.
    windows_.DaysRecord.make = [this](QWidget *owner) { return new TDaysRecord(state_, owner); };
    windows_.DaysOthers.make = [this](QWidget *owner) { return new TDaysOthers(state_, windows_.Maintenance, owner); };
    windows_.DaysInput.make = [this](QWidget *owner) { return new TDaysInput(state_, owner); };
    windows_.DaysDisp.make = [this](QWidget *owner) {
        auto *chart = new TDaysDisp(state_, owner);
        chart->setMaintenanceWindows(windows_.Maintenance);
        return chart;
    };
    // This must run after buildControls, because it moves Button3 and fills Image1, VoskLabel and
    // Memo1.
    VoskMainCreate(caption);
}

void TPVoskDays::buildControls()
{
    setObjectName(QStringLiteral("PVoskDays"));
    setFixedSize(491, 487);
    move(400, 35);
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 15));
    QPalette aqua = palette();
    aqua.setColor(QPalette::Window, QColor(0, 255, 255));
    setPalette(aqua);
    setAutoFillBackground(true);

    // setScaledContents stretches any loaded picture to the 475x305 area.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 8, 475, 305);
    Image1->setScaledContents(true);

    VoskLabel = new QLabel(kDesignPrompt, this);
    VoskLabel->setObjectName(QStringLiteral("VoskLabel"));
    VoskLabel->move(32, 405);
    VoskLabel->adjustSize();

    Label1 = new QLabel(QStringLiteral("ＴＯＲＶＥＬＤ"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTextColour(Label1, Qt::blue);
    Label1->move(184, 455);
    Label1->adjustSize();

    VoskEdit = new QLineEdit(this);
    VoskEdit->setObjectName(QStringLiteral("VoskEdit"));
    VoskEdit->setGeometry(32, 426, 427, 23);
    connect(VoskEdit, &QLineEdit::returnPressed, this, &TPVoskDays::VoskEditOnKeyPress);

    VoskDisp = MakeButton(this, "VoskDisp", 32, 331, QStringLiteral("Disp"));
    VoskCalc = MakeButton(this, "VoskCalc", 152, 331, QStringLiteral("Calc"));
    Button2 = MakeButton(this, "Button2", 272, 331, QStringLiteral("Divin"));
    VoskOthers = MakeButton(this, "VoskOthers", 384, 331, QStringLiteral("Others"));
    VoskInput = MakeButton(this, "VoskInput", 152, 368, QStringLiteral("Input"));
    Button1 = MakeButton(this, "Button1", 272, 368, QStringLiteral("DownLoad"));

    // The memo lies over every button it covers except "Record" and "End"; "End"
    // lies exactly over "DownLoad" (moved aside in the "Vosk" editions).
    Memo1 = new TextMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 264, 475, 135);
    Memo1->setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 15));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button4 = MakeButton(this, "Button4", 32, 368, QStringLiteral("Record"));
    Button3 = MakeButton(this, "Button3", 272, 368, QStringLiteral("End"));
    // The raises in this order give the stacking described above; raising Memo1 last would bury
    // Record and End under it.
    Memo1->raise();
    Button4->raise();
    Button3->raise();

    Timer1 = new QTimer(this);  // started by the command "TO"; it has no action
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(VoskInput, &QPushButton::clicked, this, &TPVoskDays::VoskInputClick);
    connect(VoskCalc, &QPushButton::clicked, this, &TPVoskDays::VoskCalcClick);
    connect(VoskOthers, &QPushButton::clicked, this, &TPVoskDays::VoskOthersClick);
    connect(VoskDisp, &QPushButton::clicked, this, &TPVoskDays::VoskDispClick);
    connect(Button1, &QPushButton::clicked, this, &TPVoskDays::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPVoskDays::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TPVoskDays::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TPVoskDays::Button4Click);
    // Focus starts in the command line, so Enter reaches VoskEditOnKeyPress without a click.
    VoskEdit->setFocus();
}

void TPVoskDays::VoskMainCreate(const QString &caption)
{
    setWindowTitle(caption);
    RunReporting(*state_.host, [&] { VoskMainCreateState(state_, caption); });
    // Only the first four characters are compared, so a caption such as VoskI also matches. End
    // then moves to x 384, the column of Others, which uncovers DownLoad.
    if (caption.left(4) == QLatin1String("Vosk"))
        Button3->move(384, Button3->y());

    // Hidden at start; only a view with memoVisible set shows it again.
    Memo1->hide();
    const QString picture = ResolvePath(state_.folders.RootFolder, names::Zaimu + QStringLiteral("/Morvec.bmp"));
    // A missing picture leaves Image1 empty instead of failing.
    if (QFileInfo::exists(picture))
        Image1->setPixmap(QPixmap(picture));

    const QString greeting = GreetingOfHhmmss(ClockHhmmss(*state_.clock));
    // An empty greeting keeps the prompt set in buildControls.
    if (!greeting.isEmpty()) {
        VoskLabel->setText(greeting);
        VoskLabel->adjustSize();
    }
    // Pending events are handled before the finishing step, so the controls set above are laid out
    // and painted first.
    state_.host->processEvents();
    RunReporting(*state_.host, [&] { VoskMainCreateFinish(state_); });
}

void TPVoskDays::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // activated_ limits this to the first show. The call is queued, so it runs only after the show
    // event has returned and the event loop runs again.
    if (!activated_) {
        activated_ = true;
        QMetaObject::invokeMethod(this, &TPVoskDays::OnVoskMainActive, Qt::QueuedConnection);
    }
}

void TPVoskDays::OnVoskMainActive()
{
    state_.host->processEvents();
    VoskEdit->clear();
    // Stops the timer that the TO command may have started.
    Timer1->stop();
    RunReporting(*state_.host, [&] {
        const QString greeting = OnVoskMainActiveState(state_, chainWindows());
        // Speech only happens when the activation logic returns a nonempty greeting.
        if (!greeting.isEmpty())
            state_.host->speak(greeting);
    });
}

ChainWindows TPVoskDays::chainWindows()
{
    ChainWindows w;
    // A class name that byClass does not know yields null and is ignored.
    w.openQuote = [this](const QString &className) {
        if (WindowSlot *slot = windows_.byClass(className))
            open(*slot);
    };
    w.openInput = [this] { open(windows_.DaysInput); };
    w.openChart = [this] { open(windows_.DaysDisp); };
    // msleep blocks the GUI thread; no events are handled while it waits.
    w.wait = [](int milliseconds) { QThread::msleep(milliseconds); };
    return w;
}

MainWindowView TPVoskDays::view() const
{
    MainWindowView v;
    v.label = VoskLabel->text();
    v.command = VoskEdit->text();
    v.memoVisible = !Memo1->isHidden();
    const QString memo = Memo1->toPlainText();
    // An empty memo gives no lines rather than one empty line, because splitting an empty string
    // yields one element; showView joins them back the same way.
    v.memo = memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n'));
    v.endVisible = !Button3->isHidden();
    v.recordVisible = !Button4->isHidden();
    v.divinVisible = !Button2->isHidden();
    v.timerRunning = Timer1->isActive();
    return v;
}

void TPVoskDays::showView(const MainWindowView &v)
{
    VoskLabel->setText(v.label);
    VoskLabel->adjustSize();
    VoskEdit->setText(v.command);
    Memo1->setPlainText(v.memo.join(QLatin1Char('\n')));
    Memo1->setVisible(v.memoVisible);
    Button3->setVisible(v.endVisible);
    Button4->setVisible(v.recordVisible);
    Button2->setVisible(v.divinVisible);
    // showView can start the timer but never stops it, so a view with timerRunning false leaves a
    // running timer alone.
    if (v.timerRunning && !Timer1->isActive())
        Timer1->start();
}

void TPVoskDays::VoskEditOnKeyPress()
{
    // The view is a copy. VoskEditEnter edits it and fills utterances, and the scope guard writes
    // it back even when the body throws out to RunReporting.
    MainWindowView v = view();
    QStringList utterances;
    const bool ran = RunReporting(*state_.host, [&] {
        // The view is shown before a message, so the box stands over the new state.
        const auto show = qScopeGuard([&] { showView(v); });
        VoskEditEnter(state_, v, utterances);
    });
    // When RunReporting gives false, nothing is spoken.
    if (!ran)
        return;
    state_.host->processEvents();  // the prompt is shown before it is spoken
    for (const QString &text : utterances)
        state_.host->speak(text);
}

// Every window is opened with this window as its owner.
void TPVoskDays::open(WindowSlot &slot)
{
    OpenWindow(*state_.host, slot, this);
}

void TPVoskDays::VoskInputClick() { open(windows_.DaysInput); }
void TPVoskDays::VoskCalcClick() { open(windows_.DaysCalc); }
void TPVoskDays::VoskOthersClick() { open(windows_.DaysOthers); }
void TPVoskDays::VoskDispClick() { open(windows_.DaysDisp); }
void TPVoskDays::Button2Click() { open(windows_.DaysDivination); }
void TPVoskDays::Button4Click() { open(windows_.DaysRecord); }

void TPVoskDays::Button1Click()
{
    // The download chain opens its windows through the same ChainWindows callbacks as activation.
    RunReporting(*state_.host, [&] { RunDownloadChain(state_, chainWindows()); });
}

void TPVoskDays::Button3Click()
{
    close();
}

}  // namespace tilm
