#pragma once
// The hand-made daily market with the all-stock average's file written too (the
// screens scan every registered entry, 月比較 reads the average), dates a test
// may replace, and a click that keeps what the study left in the parameter field.
#include "core/bar_files.h"
#include "core/date_list.h"
#include "core/tests/qstring_printer.h"
#include "statistics/tests/study_market.h"

#include <QDate>
#include <gtest/gtest.h>

namespace tilm::testing {

struct WholeMarket : StudyMarket {
    StudyOutcome outcome;
    QString edit1;  // the parameter field after the click

    // The study's click on a memo holding `before`; returns the memo.
    QStringList study(const QString &caption, const QString &field, const QStringList &before = {}, int threads = 0)
    {
        writeBars();
        const int average = state.registered.StockCount;
        writeDailyFile(code(average), bars[average]);
        memo.lines = before;
        StudyIo io{memo, field, threads};
        outcome = RunStudy(state, *FindStudy(caption), io);
        edit1 = io.edit1;
        return memo.lines;
    }

    // The dates of rows 1..DateCount, in the date list and on every entry's bars.
    void setDates(const QStringList &dates)
    {
        for (int r = 1; r <= state.dates.DateCount; ++r) {
            state.dates.DateTexts[r] = dates.value(r - 1);
            for (auto &[entry, records] : bars)
                records.at(size_t(r - 1)).DateTag = DateTagOf(dates.value(r - 1), 1);
        }
        SaveDateList(state);
    }

    // `count` dates from `first` on: every calendar day, or the weekdays only.
    static QStringList Dates(QDate first, int count, bool weekdaysOnly)
    {
        QStringList dates;
        for (QDate d = first; dates.size() < count; d = d.addDays(1)) {
            if (!weekdaysOnly || d.dayOfWeek() <= 5)
                dates.append(d.toString(QStringLiteral("yyyyMMdd")));
        }
        return dates;
    }

    // Volume 0 on every bar of the entry but those of `traded`.
    void tradeOnly(int entry, std::initializer_list<int> traded)
    {
        for (int r = 1; r <= lastRow(); ++r)
            bar(entry, r).Volume = 0;
        for (const int r : traded)
            bar(entry, r).Volume = 1000;
    }
};

}  // namespace tilm::testing
