#pragma once
// A small daily market built by hand for the verification tests: 12 ordinary
// stocks, the two index series and the average (15 entries), one bar per weekday
// from `firstDay` (2023-03-01 unless a fixture sets an earlier day) to 2024-02-29,
// every bar flat at 1000 with a volume of 1000 unless a test changes it, and sign
// codes pinned per stock and date through the calculation seam (every other bar
// gets sign 0).
#include "core/bar_record.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/tests/test_edition.h"
#include "platform/textfile.h"
#include "tools/sample_edition.h"
#include "verification/calc_window.h"

#include <QDate>
#include <map>
#include <utility>

namespace tilm::testing {

struct HandMadeMarket : EditionFixture {
    static constexpr int kEntries = 15;
    std::map<std::pair<int, QString>, int32_t> pinned;  // (stock, date) -> sign
    std::map<int, std::vector<TBarRecord>> bars;        // per stock, position order
    QDate firstDay{2023, 3, 1};

    void SetUp() override
    {
        EditionFixture::SetUp();
        clock.set(QDate(2024, 3, 5), QTime(9, 30, 15));
        QStringList codes;
        for (int i = 1; i <= kEntries; ++i)
            codes.append(QString::number(1000 + i));
        codes[4] = QStringLiteral("7203");
        codes[11] = QStringLiteral("9984");
        codes[kEntries - 1].clear();  // the average has no code
        registerCodes(codes);
        state.registered.StockNames[5] = QStringLiteral("ABC");
        state.registered.StockNames[12] = QStringLiteral("ＡＢＣＤＥＦＧＨＩ");

        DateList &d = state.dates;
        QStringList dates{QString()};
        for (QDate day = firstDay; day <= QDate(2024, 2, 29); day = day.addDays(1)) {
            if (day.dayOfWeek() <= 5)
                dates.append(day.toString(QStringLiteral("yyyyMMdd")));
        }
        d.DateCount = int32_t(dates.size() - 1);
        d.resize(d.DateCount + 10);
        for (int r = 1; r <= d.DateCount; ++r) {
            d.DateTexts[r] = dates[r];
            d.DateKinds[r] = QStringLiteral("1");
        }
        d.LastRealDay = d.DateCount;
        d.CurDay = d.DateCount;
        for (int i = 1; i <= kEntries; ++i) {
            std::vector<TBarRecord> &b = bars[i];
            for (int r = 1; r <= d.DateCount; ++r)
                b.push_back(FlatBar(dates[r].toInt() * 10 + 1, 1000, 1000));
        }

        WriteCp932Lines(path(QStringLiteral("Zaimu/Nehabaseigenhyo")), SamplePriceLimitLines());
        ASSERT_TRUE(LoadPriceLimitTable(state));
        state.barKind.CalcMode = 1;
        state.barKind.DailyFlag = 1;
        SaveDateList(state);
        state.settings.TodayText = QStringLiteral("20240305");
        state.hooks.barStep = [this](const ProgramState &, CalcContext &ctx, int K) {
            const auto it = pinned.find({ctx.CurStockIdx, ctx.date(K)});
            ctx.IntRef(K, 12) = it == pinned.end() ? 0 : it->second;
        };
        CalcOnCreate(state);
    }

    int position(const QString &date) const { return int(state.dates.DateTexts.indexOf(date)); }

    // The bar of a stock on a date, to change before writeBars().
    TBarRecord &bar(int stock, const QString &date) { return bars[stock].at(size_t(position(date) - 1)); }

    void writeBars()
    {
        for (const auto &[stock, records] : bars)
            writeDailyFile(state.registered.StockCodes[stock], records);
    }

    static void SetPrices(TBarRecord &bar, int32_t open, int32_t high, int32_t low, int32_t close)
    {
        bar.Open = open;
        bar.High = high;
        bar.Low = low;
        bar.Close = close;
    }
};

}  // namespace tilm::testing
