#pragma once
// Lines as a verification report holds them ("<n>,　銘柄<n>,10010,0000…", n from
// 0, a double-byte blank and name among them): the many lines of a long file
// for the tests of a memo shown from its file.
#include <QString>
#include <QStringList>

namespace tilm::testing {

// `count` lines, each ended by `tail` copies of its number's last digit.
inline QStringList ReportLines(int count, int tail)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("%1,　銘柄%1,10010,").arg(i) + QString(tail, QLatin1Char('0' + i % 10)));
    return lines;
}

}  // namespace tilm::testing
