#pragma once
// The loaded stock's bar tables and the rule variables of the bar being
// evaluated. Everything a calculation writes lives here, so several contexts can
// compute different stocks at the same time and give the same results as one.
//
// Rows and columns are 1-based as in the rules' own notation; row 0 exists and
// reads 0. Reading a row outside the tables reads 0 (never out of bounds).
#include "core/bar_record.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tilm {

// Extra rows past the loaded bars that a load allocates (the tables have n + 210 rows).
inline constexpr int kBarTableSlack = 210;

// Watches a rule chain: told of every rule called on the bar being evaluated,
// with the code before and after the call. Tests install one; the program
// leaves it null, and a null observer costs one test per call.
class RuleObserver {
public:
    virtual ~RuleObserver() = default;
    virtual void ruleCalled(const char *rule, int32_t before, int32_t after) = 0;
};

// What a rule set's per-bar step may keep from one bar to the next of a pass to
// save work (running window extremes and sums), never a result of its own: a
// step uses it only for bar K right after bar K-1 of the same tables, and
// rebuilds it from the tables otherwise. Every load and reset marks it stale.
struct StepScratch {
    virtual ~StepScratch() = default;
    bool fresh = false;  // false: rebuild from the tables before use
};

// The context's slot for it. A copied context starts without one, so two
// contexts never share it.
class StepScratchSlot {
public:
    StepScratchSlot() = default;
    StepScratchSlot(const StepScratchSlot &other) : rescanEachBar(other.rescanEachBar) {}
    StepScratchSlot &operator=(const StepScratchSlot &other)
    {
        held.reset();
        rescanEachBar = other.rescanEachBar;
        return *this;
    }
    StepScratchSlot(StepScratchSlot &&) noexcept = default;
    StepScratchSlot &operator=(StepScratchSlot &&) noexcept = default;

    std::unique_ptr<StepScratch> held;
    // Every bar works its window out from the tables instead of carrying it:
    // for the tests that compare the two ways.
    bool rescanEachBar = false;
};

// What the standard indicators of a pass take from the prices and volumes
// alone, worked out a block of bars ahead with running window sums. Bar K's
// values are at index K - first. A per-bar step may still repair its own bar's
// prices after the indicators of that bar (a bar without trades takes the close
// before it): the next bar then finds its row changed and works the block out
// again from there. A pass's own scratch, never a result.
struct IndicatorScratch {
    bool inPass = false;  // a pass is running, up to bar passLast
    int passLast = 0;
    int first = 0, last = -1;              // the bars worked out
    bool inside = false;                   // rows first - 20 .. last all lie inside the tables
    std::vector<int32_t> closes;           // rows first - 20 .. last, as they were read
    std::vector<int32_t> highs, lows;      // the same rows
    std::vector<double> volumes;           // the same rows
    // The RSI; kRsiUnchanged where nothing rose or fell (the bar takes the one before).
    static constexpr int32_t kRsiUnchanged = INT32_MIN;
    std::vector<int32_t> rsi;
    // The band's mean and deviation, and the close's distance in deviations
    // where the deviation is above 0.
    std::vector<double> mean, deviation, bandDistance;
    std::vector<double> psycho, volumeRatio, roc;  // columns 12, 13 and 14
    // The stochastic's extremes of the 9 rows before the bar: the highest high
    // and the lowest low above 0 (INT32_MAX when there is none).
    std::vector<int32_t> highBefore, lowBefore;
    std::vector<int32_t> spanHighs, spanLows, spanHighs2, spanLows2;  // their working rows
    // MACD / 9 of rows lastBar-15..lastBar, so that each quotient is worked out
    // once: the MACD each was worked out from and the quotient. The rows before
    // the bar are taken as their steps left them (a step writes only its own row).
    struct MacdWindow {
        int lastBar = -1;
        std::array<double, 16> values{}, quotients{};
    } macd;
    // Columns 5, 6 and 7 of the directional movement's window rows before the
    // bar, as their steps left them, and their sums while all are whole numbers.
    struct DmiRow {
        int row = -1;
        bool whole = false;
        double values[3] = {};
    };
    struct DmiWindow {
        int lastBar = -1;  // the bar whose sums these are: rows lastBar-13..lastBar-1 kept
        std::array<DmiRow, 16> rows{};
        int64_t sums[3] = {};
        int notWhole = 0;
    } dmi;

    bool covers(int K) const { return K >= first && K <= last; }
};

struct BarTables {
    std::vector<std::array<int32_t, 14>> BarInts;  // columns 1..13
    std::vector<std::array<double, 6>> BarVols;    // columns 1..5
    std::vector<std::array<double, 42>> BarInds;   // columns 1..41
    std::vector<std::array<double, 42>> BarEmas;   // columns 1..41
    std::vector<QString> BarDates;
    std::vector<int32_t> BarFlags;

    // The loaders' read buffer: one run of records, reused from load to load.
    std::vector<TBarRecord> records;
    // The indicators' scratch, reused from pass to pass.
    IndicatorScratch indicators;
    // The BarEmas columns that may hold something other than 0 (bit c for column
    // c): every write goes through CalcContext::EmaRef, which sets them, so a
    // clear need touch only those.
    uint64_t emaColumns = 0;

    int rows() const { return static_cast<int>(BarInts.size()); }
    bool hasRow(int r) const { return r >= 0 && r < rows(); }

    // Resizes every table to `count` rows; rows added start at 0 and rows kept keep their values.
    void resize(int count);
    // Every cell 0, every date empty: the state no load has touched. Date texts
    // keep their buffers, so a loop of loads writes dates without allocating.
    void clear();
    // clear() and resize(count) together, touching each row once. Rows 1..filled
    // of BarInts, BarVols, BarDates and BarFlags are left as they are: the caller
    // writes them whole next (FillBarRows), so they are not written twice.
    void clearAndResize(int count, int filled = 0);
};

struct CalcContext {
    BarTables bars;

    int32_t BarCount = 0;
    int32_t CurBar = 0;
    int32_t RecordOffset = 0;
    int32_t CurStockIdx = 0;
    QString CurCode;

    // Rule variables of the bar being evaluated (integers unless noted).
    int32_t AS1 = 0, AS2 = 0, AS3 = 0, AS4 = 0, AS6 = 0, AS7 = 0, AS8 = 0, ASH = 0, ASL = 0, ASB12 = 0;
    int32_t AL1 = 0, AL2 = 0, AL3 = 0, AL4 = 0, AL6 = 0, AL7 = 0, AL8 = 0, AL12 = 0, ALH = 0, ALL = 0;
    int32_t AM1 = 0, AM2 = 0, AM3 = 0, AM4 = 0, AM6 = 0, AM7 = 0, AM8 = 0, AM12 = 0, AMH = 0, AML = 0;
    int32_t AN1 = 0, AN2 = 0, AN3 = 0, AN4 = 0, AN6 = 0, AN7 = 0, AN8 = 0, AN12 = 0, ANH = 0, ANL = 0;
    int32_t AX = 0, AXKE = 0, AK = 0, AKKE = 0, AXO = 0, AXKEO = 0, AKO = 0, AKKEO = 0, SHKE = 0;
    double BBX = 0, BBL = 0;
    int32_t BAK = 0, BLK = 0;
    double ASV = 0, ALV = 0, AS75 = 0, AL75 = 0;
    int32_t ABT = 0, ABTK = 0, BTP = 0, BTPK = 0, STK = 0, STK2 = 0;
    double MACD = 0, MACX = 0, MACL = 0;
    int32_t MACXK = 0, MACLK = 0;
    int32_t LCN = 0, KKE = 0, LCN2 = 0, KKE2 = 0, KKE3 = 0, KKE4 = 0;
    int32_t RSI = 0;
    double RSIX = 0, RSIL = 0;  // RSI range of the daily window (D1)
    int32_t AvgLengthFlag = 0;

    // Not calculation state: kept by reset() (the scratch marked stale).
    RuleObserver *ruleObserver = nullptr;
    StepScratchSlot stepScratch;

    // Back to the state of a fresh context: every table cell and rule variable 0.
    // A stock's signs then depend only on its own bars.
    // The tables keep their allocation, so a loop over stocks does not reallocate.
    void reset()
    {
        BarTables keep = std::move(bars);
        RuleObserver *observer = ruleObserver;
        StepScratchSlot scratch = std::move(stepScratch);
        *this = CalcContext();
        bars = std::move(keep);
        bars.clear();
        ruleObserver = observer;
        keepScratch(std::move(scratch));
    }
    // reset() with tables of `rows` rows: how every load starts. Rows 1..filled
    // of the loaded columns are left for the caller to write whole (see clearAndResize).
    void resetRows(int rows, int filled = 0)
    {
        BarTables keep = std::move(bars);
        RuleObserver *observer = ruleObserver;
        StepScratchSlot scratch = std::move(stepScratch);
        *this = CalcContext();
        bars = std::move(keep);
        bars.clearAndResize(rows, filled);
        ruleObserver = observer;
        keepScratch(std::move(scratch));
    }
    void keepScratch(StepScratchSlot &&scratch)
    {
        stepScratch = std::move(scratch);
        if (stepScratch.held)
            stepScratch.held->fresh = false;
    }

    // Bounds-safe reads in the rules' notation.
    int32_t Int(int j, int c) const { return bars.hasRow(j) ? bars.BarInts[j][c] : 0; }
    double Vol(int j, int c) const { return bars.hasRow(j) ? bars.BarVols[j][c] : 0.0; }
    double ind(int j, int c) const { return bars.hasRow(j) ? bars.BarInds[j][c] : 0.0; }
    double ema(int j, int c) const { return bars.hasRow(j) ? bars.BarEmas[j][c] : 0.0; }
    QString date(int j) const { return bars.hasRow(j) ? bars.BarDates[j] : QString(); }
    int32_t flag(int j) const { return bars.hasRow(j) ? bars.BarFlags[j] : 0; }

    int32_t open(int j) const { return Int(j, 1); }
    int32_t high(int j) const { return Int(j, 2); }
    int32_t low(int j) const { return Int(j, 3); }
    int32_t close(int j) const { return Int(j, 4); }
    int32_t MA52(int j) const { return Int(j, 5); }
    int32_t MA9(int j) const { return Int(j, 6); }
    int32_t MA26(int j) const { return Int(j, 7); }
    int32_t line(int j) const { return Int(j, 8); }
    int32_t dev26(int j) const { return Int(j, 10); }
    int32_t dev9(int j) const { return Int(j, 11); }
    int32_t sign(int j) const { return Int(j, 12); }
    double volume(int j) const { return Vol(j, 1); }
    double vol4(int j) const { return Vol(j, 2); }
    double value3(int j) const { return Vol(j, 3); }
    double value4(int j) const { return Vol(j, 4); }
    double MA75(int j) const { return ind(j, 24); }

    // Writable cells; the row must exist (writes go only to loaded rows).
    int32_t &IntRef(int j, int c) { return bars.BarInts.at(j)[c]; }
    double &VolRef(int j, int c) { return bars.BarVols.at(j)[c]; }
    double &IndRef(int j, int c) { return bars.BarInds.at(j)[c]; }
    double &EmaRef(int j, int c)
    {
        bars.emaColumns |= uint64_t(1) << (c & 63);
        return bars.BarEmas.at(j)[c];
    }
};

}  // namespace tilm
