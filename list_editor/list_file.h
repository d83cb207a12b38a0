#pragma once
// Files as the list editor opens and saves them: the encoding found on opening
// is the encoding written back, and every line is ended with CR LF.
//
// A byte-order mark names the encoding (UTF-8, UTF-16 little or big endian).
// Without one the file is code page 932, except for bytes that are valid UTF-8
// holding non-ASCII characters: those are UTF-8 without a mark (real code page
// 932 text with Japanese characters is practically never valid UTF-8), so such
// a file is shown as written and saved back unchanged instead of garbled.
// In every encoding a byte that does not decode is held as the lone surrogate
// U+DC00 + byte and written back as that byte, so a damaged file opened and saved
// unchanged keeps its bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tilm {

enum class TextEncoding { Cp932, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct ListText {
    QStringList lines;
    TextEncoding encoding = TextEncoding::Cp932;
};

// The lines and encoding of file bytes; CR LF, LF and CR all end a line and a
// final line end adds no empty line.
ListText DecodeListText(const QByteArray &bytes);

// The same reading as one text for the memo: every line of DecodeListText ended
// with "\n", and whether a NUL character is in it.
struct MemoText {
    QString text;
    TextEncoding encoding = TextEncoding::Cp932;
    bool holdsNul = false;
};
// Works through the bytes in pieces of about `pieceBytes`, each cut after a
// line end, so that a large file does not hold up the window: `onward(percent)`
// runs after each piece and returns false to give up, and nothing is returned
// then.
std::optional<MemoText> DecodeMemoText(const QByteArray &bytes, const std::function<bool(int percent)> &onward,
                                       qsizetype pieceBytes = qsizetype(4) << 20);
// Every line ended with CR LF, in the encoding (its mark first where it has
// one); a UTF-16 text that ends in half a unit (a held odd byte) gets no line end
// after it, where it could not be read as one. Throws PlatformError naming the characters the encoding cannot hold
// (code page 932 lacks many; a lone surrogate that is no held byte fits none),
// rather than writing "?" in their place.
QByteArray EncodeListText(const QStringList &lines, TextEncoding encoding);

// Throws PlatformError when the file cannot be read.
ListText ReadListFile(const QString &path);
// Rewrites the file atomically (a crash leaves the old file or the new one).
// Throws PlatformError when the text cannot be encoded or the file not written;
// the file is then untouched.
void WriteListFile(const QString &path, const QStringList &lines, TextEncoding encoding);

}  // namespace tilm
