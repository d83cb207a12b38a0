/*
 * Holds the rule tables of the weekly and monthly sign chain and the steps that run them on bar K
 * once the driver has set the trend class. RunSignChain lets IndexEntryChecks write first, then
 * runs the pre-rules, and then either the limit-day group alone or the main chain followed by
 * FinalBuyFilter. Every step reads and writes the same code, sign(K) in column 12 of the integer
 * table. RunChain stops calling entries once that code reaches kChainGate, so a code set early
 * decides which later entries still run.
 */
#include "rules/weekly/vosk_chain.h"

#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/vosk_rules.h"

#include <iterator>
#include <string_view>

namespace tilm {

namespace {

// Stringizes the rule so each entry carries the function's own name beside its address; the name
// check below relies on this.
#define ENTRY(rule) ChainEntry{#rule, &rule}

// Run on every bar that reaches the chain, before the choice between the limit-day group and the
// main chain.
constexpr ChainEntry kPreRules[] = {
    ENTRY(VoskRule10060), ENTRY(VoskRule20100), ENTRY(VoskRule10720),
};

// Runs instead of the main chain and without the final buy filter; VoskRule10700 is in both
// tables, seventh here and 33rd in the main chain.
constexpr ChainEntry kLimitDayGroup[] = {
    ENTRY(VoskRule10120), ENTRY(VoskRule10430), ENTRY(VoskRule10130), ENTRY(VoskRule10290),
    ENTRY(VoskRule10160), ENTRY(VoskRule20160), ENTRY(VoskRule10700), ENTRY(VoskRule20800),
};

// The monthly set runs this chain without its first call.
constexpr ChainEntry kWeeklyMainChain[] = {
    // 1 to 10
    ENTRY(VoskRule28995), ENTRY(VoskRule15080), ENTRY(VoskRule11200), ENTRY(VoskRule20820), ENTRY(VoskRule11110),
    ENTRY(VoskRule12920), ENTRY(VoskRule14910), ENTRY(VoskRule20530), ENTRY(VoskRule16560), ENTRY(VoskRule10680),
    // 11 to 20
    ENTRY(VoskRule10230), ENTRY(VoskRule10020), ENTRY(VoskRule10140), ENTRY(VoskRule10050), ENTRY(VoskRule10260),
    ENTRY(VoskRule10640), ENTRY(VoskRule10080), ENTRY(VoskRule10150), ENTRY(VoskRule10030), ENTRY(VoskRule10360),
    // 21 to 30
    ENTRY(VoskRule10100), ENTRY(VoskRule10380), ENTRY(VoskRule11650), ENTRY(VoskRule19620), ENTRY(VoskRule10090),
    ENTRY(VoskRule10790), ENTRY(VoskRule11340), ENTRY(VoskRule12080), ENTRY(VoskRule11120), ENTRY(VoskRule11510),
    // 31 to 40
    ENTRY(VoskRule13600), ENTRY(VoskRule10780), ENTRY(VoskRule10700), ENTRY(VoskRule13390), ENTRY(VoskRule10580),
    ENTRY(VoskRule11410), ENTRY(VoskRule12570), ENTRY(VoskRule13730), ENTRY(VoskRule15880), ENTRY(VoskRule11730),
    // 41 to 50
    ENTRY(VoskRule11890), ENTRY(VoskRule15060), ENTRY(VoskRule14120), ENTRY(VoskRule11820), ENTRY(VoskRule15800),
    ENTRY(VoskRule11640), ENTRY(VoskRule10710), ENTRY(VoskRule10620), ENTRY(VoskRule12420), ENTRY(VoskRule20070),
    // 51 to 60
    ENTRY(VoskRule13900), ENTRY(VoskRule13710), ENTRY(VoskRule10350), ENTRY(VoskRule13770), ENTRY(VoskRule13810),
    ENTRY(VoskRule16760), ENTRY(VoskRule12530), ENTRY(VoskRule15900), ENTRY(VoskRule11180), ENTRY(VoskRule16870),
    // 61 to 70
    ENTRY(VoskRule14610), ENTRY(VoskRule15770), ENTRY(VoskRule11610), ENTRY(VoskRule12200), ENTRY(VoskRule17490),
    ENTRY(VoskRule12770), ENTRY(VoskRule11930), ENTRY(VoskRule17750), ENTRY(VoskRule16140), ENTRY(VoskRule11370),
    // 71 to 80
    ENTRY(VoskRule14350), ENTRY(VoskRule10610), ENTRY(VoskRule11520), ENTRY(VoskRule13420), ENTRY(VoskRule11810),
    ENTRY(VoskRule12260), ENTRY(VoskRule14600), ENTRY(VoskRule13130), ENTRY(VoskRule17340), ENTRY(VoskRule13240),
    // 81 to 90
    ENTRY(VoskRule11750), ENTRY(VoskRule17450), ENTRY(VoskRule10440), ENTRY(VoskRule14800), ENTRY(VoskRule14420),
    ENTRY(VoskRule16860), ENTRY(VoskRule10040), ENTRY(VoskRule16300), ENTRY(VoskRule28730), ENTRY(VoskRule13030),
    // 91 to 100
    ENTRY(VoskRule12070), ENTRY(VoskRule10800), ENTRY(VoskRule12290), ENTRY(VoskRule20610), ENTRY(VoskRule20060),
    ENTRY(VoskRule10830), ENTRY(VoskRule20790), ENTRY(VoskRule14500), ENTRY(VoskRule29100), ENTRY(VoskRule16410),
    // 101 to 110
    ENTRY(VoskRule20290), ENTRY(VoskRule13010), ENTRY(VoskRule17160), ENTRY(VoskRule10070), ENTRY(VoskRule20020),
    ENTRY(VoskRule10850), ENTRY(VoskRule28570), ENTRY(VoskRule28840), ENTRY(VoskRule16950), ENTRY(VoskRule13790),
    // 111 to 120
    ENTRY(VoskRule14090), ENTRY(VoskRule19060), ENTRY(VoskRule22540), ENTRY(VoskRule14000), ENTRY(VoskRule11130),
    ENTRY(VoskRule22580), ENTRY(VoskRule14660), ENTRY(VoskRule22360), ENTRY(VoskRule15440), ENTRY(VoskRule17430),
    // 121 to 126
    ENTRY(VoskRule28850), ENTRY(VoskRule13450), ENTRY(VoskRule16230), ENTRY(VoskRule10400), ENTRY(VoskRule11160),
    ENTRY(VoskRule30001),
};

#undef ENTRY

// The counts are pinned, so an entry added to or dropped from a table fails to compile until these
// lines change with it.
static_assert(std::size(kPreRules) == 3);
static_assert(std::size(kLimitDayGroup) == 8);
static_assert(std::size(kWeeklyMainChain) == 126);
// MonthlyMainChain drops element 0 without looking at it, so the first entry must stay the one the
// monthly set leaves out.
static_assert(std::string_view(kWeeklyMainChain[0].name) == "VoskRule28995", "the call the monthly chain leaves out");

}  // namespace

std::span<const ChainEntry> PreRules() { return kPreRules; }
std::span<const ChainEntry> LimitDayGroup() { return kLimitDayGroup; }
std::span<const ChainEntry> WeeklyMainChain() { return kWeeklyMainChain; }
// A span over the same array from its second entry, 125 calls, with no copy to keep in step with
// the weekly table.
std::span<const ChainEntry> MonthlyMainChain() { return std::span<const ChainEntry>(kWeeklyMainChain).subspan(1); }

// The tests run in order, so earlier ones shadow later overlaps: AS6 == AS7 with AL6 < AL7 is
// taken by the first. Example: AS6 105, AS7 100, AL6 98, AL7 100 is a cross above, giving 0 if
// AL12 is 1 or 2 and 1 otherwise; the driver stops the bar on 1 or 6.
int32_t TrendClass(const CalcContext &x)
{
    if (x.AS6 >= x.AS7 && x.AL6 < x.AL7)  // a cross above
        return (x.AL12 == 1 || x.AL12 == 2) ? 0 : 1;
    if (x.AS6 > x.AS7 && x.AL6 >= x.AL7)
        return 9;
    if (x.AS6 == x.AS7 && x.AL6 > x.AL7)
        return 6;
    // Both averages flat: 9 when the earlier value is at most the current one, else 0; 100/100 now
    // after 110/110 gives 0.
    if (x.AS6 == x.AS7 && x.AL6 == x.AL7)
        return x.AL6 <= x.AS7 ? 9 : 0;
    if (x.AS6 < x.AS7 && x.AL6 > x.AL7)  // a cross below
        return 6;
    return 0;
}

void IndexEntryChecks(RuleScope &s)
{
    CalcContext &x = s.x;
    const int K = s.K;
    const ProgramState &view = s.view;
    // Only entries whose index exceeds StockCount - 3 are checked: with StockCount 100, indices 98
    // and up.
    if (!(x.CurStockIdx > view.registered.StockCount - 3))
        return;
    int32_t &code = x.IntRef(K, 12);
    const auto &tradedCounts = view.dates.TradedCount;
    const int pos = x.RecordOffset + K;
    // A date position outside TradedCount counts as 0 traded, so the bounds at 208 and 212 become
    // 0.
    const double traded = (pos >= 0 && pos < static_cast<int>(tradedCounts.size())) ? tradedCounts[pos] : 0;

    // Later tests overwrite this code: the breadth-buy test replaces it and returns at once, while
    // 29980 and 29970 replace it when they match, the last match winning.
    if (x.ind(K, 1) >= 83.0)
        code = 29990;
    if (x.value3(K) >= view.ruleParams.BreadthBuyRatio * traded && x.value3(K) > x.value3(K - 1)) {
        code = 10010;
        return;
    }
    if (x.value4(K) > view.ruleParams.BreadthSellRatio * traded)
        code = 29980;
    // Open more than 2.3 % above close: close 1000, open 1024 holds since 1024 > 1023.
    if (x.MA9(K) > x.MA26(K) && x.open(K) > x.close(K) * 1.023)
        code = 29970;
}

bool LimitDayTest(const RuleScope &s)
{
    const CalcContext &x = s.x;
    const int K = s.K;
    // Most bars have no one-price bar before them: the limit widths are looked
    // up only for those that do.
    const bool onePrice = x.high(K - 1) == x.low(K - 1) || x.high(K - 2) == x.low(K - 2);
    if (!onePrice)
        return false;
    const int32_t c1 = x.close(K - 1), c2 = x.close(K - 2), c3 = x.close(K - 3);
    return s.limitAbove(c1, c2) || s.limitBelow(c1, c2) || s.limitAbove(c2, c3) || s.limitBelow(c2, c3);
}

void RunChain(RuleScope &s, std::span<const ChainEntry> chain)
{
    // Codes change only through calls, so once the gate is reached no later entry runs.
    RunRuleChain(s, chain, kChainGate);
}

// The unused bar argument gives this filter the rule signature, so CallRule invokes it like a
// chain entry.
int32_t FinalBuyFilter(RuleScope &s, CalcContext &x, int)
{
    if (s.view.ruleParams.RestrictOn)
        x.ASB12 = RestrictBuySign(s);
    return x.ASB12;
}

void RunSignChain(RuleScope &s, std::span<const ChainEntry> mainChain)
{
    // Runs before the pre-rules; a code of kChainGate or more written here leaves the chains below
    // nothing to call.
    IndexEntryChecks(s);
    RunChain(s, PreRules());
    if (LimitDayTest(s)) {
        RunChain(s, LimitDayGroup());
        // The limit-day path ends here, skipping the main chain, the edition check and the final
        // buy filter.
        return;
    }
    RunChain(s, mainChain);
    if (s.view.folders.EditionName == QLatin1String("VoskZ"))
        return;
    int32_t &code = s.x.IntRef(s.K, 12);
    const int32_t before = code;
    code = CallRule(FinalBuyFilter, s);
    if (s.x.ruleObserver)
        s.x.ruleObserver->ruleCalled("FinalBuyFilter", before, code);
}

}  // namespace tilm
