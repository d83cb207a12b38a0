// The calculation window's ranking and priority commands: each reads the whole
// verification list on a thread of its own, the memo saying how far it has come,
// and shows its result in the memo, or says why it could not run and leaves the
// memo as it was. A close while the list is read stops it with nothing written.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/line_memo.h"
#include "verification/ranking.h"
#include "verification/ui/days_calc.h"

namespace tilm {

void TDaysCalc::showRanking(TradeSide side)
{
    whileRunning(
        [&] {
            QStringList lines;
            runOffThread([&] { lines = RankingMemoLines(BuildRanking(state_, side, progress_->note()), kShownRankingLines); });
            Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        },
        false);
}

void TDaysCalc::priorityFromRanking(TradeSide side)
{
    whileRunning(
        [&] {
            QStringList lines;
            const ProgressNote progress = progress_->note();
            runOffThread([&] {
                lines = side == TradeSide::Buy ? BuyPriorityFromRanking(state_, progress)
                                               : SellPriorityFromRanking(state_, progress);
            });
            if (!lines.isEmpty())
                Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        },
        false);
}

void TDaysCalc::N1Click() { showRanking(TradeSide::Buy); }
void TDaysCalc::N2Click() { showRanking(TradeSide::Sell); }
void TDaysCalc::N13Click() { priorityFromRanking(TradeSide::Buy); }
void TDaysCalc::N7Click() { priorityFromRanking(TradeSide::Sell); }

// The table and the settings line are written and synced: off the window's thread.
void TDaysCalc::N14Click()
{
    whileRunning([this] { runOffThread([this] { ResetSignPriority(state_); }); }, false);
}

}  // namespace tilm
