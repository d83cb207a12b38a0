/*
 * Turns box text into numbers with the box's caption added to any refusal, and builds the messages
 * the list editors give for memo lines they cannot reorder.
 */
#include "core/box_numbers.h"

#include "core/helpers.h"

namespace tilm {

int32_t BoxInt(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToInt(t); });
}

double BoxFloat(const QString &text, const QString &caption)
{
    return ReadBox(text, caption, [](const QString &t) { return TextToFloatNoCommas(t); });
}

namespace {

// Keeps a message short: a line of 61 or more characters shows as its first 60 and an ellipsis.
QString ShownLine(const QString &line)
{
    return line.size() > 60 ? line.left(60) + QStringLiteral("…") : line;
}

}  // namespace

QString MemoNoVolumeMessage(int lineNumber, const QString &line)
{
    return QStringLiteral("%1 行目に出来高がありません（出来高ソートは当日の株価データ用です）: %2")
        .arg(lineNumber)
        .arg(ShownLine(line));
}

QString MemoBadCodeMessage(int lineNumber, const QString &line)
{
    return QStringLiteral("%1 行目の銘柄コードが読めません: %2").arg(lineNumber).arg(ShownLine(line));
}

}  // namespace tilm
