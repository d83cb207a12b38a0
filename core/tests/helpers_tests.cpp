#include "core/helpers.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tilm;

TEST(Splitters, FieldsMissingEmptyAndIgnored)
{
    struct Case { int n; QString line; QStringList fields; };
    const Case cases[] = {
        {3, "a,b", {"a", "b", ""}},
        {2, "a,b,c,d", {"a", "b"}},
        {3, "a,,b", {"a", "", "b"}},
        {2, "", {"", ""}},
        {1, "\"1,2\"", {"\"1"}},
    };
    for (const Case &c : cases) {
        const FieldArray f = SplitCsvFields(c.n, c.line);
        ASSERT_EQ(f.size(), c.n + 1) << c.line.toStdString();
        EXPECT_EQ(f.mid(1), c.fields) << c.line.toStdString();
    }
    EXPECT_EQ(SplitBlankFields(3, "10 20 30").mid(1), (QStringList{"10", "20", "30"}));
    EXPECT_EQ(SplitBlankFields(3, "10  30").mid(1), (QStringList{"10", "", "30"}));
    EXPECT_EQ(SplitTabFields(2, "x\ty\tz").mid(1), (QStringList{"x", "y"}));
}

TEST(TextHelpers, QuotesBlanksPositions)
{
    EXPECT_EQ(StripQuotes(" \"123\""), "123");
    EXPECT_EQ(StripQuotes("abc"), "abc");
    EXPECT_EQ(StripQuotes("x\"rest"), "rest");
    EXPECT_EQ(RemoveBlanks("  12 34"), "12");
    EXPECT_EQ(RemoveBlanks("　ab　cd"), "ab");
    EXPECT_EQ(CopyTrimLeft("ab  cd", 3, 3), "c");
    EXPECT_EQ(PosFrom(3, "abcabc", "b"), 5);
    EXPECT_EQ(PosFrom(1, "abc", "z"), 0);
    EXPECT_EQ(SpaceString(3), "   ");
    EXPECT_EQ(SpaceString(-1), "");
}

TEST(TextHelpers, NamesFullWidthAndNormalized)
{
    EXPECT_EQ(ToFullWidth("AB 1"), "ＡＢ　１");
    EXPECT_EQ(ToFullWidth("ｶﾞ"), "ガ");
    EXPECT_EQ(ToFullWidth(QString(300, 'a')).size(), 255);
    RecordingHost host;
    EXPECT_EQ(NormalizeStockName(host, "ab・c d"), "ABCD");
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(NormalizeStockName(host, "a?b"), "A?B");
    EXPECT_EQ(host.messages, QStringList{"A?B"});
}

TEST(NumberHelpers, RoundingParsingFormatting)
{
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_EQ(RoundHalfAway(2.4999), 2);
    EXPECT_THROW(RoundHalfAway(std::numeric_limits<double>::infinity()), PlatformError);
    EXPECT_EQ(TextToIntNoCommas("1,234.5"), 1235);
    EXPECT_DOUBLE_EQ(TextToFloatNoCommas("-1,000.25"), -1000.25);
    try {
        TextToIntNoCommas("12a");
        FAIL();
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("12a"));
    }
    EXPECT_EQ(FloatToDecimals(0, 12.3), "");
    // Cut toward zero, exactly n digits after the point, the sign kept.
    const struct {
        int n;
        double v;
        const char *text;
    } cuts[] = {{1, 2.99, "2.9"},     {1, 5, "5.0"},          {2, 12.3, "12.30"},  {2, -6, "-6.00"},
                {2, -50, "-50.00"},   {1, -0.55, "-0.5"},     {2, -2.557, "-2.55"}, {2, 2.557, "2.55"},
                {2, 0, "0.00"},       {2, -0.004, "0.00"},    {2, 0.05, "0.05"},    {3, -1234567.8915, "-1234567.891"}};
    for (const auto &c : cuts)
        EXPECT_EQ(FloatToDecimals(c.n, c.v), c.text) << c.n << " " << c.v;
}

TEST(DateHelpers, ConversionsAndFridays)
{
    EXPECT_EQ(NextFridayYmd("20240308"), "20240308");  // a Friday
    EXPECT_EQ(NextFridayYmd("20240309"), "20240315");
    EXPECT_EQ(NextFridayYmd("2024030"), "0");
    EXPECT_EQ(KanjiDateToYmd("2024年3月5日"), "20240305");
    EXPECT_EQ(SlashDateToYmdPadded("2024/12/5"), "20241205");
    EXPECT_EQ(SlashDateToYmd("2024/03/05"), "20240305");
    EXPECT_EQ(DayOfWeekOfYmd("20240303"), 1);  // Sunday
    EXPECT_EQ(DayOfWeekOfYmd("20240309"), 7);  // Saturday
    EXPECT_THROW(SlashDateToYmdPadded("2024/x/5"), PlatformError);

    FixedClock clock(QDate(2024, 3, 5), QTime(9, 5, 3));
    EXPECT_EQ(TodayYyyymmdd(clock), "20240305");
    EXPECT_EQ(TodayYymmdd(clock), "240305");
    EXPECT_EQ(ClockHhmmss(clock), 90503);
}

TEST(OneLineFiles, WriteReadMissingAndHoliday)
{
    QTemporaryDir dir;
    RecordingHost host;
    const QString path = dir.filePath("v.txt");
    WriteTextValue("値,1", path);
    EXPECT_EQ(ReadTextValue(host, path), "値,1");
    const QString missing = dir.filePath("none.txt");
    EXPECT_EQ(ReadTextValue(host, missing), "0");
    EXPECT_EQ(host.messages, QStringList{missing + "が見つかりません"});

    EXPECT_FALSE(IsMarketHoliday(dir.path()));
    QFile k(dir.filePath("Kyuujitu.txt"));
    ASSERT_TRUE(k.open(QIODevice::ReadOnly));
    EXPECT_EQ(k.readAll(), QByteArray("\r\n"));
}
