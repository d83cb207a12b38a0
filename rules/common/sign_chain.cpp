#include "rules/common/sign_chain.h"

namespace tilm {

namespace {

// The chain over bar K's code cell. The code is kept in a local between calls
// and stored into the cell after each one, so a rule (or a rule it calls
// through CallRule) still finds sign(K) there; the cell's row is checked once.
// `observer` is either null for the whole chain or told of every call.
template <bool kObserved>
void RunChainOn(RuleScope &s, std::span<const SignChainEntry> chain, int32_t gate, int32_t &cell,
                RuleObserver *observer)
{
    int32_t code = cell;
    for (const SignChainEntry &entry : chain) {
        if (entry.gated && code >= gate)
            continue;
        const int32_t before = code;
        code = CallRule(entry.rule, s, before);
        cell = code;
        if constexpr (kObserved)
            observer->ruleCalled(entry.name, before, code);
    }
}

}  // namespace

void RunRuleChain(RuleScope &s, std::span<const SignChainEntry> chain, int32_t gate)
{
    int32_t &cell = s.x.IntRef(s.K, 12);
    if (RuleObserver *observer = s.x.ruleObserver)
        RunChainOn<true>(s, chain, gate, cell, observer);
    else
        RunChainOn<false>(s, chain, gate, cell, nullptr);
}

}  // namespace tilm
