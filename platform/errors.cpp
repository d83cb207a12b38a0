#include "platform/errors.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

namespace tilm {

void ThrowNotANumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        throw PlatformError(QStringLiteral("数値が入力されていません"));
    throw PlatformError(QStringLiteral("'%1' は有効な数値ではありません").arg(text));
}

void ThrowFileError(const QString &path, const QString &what)
{
    throw PlatformError(QStringLiteral("%1: %2").arg(path, what));
}

QString FileErrnoText(const QString &path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return path + QStringLiteral("が見つかりません");
    case EACCES:
    case EPERM:
        return QStringLiteral("%1 を使う権限がありません").arg(path);
    case EROFS:
        return QStringLiteral("%1 は書き込みのできない場所にあります").arg(path);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("%1 を書き込めません: ディスクに空きがありません").arg(path);
    case EFBIG:
        return QStringLiteral("%1 を書き込めません: ファイルが大きすぎます").arg(path);
    case EISDIR:
        return QStringLiteral("%1 はフォルダーです").arg(path);
    default:
        return QStringLiteral("%1 を読み書きできません (エラー番号 %2)").arg(path).arg(error);
    }
}

void ThrowFileErrno(const QString &path, int error)
{
    throw PlatformError(FileErrnoText(path, error));
}

void ThrowFileError(const QString &path, const QFileDevice &file)
{
    const QFileInfo info(path);
    if (!info.exists())
        ThrowFileErrno(path, ENOENT);
    if (info.isDir())
        ThrowFileErrno(path, EISDIR);
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        throw PlatformError(QStringLiteral("%1 を開けません").arg(path));
    case QFileDevice::ReadError:
        throw PlatformError(QStringLiteral("%1 を読めません").arg(path));
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        throw PlatformError(QStringLiteral("%1 に書き込めません").arg(path));
    default:
        throw PlatformError(QStringLiteral("%1 を読み書きできません").arg(path));
    }
}

}  // namespace tilm
