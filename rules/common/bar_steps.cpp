/*
 * Fills bar K of the bar tables and the rule variables from one CalcContext. A bar with close 0
 * takes the previous close, window values go into fixed BarInds columns, and the lows and highs
 * after the window high are scanned. The four newest bars are copied into rule variables, and the
 * distances from the averages are stored. SetPercentDistances reads AS6 and AS7, which
 * SetBarRuleVariables sets for bar K, so it belongs after that call.
 */
#include "rules/common/bar_steps.h"

#include "rules/common/rule_scope.h"

namespace tilm {

using IntRow = std::array<int32_t, 14>;

void RepairBarWithoutTrades(CalcContext &x, int K)
{
    // Only an exact 0 counts; with close(K-1) 500, columns 1 to 4 (open, high, low, close) all
    // become 500.
    if (x.close(K) != 0)
        return;
    const int32_t previous = x.close(K - 1);
    for (int c = 1; c <= 4; ++c)
        x.IntRef(K, c) = previous;
}

void StoreWindowColumns(CalcContext &x, int K, bool withLines)
{
    std::array<double, 42> &ind = x.bars.BarInds.at(K);
    ind[22] = x.AX;
    ind[23] = x.AXKE;
    ind[25] = x.AK;
    ind[26] = x.AKKE;
    ind[27] = x.BBX;
    ind[28] = x.BAK;
    if (!withLines)
        return;
    ind[31] = x.AKO;
    ind[32] = x.AKKEO;
    ind[33] = x.AXO;
    ind[34] = x.AXKEO;
    ind[35] = x.SHKE;
}

void ScanAfterWindowHigh(CalcContext &x, int K, int first)
{
    const IntRow *ints = x.bars.BarInts.data();
    int32_t low = x.AX, lowAge = 0;
    for (int b = first; b <= K; ++b) {
        // Example: AX 1000 and lows of 950 at K-2 and K give ABT 950 and ABTK 2, because the
        // strict test keeps the older bar.
        if (low > ints[b][3]) {
            low = ints[b][3];
            lowAge = K - b;
        }
    }
    x.ABT = low;
    x.ABTK = lowAge;

    int32_t high = ints[K][2], highAge = 0;
    // With ABTK 0 the loop is skipped and bar K's own high stays; >= lets older equal highs win.
    for (int m = 0; m <= lowAge && lowAge > 0; ++m) {
        if (ints[K - m][2] >= high) {
            high = ints[K - m][2];
            highAge = m;
        }
    }
    x.BTP = high;
    x.BTPK = highAge;
}

namespace {

struct BarVars {
    // References, so SetBarVars writes straight into the context's variables.
    int32_t &open, &high, &low, &close, &ma9, &ma26, &line, &bodyTop, &bodyBottom;
};

void SetBarVars(const IntRow &row, BarVars v)
{
    v.open = row[1];
    v.high = row[2];
    v.low = row[3];
    v.close = row[4];
    v.ma9 = row[6];
    v.ma26 = row[7];
    v.line = row[8];
    v.bodyTop = v.close > v.open ? v.close : v.open;
    v.bodyBottom = v.close > v.open ? v.open : v.close;
}

}  // namespace

void SetBarRuleVariables(CalcContext &x, int K)
{
    // Rows before the tables read 0, as every row outside them does.
    static const IntRow kNoRow{};
    const IntRow *ints = x.bars.BarInts.data();
    // Past bar 3 (every bar but the first few) rows K-3 .. K are all in the tables: one check.
    const bool allRows = K >= 3 && x.bars.hasRow(K);
    const auto row = [&](int j) -> const IntRow & {
        return allRows || x.bars.hasRow(j) ? ints[j] : kNoRow;
    };
    SetBarVars(row(K), {x.AS1, x.AS2, x.AS3, x.AS4, x.AS6, x.AS7, x.AS8, x.ASH, x.ASL});
    SetBarVars(row(K - 1), {x.AL1, x.AL2, x.AL3, x.AL4, x.AL6, x.AL7, x.AL8, x.ALH, x.ALL});
    SetBarVars(row(K - 2), {x.AM1, x.AM2, x.AM3, x.AM4, x.AM6, x.AM7, x.AM8, x.AMH, x.AML});
    SetBarVars(row(K - 3), {x.AN1, x.AN2, x.AN3, x.AN4, x.AN6, x.AN7, x.AN8, x.ANH, x.ANL});
    // Bar K's column 12 is cleared; the earlier bars keep theirs, which are read below.
    x.IntRef(K, 12) = 0;
    x.AL12 = row(K - 1)[12];
    x.AM12 = row(K - 2)[12];
    x.AN12 = row(K - 3)[12];
    x.ASV = x.volume(K);
    x.ALV = x.volume(K - 1);
}

void SetPercentDistances(CalcContext &x, int K)
{
    if (x.volume(K) <= 0) {
        x.IntRef(K, 11) = x.dev9(K - 1);
        x.IntRef(K, 10) = x.dev26(K - 1);
        return;
    }
    // Zero averages become 1 so nothing divides by 0; close 1050 over AS6 1000 gives
    // 1050/1000*100-100 = 5.
    if (x.AS6 == 0)
        x.AS6 = 1;
    if (x.AS7 == 0)
        x.AS7 = 1;
    x.IntRef(K, 11) = TruncToInt32(static_cast<double>(x.close(K)) / x.AS6 * 100 - 100);
    x.IntRef(K, 10) = TruncToInt32(static_cast<double>(x.close(K)) / x.AS7 * 100 - 100);
}

}  // namespace tilm
