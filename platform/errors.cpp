#include "platform/errors.h"

#include "platform/posix_files.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace tilm {

namespace {

// Higher than any errno the system has; a number past its table has no text of its own.
constexpr int kErrnoLimit = 256;

// The path as a shell command takes it, in single quotes.
QString ShellQuoted(const QString &path)
{
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// What a flag of `flagged` keeps from changing, and the command that takes it off.
QString FlagText(const QString &flagged, const EntryFlags &flags, const QString &what)
{
    const QString name = flags.immutable && flags.appendOnly ? QStringLiteral("変更を禁じる属性 (immutable と append-only)")
                         : flags.immutable                  ? QStringLiteral("変更を禁じる属性 (immutable)")
                                                            : QStringLiteral("追記だけを許す属性 (append-only)");
    const QString options = flags.immutable && flags.appendOnly ? QStringLiteral("-i -a")
                            : flags.immutable                   ? QStringLiteral("-i")
                                                                : QStringLiteral("-a");
    return QStringLiteral("%1 には%2 が付いているため、%3。管理者の権限で chattr %4 %5 を実行して属性を外してから、もう一度実行してください")
        .arg(flagged, name, what, options, ShellQuoted(flagged));
}

// A refusal of the system on `path` (EPERM, EACCES): a flag on the entry or on
// its folder says why (no right of any user overrides it), else the rights.
QString RefusalText(const QString &path)
{
    if (const EntryFlags flags = FlagsOf(path); flags.flagged())
        return FlagText(path, flags, QStringLiteral("変更できません"));
    const QString folder = QFileInfo(path).path();
    if (const EntryFlags flags = FlagsOf(folder); flags.flagged())
        return QStringLiteral("%1 を変更できません: ").arg(path)
               + FlagText(folder, flags, QStringLiteral("その中のファイルを作ったり置き換えたりできません"));
    return QStringLiteral("%1 を使う権限がありません。ファイルとフォルダーの所有者とアクセス権を確かめてください").arg(path);
}

// A link that could not be followed: one that leads round in a circle (or through
// too many links), or one that a caller takes only as the entry itself.
QString LinkText(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP)
        return QStringLiteral("%1 のシンボリックリンクをたどれません (リンクが循環しているか、多すぎます)。リンクの指す先を確かめてください")
            .arg(path);
    return QStringLiteral("%1 はシンボリックリンクのため使いません。リンクではなくファイルそのものを置いてください").arg(path);
}

// The errno behind a file's failure. Qt keeps it only as its text (qt_error_string
// of the errno), so the text is looked up; 0 when it is no system error's text.
int ErrnoOf(const QFileDevice &file)
{
    const QString said = file.errorString();
    if (file.error() == QFileDevice::NoError || said.isEmpty())
        return 0;
    for (int error = 1; error < kErrnoLimit; ++error) {
        if (qt_error_string(error) == said)
            return error;
    }
    return 0;
}

}  // namespace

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

bool IsLackOfSpace(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

QString Finished(const QString &text)
{
    if (text.isEmpty() || text.endsWith(u'。') || text.endsWith(u'？'))
        return text;
    return text + u'。';
}

QString FileErrnoText(const QString &path, int error, const SpaceShown &shown)
{
    if (shown.place.isEmpty() || !IsLackOfSpace(error))
        return FileErrnoText(path, error);
    if (error == ENOSPC)
        return QStringLiteral("%1 に新しいデータを書き込む途中で、ディスクに空きがなくなりました。%2。%1 のあるディスクの不要なファイルを削除して空きを作ってから、"
                              "もう一度実行してください")
            .arg(shown.place, shown.left);
    return QStringLiteral("%1 に新しいデータを書き込む途中で、このユーザーが使えるディスクの容量 (クォータ) を使い切りました。%2。"
                          "不要なファイルを削除するか、管理者に容量を増やしてもらってから、もう一度実行してください")
        .arg(shown.place, shown.left);
}

QString FileErrnoText(const QString &path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return path + QStringLiteral("が見つかりません");
    case EACCES:
    case EPERM:
        return RefusalText(path);
    case EROFS:
        return QStringLiteral("%1 は書き込みのできない場所 (読み取り専用のディスク、または読み取り専用でマウントされたフォルダー) にあります。"
                              "書き込み禁止のスイッチやマウントの設定 (ro) を確かめてください。"
                              "ディスクのエラーで読み取り専用に切り替わったときは、ディスクを検査してください")
            .arg(path);
    case EIO:
        return QStringLiteral("%1 を読み書きできません: ディスクの読み書きでエラーが起きました。ディスクの接続を確かめ、ディスクを検査してください")
            .arg(path);
    case ENOSPC:
        return QStringLiteral("%1 を書き込めません: ディスクに空きがありません。不要なファイルを削除して空きを作ってから、もう一度実行してください")
            .arg(path);
    case EDQUOT:
        return QStringLiteral("%1 を書き込めません: このユーザーが使えるディスクの容量 (クォータ) を使い切りました。"
                              "不要なファイルを削除するか、管理者に容量を増やしてもらってください")
            .arg(path);
    case EFBIG:
        return QStringLiteral("%1 を書き込めません: ファイルが大きすぎます。このディスクの形式で扱える大きさ (FAT32 では 4 GB まで) を超えています。"
                              "大きなファイルを扱える形式 (exFAT、ext4 など) のディスクを使ってください")
            .arg(path);
    case EISDIR:
        return QStringLiteral("%1 はフォルダーです").arg(path);
    case ENAMETOOLONG:
        return QStringLiteral("%1 は名前が長すぎるため使えません。ファイルやフォルダーの名前を短くするか、浅いフォルダーに置いてください").arg(path);
    case EMFILE:
        return QStringLiteral("%1 を開けません: このプログラムが開いているファイルが多すぎます。プログラムを終了して起動し直してください").arg(path);
    case ENFILE:
        return QStringLiteral("%1 を開けません: システム全体で開いているファイルが多すぎます。ほかのプログラムを終了してから、もう一度実行してください")
            .arg(path);
    case ETXTBSY:
        return QStringLiteral("%1 は実行中のプログラムのファイルのため書き込めません。そのプログラムを終了してから、もう一度実行してください").arg(path);
    case EBUSY:
        return QStringLiteral("%1 は使用中 (マウントされているなど) のため変更できません。使っているプログラムを終了するか、マウントを外してから、"
                              "もう一度実行してください")
            .arg(path);
    case ELOOP:
        return LinkText(path);
    case EXDEV:
        return QStringLiteral("%1 を別のディスク (ファイルシステム) へは移せません。移す先を同じディスクの中にしてください").arg(path);
    default:
        return QStringLiteral("%1 を読み書きできません: %2 (エラー番号 %3)").arg(path, qt_error_string(error)).arg(error);
    }
}

QString FlagRefusalText(const QString &path, const QString &what)
{
    const EntryFlags flags = FlagsOf(path);
    return flags.flagged() ? FlagText(path, flags, what) : QString();
}

PlatformError FileErrnoError(const QString &path, int error)
{
    return PlatformError(FileErrnoText(path, error), path, error);
}

void ThrowFileErrno(const QString &path, int error)
{
    throw FileErrnoError(path, error);
}

void ThrowFileError(const QString &path, const QFileDevice &file)
{
    if (const int error = ErrnoOf(file))
        ThrowFileErrno(path, error);
    const QFileInfo info(path);
    if (!info.exists())
        ThrowFileErrno(path, ENOENT);
    if (info.isDir())
        ThrowFileErrno(path, EISDIR);
    // Not a system error (Qt's own, such as a handle it has closed): its text, as Qt words it.
    const QString why = file.errorString().isEmpty() ? QString() : QStringLiteral(": ") + file.errorString();
    switch (file.error()) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        throw PlatformError(QStringLiteral("%1 を開けません").arg(path) + why);
    case QFileDevice::ReadError:
        throw PlatformError(QStringLiteral("%1 を読めません").arg(path) + why);
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        throw PlatformError(QStringLiteral("%1 に書き込めません").arg(path) + why);
    default:
        throw PlatformError(QStringLiteral("%1 を読み書きできません").arg(path) + why);
    }
}

}  // namespace tilm
