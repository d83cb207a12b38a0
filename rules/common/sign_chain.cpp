#include "rules/common/sign_chain.h"

namespace tilm {

void RunRuleChain(RuleScope &s, std::span<const SignChainEntry> chain, int32_t gate)
{
    int32_t &code = s.x.IntRef(s.K, 12);
    for (const SignChainEntry &entry : chain) {
        if (entry.gated && code >= gate)
            continue;
        const int32_t before = code;
        code = CallRule(entry.rule, s);
        if (s.x.ruleObserver)
            s.x.ruleObserver->ruleCalled(entry.name, before, code);
    }
}

}  // namespace tilm
