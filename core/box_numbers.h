#pragma once
// Numbers typed into a window's boxes. A box that holds no number is named in
// the message by the caption beside it, as the user sees it:
// "「利益％」に数値が入力されていません", "「利益％」の 'abc' は有効な数値ではありません".
// The reading is TextToInt's and TextToFloatNoCommas's (core/helpers.h), which
// texts from files use without a caption.
#include <QString>
#include <cstdint>

namespace tilm {

int32_t BoxInt(const QString &text, const QString &caption);
double BoxFloat(const QString &text, const QString &caption);

}  // namespace tilm
