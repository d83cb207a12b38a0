#pragma once
#include <QString>

namespace tilm {

// Maps half-width letters, digits, blanks and katakana to their full-width
// forms (a half-width kana with its voicing mark becomes one voiced kana).
QString MapToFullWidth(const QString &text);

}  // namespace tilm
