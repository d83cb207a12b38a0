/*
 * Builds a buy verification list from a seed, so one seed always gives the same list, and arranges
 * sign codes in the buy block of the priority table. MakeSampleBuyList draws the codes first, then
 * a line count for each stock, then each stock's sorted dates with one code per line, reading each
 * stock's bars once for the prices. The two placement functions write codes into positions
 * 10001..SignPriorityCount, either alone at the top of a cleared block or swapped into the default
 * order.
 */
#include "verification/sample_buy_list.h"

#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "verification/verification_lines.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace tilm {

SampleBuyList MakeSampleBuyList(const ProgramState &state, int lines, int signs, uint64_t seed)
{
    std::mt19937_64 random(seed);
    SampleBuyList list;
    // Every code from 10001 to 19200 once, shuffled, so the drawn codes never repeat; asking for
    // more than 9200 signs gives 9200.
    std::vector<int32_t> pool(9200);
    std::iota(pool.begin(), pool.end(), 10001);
    std::shuffle(pool.begin(), pool.end(), random);
    list.codes.assign(pool.begin(), pool.begin() + std::min<int>(signs, int(pool.size())));

    // The last three registered stocks are never drawn. With no ordinary stock, fewer than two
    // dates or no code, the list has no lines at all, not even NonSort.
    const int stocks = state.registered.StockCount - 3;
    const int days = state.dates.DateCount;
    if (stocks < 1 || days < 2 || list.codes.empty())
        return list;
    // How many lines each ordinary stock gets, then the stocks in list order.
    std::vector<int> perStock(size_t(stocks) + 1, 0);
    std::uniform_int_distribution<int> anyStock(1, stocks);
    // The draws come in a fixed order (stocks, then each stock's positions, then its codes);
    // changing that order changes the list a seed gives.
    for (int n = 0; n < lines; ++n)
        ++perStock[size_t(anyStock(random))];
    // Positions stop at DateCount - 1, so the entry bar p + 1 always exists.
    std::uniform_int_distribution<int> anyPosition(1, days - 1);
    std::uniform_int_distribution<size_t> anyCode(0, list.codes.size() - 1);

    list.lines.reserve(lines + 1);
    list.lines.append(kNonSort);
    CalcContext ctx;
    for (int i = 1; i <= stocks; ++i) {
        if (perStock[size_t(i)] == 0)
            continue;
        std::vector<int> positions(size_t(perStock[size_t(i)]));
        for (int &p : positions)
            p = anyPosition(random);
        std::sort(positions.begin(), positions.end());
        // A stock whose bars cannot be read still gets its lines, with close, volume and entry all
        // 0.
        const bool loaded = LoadStockBarsFrom(state, ctx, i, 0, days) > 0;
        for (const int p : positions) {
            VerificationRow row;
            row.stock = i;
            row.name = state.registered.StockNames.value(i);
            row.code = state.registered.StockCodes.value(i);
            row.sign = list.codes[anyCode(random)];
            row.date = state.dates.DateTexts.value(p);
            row.close = loaded ? ctx.close(p) : 0;
            row.volume = loaded ? ctx.Vol(p, 1) : 0;
            row.entry = loaded ? ctx.open(p + 1) : 0;
            row.exitDate = kUndetermined;
            list.lines.append(VerificationLine(row, TradeSide::Buy));
        }
    }
    return list;
}

void PlaceAtTopOfBuyBlock(ProgramState &state, const std::vector<int32_t> &codes)
{
    SignPriorityTable &t = state.priority;
    for (int p = 10001; p <= t.SignPriorityCount; ++p)
        t.SignPriority[size_t(p)] = 0;
    // The block was cleared just above, so codes beyond the block's size are dropped and every
    // position below the last code stays 0.
    int p = t.SignPriorityCount;
    for (const int32_t code : codes) {
        if (p < 10001)
            break;
        t.SignPriority[size_t(p--)] = code;
    }
}

void SpreadInBuyBlock(ProgramState &state, const std::vector<int32_t> &codes, int step)
{
    SignPriorityTable &t = state.priority;
    FillDefaultSignPriority(t);
    auto &p = t.SignPriority;
    int at = t.SignPriorityCount;
    for (const int32_t code : codes) {
        if (at < 10001)
            break;
        // When the code is already in the block, the code standing at `at` moves to the code's old
        // place, so each code stays in the block once. A code not in the block simply overwrites,
        // and the code it replaces leaves the block. With step 2, codes land at SignPriorityCount,
        // SignPriorityCount - 2 and so on.
        const auto from = std::find(p.begin() + 10001, p.begin() + t.SignPriorityCount + 1, code);
        if (from != p.begin() + t.SignPriorityCount + 1)
            *from = p[size_t(at)];
        p[size_t(at)] = code;
        at -= step;
    }
}

}  // namespace tilm
