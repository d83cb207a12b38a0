// D3's per-bar step: the daily frame with midlines, the run scores, the trend
// class and its stops, the index entries' breadth marks, the one-price stop,
// then the seventeen cloud rules. There is no history stop: no rule reads a
// row before row 1 (the rules reach 27 bars back and their walks back stop at
// bar 2), so bars 105 to 129 are signed like every later bar.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "rules/common/sign_chain.h"
#include "rules/daily/d3/qemt_rules.h"
#include "rules/daily/daily_frame.h"
#include "rules/daily/daily_rules.h"

#include <array>

namespace tilm {

namespace {

constexpr std::array<SignChainEntry, 17> kChain{{
    {"QemtRuleFirst", QemtRuleFirst},
    {"QemtRule20010", QemtRule20010},
    {"QemtRule19060", QemtRule19060},
    {"QemtRule18500", QemtRule18500},
    {"QemtRule19020", QemtRule19020},
    {"QemtRule19030", QemtRule19030},
    {"QemtRule19040", QemtRule19040},
    {"QemtRule19050", QemtRule19050},
    {"QemtRule19080", QemtRule19080},
    {"QemtRule28060", QemtRule28060},
    {"QemtRule26010", QemtRule26010},
    {"QemtRule28050", QemtRule28050},
    {"QemtRule28010", QemtRule28010},
    {"QemtRule20020", QemtRule20020},
    {"QemtRule28070", QemtRule28070},
    {"QemtRule20030", QemtRule20030},
    {"QemtRule19170", QemtRule19170},
}};

// For the two index series and the all-stock average (not in the edition
// "iVosk"): the buy mark when the stocks with a buy sign reach the buy ratio of
// the day's traded stocks and are more than the day before; otherwise the sell
// mark when the stocks with a sell sign pass the sell ratio.
void BreadthMarks(const ProgramState &view, CalcContext &x, int K)
{
    int32_t &code = x.IntRef(K, 12);
    const double traded = TradedOnBar(view, x, K);
    if (x.value3(K) >= view.ruleParams.BreadthBuyRatio * traded && x.value3(K) > x.value3(K - 1))
        code = kBreadthBuyMark;
    else if (x.value4(K) > traded * view.ruleParams.BreadthSellRatio)
        code = kBreadthSellMark;
}

}  // namespace

void RunQemtChain(RuleScope &s) { RunRuleChain(s, kChain, kQemtGate); }

void QemtSubCalInit(ProgramState &state) { StartRuleSet(state); }

void QemtSubCalBar(const ProgramState &view, CalcContext &x, int K)
{
    if (K < 4 || !x.bars.hasRow(K))
        return;
    RuleScope s{view, x, K};
    if (!DailyStepToTrendClass(s, DailySet::Qemt))
        return;
    if (x.CurStockIdx > view.registered.StockCount - 3 && view.folders.EditionName != QLatin1String("iVosk"))
        BreadthMarks(view, x, K);
    if (OnePriceStop(x, K, false))
        return;
    RunQemtChain(s);
}

}  // namespace tilm
