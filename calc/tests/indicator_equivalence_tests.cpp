// The indicators of a pass (window sums carried from bar to bar, worked out
// before the first bar) against their direct forms, which add up every window
// anew in the order of their formulas: every column of every table must be the
// same, bit for bit, on generated markets of every bar kind.
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "calc/indicators.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/host.h"
#include "tools/sample_edition.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

// The direct forms: every window read afresh through the bounds-safe accessors.
namespace direct {

void Rsi14(CalcContext &ctx, int K)
{
    double up = 0, down = 0;
    for (int j = K - 12; j <= K; ++j) {
        const double d = double(ctx.close(j)) - ctx.close(j - 1);
        if (d > 0)
            up += d;
        else
            down += -d;
    }
    if (up + down > 0)
        ctx.RSI = int32_t(std::trunc(100 * up / (up + down) + 0.5));
    else
        ctx.RSI = int32_t(RoundHalfAway(ctx.ind(K - 1, 1)));
    ctx.IndRef(K, 1) = ctx.RSI;
}

void Band20(CalcContext &ctx, int K)
{
    double sum = 0;
    for (int i = 0; i < 20; ++i)
        sum += ctx.close(K - i);
    const double mean = sum / 20;
    double squares = 0;
    for (int i = 0; i < 20; ++i)
        squares += (ctx.close(K - i) - mean) * (ctx.close(K - i) - mean);
    const double sd = std::sqrt(squares / 20);
    ctx.IndRef(K, 2) = mean;
    ctx.IndRef(K, 3) = sd;
    ctx.IndRef(K, 4) = sd > 0 ? std::trunc(100 * (ctx.close(K) - mean) / sd) / 100 : ctx.ind(K - 1, 4);
}

void Macd(CalcContext &ctx, int K)
{
    const double close = ctx.close(K);
    const double e1 = ctx.ema(K - 1, 9) + 2 * (close - ctx.ema(K - 1, 9)) / 13;
    const double e2 = ctx.ema(K - 1, 10) + 2 * (close - ctx.ema(K - 1, 10)) / 27;
    ctx.EmaRef(K, 9) = e1;
    ctx.EmaRef(K, 10) = e2;
    ctx.MACD = e1 - e2;
    ctx.IndRef(K, 10) = ctx.MACD;
    double signal = 0;
    for (int i = 0; i < 9; ++i)
        signal += ctx.ind(K - i, 10) / 9;
    ctx.IndRef(K, 11) = signal;
    ctx.IndRef(K, 9) = ctx.MACD - signal;
}

void Dmi14(CalcContext &ctx, int K)
{
    double tr = double(ctx.AS2) - ctx.AS3;
    if (double(ctx.AS2) - ctx.AL4 > tr)
        tr = double(ctx.AS2) - ctx.AL4;
    if (double(ctx.AL4) - ctx.AS3 > tr)
        tr = double(ctx.AL4) - ctx.AS3;
    double up = double(ctx.AS2) - ctx.AL2;
    double dn = double(ctx.AL3) - ctx.AS3;
    if (up < 0 && dn < 0)
        up = dn = 0;
    else if (up > dn)
        dn = 0;
    else if (dn > up)
        up = 0;
    else
        up = dn = 0;
    ctx.IndRef(K, 5) = tr;
    ctx.IndRef(K, 6) = up;
    ctx.IndRef(K, 7) = dn;
    double str = 0, sup = 0, sdn = 0;
    for (int i = 0; i < 14; ++i) {
        str += ctx.ind(K - i, 5);
        sup += ctx.ind(K - i, 6);
        sdn += ctx.ind(K - i, 7);
    }
    if (str > 0) {
        const double p = sup / str;
        const double m = sdn / str;
        const double dx = p + m > 0 ? 100 * (p - m) / (p + m) : 0;
        ctx.IndRef(K, 8) = std::trunc(std::abs(dx));
    } else {
        ctx.IndRef(K, 8) = ctx.ind(K - 1, 8);
    }
}

void Psycho12(CalcContext &ctx, int K)
{
    int rising = 0;
    for (int i = 0; i < 12; ++i)
        if (ctx.close(K - i - 1) < ctx.close(K - i))
            ++rising;
    ctx.IndRef(K, 12) = std::trunc(100.0 * rising / 12) / 100;
}

void VolumeRatio14(CalcContext &ctx, int K)
{
    double up = 0, down = 0, flat = 0;
    for (int i = 0; i < 14; ++i) {
        if (ctx.close(K - i) > ctx.close(K - i - 1))
            up += ctx.volume(K - i);
        else if (ctx.close(K - i) < ctx.close(K - i - 1))
            down += ctx.volume(K - i);
        else
            flat += ctx.volume(K - i);
    }
    if (down + flat / 2 > 0)
        ctx.IndRef(K, 13) = std::trunc(100 * (up + flat / 2) / (down + flat / 2));
    else
        ctx.IndRef(K, 13) = up > 0 ? 1000 : 0;
}

void Roc12(CalcContext &ctx, int K)
{
    const double base = ctx.close(K - 12);
    ctx.IndRef(K, 14) = base > 0 ? std::trunc(100 * (ctx.close(K) - base) / base) : 0;
}

void Stochastic9(CalcContext &ctx, int K)
{
    int32_t hh = ctx.AS2, ll = ctx.AS3;
    for (int i = 1; i <= 9; ++i) {
        if (ctx.high(K - i) > hh)
            hh = ctx.high(K - i);
        if (ctx.low(K - i) < ll && ctx.low(K - i) > 0)
            ll = ctx.low(K - i);
    }
    ctx.IndRef(K, 19) = double(ctx.AS4) - ll;
    ctx.IndRef(K, 20) = double(hh) - ll;
    double d = ctx.ind(K, 20) + ctx.ind(K - 1, 20) + ctx.ind(K - 2, 20);
    if (d == 0)
        d = 1;
    ctx.IndRef(K, 21) = 100 * (ctx.ind(K, 19) + ctx.ind(K - 1, 19) + ctx.ind(K - 2, 19)) / d;
}

// The per-bar calculation with the direct forms and the mode's own step.
void Pass(const ProgramState &state, CalcContext &ctx, int from)
{
    const RuleSetBar step = RuleSetBarOf(state);
    const int last = std::min<int>(ctx.BarCount, ctx.bars.rows() - 1);
    for (int K = std::max(from, 1); K <= last; ++K) {
        Rsi14(ctx, K);
        Band20(ctx, K);
        Macd(ctx, K);
        Dmi14(ctx, K);
        Psycho12(ctx, K);
        VolumeRatio14(ctx, K);
        Roc12(ctx, K);
        Stochastic9(ctx, K);
        if (state.hooks.barStep)
            state.hooks.barStep(state, ctx, K);
        else if (step)
            step(state, ctx, K);
    }
}

}  // namespace direct

// The first row and column where two tables differ, or "" when they are the same bit for bit.
template <typename Row>
std::string FirstDifference(const char *name, const std::vector<Row> &a, const std::vector<Row> &b)
{
    if (a.size() != b.size())
        return std::string(name) + " rows " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t r = 0; r < a.size(); ++r) {
        if (std::memcmp(&a[r], &b[r], sizeof(Row)) == 0)
            continue;
        for (size_t c = 0; c < a[r].size(); ++c)
            if (std::memcmp(&a[r][c], &b[r][c], sizeof a[r][c]) != 0)
                return std::string(name) + " row " + std::to_string(r) + " column " + std::to_string(c) + ": " +
                       std::to_string(double(a[r][c])) + " and " + std::to_string(double(b[r][c]));
    }
    return {};
}

std::string TablesDiffer(const CalcContext &fast, const CalcContext &slow)
{
    std::string d = FirstDifference("BarInds", fast.bars.BarInds, slow.bars.BarInds);
    if (d.empty())
        d = FirstDifference("BarEmas", fast.bars.BarEmas, slow.bars.BarEmas);
    if (d.empty())
        d = FirstDifference("BarInts", fast.bars.BarInts, slow.bars.BarInts);
    if (d.empty())
        d = FirstDifference("BarVols", fast.bars.BarVols, slow.bars.BarVols);
    if (d.empty() && (fast.RSI != slow.RSI || std::memcmp(&fast.MACD, &slow.MACD, sizeof fast.MACD) != 0))
        d = "RSI or MACD";
    return d;
}

// Bars without trades among rows first..last: runs of one to three bars whose
// prices are all 0, as a damaged or a trial record may leave them.
void WithoutTrades(CalcContext &ctx, int first, int last)
{
    for (int r = std::max(first, 1); r <= last; r += 17 + r % 13) {
        for (int k = 0; k <= r % 3 && r + k <= last; ++k) {
            for (int c = 1; c <= 4; ++c)
                ctx.IntRef(r + k, c) = 0;
        }
    }
}

// A generated "Tilm" edition with its weekly and monthly files: index entries
// (whose volumes have fractions), gaps, limit days, days without trades, splits.
class Equivalence : public ::testing::TestWithParam<const char *> {
protected:
    QTemporaryDir dir;
    RecordingHost host;
    ProgramState state;

    void SetUp() override
    {
        SampleEditionOptions options;
        options.driveRoot = dir.path();
        options.stocks = 5;
        options.days = 3600;
        MakeSampleEdition(options);
        state.host = &host;
        state.folders.EditionName = QStringLiteral("TilmII");
        state.folders.RootFolder = dir.path() + QStringLiteral("/TilmII");
        state.folders.DataRoot = state.folders.RootFolder;
        state.folders.KorselFolder = dir.path() + QStringLiteral("/Korsel");
        ASSERT_TRUE(LoadStockMaster(state));
        ASSERT_TRUE(LoadPriceLimitTable(state));
        ASSERT_TRUE(ParseBarKindText(state, GetParam()));
    }

    // The direct pass over the same rows as LoadStockBars(i, end, n).
    void loadDirect(CalcContext &ctx, int i, int end, int n)
    {
        ASSERT_EQ(LoadStockBarsFrom(state, ctx, i, end - n, n), n);
        ctx.BarCount = n;
        direct::Pass(state, ctx, 105);
    }
};

TEST_P(Equivalence, EveryColumnOfEveryLoadIsTheDirectFormsBitForBit)
{
    const int days = state.dates.DateCount;
    ASSERT_GE(days, 140) << GetParam();
    const int shortRun = std::min(days - 7, 300);
    for (int i = 1; i <= state.registered.StockCount; ++i) {
        // The whole history, then a run ending before the last bar.
        for (const auto &[end, n] : {std::pair{days, days}, std::pair{days - 7, shortRun}}) {
            CalcContext fast, slow;
            if (LoadStockBars(state, fast, i, end, n) != n)
                continue;  // the empty last entry
            loadDirect(slow, i, end, n);
            ASSERT_EQ(TablesDiffer(fast, slow), "") << GetParam() << " entry " << i << " end " << end;

            // A pass again from a bar part-way, over what the first one left, with
            // bars without trades (close 0), which the steps repair after their
            // indicators, so that the next bars' windows read the repaired prices.
            const int from = n - n / 3;
            WithoutTrades(fast, from - 30, n);
            WithoutTrades(slow, from - 30, n);
            CalcBarsFrom(state, fast, from);
            direct::Pass(state, slow, from);
            ASSERT_EQ(TablesDiffer(fast, slow), "") << GetParam() << " entry " << i << " from " << from;
        }
        // A pass from bar 1, whose windows reach before the first row, with
        // volumes that are not whole numbers (as corrected units leave them) on some bars.
        CalcContext fast, slow;
        if (LoadStockBarsFrom(state, fast, i, 0, 150) == 0)
            continue;
        ASSERT_EQ(LoadStockBarsFrom(state, slow, i, 0, 150), 150);
        fast.BarCount = slow.BarCount = 150;
        for (int r = 1; r <= 150; r += 1 + r % 23) {
            const double v = r % 3 == 0 ? fast.volume(r) / 7 : fast.volume(r) + 0.1 * (r % 10);
            fast.VolRef(r, 1) = slow.VolRef(r, 1) = v;
        }
        WithoutTrades(fast, 1, 150);
        WithoutTrades(slow, 1, 150);
        // The mode's step, now and then a directional movement that is not a whole
        // number, a MACD changed after the indicators (the next bars' signal must
        // add the changed one), and a high or a low moved with the close left as it
        // was (the next bars' stochastic must see the moved one).
        state.hooks.barStep = [step = RuleSetBarOf(state)](const ProgramState &view, CalcContext &x, int K) {
            if (step)
                step(view, x, K);
            if (K % 9 == 0)
                x.IndRef(K, 6) += 0.25;
            if (K % 13 == 0)
                x.IndRef(K, 10) += 0.5;
            if (K % 7 == 0)
                x.IntRef(K, 2) += 50;
            if (K % 11 == 0)
                x.IntRef(K, 3) = std::max(1, x.low(K) - 40);
        };
        CalcBarsFrom(state, fast, 1);
        direct::Pass(state, slow, 1);
        state.hooks.barStep = nullptr;
        ASSERT_EQ(TablesDiffer(fast, slow), "") << GetParam() << " entry " << i << " from bar 1";
    }
}

// One bar at a time, outside a pass, as windows and tests call them.
TEST_P(Equivalence, SingleBarsOutsideAPassAreTheDirectForms)
{
    const int n = std::min(state.dates.DateCount, 400);
    CalcContext fast, slow;
    ASSERT_EQ(LoadStockBarsFrom(state, fast, 1, 0, n), n);
    ASSERT_EQ(LoadStockBarsFrom(state, slow, 1, 0, n), n);
    for (int K = 1; K <= n; ++K) {
        CalcStandardIndicators(fast, K);
        direct::Rsi14(slow, K);
        direct::Band20(slow, K);
        direct::Macd(slow, K);
        direct::Dmi14(slow, K);
        direct::Psycho12(slow, K);
        direct::VolumeRatio14(slow, K);
        direct::Roc12(slow, K);
        direct::Stochastic9(slow, K);
    }
    EXPECT_EQ(TablesDiffer(fast, slow), "") << GetParam();
}

// A load clears only the rows it uses: what a longer stock loaded before left
// there or beyond must not show, and what it leaves must not depend on it.
TEST_P(Equivalence, ALoadAfterLongerAndShorterOnesIsAFreshContextsLoad)
{
    const int days = state.dates.DateCount;
    const auto same = [](const CalcContext &a, const CalcContext &b) {
        std::string d = TablesDiffer(a, b);
        if (d.empty() && (a.bars.BarDates != b.bars.BarDates || a.bars.BarFlags != b.bars.BarFlags))
            d = "dates or flags";
        if (d.empty() && (a.AS2 != b.AS2 || a.CurBar != b.CurBar || a.BarCount != b.BarCount))
            d = "rule variables";
        return d;
    };
    CalcContext fresh, reused;
    ASSERT_EQ(LoadStockBars(state, fresh, 1, days, days), days);
    ASSERT_EQ(LoadStockBars(state, reused, 1, days, days), days);
    const int shortEnd = days - days / 4, shortRun = std::min(150, shortEnd - 10);
    ASSERT_EQ(LoadStockBars(state, reused, 2, shortEnd, shortRun), shortRun);
    CalcContext freshShort;
    ASSERT_EQ(LoadStockBars(state, freshShort, 2, shortEnd, shortRun), shortRun);
    EXPECT_EQ(same(reused, freshShort), "") << GetParam();
    ASSERT_EQ(LoadStockBars(state, reused, 1, days, days), days);
    EXPECT_EQ(same(reused, fresh), "") << GetParam();

    // A load that computes nothing, after a whole load of another stock.
    CalcContext rows, freshRows;
    ASSERT_EQ(LoadStockBars(state, rows, 3, days, days), days);
    // Rows that the whole load computed, and rows past the end of the file.
    const int pos = std::max(0, days - 250);
    ASSERT_EQ(LoadStockBarsFrom(state, rows, 1, pos, 300), 300);
    ASSERT_EQ(LoadStockBarsFrom(state, freshRows, 1, pos, 300), 300);
    rows.BarCount = freshRows.BarCount;
    EXPECT_EQ(same(rows, freshRows), "") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(BarKinds, Equivalence, ::testing::Values("D1", "D2", "D3", "W", "M"));

}  // namespace
