#include "core/index_sums.h"

#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"

namespace tilm {

SignBand BandOfSign(int32_t sign)
{
    return BandOfSign(sign, BreadthBands{});
}

SignBand BandOfSign(int32_t sign, const BreadthBands &bands)
{
    if (sign > bands.highAbove)
        return SignBand::High;
    return sign > bands.middleAbove ? SignBand::Middle : SignBand::None;
}

void IndexDaySums::addBar(const CalcContext &ctx, int row, int32_t bt)
{
    const double divisor = bt != 0 ? bt : 1;  // a BT of 0 reads as 1
    for (int c = 1; c <= 4; ++c)
        prices[c] += ctx.Int(row, c) / divisor;
    volume += ctx.volume(row);
    ++contributing;
}

void IndexDaySums::countSign(int32_t sign, const BreadthBands &bands)
{
    switch (BandOfSign(sign, bands)) {
    case SignBand::Middle: ++middle; break;
    case SignBand::High: ++high; break;
    case SignBand::None: break;
    }
}

void SetAverageRow(CalcContext &ctx, int row, const IndexDaySums &sums)
{
    const double c = sums.divisor();
    for (int k = 1; k <= 4; ++k)
        ctx.IntRef(row, k) = int32_t(RoundHalfAway(sums.prices[k] / c));
    ctx.VolRef(row, 1) = double(RoundHalfAway(sums.volume / c));
    ctx.VolRef(row, 3) = sums.middle;
    ctx.VolRef(row, 4) = sums.high;
}

QString UnreadableEntryMessage(const RegisteredList &list, int i)
{
    return list.StockCodes.value(i) + list.StockNames.value(i) + QStringLiteral("のデータを読み込めません。飛ばします");
}

}  // namespace tilm
