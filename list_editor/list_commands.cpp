#include "list_editor/list_commands.h"

#include "core/box_numbers.h"
#include "core/text_order.h"
#include "platform/errors.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tilm {

namespace {

const QChar kComma = QLatin1Char(',');
const QChar kIdeographicSpace = QChar(0x3000);

}  // namespace

FieldArray FileCut(int n, const QString &line)
{
    FieldArray fields(std::max(n, 0) + 1);
    qsizetype start = 0;
    for (int i = 1; i <= n; ++i) {
        const qsizetype comma = i < n ? line.indexOf(kComma, start) : -1;
        if (comma < 0) {
            fields[i] = line.mid(start);
            break;
        }
        fields[i] = line.mid(start, comma - start);
        start = comma + 1;
    }
    return fields;
}

QString SpaceDel(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    return s;
}

int ParseSortColumn(const QString &text)
{
    return BoxInt(text, kSortColumnCaption);
}

QStringList SortByColumn(const QStringList &lines, int column)
{
    if (column < 1)
        return lines;
    if (column == 1)
        return SortTextLines(lines);
    // A column past every line gives every line an empty key, as the first
    // column past the widest line does; cutting no further keeps a typed
    // column of a billion from building a billion fields.
    qsizetype widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, line.count(kComma) + 1);
    const int c = static_cast<int>(std::min<qsizetype>(column, widest + 1));
    std::vector<QString> keys;
    keys.reserve(lines.size());
    for (const QString &line : lines)
        keys.push_back(SpaceDel(FileCut(c + 1, line)[c]));
    const TextOrder order;
    return SortLinesByKey(lines, keys, [&](const QString &a, const QString &b) { return order.compare(a, b) < 0; });
}

QStringList RemoveAllistDuplicates(const QStringList &lines)
{
    // Of the lines with the same flag and code, the first in text order stays.
    QStringList kept;
    std::vector<QString> keys;
    QString lastKey;
    for (const QString &line : SortTextLines(lines)) {
        const FieldArray f = FileCut(3, line);
        const QString key = f[1] + kComma + f[2];
        if (key == lastKey)
            continue;
        lastKey = key;
        QString cleaned = line;
        cleaned.remove(kIdeographicSpace);
        const QString code = FileCut(3, cleaned)[2];
        if (cleaned.isEmpty() || code.isEmpty())
            continue;
        // Named by its place in the text as the user left it.
        try {
            keys.push_back(StockCodeKey(code));
        } catch (const PlatformError &) {
            throw PlatformError(MemoBadCodeMessage(int(lines.indexOf(line)) + 1, line));
        }
        kept.append(cleaned);
    }
    if (kept.isEmpty())
        throw PlatformError(QStringLiteral("リストに残る行がありません"));
    return SortLinesByKey(kept, keys, StockCodeKeyLess);
}

QStringList SortByVolume(const QStringList &lines)
{
    // Empty lines carry no volume: they sort before every volume.
    std::vector<double> volumes;
    volumes.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            volumes.push_back(-INFINITY);
            continue;
        }
        const QString field = FileCut(7, lines[i])[7];
        const QString unquoted = field.size() >= 2 ? field.mid(1, field.size() - 2) : QString();
        double volume = NAN;
        try {
            volume = TextToFloatNoCommas(unquoted);
        } catch (const PlatformError &) {
        }
        if (!std::isfinite(volume))
            throw PlatformError(MemoNoVolumeMessage(int(i) + 1, lines[i]));
        volumes.push_back(volume);
    }
    return SortLinesByKey(lines, volumes, std::less<double>());
}

}  // namespace tilm
