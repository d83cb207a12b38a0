#include "core/finished_rewrites.h"

#include "core/staging_journal.h"
#include "core/store_changes.h"
#include "platform/errors.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <cerrno>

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

bool IsToken(const QByteArray &line)
{
    static const QRegularExpression form(QStringLiteral("^[a-z0-9]{16}$"));
    return form.match(QString::fromLatin1(line)).hasMatch();
}

struct Record {
    bool ours = false;  // missing, or the program's by its head
    QString why;        // when not ours
    QStringList tokens;
};

Record ReadRecord(const QString &folder)
{
    const QString path = Join(folder, kFinishedName);
    const PlainFile file = ReadPlainFile(path, kRecordLimit);
    Record record;
    switch (file.found) {
    case PlainFile::Found::Missing:
        record.ours = true;
        return record;
    case PlainFile::Found::Unreadable:
        record.why = FileErrnoText(Native(path), file.error);
        return record;
    case PlainFile::Found::Read:
        if (file.bytes.startsWith(kRecordHead))
            break;
        [[fallthrough]];
    case PlainFile::Found::NotAFile:
    case PlainFile::Found::TooLarge:
        record.why = QStringLiteral("%1 はこのプログラムの記録と確かめられないため、書き換えを終えたことを記録できません。"
                                    "このファイルを別の場所へ移すか削除してください")
                         .arg(Native(path));
        return record;
    }
    record.ours = true;
    // A line that is no token (damaged, cut short, the end) is passed over.
    for (const QByteArray &line : file.bytes.mid(kRecordHead.size()).split('\n')) {
        if (IsToken(line))
            record.tokens.append(QString::fromLatin1(line));
    }
    return record;
}

}  // namespace

QStringList FinishedTokens(const QString &folder)
{
    return ReadRecord(folder).tokens;
}

QString RecordFinished(const QString &folder, const QString &token)
{
    Record record = ReadRecord(folder);
    if (!record.ours)
        return record.why;
    record.tokens.removeAll(token);
    record.tokens.append(token);
    if (record.tokens.size() > kKeptTokens)
        record.tokens.remove(0, record.tokens.size() - kKeptTokens);
    QByteArray text = kRecordHead;
    for (const QString &kept : record.tokens)
        text += kept.toLatin1() + '\n';
    text += kRecordEnd + '\n';
    try {
        WriteFileAtomically(Join(folder, kFinishedName), text);
    } catch (const PlatformError &e) {
        return e.text();
    }
    if (SyncEntry(folder) != 0)
        return FileErrnoText(Native(folder), errno);
    return {};
}

}  // namespace tilm::staging
