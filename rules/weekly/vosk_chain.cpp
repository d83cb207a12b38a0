#include "rules/weekly/vosk_chain.h"

#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/vosk_rules.h"

#include <iterator>
#include <string_view>

namespace tilm {

namespace {

#define BUILT(rule) ChainEntry{#rule, &rule, true}

constexpr ChainEntry kPreRules[] = {
    BUILT(VoskRule10060), BUILT(VoskRule20100), BUILT(VoskRule10720),
};

constexpr ChainEntry kLimitDayGroup[] = {
    BUILT(VoskRule10120), BUILT(VoskRule10430), BUILT(VoskRule10130), BUILT(VoskRule10290),
    BUILT(VoskRule10160), BUILT(VoskRule20160), BUILT(VoskRule10700), BUILT(VoskRule20800),
};

// The monthly set runs this chain without its first call.
constexpr ChainEntry kWeeklyMainChain[] = {
    // 1 to 10
    BUILT(VoskRule28995), BUILT(VoskRule15080), BUILT(VoskRule11200), BUILT(VoskRule20820), BUILT(VoskRule11110),
    BUILT(VoskRule12920), BUILT(VoskRule14910), BUILT(VoskRule20530), BUILT(VoskRule16560), BUILT(VoskRule10680),
    // 11 to 20
    BUILT(VoskRule10230), BUILT(VoskRule10020), BUILT(VoskRule10140), BUILT(VoskRule10050), BUILT(VoskRule10260),
    BUILT(VoskRule10640), BUILT(VoskRule10080), BUILT(VoskRule10150), BUILT(VoskRule10030), BUILT(VoskRule10360),
    // 21 to 30
    BUILT(VoskRule10100), BUILT(VoskRule10380), BUILT(VoskRule11650), BUILT(VoskRule19620), BUILT(VoskRule10090),
    BUILT(VoskRule10790), BUILT(VoskRule11340), BUILT(VoskRule12080), BUILT(VoskRule11120), BUILT(VoskRule11510),
    // 31 to 40
    BUILT(VoskRule13600), BUILT(VoskRule10780), BUILT(VoskRule10700), BUILT(VoskRule13390), BUILT(VoskRule10580),
    BUILT(VoskRule11410), BUILT(VoskRule12570), BUILT(VoskRule13730), BUILT(VoskRule15880), BUILT(VoskRule11730),
    // 41 to 50
    BUILT(VoskRule11890), BUILT(VoskRule15060), BUILT(VoskRule14120), BUILT(VoskRule11820), BUILT(VoskRule15800),
    BUILT(VoskRule11640), BUILT(VoskRule10710), BUILT(VoskRule10620), BUILT(VoskRule12420), BUILT(VoskRule20070),
    // 51 to 60
    BUILT(VoskRule13900), BUILT(VoskRule13710), BUILT(VoskRule10350), BUILT(VoskRule13770), BUILT(VoskRule13810),
    BUILT(VoskRule16760), BUILT(VoskRule12530), BUILT(VoskRule15900), BUILT(VoskRule11180), BUILT(VoskRule16870),
    // 61 to 70
    BUILT(VoskRule14610), BUILT(VoskRule15770), BUILT(VoskRule11610), BUILT(VoskRule12200), BUILT(VoskRule17490),
    BUILT(VoskRule12770), BUILT(VoskRule11930), BUILT(VoskRule17750), BUILT(VoskRule16140), BUILT(VoskRule11370),
    // 71 to 80
    BUILT(VoskRule14350), BUILT(VoskRule10610), BUILT(VoskRule11520), BUILT(VoskRule13420), BUILT(VoskRule11810),
    BUILT(VoskRule12260), BUILT(VoskRule14600), BUILT(VoskRule13130), BUILT(VoskRule17340), BUILT(VoskRule13240),
    // 81 to 90
    BUILT(VoskRule11750), BUILT(VoskRule17450), BUILT(VoskRule10440), BUILT(VoskRule14800), BUILT(VoskRule14420),
    BUILT(VoskRule16860), BUILT(VoskRule10040), BUILT(VoskRule16300), BUILT(VoskRule28730), BUILT(VoskRule13030),
    // 91 to 100
    BUILT(VoskRule12070), BUILT(VoskRule10800), BUILT(VoskRule12290), BUILT(VoskRule20610), BUILT(VoskRule20060),
    BUILT(VoskRule10830), BUILT(VoskRule20790), BUILT(VoskRule14500), BUILT(VoskRule29100), BUILT(VoskRule16410),
    // 101 to 110
    BUILT(VoskRule20290), BUILT(VoskRule13010), BUILT(VoskRule17160), BUILT(VoskRule10070), BUILT(VoskRule20020),
    BUILT(VoskRule10850), BUILT(VoskRule28570), BUILT(VoskRule28840), BUILT(VoskRule16950), BUILT(VoskRule13790),
    // 111 to 120
    BUILT(VoskRule14090), BUILT(VoskRule19060), BUILT(VoskRule22540), BUILT(VoskRule14000), BUILT(VoskRule11130),
    BUILT(VoskRule22580), BUILT(VoskRule14660), BUILT(VoskRule22360), BUILT(VoskRule15440), BUILT(VoskRule17430),
    // 121 to 126
    BUILT(VoskRule28850), BUILT(VoskRule13450), BUILT(VoskRule16230), BUILT(VoskRule10400), BUILT(VoskRule11160),
    BUILT(VoskRule30001),
};

#undef BUILT

static_assert(std::size(kPreRules) == 3);
static_assert(std::size(kLimitDayGroup) == 8);
static_assert(std::size(kWeeklyMainChain) == 126);
static_assert(std::string_view(kWeeklyMainChain[0].name) == "VoskRule28995", "the call the monthly chain leaves out");

}  // namespace

std::span<const ChainEntry> PreRules() { return kPreRules; }
std::span<const ChainEntry> LimitDayGroup() { return kLimitDayGroup; }
std::span<const ChainEntry> WeeklyMainChain() { return kWeeklyMainChain; }
std::span<const ChainEntry> MonthlyMainChain() { return std::span<const ChainEntry>(kWeeklyMainChain).subspan(1); }

int32_t TrendClass(const CalcContext &x)
{
    if (x.AS6 >= x.AS7 && x.AL6 < x.AL7)  // a cross above
        return (x.AL12 == 1 || x.AL12 == 2) ? 0 : 1;
    if (x.AS6 > x.AS7 && x.AL6 >= x.AL7)
        return 9;
    if (x.AS6 == x.AS7 && x.AL6 > x.AL7)
        return 6;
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
    if (!(x.CurStockIdx > view.registered.StockCount - 3))
        return;
    int32_t &code = x.IntRef(K, 12);
    const auto &tradedCounts = view.dates.TradedCount;
    const int pos = x.RecordOffset + K;
    const double traded = (pos >= 0 && pos < static_cast<int>(tradedCounts.size())) ? tradedCounts[pos] : 0;

    if (x.ind(K, 1) >= 83.0)
        code = 29990;
    if (x.value3(K) >= view.ruleParams.BreadthBuyRatio * traded && x.value3(K) > x.value3(K - 1)) {
        code = 10010;
        return;
    }
    if (x.value4(K) > view.ruleParams.BreadthSellRatio * traded)
        code = 29980;
    if (x.MA9(K) > x.MA26(K) && x.open(K) > x.close(K) * 1.023)
        code = 29970;
}

bool LimitDayTest(const RuleScope &s)
{
    const CalcContext &x = s.x;
    const int K = s.K;
    const bool onePrice = x.high(K - 1) == x.low(K - 1) || x.high(K - 2) == x.low(K - 2);
    const bool limitClose = s.limitAbove(x.close(K - 1), x.close(K - 2)) || s.limitBelow(x.close(K - 1), x.close(K - 2))
                            || s.limitAbove(x.close(K - 2), x.close(K - 3))
                            || s.limitBelow(x.close(K - 2), x.close(K - 3));
    return onePrice && limitClose;
}

void RunChain(RuleScope &s, std::span<const ChainEntry> chain)
{
    int32_t &code = s.x.IntRef(s.K, 12);
    for (const ChainEntry &entry : chain) {
        // Codes change only through calls, so once the gate is reached no later entry runs.
        if (code >= kChainGate)
            return;
        const int32_t before = code;
        code = entry.rule(s);
        if (s.x.ruleObserver)
            s.x.ruleObserver->ruleCalled(entry.name, before, code);
    }
}

int32_t FinalBuyFilter(RuleScope &s)
{
    CalcContext &x = s.x;
    x.ASB12 = x.sign(s.K);
    if (s.view.ruleParams.RestrictOn)
        x.ASB12 = RestrictBuySign(s);
    return x.ASB12;
}

void RunSignChain(RuleScope &s, std::span<const ChainEntry> mainChain)
{
    IndexEntryChecks(s);
    RunChain(s, PreRules());
    if (LimitDayTest(s)) {
        RunChain(s, LimitDayGroup());
        return;
    }
    RunChain(s, mainChain);
    if (s.view.folders.EditionName == QLatin1String("VoskZ"))
        return;
    int32_t &code = s.x.IntRef(s.K, 12);
    const int32_t before = code;
    code = FinalBuyFilter(s);
    if (s.x.ruleObserver)
        s.x.ruleObserver->ruleCalled("FinalBuyFilter", before, code);
}

}  // namespace tilm
