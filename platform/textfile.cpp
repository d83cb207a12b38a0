#include "platform/textfile.h"

#include "platform/errors.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace tilm {

namespace {
const char *const kCodePage = "windows-31j";
}

QByteArray EncodeCp932(const QString &text)
{
    QStringEncoder encoder(kCodePage);
    if (!encoder.isValid())
        throw PlatformError(QStringLiteral("code page 932 is not available in this Qt build"));
    return encoder.encode(text);
}

QString DecodeCp932(const QByteArray &bytes)
{
    QStringDecoder decoder(kCodePage);
    if (!decoder.isValid())
        throw PlatformError(QStringLiteral("code page 932 is not available in this Qt build"));
    return decoder.decode(bytes);
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

static QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file.errorString());
    return file.readAll();
}

QStringList ReadCp932Lines(const QString &path)
{
    return SplitLines(DecodeCp932(ReadAll(path)));
}

QStringList ReadUtf8Lines(const QString &path)
{
    QByteArray bytes = ReadAll(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return SplitLines(QString::fromUtf8(bytes));
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ThrowFileError(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        ThrowFileError(path, file.errorString());
    if (!file.commit())
        ThrowFileError(path, file.errorString());
}

void WriteCp932Lines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    WriteFileAtomically(path, EncodeCp932(text));
}

}  // namespace tilm
