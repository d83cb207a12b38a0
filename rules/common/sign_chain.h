#pragma once
// A sign chain: the rule calls of a set in the order they run, each storing its
// result into column 12 of bar K at once. The weekly, monthly and daily sets
// run their chains through this one loop.
#include "rules/common/rule_scope.h"

#include <cstdint>
#include <span>

namespace tilm {

struct SignChainEntry {
    const char *name;
    RuleFn rule;
    bool gated = true;  // false: called whatever code bar K holds
};

// Calls the entries in order through CallRule: a gated entry only while
// sign(K) is below `gate`, an ungated one always. The context's rule observer hears of every call.
void RunRuleChain(RuleScope &s, std::span<const SignChainEntry> chain, int32_t gate);

}  // namespace tilm
