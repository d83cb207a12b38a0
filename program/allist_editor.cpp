/*
 * Backs the master-list editor's commands on the memo's lines. The reorder commands cut each line
 * with AllistCutFields to find its key, then pass lines and keys, index for index, to
 * SortLinesByKey. Saving writes the lines before reloading the list.
 */
#include "program/allist_editor.h"
#include "core/store_lock.h"

#include "core/box_numbers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/text_order.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <cmath>
#include <vector>

namespace tilm {

FieldArray AllistCutFields(int n, const QString &text)
{
    // Index 0 stays unused, so field i sits at index i. Example n = 3, "A,B": field 1 is "A",
    // field 2 is empty (no comma left) and field 3 is "B".
    FieldArray fields(std::max(n, 0) + 1);
    QString rest = text;
    for (int i = 1; i < n; ++i) {
        const qsizetype at = rest.indexOf(QLatin1Char(','));
        if (at < 0)
            continue;  // field i stays empty, the rest stays whole
        fields[i] = rest.left(at);
        rest = rest.mid(at + 1);
        if (rest.isEmpty() && i < n - 1)
            return fields;
    }
    if (n >= 1)
        fields[n] = rest;
    return fields;
}

QStringList AllistMemoLines(const QString &text)
{
    return SplitLines(text);
}

std::optional<QStringList> AllistRemoveDuplicates(Host &host, const QStringList &lines)
{
    QStringList list = SortTextLines(lines);

    // The first line of each flag and code stays; the key is compared as written.
    QString previous;
    for (QString &line : list) {
        const FieldArray f = AllistCutFields(3, line);
        const QString key = f[1] + QLatin1Char(',') + f[2];
        // previous changes only on a new key, so every repeat in a run is cleared, not just the
        // second. A key is never empty (it holds at least the comma), so the first line always
        // differs from the empty start and stays.
        if (key != previous)
            previous = key;
        else
            line.clear();
    }

    // Every line normalised; the lines with a code are ordered by it.
    QStringList kept;
    std::vector<QString> keys;
    for (const QString &line : list) {
        const QString normal = NormalizeStockName(host, line);
        const QString code = AllistCutFields(3, normal)[2];
        if (normal.isEmpty() || code.isEmpty())
            continue;
        // Named by its place in the text as the user left it.
        try {
            // The key is pushed before the line is appended, so a throw leaves kept and keys the
            // same length.
            keys.push_back(StockCodeKey(code));
        } catch (const PlatformError &) {
            // indexOf finds the first equal line in the unsorted text.
            throw PlatformError(MemoBadCodeMessage(int(lines.indexOf(line)) + 1, line));
        }
        kept.append(normal);
    }
    if (kept.isEmpty()) {
        host.message(QStringLiteral("Allistに銘柄の行がありません"));
        return std::nullopt;
    }
    return SortLinesByKey(kept, keys, StockCodeKeyLess);
}

QStringList AllistSortByVolume(const QStringList &lines)
{
    std::vector<double> volumes;
    volumes.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString quoted = AllistCutFields(7, lines[i])[7];
        // Drops the first and last characters, the quotes, without checking them: a field written
        // "1,200" in quotes gives 1,200.
        const QString text = quoted.mid(1, quoted.size() - 2);
        bool read = false;
        double volume = 0;
        try {
            volume = TextToFloatNoCommas(text);
            read = std::isfinite(volume);
        } catch (const PlatformError &) {
        }
        // A parse error and a non-finite value give the same error, naming line i + 1.
        if (!read)
            throw PlatformError(MemoNoVolumeMessage(int(i) + 1, lines[i]));
        volumes.push_back(volume);
    }
    return SortLinesByKey(lines, volumes, std::less<double>());
}

void AllistEditorSave(ProgramState &state, const QString &path, const QStringList &lines)
{
    // Checked before the write; the reload then reads what was just written.
    RequireStoreWritable(state);
    WriteCp932Lines(path, lines);
    LoadAllist(state);
}

}  // namespace tilm
