/*
 * Only the chain tables decide when a rule runs; the grouping here says nothing about order. The
 * value a rule returns is stored into sign(K) at once, and a value of kChainGate or more ends the
 * chain for the bar, so a rule's position decides which earlier codes it can still see and whether
 * it runs at all. Positions below count from 1 in the weekly main chain; in the monthly chain each
 * is one lower.
 */
#pragma once
// The 136 rules of the weekly set (the monthly set runs the same rules), one
// function each, declared here grouped by the file that holds (or will hold)
// them. A rule starts from the code sign(K), which the chain has put
// into ASB12, may replace it, and returns the code it ends with (also left in
// ASB12).
//
// The chain tables (vosk_chain.cpp) list every rule by name and function.
#include "rules/weekly/vosk_scope.h"

namespace tilm {

// rules_30001_12920.cpp
int32_t VoskRule30001(RuleScope &s, CalcContext &x, int K);
// Runs first in the weekly main chain; the monthly chain starts after it.
int32_t VoskRule28995(RuleScope &s, CalcContext &x, int K);
// Runs third, right after VoskRule15080.
int32_t VoskRule11200(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule20820(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11110(RuleScope &s, CalcContext &x, int K);
// Runs 124th, the third call from the end of the main chain.
int32_t VoskRule10400(RuleScope &s, CalcContext &x, int K);
// Not in the main chain: it runs last in the limit-day group, so only on bars where LimitDayTest
// holds.
int32_t VoskRule20800(RuleScope &s, CalcContext &x, int K);
// Runs sixth, just before VoskRule14910.
int32_t VoskRule12920(RuleScope &s, CalcContext &x, int K);

// rule_11160.cpp
int32_t VoskRule11160(RuleScope &s, CalcContext &x, int K);

// rules_16230_22580.cpp
int32_t VoskRule16230(RuleScope &s, CalcContext &x, int K);
// Runs 122nd, between VoskRule28850 and VoskRule16230.
int32_t VoskRule13450(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule28850(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17430(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule15440(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule22360(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14660(RuleScope &s, CalcContext &x, int K);
// Runs 116th, so it sees only codes that rules 1 to 115 left below kChainGate.
int32_t VoskRule22580(RuleScope &s, CalcContext &x, int K);

// rule_11130.cpp
int32_t VoskRule11130(RuleScope &s, CalcContext &x, int K);

// rules_14000_28730.cpp
int32_t VoskRule14000(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule22540(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule19060(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14090(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13790(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16950(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule28840(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule28570(RuleScope &s, CalcContext &x, int K);
// Runs 89th, well before its file's other rules, which fill positions 107 to 114.
int32_t VoskRule28730(RuleScope &s, CalcContext &x, int K);

// rules_10850_12070.cpp
int32_t VoskRule10850(RuleScope &s, CalcContext &x, int K);
// Runs 93rd, after VoskRule13030 at 90th and VoskRule12070 at 91st.
int32_t VoskRule12290(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13030(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule12070(RuleScope &s, CalcContext &x, int K);

// rules_20160_13010.cpp
int32_t VoskRule20160(RuleScope &s, CalcContext &x, int K);
// Limit-day group only, fifth of its eight entries.
int32_t VoskRule10160(RuleScope &s, CalcContext &x, int K);
// Limit-day group only, fourth of its eight entries.
int32_t VoskRule10290(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10070(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17160(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule20790(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10800(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13010(RuleScope &s, CalcContext &x, int K);

// rules_20290_14500.cpp
int32_t VoskRule20290(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16410(RuleScope &s, CalcContext &x, int K);
// Limit-day group only, third; the rest of its file runs in the main chain between positions 98
// and 105.
int32_t VoskRule10130(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule29100(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule20020(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14500(RuleScope &s, CalcContext &x, int K);

// rules_10720_20610.cpp
int32_t VoskRule10720(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10830(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule20060(RuleScope &s, CalcContext &x, int K);
// Runs 94th, ahead of VoskRule20060 at 95th and VoskRule10830 at 96th, while VoskRule10720 of the
// same file is a pre-rule.
int32_t VoskRule20610(RuleScope &s, CalcContext &x, int K);

// rule_20100.cpp
int32_t VoskRule20100(RuleScope &s, CalcContext &x, int K);

// rules_16300_17450.cpp
int32_t VoskRule16300(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10040(RuleScope &s, CalcContext &x, int K);
// Runs second in the weekly main chain and first in the monthly one.
int32_t VoskRule15080(RuleScope &s, CalcContext &x, int K);
// Limit-day group only, second of its eight entries.
int32_t VoskRule10430(RuleScope &s, CalcContext &x, int K);
// Runs 46th, while most of its file runs from 82nd to 88th.
int32_t VoskRule11640(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16860(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14420(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14800(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10440(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17450(RuleScope &s, CalcContext &x, int K);

// rule_11750.cpp
int32_t VoskRule11750(RuleScope &s, CalcContext &x, int K);

// rules_13240_14600.cpp
int32_t VoskRule13240(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17340(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13130(RuleScope &s, CalcContext &x, int K);
// Runs 77th; its file's four rules run 77 to 80 in the reverse of their order here.
int32_t VoskRule14600(RuleScope &s, CalcContext &x, int K);

// rules_12260_14910.cpp
int32_t VoskRule12260(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11810(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13420(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11520(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10610(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14350(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11370(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16140(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17750(RuleScope &s, CalcContext &x, int K);
// Runs seventh, while the rest of its file runs from 68th to 76th.
int32_t VoskRule14910(RuleScope &s, CalcContext &x, int K);

// rules_11930_12200.cpp
int32_t VoskRule11930(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule12770(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule17490(RuleScope &s, CalcContext &x, int K);
// Runs 64th; its file covers positions 64 to 67.
int32_t VoskRule12200(RuleScope &s, CalcContext &x, int K);

// rules_11610_15900.cpp
int32_t VoskRule11610(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule15770(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14610(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16870(RuleScope &s, CalcContext &x, int K);
// Runs 58th, apart from its file's others at 60 to 63.
int32_t VoskRule15900(RuleScope &s, CalcContext &x, int K);

// rules_12530_13770.cpp
int32_t VoskRule12530(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16760(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13810(RuleScope &s, CalcContext &x, int K);
// Runs 54th; its file covers positions 54 to 57.
int32_t VoskRule13770(RuleScope &s, CalcContext &x, int K);

// rules_10350_12420.cpp
int32_t VoskRule10350(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13710(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13900(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule20070(RuleScope &s, CalcContext &x, int K);
// Runs 49th; its file covers positions 49 to 53.
int32_t VoskRule12420(RuleScope &s, CalcContext &x, int K);

// rules_10620_15800.cpp
int32_t VoskRule10620(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11650(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10710(RuleScope &s, CalcContext &x, int K);
// Runs eighth, while its file's others run at 23 and at 45 to 48.
int32_t VoskRule20530(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule15800(RuleScope &s, CalcContext &x, int K);

// rules_11820_15060.cpp
int32_t VoskRule11820(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule14120(RuleScope &s, CalcContext &x, int K);
// Runs 42nd; its file covers positions 42 to 44.
int32_t VoskRule15060(RuleScope &s, CalcContext &x, int K);

// rules_11890_11410.cpp
int32_t VoskRule11890(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11730(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule15880(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13730(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule12570(RuleScope &s, CalcContext &x, int K);
// Runs 36th; its file covers positions 36 to 41.
int32_t VoskRule11410(RuleScope &s, CalcContext &x, int K);

// rules_10580_10780.cpp
int32_t VoskRule10580(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule16560(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10680(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule13390(RuleScope &s, CalcContext &x, int K);
// In two tables: seventh in the limit-day group and 33rd in the main chain, so it runs on either
// path.
int32_t VoskRule10700(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10780(RuleScope &s, CalcContext &x, int K);

// rules_13600_11120.cpp
int32_t VoskRule13600(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11510(RuleScope &s, CalcContext &x, int K);
// Runs 29th; its file covers positions 29 to 31.
int32_t VoskRule11120(RuleScope &s, CalcContext &x, int K);

// rules_12080_19620.cpp
int32_t VoskRule12080(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule11340(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10790(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10090(RuleScope &s, CalcContext &x, int K);
// Runs 24th; its file covers positions 24 to 28.
int32_t VoskRule19620(RuleScope &s, CalcContext &x, int K);

// rule_11180.cpp
int32_t VoskRule11180(RuleScope &s, CalcContext &x, int K);

// rule_10380.cpp
int32_t VoskRule10380(RuleScope &s, CalcContext &x, int K);

// rules_10100_10150.cpp
int32_t VoskRule10100(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10360(RuleScope &s, CalcContext &x, int K);
int32_t VoskRule10030(RuleScope &s, CalcContext &x, int K);
// Runs 18th; its file covers positions 18 to 21.
int32_t VoskRule10150(RuleScope &s, CalcContext &x, int K);

// rule_10080.cpp
int32_t VoskRule10080(RuleScope &s, CalcContext &x, int K);

// rules_10640_10260.cpp
int32_t VoskRule10640(RuleScope &s, CalcContext &x, int K);
// Runs 15th, just before VoskRule10640 at 16th.
int32_t VoskRule10260(RuleScope &s, CalcContext &x, int K);

// rule_10050.cpp
int32_t VoskRule10050(RuleScope &s, CalcContext &x, int K);

// rule_10140.cpp
int32_t VoskRule10140(RuleScope &s, CalcContext &x, int K);

// rules_10020_10230_10120.cpp
int32_t VoskRule10020(RuleScope &s, CalcContext &x, int K);
// Runs 11th, one ahead of VoskRule10020 at 12th.
int32_t VoskRule10230(RuleScope &s, CalcContext &x, int K);
// Limit-day group only, and its first entry.
int32_t VoskRule10120(RuleScope &s, CalcContext &x, int K);

// rule_10060.cpp
int32_t VoskRule10060(RuleScope &s, CalcContext &x, int K);

}  // namespace tilm
