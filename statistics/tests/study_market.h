#pragma once
// A small daily market for the studies' tests: `ordinary` ordinary stocks (the
// first is 7203 トヨタ), the two index series and the average, one bar per
// weekday from 2023-06-01 on, every bar flat at 1000 with a volume of 1000
// unless a test changes it. Sign codes and the score LCN2 are pinned per code
// and row through the calculation seam (rows from 105 on, where the calculation
// runs); every other computed bar gets 0.
#include "core/bar_record.h"
#include "core/date_list.h"
#include "core/program_state.h"
#include "core/tests/test_edition.h"
#include "statistics/study_run.h"

#include <QDate>
#include <map>
#include <utility>

namespace tilm::testing {

struct StudyMarket : EditionFixture {
    std::map<std::pair<QString, int>, int32_t> signs;  // (code, row) -> sign
    std::map<std::pair<QString, int>, double> lcn2;     // (code, row) -> LCN2
    std::map<int, std::vector<TBarRecord>> bars;        // per entry, rows 1..DateCount
    LinesMemo memo;

    // The market: `ordinary` stocks over `days` weekdays.
    void build(int ordinary, int days)
    {
        QStringList codes{QStringLiteral("7203")};
        for (int i = 2; i <= ordinary; ++i)
            codes.append(QString::number(8000 + i));
        codes += {QStringLiteral("998405"), QStringLiteral("998407"), QString()};
        registerCodes(codes);
        state.registered.StockNames[1] = QStringLiteral("トヨタ");

        DateList &d = state.dates;
        d.DateCount = days;
        d.resize(days + 10);
        QDate day(2023, 6, 1);
        for (int r = 1; r <= days; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            d.DateTexts[r] = day.toString(QStringLiteral("yyyyMMdd"));
            d.DateKinds[r] = QStringLiteral("1");
            ++r;
        }
        d.LastRealDay = days;
        d.CurDay = days;
        bars.clear();
        for (int i = 1; i <= int(codes.size()); ++i) {
            for (int r = 1; r <= days; ++r)
                bars[i].push_back(FlatBar(d.DateTexts[r].toInt() * 10 + 1, 1000, 1000));
        }
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
        state.barKind.MaxDailySet = 3;
        state.statistics.BarWord = QStringLiteral("日");
        SaveDateList(state);
        // The same dates as the weekly and monthly lists, so a study can put those
        // kinds in force (a kind whose list is missing stays out of force).
        for (const char *period : {"WeekData/Week.dat", "MonthData/Month.dat"}) {
            QFile::remove(path(period));
            QFile::copy(path("DaysData/Days.dat"), path(period));
        }
        state.hooks.barStep = [this](const ProgramState &view, CalcContext &ctx, int K) {
            const QString code = ctx.CurCode.isEmpty() ? view.registered.StockCodes.value(ctx.CurStockIdx) : ctx.CurCode;
            const auto s = signs.find({code, K});
            ctx.IntRef(K, 12) = s == signs.end() ? 0 : s->second;
            const auto l = lcn2.find({code, K});
            ctx.IndRef(K, 17) = l == lcn2.end() ? 0 : l->second;
        };
    }

    int lastRow() const { return state.dates.DateCount; }
    int rowOf(const QString &date) const { return int(state.dates.DateTexts.indexOf(date)); }
    QString code(int entry) const { return state.registered.StockCodes[entry]; }

    // The bar of an entry at a row, to change before the run.
    TBarRecord &bar(int entry, int row) { return bars[entry].at(size_t(row - 1)); }
    void setBar(int entry, int row, int32_t open, int32_t close)
    {
        TBarRecord &b = bar(entry, row);
        b.Open = open;
        b.Close = close;
        b.High = std::max(open, close);
        b.Low = std::min(open, close);
    }

    void writeBars()
    {
        for (const auto &[entry, records] : bars) {
            if (!code(entry).isEmpty())
                writeDailyFile(code(entry), records);
        }
    }

    // The study's click with `edit1` in the parameter field.
    StudyOutcome run(const QString &caption, const QString &edit1, int threads = 0)
    {
        writeBars();
        const StudyRow *row = FindStudy(caption);
        EXPECT_NE(row, nullptr) << qPrintable(caption);
        StudyIo io{memo, edit1, threads};
        return row ? RunStudy(state, *row, io) : StudyOutcome{};
    }
};

}  // namespace tilm::testing
