#include "input/ui/days_input.h"

#include "input/daily_input.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/ui/controls.h"
#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace tilm {

TDaysInput::TDaysInput(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::AfterRun)
{
    setObjectName(QStringLiteral("Input"));
    setWindowTitle(QStringLiteral("Input"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));
    setFixedSize(340, 420);

    Label1 = PlaceControl(new QLabel(QStringLiteral("日付"), this), "Label1", 16, 16, 40, 22);
    Edit1 = PlaceControl(new QLineEdit(this), "Edit1", 56, 16, 90, 22);
    Label3 = PlaceControl(new QLabel(QStringLiteral("日番号"), this), "Label3", 176, 16, 56, 22);
    Label2 = PlaceControl(new QLabel(this), "Label2", 236, 16, 80, 22);
    RadioButton1 = PlaceControl(new QRadioButton(QStringLiteral("試入力"), this), "RadioButton1", 16, 50, 100, 22);
    RadioButton2 = PlaceControl(new QRadioButton(QStringLiteral("確定入力"), this), "RadioButton2", 126, 50, 110, 22);
    Button1 = PlaceControl(new QPushButton(QStringLiteral("データ読込"), this), "Button1", 16, 84, 96, 28);
    Button2 = PlaceControl(new QPushButton(QStringLiteral("実行"), this), "Button2", 122, 84, 96, 28);
    Button3 = PlaceControl(new QPushButton(QStringLiteral("終了"), this), "Button3", 228, 84, 96, 28);
    // Beside the kinds, where the window has room; only while a kept day is shown.
    discardKept_ = PlaceControl(new QPushButton(QStringLiteral("控えを破棄"), this), "DiscardKept", 240, 48, 84, 26);
    discardKept_->hide();
    for (QPushButton *button : {Button1, Button2, Button3, discardKept_})
        button->setAutoDefault(false);
    auto *memo = PlaceControl(new TextMemo(this), "Memo1", 16, 124, 308, 280);
    memo->setLongerTextWay(QStringLiteral("その日のデータは、日付を入れてからデータ読込で、その日のファイルから読み込んでください。"));
    Memo1 = memo;
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(Button1, &QPushButton::clicked, this, &TDaysInput::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDaysInput::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);
    connect(discardKept_, &QPushButton::clicked, this, &TDaysInput::discardKeptClick);
    connect(Edit1, &QLineEdit::textEdited, this, &TDaysInput::Edit1Change);
    connect(RadioButton1, &QRadioButton::clicked, this, &TDaysInput::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TDaysInput::RadioButton2OnClick);
    connect(Timer1, &QTimer::timeout, this, &TDaysInput::Timer1Timer);
}

// The input's setup runs once, when the window is first shown (a message box
// closing over it does not run it again).
void TDaysInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        onActivate();
    }
}

void TDaysInput::onActivate()
{
    RunReporting(*state_.host, [this] { BeginDailyInput(state_); });
    resetDay();
    (DefinitiveByDefault(*state_.clock) ? RadioButton2 : RadioButton1)->setChecked(true);
    // The chain inputs the day it has just read; a kept input waits for the user
    // (the chain looks at it when it has read its day). A kept file that holds
    // no day costs nothing here: no wait, no word.
    if (state_.chain.RunStepAuto != 5) {
        RunReporting(*state_.host, [this] {
            if (const std::optional<TypedDay> kept = KeptDayNamingFaults(state_))
                showKeptInput(*kept);
        });
    }
    Timer1->start();
}

// What a refused input kept, back on screen as it was typed: 実行 inputs it where
// the calendar takes it, データ読込 reads a day file instead, 控えを破棄 discards it.
void TDaysInput::showKeptInput(const TypedDay &kept)
{
    keptDay_ = kept;
    (keptDay_->trial ? RadioButton1 : RadioButton2)->setChecked(true);
    Edit1->setText(keptDay_->dateText);
    Memo1->setPlainText(keptDay_->dayText.join(QLatin1Char('\n')));
    discardKept_->show();
    keptShown_ = true;
    dayHeld_ = true;
    judgeRun();
    // Said once the window stands on screen with the day in it, which the words point at.
    QTimer::singleShot(0, this, [this, notice = KeptInputNotice(state_, *keptDay_)] { state_.host->message(notice); });
}

// The kept day goes once the user says so; a memo that shows it is emptied, and
// a day must be read before 実行.
void TDaysInput::discardKeptClick()
{
    if (!keptDay_ || !state_.host->askYesNoTitled(KeptDiscardQuestion(state_, *keptDay_), QStringLiteral("控えを破棄"), false))
        return;
    if (!RunReporting(*state_.host, [this] { DropKeptInput(state_, *keptDay_); }))
        return;
    keptDay_.reset();
    discardKept_->hide();
    if (keptShown_) {
        Memo1->clear();
        resetDay();
    } else {
        judgeRun();
    }
}

// Today's date and the position the day goes to; the day must be read again before 実行.
void TDaysInput::resetDay()
{
    Edit1->setText(TodayYymmdd(*state_.clock));
    state_.dates.CurDay = InputDayPosition(state_.dates);
    Label2->setText(QString::number(state_.dates.CurDay));
    Button1->setEnabled(true);
    keptShown_ = false;
    dayHeld_ = false;
    judgeRun();
}

// The day as the boxes and the memo hold it now.
TypedDay TDaysInput::typedDay() const
{
    return TypedDay{RadioButton1->isChecked(), Edit1->text(), Memo1->toPlainText().split(QLatin1Char('\n'))};
}

// 実行 once the memo holds a day. While a kept day waits, the kept day shown
// or a day read in its place, 実行 is what the calendar says of the day as the
// boxes hold it, on every edit of the date: a date typed over the kept one is
// judged as typed, and putting a date it takes back brings 実行 back. The
// button's tip says why it is off, and nothing while it is on.
void TDaysInput::judgeRun()
{
    const QString refusal = dayHeld_ && keptDay_ ? CalendarRefusal(state_, typedDay()) : QString();
    Button2->setEnabled(dayHeld_ && refusal.isEmpty());
    Button2->setToolTip(refusal);
}

void TDaysInput::Edit1Change()
{
    judgeRun();
}

// A kind chosen while the kept day is shown is the kept day's kind typed over,
// judged as a date typed over is; else the day must be read again.
void TDaysInput::kindClicked()
{
    if (keptShown_)
        judgeRun();
    else
        resetDay();
}

void TDaysInput::RadioButton1Click()
{
    kindClicked();
}

void TDaysInput::RadioButton2OnClick()
{
    kindClicked();
}

bool TDaysInput::loadDayText()
{
    if (!RunReporting(*state_.host,
                      [this] { Memo1->setPlainText(ReadDayText(state_, Edit1->text()).join(QLatin1Char('\n'))); }))
        return false;
    Button1->setEnabled(false);
    keptShown_ = false;
    dayHeld_ = true;
    judgeRun();
    return true;
}

void TDaysInput::Button1Click()
{
    loadDayText();
}

void TDaysInput::Button2Click()
{
    runInput(RunBy::User);
}

void TDaysInput::Timer1Timer()
{
    if (run_.running() || state_.chain.RunStepAuto != 5)
        return;
    state_.chain.RunStepAuto = 6;
    Timer1->stop();
    if (loadDayText())
        runInput(RunBy::Chain);
}

// A day read or typed is judged beside the kept file as it stands when it runs,
// not only as the window found it when it opened: a day kept since (by another
// program refused beside this one) waits as well. A day put in under the kept
// day's date or a later one leaves it no plain way in: the user says so first;
// the chain stops there with a word and the window closes, the input not
// completed, and the next Input shows the kept day. A kept file that cannot be
// read stops the chain too (said by its reader), the day left read in the
// window; the user was told of it when the window opened. False where the
// input does not go on.
bool TDaysInput::goesOnBesideTheKeptDay(const TypedDay &typed, RunBy by)
{
    std::optional<TypedDay> now;
    if (!RunReporting(*state_.host, [&] { now = by == RunBy::Chain ? KeptDayNamingFaults(state_) : KeptDaySkippingFaults(state_); }))
        return false;
    keptDay_ = now;
    discardKept_->setVisible(keptDay_.has_value());
    if (!keptDay_)
        return true;
    if (by == RunBy::User) {
        const QString question = KeptDayOvertakenQuestion(state_, *keptDay_, typed);
        return question.isEmpty() || state_.host->askYesNoTitled(question, QStringLiteral("実行"), false);
    }
    const QString stop = KeptDayStopsTheChain(state_, *keptDay_, typed);
    if (stop.isEmpty())
        return true;
    state_.host->message(stop);
    reject();
    return false;
}

void TDaysInput::runInput(RunBy by)
{
    bool ok = false;
    state_.dates.CurDay = Label2->text().toInt(&ok);
    if (!ok || !ChooseInputDate(state_, RadioButton1->isChecked(), Edit1->text()))
        return;
    const TypedDay typed = typedDay();
    if (!keptShown_ && !goesOnBesideTheKeptDay(typed, by))
        return;
    if (by == RunBy::User)
        Button2->setEnabled(false);
    setRunning(true);
    const InputProgress progress = [this](int entry) { Memo1->setPlainText(QString::number(entry)); };
    // Only the kept day itself, input, takes its file away, or a day of its date
    // in its place; any other day leaves it kept.
    const bool kept = keptShown_;
    const bool ran = run_.run(*state_.host, [&] {
        if (kept)
            InputKeptDay(state_, *keptDay_, typed, progress);
        else
            InputTypedDay(state_, typed, keptDay_, progress);
    });
    setRunning(false);
    if (!ran) {
        if (kept)
            followKeptFile(typed);
        // The library left the calendar as the disk holds it: the same day can be
        // run again from here, on the position it names now, with what was typed.
        Memo1->setPlainText(typed.dayText.join(QLatin1Char('\n')));
        state_.dates.CurDay = InputDayPosition(state_.dates);
        Label2->setText(QString::number(state_.dates.CurDay));
        Button1->setEnabled(true);
        judgeRun();
        return;
    }
    state_.chain.InputCompleted = true;
    if (kept) {
        keptDay_.reset();
        discardKept_->hide();
    }
    if (!run_.closeAsked())  // a close during the input has closed the window
        accept();
}

// A refusal of the store kept the day as the window held it, its lines perhaps
// mended, in the kept day's place: that is the kept day 控えを破棄 now discards.
void TDaysInput::followKeptFile(const TypedDay &typed)
{
    if (IsDayKept(state_, typed))
        keptDay_ = typed;
}

// While the input runs, nothing else of the window acts and closing waits for its end
// (run_): an input stopped half way would leave the bar files longer than the date list.
void TDaysInput::setRunning(bool running)
{
    for (QWidget *control : std::initializer_list<QWidget *>{Edit1, RadioButton1, RadioButton2, Button3, discardKept_})
        control->setEnabled(!running);
    if (running)
        Button1->setEnabled(false);
}

void TDaysInput::closeEvent(QCloseEvent *event)
{
    Timer1->stop();
    QDialog::closeEvent(event);
}

void TDaysInput::reject()
{
    Timer1->stop();
    QDialog::reject();
}

}  // namespace tilm
