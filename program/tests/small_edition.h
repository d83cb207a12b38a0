#pragma once
// A small generated edition for start-up tests: 3 stocks and 150 days from
// 2023-06-01, no weekly or monthly files, under `driveRoot`.
#include "tools/sample_edition.h"

namespace tilm::testing {

inline SampleEdition MakeSmallEdition(const QString &driveRoot, const QString &edition)
{
    SampleEditionOptions options;
    options.driveRoot = driveRoot;
    options.editionName = edition;
    options.stocks = 3;
    options.days = 150;
    options.firstDay = QDate(2023, 6, 1);
    options.periodFiles = false;
    return MakeSampleEdition(options);
}

}  // namespace tilm::testing
