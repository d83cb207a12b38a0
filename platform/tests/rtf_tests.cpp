// The plain-text rich-text writer and its reader.
#include "platform/errors.h"
#include "platform/rtf.h"

#include <gtest/gtest.h>

using namespace tilm;

TEST(PlainTextRtf, LinesComeBackAsParagraphs)
{
    const QStringList lines = {QStringLiteral("1     ,123   ,7203  ,19200  ,2500    ,1234"),
                               QStringLiteral("全銘柄平均 {braces} \\ back"), QString(), QStringLiteral("ｶﾅ ①")};
    const QByteArray rtf = PlainTextRtf(lines);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg932"));
    EXPECT_TRUE(rtf.contains("1     ,123   ,7203  ,19200  ,2500    ,1234\\par\r\n"));
    EXPECT_TRUE(rtf.contains("\\'91\\'53"));  // 全 in code page 932
    EXPECT_EQ(RtfParagraphs(rtf), lines);
}

TEST(PlainTextRtf, NoLinesNoParagraph)
{
    const QByteArray rtf = PlainTextRtf({});
    EXPECT_FALSE(rtf.contains("\\par\r\n"));  // "\\pard" opens the text; no paragraph ends
    EXPECT_TRUE(RtfParagraphs(rtf).isEmpty());
}

TEST(RtfParagraphs, ReadsWhatOtherWritersProduce)
{
    // Unicode escapes with their fallbacks, ignorable destinations, colour tables,
    // a last paragraph without \par.
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 MS Mincho;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                           "{\\*\\generator Writer 1.0;}\\uc1\\pard \\cf1 A\\u20840?B\\tab C\\par\n"
                           "\\'83\\'4a\\'83\\'69\\par last}";
    EXPECT_EQ(RtfParagraphs(rtf), (QStringList{QStringLiteral("A全B\tC"), QStringLiteral("カナ"), QStringLiteral("last")}));
    EXPECT_THROW(RtfParagraphs("plain text"), PlatformError);
}
