// Whole series: a neutral one on which no rule acts, many generated ones on
// which every built rule sets only its own codes, and the same series computed
// in different contexts giving the same tables.
#include "rules/weekly/tests/rule_codes.h"
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/weekly_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tilm;
using namespace tilm::test;

namespace {

// The codes each built rule may set (besides keeping the code it received).
const std::map<std::string, std::set<int32_t>> kRuleCodes = {
    {"VoskRule30001", {30001}},
    {"VoskRule28995", {28995, 28996, 28997, 28998, 28999}},
    {"VoskRule11200", {11200, 20680, 29180}},
    {"VoskRule20820", {20820}},
    {"VoskRule11110", {11110, 11950, 12140, 20770, 21920, 22380}},
    {"VoskRule10400", {10400}},
    {"VoskRule20800", {20800}},
    {"VoskRule12920", {12920, 22140, 22290}},
    // line_at_window_extremes, rises_and_staircases, rise_runs_near_the_high, rises_and_tops,
    // limit_moves_and_new_highs, limit_day_follow_ups
    {"VoskRule11160", {11160, 11460, 11690, 12590, 12740, 13910, 14440, 15190, 15620, 15970, 16810, 17240, 17950,
                       18320, 19370, 19910, 19995, 20600, 20700, 21070, 22110, 22600, 22760, 29460, 29770, 29960}},
    {"VoskRule16230", {16230, 21060, 28170}},
    {"VoskRule13450", {13450, 13950, 17050, 19630, 28540, 29140}},
    {"VoskRule28850", {28850}},
    {"VoskRule17430", {17430, 29620}},
    {"VoskRule15440", {15440, 20570, 29190, 29995}},
    {"VoskRule22360", {19995, 22360}},
    {"VoskRule14660", {14660, 15160, 16490}},
    {"VoskRule22580", {19995, 22580}},
    {"VoskRule11130", {11130, 12020, 12980, 13230, 14100, 14240, 14330, 14340, 14960, 15480, 15510, 15760, 16370,
                       16680, 16800, 16970, 17320, 17370, 17420, 17440, 17460, 17670, 17900, 19050, 19995, 20460,
                       20540, 20720, 21020, 21240, 21320, 22120, 22310, 22320, 22350, 22440, 22640, 22660, 22670,
                       22680, 22770, 28790, 29995}},
    {"VoskRule14000", {14000, 20120, 20590, 22610}},
    {"VoskRule22540", {22540}},
    {"VoskRule19060", {19060, 19995, 25250, 29570, 29995}},
    {"VoskRule14090", {14090, 21190}},
    {"VoskRule13790", {13790}},
    {"VoskRule16950", {16950, 22800}},
    {"VoskRule28840", {28840, 29150}},
    {"VoskRule28570", {19995, 28570, 28590, 29510}},
    {"VoskRule28730", {28730, 29080, 29520}},
    {"VoskRule10850", {10850, 10960, 12810, 14050, 14770, 14850, 15690, 20740, 20810, 21810, 22340, 22480, 29040,
                       29540, 29700, 29720, 29995}},
    {"VoskRule12290", {12290, 21220, 22840, 29020, 29060}},
    {"VoskRule13030", {13030, 20040, 20440, 20760, 21130, 22510}},
    {"VoskRule12070", {12070, 20080, 20350}},
    {"VoskRule20160", {20160, 20580, 20630, 21210, 29810}},
    {"VoskRule10160", {10160, 10200}},
    {"VoskRule10290", {10290, 22510, 29750}},
    {"VoskRule10070", {10070, 19995, 22230, 29050}},
    {"VoskRule17160", {17160, 19995, 20230, 20550, 24550, 29530, 29730, 29995}},
    {"VoskRule20790", {20790, 28750, 29420}},
    {"VoskRule10800", {10800, 11550, 15470, 20500, 20540, 29600}},
    {"VoskRule13010", {13010, 19540, 29470, 29680}},
    // two_bar_patterns.cpp
    {"VoskRule11890", {11890, 12270, 12510, 12900, 15200, 15870, 16500, 17830, 19820, 19830, 21930, 22220, 22710}},
    {"VoskRule11730", {11730, 12190, 14820, 16030, 17540, 19995, 21300, 22210, 24100}},
    {"VoskRule15880", {15880, 16270, 16570, 16750, 29995}},
    {"VoskRule13730", {13730, 14840, 15320, 16210, 16220, 17290, 19010, 22020, 22820, 29995}},
    {"VoskRule12570", {12570, 13340, 14630, 15610, 16400, 16770, 16830, 17260, 17840, 21200, 22240, 22260, 22890}},
    {"VoskRule11410", {11410, 14580, 15310}},
    // falls_and_climaxes.cpp
    {"VoskRule10580", {10580, 10730, 12960, 13410, 15490, 29995, 30020}},
    {"VoskRule16560", {16560, 17610, 17620}},
    {"VoskRule10680", {10680, 11250, 15220, 15780, 17730, 17800, 20270, 29790}},
    {"VoskRule13390", {13390, 16120, 22900}},
    {"VoskRule10700", {10700, 14720, 15010, 15630, 16110, 16340, 17040, 17880, 18060, 18510, 19430, 22490, 29820, 29995}},
    {"VoskRule10780", {10780, 20050, 20670}},
    // graded_falls.cpp
    {"VoskRule13600", {13600, 15000, 15120, 15410, 15750, 16320, 19995, 21050, 29780, 29995}},
    {"VoskRule11510", {11510, 12210, 14190, 14490, 15210, 15600, 15920, 16390, 17060, 18130, 18890, 19520, 29800, 29995}},
    {"VoskRule11120", {11120, 11960, 12340, 13000, 13120, 13540, 13550, 13620, 14250, 14370, 15020, 15550, 15730,
                       18050, 19420, 19790, 19995, 20140, 22390, 22910, 28760, 29995}},
    // bottoms_after_falls.cpp
    {"VoskRule12080", {12080, 12100, 13530, 13720, 14470, 14710, 15170, 15790, 15860, 29995}},
    {"VoskRule11340", {11340, 13100, 13570, 13990, 14570, 15830, 18030, 18310, 19170, 19610, 20450, 29995}},
    {"VoskRule10790", {10790, 11210, 11680, 12360, 12490, 13860, 17780, 22280, 22650, 28150, 29160, 29480}},
    {"VoskRule10090", {120, 10090, 10880, 11940, 12000, 12220, 12540, 12880, 12950, 13510, 13650, 14020, 14110, 14210,
                       14950, 15650, 17110, 17130, 18010, 18260, 18300, 19100, 19510, 20090, 21080, 21850, 29995}},
    {"VoskRule19620", {19620}},
    // below_half_the_high.cpp
    {"VoskRule11180", {11180, 12710, 13090, 13470, 13890, 14130, 14450, 14520, 14540, 14700, 16240, 16350, 16520, 16610,
                       16690, 16980, 18100, 18120, 18140, 18180, 19460, 19530, 19600, 19995, 22080, 22550, 29995}},
    // decline_line_breaks.cpp
    {"VoskRule10380", {10380, 11000, 11010, 11070, 11080, 11420, 11580, 11860, 12010, 12060, 12520, 12680, 12790, 13260,
                       13270, 13280, 13290, 13460, 13820, 13940, 14310, 14590, 14650, 14670, 14730, 15100, 15360, 15670,
                       16280, 17330, 17700, 17850, 18070, 18330, 19040, 19470, 29995}},
    // capitulation.cpp
    {"VoskRule10100", {10100, 10220, 10280, 10690, 10910, 11130, 11190, 11270, 11780, 11910, 12040, 12050, 12460, 12750,
                       13310, 13320, 13960, 14200, 14680, 14920, 15850, 16330, 17080, 17200, 17220, 19680, 22470, 29995}},
    {"VoskRule10360", {10360, 12830, 13400, 14300, 14760, 16130, 16310, 17230, 19740, 19995, 22630, 29995}},
    {"VoskRule10030", {10030, 10670, 10810, 11710, 11840, 13490, 15180, 20520, 22250}},
    {"VoskRule10150", {10150, 10340, 11790, 12820, 15680, 29995}},
    // line_steps_and_white_runs.cpp to gaps_and_inside_bodies.cpp
    {"VoskRule11930", {110, 11930, 12970, 15580, 16180, 16420, 19995, 21870, 29590}},
    {"VoskRule12770", {12770, 14380, 14940, 15230, 16010, 16160, 16990, 17140, 17150, 17480, 17530, 17970, 22830, 29995}},
    {"VoskRule17490", {17490, 29995}},
    {"VoskRule12200", {12200, 16090, 19995, 22150}},
    {"VoskRule11610", {11610, 13160, 14750, 14970, 15140, 15570, 16070, 16660, 17090, 17660, 22190, 22460, 29995}},
    {"VoskRule15770", {15770, 22410, 22420, 22870, 29740}},
    {"VoskRule14610", {14610, 20660}},
    {"VoskRule16870", {16870, 18500, 29995}},
    {"VoskRule15900", {15900, 19995, 22880}},
    {"VoskRule12530", {12530, 13440, 14560, 14640, 15270, 15820, 17310, 17390, 17510, 17570, 19750, 21890, 22200,
                       22720, 29995}},
    {"VoskRule16760", {16760, 16780, 17030, 17380, 17560, 17680, 19780, 21270, 22740, 22850, 22990, 29860, 29890,
                       29920, 29995}},
    {"VoskRule13810", {13810, 16170, 29995}},
    {"VoskRule13770", {13770, 14900, 19760, 29995}},
    {"VoskRule10350", {10350, 13500, 14060, 14080, 14830, 14930, 15150, 15370, 15420, 15450, 16040, 16060, 16930,
                       17550, 17630, 19995, 22530, 22780, 29995}},
    {"VoskRule13710", {13710, 16710, 18560, 29995}},
    {"VoskRule13900", {13900, 17400, 19650}},
    {"VoskRule20070", {20070, 21840, 22270}},
    {"VoskRule12420", {12420, 13190, 13700, 14150, 15340, 15640, 16530, 17880, 19500, 29995}},
    {"VoskRule10620", {10620, 12240, 16380, 18230, 19730, 29995}},
    {"VoskRule11650", {11650, 15740, 16730, 29995}},
    {"VoskRule10710", {10710, 11300, 11400, 11430, 11630, 11660, 11800, 13760, 14880, 15710, 17590, 17640, 17710, 19020,
                       19480, 19590, 19710, 19995, 20220, 21110, 21150, 21260, 22700, 28510, 29995}},
    {"VoskRule20530", {20530, 22100, 29120}},
    {"VoskRule15800", {15800, 19310, 29995}},
    {"VoskRule11820", {11820, 12160, 13850, 15500, 16430, 16890, 16910, 16920, 17270, 17720, 19810, 29830, 29995}},
    {"VoskRule14120", {14120, 16100, 16260, 17010, 18280, 19995, 21360, 22450, 29995}},
    {"VoskRule15060", {15060, 15840, 16900, 17120, 29940, 29995}},
    // line_steps_down, falling_bar_runs, deep_three_bar_falls, three_bar_falls, falls_over_several_bars,
    // limit_down_closes (.cpp)
    {"VoskRule10080", {
         10080, 10210, 10240, 10250, 10260, 10390, 10460, 10490, 10500, 10520, 10570, 10820, 10890, 10920, 11140,
         11220, 11230, 11280, 11290, 11350, 11360, 11390, 11530, 11540, 11600, 11720, 11760, 11870, 11900, 12070,
         12110, 12170, 12280, 12330, 12470, 12660, 12690, 12730, 12760, 12800, 12840, 12860, 12930, 12940, 13020,
         13050, 13250, 13330, 13360, 13610, 13660, 13670, 14030, 14170, 14220, 14360, 14410, 14430, 14530, 14550,
         14620, 14810, 15250, 15260, 15300, 15910, 16080, 16200, 16360, 16590, 16650, 16850, 17000, 17100, 17170,
         17520, 17600, 17760, 17820, 17890, 18090, 18220, 18540, 19120, 19220, 19580, 19700, 19995, 20130, 20180,
         20470, 20490, 21190, 21380, 22160, 22730, 22860, 28780, 29910, 29995}},
    {"VoskRule10640", {10640, 11740, 12310, 13560, 13970, 17980, 21820, 22370, 29995}},
    {"VoskRule10260", {
         10260, 10320, 10360, 10370, 10450, 10540, 10860, 10980, 11310, 11320, 11560, 11830, 11920, 12090, 12150,
         12250, 12630, 12650, 12700, 13040, 13070, 13180, 13300, 13480, 13520, 13870, 14040, 14180, 14260, 14280,
         14390, 14980, 15040, 15090, 15700, 15870, 15890, 16020, 16050, 16190, 16250, 17360, 18040, 18150, 18550,
         19030, 19570, 19660, 19690, 20010, 20640, 29560, 29630, 29660, 29880, 29995}},
    {"VoskRule10050", {
         10050, 10180, 10250, 10340, 10380, 10470, 10650, 10740, 10750, 10930, 10940, 10950, 11100, 11260, 11330,
         11490, 11700, 12180, 12580, 12600, 12640, 13060, 13140, 13150, 13220, 13370, 13590, 13920, 14400, 14510,
         14860, 15590, 15980, 16640, 17250, 19450, 19560, 19640, 19720, 20260, 20310, 20730, 21910, 22590, 29410,
         29490, 29995}},
    {"VoskRule10140", {
         10140, 10170, 10190, 10270, 10310, 10330, 10550, 10590, 10760, 10840, 10870, 10970, 11010, 11020, 11060,
         11090, 11150, 11240, 11380, 11500, 11590, 11980, 12120, 12130, 12330, 12610, 12670, 12990, 13110, 13350,
         13380, 13580, 13880, 14320, 14740, 14780, 14990, 15050, 15070, 15280, 15380, 15990, 16000, 16540, 16740,
         17870, 18110, 18210, 18250, 19490, 19800, 19995, 21280, 21310, 22130, 22180, 29170, 29440, 29640, 29995}},
    {"VoskRule10020", {10020, 10420, 10480, 10660, 12890, 13740, 14690, 20390, 22500, 29610, 29900, 29995}},
    {"VoskRule10230", {10230, 10390, 10600, 11040, 11050, 11670, 12850, 13430, 13750, 13830, 13840, 29995}},
    {"VoskRule10120", {10120, 11850, 14790, 19770, 19995, 21860, 28860, 29995}},
    {"VoskRule10060", {
         10060, 10110, 10300, 10410, 10510, 10560, 10630, 10900, 11030, 11170, 11450, 11570, 11880, 12030, 12230,
         12430, 12620, 12780, 12870, 13630, 13640, 13680, 13780, 14270, 14480, 15720, 15810, 16290, 16940, 17180,
         17190, 17810, 20110, 20120, 20280, 20360, 20380, 21140, 21180, 21880, 22050, 22400, 29870, 29995}},
    // far_above_the_average.cpp, limit_width_rises.cpp, closes_at_the_high.cpp, white_runs_and_hammers.cpp,
    // colour_blocks_at_the_high.cpp,
    // colour_patterns_in_the_window.cpp, candles_against_the_window.cpp
    {"VoskRule20290", {20290, 20780, 22570, 29070}},
    {"VoskRule16410", {16410, 16820, 17790, 19920, 19995, 28720, 29450, 29550, 29995}},
    {"VoskRule10130", {10130, 20210, 29850}},
    {"VoskRule29100", {29100}},
    {"VoskRule20020", {20020, 20240, 20330, 21290, 22090, 22620, 28880, 29030, 29110, 29130, 29500, 29760}},
    {"VoskRule14500", {14500, 28500}},
    {"VoskRule10720", {10720, 17690, 19995, 20300, 20340, 20370, 20420, 20430, 20510, 20560, 20690, 20730, 20750,
                       21090, 21160, 21230, 28580, 28740, 28890, 29670}},
    {"VoskRule10830", {10830, 20030, 20170, 20400, 29010, 29580}},
    {"VoskRule20060", {19995, 20060, 20200, 21030, 22070, 22170, 28180, 28190, 28530, 28710, 29430}},
    {"VoskRule20610", {20610, 22030, 29090}},
    {"VoskRule20100", {19995, 20100, 20150, 20320, 20480, 20620, 20650, 21040, 21120, 21250, 22430, 28160, 28560}},
    {"VoskRule16300", {16300, 19390, 21350, 22300, 29995}},
    {"VoskRule10040", {10040, 10530}},
    {"VoskRule15080", {15080, 19300}},
    {"VoskRule10430", {10430}},
    {"VoskRule11640", {110, 11640, 13800, 18170, 19550, 22920, 29840}},
    {"VoskRule16860", {16860, 21370}},
    {"VoskRule14420", {14420}},
    {"VoskRule14800", {14800}},
    {"VoskRule10440", {10440, 12910, 13930, 29995}},
    {"VoskRule17450", {17450, 29995}},
    {"VoskRule11750", {11750, 12480, 12500, 13080, 13210, 13980, 14070, 14230, 15430, 15530, 15940, 16540, 16720,
                       17070, 19995, 21010, 21100, 21340, 21820, 21830, 22750, 22790, 29995}},
    {"VoskRule13240", {13240, 15330, 15560, 15660, 16150, 17770, 17860, 17910, 22330, 22560, 22690, 22750, 28550,
                       29995}},
    {"VoskRule17340", {17340, 19070}},
    {"VoskRule13130", {13130, 15960, 16880, 17210, 19995, 28520, 29710, 29995}},
    {"VoskRule14600", {14600, 15390, 16840, 16960, 17020, 17280, 17300, 17650, 17920, 17930, 17940, 17960, 22810,
                       22980, 29995}},
    {"VoskRule12260", {12260, 15240, 17410}},
    {"VoskRule11810", {11810, 13200, 14290, 15110, 17470, 22060, 29995}},
    {"VoskRule13420", {13420, 15030, 15950, 17500, 29995}},
    {"VoskRule11520", {110, 11520, 15290, 17740, 18340, 19995, 20710, 29995}},
    {"VoskRule10610", {10610, 29995}},
    {"VoskRule14350", {14350, 14460, 21170}},
    {"VoskRule11370", {11370, 13690, 15930, 17580, 22040, 29995}},
    {"VoskRule16140", {16140, 20250, 29995}},
    {"VoskRule17750", {17750, 22520}},
    {"VoskRule14910", {14910, 29995}},
};

// Codes handed to the rules in direct calls: trend classes, interim values,
// buy and sell codes, index codes.
constexpr int32_t kIncomingCodes[] = {0, 9, 110, 120, 10010, 15000, 19900, 29990};

// Every built rule of the chain tables, once.
std::vector<ChainEntry> BuiltRules()
{
    // Walks PreRules, LimitDayGroup and WeeklyMainChain in that order and keeps the first entry
    // for each name. A rule listed in several chains is therefore probed once per bar and incoming
    // code, not once per chain.
    std::vector<ChainEntry> out;
    std::set<std::string> seen;
    // Each chain is copied out of a braced list, which compiles only while the three functions
    // return the same container type.
    for (auto chain : {PreRules(), LimitDayGroup(), WeeklyMainChain()}) {
        for (const ChainEntry &e : chain) {
            // insert reports in .second whether the name is new. A later entry with a name already
            // seen is dropped even if it holds a different function.
            if (seen.insert(e.name).second)
                out.push_back(e);
        }
    }
    return out;
}

// Checks every call the chain makes and counts the codes set.
struct CodeChecker : RuleObserver {
    // Maps each code set to how many times it was set, across every run that shares this checker.
    // Unchanged codes and FinalBuyFilter's results are not counted.
    std::map<int32_t, int> fired;
    // Counts every check, including calls that returned the code unchanged, so a positive count
    // shows that calls reached the checker at all.
    int calls = 0;

    // Used both by the observer callback and by the direct probes. Because of the short-circuit,
    // ExpectCodeOfItsRule runs only on a changed code, and a code it rejects is reported there and
    // left out of fired.
    void check(const std::string &rule, int32_t before, int32_t after)
    {
        ++calls;
        if (after != before && ExpectCodeOfItsRule(rule, before, after) && rule != "FinalBuyFilter")
            ++fired[after];
    }
    // Installed as x.ruleObserver, so calls the chain reports while running a bar go through the
    // same check as the direct probes.
    void ruleCalled(const char *rule, int32_t before, int32_t after) override { check(rule, before, after); }
};

// Runs the bars of x; after each bar, also calls every built rule directly on
// every incoming code (sign(K) restored afterwards).
void RunAndProbe(const ProgramState &view, CalcContext &x, bool monthly, CodeChecker &checker)
{
    // The rule list is built once per series, not once per bar.
    const std::vector<ChainEntry> rules = BuiltRules();
    // Installed before the first bar so the chain's own calls are checked too. It is cleared at
    // the end because the checker is only borrowed.
    x.ruleObserver = &checker;
    // Bars before 105 are neither run nor probed. On a 300-bar series this covers 300 - 105 + 1 =
    // 196 bars.
    for (int K = 105; K <= x.BarCount; ++K) {
        if (monthly)
            MonthSubCalBar(view, x, K);
        else
            VoskSubCalBar(view, x, K);
        // The probes overwrite column 12 of bar K, which sign(K) reads. Saving the value first
        // lets the write after the probes restore the chain's own result for the next bar and for
        // any later table read.
        const int32_t sign = x.sign(K);
        // Every built rule meets each of the eight incoming codes on every bar, so each bar costs
        // eight direct calls per rule.
        for (const ChainEntry &rule : rules) {
            for (int32_t incoming : kIncomingCodes) {
                // The incoming code goes into the column that sign(K) reads before the scope is
                // built and the rule called.
                x.IntRef(K, 12) = incoming;
                RuleScope s{view, x, K};
                // The result is checked against the code just written. A rule that keeps that code
                // passes, and one that changes it must set a code from its own set.
                checker.check(rule.name, incoming, CallRule(rule.rule, s));
            }
        }
        x.IntRef(K, 12) = sign;
    }
    // Clears the pointer so that later work on x does not call into this checker.
    x.ruleObserver = nullptr;
}

}  // namespace

// Returns true when the code is unchanged or is one the rule may set, and records a test failure
// otherwise. The bool lets CodeChecker skip counting a rejected code.
bool tilm::test::ExpectCodeOfItsRule(const std::string &rule, int32_t before, int32_t after)
{
    if (after == before)
        return true;
    // FinalBuyFilter has no table entry: its only allowed change is to 19900, from a code strictly
    // between 10000 and 19900. For example, 15000 or 10010 to 19900 passes, while 9 to 19900 fails
    // the second expectation.
    if (rule == "FinalBuyFilter") {
        EXPECT_EQ(after, 19900) << rule;
        EXPECT_TRUE(before > 10000 && before < 19900) << rule << " " << before;
        return after == 19900;
    }
    const auto codes = kRuleCodes.find(rule);
    // A rule missing from kRuleCodes may keep codes but never change one; any change fails and
    // names both codes.
    if (codes == kRuleCodes.end()) {
        ADD_FAILURE() << rule << " changed " << before << " to " << after;
        return false;
    }
    // VoskRule10060 may also hand on what VoskRule10830 returns.
    const auto handedOn = rule == "VoskRule10060" ? kRuleCodes.find("VoskRule10830") : kRuleCodes.end();
    // set::count is 0 or 1, so own is true when after is in the rule's set or, for VoskRule10060
    // only, in VoskRule10830's set. For every other rule handedOn is end().
    const bool own = codes->second.count(after) || (handedOn != kRuleCodes.end() && handedOn->second.count(after));
    EXPECT_TRUE(own) << rule << " set " << after;
    return own;
}

TEST(NeutralSeries, EveryBuiltRuleReturnsTheCodeItReceived)
{
    // All 300 bars are identical, so only rules that act on the incoming code alone can change a
    // code here.
    ProgramState view;
    CalcContext x;
    SetUpView(view, x);
    SizeTables(x, 300);
    SetBars(x, 1, 300, Bar{1000, 1000, 1000, 1000, 1000, 5000});
    CodeChecker checker;
    RunAndProbe(view, x, false, checker);
    // Only the rules that convert a held marker whatever the bars act, on every bar
    // probed (105 to 300): VoskRule19060 turns an incoming 110 into 19060,
    // VoskRule16760 an incoming 110 into 16760 and 120 into 29890.
    EXPECT_EQ(checker.fired, (std::map<int32_t, int>{{16760, 196}, {19060, 196}, {29890, 196}}));
    EXPECT_GT(checker.calls, 0);
    // This checks the chain's own stored result: from bar 131 on the flat series every sign is 9,
    // and bars 105 to 130 are not checked.
    for (int K = 131; K <= 300; ++K)
        EXPECT_EQ(x.sign(K), 9) << K;
}

TEST(GeneratedSeries, EachRuleSetsOnlyItsOwnCodes)
{
    // One checker spans all 1200 series, so fired sums codes over every seed and the coverage
    // check at the end sees them all.
    CodeChecker checker;
    // The seed varies the setup. Parity sets RestrictOn, every seventh seed is an index entry,
    // seed % 5 picks 260 to 380 bars, and every third seed runs monthly. Seed 14, for example,
    // gives RestrictOn 0, an index entry, 260 + 4 × 30 = 380 bars and the weekly path.
    for (uint32_t seed = 1; seed <= 1200; ++seed) {
        ProgramState view;
        CalcContext x;
        SetUpView(view, x);
        view.ruleParams.RestrictOn = seed % 2;
        if (seed % 7 == 0) {  // an index entry
            x.CurStockIdx = 9;
            view.dates.TradedCount.assign(420, 150);
        }
        FillGeneratedSeries(x, view.limits, 260 + static_cast<int>(seed % 5) * 30, seed);
        RunAndProbe(view, x, seed % 3 == 0, checker);
        // HasFailure covers the whole test so far, so the loop stops at the first seed that
        // produced a failure and FAIL names that seed.
        if (testing::Test::HasFailure())
            FAIL() << "seed " << seed;
    }
    // The series are varied enough to make all rules but the rarest fire
    // (VoskRule10400 needs a limit-up breakout on top volume after a line low;
    // VoskRule14660, 22540, 14090 and 16950 need staircases, one-price window
    // highs, an RSI of 95 or falls under the 75-bar average the series rarely hold;
    // VoskRule11640 reads oscillator columns the series leave at 0; VoskRule14800
    // and 12260 need a fall of 8 % on the window high's line, or a rebound long
    // after a high with the low after it at 55 to 70 % of it).
    std::set<std::string> rulesFired;
    // A rule is credited when any code in its set fired, from whichever rule set it. Codes listed
    // under several rules, such as 19995 or 29995, therefore credit each of them.
    for (const auto &[rule, codes] : kRuleCodes) {
        for (int32_t code : codes) {
            if (checker.fired.count(code))
                rulesFired.insert(rule);
        }
    }
    // Per-code counts are written as test properties, so they can be read without failing the
    // test.
    for (const auto &[code, count] : checker.fired)
        RecordProperty("code" + std::to_string(code), count);
    // 93 is a floor on the number of rules credited, not on the number of codes.
    EXPECT_GE(rulesFired.size(), 93u);
}

TEST(GeneratedSeries, SameSignsFreshAfterAnotherStockAndTwice)
{
    // One ProgramState serves every run here, so state a run leaves in the view would show up as a
    // mismatch.
    ProgramState view;
    SetUpView(view, view.calc);
    for (uint32_t seed : {11u, 12u, 13u}) {
        // Reference: a context used for nothing else, filled with 320 bars of this seed.
        CalcContext fresh;
        fresh.CurStockIdx = 1;
        FillGeneratedSeries(fresh, view.limits, 320, seed);
        RunBars(view, fresh);
        const std::vector<double> expected = TableSnapshot(fresh);

        CalcContext reused;
        reused.CurStockIdx = 1;
        // Fills the reused context with a different seed and a longer 380-bar series before any
        // reset.
        FillGeneratedSeries(reused, view.limits, 380, seed + 100);  // another stock first
        RunBars(view, reused);
        // Two passes: the first shows reset clears the other stock's run, and the second shows
        // that repeating the same series changes nothing.
        for (int pass = 0; pass < 2; ++pass) {
            reused.reset();
            // Set again after each reset, matching the fresh context, so both runs use the same
            // stock index.
            reused.CurStockIdx = 1;
            FillGeneratedSeries(reused, view.limits, 320, seed);
            RunBars(view, reused);
            // The whole snapshot must match the fresh run element by element.
            EXPECT_EQ(TableSnapshot(reused), expected) << "seed " << seed << " pass " << pass;
        }
    }
}
