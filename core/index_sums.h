#pragma once
// What the three index entries are made of, per day: the all-stock average of
// the ordinary stocks' prices (each divided by the stock's BT), their mean volume,
// and the breadth counts of the day's signs. The daily input sums one day, the
// index making every day of the history; both build the rows here.
#include <QString>
#include <array>
#include <cstdint>

namespace tilm {

struct CalcContext;
struct RegisteredList;

// Where a sign stands in the breadth counts.
enum class SignBand { None, Middle, High };
// Above 2,000 high; above 1,000 and at most 2,000 middle; else none.
SignBand BandOfSign(int32_t sign);

// The bounds of the breadth counts: middle above `middleAbove` and at most
// `highAbove`, high above `highAbove`. The defaults are BandOfSign's.
struct BreadthBands {
    int32_t middleAbove = 1000;
    int32_t highAbove = 2000;
};
SignBand BandOfSign(int32_t sign, const BreadthBands &bands);

struct IndexDaySums {
    std::array<double, 5> prices{};  // 1..4 open, high, low, close, each divided by BT
    double volume = 0;
    int32_t contributing = 0;  // stocks whose prices are in the sums
    int32_t middle = 0;        // signs above 1,000 and at most 2,000
    int32_t high = 0;          // signs above 2,000

    // Adds row `row` of a stock whose prices are divided by `bt`; counts it as contributing.
    void addBar(const CalcContext &ctx, int row, int32_t bt);
    void countSign(int32_t sign, const BreadthBands &bands = {});
    // What the sums are divided by: the contributing stocks, 1 when there were none.
    int32_t divisor() const { return contributing > 0 ? contributing : 1; }
};

// Row `row` of the all-stock average: open, high, low, close and volume the
// rounded means, Value3 and Value4 the middle and high counts. A day without
// contributing stocks gets zeros; the sideways-line step then gives it the
// previous close.
void SetAverageRow(CalcContext &ctx, int row, const IndexDaySums &sums);

// How both builders report an entry whose bars cannot be loaded and is skipped:
// its code and name, then what happened.
QString UnreadableEntryMessage(const RegisteredList &list, int i);

}  // namespace tilm
