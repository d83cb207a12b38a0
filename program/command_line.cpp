/*
 * Steps the main window's command line through a fixed dialogue keyed on the prompt in view.label:
 * greeting, account set-up questions, a closing line, then the mode commands. Each Enter passes
 * through VoskEditEnter's checks in order. A step that accepts the input moves to the next prompt,
 * clears the command and appends that prompt's phrases to `utterances`. A step that rejects the
 * input returns, leaving the prompt and the text as they are.
 */
#include "program/command_line.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/command_words.h"
#include "program/trade_record.h"

namespace tilm {

namespace {

const QString kMorning = QStringLiteral("おはようございます");
const QString kAfternoon = QStringLiteral("こんにちは");
const QString kEvening = QStringLiteral("こんばんは");
const QString kSetUpQuestion = QStringLiteral("売買記録がありません。資本金,売買単位は何円にしますか？");
const QString kMarginQuestion = QStringLiteral("信用取引はしますか(Y/N)");
const QString kGoodLuck = QStringLiteral("では、株の売買を頑張ってくださいね");
const QString kWhatNow = QStringLiteral("なにをしますか？");

bool IsGreeting(const QString &label)
{
    return label == kMorning || label == kAfternoon || label == kEvening;
}

// The prompt changes: the command line is cleared and the new prompt shown.
void Prompt(MainWindowView &view, const QString &label)
{
    view.command.clear();
    view.label = label;
}

// What the mode commands work on.
struct ModeBox {
    ProgramState &state;
    MainWindowView &view;
};

// Runs `change`, then empties the command line.
template <typename Change>
std::function<void(ModeBox &, const QString &)> Clearing(Change change)
{
    return [change](ModeBox &box, const QString &) {
        change(box);
        box.view.command.clear();
    };
}

// The mode commands; any other text stays in the command line.
const CommandWords<ModeBox> kModeWords{
    {QStringLiteral("TO"), WordMatch::Exact, "automatic mode on: the chain starts on the timer",
     [](ModeBox &b, const QString &) {
         b.state.chain.AutoMode = 1;
         b.state.chain.RunStepAuto = 0;
         // Unlike the Clearing commands, TO replaces the command line with a status text and
         // starts the timer.
         b.view.command = b.state.folders.EditionName == QLatin1String("VekIV") ? QStringLiteral("自動売買実行中")
                                                                                : QStringLiteral("自動DownLoad");
         b.view.timerRunning = true;
     }},
    {QStringLiteral("TOF"), WordMatch::Exact, "automatic mode off", Clearing([](ModeBox &b) {
         b.state.chain.AutoMode = 0;
         b.state.chain.RunStepAuto = 0;
     })},
    {QStringLiteral("Calc"), WordMatch::Exact, "hides the divination button",
     Clearing([](ModeBox &b) { b.view.divinVisible = false; })},
    {QStringLiteral("Divin"), WordMatch::Exact, "shows the divination button",
     Clearing([](ModeBox &b) { b.view.divinVisible = true; })},
    {QStringLiteral("Yahoo"), WordMatch::Exact, "quotes from Yahoo",
     Clearing([](ModeBox &b) { b.state.settings.DataSourceName = QStringLiteral("Yahoo"); })},
    {QStringLiteral("Nikkei"), WordMatch::Exact, "quotes from Nikkei",
     Clearing([](ModeBox &b) { b.state.settings.DataSourceName = QStringLiteral("Nikkei"); })},
};

}  // namespace

QString GreetingOfHhmmss(int hhmmss)
{
    // Example: 93000 gives the morning greeting, 150000 the afternoon one and 190000 the evening
    // one.
    if (hhmmss < 120000)
        return kMorning;
    if (hhmmss > 120000 && hhmmss < 180000)
        return kAfternoon;
    if (hhmmss > 180000)
        return kEvening;
    return QString();
}

void VoskEditEnter(ProgramState &state, MainWindowView &view, QStringList &utterances)
{
    // The text is kept as typed because Prompt in the steps below clears view.command, and the
    // mode step still needs it.
    const QString t = view.command;
    TradingAccount &account = state.account;

    // From the greeting: the account report, or the set-up when there is no usable account.
    if (IsGreeting(view.label) && view.label.startsWith(t)) {
        // A zero capital or a zero trading unit counts as no account and starts the set-up.
        if (account.Capital == 0 || account.TradingUnit == 0) {
            Prompt(view, kSetUpQuestion);
            utterances << QStringLiteral("売買記録がありません") << QStringLiteral("資本金,売買単位は何円にしますか");
        } else {
            view.memoVisible = true;
            view.endVisible = false;
            view.recordVisible = false;
            view.memo.clear();
            AppendAccountReport(account, view.memo);
            Prompt(view, kGoodLuck);
            utterances << kGoodLuck;
        }
    }

    // The checks are not exclusive: after a step moves the prompt, the next check sees the new
    // label while view.command is already empty, so it returns or passes. Only the mode step reads
    // t.
    if (view.label == kSetUpQuestion) {
        if (!view.command.contains(QLatin1Char(',')))
            return;
        const FieldArray f = SplitCsvFields(2, view.command);
        // E.g. "1000000,100" gives capital 1,000,000 and unit 100; the cash starts at the capital
        // and the trade count at 0.
        account.Capital = TextToInt(f[1]);
        account.TradingUnit = TextToInt(f[2]);
        account.Cash = account.Capital;
        account.TradeCount = 0;
        Prompt(view, kMarginQuestion);
        utterances << QStringLiteral("信用取引はしますか");
    }

    if (view.label == kMarginQuestion) {
        // Only "Y" (factor 3) or "N" (factor 1) is accepted; anything else keeps the question.
        if (view.command == QLatin1String("Y"))
            account.MarginFactor = 3;
        else if (view.command == QLatin1String("N"))
            account.MarginFactor = 1;
        else
            return;
        SaveAccountHeader(state);
        Prompt(view, kGoodLuck);
        utterances << kGoodLuck;
    }

    if (view.label == kGoodLuck && view.command == QStringLiteral("はい")) {
        view.memo.clear();
        view.memoVisible = false;
        view.endVisible = true;
        view.recordVisible = true;
        Prompt(view, kWhatNow);
        utterances << QStringLiteral("なにをしますか");
    }

    if (view.label == kWhatNow) {
        ModeBox box{state, view};
        // When this call has just moved the prompt here, t is "はい", which names no mode command.
        kModeWords.run(box, t);
    }
}

}  // namespace tilm
