#include "list_editor/list_commands.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

using namespace tilm;

namespace {

QStringList Lines(std::initializer_list<const char *> texts)
{
    QStringList lines;
    for (const char *t : texts)
        lines.append(QString::fromUtf8(t));
    return lines;
}

}  // namespace

TEST(FileCut, CutsByPositionAndNeverBorrowsFromAnEarlierLine)
{
    const FieldArray full = FileCut(3, QStringLiteral("Y,1301,極洋,1,100,東PR"));
    EXPECT_EQ(full, (QStringList{"", "Y", "1301", QStringLiteral("極洋,1,100,東PR")}));
    // The cut after a long line: the short line's missing fields are empty.
    (void)FileCut(7, QStringLiteral("a,b,c,d,e,f,g,h"));
    EXPECT_EQ(FileCut(7, QStringLiteral("x,y")), (QStringList{"", "x", "y", "", "", "", "", ""}));
    EXPECT_EQ(FileCut(2, QString()), (QStringList{"", "", ""}));
    EXPECT_EQ(FileCut(2, QStringLiteral("k,")), (QStringList{"", "k", ""}));
}

struct SortCase {
    const char *name;
    int column;
    QStringList lines;
    QStringList expected;
};

class SortByColumnTest : public testing::TestWithParam<SortCase> {};

TEST_P(SortByColumnTest, OrdersLinesByTheColumnAsText)
{
    EXPECT_EQ(SortByColumn(GetParam().lines, GetParam().column), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortByColumnTest,
    testing::Values(
        // A code with a letter sorts as text, after the all-digit codes sharing its first digits.
        SortCase{"CodeWithLetter", 2,
                 Lines({"Y,130A,Ａ,1,100,東P", "Y,1305,Ｂ,1,100,東P", "Y,1301,Ｃ,1,100,東P"}),
                 Lines({"Y,1301,Ｃ,1,100,東P", "Y,1305,Ｂ,1,100,東P", "Y,130A,Ａ,1,100,東P"})},
        SortCase{"WholeLines", 1, Lines({"b,1", "A,2", "a,3"}), Lines({"A,2", "a,3", "b,1"})},
        // The last column of a line is a column like any other.
        SortCase{"LastColumn", 3, Lines({"1,x,東G", "2,y,東P", "3,z,東G"}), Lines({"1,x,東G", "3,z,東G", "2,y,東P"})},
        // Blanks in the key are removed; equal keys fall back to the whole line.
        SortCase{"BlanksRemovedFromKey", 2, Lines({"q, 2 0", "p,2 0", "r,15"}), Lines({"r,15", "p,2 0", "q, 2 0"})},
        // A short line has an empty key: it sorts first, not beside the line before it.
        SortCase{"ShortLineKeyIsEmpty", 2, Lines({"a,9", "b,5", "", "c"}), Lines({"", "c", "b,5", "a,9"})},
        SortCase{"ColumnPastEveryLine", 1000000000, Lines({"b,1", "a,2"}), Lines({"a,2", "b,1"})},
        SortCase{"CancelledColumn", 0, Lines({"b", "a"}), Lines({"b", "a"})}),
    [](const testing::TestParamInfo<SortCase> &info) { return info.param.name; });

TEST(SortColumn, ANonNumberIsRefusedNamingTheBoxAndTheText)
{
    EXPECT_EQ(ParseSortColumn(QStringLiteral(" 3")), 3);
    for (const auto &[text, message] :
         {std::pair{"x2", "「何列を優先しますか？」の 'x2' は有効な数値ではありません"},
          std::pair{" ", "「何列を優先しますか？」に数値が入力されていません"}}) {
        try {
            ParseSortColumn(QString::fromUtf8(text));
            ADD_FAILURE() << text;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(message));
        }
    }
}

TEST(RemoveAllistDuplicates, KeepsTheFirstOfEachFlagAndCodeOrderedByCode)
{
    const QStringList result = RemoveAllistDuplicates(Lines({
        "Y,7203,ＡＡ,1,100,東PR",
        "Y,7203,ＢＢ,1,100,東PR",
        "N,7203,ＣＣ,1,100,東PR",
        "Y,1301,極洋　,1,100,東PR",
    }));
    EXPECT_EQ(result, Lines({"Y,1301,極洋,1,100,東PR", "N,7203,ＣＣ,1,100,東PR", "Y,7203,ＡＡ,1,100,東PR"}));
    EXPECT_EQ(RemoveAllistDuplicates(result), result);
}

TEST(RemoveAllistDuplicates, OrdersDigitCodesByValueAndLetterCodesAsText)
{
    const QStringList result = RemoveAllistDuplicates(Lines({
        "Y,998405,ＴＯＰＩＸ,1,1,東P",
        "Y,1310,Ｃ,1,100,東P",
        "Y,130A,Ｂ,1,100,東G",
        "Y,130A,Ｂ２,1,100,東G",
        "Y,9984,Ｅ,1,100,東P",
        "Y,1309,Ａ,1,100,東P",
        "Y,0301,Ｚ,1,100,東P",
    }));
    EXPECT_EQ(result, Lines({
                          "Y,0301,Ｚ,1,100,東P",
                          "Y,1309,Ａ,1,100,東P",
                          "Y,130A,Ｂ,1,100,東G",
                          "Y,1310,Ｃ,1,100,東P",
                          "Y,9984,Ｅ,1,100,東P",
                          "Y,998405,ＴＯＰＩＸ,1,1,東P",
                      }));
}

TEST(RemoveAllistDuplicates, DropsEmptyAndCodelessLinesAndKeepsShortLinesWhole)
{
    const QStringList result = RemoveAllistDuplicates(Lines({
        "Y,2000,長い行,1,100,東P,余分",
        "",
        "N,,名前なし",
        "　",
        "Y,1500,短い",
    }));
    EXPECT_EQ(result, Lines({"Y,1500,短い", "Y,2000,長い行,1,100,東P,余分"}));
}

// A code that is no code is named by its line of the text as the user left
// it, not by the sorted list's.
TEST(RemoveAllistDuplicates, RefusesCodesThatAreNotLettersAndDigitsAndAnEmptyResult)
{
    const struct {
        QStringList lines;
        int line;  // the line named, 0: no line is left
    } cases[] = {
        {Lines({"Y,7203,Ａ,1,100,東P", "フラグ,コード,名前,単位,株数,市場"}), 2},
        {Lines({"Y,７２０３,Ａ,1,100,東P"}), 1},
        {Lines({"Y,9984,Ａ,1,100,東P", "", "Y,72-03,Ａ,1,100,東P"}), 3},
        {Lines({"", "", ""}), 0},
        {Lines({"N,,名前なし"}), 0},
        {QStringList(), 0},
    };
    for (const auto &c : cases) {
        try {
            RemoveAllistDuplicates(c.lines);
            ADD_FAILURE() << c.lines.join('|').toStdString();
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), c.line == 0 ? QStringLiteral("リストに残る行がありません")
                                            : MemoBadCodeMessage(c.line, c.lines[c.line - 1]));
        }
    }
}

TEST(SortByVolume, OrdersQuotedLinesByVolumeAsNumbers)
{
    const QStringList result = SortByVolume(Lines({
        R"("7203","トヨタ"," 2500"," 2550"," 2490"," 2520"," 100")",
        R"("998407","日経平均"," 38000"," 38200"," 37900"," 38100"," 1")",
        R"("1301","極洋"," 4000"," 4050"," 3990"," 4010"," 99")",
        "",
        R"("9984","ＳＢＧ"," 9000"," 9100"," 8900"," 9050"," 12000000000")",
    }));
    EXPECT_EQ(result, Lines({
                          "",
                          R"("998407","日経平均"," 38000"," 38200"," 37900"," 38100"," 1")",
                          R"("1301","極洋"," 4000"," 4050"," 3990"," 4010"," 99")",
                          R"("7203","トヨタ"," 2500"," 2550"," 2490"," 2520"," 100")",
                          R"("9984","ＳＢＧ"," 9000"," 9100"," 8900"," 9050"," 12000000000")",
                      }));
}

// Named by the line of the text as it stands: the text may be sorted or edited,
// and a master-list line holds no volume without being damaged.
TEST(SortByVolume, RefusesLinesWithoutAQuotedVolume)
{
    for (const char *line : {"1301,極洋,4000,4050,3990,4010,99,東P",  // plain form
                             R"("1301","極洋"," 4000")",               // too few fields
                             R"("1301","極洋","1","2","3","4","nan")"}) {
        try {
            SortByVolume(Lines({R"("7203","Ｔ","1","1","1","1"," 5")", line}));
            ADD_FAILURE() << line;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), MemoNoVolumeMessage(2, QString::fromUtf8(line)));
        }
    }
}
