// The price and volume screens: the falls of one stock, the moves from the open,
// the volume bursts of every entry and the market of the latest day.
#include "statistics/tests/weekly_edition.h"
#include "statistics/tests/whole_market.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::testing;

namespace {

// WholeMarket with the one message the crash count sends to the host whenever its parameter field
// is refused.
struct Screens : WholeMarket {
    const QString crashHint = QStringLiteral("銘柄コード,下げ率をEdit1に入力してください");
};

}  // namespace

TEST_F(Screens, CrashCountListsTheDaysOfAFallOfAtLeastThePercentage)
{
    build(3, 300);
    // Bars before row 150 close at 100 and later ones at 90, so the plain series falls only once,
    // at row 150: (100 − 90) / 100 is 10 %, exactly the threshold.
    for (int r = 1; r <= lastRow(); ++r)
        setBar(1, r, 100, r < 150 ? 100 : 90);  // 100 -> 90 at row 150: exactly 10 %
    setBar(1, 200, 0, 0);                         // a close of 0 never counts, nor does the bar after it
    setBar(1, 250, 82, 82);                       // 90 -> 82: 8.9 %
    setBar(1, 251, 90, 90);
    // The date text of row 150, the one fall that should be listed at 10 %.
    const QString day = state.dates.DateTexts[150];
    // The memo starts with "old", and the expected lines do not include it, so this listing
    // replaces what the memo held.
    EXPECT_EQ(study(QStringLiteral("暴落の回数"), QStringLiteral("7203,10"), {QStringLiteral("old")}),
              (QStringList{"10％以上の下げ幅の回数を調べています", day, "1回ありました。", "検索終了"}));
    // At 8.8 the fall of row 250 also counts, since 8 / 90 is about 8.9 %. The rise back to 90 at
    // row 251 does not count. mid(1, 3) skips the heading line.
    EXPECT_EQ(study(QStringLiteral("暴落の回数"), QStringLiteral("7203,8.8")).mid(1, 3),
              (QStringList{day, state.dates.DateTexts[250], "2回ありました。"}));
    // The index series are registered codes too.
    EXPECT_EQ(study(QStringLiteral("暴落の回数"), QStringLiteral("998405,5")),
              (QStringList{"5％以上の下げ幅の回数を調べています", "0回ありました。", "検索終了"}));
    // None of the three runs sent a message to the host.
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(Screens, CrashCountAsksForARegisteredCodeAndAPercentage)
{
    build(3, 300);
    // A code below 1000, no percentage, a code that is not registered.
    for (const char *field : {"999,5", "7203", "7203,0", "5555,5"}) {
        // Messages are cleared each time, so each refused field must raise the hint exactly once
        // and leave the memo's "kept" line untouched.
        host.messages.clear();
        EXPECT_EQ(study(QStringLiteral("暴落の回数"), QString::fromUtf8(field), {QStringLiteral("kept")}),
                  QStringList{"kept"})
            << field;
        EXPECT_EQ(host.messages, QStringList{crashHint}) << field;
    }
    // A code part that is not a number becomes the outcome's error, naming the text, instead of
    // raising the hint.
    study(QStringLiteral("暴落の回数"), QStringLiteral("7203x,5"), {QStringLiteral("kept")});
    EXPECT_TRUE(outcome.error.contains("7203x")) << qPrintable(outcome.error);
    EXPECT_EQ(memo.lines, QStringList{"kept"});
}

TEST_F(Screens, TenYenCountsTheMovesFromTheOpenOfTradedBars)
{
    build(3, 300);
    tradeOnly(1, {120});
    // Against a width of 10, the rise from 500 to 510 is 10 and counts as big, while the fall to
    // 495 is only 5 and counts as small.
    TBarRecord &b = bar(1, 120);
    b.Open = 500;
    b.High = 510;
    b.Low = 495;
    EXPECT_EQ(study(QStringLiteral("10円抜き"), QStringLiteral("7203,10"), {QStringLiteral("old")}),
              (QStringList{"上げ幅が10より多いのは1回、小さいのは0回です。", "下げ幅が10より多いのは0回、小さいのは1回です。",
                           "検索終了"}));
    b.Low = 490;  // a move of exactly the width is a big one
    b.High = 509;
    // With a high of 509 (a rise of 9) and a low of 490 (a fall of 10), the two counts trade
    // places.
    EXPECT_EQ(study(QStringLiteral("10円抜き"), QStringLiteral("7203,10")).mid(0, 2),
              (QStringList{"上げ幅が10より多いのは0回、小さいのは1回です。", "下げ幅が10より多いのは1回、小さいのは0回です。"}));

    // An index series is no ordinary stock: all counts 0.
    EXPECT_EQ(study(QStringLiteral("10円抜き"), QStringLiteral("998405,10")).first(),
              "上げ幅が10より多いのは0回、小さいのは0回です。");
    // A field with no width keeps the memo and adds the request line after it.
    EXPECT_EQ(study(QStringLiteral("10円抜き"), QStringLiteral("0"), {QStringLiteral("kept")}),
              (QStringList{"kept", "Edit1に、「銘柄コード,変動幅」を記入してください"}));
    // With CalcMode -1 the study does not run at all.
    state.barKind.CalcMode = -1;
    study(QStringLiteral("10円抜き"), QStringLiteral("7203,10"));
    EXPECT_FALSE(outcome.ran);
}

TEST_F(Screens, VolumeBurstsNameEachEntryOnceAtItsFirstBurstBeforeTheLatestBar)
{
    build(3, 300);
    // Load row r (of the last 256) is date position 44 + r.
    const auto burst = [this](int entry, int row, float volume) { bar(entry, 44 + row).Volume = volume; };
    burst(1, 256, 20000000);  // the latest bar alone
    burst(2, 231, 12000000);
    burst(2, 240, 20000000);
    burst(3, 229, 50000000);  // before the 26 bars looked at
    // This is one below the 10,000,000 that entry 4 reaches and still gets named, so entry 3 has
    // no burst inside the 26 bars.
    burst(3, 250, 9999999);
    burst(4, 230, 10000000);  // an index series
    burst(6, 255, 15000000);  // the all-stock average
    // Entry 2 is named once, at its first burst of 12,000,000, and its later 20,000,000 is not
    // listed.
    EXPECT_EQ(study(QStringLiteral("出来高過剰"), QStringLiteral("7203"), {QStringLiteral("old")}),
              (QStringList{"出来高異常の銘柄を検索中 6", "2  8002  12000000", "4  998405  10000000", "6    15000000",
                           "検索終了"}));
    // The study leaves "0" in the parameter field.
    EXPECT_EQ(edit1, "0");

    // 255 dates are fewer than the 256 bars the study loads, so the memo is emptied and the
    // message names both counts.
    build(3, 255);
    EXPECT_TRUE(study(QStringLiteral("出来高過剰"), QStringLiteral("0"), {QStringLiteral("old")}).isEmpty());
    EXPECT_EQ(host.messages, QStringList{FewerDatesMessage(256, 255)});
}

TEST_F(Screens, TodaysMarketComparesTheLastTwoBarsUpToTheCurrentDay)
{
    struct Case {
        const char *field;
        int32_t previous, close;
        float volume;
        const char *line;
    };
    // 103 over 100 is 3 % and counts at 3, while 102 does not. 90 is a 10 % fall, but 91 is only 9
    // %. Zero volume puts the stock in the できず count.
    const Case cases[] = {
        {"3", 100, 103, 1000, "上げ＝1　下げ＝0　同値＝0　できず＝0　3%上げ＝1　3%下げ＝0"},
        {"3", 100, 102, 1000, "上げ＝1　下げ＝0　同値＝0　できず＝0　3%上げ＝0　3%下げ＝0"},
        {"10", 100, 110, 1000, "上げ＝1　下げ＝0　同値＝0　できず＝0　10%上げ＝1　10%下げ＝0"},
        {"10", 100, 90, 1000, "上げ＝0　下げ＝1　同値＝0　できず＝0　10%上げ＝0　10%下げ＝1"},
        {"10", 100, 91, 1000, "上げ＝0　下げ＝1　同値＝0　できず＝0　10%上げ＝0　10%下げ＝0"},
        {"3", 100, 100, 1000, "上げ＝0　下げ＝0　同値＝1　できず＝0　3%上げ＝0　3%下げ＝0"},
        {"3", 100, 50, 0, "上げ＝0　下げ＝0　同値＝0　できず＝1　3%上げ＝0　3%下げ＝0"},
    };
    for (const Case &c : cases) {
        build(1, 300);
        setBar(1, 299, c.previous, c.previous);
        setBar(1, 300, c.close, c.close);
        bar(1, 300).Volume = c.volume;
        EXPECT_EQ(study(QStringLiteral("今日の相場"), QString::fromUtf8(c.field), {QStringLiteral("before")}),
                  (QStringList{"before", "今日の相場を調べています", QString::fromUtf8(c.line)}))
            << c.field << " " << c.close;
    }

    // The latest bar is that of the current day.
    build(2, 300);
    // With the current day at 280, rows 279 and 280 are compared and the rise of row 300 is
    // ignored. Entry 1 stays flat and entry 2 falls 3 %.
    state.dates.CurDay = 280;
    setBar(2, 279, 100, 100);
    setBar(2, 280, 100, 97);
    setBar(2, 300, 100, 200);
    EXPECT_EQ(study(QStringLiteral("今日の相場"), QStringLiteral("3")).value(1),
              "上げ＝0　下げ＝1　同値＝1　できず＝0　3%上げ＝0　3%下げ＝1");

    // A current day of 255 leaves fewer than 256 bars, so only the heading is written and the host
    // gets the count message.
    state.dates.CurDay = 255;
    EXPECT_EQ(study(QStringLiteral("今日の相場"), QStringLiteral("3")), QStringList{"今日の相場を調べています"});
    EXPECT_EQ(host.messages, QStringList{FewerDatesMessage(256, 255)});
    host.messages.clear();
    // A field of 0 is refused: the memo stays as it was and the percentage request is shown.
    EXPECT_EQ(study(QStringLiteral("今日の相場"), QStringLiteral("0"), {QStringLiteral("kept")}), QStringList{"kept"});
    EXPECT_EQ(host.messages, QStringList{"Edit1に何％以上の下げ率数を調べるかを入れてください"});
}

TEST_F(WeeklyEdition, ScreensGiveTheSameMemoOnOneAndFourThreads)
{
    // Each screen, with a field of 2, must give at least two lines and the same text on one thread
    // and on four.
    for (const char *caption : {"出来高過剰", "今日の相場"}) {
        const QStringList serial = memoOf(QString::fromUtf8(caption), QStringLiteral("2"), 1);
        const QStringList parallel = memoOf(QString::fromUtf8(caption), QStringLiteral("2"), 4);
        EXPECT_GE(serial.size(), 2) << caption;
        EXPECT_EQ(serial.join('\n').toUtf8(), parallel.join('\n').toUtf8()) << caption;
    }
    EXPECT_TRUE(drive.host.messages.isEmpty()) << qPrintable(drive.host.messages.join('\n'));
}
