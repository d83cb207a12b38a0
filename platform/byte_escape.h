#pragma once
// A byte that does not decode is held in the text as the lone surrogate
// U+DC00 + byte, which no real character uses, and written back as that byte:
// a damaged name survives a rewrite of its file byte for byte. The code page 932
// codec and the list editor's UTF-8 and UTF-16 codecs share it.
#include <QChar>

namespace tilm {

inline QChar EscapedByte(uchar byte)
{
    return QChar(char16_t(0xDC00 + byte));
}

inline bool IsEscapedByte(QChar c)
{
    return c.unicode() >= 0xDC00 && c.unicode() <= 0xDCFF;
}

// The byte an escaped character holds (only for IsEscapedByte(c)).
inline char ByteOfEscape(QChar c)
{
    return char(c.unicode() - 0xDC00);
}

}  // namespace tilm
