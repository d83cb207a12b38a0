#include "core/price_limits.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace tilm {

QString PriceLimitTablePath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, names::Zaimu + QStringLiteral("/Nehabaseigenhyo"));
}

bool LoadPriceLimitTable(ProgramState &state)
{
    const QString path = PriceLimitTablePath(state);
    if (!QFileInfo::exists(path)) {
        state.host->message(NotFoundMessage(path));
        return false;
    }
    // The whole table is read into a copy; a damaged line leaves the one in force.
    const QStringList lines = ReadCp932Lines(path);
    auto t = state.limits.PriceLimitTable;
    t[1] = {0, 0, 30};
    for (int line = 1; line <= 34; ++line) {
        try {
            const FieldArray f = SplitCsvFields(2, lines.value(line - 1));
            t[line + 1][1] = TextToInt(f[1]);
            t[line + 1][2] = TextToInt(f[2]);
        } catch (const PlatformError &) {
            state.host->message(DamagedLineMessage(path, line, lines.value(line - 1)));
            return false;
        }
    }
    state.limits.PriceLimitTable = t;
    IndexPriceLimitTable(state.limits);
    return true;
}

int32_t PriceLimitWidthByRows(const PriceLimits &limits, int32_t price)
{
    const auto &t = limits.PriceLimitTable;
    for (int r = 1; r <= 35; ++r) {
        if (t[r][1] <= price && price < t[r + 1][1])
            return t[r + 1][2];
    }
    return 0;
}

void IndexPriceLimitTable(PriceLimits &limits)
{
    PriceLimitIndex &index = limits.index;
    index = PriceLimitIndex{};
    // Rows 1 .. 36 are the bounds a band test reads.
    int count = 0;
    for (int r = 1; r <= 36; ++r)
        index.keys[count++] = limits.PriceLimitTable[r][1];
    std::sort(index.keys.begin(), index.keys.begin() + count);
    count = static_cast<int>(std::unique(index.keys.begin(), index.keys.begin() + count) - index.keys.begin());
    // Below the smallest bound, then from each bound up to the next.
    index.widths[0] = PriceLimitWidthByRows(limits, std::numeric_limits<int32_t>::min());
    for (int i = 0; i < count; ++i)
        index.widths[i + 1] = PriceLimitWidthByRows(limits, index.keys[i]);
    // The padding keys are the largest int: a price there has the last bound's width.
    for (int i = count; i < PriceLimitIndex::kSize; ++i) {
        index.keys[i] = std::numeric_limits<int32_t>::max();
        if (i > count)
            index.widths[i] = index.widths[count];
    }
    index.built = true;
}

}  // namespace tilm
