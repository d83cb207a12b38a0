#pragma once
// Numbers typed into a window's boxes. A box that holds no number is named in
// the message by the caption beside it, as the user sees it:
// "「利益％」に数値が入力されていません", "「利益％」の 'abc' は有効な数値ではありません".
// The reading is TextToInt's and TextToFloatNoCommas's (core/helpers.h), which
// texts from files use without a caption; a line of a file or memo that holds
// no number where one belongs is named by its line instead.
#include "core/helpers.h"
#include "platform/errors.h"

#include <QString>
#include <cstdint>

namespace tilm {

int32_t BoxInt(const QString &text, const QString &caption);
double BoxFloat(const QString &text, const QString &caption);

// `read(text)` for a box of its own reading; the platform's sentence about the
// text it refuses (ThrowNotANumber's) is said after the box's caption.
template <typename Read>
auto ReadBox(const QString &text, const QString &caption, const Read &read)
{
    try {
        return read(text);
    } catch (const PlatformError &e) {
        const bool empty = text.trimmed().isEmpty();
        throw PlatformError(QStringLiteral("「%1」").arg(caption.trimmed()) +
                            (empty ? QStringLiteral("に") : QStringLiteral("の ")) + e.text());
    }
}

// `read(line)` for line `lineNumber` (from 1) of a file, or of a memo that holds
// one, named `source`: what it refuses is said as every reader says it,
// "<source> の 3 行目が壊れています: <line>" (DamagedLineMessage).
template <typename Read>
auto ReadLineOf(const QString &source, int lineNumber, const QString &line, const Read &read)
{
    try {
        return read(line);
    } catch (const PlatformError &) {
        throw PlatformError(DamagedLineMessage(source, lineNumber, line));
    }
}

// What the reordering commands of the list editors say of a line of the text they
// cannot read, named by its line in the text as it stands (from 1), not by a
// file: the text may have been edited or sorted, and a line of another kind of
// list is not damaged. Long lines are cut.
QString MemoNoVolumeMessage(int lineNumber, const QString &line);
QString MemoBadCodeMessage(int lineNumber, const QString &line);

}  // namespace tilm
