#include "core/staging_journal.h"

#include "platform/atomic_file.h"
#include "platform/posix_files.h"

#include <QList>
#include <QRandomGenerator>
#include <QSet>

namespace tilm::staging {

namespace {

// The mark: the token of the folder's name and the data folder's name.
const QByteArray kMarkHead = "tilm staging folder 2\n";
// The journal: its place in the commit order, then a line per file the commit
// changes, each with what stood in its place when the journal was written, so
// that it is applied only to that state of the data folder:
//   "put <before> <after> <name>"  the staged file <name> (content <after>) put in
//                                  place of <before> ("-": nothing stood there)
//   "remove <before> <name>"       the file <name> removed
// and "end". A content is "<size>:<digest>" (FileContent).
const QByteArray kJournalHead = "tilm commit 2\n";
const QByteArray kOrderWord = "order ";
const QByteArray kPutWord = "put ";
const QByteArray kRemoveWord = "remove ";
const QByteArray kEndLine = "end";
const QByteArray kNothing = "-";
constexpr int kTokenLength = 16;
// A mark is a few dozen bytes.
constexpr qint64 kMarkLimit = 4096;
// A journal line is about 110 bytes (two contents of some 45 and a file name), so
// the journal of a whole market's daily folder, some 4,000 files, is under 1 MB.
// The bound leaves sixteen times that for a larger market, and keeps a damaged or
// made-up journal from having the start read without end.
constexpr qint64 kJournalLimit = qint64(16) << 20;

QByteArray ContentWord(const std::optional<FileContent> &content)
{
    return content ? content->text() : kNothing;
}

}  // namespace

QString NewToken()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < kTokenLength; ++i)
        token += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return token;
}

QByteArray MarkText(const QString &token, const QString &folderName)
{
    return kMarkHead + "token " + token.toUtf8() + "\nfolder " + folderName.toUtf8() + "\nend\n";
}

bool IsOurMark(const QByteArray &mark, const QString &token, const QString &folderName)
{
    if (!mark.startsWith(kMarkHead))
        return false;
    const QList<QByteArray> lines = mark.mid(kMarkHead.size()).split('\n');
    return lines.size() == 4 && lines[0] == "token " + token.toUtf8() && lines[1].startsWith("folder ")
           && QString::fromUtf8(lines[1].mid(7)).compare(folderName, Qt::CaseInsensitive) == 0 && lines[2] == "end"
           && lines[3].isEmpty();
}

std::optional<QByteArray> ReadMark(const QString &path)
{
    PlainFile mark = ReadPlainFile(path, kMarkLimit);
    if (mark.found != PlainFile::Found::Read)
        return std::nullopt;
    return std::move(mark.bytes);
}

QByteArray JournalText(const Journal &journal)
{
    QByteArray text = kJournalHead + kOrderWord + QByteArray::number(journal.order) + '\n';
    for (const JournalEntry &e : journal.entries) {
        if (e.after)
            text += kPutWord + ContentWord(e.before) + ' ' + e.after->text() + ' ' + e.name.toUtf8() + '\n';
        else
            text += kRemoveWord + ContentWord(e.before) + ' ' + e.name.toUtf8() + '\n';
    }
    return text + kEndLine + '\n';
}

bool IsJournalName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && !name.contains(QLatin1Char('\n'))
           && !name.contains(QLatin1Char('\r')) && !name.startsWith(kStagingPrefix) && !IsWriterTempName(name)
           && name.compare(kFinishedName, Qt::CaseInsensitive) != 0;
}

bool HasJournal(const QString &root)
{
    return LinkStat(root + QLatin1Char('/') + kJournalName).has_value();
}

JournalRead ReadJournal(const QString &root, Journal &journal)
{
    const PlainFile file = ReadPlainFile(root + QLatin1Char('/') + kJournalName, kJournalLimit);
    if (file.found == PlainFile::Found::Missing)
        return JournalRead::Missing;
    if (file.found != PlainFile::Found::Read)
        return JournalRead::Damaged;
    const QByteArray &text = file.bytes;
    if (!text.startsWith(kJournalHead) || !text.endsWith('\n'))
        return JournalRead::Damaged;
    QList<QByteArray> lines = text.mid(kJournalHead.size()).split('\n');
    lines.removeLast();  // after the last line end
    if (lines.size() < 2 || !lines.first().startsWith(kOrderWord) || lines.last() != kEndLine)
        return JournalRead::Damaged;
    bool ok = false;
    journal.order = lines.first().mid(kOrderWord.size()).toLongLong(&ok);
    if (!ok)
        return JournalRead::Damaged;
    QSet<QString> named;
    for (qsizetype k = 1; k + 1 < lines.size(); ++k) {
        const QByteArray &line = lines[k];
        const bool put = line.startsWith(kPutWord);
        if (!put && !line.startsWith(kRemoveWord))
            return JournalRead::Damaged;
        // The contents are single words; the name is the rest of the line.
        QByteArray rest = line.mid(put ? kPutWord.size() : kRemoveWord.size());
        const auto word = [&rest]() {
            const qsizetype space = rest.indexOf(' ');
            const QByteArray taken = space < 0 ? QByteArray() : rest.left(space);
            rest = space < 0 ? QByteArray() : rest.mid(space + 1);
            return taken;
        };
        JournalEntry entry;
        const QByteArray before = word();
        if (before != kNothing && !(entry.before = FileContent::parse(before)))
            return JournalRead::Damaged;
        if (put && !(entry.after = FileContent::parse(word())))
            return JournalRead::Damaged;
        if (!put && !entry.before)
            return JournalRead::Damaged;  // a removal names what it removes
        entry.name = QString::fromUtf8(rest);
        if (!IsJournalName(entry.name) || named.contains(entry.name))
            return JournalRead::Damaged;
        named.insert(entry.name);
        journal.entries.push_back(std::move(entry));
    }
    return JournalRead::Whole;
}

}  // namespace tilm::staging
