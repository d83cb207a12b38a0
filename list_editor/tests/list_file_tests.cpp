#include "list_editor/list_file.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

using namespace tilm;

namespace {

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void Put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Each form reads into lines and an encoding, and an unchanged save writes the
// very same bytes back.
TEST(ListFile, UnchangedTextIsWrittenBackByteForByte)
{
    const QString text = QStringLiteral("Y,1301,極洋,1,100,東PR\r\nN,130A,ｶﾅ①髙,1,100,東G\r\n\r\n");
    struct Form {
        QByteArray bytes;
        TextEncoding encoding;
    };
    const Form forms[] = {
        {EncodeCp932(text), TextEncoding::Cp932},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TextEncoding::Utf8Bom},
        {text.toUtf8(), TextEncoding::Utf8},
        {QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
         TextEncoding::Utf16LeBom},
        {QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE).encode(text), TextEncoding::Utf16BeBom},
        {QByteArray("plain ascii\r\n"), TextEncoding::Cp932},
        {QByteArray(), TextEncoding::Cp932},
    };
    for (const Form &form : forms) {
        const ListText read = DecodeListText(form.bytes);
        EXPECT_EQ(read.encoding, form.encoding) << form.bytes.toHex().toStdString();
        if (!form.bytes.isEmpty() && form.bytes != "plain ascii\r\n") {
            EXPECT_EQ(read.lines, QStringList({QStringLiteral("Y,1301,極洋,1,100,東PR"),
                                               QStringLiteral("N,130A,ｶﾅ①髙,1,100,東G"), QString()}));
        }
        EXPECT_EQ(EncodeListText(read.lines, read.encoding).toHex(), form.bytes.toHex());
    }
}

// Bytes that do not decode in the encoding the mark names (a cut or overlong
// UTF-8 sequence, a second mark, a UTF-16 surrogate without its partner, a file
// cut or a byte lost in the middle of a UTF-16 unit) come back as they were, and
// the text around them reads as usual.
TEST(ListFile, UndecodableBytesAfterAMarkAreWrittenBackByteForByte)
{
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    struct Form {
        QByteArray bytes;
        TextEncoding encoding;
        QStringList lines;
    };
    const QChar e0(0xDC00), eD8(0xDCD8), eDC(0xDCDC), e3D(0xDC3D), e41(0xDC41);
    const Form forms[] = {
        {QByteArray("\xEF\xBB\xBF") + QStringLiteral("Y,極").toUtf8() + hex("e6a52cc0afffeda0800d0a") + "N" +
             hex("efbbbf0d0a"),
         TextEncoding::Utf8Bom,
         {QStringLiteral("Y,極\xDCE6\xDCA5,\xDCC0\xDCAF\xDCFF\xDCED\xDCA0\xDC80"), QStringLiteral("N\uFEFF")}},
        // Y , (lone D800) , (lone DC00) 😀 CR LF
        {hex("fffe59002c0000d82c0000dc3dd800de0d000a00"), TextEncoding::Utf16LeBom,
         {QStringLiteral("Y,") + e0 + eD8 + QStringLiteral(",") + e0 + eDC + QStringLiteral("😀")}},
        // Y , CR LF, then a pair cut in the middle of its second unit: no line
        // end is added where it could not be read as one.
        {hex("feff0059002c000d000ad83dde"), TextEncoding::Utf16BeBom,
         {QStringLiteral("Y,"), QString(eD8) + e3D + QChar(0xDCDE)}},
        // A byte lost after Y: every unit after it is shifted, the line ends too.
        {hex("fffe5900412c000d000a00"), TextEncoding::Utf16LeBom, {}},
        {hex("feff005941"), TextEncoding::Utf16BeBom, {QStringLiteral("Y") + e41}},
    };
    for (const Form &form : forms) {
        const ListText read = DecodeListText(form.bytes);
        EXPECT_EQ(read.encoding, form.encoding);
        if (!form.lines.isEmpty()) {
            EXPECT_EQ(read.lines, form.lines);
        }
        EXPECT_EQ(EncodeListText(read.lines, read.encoding).toHex(), form.bytes.toHex());
    }
    // A lone surrogate that is no held byte has no bytes in any encoding: refused by name.
    for (TextEncoding encoding : {TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom}) {
        try {
            EncodeListText({QStringLiteral("a") + QChar(0xD800)}, encoding);
            FAIL() << "encoded";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("U+D800"))) << e.text().toStdString();
        }
    }
}

// The memo's text, worked in pieces of any size, is the reading of the whole:
// the lines of DecodeListText each ended with "\n", in the same encoding.
TEST(ListFile, TextDecodedInPiecesIsTheWholeReading)
{
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    const QString text = QStringLiteral("Y,1301,極洋,1,100,東PR\r\nN,130A,ｶﾅ①髙\rY,7203,ﾄﾖﾀ\n\r\nlast");
    const QByteArray forms[] = {
        EncodeCp932(text),
        text.toUtf8(),
        QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
        QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE).encode(text),
        // a lead byte of code page 932 before a line end, a NUL
        hex("59828a0a4e2c00310d0a"),
        // UTF-8 cut before a line end, then valid UTF-8: still code page 932
        EncodeCp932(QStringLiteral("極\n")) + hex("e6a50a") + QStringLiteral("極\n").toUtf8(),
        // UTF-16: a lost byte shifts every unit; a pair cut at the end
        hex("fffe5900412c000d000a00"),
        hex("feff0059002c000d000ad83dde"),
        QByteArray("\r\n\r\n"),
        QByteArray("\xEF\xBB\xBF"),
        QByteArray(),
    };
    for (const QByteArray &bytes : forms) {
        const ListText whole = DecodeListText(bytes);
        QString expected;
        for (const QString &line : whole.lines)
            expected += line + QLatin1Char('\n');
        for (const qsizetype piece : {1, 2, 3, 5, 64, 1 << 20}) {
            QList<int> percents;
            const std::optional<MemoText> read = DecodeMemoText(
                bytes,
                [&](int percent) {
                    percents << percent;
                    return true;
                },
                piece);
            const std::string what = bytes.toHex().toStdString() + " in pieces of " + std::to_string(piece);
            ASSERT_TRUE(read) << what;
            EXPECT_EQ(read->text, expected) << what;
            EXPECT_EQ(read->encoding, whole.encoding) << what;
            EXPECT_EQ(read->holdsNul, expected.contains(QChar(0))) << what;
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << what;
            if (!percents.isEmpty()) {
                EXPECT_EQ(percents.last(), 100) << what;
            }
        }
    }
    EXPECT_TRUE(DecodeMemoText(hex("59828a0a4e2c00310d0a"), [](int) { return true; })->holdsNul);

    // Giving up after any piece returns nothing.
    const QByteArray bytes = EncodeCp932(text);
    for (int stopAt = 1; stopAt <= 4; ++stopAt) {
        int calls = 0;
        EXPECT_FALSE(DecodeMemoText(bytes, [&](int) { return ++calls < stopAt; }, 8));
        EXPECT_EQ(calls, stopAt);
    }
}

// Pieces are cut at any line end, so a list whose lines end in CR alone is
// worked in pieces too (it used to come in one, the window unpainted), and one
// ending in CR LF never has a CR and its LF in two pieces.
TEST(ListFile, AListOfAnyLineEndsIsDecodedInPieces)
{
    for (const char *end : {"\r", "\r\n", "\n"}) {
        QString text;
        for (int i = 0; i < 1000; ++i)
            text += QStringLiteral("Y,%1,銘柄,1,100,東PR").arg(1300 + i) + QLatin1String(end);
        const QByteArray forms[] = {
            EncodeCp932(text),
            QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2),
            QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE).encode(text),
        };
        const QString expected = QString(text).replace(QLatin1String(end), QStringLiteral("\n"));
        for (const QByteArray &bytes : forms) {
            int pieces = 0;
            const std::optional<MemoText> read = DecodeMemoText(bytes, [&](int) { return ++pieces > 0; }, 4096);
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->text == expected) << end << bytes.left(4).toHex().toStdString();
            EXPECT_GE(pieces, bytes.size() / 4096) << end << bytes.left(4).toHex().toStdString();
        }
    }
}

TEST(ListFile, LineEndsBecomeCrLf)
{
    const ListText read = DecodeListText(QByteArray("a\nb\rc"));
    EXPECT_EQ(EncodeListText(read.lines, read.encoding), QByteArray("a\r\nb\r\nc\r\n"));
}

TEST(ListFile, CharactersCodePage932LacksAreRefusedAndTheFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Allist.dat"));
    Put(path, EncodeCp932(QStringLiteral("Y,1301,極洋\r\n")));
    try {
        WriteListFile(path, {QStringLiteral("Y,1301,極洋〜😀")}, TextEncoding::Cp932);
        FAIL() << "written";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("〜😀"))) << e.text().toStdString();
    }
    EXPECT_EQ(Bytes(path), EncodeCp932(QStringLiteral("Y,1301,極洋\r\n")));
    // The same text keeps its characters in a Unicode file.
    WriteListFile(path, {QStringLiteral("〜😀")}, TextEncoding::Utf8Bom);
    EXPECT_EQ(ReadListFile(path).lines, QStringList{QStringLiteral("〜😀")});
}

TEST(ListFile, MissingFileAndFolderAreReportedWithThePath)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nothing/here.dat"));
    try {
        ReadListFile(missing);
        FAIL();
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains(missing));
    }
    EXPECT_THROW(WriteListFile(missing, {QStringLiteral("x")}, TextEncoding::Cp932), PlatformError);
}
