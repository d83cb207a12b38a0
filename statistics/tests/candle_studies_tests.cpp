// The candle-pattern studies on a hand-made market.
#include "statistics/tests/pattern_market.h"
#include "statistics/tests/weekly_edition.h"

using namespace tilm;
using namespace tilm::testing;

namespace {

struct CandleStudies : PatternMarket {
    // A doji with both shadows at `row`, and the next bar's body.
    void doji(int entry, int row, int nextBody)
    {
        setBar(entry, row, 1000, 1000);
        bar(entry, row).Low = 990;
        bar(entry, row).High = 1010;
        setBar(entry, row + 1, 1000, 1000 + nextBody);
    }
    // An up candle with both shadows over a gap above a rising up candle.
    void gapUpCandle(int entry, int row, int nextBody)
    {
        setBar(entry, row - 1, 1000, 1010);
        pin(entry, row - 1, kMa9Column, 1005);
        pin(entry, row - 1, kMa26Column, 1000);
        setBar(entry, row, 1020, 1030);
        bar(entry, row).Low = 1015;
        bar(entry, row).High = 1040;
        setBar(entry, row + 1, 1000, 1000 + nextBody);
    }
};

}  // namespace

TEST_F(CandleStudies, DojiNextBarRoundsTheUpShareAndStopsOnAColourNoNextBarHad)
{
    doji(1, 100, 3);
    doji(1, 110, 4);
    doji(2, 120, -2);
    setBar(3, lastRow(), 1000, 1000);  // a doji on the last bar has no next bar
    bar(3, lastRow()).Low = 990;
    bar(3, lastRow()).High = 1010;
    setBar(3, 200, 1000, 1000);
    bar(3, 200).High = 1010;  // no lower shadow
    setBar(3, 201, 1000, 1050);
    memo.lines = {QStringLiteral("old")};
    EXPECT_EQ(study(QStringLiteral("十字線の翌日"), QStringLiteral("x")),
              (QStringList{"日足で十字線の翌日の陰陽を調べました。", "翌日陽線は 2回で67％ 平均値幅は 3.5円",
                           "翌日陰線は 1回で33％ 平均値幅は -2円", "翌日同値は 0回で0％", "検索終了"}));

    // Only down next bars: the heading, then the divide message.
    setBar(1, 101, 1000, 990);
    setBar(1, 111, 1000, 990);
    EXPECT_EQ(study(QStringLiteral("十字線の翌日"), QString()), QStringList{"日足で十字線の翌日の陰陽を調べました。"});
    EXPECT_EQ(outcome.error, kDivisionByZero);
}

TEST_F(CandleStudies, GapUpCandleNextBarCutsEveryShare)
{
    gapUpCandle(1, 100, 5);
    gapUpCandle(1, 120, 7);
    gapUpCandle(2, 140, -3);
    gapUpCandle(2, 160, 5);
    pin(2, 159, kMa9Column, 1030);  // the close not above the previous 9-bar average
    EXPECT_EQ(study(QStringLiteral("窓空陰線"), QString()),
              (QStringList{"日足で窓空き陰線の翌日の陰陽を調べました。", "翌日陽線は 2回で66％ 平均値幅は 6円",
                           "翌日陰線は 1回で33％ 平均値幅は -3円", "翌日同値は 0回で0％", "検索終了"}));
    // Nothing matched: the opening line alone, and the end.
    pins.cells.clear();
    EXPECT_EQ(study(QStringLiteral("窓空陰線"), QString()),
              (QStringList{"日足で窓空き陰線の翌日の陰陽を調べています。暫く時間がかかります。", "検索終了"}));
}

TEST_F(CandleStudies, UpperShadowComparesTheCloseWithTheAverageInIntegers)
{
    // A down candle (body 50) with an upper shadow of 100 and a lower one of 60, then an up bar.
    const auto shadow = [&](int entry, int row, int32_t ma26) {
        setBar(entry, row, 1350, 1300);
        bar(entry, row).High = 1450;
        bar(entry, row).Low = 1240;
        pin(entry, row, kMa9Column, 2000);
        pin(entry, row, kMa26Column, ma26);
        setBar(entry, row + 1, 1000, 1010);
    };
    shadow(1, 100, 999);
    shadow(2, 100, 1000);  // close exactly 1.3 times the average: not above it
    memo.lines = {QStringLiteral("kept")};
    EXPECT_EQ(study(QStringLiteral("上髭？"), QStringLiteral("0")),
              (QStringList{"kept", "全銘柄で日足での上髭翌日の陰陽を調べました。", "条件に合う件数1  　翌株価陽線確率100%", "検索終了"}));

    memo.lines.clear();
    EXPECT_EQ(study(QStringLiteral("上髭？"), code(2)), (QStringList{"S8002の日足での上髭翌日の陰陽を調べました。", "検索終了"}));
    memo.lines.clear();
    EXPECT_EQ(study(QStringLiteral("上髭？"), QStringLiteral("1234")), QStringList{"0か株価コードをEditに入力してください。"});
}

TEST_F(CandleStudies, HighCloseDropComparesTheTypedPercentExactly)
{
    // Closes of 990 before a bar from 1000 down to `close`, then an up bar.
    const auto drop = [&](int entry, int32_t close) {
        for (int r = 1; r <= lastRow(); ++r)
            setBar(entry, r, 990, 990);
        setBar(entry, 100, 1000, close);
        setBar(entry, 101, 990, 1000);
    };
    drop(1, 994);
    drop(2, 995);
    drop(3, 900);  // the last ordinary stock is not read
    const QString title = QStringLiteral("新高値後の%1%大陰線の翌日は陽線・陰線？の検証結果");
    EXPECT_EQ(study(QStringLiteral("高値大陰線"), QStringLiteral("0.5")),
              (QStringList{title.arg("0.5") + "2", "大陰線数=1  陽線率=100  陰線率=0  同値率=0"}));
    // 994 is exactly 0.6 % below 1000, so not more than that: nothing matched.
    EXPECT_EQ(study(QStringLiteral("高値大陰線"), QStringLiteral("0.6")), QStringList{title.arg("0.6") + "2"});
    EXPECT_EQ(outcome.error, kDivisionByZero);

    for (const char *hint : {"0", ""}) {
        memo.lines = {QStringLiteral("kept")};
        EXPECT_EQ(study(QStringLiteral("高値大陰線"), QString::fromUtf8(hint)), (QStringList{"kept", "陰線の下落率％を入力してください。"}));
    }
    EXPECT_EQ(study(QStringLiteral("高値大陰線"), QStringLiteral("-1")), QStringList{title.arg("-1")});
    EXPECT_TRUE(outcome.error.isEmpty());
}

TEST_F(CandleStudies, MarubozuClassesTheGapOpeningBarItself)
{
    // An up candle closing at its high, then a bar opening above it.
    const auto marubozu = [&](int entry, int row, int32_t close) {
        setBar(entry, row - 1, 990, 1000);
        setBar(entry, row, 1005, close);
    };
    marubozu(1, 151, 1010);
    marubozu(1, 201, 1001);
    marubozu(2, 251, 1005);
    marubozu(3, 104, 1010);  // before bar 105
    EXPECT_EQ(study(QStringLiteral("丸坊主"), QStringLiteral("7203")),
              (QStringList{"丸坊主の高寄りは陽線・陰線？の検証結果  3", "丸坊主数=3  陽線=1  陰線=1", " 陽線=33.3 陰線率=33.3"}));
    EXPECT_EQ(edit1After, "0");

    bars.clear();
    build(3, 300);
    EXPECT_EQ(study(QStringLiteral("丸坊主"), QString()),
              (QStringList{"丸坊主の高寄りは陽線・陰線？の検証結果  3", "丸坊主数=0  陽線=0  陰線=0"}));
    EXPECT_EQ(outcome.error, kDivisionByZero);
}

TEST_F(CandleStudies, ColourSharesCountOnlyTradedBars)
{
    untraded();
    setBar(1, 100, 100, 90);
    setBar(1, 101, 95, 95);
    bar(1, 100).Volume = 10;
    bar(1, 101).Volume = 10;
    // The next close against today's open: a fall.
    EXPECT_EQ(study(QStringLiteral("上下の割合"), QStringLiteral("0")),
              (QStringList{"日足の上げ下げの日数を調べました。", "下げは 1回で100％ 平均値幅は -5円", "前日が出来高０の場合は計算に入れていません"}));
    EXPECT_EQ(study(QStringLiteral("陽線陰線？"), QStringLiteral("0")),
              (QStringList{"日足の陰陽を調べました。", "陰線は 1回で50％ 平均値幅は -10円", "同値は 1回で50％"}));

    bar(1, 101).Volume = 0;
    EXPECT_EQ(study(QStringLiteral("上下の割合"), QStringLiteral("1")),
              QStringList{"日足で上げ下げの日数を調べています。暫く時間がかかります。"});

    memo.lines = {QStringLiteral("kept")};
    EXPECT_EQ(study(QStringLiteral("陽線陰線？"), QStringLiteral("x")), QStringList{"kept"});
    EXPECT_FALSE(outcome.error.isEmpty());
}

TEST_F(CandleStudies, GapFillFieldForms)
{
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("5")), QStringList{"0か株価コードをEditに入力してください。"});
    memo.lines = {QStringLiteral("kept")};
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("0")),
              (QStringList{"kept", "全銘柄の時、2年前までのチェックでは　0.002　 のように入力してください。"}));
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("0.00x")), (QStringList{"kept", "全銘柄の時、2年前までのチェックでは　0.002　 のように入力してください。"}));
    EXPECT_FALSE(outcome.error.isEmpty());

    build(3, 400);
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("0.002")),
              (QStringList{"日足の窓埋めの検証結果  1", "1983年以前の株価データはありません。"}));
    build(3, 494);  // 2 x 246 bars before the last leaves bar 2
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("0.002")).mid(1),
              (QStringList{"2年前までの窓の窓埋めの状況を調べました。", "窓空き数=0  成功数=0"}));
    EXPECT_EQ(outcome.error, kDivisionByZero);
}

TEST_F(CandleStudies, GapFillCountsTheBarsToFillAndListsTheOpenGapsOfOneStock)
{
    // An up gap at 100 filled by bar 103, an up gap at 290 never filled, a down
    // gap on the last bar (counted, not searched).
    setBar(1, 100, 1010, 1020);
    setBar(1, 101, 1020, 1020);
    setBar(1, 102, 1020, 1020);
    setBar(1, 103, 1020, 1000);
    for (int r = 290; r < lastRow(); ++r)
        setBar(1, r, 1100, 1100);
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("7203")),
              (QStringList{"日足の窓埋めの検証結果  1", date(290) + ",1000", "7203の窓埋めの状況を調べました。",
                           "窓空き数=3  成功数=1", " 成功率=33.3％ 平均日数=3"}));
    // Over all stocks (0.1 year: up to 25 bars before the last) nothing is listed;
    // a down gap at 150 filled by the next bar, which is an up gap never filled.
    setBar(2, 150, 900, 900);
    EXPECT_EQ(study(QStringLiteral("窓埋め"), QStringLiteral("0.0001")),
              (QStringList{"日足の窓埋めの検証結果  3", "0.1年前までの窓の窓埋めの状況を調べました。", "窓空き数=3  成功数=2",
                           " 成功率=66.6％ 平均日数=2"}));
}

// The gaps of every stock and their first fillers by the plain scan: every bar
// after the gap up to the one before the last; the open gaps listed for one stock.
TEST_F(WeeklyEdition, GapFillAgreesWithThePlainScanOnAnyThreads)
{
    const int curDay = state.dates.DateCount;
    const auto plainScan = [&](const std::vector<int> &entries, int last, QStringList &listed) {
        const bool one = entries.size() == 1;
        int64_t gaps = 0, filled = 0, bars = 0;
        CalcContext c;
        for (const int entry : entries) {
            ASSERT_EQ(LoadStockBars(state, c, entry, curDay, curDay), curDay);
            for (int j = 2; j <= last; ++j) {
                const bool up = c.high(j - 1) > 0 && c.high(j - 1) < c.low(j);
                const bool down = c.high(j - 1) > 0 && c.high(j) < c.low(j - 1);
                if (!up && !down)
                    continue;
                ++gaps;
                int filler = 0;
                for (int i = j + 1; i <= curDay - 1 && filler == 0; ++i)
                    if (up ? c.low(i) <= c.high(j - 1) : c.high(i) >= c.low(j - 1))
                        filler = i;
                if (filler > 0) {
                    ++filled;
                    bars += filler - j;
                } else if (one && j <= curDay - 2) {
                    listed.append(c.date(j) + "," + QString::number(up ? c.high(j - 1) : c.low(j - 1)));
                }
            }
        }
        listed.append("窓空き数=" + QString::number(gaps) + "  成功数=" + QString::number(filled));
        listed.append(" 成功率=" + NumberText(double(filled) * 100 / double(gaps)).left(4) + "％ 平均週数=" +
                      NumberText(double(bars) / double(filled)).left(4));
    };

    std::vector<int> all;
    for (int i = 1; i <= state.registered.StockCount - 3; ++i)
        all.push_back(i);
    QStringList expected;
    plainScan(all, curDay - 2 * 52, expected);
    ASSERT_GT(expected.size(), 1);
    for (const int threads : {1, 4}) {
        const QStringList memo = memoOf(QStringLiteral("窓埋め"), QStringLiteral("0.002"), threads);
        ASSERT_EQ(memo.size(), 4) << threads;
        EXPECT_EQ(memo[0], "週足の窓埋めの検証結果  " + QString::number(all.size()));
        EXPECT_EQ(memo[1], "2年前までの窓の窓埋めの状況を調べました。");
        EXPECT_EQ(memo.mid(2), expected) << threads;
    }

    // One stock lists its open gaps in date order.
    const QString code = state.registered.StockCodes[3];
    expected.clear();
    plainScan({3}, curDay, expected);
    expected.insert(expected.size() - 2, code + "の窓埋めの状況を調べました。");
    const QStringList memo = memoOf(QStringLiteral("窓埋め"), code, 0);
    EXPECT_EQ(memo.mid(1), expected);
}
