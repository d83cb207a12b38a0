// The weekly and monthly chain end to end: a 260-bar series built from named
// segments is written as a weekly and a monthly bar file and loaded through
// LoadStockBars; every code is one its rule may set, a few bars checked by hand
// get their exact codes from the rule that decides them, and the monthly run
// differs only where VoskRule28995 acted.
#include "calc/bar_loaders.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/tests/test_edition.h"
#include "rules/weekly/tests/rule_codes.h"
#include "rules/weekly/tests/weekly_fixture.h"

#include <QDate>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace tilm;
using namespace tilm::testing;

namespace {

constexpr int kBars = 260;

// Where each named segment of the series lies (rows, both ends included).
struct Segments {
    int walkEnd = 150;                     // 1 .. 150: a random walk around 1,200
    int limitUpFrom = 151, limitUpTo = 153;  // three one-price limit-up bars
    int pauseEnd = 170;                    // a short random walk
    int fallFrom = 171, fallTo = 182;      // a 40 % fall over 12 bars, bar 180 closing limit-down at its low
    int limitDownBar = 180;
    int recoveryTo = 230;                  // a recovery to a new window high
    int trialBar = kBars;                  // the last bar is a trial bar
};

// The series in bar rows 1..kBars (prices, volume, sideways line as the daily
// input moves it), and its records with weekly date tags.
std::vector<TBarRecord> NamedSeries(const PriceLimits &limits, const Segments &seg)
{
    CalcContext x;
    test::SizeTables(x, kBars);
    std::mt19937 rng(20);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto price = [](double v) { return std::max<int32_t>(1, static_cast<int32_t>(std::lround(v))); };
    auto put = [&](int j, int32_t open, int32_t high, int32_t low, int32_t close) {
        x.IntRef(j, 1) = open, x.IntRef(j, 2) = high, x.IntRef(j, 3) = low, x.IntRef(j, 4) = close;
        x.VolRef(j, 1) = std::round(uniform(1e4, 1e5));
    };
    auto walk = [&](int j, double drift) {
        const double prev = x.close(j - 1) > 0 ? x.close(j - 1) : 1200;
        const int32_t open = price(prev * (1 + uniform(-0.01, 0.01)));
        const int32_t close = price(prev * (1 + drift + uniform(-0.04, 0.04)));
        put(j, open, price(std::max(open, close) * (1 + uniform(0, 0.02))),
            price(std::min(open, close) * (1 - uniform(0, 0.02))), close);
    };

    for (int j = 1; j <= seg.walkEnd; ++j)
        walk(j, 0);
    for (int j = seg.limitUpFrom; j <= seg.limitUpTo; ++j) {
        const int32_t up = x.close(j - 1) + PriceLimitWidth(limits, x.close(j - 1));
        put(j, up, up, up, up);
    }
    for (int j = seg.limitUpTo + 1; j <= seg.pauseEnd; ++j)
        walk(j, 0);
    // Eleven black bars of about 3.2 % and one limit-down bar of about 20 %: 40 % in all.
    const double step = std::pow(0.6 / 0.8, 1.0 / 11);
    for (int j = seg.fallFrom; j <= seg.fallTo; ++j) {
        const int32_t open = x.close(j - 1);
        if (j == seg.limitDownBar) {
            const int32_t down = open - PriceLimitWidth(limits, open);
            put(j, open, open, down, down);
        } else {
            const int32_t close = price(open * step);
            // One bar early in the fall tries a rebound: a long upper shadow.
            const int32_t high = j == seg.fallFrom + 3 ? price(open * 1.05) : open + 2;
            put(j, open, high, close - 2, close);
        }
    }
    for (int j = seg.fallTo + 1; j <= seg.recoveryTo; ++j)
        walk(j, 0.03);
    for (int j = seg.recoveryTo + 1; j <= kBars; ++j)
        walk(j, 0);

    std::vector<TBarRecord> records;
    QDate week(2000, 1, 3);
    for (int j = 1; j <= kBars; ++j, week = week.addDays(7)) {
        x.CurBar = j;
        UpdateSidewaysLine(x);
        const int32_t date = week.year() * 10000 + week.month() * 100 + week.day();
        const int32_t tag = j == seg.trialBar ? kTrialDateTag + 1 : date * 10 + 1;
        records.push_back(TBarRecord{tag, x.open(j), x.high(j), x.low(j), x.close(j), x.line(j),
                                     static_cast<float>(x.volume(j)), 0, 0});
    }
    return records;
}

// Every rule call of a run, by bar.
struct CallTrace : RuleObserver {
    const CalcContext *ctx = nullptr;
    struct Call {
        std::string rule;
        int32_t before, after;
    };
    std::map<int, std::vector<Call>> calls;

    void ruleCalled(const char *rule, int32_t before, int32_t after) override
    {
        calls[ctx->CurBar].push_back({rule, before, after});
    }
    // The rule whose call left bar K with its code; empty when no call changed it.
    std::string decider(int K) const
    {
        std::string who;
        const auto it = calls.find(K);
        if (it == calls.end())
            return who;
        for (const Call &c : it->second) {
            if (c.after != c.before)
                who = c.rule;
        }
        return who;
    }
};

struct ChainEndToEnd : EditionFixture {
    Segments seg;
    std::vector<TBarRecord> records;

    void SetUp() override
    {
        EditionFixture::SetUp();
        registerCodes({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"),
                       QStringLiteral("1004")});
        test::FillPriceLimits(state.limits);
        records = NamedSeries(state.limits, seg);
        WriteBytes(path(QStringLiteral("WeekData/C1001.rnd")), RecordBytes(records));
        WriteBytes(path(QStringLiteral("MonthData/C1001.rnd")), RecordBytes(records));
    }

    // Loads stock 1 in the weekly (0) or monthly (-1) mode with a trace of every call.
    void load(int32_t mode, CalcContext &ctx, CallTrace &trace)
    {
        state.barKind.CalcMode = mode;
        state.barKind.DailyFlag = 0;
        trace.ctx = &ctx;
        ctx.ruleObserver = &trace;
        ASSERT_EQ(LoadStockBars(state, ctx, 1, kBars, kBars), kBars);
    }
};

}  // namespace

TEST_F(ChainEndToEnd, EverySignComesFromItsRule)
{
    CalcContext week;
    CallTrace trace;
    load(0, week, trace);

    // The segments are what their names say.
    EXPECT_EQ(week.date(kBars), kTrialDate);
    EXPECT_NEAR(static_cast<double>(week.close(seg.fallTo)) / week.close(seg.fallFrom - 1), 0.6, 0.03);
    int32_t highBefore = 0;
    for (int j = seg.recoveryTo - 129; j < seg.fallFrom; ++j)
        highBefore = std::max(highBefore, week.high(j));
    int32_t recovered = 0;
    for (int j = seg.fallTo + 1; j <= seg.recoveryTo; ++j)
        recovered = std::max(recovered, week.high(j));
    EXPECT_GT(recovered, highBefore) << "the recovery makes a new window high";

    for (const auto &[K, calls] : trace.calls) {
        for (const CallTrace::Call &c : calls)
            test::ExpectCodeOfItsRule(c.rule, c.before, c.after);
    }
    for (int K = 105; K <= kBars; ++K) {
        const auto it = trace.calls.find(K);
        if (it == trace.calls.end() || trace.decider(K).empty()) {
            const int32_t s = week.sign(K);
            EXPECT_TRUE(s == 0 || s == 1 || s == 6 || s == 9) << "bar " << K << " sign " << s;
        } else {
            EXPECT_EQ(week.sign(K), it->second.back().after) << "bar " << K;
        }
    }

    // Bar 180 closes at the limit-down price 1,565 (1,965 less its width 400) at its
    // low, the fall run began 6 bars back at the rebound's high above the bar
    // before, and the bar fell more than 15 % from its open: the first pre-rule
    // decides, before any other rule is called.
    const int ld = seg.limitDownBar;
    ASSERT_EQ(week.close(ld - 1), 1965);
    EXPECT_EQ(week.close(ld), 1565);
    EXPECT_EQ(week.low(ld), week.close(ld));
    EXPECT_EQ(week.ind(ld, 16), 6);
    EXPECT_GT(week.high(ld - 6), week.high(ld - 7));
    EXPECT_EQ(week.sign(ld), 11570);
    EXPECT_EQ(trace.decider(ld), "VoskRule10060");

    // The third one-price limit-up bar closes a full width above each of the two
    // closes before it (1,303 + 300, + 400, + 500): the limit-day group's last rule
    // marks it when it is reached.
    const int up = seg.limitUpTo;
    EXPECT_EQ(week.close(up - 3), 1303);
    EXPECT_EQ(week.close(up), 2503);
    for (const CallTrace::Call &c : trace.calls[up]) {
        if (c.rule == "VoskRule20800") {
            EXPECT_EQ(c.after, 20800);
        }
    }
    EXPECT_TRUE(week.sign(up) == 20800 || trace.decider(up) != "VoskRule20800");

    // The 9-bar average crosses below the 26-bar one on bar 176 and above it on
    // bar 195: the trend class is the sign and no rule runs.
    for (const auto &[K, expected] : {std::pair{176, 6}, std::pair{195, 1}}) {
        EXPECT_EQ(week.sign(K), expected) << K;
        EXPECT_TRUE(trace.calls[K].empty()) << K;
    }
    EXPECT_LT(week.MA9(176), week.MA26(176));
    EXPECT_GT(week.MA9(175), week.MA26(175));
    EXPECT_GE(week.MA9(195), week.MA26(195));
    EXPECT_LT(week.MA9(194), week.MA26(194));
}

TEST_F(ChainEndToEnd, MonthlyRunDiffersOnlyWhereVoskRule28995Acted)
{
    CalcContext week, month;
    CallTrace weekTrace, monthTrace;
    load(0, week, weekTrace);
    load(-1, month, monthTrace);
    int differing = 0;
    for (int K = 1; K <= kBars; ++K) {
        if (week.sign(K) == month.sign(K))
            continue;
        ++differing;
        bool acted = false;
        for (const CallTrace::Call &c : weekTrace.calls[K])
            acted |= c.rule == "VoskRule28995" && c.after != c.before;
        EXPECT_TRUE(acted) << "bar " << K << ": weekly " << week.sign(K) << ", monthly " << month.sign(K);
        for (const CallTrace::Call &c : monthTrace.calls[K])
            EXPECT_NE(c.rule, "VoskRule28995");
    }
    int acted = 0;
    for (const auto &[K, calls] : weekTrace.calls)
        acted += std::count_if(calls.begin(), calls.end(),
                               [](const CallTrace::Call &c) { return c.rule == "VoskRule28995" && c.after != c.before; });
    EXPECT_GT(acted, 0);
    EXPECT_EQ(differing, acted) << "each bar VoskRule28995 marked differs in the monthly run";
}
