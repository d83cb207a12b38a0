// The calculation window's ranking and priority commands: each shows its result
// in the memo, or says why it could not run and leaves the memo as it was.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/line_memo.h"
#include "platform/ui/run_reporting.h"
#include "verification/ranking.h"
#include "verification/ui/days_calc.h"

#include <QPlainTextEdit>

namespace tilm {

void TDaysCalc::showRanking(TradeSide side)
{
    RunReporting(*state_.host, [&] {
        Memo1->setPlainText(RankingMemoLines(BuildRanking(state_, side), kShownRankingLines).join(QLatin1Char('\n')));
    });
}

void TDaysCalc::priorityFromRanking(QStringList (*command)(ProgramState &))
{
    RunReporting(*state_.host, [&] {
        const QStringList lines = command(state_);
        if (!lines.isEmpty())
            Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    });
}

void TDaysCalc::N1Click() { showRanking(TradeSide::Buy); }
void TDaysCalc::N2Click() { showRanking(TradeSide::Sell); }
void TDaysCalc::N13Click() { priorityFromRanking(BuyPriorityFromRanking); }
void TDaysCalc::N7Click() { priorityFromRanking(SellPriorityFromRanking); }

void TDaysCalc::N14Click()
{
    RunReporting(*state_.host, [this] { ResetSignPriority(state_); });
}

}  // namespace tilm
