// The calculation window's ranking and priority commands: each shows its result
// in the memo, or says why it could not run and leaves the memo as it was.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "verification/ranking.h"
#include "verification/ui/days_calc.h"

#include <QPlainTextEdit>

namespace tilm {

void TDaysCalc::showRanking(TradeSide side)
{
    try {
        Memo1->setPlainText(RankingMemoLines(BuildRanking(state_, side), kShownRankingLines).join(QLatin1Char('\n')));
    } catch (const PlatformError &e) {
        state_.host->message(e.text());
    }
}

void TDaysCalc::priorityFromRanking(QStringList (*command)(ProgramState &))
{
    try {
        const QStringList lines = command(state_);
        if (!lines.isEmpty())
            Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (const PlatformError &e) {
        state_.host->message(e.text());
    }
}

void TDaysCalc::N1Click() { showRanking(TradeSide::Buy); }
void TDaysCalc::N2Click() { showRanking(TradeSide::Sell); }
void TDaysCalc::N13Click() { priorityFromRanking(BuyPriorityFromRanking); }
void TDaysCalc::N7Click() { priorityFromRanking(SellPriorityFromRanking); }

void TDaysCalc::N14Click()
{
    try {
        ResetSignPriority(state_);
    } catch (const PlatformError &e) {
        state_.host->message(e.text());
    }
}

}  // namespace tilm
