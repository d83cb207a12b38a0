// Stand-ins for the rules at chain positions 2 to 20 while they are written
// on another branch: each returns the code bar K holds. This file is removed
// when the real rules land.
#include "rules/daily/d2/days_rules.h"

namespace tilm {

int32_t DaysRule10040(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule10030(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule10130(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19140(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19070(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule18200(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule18210(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19130(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule18120(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19520(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19540(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19530(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule18190(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule10020(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19450(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19380(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule19210(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule10010(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }
int32_t DaysRule10060(RuleScope &s) { return s.x.ASB12 = s.x.sign(s.K); }

}  // namespace tilm
