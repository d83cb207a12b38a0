#include "core/finished_rewrites.h"

#include "core/staging_journal.h"
#include "core/store_changes.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

namespace tilm::staging {

namespace {

// The record: its head, a token a line, oldest first, and "end".
const QByteArray kRecordHead = "tilm finished rewrites 1\n";
const QByteArray kRecordEnd = "end";
// A token comes back only with a copy of its staging folder, from a backup taken
// while that rewrite ran; by the time a thousand later rewrites of the same folder
// have been finished (years of daily receives and rebuilds) such a folder no longer
// fits the data by its contents alone. A thousand tokens make some 17 KB.
constexpr int kKeptTokens = 1000;
constexpr qint64 kRecordLimit = 64 * 1024;

// What the record is, for a user who meets its hidden file.
const QString kWhatItIs = QStringLiteral(" (このフォルダーで終えたデータの書き換えの記録)");

bool IsToken(const QByteArray &line)
{
    static const QRegularExpression form(QStringLiteral("^[a-z0-9]{16}$"));
    return form.match(QString::fromLatin1(line)).hasMatch();
}

// A record that is not the program's: `why` it is not, and the way out, which
// makes a record anew.
QString NotOursText(const QString &path, const QString &why)
{
    return QStringLiteral("%1%2 は%3。この記録で確かめられないと、前に終えた書き換えをもう一度適用してしまうおそれがあるため、"
                          "データを書き換える処理はしません。このファイルを別の名前に変えるか別のフォルダーへ移してから、"
                          "もう一度実行してください (記録は新しく作ります)")
        .arg(Native(path), kWhatItIs, why);
}

// Why the record at `path`, which stands there, cannot be replaced; empty when it can.
QString UnreplaceableText(const QString &folder, const QString &path)
{
    const std::optional<struct stat> st = LinkStat(path);
    if (!st)
        return {};
    QString why = FlagRefusalText(Native(path), QStringLiteral("書き換えられません"));
    if (why.isEmpty() && FlagsOf(path).mounted)
        why = FileErrnoText(Native(path), EBUSY);
    if (const std::optional<struct stat> dir = LinkStat(folder); why.isEmpty() && dir && !MayReplace(*dir, *st))
        why = FileErrnoText(Native(path), EACCES);
    if (why.isEmpty())
        return {};
    return QStringLiteral("%1%2 を書き換えられません。書き換えを終えたことを記録できないため、データを書き換える処理はしません。")
               .arg(Native(path), kWhatItIs)
           + why;
}

}  // namespace

FinishedRecord ReadFinishedRecord(const QString &folder)
{
    const QString path = Join(folder, kFinishedName);
    const PlainFile file = ReadPlainFile(path, kRecordLimit);
    FinishedRecord record;
    switch (file.found) {
    case PlainFile::Found::Missing:
        return record;
    case PlainFile::Found::Unreadable:
        record.unreadable = QStringLiteral("%1%2 を読めません。この記録で確かめられないと、前に終えた書き換えをもう一度適用してしまうおそれがあるため、"
                                           "データを書き換える処理はしません。")
                                .arg(Native(path), kWhatItIs)
                            + FileErrnoText(Native(path), file.error);
        return record;
    case PlainFile::Found::NotAFile:
        record.unreadable = NotOursText(path, QStringLiteral("普通のファイルではありません (シンボリックリンク、フォルダー、FIFO など)"));
        record.putAside = true;
        return record;
    case PlainFile::Found::TooLarge:
        record.unreadable = NotOursText(path, QStringLiteral("このプログラムの記録の大きさの上限 (%1 KB) を超えています").arg(kRecordLimit / 1024));
        record.putAside = true;
        return record;
    case PlainFile::Found::Read:
        break;
    }
    // An empty file (a user's, or what a crash leaves on some file systems) is no
    // record of the program's either: the rewrites finished here are unknown.
    if (!file.bytes.startsWith(kRecordHead)) {
        record.unreadable = NotOursText(path, file.bytes.isEmpty() ? QStringLiteral("中身が空です")
                                                                   : QStringLiteral("このプログラムが書いた記録の形ではありません"));
        record.putAside = true;
        return record;
    }
    // A line that is no token (damaged, cut short, the end) is passed over.
    for (const QByteArray &line : file.bytes.mid(kRecordHead.size()).split('\n')) {
        if (IsToken(line))
            record.tokens.append(QString::fromLatin1(line));
    }
    return record;
}

namespace {

// The record of `folder` as it stands, with why it cannot be used in
// `unreadable` when it cannot be read, or replaced.
FinishedRecord UsableRecord(const QString &folder)
{
    FinishedRecord record = ReadFinishedRecord(folder);
    if (record.unreadable.isEmpty())
        record.unreadable = UnreplaceableText(folder, Join(folder, kFinishedName));
    return record;
}

}  // namespace

QString FinishedRecordRefusal(const QString &folder)
{
    return UsableRecord(folder).unreadable;
}

FinishedRecordUpdate::FinishedRecordUpdate() = default;
FinishedRecordUpdate::~FinishedRecordUpdate() = default;

void FinishedRecordUpdate::prepare(const QString &folder, const QString &token)
{
    file_.reset();
    folder_ = folder;
    FinishedRecord record = UsableRecord(folder);
    if (!record.unreadable.isEmpty())
        throw PlatformError(record.unreadable);
    record.tokens.removeAll(token);
    record.tokens.append(token);
    if (record.tokens.size() > kKeptTokens)
        record.tokens.remove(0, record.tokens.size() - kKeptTokens);
    QByteArray text = kRecordHead;
    for (const QString &kept : record.tokens)
        text += kept.toLatin1() + '\n';
    text += kRecordEnd + '\n';
    auto file = std::make_unique<AtomicFile>(Join(folder, kFinishedName));
    file->write(text);
    file->finishWriting();
    file_ = std::move(file);
}

QString FinishedRecordUpdate::commit()
{
    const QString path = Join(folder_, kFinishedName);
    const QString unrecorded = QStringLiteral("書き換えを終えたことを %1 に記録できません: ").arg(Native(path));
    if (!file_)
        return unrecorded + FileErrnoText(Native(path), EBADF);
    // Through the tests' probe, as every change the rewrite makes in the folder.
    if (const int error = ProbeChange(path))
        return unrecorded + FileErrnoText(Native(path), error);
    try {
        file_->commit();
    } catch (const PlatformError &e) {
        return unrecorded + e.text();
    }
    if (SyncEntry(folder_) != 0)
        return unrecorded + FileErrnoText(Native(folder_), errno);
    return {};
}

}  // namespace tilm::staging
