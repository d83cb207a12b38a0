#pragma once
// The seventeen rules of the daily set D3, the cloud chart, in the order the
// per-bar step calls them, and the cloud they read. Each rule starts from
// column 12 of bar K (which the chain has put into ASB12), tests its pattern
// and returns the code it leaves; the step stores the result into column 12 of
// bar K and calls the next rule only while that code is below kQemtGate. Every code a rule sets is at or above the
// gate, so the first rule that sets one ends the chain.
//
// Midlines: column 6 is the 9-bar, column 7 the 26-bar and column 5 the 52-bar
// midline of a bar (the half-sum of the window's highest high and lowest low).
// Prices and midlines compare as integers, a half-sum, a decimal factor or a
// ratio as doubles; every bound is strict unless the rule says otherwise.
#include "rules/common/rule_scope.h"

#include <cstdint>
#include <initializer_list>

namespace tilm {

// A D3 code of this value or more ends the chain.
inline constexpr int32_t kQemtGate = 100;

// The index entries' breadth marks: many stocks with a buy sign (and more than
// the day before), or many with a sell sign.
inline constexpr int32_t kBreadthBuyMark = 101;
inline constexpr int32_t kBreadthSellMark = 2999;

// Calls the seventeen rules in order on bar K while column 12 is below
// kQemtGate, storing each result into column 12 at once.
void RunQemtChain(RuleScope &s);

int32_t QemtRuleFirst(RuleScope &s, CalcContext &x, int K);  // 1: the test of QemtRule19020, made first
int32_t QemtRule20010(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule19060(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule18500(RuleScope &s, CalcContext &x, int K);  // 19010, 18500
int32_t QemtRule19020(RuleScope &s, CalcContext &x, int K);  // 19020, 29010
int32_t QemtRule19030(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule19040(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule19050(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule19080(RuleScope &s, CalcContext &x, int K);  // 19080, 20060
int32_t QemtRule28060(RuleScope &s, CalcContext &x, int K);  // 10
int32_t QemtRule26010(RuleScope &s, CalcContext &x, int K);  // 28020, 26010
int32_t QemtRule28050(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule28010(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule20020(RuleScope &s, CalcContext &x, int K);  // 28040, 20040, 20020
int32_t QemtRule28070(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule20030(RuleScope &s, CalcContext &x, int K);
int32_t QemtRule19170(RuleScope &s, CalcContext &x, int K);  // 17: 19170, 27010

namespace qemt {

// The midlines of bar j (the columns of the averages in the other sets).
inline int32_t M9(const CalcContext &x, int j) { return x.MA9(j); }
inline int32_t M26(const CalcContext &x, int j) { return x.MA26(j); }
inline int32_t M52(const CalcContext &x, int j) { return x.MA52(j); }

// The cloud of bar K as it was drawn 26 (or 27) bars back: its two bounds, the
// rounded midpoint of the 9- and 26-bar midlines and the 52-bar midline of that
// bar, and the candle body of that bar.
struct Cloud {
    double midAB;          // (M9 + M26) / 2, not rounded
    int32_t a, b;          // the rounded midpoint and M52
    int32_t top, bottom;   // the larger and the smaller bound
    int32_t bodyTop, bodyBottom;
};

// The cloud read from bar j's own midlines and candle.
Cloud CloudOf(const CalcContext &x, int j);

// (M9 + M26) / 2 of bar j, not rounded.
double MidAB(const CalcContext &x, int j);

// Walks back from bar K-1 while the bar is above 1: on each bar i the end test
// of the move from bar i-1 to bar i, when it holds, ends the walk with nothing
// found; otherwise a bar whose code is one of `own`, or for which `alsoFound`
// holds, is a find. A find means the rule has already signed this move.
template <class EndTest, class AlsoFound>
bool SignedThisMove(const CalcContext &x, int K, EndTest endTest, std::initializer_list<int32_t> own,
                    AlsoFound alsoFound)
{
    for (int i = K - 1; i > 1; --i) {
        if (endTest(i))
            return false;
        const int32_t code = x.sign(i);
        for (int32_t c : own)
            if (code == c)
                return true;
        if (alsoFound(i))
            return true;
    }
    return false;
}

template <class EndTest>
bool SignedThisMove(const CalcContext &x, int K, EndTest endTest, std::initializer_list<int32_t> own)
{
    return SignedThisMove(x, K, endTest, own, [](int) { return false; });
}

// num / den > bound in doubles; a zero divisor does not hold.
inline bool QuotientAbove(double num, double den, double bound) { return den != 0 && num / den > bound; }

}  // namespace qemt

}  // namespace tilm
