// A saved file shown from the file: the lines, their places and a search are
// those of the whole-file reader, whatever ends its lines and wherever a piece
// of the file ends; a file that cannot be read leaves the lines shown before,
// and one changed in place under them is never read as other lines.
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Files as they come: CR LF, LF and CR line ends and a mix of them, a last line
// with and without its end, empty lines, double-byte characters (one whose
// second byte is "A"), bytes that do not decode (a lead byte just before a line
// end among them).
const std::vector<QByteArray> &Contents()
{
    static const std::vector<QByteArray> contents = {
        QByteArray(),
        QByteArray("\r\n"),
        QByteArray("one line"),
        QByteArray("a\r\nb\r\n"),
        QByteArray("a\nb\nc"),
        QByteArray("a\rb\r\rc\r"),
        QByteArray("a\r\nb\nc\rd\r\n\n\re"),
        EncodeCp932(QStringLiteral("買い判定検証結果D1-10001,19200\r\n0001,\u3000トヨタ,10010\r\nアA\r\n髙①ｶﾞ\r\n")),
        QByteArray("Y,\x85\x40\x81 ABC\r\n\x85\r\n\x81\nok\r\x82"),
        QByteArray("\xff\xfe\r\n\x82\xa0\x82\r\n"),
    };
    return contents;
}

struct Shown {
    QStringList lines;
    QString text;
};

Shown ShowFile(const QString &path)
{
    RecordingHost host;
    LineStore store;
    EXPECT_TRUE(ReadFileIntoStore(host, store, path));
    return {store.lines(), store.text()};
}

}  // namespace

TEST(FileLines, ASavedFileShowsTheLinesOfTheWholeFileReader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    for (const QByteArray &bytes : Contents()) {
        WriteBytes(path, bytes);
        const QStringList whole = ReadCp932Lines(path);
        RecordingHost host;
        LineStore store;
        ASSERT_TRUE(ReadFileIntoStore(host, store, path));
        const std::string name = bytes.toHex().toStdString();
        EXPECT_EQ(store.lines(), whole) << name;
        EXPECT_EQ(store.text(), whole.join(QLatin1Char('\n'))) << name;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(store.width(i), whole[i].size()) << name << " line " << i;
            EXPECT_EQ(store.line(i), whole[i]) << name << " line " << i;
        }
        // Found where the text has it (the search reads the file's bytes).
        const QString text = whole.join(QLatin1Char('\n'));
        for (const QString &what : {QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("トヨタ"), QStringLiteral("\nc"),
                                    QStringLiteral("ok")})
            EXPECT_EQ(store.indexOf(what, 0), text.indexOf(what)) << name << " " << what.toStdString();
    }
}

// The file is split wherever its pieces end: a CR at the end of a piece waits
// for the next one, which may begin with its LF.
TEST(FileLines, PiecesEndingAnywhereGiveTheSameLines)
{
    for (const QByteArray &bytes : Contents()) {
        FileLines whole;
        ASSERT_EQ(FindCp932Lines(bytes, 0, true, whole), bytes.size());
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            FileLines first, rest;
            const qint64 taken = FindCp932Lines(bytes.left(cut), 0, cut == bytes.size(), first);
            ASSERT_EQ(FindCp932Lines(bytes.mid(qsizetype(taken)), taken, true, rest), bytes.size() - taken);
            std::vector<uint32_t> sizes = first.sizes, widths = first.widths;
            std::vector<uint8_t> ends = first.lineEnds;
            sizes.insert(sizes.end(), rest.sizes.begin(), rest.sizes.end());
            widths.insert(widths.end(), rest.widths.begin(), rest.widths.end());
            ends.insert(ends.end(), rest.lineEnds.begin(), rest.lineEnds.end());
            EXPECT_EQ(sizes, whole.sizes) << bytes.toHex().toStdString() << " cut at " << cut;
            EXPECT_EQ(widths, whole.widths) << bytes.toHex().toStdString() << " cut at " << cut;
            EXPECT_EQ(ends, whole.lineEnds) << bytes.toHex().toStdString() << " cut at " << cut;
            EXPECT_EQ(rest.offset, taken);
        }
    }
}

// Lines longer than a piece of the reader (4 MB), and many pieces.
TEST(FileLines, LongLinesAndLongFilesComeWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    QByteArray bytes = QByteArray(5 << 20, 'x') + "\r\nshort\r\n";
    QStringList expected{QString(5 << 20, QLatin1Char('x')), QStringLiteral("short")};
    for (int i = 0; i < 60000; ++i) {
        const QString line = QStringLiteral("%1,　銘柄,10010,").arg(i) + QString(80, QLatin1Char('0' + i % 10));
        bytes += EncodeCp932(line) + "\r\n";
        expected.append(line);
    }
    WriteBytes(path, bytes);
    const Shown shown = ShowFile(path);
    EXPECT_EQ(shown.lines.size(), expected.size());
    EXPECT_TRUE(shown.lines == expected);
}

TEST(FileLines, AFileThatCannotBeReadLeavesTheLinesShownBefore)
{
    QTemporaryDir dir;
    RecordingHost host;
    LineStore store;
    store.setLines({QStringLiteral("shown"), QStringLiteral("before")});
    int changes = 0;
    store.setChanged([&] { ++changes; });
    const QString missing = dir.filePath(QStringLiteral("missing"));
    try {
        ReadFileIntoStore(host, store, missing);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), missing + QStringLiteral("が見つかりません"));
    }
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_THROW(ReadFileIntoStore(host, store, folder), PlatformError);
    EXPECT_EQ(store.lines(), (QStringList{QStringLiteral("shown"), QStringLiteral("before")}));
    EXPECT_EQ(changes, 0);

    // Stopped (the window closes): the lines found so far, and no error.
    const QString path = dir.filePath(QStringLiteral("report"));
    WriteBytes(path, QByteArray(20 << 20, 'x').replace(100, 2, "\r\n"));
    host.stopAfterEvents = 1;
    EXPECT_FALSE(ReadFileIntoStore(host, store, path));
    EXPECT_LE(store.count(), 2);
}

// What is shown stays readable when a new file takes the name meanwhile.
TEST(FileLines, ANewFileUnderTheNameLeavesTheShownLinesAsTheyWere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    WriteCp932Lines(path, {QStringLiteral("old 1"), QStringLiteral("old 2")});
    RecordingHost host;
    LineStore store;
    ASSERT_TRUE(ReadFileIntoStore(host, store, path));
    WriteCp932Lines(path, {QStringLiteral("new")});
    EXPECT_EQ(store.lines(), (QStringList{QStringLiteral("old 1"), QStringLiteral("old 2")}));
}

// A memo shown from a file, with lines added after it, written out: the bytes
// WriteCp932Lines writes for the same lines, whatever ends the file's lines,
// whichever bytes do not decode and whichever of two codes a character has (a
// character of the NEC selection read back from the file is written under the
// code it is encoded with); a run of its lines is the run of lines one by one.
TEST(FileLines, AMemoShownFromAFileIsWrittenAsItsLinesAre)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    const QString written = dir.filePath(QStringLiteral("written"));
    const QString expected = dir.filePath(QStringLiteral("expected"));
    std::vector<QByteArray> contents = Contents();
    contents.push_back(QByteArray("\xed\x40\r\n\x87\x90\r\n"));
    QByteArray many;
    for (int i = 0; i < 70000; ++i)  // more than one piece of the writer
        many += QByteArray::number(i) + (i % 3 ? "\r\n" : "\n");
    contents.push_back(many);
    for (const QByteArray &content : contents) {
        WriteBytes(path, content);
        RecordingHost host;
        LineStore store;
        ASSERT_TRUE(ReadFileIntoStore(host, store, path));
        const QStringList lines = ReadCp932Lines(path);
        for (const auto &[from, to] : {std::pair<qsizetype, qsizetype>{0, store.count()}, {1, store.count() - 1}, {-5, 2},
                                       {store.count() - 1, store.count() + 9}})
            EXPECT_EQ(store.lines(from, to), lines.mid(std::max<qsizetype>(from, 0), to - std::max<qsizetype>(from, 0)));
        store.append({QStringLiteral("added"), QStringLiteral("髙")});
        WriteStoreLines(host, store, written);
        WriteCp932Lines(expected, store.isEmpty() ? QStringList() : store.lines());
        QFile a(written), b(expected);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << content.left(40).toHex().constData();
        // A piece of the text (a copy) across the runs of lines it is read in.
        const QString text = store.lines().join(QLatin1Char('\n'));
        for (const auto &[from, to] : {std::pair<qint64, qint64>{3, text.size() - 2}, {0, text.size()}})
            EXPECT_TRUE(store.text(from, to) == text.mid(from, to - from)) << content.left(40).toHex().constData();
    }

    // A character the code page lacks, in lines added after the file's: the
    // message of the whole memo, and the file stays as it was.
    WriteBytes(path, many);
    RecordingHost host;
    LineStore store;
    ASSERT_TRUE(ReadFileIntoStore(host, store, path));
    store.append({QStringLiteral("\U0001F600"), QStringLiteral("ok"), QStringLiteral("\u00e9")});
    WriteCp932Lines(written, {QStringLiteral("before")});
    QString message;
    try {
        WriteCp932Lines(expected, store.lines());
    } catch (const PlatformError &e) {
        message = e.text();
    }
    ASSERT_FALSE(message.isEmpty());
    try {
        WriteStoreLines(host, store, written);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), message);
    }
    EXPECT_EQ(ReadCp932Lines(written), QStringList{QStringLiteral("before")});
}

namespace {

// Another program writing the file: in place (the same file, as a shell redirect,
// `cp` over it or an editor saving in place does), or a new file renamed over it.
// A file's times move a clock tick at a time, and a person's change comes later
// than that after the file was shown: so does this one.
void InPlace(const QString &path, QIODevice::OpenMode mode, const QByteArray &bytes)
{
    QThread::msleep(20);
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}  // namespace

// Renamed over, removed, appended to or written again with the same bytes, the
// file still holds the lines shown: they read, are found and are saved as
// before. Cut or rewritten in place, it does not: a text, a search and a save say
// so (and the saved file stays as it was), and a shown line reads as the message.
TEST(FileLines, AFileChangedUnderTheShownLinesIsNeverReadAsOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report")), saved = dir.filePath(QStringLiteral("saved"));
    // About 7 MB: two pieces of the reader, the second changed in most cases.
    QStringList lines;
    for (int i = 0; i < 110000; ++i)
        lines.append(QStringLiteral("%1,　銘柄%1,10010,").arg(i) + QString(40, QLatin1Char('0' + i % 10)));
    const QString otherLine = QStringLiteral("99999,　他の銘柄,10010,") + QString(40, QLatin1Char('x'));
    struct Case {
        const char *name;
        std::function<void(const QByteArray &)> change;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"appended", [&](const QByteArray &) { InPlace(path, QIODevice::Append, "more\r\n"); }, true},
        {"removed", [&](const QByteArray &) { QFile::remove(path); }, true},
        {"renamed over", [&](const QByteArray &) { WriteCp932Lines(path, {otherLine}); }, true},
        {"the same bytes in place", [&](const QByteArray &b) { InPlace(path, QIODevice::WriteOnly, b); }, true},
        {"cut to half", [&](const QByteArray &b) { InPlace(path, QIODevice::WriteOnly | QIODevice::Truncate, b.left(b.size() / 2)); },
         false},
        {"one line other, the size kept",
         [&](const QByteArray &b) {
             QByteArray other = b;
             const QByteArray last = EncodeCp932(lines.last());
             other.replace(other.size() - 2 - last.size(), last.size(), QByteArray(last.size(), 'x'));
             InPlace(path, QIODevice::WriteOnly, other);
         },
         false},
        {"other lines, longer",
         [&](const QByteArray &b) { InPlace(path, QIODevice::WriteOnly | QIODevice::Truncate, "0,\r\n" + b); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteCp932Lines(path, lines);
        const QByteArray bytes = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        RecordingHost host;
        LineStore store;
        ASSERT_TRUE(ReadFileIntoStore(host, store, path));
        ASSERT_EQ(store.line(0), lines.first());
        c.change(bytes);
        WriteCp932Lines(saved, {QStringLiteral("before")});
        const QString message = ChangedFileMessage(path);
        int findPos = 0;
        if (c.holds) {
            EXPECT_TRUE(store.lines() == lines);
            EXPECT_EQ(store.indexOf(lines.last(), 0), store.position(lines.size() - 1));
            EXPECT_EQ(FindNext(host, findPos, store, lines.last()), store.position(lines.size() - 1) + 1);
            WriteStoreLines(host, store, saved);
            QFile written(saved);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_TRUE(written.readAll() == bytes);
            EXPECT_TRUE(host.messages.isEmpty());
            continue;
        }
        for (const std::function<void()> &read : std::vector<std::function<void()>>{
                 [&] { store.lines(); }, [&] { store.text(); }, [&] { store.lines(100000, 100001); },
                 [&] { store.indexOf(lines.last(), 0); }, [&] { WriteStoreLines(host, store, saved); }}) {
            try {
                read();
                ADD_FAILURE() << "read without an error";
            } catch (const PlatformError &e) {
                EXPECT_EQ(e.text(), message);
            }
        }
        EXPECT_EQ(ReadCp932Lines(saved), QStringList{QStringLiteral("before")});
        EXPECT_EQ(FindNext(host, findPos, store, lines.last()), 0);
        EXPECT_EQ(host.messages, QStringList{message});
        EXPECT_TRUE(host.questions.isEmpty());
        EXPECT_EQ(store.line(0), message);
        EXPECT_EQ(store.count(), lines.size());
    }
}
