/*
 * Builds and drives test contexts for the weekly rules. SetUpView and SizeTables prepare the view
 * and empty bar tables, and SetBar or SetBars write prices, line and volume into rows. RunBars
 * then evaluates the per-bar calculation over those rows in order, so bars must be written before
 * it runs. RuleBench bundles a prepared view and context around a fixed current bar so one rule
 * can be called on hand-set values. FillGeneratedSeries draws a reproducible random series from a
 * seed, and TableSnapshot flattens the tables for comparing two runs.
 */
#include "rules/weekly/tests/weekly_fixture.h"

#include "rules/weekly/weekly_rules.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tilm::test {

void FillPriceLimits(PriceLimits &limits)
{
    // Each pair is a price and a limit width, in ascending order; they fill rows 2 to 24, after
    // row 1, which holds width 30 with price 0.
    static constexpr int32_t kBands[][2] = {
        {100, 30},      {200, 50},       {500, 80},       {700, 100},      {1000, 150},     {1500, 300},
        {2000, 400},    {3000, 500},     {5000, 700},     {7000, 1000},    {10000, 1500},   {15000, 3000},
        {20000, 4000},  {30000, 5000},   {50000, 7000},   {70000, 10000},  {100000, 15000}, {150000, 30000},
        {200000, 40000}, {300000, 50000}, {500000, 70000}, {700000, 100000}, {1000000, 150000},
    };
    auto &t = limits.PriceLimitTable;
    // Resets the whole table first, so rows past row 24 hold zeros rather than leftovers.
    t = {};
    t[1] = {0, 0, 30};
    int r = 2;
    for (const auto &band : kBands)
        t[r++] = {0, band[0], band[1]};
}

void SetUpView(ProgramState &view, CalcContext &x)
{
    FillPriceLimits(view.limits);
    view.registered.StockCount = 10;
    view.ruleParams.BreadthBuyRatio = 0.22;
    view.ruleParams.BreadthSellRatio = 0.2;
    view.folders.EditionName = QStringLiteral("VoskI");
    x.CurStockIdx = 1;
}

void SizeTables(CalcContext &x, int n)
{
    // Room for n bars plus kBarTableSlack rows, so reads a little past BarCount stay inside the
    // tables; every cell is then reset to 0.
    x.bars.resize(n + kBarTableSlack);
    x.bars.clear();
    x.BarCount = n;
}

void SetBar(CalcContext &x, int j, const Bar &b)
{
    // Only integer columns 1 to 4 and 8 and volume column 1 are written; every other column of row
    // j keeps its value.
    x.IntRef(j, 1) = b.open;
    x.IntRef(j, 2) = b.high;
    x.IntRef(j, 3) = b.low;
    x.IntRef(j, 4) = b.close;
    x.IntRef(j, 8) = b.line;
    x.VolRef(j, 1) = b.volume;
}

void SetBars(CalcContext &x, int from, int to, const Bar &b)
{
    for (int j = from; j <= to; ++j)
        SetBar(x, j, b);
}

void RunBars(const ProgramState &view, CalcContext &x, int from, bool monthly)
{
    // Bars run in ascending order up to and including BarCount, one pass per bar.
    for (int K = from; K <= x.BarCount; ++K) {
        if (monthly)
            MonthSubCalBar(view, x, K);
        else
            VoskSubCalBar(view, x, K);
    }
}

RuleBench::RuleBench()
{
    SetUpView(view, x);
    SizeTables(x, 300);
    x.CurBar = K;
}

void RuleBench::setBack(int c, std::initializer_list<int32_t> values)
{
    // The first value lands on bar K and each next one a bar earlier: setBack(4, {100, 90}) sets
    // column 4 of K to 100 and of K-1 to 90.
    int j = K;
    for (int32_t v : values)
        x.IntRef(j--, c) = v;
}

void RuleBench::setCandle(int j, int32_t open, int32_t high, int32_t low, int32_t close)
{
    x.IntRef(j, 1) = open;
    x.IntRef(j, 2) = high;
    x.IntRef(j, 3) = low;
    x.IntRef(j, 4) = close;
}

int32_t RuleBench::call(RuleFn rule, int32_t incoming)
{
    // Column 12 of bar K carries the incoming value, which the rule sees through the scope built
    // next.
    x.IntRef(K, 12) = incoming;
    RuleScope s = scope();
    return CallRule(rule, s);
}

namespace {

// The stored sideways line: steps of a tenth of its level, down once the low
// reaches 90 % of it, up once the high reaches 110 %.
int32_t NextLine(int32_t previous, const Bar &b)
{
    int32_t line = previous;
    if (previous == 0 && b.open > 0)
        line = b.open;
    const int64_t f = line;
    if (f <= 0)
        return line;
    if (b.low <= std::trunc(0.9 * f + 0.9999)) {
        const auto t = static_cast<int64_t>(std::trunc(10.0 * b.low / f + 0.9999));
        line = static_cast<int32_t>(f * t / 10);
        line = std::max(line, b.low);
    }
    if (b.high >= std::trunc(1.1 * f + 0.9999)) {
        const auto t = static_cast<int64_t>(std::trunc(10.0 * b.high / f));
        line = static_cast<int32_t>(std::trunc(f * t / 10.0 + 0.9999));
        line = std::min(line, b.high);
    }
    return line;
}

}  // namespace

void FillGeneratedSeries(CalcContext &x, const PriceLimits &limits, int n, uint32_t seed)
{
    // The same seed yields the same series, since every draw comes from this one generator in a
    // fixed order.
    std::mt19937 rng(seed);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };
    auto toPrice = [](double v) { return std::max<int32_t>(1, static_cast<int32_t>(std::lround(v))); };

    SizeTables(x, n);
    int32_t prev = toPrice(std::exp(uniform(std::log(40.0), std::log(40000.0))));
    int32_t line = 0;
    int mode = 0, modeLeft = 0;
    int surgeLeft = 0;  // bars of a volume surge still to come
    double surge = 1;
    // In 15 % of series listing starts at bar 1 to 40, leaving earlier rows as SizeTables left
    // them.
    const int listedFrom = chance(0.15) ? 1 + static_cast<int>(uniform(0, 40)) : 1;
    double ema1 = prev, ema2 = prev;

    for (int j = listedFrom; j <= n; ++j) {
        if (modeLeft == 0) {
            const double r = uniform(0, 1);
            // Regimes by draw: ordinary 60 %, limit up 8 %, limit down 8 %, flat 6 %, drifting up
            // 7 %, drifting down 7 %, failed limit-up 4 %; each lasts 1 to 5 bars.
            mode = r < 0.60 ? 0 : r < 0.68 ? 1 : r < 0.76 ? 2 : r < 0.82 ? 3 : r < 0.89 ? 4 : r < 0.96 ? 5 : 6;
            modeLeft = 1 + static_cast<int>(uniform(0, 5));
        }
        --modeLeft;

        Bar b;
        const int32_t w = PriceLimitWidth(limits, prev);
        switch (mode) {
        case 1:  // limit up, half of them one-price
        case 2:  // limit down
            // max(w, 1) keeps a move of at least 1 even when the width is 0, and a limit-down
            // close never goes below 1.
            b.close = mode == 1 ? prev + std::max(w, 1) : std::max(1, prev - std::max(w, 1));
            if (chance(0.5)) {
                b.open = b.high = b.low = b.close;
            } else {
                b.open = toPrice(prev * uniform(0.97, 1.03));
                b.high = std::max(b.open, b.close);
                b.low = std::min(b.open, b.close);
            }
            break;
        case 6:  // a limit-up high that does not hold, on heavy volume
            b.open = prev;
            b.high = prev + std::max(w, 1);
            b.close = prev + std::max(w, 1) / 2;
            b.low = toPrice(prev * (1 - uniform(0, 0.02)));
            break;
        case 3:  // flat
            b.open = b.high = b.low = b.close = prev;
            break;
        default: {  // ordinary bars, drifting up (4) or down (5)
            const double drift = mode == 4 ? 0.03 : mode == 5 ? -0.03 : 0.0;
            b.open = toPrice(prev * (1 + uniform(-0.03, 0.03)));
            b.close = toPrice(prev * (1 + drift + uniform(-0.06, 0.06)));
            b.high = toPrice(std::max(b.open, b.close) * (1 + uniform(0, 0.04)));
            b.low = toPrice(std::min(b.open, b.close) * (1 - uniform(0, 0.04)));
            break;
        }
        }
        if (mode != 3 && chance(0.08))  // a long upper shadow
            b.high = toPrice(std::max(b.open, b.close) * (1 + uniform(0.1, 0.3)));
        if (surgeLeft == 0 && chance(0.06)) {
            // A surge lasts 2 to 4 bars and multiplies volume by 4, 16, 64 on successive bars,
            // because surge is reset to 1 and then multiplied on the same bar.
            surgeLeft = 2 + static_cast<int>(uniform(0, 3));
            surge = 1;
        }
        if (surgeLeft > 0) {
            --surgeLeft;
            surge *= 4;
        } else {
            surge = 1;
        }
        const double spike = mode == 6 ? 20 : chance(0.05) ? 10 : 1;
        b.volume = std::round(std::exp(uniform(std::log(1e3), std::log(1e5))) * surge * spike);
        if (chance(0.02)) {
            b = Bar{};  // no trades: the driver repairs it from the previous close
        } else if (chance(0.01)) {
            b.volume = 0;
        }

        Bar forLine = b;
        // An all-zero bar feeds the line the previous close on every field, so the line is carried
        // rather than restarted, and prev keeps the last traded close.
        if (b.close == 0)
            forLine.open = forLine.high = forLine.low = forLine.close = prev;
        line = NextLine(line, forLine);
        b.line = line;
        SetBar(x, j, b);
        if (b.close != 0)
            prev = b.close;

        // Factors 2/13 and 2/27 give the 12- and 26-period EMAs of the last traded close; their
        // difference goes to column 10.
        ema1 += 2 * (prev - ema1) / 13;
        ema2 += 2 * (prev - ema2) / 27;
        x.IndRef(j, 10) = ema1 - ema2;
        double signal = 0;
        // The signal is the plain mean of column 10 over rows j-8 to j.
        for (int i = 0; i < 9; ++i)
            signal += x.ind(j - i, 10) / 9;
        x.IndRef(j, 11) = signal;
        x.IndRef(j, 1) = std::trunc(uniform(20, 95));
        x.VolRef(j, 3) = std::trunc(uniform(0, 60));
        x.VolRef(j, 4) = std::trunc(uniform(0, 60));
    }
}

std::vector<double> TableSnapshot(const CalcContext &x)
{
    std::vector<double> out;
    // Row 0 and row BarCount + 1 are included, with 13 + 5 + 41 = 59 values per row, so 100 bars
    // give 102 × 59 = 6018 entries.
    for (int j = 0; j <= x.BarCount + 1; ++j) {
        for (int c = 1; c <= 13; ++c)
            out.push_back(x.Int(j, c));
        for (int c = 1; c <= 5; ++c)
            out.push_back(x.Vol(j, c));
        for (int c = 1; c <= 41; ++c)
            out.push_back(x.ind(j, c));
    }
    return out;
}

}  // namespace tilm::test
