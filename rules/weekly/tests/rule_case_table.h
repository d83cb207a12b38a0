#pragma once
// A table of cases for one rule on values set by hand: each case starts from a
// base state, changes one thing and names the code the rule must end with.
#include "rules/weekly/tests/weekly_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace tilm::test {

// The trend class the chain hands over when no earlier rule acted.
inline constexpr int32_t kIncomingTrend = 9;

using BenchSetup = std::function<void(RuleBench &)>;

struct RuleCase {
    const char *what;
    BenchSetup change;
    int32_t expected;
};

// Runs every case on a fresh bench (base, then the case's change) with the
// incoming code, checking the code returned and the one left in ASB12.
inline void CheckRuleCases(VoskRuleFn rule, const BenchSetup &base, std::initializer_list<RuleCase> cases,
                           int32_t incoming = kIncomingTrend)
{
    for (const RuleCase &c : cases) {
        RuleBench b;
        base(b);
        c.change(b);
        EXPECT_EQ(b.call(rule, incoming), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

// A rising and a falling bar j of the same range.
inline void RisingBar(RuleBench &b, int j) { b.setCandle(j, 100, 112, 98, 110); }
inline void FallingBar(RuleBench &b, int j) { b.setCandle(j, 110, 112, 98, 100); }

// The sideways line of bar j.
inline void SetLine(RuleBench &b, int j, int32_t line) { b.x.IntRef(j, 8) = line; }

}  // namespace tilm::test
