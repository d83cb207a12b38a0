#pragma once
// Half-width text to full width, the form in which the registered list keeps its
// stock names (core/helpers.h's ToFullWidth), through ICU's Halfwidth-Fullwidth
// transliterator; without that transliterator it throws PlatformError.
#include <QString>

namespace tilm {

// Maps half-width letters, digits, blanks and katakana to their full-width
// forms (a half-width kana with its voicing mark becomes one voiced kana).
QString MapToFullWidth(const QString &text);

}  // namespace tilm
