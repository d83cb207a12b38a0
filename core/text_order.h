#pragma once
// The order of the list commands that both the main program's master-list
// editor and the text-list editor offer: lines in text order, and stock codes
// in the order of the exchange.
#include <QCollator>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <vector>

namespace tilm {

// Ascending, ignoring case, in the user's locale. Texts the locale holds equal
// are put in code-point order, so a sort gives the same result every time.
class TextOrder {
public:
    TextOrder();
    int compare(const QString &a, const QString &b) const;
    bool operator()(const QString &a, const QString &b) const { return compare(a, b) < 0; }

private:
    QCollator collator_;
};

QStringList SortTextLines(QStringList lines);

// Sorts the lines by a key of each line (keys[i] belongs to lines[i]), lines
// with equal keys in text order.
template <typename Key, typename KeyLess>
QStringList SortLinesByKey(const QStringList &lines, const std::vector<Key> &keys, KeyLess keyLess)
{
    const TextOrder order;
    std::vector<qsizetype> index(lines.size());
    std::iota(index.begin(), index.end(), 0);
    std::stable_sort(index.begin(), index.end(), [&](qsizetype a, qsizetype b) {
        if (keyLess(keys[a], keys[b]))
            return true;
        if (keyLess(keys[b], keys[a]))
            return false;
        return order.compare(lines[a], lines[b]) < 0;
    });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const qsizetype i : index)
        sorted.append(lines[i]);
    return sorted;
}

// A stock code as a sort key: blanks around it and leading zeros dropped,
// letters upper-cased. Keys are compared by length, then as text, which orders
// all-digit codes by value and puts "130A" between "1309" and "1310". Throws
// PlatformError naming the code when it holds anything but ASCII letters and
// digits.
QString StockCodeKey(const QString &code);
bool StockCodeKeyLess(const QString &a, const QString &b);

}  // namespace tilm
