#include "list_editor/list_file.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tilm {

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeMark("\xFF\xFE", 2);
const QByteArray kUtf16BeMark("\xFE\xFF", 2);

bool IsUtf8WithNonAscii(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);  // decode() is lazy: the conversion runs here
    return !decoder.hasError();
}

QString Decode(QStringConverter::Encoding encoding, const QByteArray &bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

}  // namespace

ListText DecodeListText(const QByteArray &bytes)
{
    ListText result;
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        result.encoding = TextEncoding::Utf8Bom;
        text = Decode(QStringConverter::Utf8, bytes.mid(kUtf8Mark.size()));
    } else if (bytes.startsWith(kUtf16LeMark)) {
        result.encoding = TextEncoding::Utf16LeBom;
        text = Decode(QStringConverter::Utf16LE, bytes.mid(kUtf16LeMark.size()));
    } else if (bytes.startsWith(kUtf16BeMark)) {
        result.encoding = TextEncoding::Utf16BeBom;
        text = Decode(QStringConverter::Utf16BE, bytes.mid(kUtf16BeMark.size()));
    } else if (IsUtf8WithNonAscii(bytes)) {
        result.encoding = TextEncoding::Utf8;
        text = Decode(QStringConverter::Utf8, bytes);
    } else {
        result.encoding = TextEncoding::Cp932;
        text = DecodeCp932(bytes);
    }
    result.lines = SplitLines(text);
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
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        return kUtf8Mark + text.toUtf8();
    case TextEncoding::Utf16LeBom:
        return kUtf16LeMark + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    case TextEncoding::Utf16BeBom:
        return kUtf16BeMark + QStringEncoder(QStringConverter::Utf16BE).encode(text);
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
        ThrowFileError(path, file.errorString());
    return DecodeListText(file.readAll());
}

void WriteListFile(const QString &path, const QStringList &lines, TextEncoding encoding)
{
    WriteFileAtomically(path, EncodeListText(lines, encoding));
}

}  // namespace tilm
