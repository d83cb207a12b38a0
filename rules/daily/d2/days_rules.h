#pragma once
// The forty rules of the daily set D2, in the order the per-bar driver calls
// them. Each starts from the code of bar K (column 12, which the chain has put
// into ASB12), tests its patterns, and returns the code it leaves; the driver
// stores the result into column 12 of bar K.
#include "rules/common/rule_scope.h"

#include <cstdint>

namespace tilm {

int32_t DaysRule10050(RuleScope &s, CalcContext &x, int K);  // 1
int32_t DaysRule10040(RuleScope &s, CalcContext &x, int K);  // 2
int32_t DaysRule10030(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule10130(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19140(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19070(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule18200(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule18210(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19130(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule18120(RuleScope &s, CalcContext &x, int K);  // 10
int32_t DaysRule19520(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19540(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19530(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule18190(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule10020(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19450(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19380(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule19210(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule10010(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule10060(RuleScope &s, CalcContext &x, int K);  // 20: called whatever code bar K holds
int32_t DaysRule28040(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29110(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule20130(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule20120(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule28010(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29040(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule28020(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29020(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule28030(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29120(RuleScope &s, CalcContext &x, int K);  // 30
int32_t DaysRule29060(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29290(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29220(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29260(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule16210(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29300(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule16260(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29280(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule29310(RuleScope &s, CalcContext &x, int K);
int32_t DaysRule3001(RuleScope &s, CalcContext &x, int K);   // 40

}  // namespace tilm
