#include "calc/indicators.h"

#include "core/calc_context.h"
#include "core/helpers.h"

#include <algorithm>
#include <cmath>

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

private:
    const CalcContext &ctx_;
    const bool inside_;
    const std::array<int32_t, 14> *ints_;
    const std::array<double, 6> *vols_;
    const std::array<double, 42> *inds_;
};

}  // namespace

void CalcRsi14(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 13);
    // Branch-free sums (adding 0.0 changes no sum): random prices defeat branch prediction.
    double up = 0, down = 0;
    for (int j = K - 12; j <= K; ++j) {
        const double d = double(rows.close(j)) - rows.close(j - 1);
        up += std::max(d, 0.0);
        down += std::max(-d, 0.0);
    }
    if (up + down > 0)
        ctx.RSI = int32_t(std::trunc(100 * up / (up + down) + 0.5));
    else
        ctx.RSI = int32_t(RoundHalfAway(rows.ind(K - 1, 1)));
    ctx.IndRef(K, 1) = ctx.RSI;
}

void CalcBand20(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 19);
    double sum = 0;
    for (int i = 0; i < 20; ++i)
        sum += rows.close(K - i);
    const double mean = sum / 20;
    double squares = 0;
    for (int i = 0; i < 20; ++i) {
        const double d = rows.close(K - i) - mean;
        squares += d * d;
    }
    const double sd = std::sqrt(squares / 20);
    ctx.IndRef(K, 2) = mean;
    ctx.IndRef(K, 3) = sd;
    ctx.IndRef(K, 4) = sd > 0 ? std::trunc(100 * (rows.close(K) - mean) / sd) / 100 : rows.ind(K - 1, 4);
}

void CalcMacd(CalcContext &ctx, int K)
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

void CalcDmi14(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 13);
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
        str += rows.ind(K - i, 5);
        sup += rows.ind(K - i, 6);
        sdn += rows.ind(K - i, 7);
    }
    if (str > 0) {
        const double p = sup / str;
        const double m = sdn / str;
        const double dx = p + m > 0 ? 100 * (p - m) / (p + m) : 0;
        ctx.IndRef(K, 8) = std::trunc(std::abs(dx));
    } else {
        ctx.IndRef(K, 8) = rows.ind(K - 1, 8);
    }
}

void CalcPsycho12(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 12);
    int rising = 0;
    for (int i = 0; i < 12; ++i)
        rising += rows.close(K - i - 1) < rows.close(K - i);
    ctx.IndRef(K, 12) = std::trunc(100.0 * rising / 12) / 100;
}

void CalcVolumeRatio14(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 14);
    double up = 0, down = 0, flat = 0;
    for (int i = 0; i < 14; ++i) {
        const int32_t now = rows.close(K - i), before = rows.close(K - i - 1);
        const double volume = rows.volume(K - i);
        // Multiplied by 1 or 0 rather than branched on (see CalcRsi14).
        up += volume * double(now > before);
        down += volume * double(now < before);
        flat += volume * double(now == before);
    }
    if (down + flat / 2 > 0)
        ctx.IndRef(K, 13) = std::trunc(100 * (up + flat / 2) / (down + flat / 2));
    else
        ctx.IndRef(K, 13) = up > 0 ? 1000 : 0;
}

void CalcRoc12(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 12);
    const double base = rows.close(K - 12);
    ctx.IndRef(K, 14) = base > 0 ? std::trunc(100 * (rows.close(K) - base) / base) : 0;
}

void CalcStochastic9(CalcContext &ctx, int K)
{
    const Rows rows(ctx, K, 9);
    int32_t hh = ctx.AS2, ll = ctx.AS3;
    for (int i = 1; i <= 9; ++i) {
        hh = std::max(hh, rows.high(K - i));
        const int32_t low = rows.low(K - i);
        ll = low < ll && low > 0 ? low : ll;
    }
    ctx.IndRef(K, 19) = double(ctx.AS4) - ll;
    ctx.IndRef(K, 20) = double(hh) - ll;
    double d = rows.ind(K, 20) + rows.ind(K - 1, 20) + rows.ind(K - 2, 20);
    if (d == 0)
        d = 1;
    ctx.IndRef(K, 21) = 100 * (rows.ind(K, 19) + rows.ind(K - 1, 19) + rows.ind(K - 2, 19)) / d;
}

void CalcStandardIndicators(CalcContext &ctx, int K)
{
    CalcRsi14(ctx, K);
    CalcBand20(ctx, K);
    CalcMacd(ctx, K);
    CalcDmi14(ctx, K);
    CalcPsycho12(ctx, K);
    CalcVolumeRatio14(ctx, K);
    CalcRoc12(ctx, K);
    CalcStochastic9(ctx, K);
}

}  // namespace tilm
