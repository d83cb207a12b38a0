#include "list_editor/list_file.h"

#include "platform/byte_escape.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <algorithm>

namespace tilm {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);
const QByteArray kUtf16BeMark("\xFE\xFF", 2);

void AppendCodePoint(QString &text, char32_t c)
{
    if (c >= 0x10000) {
        text += QChar(QChar::highSurrogate(c));
        text += QChar(QChar::lowSurrogate(c));
    } else {
        text += QChar(char16_t(c));
    }
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no
// surrogate, nothing above U+10FFFF) and its code point; 0 when there is none.
int Utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &c)
{
    const auto b = [&](qsizetype k) { return at + k < bytes.size() ? uchar(bytes[at + k]) : uchar(0); };
    const uchar lead = b(0);
    const auto tail = [&](qsizetype k, uchar low, uchar high) { return b(k) >= low && b(k) <= high; };
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF && tail(1, 0x80, 0xBF)) {
        c = char32_t(lead & 0x1F) << 6 | (b(1) & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        if (tail(1, low, high) && tail(2, 0x80, 0xBF)) {
            c = char32_t(lead & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | (b(2) & 0x3F);
            return 3;
        }
        return 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        if (tail(1, low, high) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF)) {
            c = char32_t(lead & 0x07) << 18 | char32_t(b(1) & 0x3F) << 12 | char32_t(b(2) & 0x3F) << 6 | (b(3) & 0x3F);
            return 4;
        }
    }
    return 0;
}

// A byte-order mark after the first is a character here (U+FEFF), not dropped.
QString DecodeUtf8(const QByteArray &bytes, bool *escaped = nullptr)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t c = 0;
        const int length = Utf8Sequence(bytes, i, c);
        if (length == 0) {
            text += EscapedByte(uchar(bytes[i]));
            if (escaped)
                *escaped = true;
            ++i;
        } else {
            AppendCodePoint(text, c);
            i += length;
        }
    }
    return text;
}

// UTF-16 code units as they stand; a surrogate without its partner goes as its
// two bytes escaped, and a last odd byte as itself escaped.
QString DecodeUtf16(const QByteArray &bytes, bool bigEndian)
{
    const auto unit = [&](qsizetype at) {
        const auto first = uchar(bytes[at]);
        const auto second = uchar(bytes[at + 1]);
        return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    };
    QString text;
    text.reserve(bytes.size() / 2 + 1);
    const qsizetype whole = bytes.size() - bytes.size() % 2;
    for (qsizetype i = 0; i < whole; i += 2) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 2 < whole && QChar::isLowSurrogate(unit(i + 2))) {
            text += QChar(u);
            text += QChar(unit(i + 2));
            i += 2;
        } else if (QChar::isSurrogate(u)) {
            text += EscapedByte(uchar(bytes[i]));
            text += EscapedByte(uchar(bytes[i + 1]));
        } else {
            text += QChar(u);
        }
    }
    if (whole < bytes.size())
        text += EscapedByte(uchar(bytes[whole]));
    return text;
}

// Where the piece that starts at `from` ends: after the first line end at or
// beyond `from` + `size` (NextLineEnd: a byte, or for UTF-16 a unit at an even
// offset from `start`), or at the end of the bytes. A line end never lies inside
// a character of any of the encodings and a CR LF is never cut in two, so pieces
// decode and split as the whole would, whatever ends the lines.
qsizetype PieceEnd(const QByteArray &bytes, qsizetype from, qsizetype size, TextEncoding encoding, qsizetype start)
{
    const qsizetype at = from + size;
    if (at >= bytes.size())
        return bytes.size();
    if (encoding != TextEncoding::Utf16LeBom && encoding != TextEncoding::Utf16BeBom) {
        const LineEnd end = NextLineEnd(bytes, at, false);
        return end.found() ? end.after() : bytes.size();
    }
    const bool bigEndian = encoding == TextEncoding::Utf16BeBom;
    const char *const data = bytes.constData();
    // Units counted from `start`; an odd last byte is no unit.
    const qsizetype units = (bytes.size() - start) / 2;
    const auto unitAt = [&](qsizetype u) -> char16_t {
        const uchar first = uchar(data[start + 2 * u]), second = uchar(data[start + 2 * u + 1]);
        return bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    };
    const auto findBreak = [&](qsizetype u) {
        for (; u < units; ++u) {
            if (unitAt(u) == u'\n' || unitAt(u) == u'\r')
                return u;
        }
        return units;
    };
    const LineEnd end = NextLineEnd((at - start + 1) / 2, units, false, findBreak, unitAt);
    return end.found() ? start + 2 * end.after() : bytes.size();
}

// True when every sequence of the bytes is well-formed UTF-8.
bool IsWellFormedUtf8(const QByteArray &bytes, qsizetype from, qsizetype to, bool &nonAscii)
{
    for (qsizetype i = from; i < to;) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        char32_t c = 0;
        const int length = Utf8Sequence(bytes, i, c);
        if (length == 0 || i + length > to)
            return false;
        i += length;
    }
    return true;
}

bool IsUtf8WithNonAscii(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    bool escaped = false;
    DecodeUtf8(bytes, &escaped);
    return !escaped;
}

// The text in UTF-8 or UTF-16: escaped bytes go back as they came; a lone
// surrogate that is no escaped byte cannot be written and is refused.
QByteArray EncodeUnicode(const QString &text, TextEncoding encoding)
{
    const bool utf8 = encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom;
    const bool bigEndian = encoding == TextEncoding::Utf16BeBom;
    QByteArray bytes;
    bytes.reserve(text.size() * (utf8 ? 3 : 2));
    const auto unit = [&](char16_t u) {
        if (bigEndian) {
            bytes.append(char(u >> 8));
            bytes.append(char(u & 0xFF));
        } else {
            bytes.append(char(u & 0xFF));
            bytes.append(char(u >> 8));
        }
    };
    const auto point = [&](char32_t c) {
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c < 0x800) {
            bytes.append(char(0xC0 | c >> 6));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            bytes.append(char(0xE0 | c >> 12));
            bytes.append(char(0x80 | (c >> 6 & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        } else {
            bytes.append(char(0xF0 | c >> 18));
            bytes.append(char(0x80 | (c >> 12 & 0x3F)));
            bytes.append(char(0x80 | (c >> 6 & 0x3F)));
            bytes.append(char(0x80 | (c & 0x3F)));
        }
    };
    QStringList refused;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (utf8) {
                point(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            } else {
                unit(u);
                unit(text[i + 1].unicode());
            }
            ++i;
        } else if (IsEscapedByte(text[i])) {
            bytes.append(ByteOfEscape(text[i]));
        } else if (QChar::isSurrogate(u)) {
            const QString name = QStringLiteral("U+%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
            if (!refused.contains(name))
                refused.append(name);
        } else if (utf8) {
            point(u);
        } else {
            unit(u);
        }
    }
    if (!refused.isEmpty())
        throw PlatformError(QStringLiteral("「%1」は%2で保存できない文字です。ファイルは書き換えていません。")
                                .arg(refused.join(QStringLiteral("、")), utf8 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16")));
    return bytes;
}

}  // namespace

ListText DecodeListText(const QByteArray &bytes)
{
    ListText result;
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        result.encoding = TextEncoding::Utf8Bom;
        text = DecodeUtf8(bytes.mid(kUtf8Mark.size()));
    } else if (bytes.startsWith(kUtf16LeMark)) {
        result.encoding = TextEncoding::Utf16LeBom;
        text = DecodeUtf16(bytes.mid(kUtf16LeMark.size()), false);
    } else if (bytes.startsWith(kUtf16BeMark)) {
        result.encoding = TextEncoding::Utf16BeBom;
        text = DecodeUtf16(bytes.mid(kUtf16BeMark.size()), true);
    } else if (IsUtf8WithNonAscii(bytes)) {
        result.encoding = TextEncoding::Utf8;
        text = DecodeUtf8(bytes);
    } else {
        result.encoding = TextEncoding::Cp932;
        text = DecodeCp932(bytes);
    }
    result.lines = SplitLines(text);
    return result;
}

std::optional<MemoText> DecodeMemoText(const QByteArray &bytes, const std::function<bool(int percent)> &onward,
                                       qsizetype pieceBytes)
{
    MemoText result;
    qsizetype start = 0;
    if (bytes.startsWith(kUtf8Mark)) {
        result.encoding = TextEncoding::Utf8Bom;
        start = kUtf8Mark.size();
    } else if (bytes.startsWith(kUtf16LeMark)) {
        result.encoding = TextEncoding::Utf16LeBom;
        start = kUtf16LeMark.size();
    } else if (bytes.startsWith(kUtf16BeMark)) {
        result.encoding = TextEncoding::Utf16BeBom;
        start = kUtf16BeMark.size();
    }
    const qsizetype body = bytes.size() - start;
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    // Without a mark the whole must be looked at first (UTF-8 or code page 932):
    // that is the first third of the work.
    const bool detect = start == 0;
    const auto percent = [&](int pass, qsizetype done) {
        const qsizetype part = body > 0 ? 100 * (done - start) / body : 100;
        return detect ? int((pass == 0 ? part : 100 + 2 * part) / 3) : int(part);
    };
    if (detect) {
        bool wellFormed = true, nonAscii = false;
        for (qsizetype at = 0; at < bytes.size() && wellFormed;) {
            const qsizetype end = PieceEnd(bytes, at, pieceBytes, TextEncoding::Utf8, 0);
            wellFormed = IsWellFormedUtf8(bytes, at, end, nonAscii);
            at = end;
            if (!onward(percent(0, at)))
                return std::nullopt;
        }
        result.encoding = wellFormed && nonAscii ? TextEncoding::Utf8 : TextEncoding::Cp932;
    }
    result.text.reserve(result.encoding == TextEncoding::Utf16LeBom || result.encoding == TextEncoding::Utf16BeBom
                            ? body / 2 + 1
                            : body + 1);
    for (qsizetype at = start; at < bytes.size();) {
        const qsizetype end = PieceEnd(bytes, at, pieceBytes, result.encoding, start);
        const QByteArray piece = bytes.mid(at, end - at);
        QString text;
        switch (result.encoding) {
        case TextEncoding::Cp932:
            text = DecodeCp932(piece);
            break;
        case TextEncoding::Utf8:
        case TextEncoding::Utf8Bom:
            text = DecodeUtf8(piece);
            break;
        case TextEncoding::Utf16LeBom:
        case TextEncoding::Utf16BeBom:
            text = DecodeUtf16(piece, result.encoding == TextEncoding::Utf16BeBom);
            break;
        }
        // CR LF and CR end a line as LF does; a piece ends after a line end, so
        // no CR LF is cut in two.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        result.holdsNul = result.holdsNul || text.contains(QChar(0));
        result.text += text;
        at = end;
        if (!onward(percent(1, at)))
            return std::nullopt;
    }
    if (!result.text.isEmpty() && !result.text.endsWith(QLatin1Char('\n')))
        result.text += QLatin1Char('\n');
    return result;
}

QByteArray EncodeListText(const QStringList &lines, TextEncoding encoding)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    switch (encoding) {
    case TextEncoding::Utf8:
        return EncodeUnicode(text, encoding);
    case TextEncoding::Utf8Bom:
        return kUtf8Mark + EncodeUnicode(text, encoding);
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: {
        // A file that ends in half a unit (cut, or a byte lost on the way) gets
        // no line end after it: there it would be no line end but two more bytes.
        QByteArray body = EncodeUnicode(text.chopped(lines.isEmpty() ? 0 : 2), encoding);
        if (!lines.isEmpty() && body.size() % 2 == 0)
            body += EncodeUnicode(QStringLiteral("\r\n"), encoding);
        return (encoding == TextEncoding::Utf16LeBom ? kUtf16LeMark : kUtf16BeMark) + body;
    }
    case TextEncoding::Cp932:
        break;
    }
    // Bytes that did not decode go back as they came; characters the code page
    // lacks are refused by name.
    return EncodeCp932(text);
}

ListText ReadListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file);
    return DecodeListText(file.readAll());
}

void WriteListFile(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    WriteFileAtomically(path, EncodeListText(lines, encoding));
}

}  // namespace tilm
