// The quoted form of the day quote file as the quote windows write it, read back
// by the daily input's reader.
#include "core/day_quote_file.h"
#include "core/tests/test_edition.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

TEST(DayQuoteWriter, WritesTheQuotedFormThatTheReaderTakes)
{
    const DayQuoteRow row{"7203", "AB\"CDEFGHIJ", "104", "2360", "99", "102", "13"};
    const QString line = QuotedDayQuoteLine(row);
    EXPECT_EQ(line, QStringLiteral("\"7203\",\"ABCDEFGH\",\" 104\",\" 2360\",\" 99\",\" 102\",\" 13\""));
    const auto q = ReadDayQuoteLine(line);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->code, "7203");
    EXPECT_EQ(q->name, "ABCDEFGH");
    EXPECT_EQ(std::vector<double>({q->open, q->high, q->low, q->price, q->volume}),
              std::vector<double>({104, 2360, 99, 102, 13}));
    EXPECT_TRUE(q->market.isEmpty());
    // A short name stays as it is.
    EXPECT_EQ(QuotedDayQuoteLine({"998407", "日経", "0", "0", "0", "0", "1"}),
              QStringLiteral("\"998407\",\"日経\",\" 0\",\" 0\",\" 0\",\" 0\",\" 1\""));
}

TEST(DayQuoteWriter, RefusesWhatTheReaderWouldRefuse)
{
    const std::vector<DayQuoteRow> bad = {
        {"72,3", "A", "1", "1", "1", "1", "1"},      {"", "A", "1", "1", "1", "1", "1"},
        {"7203", "A", "-1", "1", "1", "1", "1"},     {"7203", "A", "1", "1", "1", "2147483647", "1"},
        {"7203", "A", "1", "1", "1", "1", "1e3"},    {"7203", "A", "1", "", "1", "1", "1"},
        {"7203", "A", "1", "1", "1", "1", "100000000000000"},
    };
    for (const DayQuoteRow &row : bad)
        EXPECT_THROW(QuotedDayQuoteLine(row), PlatformError) << row.code.toStdString();
}

TEST_F(EditionFixture, DayQuoteWriterRewritesOrAppendsWhole)
{
    const QString path = state.folders.KorselFolder + "/afdata240315.dat";
    const DayQuoteRow a{"1301", "極洋", "1", "2", "3", "4", "5"};
    const DayQuoteRow b{"9999", "地方", "6", "7", "8", "9", "10"};
    // Appending needs the day's file.
    EXPECT_THROW(WriteQuotedDayQuoteFile(path, {a}, true), PlatformError);
    EXPECT_FALSE(QFile::exists(path));

    WriteQuotedDayQuoteFile(path, {}, false);
    EXPECT_EQ(ReadBytes(path), QByteArray());
    WriteQuotedDayQuoteFile(path, {a}, false);
    const QByteArray first = ReadBytes(path);
    EXPECT_TRUE(first.endsWith("\" 5\"\r\n"));
    WriteQuotedDayQuoteFile(path, {b}, true);
    EXPECT_EQ(ReadBytes(path), first + EncodeCp932(QuotedDayQuoteLine(b)) + "\r\n");

    // An old file without its last line end: the new line does not join it.
    WriteBytes(path, "\"1301\",\"x\",\" 1\",\" 1\",\" 1\",\" 1\",\" 1\"");
    WriteQuotedDayQuoteFile(path, {b}, true);
    EXPECT_EQ(ReadDayQuoteFile(path).size(), 2);

    // A row that cannot be written leaves the file as it was.
    const QByteArray before = ReadBytes(path);
    EXPECT_THROW(WriteQuotedDayQuoteFile(path, {a, {"9", "x", "1", "1", "1", "-1", "1"}}, false), PlatformError);
    EXPECT_EQ(ReadBytes(path), before);
}
