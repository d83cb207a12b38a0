// Files written piece by piece and replaced whole, and a memo's lines kept in the
// file they are written to: the bytes are those of the whole-text writer, a file
// given up or refused leaves the old one, the lines read back, placed and
// searched are those of the text, and a file rewritten in place later is never
// read as other lines.
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/line_store.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"
#include "platform/tests/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace tilm;

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FilesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

// Lines that test the encoding: double-byte characters, the NEC and IBM rows,
// half-width katakana, a byte that did not decode, empty lines, and a
// double-byte character whose second byte is "A".
QStringList TrickyLines()
{
    return {QStringLiteral("0001, トヨタ自動車,  10010, 20240104, 1000"),
            QString(),
            QStringLiteral("髙①～ｶﾞｷﾞ"),
            DecodeCp932(QByteArray("Y,\x85\x40\x81 ABC")),
            QStringLiteral("アA"),
            QString()};
}

}  // namespace

TEST(AtomicFiles, BlocksOfEncodedLinesAreTheBytesOfTheWholeTextWriter)
{
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole")), pieces = dir.filePath(QStringLiteral("pieces"));
    const QStringList lines = TrickyLines();
    WriteCp932Lines(whole, lines);
    {
        AtomicFile file(pieces);
        for (qsizetype at = 0; at < lines.size(); at += 4) {
            const Cp932Lines block = EncodeCp932Lines(lines.mid(at, 4));
            // Where each line ends and how long it is, as a reader finds them.
            uint32_t start = 0;
            for (qsizetype k = 0; k < block.size(); ++k) {
                const QByteArray line = block.bytes.mid(start, block.ends[k] - start);
                EXPECT_TRUE(line.endsWith("\r\n")) << k;
                EXPECT_EQ(DecodeCp932(line.chopped(2)), lines[at + k]);
                EXPECT_EQ(block.widths[k], uint32_t(lines[at + k].size()));
                start = block.ends[k];
            }
            file.write(block.bytes);
        }
        file.commit();
    }
    EXPECT_EQ(Bytes(pieces), Bytes(whole));
    // A line holding a line end of its own is encoded alone: the same bytes, one entry.
    const Cp932Lines inner = EncodeCp932Lines({QStringLiteral("a\nb"), QStringLiteral("c")});
    EXPECT_EQ(inner.bytes, QByteArray("a\nb\r\nc\r\n"));
    EXPECT_EQ(inner.ends, (std::vector<uint32_t>{5, 8}));
}

// The writer thread's files: replaced only by commit(), after the sync; dropped
// at any point before, or refused by a full disk, they leave the old files and
// no temporary.
TEST(AtomicFiles, AWriterThreadReplacesTheFilesOnlyWhenItCommits)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    WriteFileAtomically(a, "old a");
    WriteFileAtomically(b, "old b");
    QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner);

    for (const int dropAfter : {0, 1, 2}) {  // blocks written, finished and synced
        BackgroundWriter files({a, b});
        files.write(0, "new a");
        files.write(1, QByteArray(1 << 20, 'b'));
        if (dropAfter >= 1) {
            ASSERT_TRUE(files.waitQueuedBelow(1, 5000));
        }
        if (dropAfter >= 2) {
            files.finish();
            ASSERT_TRUE(files.waitFinished(5000));
        }
    }
    EXPECT_EQ(Bytes(a), "old a");
    EXPECT_EQ(Bytes(b), "old b");
    EXPECT_EQ(FilesIn(dir), (QStringList{"a", "b"}));

    {
        BackgroundWriter files({a, b});
        const std::shared_ptr<GrowingFile> reader = files.reader(0);
        files.write(0, "new ");
        files.write(0, "a");
        files.write(1, "new b");
        files.finish();
        while (!files.waitFinished(20)) {
        }
        EXPECT_EQ(reader->written(), 5);
        files.commit();
        EXPECT_EQ(reader->read(0, 100), "new a");  // still readable through the reader
    }
    EXPECT_EQ(Bytes(a), "new a");
    EXPECT_EQ(Bytes(b), "new b");
    EXPECT_EQ(QFileInfo(a).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(FilesIn(dir), (QStringList{"a", "b"}));

    QString error;
    try {
        const FileSizeLimit full(1 << 16);
        BackgroundWriter files({a});
        files.write(0, QByteArray(1 << 17, 'x'));
        files.finish();
        while (!files.waitFinished(20)) {
        }
        files.commit();
    } catch (const PlatformError &e) {
        error = e.text();
    }
    EXPECT_TRUE(error.contains(a)) << error.toStdString();
    EXPECT_EQ(Bytes(a), "new a");
    EXPECT_EQ(FilesIn(dir), (QStringList{"a", "b"}));
}

namespace {

// Text lines, then lines of a file of which only a part is written yet, then
// text lines again: the store must read each from where it lies.
struct Mixed : ::testing::Test {
    QTemporaryDir dir;
    AtomicFile file{dir.filePath(QStringLiteral("list"))};
    LineStore store;
    QStringList lines;

    void SetUp() override
    {
        store.append({QStringLiteral("見出し")});
        const QStringList inFile = TrickyLines() + TrickyLines();
        const Cp932Lines first = EncodeCp932Lines(inFile.mid(0, 5)), second = EncodeCp932Lines(inFile.mid(5));
        const QByteArray head = "NonSort\r\n";
        file.write(head);
        const SavedFile list{file.reader(), file.path(), QString()};
        store.appendEncoded(list, head.size(), first);
        store.appendEncoded(list, head.size() + first.bytes.size(), second);
        file.write(first.bytes + second.bytes.left(7));  // the rest still only in memory
        store.append({QStringLiteral("D1 判定数2"), QStringLiteral("93015→93015")});
        lines = QStringList{QStringLiteral("見出し")} + inFile +
                QStringList{QStringLiteral("D1 判定数2"), QStringLiteral("93015→93015")};
    }
};

}  // namespace

TEST_F(Mixed, LinesPlacesAndPiecesAreThoseOfTheText)
{
    const QString text = lines.join(QLatin1Char('\n'));
    ASSERT_EQ(store.count(), lines.size());
    EXPECT_EQ(store.lines(), lines);
    EXPECT_EQ(store.text(), text);
    EXPECT_EQ(store.length(), text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(store.line(i), lines[i]) << i;
        EXPECT_EQ(store.width(i), lines[i].size()) << i;
        const qint64 start = store.position(i);
        EXPECT_EQ(text.mid(start, lines[i].size() + 1), lines[i] + (i + 1 < lines.size() ? "\n" : "")) << i;
        EXPECT_EQ(store.place(start + lines[i].size()), (LineStore::Place{i, lines[i].size()})) << i;
    }
    EXPECT_EQ(store.text(5, 40), text.mid(5, 35));
    EXPECT_EQ(store.place(-3), (LineStore::Place{0, 0}));
    EXPECT_EQ(store.place(text.size() + 9), (LineStore::Place{lines.size() - 1, lines.last().size()}));
}

TEST_F(Mixed, SearchFindsWhatTheTextHoldsAndNothingElse)
{
    const QString text = lines.join(QLatin1Char('\n'));
    // "A" is also the second byte of ア; "\n" crosses lines; ☃ no file can hold.
    for (const QString &what : {QStringLiteral("A"), QStringLiteral("トヨタ"), QStringLiteral("ABC"), QStringLiteral("1000\n"),
                                QStringLiteral("ｷﾞ\nY,"), QStringLiteral("\n\n髙"), QStringLiteral("判定"), QStringLiteral("☃"),
                                QStringLiteral("0001"), QStringLiteral("absent")}) {
        for (qint64 from = 0; from <= text.size(); from += 7)
            EXPECT_EQ(store.indexOf(what, from), text.indexOf(what, from)) << what.toStdString() << " from " << from;
    }
}

// A snapshot keeps the lines as they were: lines added to the store after it
// (to the segment it shares) are not in it, and lines replaced are still in it;
// only a replacement moves the store's generation.
TEST_F(Mixed, ASnapshotKeepsTheLinesAsTheyWere)
{
    const QString text = lines.join(QLatin1Char('\n'));
    const std::unique_ptr<LineStore> snapshot = store.snapshot();
    const quint64 generation = store.generation();
    store.append({QStringLiteral("後から")});
    EXPECT_EQ(store.generation(), generation);
    EXPECT_EQ(snapshot->lines(), lines);
    EXPECT_EQ(snapshot->text(), text);
    EXPECT_EQ(snapshot->indexOf(QStringLiteral("後から"), 0), -1);
    EXPECT_EQ(snapshot->indexOf(QStringLiteral("93015"), 0), text.indexOf(QStringLiteral("93015")));
    store.setLines({QStringLiteral("別の行")});
    EXPECT_NE(store.generation(), generation);
    EXPECT_EQ(snapshot->lines(), lines);

    LineStore texts;
    texts.setLines({QStringLiteral("a"), QStringLiteral("b")});
    const std::unique_ptr<LineStore> before = texts.snapshot();
    texts.append({QStringLiteral("c")});
    EXPECT_EQ(before->lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(before->text(), QStringLiteral("a\nb"));
}

TEST(LineStoreEdges, AnEmptyMemoTakesAppendedLinesInPlaceOfItsEmptyLine)
{
    LineStore store;
    int changes = 0;
    store.setChanged([&] { ++changes; });
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(store.length(), 0);
    store.append({QString()});
    EXPECT_TRUE(store.isEmpty());
    store.append({QStringLiteral("x")});
    EXPECT_EQ(store.lines(), QStringList{QStringLiteral("x")});
    store.append({QString(), QStringLiteral("y")});
    EXPECT_EQ(store.text(), QStringLiteral("x\n\ny"));
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.indexOf(QStringLiteral("x"), 0), -1);
    EXPECT_EQ(changes, 4);
}

// Lines in UTF-8 for another program, each followed by "\n": text lines, lines
// of a file that is partly written yet, and a line that holds a line end of its
// own give the bytes of the text.
TEST_F(Mixed, AnyRunOfTheLinesInUtf8IsTheTextsBytes)
{
    std::mutex reading;
    for (qsizetype from = 0; from <= lines.size(); ++from) {
        for (qsizetype to = from; to <= lines.size() + 1; ++to) {
            const QStringList run = lines.mid(from, to - from);
            const QString text = run.isEmpty() ? QString() : run.join(QLatin1Char('\n')) + QLatin1Char('\n');
            EXPECT_EQ(store.utf8Lines(from, to, reading), text.toUtf8()) << from << " to " << to;
        }
    }
    LineStore own;
    AtomicFile written(dir.filePath(QStringLiteral("own")));
    own.appendEncoded(SavedFile{written.reader(), written.path(), QString()}, 0,
                      EncodeCp932Lines({QStringLiteral("x\ry"), QStringLiteral("z\nz")}));
    EXPECT_EQ(own.utf8Lines(0, 2, reading), QByteArray("x\ry\nz\nz\n"));
}

// The lines of a file a run writes, read back from it once written and checked
// against the bytes the run wrote: another program's rewrite of the file in
// place, of the same size, longer or shorter, is never read as other lines, nor
// is it through a snapshot taken before (a copy's promise), while a file renamed
// over, removed or appended to after its last line still holds them.
TEST(LineStoreEdges, AWrittenFileRewrittenInPlaceIsNeverReadAsOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list"));
    const QString shownAgain = QStringLiteral("「検証」の「検証結果(％買)」で表示し直してください");
    // About 1.5 MB in blocks of 700 lines, which straddle the checked parts.
    const QStringList lines = tilm::testing::ReportLines(20000, 40);
    const QStringList shown = QStringList{QStringLiteral("見出し")} + lines + QStringList{QStringLiteral("93015→93020")};
    const QByteArray head = "NonSort\r\n";
    const auto inPlace = [&](QIODevice::OpenMode mode, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(mode));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    const auto lineAt = [&](const QByteArray &bytes, int i) {  // where lines[i] starts and ends in the file
        qsizetype at = head.size();
        for (int k = 0; k < i; ++k)
            at = bytes.indexOf("\r\n", at) + 2;
        return std::pair{at, bytes.indexOf("\r\n", at)};
    };
    struct Case {
        const char *name;
        std::function<void(const QByteArray &)> change;
        qsizetype touched;  // a line of the memo the change lies under; -1: it holds
    };
    const std::vector<Case> cases = {
        {"appended after its last line", [&](const QByteArray &) { inPlace(QIODevice::Append, "0,\r\n"); }, -1},
        {"removed", [&](const QByteArray &) { QFile::remove(path); }, -1},
        {"renamed over", [&](const QByteArray &) { WriteCp932Lines(path, {QStringLiteral("NonSort")}); }, -1},
        {"the same bytes in place", [&](const QByteArray &b) { inPlace(QIODevice::WriteOnly, b); }, -1},
        {"the same size, a line other",
         [&](QByteArray b) {
             const auto [from, to] = lineAt(b, 10000);
             b.replace(from, to - from, QByteArray(to - from, '9'));
             inPlace(QIODevice::WriteOnly, b);
         },
         10001},
        {"longer, a line more at the top",
         [&](const QByteArray &b) { inPlace(QIODevice::WriteOnly | QIODevice::Truncate, head + "0,\r\n" + b.mid(head.size())); },
         1},
        {"shorter, the first line gone",
         [&](const QByteArray &b) {
             inPlace(QIODevice::WriteOnly | QIODevice::Truncate, head + b.mid(lineAt(b, 1).first));
         },
         1},
        {"shorter, cut within the last line",
         [&](const QByteArray &b) { inPlace(QIODevice::WriteOnly | QIODevice::Truncate, b.chopped(5)); }, 20000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineStore store;
        store.append({shown.first()});
        {
            AtomicFile file(path);
            file.write(head);
            const SavedFile list{file.reader(), path, shownAgain};
            qint64 at = head.size();
            for (qsizetype k = 0; k < lines.size(); k += 700) {
                const Cp932Lines block = EncodeCp932Lines(lines.mid(k, 700));
                store.appendEncoded(list, at, block);
                file.write(block.bytes);
                at += block.bytes.size();
            }
            file.commit();
        }
        store.append({shown.last()});
        const std::unique_ptr<LineStore> copied = store.snapshot();
        c.change(Bytes(path));
        if (c.touched < 0) {
            EXPECT_TRUE(store.lines() == shown);
            EXPECT_TRUE(copied->text() == shown.join(QLatin1Char('\n')));
            EXPECT_EQ(store.indexOf(lines.last(), 0), store.position(lines.size()));
            continue;
        }
        // The line the change lies under first, as the memo's view reads it.
        const QString message = ChangedFileMessage(path, shownAgain);
        QString why;
        EXPECT_EQ(store.readLine(c.touched, &why), std::nullopt);
        EXPECT_EQ(why, message);
        for (const std::function<void()> &read : std::vector<std::function<void()>>{
                 [&] { store.line(10001); }, [&] { store.lines(); }, [&] { store.text(); },
                 [&] { store.indexOf(lines.last(), 0); }, [&] { copied->text(); }}) {
            try {
                read();
                ADD_FAILURE() << "read without an error";
            } catch (const PlatformError &e) {
                EXPECT_EQ(e.text(), message);
            }
        }
        // The heading and the closing lines are the run's own.
        EXPECT_EQ(store.line(0), shown.first());
        EXPECT_EQ(store.line(shown.size() - 1), shown.last());
    }
}
