#include "program/allist_editor.h"
#include "core/box_numbers.h"
#include "program/maintenance_menu.h"
#include "core/store_tidy.h"
#include "core/text_order.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <gtest/gtest.h>

using namespace tilm;

TEST(AllistCutFields, CutsAtCommasAndLeavesUnreachedFieldsEmpty)
{
    struct Case { int n; QString text; QStringList fields; };
    const Case cases[] = {
        {3, "Y,1301,極洋,1,100,T1", {"Y", "1301", "極洋,1,100,T1"}},
        {2, "10000001301,Y,1301", {"10000001301", "Y,1301"}},
        {7, "a,b,c,d,e,f,\"1200\"", {"a", "b", "c", "d", "e", "f", "\"1200\""}},
        // no comma left: the field is empty and the rest stays whole
        {3, "Y,1301", {"Y", "", "1301"}},
        {3, "abc", {"", "", "abc"}},
        {4, "a,,b", {"a", "", "", "b"}},
        // the rest runs out early: the cut stops, later fields are empty
        {3, "Y,", {"Y", "", ""}},
        {7, "a,b,", {"a", "b", "", "", "", "", ""}},
        {3, "Y,1301,", {"Y", "1301", ""}},
        {1, "x,y", {"x,y"}},
    };
    for (const Case &c : cases) {
        const FieldArray f = AllistCutFields(c.n, c.text);
        ASSERT_EQ(f.size(), c.n + 1) << c.text.toStdString();
        EXPECT_EQ(f.mid(1), c.fields) << c.text.toStdString();
    }
}

TEST(AllistSort, AscendingWithoutRegardToCase)
{
    EXPECT_EQ(SortTextLines({"b,2", "A,1", "a,0", "B,1"}), (QStringList{"a,0", "A,1", "B,1", "b,2"}));
    EXPECT_EQ(AllistMemoLines("a\nb\n"), (QStringList{"a", "b"}));
}

TEST(AllistRemoveDuplicates, KeepsFirstOfFlagAndCodeAndOrdersByCodeValue)
{
    RecordingHost host;
    const QStringList lines = {
        "Y,9984,ソフトバンクＧ,1,100,T1",
        "Y,1301,極洋B,1,100,T1",
        "N,1301,極洋,1,100,T1",
        "y,998405,topix,1,1,T1",
        "Y,1301,極洋A,1,100,T1",
        "Y,7203",
        "Y,1332,日本 水産・,1,100,T1",
        "Y,2000,AB?,1,100,T1",
        "Y,130A,新規,1,100,T1",
        "",
    };
    const auto result = AllistRemoveDuplicates(host, lines);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QStringList{
                           "N,1301,極洋,1,100,T1",
                           "Y,1301,極洋A,1,100,T1",
                           "Y,130A,新規,1,100,T1",
                           "Y,1332,日本水産,1,100,T1",
                           "Y,2000,AB?,1,100,T1",
                           "Y,9984,ソフトバンクＧ,1,100,T1",
                           "Y,998405,TOPIX,1,1,T1",
                       }));
    EXPECT_EQ(host.messages, QStringList{"Y,2000,AB?,1,100,T1"});
}

TEST(AllistRemoveDuplicates, ShortLineTakesNothingFromTheLineBefore)
{
    // "Y," sorts right after the 1301 line; cut on its own it has no code and goes.
    RecordingHost host;
    const auto result = AllistRemoveDuplicates(host, {"Y,", "N,1301,極洋,1,100,T1"});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QStringList{"N,1301,極洋,1,100,T1"});
}

TEST(AllistRemoveDuplicates, NothingLeftSaysSoAndACodeOfOtherCharactersThrows)
{
    for (const QStringList &lines : {QStringList{}, QStringList{"Y,1301", "abc", ""}}) {
        RecordingHost host;
        EXPECT_FALSE(AllistRemoveDuplicates(host, lines));
        EXPECT_EQ(host.messages, QStringList{"Allistに銘柄の行がありません"});
    }
    RecordingHost host;
    // A code of other characters is named by its line as the memo holds it.
    for (const QString bad : {"Y,13.1,x", "Y,１３０１,x"}) {
        try {
            AllistRemoveDuplicates(host, {"Y,1301,極洋", bad});
            ADD_FAILURE() << bad.toStdString();
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), MemoBadCodeMessage(2, bad));
        }
    }
    EXPECT_EQ(MemoBadCodeMessage(2, "Y,13.1,x"), "2 行目の銘柄コードが読めません: Y,13.1,x");
}

TEST(AllistSortByVolume, OrdersByQuotedSeventhFieldAsNumbers)
{
    const QStringList lines = {
        "1301,極洋,T1,1,2,3,\"1200\"",
        "1332,日本水産,T1,1,2,3,\"300\"",
        "9984,ソフトバンクＧ,T1,1,2,3,\"15,000\"",
        "7203,トヨタ,T1,1,2,3,\"999.5\"",
    };
    EXPECT_EQ(AllistSortByVolume(lines), (QStringList{lines[1], lines[3], lines[0], lines[2]}));
    EXPECT_TRUE(AllistSortByVolume({}).isEmpty());
}

// A line without a volume ends the command with a message that names its line
// in the memo (from 1), whatever file the memo was read from: a master list is
// not damaged, it only has no volumes.
TEST(AllistSortByVolume, ALineWithoutAVolumeIsNamedByItsMemoLine)
{
    const QStringList master = {
        "Y,9984,ソフトバンクＧ,1,100,T1",
        "Y,1301,丸栄物産,1,100,T1",
        "N,1332,日本水産,1,100,T1",
    };
    const QString good = "1301,極洋,T1,1,2,3,\"1200\"";
    const struct Case {
        const char *what;
        QStringList lines;
        int line;  // the memo line named
    } cases[] = {
        {"an intact master list", master, 1},
        {"the master list after the plain sort", SortTextLines(master), 1},
        {"a master-list line among day quotes", {good, good, master[1]}, 3},
        {"a volume that is no number", {good, "1332,x,T1,1,2,3,\"abc\""}, 2},
        {"an endless volume", {good, good, good, "1332,x,T1,1,2,3,\"inf\""}, 4},
        {"a short line takes nothing from the line before", {good, "1332,x"}, 2},
        {"an empty line", {good, "", good}, 2},
    };
    for (const Case &c : cases) {
        try {
            AllistSortByVolume(c.lines);
            ADD_FAILURE() << c.what;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), MemoNoVolumeMessage(c.line, c.lines[c.line - 1])) << c.what;
        }
    }
    EXPECT_EQ(MemoNoVolumeMessage(61, master[1]),
              "61 行目に出来高がありません（出来高ソートは当日の株価データ用です）: Y,1301,丸栄物産,1,100,T1");
}

TEST(MaintenanceMenu, EditionTestAndHiddenButtons)
{
    struct Case { QString edition; bool passes; };
    const Case cases[] = {{"TilmII", false}, {"VoskI", true}, {"Vosk", true}, {"Morvek", true},
                          {"UlI", true},     {"Vos", false},  {"vosk", false}, {"Morve", false}};
    for (const Case &c : cases)
        EXPECT_EQ(OthersEditionTest(c.edition), c.passes) << c.edition.toStdString();

    int shownTilm = 0, shownVosk = 0;
    for (const OthersButton &b : OthersButtons()) {
        shownTilm += OthersButtonShown(b, "TilmII");
        shownVosk += OthersButtonShown(b, "VoskI");
    }
    EXPECT_EQ(OthersButtons().size(), 28u);
    EXPECT_EQ(shownTilm, 22);
    EXPECT_EQ(shownVosk, 24);
}

// What the start tells the user to do about a half rewritten data folder names
// the menu items by the captions the Others menu shows.
TEST(MaintenanceMenu, TheWayOutOfAHalfRewrittenFolderNamesItsItems)
{
    const auto caption = [](const QString &window) {
        for (const OthersButton &b : OthersButtons()) {
            if (b.window == window)
                return b.caption;
        }
        return QString();
    };
    const struct {
        QString folder, window;
    } cases[] = {{"WeekData", "TDaysToWeeks"}, {"MonthData", "TDaysToMonth"}, {"DaysData", "TDaysOthersUkeire"}};
    for (const auto &c : cases) {
        ASSERT_FALSE(caption(c.window).isEmpty()) << c.window.toStdString();
        EXPECT_TRUE(DamagedRewriteAdvice(c.folder).startsWith("Others の " + caption(c.window) + " で"))
            << DamagedRewriteAdvice(c.folder).toStdString();
    }
}
