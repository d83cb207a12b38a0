#pragma once
// A small hand-made edition for the rebuild, blanking and transfer tests.
#include "calc/calc_driver.h"
#include "core/bar_files.h"
#include "core/stock_lists.h"
#include "core/tests/test_edition.h"
#include "input/tests/sample_drive.h"
#include "platform/textfile.h"

namespace tilm::testing {

inline const QStringList kTail = {"998405", "998407", ""};

// An edition with a registered list ending in the three tail entries, daily
// calendars and files written raw, and readers of what the store then holds.
struct UpkeepEdition : EditionFixture {
    // Mei.dat with the codes (BT as given) and the three tail entries, loaded.
    void writeMei(const QStringList &codes, const QList<int> &bts = {})
    {
        const QStringList all = codes + kTail;
        QStringList lines{QStringLiteral("%1,2024,1983,2024").arg(all.size())};
        for (int k = 0; k < all.size(); ++k)
            lines.append(QStringLiteral("N%1,C%1,%1,0,0,0,0,%2,1").arg(all[k]).arg(bts.value(k, 1)));
        WriteCp932Lines(path("Zaimu/Mei.dat"), lines);
        ASSERT_TRUE(LoadStockMaster(state));
    }
    void writeDays(const QStringList &dates)
    {
        QStringList lines{QString::number(dates.size())};
        for (const QString &date : dates)
            lines.append(date + QStringLiteral(",1,0"));
        WriteCp932Lines(path("DaysData/Days.dat"), lines);
    }
    // Every registered entry but the average gets the same flat bars at `price`.
    void writeFlatFiles(const QStringList &dates, const QStringList &codes, int32_t price)
    {
        for (const QString &code : codes) {
            std::vector<TBarRecord> bars;
            for (const QString &date : dates)
                bars.push_back(FlatBar(DateTagOf(date, 1), price, 10));
            writeDailyFile(code, bars);
        }
    }
    void selectMode(int mode)
    {
        state.barKind.CalcMode = mode;
        SelectBarKind(state);
    }
    QStringList list(const QString &relative) const { return ReadCp932Lines(path(relative)); }
    std::vector<TBarRecord> records(const QString &relative) const { return RecordsOf(path(relative)); }
};

}  // namespace tilm::testing
