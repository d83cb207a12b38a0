#include "list_editor/list_file.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace tilm {

namespace {

const char *const kCodePage = "windows-31j";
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

// The distinct characters of the text that code page 932 cannot hold.
QString CharactersOutsideCp932(const QString &text)
{
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        QStringEncoder encoder(kCodePage);
        const QByteArray encoded = encoder.encode(character);
        if (encoder.hasError() && !missing.contains(character))
            missing += character;
    }
    return missing;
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
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw PlatformError(QStringLiteral("「%1」はシフトJIS (コードページ932) で保存できない文字です。"
                                           "ファイルは書き換えていません。")
                                .arg(CharactersOutsideCp932(text)));
    return bytes;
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
