#include "platform/textfile.h"

#include "platform/errors.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tilm {

namespace {
const char *const kCodePage = "windows-31j";

// What a new file gets: read and write for everyone the process's umask allows.
// The umask can only be read by setting it, so it is read once, on the first write.
mode_t DefaultFileMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}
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

namespace {

// Writes every byte or reports why not: a short write is retried, and the first
// failure (a full disk, a file-size limit) ends the write with its reason.
bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    // The new text goes to a temporary file beside the old one, unbuffered, and is
    // flushed to the disk before it takes the old file's name: a full disk or a
    // crash leaves the old file as it was, and only a complete file is ever renamed.
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        ThrowFileError(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : DefaultFileMode();
    const bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
        const int reason = ok ? errno : error;
        ::unlink(temp.constData());
        ThrowFileError(path, QString::fromLocal8Bit(std::strerror(reason)));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int reason = errno;
        ::unlink(temp.constData());
        ThrowFileError(path, QString::fromLocal8Bit(std::strerror(reason)));
    }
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
