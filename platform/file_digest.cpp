#include "platform/file_digest.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <xxhash.h>

namespace tilm {

namespace {

constexpr qsizetype kDigestSize = 16;
constexpr size_t kReadStep = size_t(1) << 20;

}  // namespace

QByteArray FileContent::text() const
{
    return QByteArray::number(size) + ':' + digest.toHex();
}

std::optional<FileContent> FileContent::parse(const QByteArray &text)
{
    const qsizetype colon = text.indexOf(':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    FileContent content;
    content.size = text.left(colon).toLongLong(&ok);
    const QByteArray hex = text.mid(colon + 1);
    if (!ok || content.size < 0 || hex.size() != 2 * kDigestSize
        || !std::all_of(hex.begin(), hex.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        return std::nullopt;
    content.digest = QByteArray::fromHex(hex);
    return content;
}

std::optional<FileContent> ContentOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t *)> state(XXH3_createState(), XXH3_freeState);
    XXH3_128bits_reset(state.get());
    std::unique_ptr<char[]> buffer(new char[kReadStep]);
    qint64 size = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kReadStep);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        XXH3_128bits_update(state.get(), buffer.get(), size_t(n));
        size += n;
    }
    ::close(fd);
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state.get()));
    return FileContent{size, QByteArray(reinterpret_cast<const char *>(canonical.digest), kDigestSize)};
}

}  // namespace tilm
