// A saved file shown from the file: the lines, their places and a search are
// those of the whole-file reader, whatever ends its lines and wherever a piece
// of the file ends; a file that cannot be read leaves the lines shown before,
// and one changed in place under them is never read as other lines.
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

// Cut at any bytes, the pieces of whole lines that the workers read hold every
// line of the file once and in order: a line crossing a cut belongs to the piece
// it starts in, and a CR just before a cut is a line end of its own or half a
// CR LF as the byte after the cut says.
TEST(FileLines, PiecesCutAtAnyByteHoldEveryLineOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    for (const QByteArray &bytes : Contents()) {
        WriteBytes(path, bytes);
        QFile opened(path);
        ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
        const GrowingFile file(opened.handle());
        FileLines whole;
        FindCp932Lines(bytes, 0, whole);
        for (qint64 cut = 1; cut <= bytes.size(); ++cut) {
            FileLines pieces;
            qint64 next = 0;  // where the next piece must start
            for (qint64 from = 0; from < bytes.size(); from += cut) {
                const LinePiece piece = ReadLinesStartingIn(file, path, bytes.size(), from, from + cut, 1 << 20);
                if (piece.bytes.isEmpty())
                    continue;
                ASSERT_EQ(piece.offset, next) << bytes.toHex().toStdString() << " cut " << cut;
                next = piece.offset + piece.bytes.size();
                EXPECT_EQ(piece.last, next == bytes.size());
                FindCp932Lines(piece.bytes, piece.offset, pieces);
            }
            EXPECT_EQ(next, bytes.size());
            EXPECT_EQ(pieces.sizes, whole.sizes) << bytes.toHex().toStdString() << " cut " << cut;
            EXPECT_EQ(pieces.widths, whole.widths) << bytes.toHex().toStdString() << " cut " << cut;
            EXPECT_EQ(pieces.lineEnds, whole.lineEnds) << bytes.toHex().toStdString() << " cut " << cut;
        }
    }
}

// Lines longer than a piece of the reader (2 MB), and many pieces (11 MB).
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

// A read that fails says why: the system's cause in words, or that the file
// became shorter than it was when its reading began.
TEST(FileLines, AFailedReadSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    WriteBytes(path, "one\r\ntwo\r\n");
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString said;
    } cases[] = {
        {folder, FileErrnoText(folder, EISDIR)},  // pread of a folder's handle fails with EISDIR
        {path, path + QStringLiteral(" を読めません: 読んでいる間にほかのプログラムがファイルを短くしました。"
                                     "書き換えが終わってから、もう一度表示してください")},
    };
    for (const auto &c : cases) {
        const int handle = ::open(QFile::encodeName(c.path).constData(), O_RDONLY);
        ASSERT_GE(handle, 0);
        const GrowingFile file(handle);
        ::close(handle);
        try {
            ReadLinesStartingIn(file, c.path, 100, 0, 50, 1 << 20);  // 100 bytes were there when the reading began
            ADD_FAILURE() << "no error for " << c.path.toStdString();
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), c.said);
        }
    }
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

// Another program writing the file in place (the same file, as a shell redirect,
// `cp` over it or an editor saving in place does), at once: within one tick of
// the file system's clock.
void InPlace(const QString &path, QIODevice::OpenMode mode, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(mode));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The same, with the file's times set back to what they were (as a file system
// that keeps them to two seconds leaves them): only the bytes tell the change.
void InPlaceKeepingTimes(const QString &path, const QByteArray &bytes)
{
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    InPlace(path, QIODevice::WriteOnly, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A host whose next event run does `change`, once: another program at work
// while the file is read.
struct ChangingHost : RecordingHost {
    std::function<void()> change;
    void processEvents() override
    {
        RecordingHost::processEvents();
        if (change)
            std::exchange(change, {})();
    }
};

}  // namespace

// Renamed over, removed, appended to or written again with the same bytes, the
// file still holds the lines shown: they read, are found and are saved as
// before. Cut or rewritten in place, it does not: a text, a search and a save say
// so (and the saved file stays as it was), and a shown line reads as the message.
TEST(FileLines, AFileChangedUnderTheShownLinesIsNeverReadAsOtherLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report")), saved = dir.filePath(QStringLiteral("saved"));
    // About 7 MB: four pieces of the reader, the last changed in most cases.
    const QStringList lines = tilm::testing::ReportLines(110000, 40);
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
        {"one byte other, the size and the times kept",
         [&](const QByteArray &b) {
             QByteArray other = b;
             other[10] = other[10] == '0' ? '1' : '0';
             InPlaceKeepingTimes(path, other);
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
        // A line is never the message: a view asks whether it can be read.
        EXPECT_THROW(store.line(0), PlatformError);
        QString why;
        EXPECT_EQ(store.readLine(0, &why), std::nullopt);
        EXPECT_EQ(why, message);
        EXPECT_EQ(store.count(), lines.size());
    }
}

// Changed by another program while it is read (after its first piece has been
// shown), a file rewritten in place is refused as a change after the reading is,
// and the lines shown before stay: never the new text cut at the old size, nor
// pieces of both. A file renamed over or appended to meanwhile still holds what
// was read, and shows it.
TEST(FileLines, AFileChangedWhileItIsReadIsShownWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    const QStringList lines = tilm::testing::ReportLines(50000, 50);  // about 3.6 MB: two pieces of the reader
    const QStringList other{QStringLiteral("別の報告"), QStringLiteral("二行目")};
    struct Case {
        const char *name;
        std::function<void(const QByteArray &)> change;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"rewritten in place, longer", [&](const QByteArray &b) { InPlace(path, QIODevice::WriteOnly | QIODevice::Truncate, "0,\r\n" + b); },
         false},
        {"rewritten in place, shorter",
         [&](const QByteArray &) { InPlace(path, QIODevice::WriteOnly | QIODevice::Truncate, EncodeCp932(other.join(QStringLiteral("\r\n")))); },
         false},
        // Read after the change, the last piece ends within the new last line:
        // every piece holds, and only where the old end falls tells.
        {"rewritten in place, longer, the first pieces as they were",
         [&](const QByteArray &b) { InPlace(path, QIODevice::WriteOnly, b.chopped(2) + "123\r\nmore\r\n"); }, false},
        {"renamed over", [&](const QByteArray &) { WriteCp932Lines(path, other); }, true},
        {"appended", [&](const QByteArray &) { InPlace(path, QIODevice::Append, "more\r\n"); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteCp932Lines(path, lines);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ChangingHost host;
        host.change = [&] { c.change(bytes); };
        LineStore store;
        store.setLines({QStringLiteral("shown before")});
        if (c.holds) {
            ASSERT_TRUE(ReadFileIntoStore(host, store, path));
            EXPECT_TRUE(store.lines() == lines);
            continue;
        }
        try {
            ReadFileIntoStore(host, store, path);
            ADD_FAILURE() << "read without an error";
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), ChangedFileMessage(path));
        }
        EXPECT_EQ(store.lines(), QStringList{QStringLiteral("shown before")});
    }
}

// A file longer than when its lines were found holds them only where they ended
// a line of it as it is now: after an LF, or a CR that no LF follows. Otherwise
// the last line shown is the start of a longer one, whether the file grew while
// it was read (every piece read holds, all of it the same bytes) or after.
TEST(FileLines, AFileLongerNowHoldsTheLinesOnlyWhereTheyEndedALine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    const struct Case {
        const char *name;
        QByteArray before, appended;
        bool holds;
    } cases[] = {
        {"after CR LF", "1301,a\r\n7203,b\r\n", "9984,c\r\n", true},
        {"after LF", "1301,a\n7203,b\n", "9984,c\n", true},
        {"after a lone CR", "1301,a\r7203,b\r", "9984,c\r", true},
        {"within the last line", "1301,a\r\n7203,b", "123\r\n", false},
        {"between the CR and the LF of a line end", "1301,a\r\n7203,b\r", "\n9984,c\r\n", false},
    };
    for (const Case &c : cases) {
        for (const bool whileRead : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (whileRead ? ", while it is read" : ", after it was read"));
            WriteBytes(path, c.before);
            const QStringList shown = ReadCp932Lines(path);
            const auto grow = [&] { InPlace(path, QIODevice::Append, c.appended); };
            ChangingHost host;
            LineStore store;
            store.setLines({QStringLiteral("shown before")});
            if (whileRead) {
                host.change = grow;
                if (c.holds) {
                    ASSERT_TRUE(ReadFileIntoStore(host, store, path));
                    EXPECT_EQ(store.lines(), shown);
                    continue;
                }
                try {
                    ReadFileIntoStore(host, store, path);
                    ADD_FAILURE() << "read without an error: " << store.lines().join(QLatin1Char('|')).toStdString();
                } catch (const PlatformError &e) {
                    EXPECT_EQ(e.text(), ChangedFileMessage(path));
                }
                EXPECT_EQ(store.lines(), QStringList{QStringLiteral("shown before")});
                continue;
            }
            ASSERT_TRUE(ReadFileIntoStore(host, store, path));
            grow();
            if (c.holds) {
                EXPECT_EQ(store.lines(), shown);
                EXPECT_EQ(store.text(), shown.join(QLatin1Char('\n')));
                continue;
            }
            QString why;
            EXPECT_EQ(store.readLine(shown.size() - 1, &why), std::nullopt);
            EXPECT_EQ(why, ChangedFileMessage(path));
            EXPECT_THROW(store.lines(), PlatformError);
        }
    }
}

// Another program's paste of a saved file's lines: any run of them in UTF-8,
// each line followed by "\n", read by several threads at once, is the text's
// bytes whatever the line ends and bytes; a file changed since says so.
TEST(FileLines, AnyRunOfTheLinesInUtf8IsTheTextsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    for (const QByteArray &bytes : Contents()) {
        WriteBytes(path, bytes);
        const QStringList whole = ReadCp932Lines(path);
        RecordingHost host;
        LineStore store;
        ASSERT_TRUE(ReadFileIntoStore(host, store, path));
        const qsizetype n = whole.size();
        std::mutex reading;
        std::vector<std::thread> threads;
        std::vector<QByteArray> got(size_t((n + 1) * (n + 1)));
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&, t] {
                for (qsizetype k = t; k < qsizetype(got.size()); k += 3)
                    got[size_t(k)] = store.utf8Lines(k / (n + 1), k % (n + 1), reading);
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        for (qsizetype from = 0; from <= n; ++from) {
            for (qsizetype to = from; to <= n; ++to) {
                const QStringList run = whole.mid(from, to - from);
                const QString text = run.isEmpty() ? QString() : run.join(QLatin1Char('\n')) + QLatin1Char('\n');
                EXPECT_EQ(got[size_t(from * (n + 1) + to)], text.toUtf8())
                    << bytes.toHex().toStdString() << " lines " << from << " to " << to;
            }
        }
    }
    WriteBytes(path, "a\r\nb\r\n");
    RecordingHost host;
    LineStore store;
    ASSERT_TRUE(ReadFileIntoStore(host, store, path));
    WriteBytes(path, "a\r\nc\r\n");
    std::mutex reading;
    try {
        store.utf8Lines(0, 2, reading);
        ADD_FAILURE() << "read other lines";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), ChangedFileMessage(path));
    }
}
