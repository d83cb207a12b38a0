#pragma once
// The small daily market of the studies' tests with the computed price columns
// (the 9- and 26-bar averages, the sideways line) pinned per code and row on top
// of the program's loads, and the exchange's price-limit bands up to 1,500 yen.
#include "core/calc_context.h"
#include "core/tests/qstring_printer.h"
#include "statistics/tests/study_market.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace tilm::testing {

constexpr int kMa9Column = 6, kMa26Column = 7, kLineColumn = 8;

// The program's loads with some integer bar cells replaced.
struct PinnedInts : SeriesSource {
    std::map<std::tuple<QString, int, int>, int32_t> cells;  // (code, market row, column) -> value
    std::map<int, int32_t> columnDefaults;                   // column -> value of every other row
    int load(const ProgramState &view, CalcContext &ctx, const StockChoice &stock, LoadKind kind, int n) const override
    {
        const int loaded = SeriesSource::load(view, ctx, stock, kind, n);
        // A load of the last n bars puts market row r at row r - (DateCount - n).
        const int shift = view.dates.DateCount - loaded;
        for (const auto &[column, value] : columnDefaults)
            for (int r = 1; r <= loaded; ++r)
                ctx.IntRef(r, column) = value;
        for (const auto &[key, value] : cells) {
            const auto &[code, row, column] = key;
            if (code == stock.code && row - shift >= 1 && row - shift <= loaded)
                ctx.IntRef(row - shift, column) = value;
        }
        return loaded;
    }
};

struct PatternMarket : StudyMarket {
    PinnedInts pins;
    StudyOutcome outcome;
    QString edit1After;  // the parameter field as the study left it

    void SetUp() override
    {
        StudyMarket::SetUp();
        build(3, 300);
        pins.columnDefaults = {{kMa9Column, 0}, {kMa26Column, 0}};
        // Below 100: 30, then 50 to 199, 80 to 499, 100 to 699, 150 to 999, 300 to 1,499.
        static constexpr int32_t kBands[][2] = {{100, 30}, {200, 50}, {500, 80}, {700, 100}, {1000, 150}, {1500, 300}};
        auto &t = state.limits.PriceLimitTable;
        t[1] = {0, 0, 30};
        int r = 2;
        for (const auto &band : kBands)
            t[r++] = {0, band[0], band[1]};
    }

    // The study's click; the memo keeps what the test put in it.
    QStringList study(const QString &caption, const QString &edit1, int threads = 0)
    {
        writeBars();
        StudyIo io{memo, edit1, threads, &pins};
        outcome = RunStudy(state, *FindStudy(caption), io);
        edit1After = io.edit1;
        return memo.lines;
    }

    void pin(int entry, int row, int column, int32_t value) { pins.cells[{code(entry), row, column}] = value; }
    // Every bar of every entry without volume.
    void untraded()
    {
        for (auto &[entry, records] : bars)
            for (TBarRecord &b : records)
                b.Volume = 0;
    }
    QString date(int row) const { return state.dates.DateTexts[row]; }
};

}  // namespace tilm::testing
