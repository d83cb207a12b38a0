#include "calc/indicators.h"

#include "core/calc_context.h"
#include "core/helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tilm {

namespace {

// The rows an indicator reads, up to `back` bars before K. When they all lie
// inside the tables (every bar the driver computes) the reads go straight to the
// rows; otherwise through the bounds-safe accessors, so a row outside reads 0.
class Rows {
public:
    Rows(const CalcContext &ctx, int K, int back)
        : ctx_(ctx), inside_(K - back >= 0 && K < ctx.bars.rows()), ints_(ctx.bars.BarInts.data()),
          vols_(ctx.bars.BarVols.data()), inds_(ctx.bars.BarInds.data())
    {
    }
    int32_t high(int j) const { return inside_ ? ints_[j][2] : ctx_.high(j); }
    int32_t low(int j) const { return inside_ ? ints_[j][3] : ctx_.low(j); }
    int32_t close(int j) const { return inside_ ? ints_[j][4] : ctx_.close(j); }
    double volume(int j) const { return inside_ ? vols_[j][1] : ctx_.volume(j); }
    double ind(int j, int c) const { return inside_ ? inds_[j][c] : ctx_.ind(j, c); }
    bool inside() const { return inside_; }

private:
    const CalcContext &ctx_;
    const bool inside_;
    const std::array<int32_t, 14> *ints_;
    const std::array<double, 6> *vols_;
    const std::array<double, 42> *inds_;
};


// The window sums of a pass move one bar at a time: the row that enters is added
// and the row that leaves is taken off. Prices are integers and so are the
// ordinary volumes, so those sums are kept in 64-bit integers, exact, and give
// the very doubles that adding the window's values one by one gives (every
// partial sum stays far below 2^53). A window holding a volume that is not such
// an integer (index entries, corrected units) is added up as doubles, value by
// value in the indicator's own order.
constexpr int kLookBack = 20;  // rows before bar K kept among the closes

// A whole number whose sums with 13 others stay exact in a double, in any order.
bool WholeNumber(double v)
{
    return std::abs(v) <= 0x1p48 && double(int64_t(v)) == v;
}

// The psychological line for 0..12 rising closes.
const std::array<double, 13> kPsychoValues = [] {
    std::array<double, 13> values{};
    for (int rising = 0; rising <= 12; ++rising)
        values[size_t(rising)] = std::trunc(100.0 * rising / 12) / 100;
    return values;
}();

// The stochastic's extremes of the 9 rows before each of n bars, from the highs
// and lows of rows -9..n-1 (row 0 the first bar): a highest high and a lowest
// low of 9 rows made of ones of 2, 4 and 8, a few operations a bar. A low of 0
// or less never counts, so the lowest is the smallest low above 0 in any order.
void StochasticExtremes(IndicatorScratch &s, const int32_t *highs, const int32_t *lows, int n)
{
    const int rows = n + 9;  // rows -9 .. n-1
    for (auto *column : {&s.spanHighs, &s.spanLows, &s.spanHighs2, &s.spanLows2})
        column->resize(size_t(rows));
    int32_t *hi = s.spanHighs.data(), *lo = s.spanLows.data();
    int32_t *hi2 = s.spanHighs2.data(), *lo2 = s.spanLows2.data();
    for (int r = 0; r < rows; ++r) {
        hi[r] = highs[r - 9];
        lo[r] = lows[r - 9] > 0 ? lows[r - 9] : INT32_MAX;
    }
    // After the step of width w, entry r covers rows r .. r + 2w - 1 (those past
    // the end cover fewer and are never used).
    for (int w = 1; w <= 4; w *= 2) {
        for (int r = 0; r < rows - w; ++r) {
            hi2[r] = std::max(hi[r], hi[r + w]);
            lo2[r] = std::min(lo[r], lo[r + w]);
        }
        std::copy(hi + rows - w, hi + rows, hi2 + rows - w);
        std::copy(lo + rows - w, lo + rows, lo2 + rows - w);
        std::swap(hi, hi2);
        std::swap(lo, lo2);
    }
    // Bar k: rows k-9..k-2 (entry k) and row k-1.
    for (int k = 0; k < n; ++k) {
        s.highBefore[size_t(k)] = std::max(hi[k], highs[k - 1]);
        s.lowBefore[size_t(k)] = std::min(lo[k], lows[k - 1] > 0 ? lows[k - 1] : INT32_MAX);
    }
}

void PrepareScratch(const CalcContext &ctx, IndicatorScratch &s, int first, int last)
{
    const int n = last - first + 1;
    s.first = first;
    s.last = last;
    for (auto *column : {&s.closes, &s.highs, &s.lows})
        column->resize(size_t(n + kLookBack));
    s.volumes.resize(size_t(n + kLookBack));
    for (auto *column : {&s.mean, &s.deviation, &s.bandDistance, &s.psycho, &s.volumeRatio, &s.roc})
        column->resize(size_t(n));
    for (auto *column : {&s.rsi, &s.highBefore, &s.lowBefore})
        column->resize(size_t(n));

    const BarTables &t = ctx.bars;
    const bool inside = first - kLookBack >= 0 && last < t.rows();
    s.inside = inside;
    int32_t *closes = s.closes.data() + kLookBack - first;  // closes[j] is row j's close
    int32_t *highs = s.highs.data() + kLookBack - first;
    int32_t *lows = s.lows.data() + kLookBack - first;
    double *volumes = s.volumes.data() + kLookBack - first;
    if (inside) {
        for (int j = first - kLookBack; j <= last; ++j) {
            const std::array<int32_t, 14> &row = t.BarInts[size_t(j)];
            highs[j] = row[2];
            lows[j] = row[3];
            closes[j] = row[4];
            volumes[j] = t.BarVols[size_t(j)][1];
        }
    } else {
        for (int j = first - kLookBack; j <= last; ++j) {
            highs[j] = ctx.high(j);
            lows[j] = ctx.low(j);
            closes[j] = ctx.close(j);
            volumes[j] = ctx.volume(j);
        }
    }
    const auto volume = [&](int j) { return volumes[j]; };

    // Running sums over the windows of bar K: RSI j = K-12..K (the change from
    // j-1 to j), band j = K-19..K, psychological line j = K-11..K, volume ratio
    // j = K-13..K.
    int64_t up = 0, down = 0, sum = 0, rising = 0, volUp = 0, volDown = 0, volFlat = 0, notWhole = 0;
    const auto rsiRow = [&](int j, int64_t by) {
        const int64_t d = int64_t(closes[j]) - closes[j - 1];
        up += by * std::max<int64_t>(d, 0);
        down += by * std::max<int64_t>(-d, 0);
    };
    const auto volumeRow = [&](int j, int64_t by) {
        const double v = volume(j);
        if (!WholeNumber(v)) {
            notWhole += by;
            return;
        }
        // Rises and falls come in no order a branch could learn: selects instead.
        const int64_t whole = int64_t(v) * by;
        const bool rise = closes[j] > closes[j - 1], fall = closes[j] < closes[j - 1];
        volUp += rise ? whole : 0;
        volDown += fall ? whole : 0;
        volFlat += rise || fall ? 0 : whole;
    };
    for (int K = first; K <= last; ++K) {
        if (K == first) {
            for (int j = K - 12; j <= K; ++j)
                rsiRow(j, 1);
            for (int j = K - 19; j <= K; ++j)
                sum += closes[j];
            for (int j = K - 11; j <= K; ++j)
                rising += closes[j - 1] < closes[j];
            for (int j = K - 13; j <= K; ++j)
                volumeRow(j, 1);
        } else {
            rsiRow(K, 1);
            rsiRow(K - 13, -1);
            sum += int64_t(closes[K]) - closes[K - 20];
            rising += int64_t(closes[K - 1] < closes[K]) - int64_t(closes[K - 13] < closes[K - 12]);
            volumeRow(K, 1);
            volumeRow(K - 14, -1);
        }
        const size_t k = size_t(K - first);
        const double rises = double(up), falls = double(down);
        s.rsi[k] = rises + falls > 0 ? int32_t(std::trunc(100 * rises / (rises + falls) + 0.5))
                                     : IndicatorScratch::kRsiUnchanged;
        s.mean[k] = double(sum) / 20;
        s.psycho[k] = kPsychoValues[size_t(rising)];

        double vu = double(volUp), vd = double(volDown), vf = double(volFlat);
        if (notWhole != 0) {
            vu = vd = vf = 0;
            for (int i = 0; i < 14; ++i) {
                const int32_t now = closes[K - i], before = closes[K - i - 1];
                const double v = volume(K - i);
                vu += v * double(now > before);
                vd += v * double(now < before);
                vf += v * double(now == before);
            }
        }
        if (vd + vf / 2 > 0)
            s.volumeRatio[k] = std::trunc(100 * (vu + vf / 2) / (vd + vf / 2));
        else
            s.volumeRatio[k] = vu > 0 ? 1000 : 0;

        const double base = closes[K - 12];
        s.roc[k] = base > 0 ? std::trunc(100 * (closes[K] - base) / base) : 0;
    }

    StochasticExtremes(s, highs + first, lows + first, n);

    // The band's squared distances, each bar's in the order of its window (i = 0
    // is bar K), eight bars side by side so that one bar's additions need not
    // wait for each other.
    double *squares = s.deviation.data();
    const double *mean = s.mean.data();
    const int32_t *at = closes + first;  // at[k] is bar first + k's close
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        double sum[8] = {}, m[8];
        for (int l = 0; l < 8; ++l)
            m[l] = mean[k + l];
        for (int i = 0; i < 20; ++i) {
            for (int l = 0; l < 8; ++l) {
                const double d = at[k + l - i] - m[l];
                sum[l] += d * d;
            }
        }
        for (int l = 0; l < 8; ++l)
            squares[k + l] = sum[l];
    }
    for (; k < n; ++k) {
        double sum = 0;
        for (int i = 0; i < 20; ++i) {
            const double d = at[k - i] - mean[k];
            sum += d * d;
        }
        squares[k] = sum;
    }
    // The deviation and the close's distance in deviations, where there is one
    // (the bar takes the one before it otherwise).
    double *distance = s.bandDistance.data();
    for (k = 0; k < n; ++k) {
        const double sd = std::sqrt(squares[k] / 20);
        squares[k] = sd;
        distance[k] = sd > 0 ? std::trunc(100 * (at[k] - mean[k]) / sd) / 100 : 0;
    }
}

// One indicator of bar K on its own, outside a pass: its windows worked out for K alone.
template <typename Indicator>
void OnItsOwn(CalcContext &ctx, int K, Indicator indicator)
{
    IndicatorScratch local;
    PrepareScratch(ctx, local, K, K);
    indicator(ctx, local, K);
}

// Bars worked out at a time in a pass.
constexpr int kBlock = 512;

// Whether row j's high, low, close or volume is no longer what the scratch read.
bool RowChanged(const CalcContext &ctx, const IndicatorScratch &s, int j)
{
    if (j < s.first - kLookBack || j > s.last || j < 0)
        return false;
    const size_t at = size_t(j - s.first + kLookBack);
    const double volume = ctx.volume(j);
    return s.closes[at] != ctx.close(j) || s.highs[at] != ctx.high(j) || s.lows[at] != ctx.low(j)
           || std::memcmp(&s.volumes[at], &volume, sizeof volume) != 0;
}

void Rsi(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    const int32_t rsi = s.rsi[size_t(K - s.first)];
    if (rsi != IndicatorScratch::kRsiUnchanged)
        ctx.RSI = rsi;
    else
        ctx.RSI = int32_t(RoundHalfAway(ctx.ind(K - 1, 1)));
    ctx.IndRef(K, 1) = ctx.RSI;
}

void Band(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    const size_t k = size_t(K - s.first);
    const double sd = s.deviation[k];
    auto &row = ctx.bars.BarInds.at(K);
    row[2] = s.mean[k];
    row[3] = sd;
    row[4] = sd > 0 ? s.bandDistance[k] : ctx.ind(K - 1, 4);
}

void Macd(CalcContext &ctx, IndicatorScratch &s, int K)
{
    const Rows rows(ctx, K, 8);
    const double close = ctx.close(K);
    const double before1 = ctx.ema(K - 1, 9), before2 = ctx.ema(K - 1, 10);
    const double e1 = before1 + 2 * (close - before1) / 13;
    const double e2 = before2 + 2 * (close - before2) / 27;
    ctx.EmaRef(K, 9) = e1;
    ctx.EmaRef(K, 10) = e2;
    ctx.MACD = e1 - e2;
    auto &row = ctx.bars.BarInds.at(K);
    row[10] = ctx.MACD;
    // Rows K-8..K-1 as they stand: worked out from the tables for the first bar
    // of a pass, else kept from bar K-1 but for row K-1, whose step ran since.
    // Equal values give equal quotients but for the sign of a zero, which no sum
    // starting from +0 can tell.
    IndicatorScratch::MacdWindow &w = s.macd;
    const auto keep = [&w](int j, double macd) {
        const size_t at = size_t(j) & 15;
        if (!(w.values[at] == macd)) {
            w.values[at] = macd;
            w.quotients[at] = macd / 9;
        }
    };
    if (w.lastBar != K - 1) {
        for (int j = K - 8; j < K; ++j) {
            const size_t at = size_t(j) & 15;
            w.values[at] = rows.ind(j, 10);
            w.quotients[at] = w.values[at] / 9;
        }
    } else {
        keep(K - 1, rows.ind(K - 1, 10));
    }
    w.values[size_t(K) & 15] = ctx.MACD;
    w.quotients[size_t(K) & 15] = ctx.MACD / 9;
    w.lastBar = K;
    double signal = 0;
    for (int i = 0; i < 9; ++i)
        signal += w.quotients[size_t(K - i) & 15];
    row[11] = signal;
    row[9] = ctx.MACD - signal;
}

void Psycho(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    ctx.IndRef(K, 12) = s.psycho[size_t(K - s.first)];
}

void VolumeRatio(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    ctx.IndRef(K, 13) = s.volumeRatio[size_t(K - s.first)];
}

void Roc(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    ctx.IndRef(K, 14) = s.roc[size_t(K - s.first)];
}


// The sums of columns 5, 6 and 7 over rows K-13..K as they stand. In a pass
// (`s` not null) the rows before K are taken as their steps left them and kept
// from bar to bar (a step writes only its own bar's row); when all are whole
// numbers their sums are exact in any order, otherwise the rows are added up one
// by one in the window's order.
// Row K's own columns are `now`: differences of two prices, whole numbers.
void DmiSums(const CalcContext &ctx, IndicatorScratch *s, int K, const double (&now)[3], double &str, double &sup,
             double &sdn)
{
    const Rows rows(ctx, K, 13);
    const auto direct = [&] {
        str = sup = sdn = 0;
        for (int i = 0; i < 14; ++i) {
            str += rows.ind(K - i, 5);
            sup += rows.ind(K - i, 6);
            sdn += rows.ind(K - i, 7);
        }
    };
    if (!s) {
        direct();
        return;
    }
    IndicatorScratch::DmiWindow &w = s->dmi;
    const auto settle = [&](int j, int by) {
        IndicatorScratch::DmiRow &row = w.rows[size_t(j) & 15];
        if (by > 0) {
            row.row = j;
            row.whole = true;
            for (int c = 0; c < 3; ++c) {
                row.values[c] = rows.ind(j, 5 + c);
                row.whole = row.whole && WholeNumber(row.values[c]);
            }
        } else if (row.row != j) {
            return;
        }
        if (!row.whole) {
            w.notWhole += by;
            return;
        }
        for (int c = 0; c < 3; ++c)
            w.sums[c] += by * int64_t(row.values[c]);
    };
    if (w.lastBar != K - 1) {
        w.sums[0] = w.sums[1] = w.sums[2] = 0;
        w.notWhole = 0;
        for (int j = K - 13; j <= K - 1; ++j)
            settle(j, 1);
    } else {
        settle(K - 14, -1);
        settle(K - 1, 1);
    }
    w.lastBar = K;
    if (w.notWhole != 0) {
        direct();
        return;
    }
    str = double(w.sums[0] + int64_t(now[0]));
    sup = double(w.sums[1] + int64_t(now[1]));
    sdn = double(w.sums[2] + int64_t(now[2]));
}

void Dmi(CalcContext &ctx, IndicatorScratch *s, int K)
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
    auto &row = ctx.bars.BarInds.at(K);
    row[5] = tr;
    row[6] = up;
    row[7] = dn;

    double str = 0, sup = 0, sdn = 0;
    DmiSums(ctx, s, K, {tr, up, dn}, str, sup, sdn);
    if (str > 0) {
        const double p = sup / str;
        const double m = sdn / str;
        const double dx = p + m > 0 ? 100 * (p - m) / (p + m) : 0;
        row[8] = std::trunc(std::abs(dx));
    } else {
        row[8] = ctx.ind(K - 1, 8);
    }
}

}  // namespace

void BeginIndicatorPass(CalcContext &ctx, int last)
{
    IndicatorScratch &s = ctx.bars.indicators;
    s.inPass = true;
    s.passLast = last;
    s.first = 0;
    s.last = -1;
    s.macd.lastBar = -1;
    s.dmi = {};
}

void EndIndicatorPass(CalcContext &ctx)
{
    IndicatorScratch &s = ctx.bars.indicators;
    s.inPass = false;
    s.first = 0;
    s.last = -1;
}

void CalcRsi14(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, Rsi);
}

void CalcBand20(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, Band);
}

void CalcMacd(CalcContext &ctx, int K)
{
    IndicatorScratch local;
    Macd(ctx, local, K);
}

void CalcDmi14(CalcContext &ctx, int K)
{
    Dmi(ctx, nullptr, K);
}

void CalcPsycho12(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, Psycho);
}

void CalcVolumeRatio14(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, VolumeRatio);
}

void CalcRoc12(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, Roc);
}

namespace {

// The stochastic of bar K from the highest high hh and the lowest low ll of its
// 9 bars before and itself.
void Stochastic(CalcContext &ctx, int K, int32_t hh, int32_t ll)
{
    const Rows rows(ctx, K, 2);
    auto &row = ctx.bars.BarInds.at(K);
    row[19] = double(ctx.AS4) - ll;
    row[20] = double(hh) - ll;
    double d = row[20] + rows.ind(K - 1, 20) + rows.ind(K - 2, 20);
    if (d == 0)
        d = 1;
    row[21] = 100 * (row[19] + rows.ind(K - 1, 19) + rows.ind(K - 2, 19)) / d;
}

void Stochastic(CalcContext &ctx, const IndicatorScratch &s, int K)
{
    const size_t k = size_t(K - s.first);
    Stochastic(ctx, K, std::max(ctx.AS2, s.highBefore[k]), std::min(ctx.AS3, s.lowBefore[k]));
}

}  // namespace

void CalcStochastic9(CalcContext &ctx, int K)
{
    OnItsOwn(ctx, K, [](CalcContext &c, const IndicatorScratch &s, int bar) { Stochastic(c, s, bar); });
}

namespace {

void StandardIndicators(CalcContext &ctx, IndicatorScratch &s, int K)
{
    Rsi(ctx, s, K);
    Band(ctx, s, K);
    Macd(ctx, s, K);
    Dmi(ctx, &s, K);
    Psycho(ctx, s, K);
    VolumeRatio(ctx, s, K);
    Roc(ctx, s, K);
    Stochastic(ctx, s, K);
}

}  // namespace

void CalcStandardIndicators(CalcContext &ctx, int K)
{
    IndicatorScratch &s = ctx.bars.indicators;
    if (!s.inPass || K > s.passLast) {
        IndicatorScratch local;
        PrepareScratch(ctx, local, K, K);
        StandardIndicators(ctx, local, K);
        return;
    }
    // The block ahead, worked out again from bar K when the step of bar K - 1
    // changed its row (and so every window from K on).
    if (!s.covers(K))
        PrepareScratch(ctx, s, K, std::min(s.passLast, K + kBlock - 1));
    else if (RowChanged(ctx, s, K - 1))
        PrepareScratch(ctx, s, K, s.last);
    StandardIndicators(ctx, s, K);
}

}  // namespace tilm
