// The limit-up studies on a hand-made market with the limit bands up to 1,500 yen.
#include "statistics/tests/pattern_market.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct LimitStudies : PatternMarket {
    // Bar j - 2 closes at 300, j - 1 is 300/300 with volume 500, j one price at
    // `limit` (low 360), j + 1 runs 380 -> 370.
    void onePriceLimit(int entry, int j, int32_t limit)
    {
        setBar(entry, j - 2, 300, 300);
        setBar(entry, j - 1, 300, 300);
        bar(entry, j - 1).Volume = 500;
        setBar(entry, j, limit, limit);
        bar(entry, j).Low = 360;
        setBar(entry, j + 1, 380, 370);
    }
};

const QStringList kOnePriceReport{"日足で寄引同値S高の翌日の陰陽を調べました。", "前日がストップ高の時は計算に入れていません。", "  ",
                                  "翌日高寄りの場合", "翌日陰線は 1回で100％ 平均値幅は -10円", "翌日同値は 0回で0％", "  ",
                                  "翌日安寄りの場合", "  ", "翌日安は 1回で100％ 平均下げ幅は -2.6％"};

}  // namespace

TEST_F(LimitStudies, OnePriceLimitUpSplitsTheNextBarByItsOpening)
{
    onePriceLimit(1, 150, 380);
    EXPECT_EQ(study(QStringLiteral("寄引同S翌日"), QString()), kOnePriceReport + QStringList{"検索終了"});

    // An unchanged next close after a limit-up that the next bar opened below.
    onePriceLimit(2, 200, 380);
    setBar(2, 201, 370, 380);
    EXPECT_EQ(study(QStringLiteral("寄引同S翌日"), QString()).mid(7),
              (QStringList{"翌日安寄りの場合", "翌日陽線は 1回で100％ 平均値幅は 10円", "翌日同値は 0回で0％", "  ",
                           "翌日安は 1回で50％ 平均下げ幅は -2.6％", "翌日同値は 1回で50％", "検索終了"}));
}

TEST_F(LimitStudies, OnePriceLimitUpCountsOnlyAFreshExactLimitClose)
{
    const QStringList none{"日足で寄引同値S高の翌日の陰陽を調べています。暫く時間がかかります。", "検索終了"};
    struct Case {
        const char *what;
        int32_t twoBack, limit;
    } cases[]{
        {"the second limit close in a row", 220, 380},
        {"a close above the limit price", 300, 381},
    };
    for (const Case &c : cases) {
        build(3, 300);
        onePriceLimit(1, 150, c.limit);
        setBar(1, 148, c.twoBack, c.twoBack);
        bar(1, 149).High = 310;  // bar 149 itself no one-price bar
        EXPECT_EQ(study(QStringLiteral("寄引同S翌日"), QString()), none) << c.what;
    }
}

TEST_F(LimitStudies, UpCandleLimitUpComparesTheBodyWithTheTypedFraction)
{
    // From a close of 250 to the limit 330 over an open of 300: 1.1 times the open exactly.
    setBar(1, 148, 250, 250);
    setBar(1, 149, 300, 330);
    setBar(1, 150, 330, 320);
    const QString opening = QStringLiteral("日足で陽線S高の翌日の陰陽を調べています。暫く時間がかかります。");
    const QString usage = QStringLiteral("EDit1に0.1と入れると終値が始値の1.1倍以上の場合を計算します。");
    EXPECT_EQ(study(QStringLiteral("陽線S高翌日"), QStringLiteral("0.1")), (QStringList{opening, usage}));
    EXPECT_EQ(study(QStringLiteral("陽線S高翌日"), QStringLiteral("0.09")),
              (QStringList{opening, "日足で陽線S高の翌日の陰陽を調べました。", "前日がストップ高の時は計算に入れていません。", "  ",
                           "翌日高寄りの場合", "翌日陰線は 1回で100％ 平均値幅は -10円", "翌日同値は 0回で0％", "  ",
                           "翌日安寄りの場合", "  ", "翌日安は 1回で100％ 平均下げ幅は -3％", usage}));

    memo.lines = {QStringLiteral("kept")};
    EXPECT_EQ(study(QStringLiteral("陽線S高翌日"), QStringLiteral("a")), QStringList{"kept"});
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST_F(LimitStudies, TodaysFirstLimitUpWalksBackWhileTheSidewaysLineHolds)
{
    // Row r of the last 100 is market row 200 + r; the line is flat everywhere.
    pins.columnDefaults[kLineColumn] = 1000;
    const auto limitUp = [&](int entry, int row, int32_t close) { setBar(entry, 200 + row, close, close); };
    limitUp(1, 100, 1300);
    limitUp(1, 45, 1300);  // before the walk's last bar
    limitUp(2, 100, 1300);
    limitUp(2, 80, 1300);
    limitUp(3, 100, 1350);  // above the limit price counts here
    limitUp(3, 80, 1300);
    pin(3, 299, kLineColumn, 1001);  // the line fell into today: the walk stops at once
    EXPECT_EQ(study(QStringLiteral("今日の１S高"), QString()),
              (QStringList{"日足で今日出た１回目のS高の銘柄を調べます。", "7203,トヨタ", "8003,S8003", "検索終了"}));
    EXPECT_EQ(state.calc.CurBar, 100);

    build(3, 99);
    EXPECT_EQ(study(QStringLiteral("今日の１S高"), QString()), QStringList{"日足で今日出た１回目のS高の銘柄を調べます。"});
    EXPECT_EQ(host.messages.last(), FewerDatesMessage(100, 99));
}
