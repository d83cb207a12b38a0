#include "list_editor/list_file.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
