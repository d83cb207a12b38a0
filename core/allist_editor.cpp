#include "core/allist_editor.h"

#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace tilm {

namespace {

// Keys put in front of a line so that a plain text sort orders the lines by a
// number: every value below 10^10 gives a key of eleven digits.
constexpr double kKeyOffset = 10000000000.0;

double TextToFloat(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        ThrowNotANumber(text);
    return v;
}

QString NumberKey(double v)
{
    return QString::number(v + kKeyOffset, 'g', 15);
}

// Every line cut into two fields and replaced by its second: the line without
// the key a reordering put in front of it.
QStringList DropKeys(const QStringList &keyed)
{
    QStringList lines;
    lines.reserve(keyed.size());
    for (const QString &line : keyed)
        lines.append(AllistCutFields(2, line)[2]);
    return lines;
}

}  // namespace

FieldArray AllistCutFields(int n, const QString &text)
{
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

QStringList AllistSortLines(QStringList lines)
{
    QCollator collator(QLocale(QLocale::Japanese, QLocale::Japan));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lines.begin(), lines.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return lines;
}

std::optional<QStringList> AllistRemoveDuplicates(Host &host, const QStringList &lines)
{
    QStringList list = AllistSortLines(lines);

    // The first line of each flag and code stays; the key is compared as written.
    QString previous;
    for (QString &line : list) {
        const FieldArray f = AllistCutFields(3, line);
        const QString key = f[1] + QLatin1Char(',') + f[2];
        if (key != previous)
            previous = key;
        else
            line.clear();
    }
    for (QString &line : list)
        line = NormalizeStockName(host, line);

    // Put the code's value in front so that the next sort orders by code.
    for (QString &line : list) {
        if (line.isEmpty())
            continue;
        const QString code = AllistCutFields(3, line)[2];
        line = code.isEmpty() ? QString() : NumberKey(TextToFloat(code)) + QLatin1Char(',') + line;
    }
    list = DropKeys(AllistSortLines(list));

    // Empty lines sort first; none may be left between the stock lines.
    const auto firstKept = std::find_if(list.cbegin(), list.cend(), [](const QString &l) { return !l.isEmpty(); });
    if (firstKept == list.cend()) {
        host.message(QStringLiteral("Allistに銘柄の行がありません"));
        return std::nullopt;
    }
    return QStringList(firstKept, list.cend());
}

QStringList AllistSortByVolume(const QStringList &lines)
{
    QStringList keyed;
    keyed.reserve(lines.size());
    for (const QString &line : lines) {
        const QString quoted = AllistCutFields(7, line)[7];
        const double volume = TextToFloat(quoted.mid(1, quoted.size() - 2));
        keyed.append(NumberKey(volume) + QLatin1Char(',') + line);
    }
    return DropKeys(AllistSortLines(keyed));
}

void AllistEditorSave(ProgramState &state, const QString &path, const QStringList &lines)
{
    WriteCp932Lines(path, lines);
    LoadAllist(state);
}

}  // namespace tilm
