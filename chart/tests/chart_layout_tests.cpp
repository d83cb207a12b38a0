// The chart's layout step: scales, which bars, which colours, which captions,
// checked on hand-made bar tables without a screen.
#include "core/calc_context.h"
#include "chart/chart_layout.h"
#include "chart/named_quantities.h"
#include "core/program_state.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tilm;

namespace {

using C = ChartColour;

// A state showing `v` bars of a loaded stock, entry 1 of 4.
struct LayoutFixture : ::testing::Test {
    ProgramState state;
    CalcContext ctx;

    void SetUp() override
    {
        state.folders.EditionName = QStringLiteral("TilmII");
        state.chart.VisibleBars = 26;
        state.chart.ChartVolumeColumn = 1;
        state.chart.IchiwariFlag = 1;
        state.chart.SidewaysLineSwitch = QStringLiteral("1");
        state.registered.StockCount = 4;
        state.registered.resize(14);
        state.registered.StockNames[1] = QStringLiteral("トヨタ自動車株式会社");
        state.registered.StockCodes[1] = QStringLiteral("7203");
    }

    // n rows, one a `step` days apart from `first`, every price `price`, volume 1,000.
    void load(int n, QDate first, int step, int32_t price = 1000)
    {
        ctx.resetRows(n + 210);
        ctx.BarCount = n;
        ctx.CurBar = n;
        for (int r = 1; r <= n; ++r) {
            ctx.bars.BarDates[r] = first.addDays(qint64(r - 1) * step).toString(QStringLiteral("yyyyMMdd"));
            ctx.bars.BarFlags[r] = 1;
            for (int c = 1; c <= 4; ++c)
                ctx.IntRef(r, c) = price;
            ctx.VolRef(r, 1) = 1000;
        }
    }

    ChartPicture layout(bool loaded = true) { return LayoutChart(state, ctx, 1, loaded); }

    // Green vertical lines from the volume base to the top: the month lines.
    static std::vector<int> monthLines(const ChartPicture &p)
    {
        std::vector<int> xs;
        for (const ChartItem &i : p.items) {
            if (i.kind == ChartItem::Kind::Line && i.pen == C::Green && i.y1 == 500 && i.y2 == 30 && i.x1 == i.x2)
                xs.push_back(i.x1);
        }
        return xs;
    }
    static int count(const ChartPicture &p, ChartItem::Kind kind, C pen)
    {
        return int(std::count_if(p.items.begin(), p.items.end(),
                                 [&](const ChartItem &i) { return i.kind == kind && i.pen == pen; }));
    }
    static QString text(const ChartPicture &p, const QString &prefix)
    {
        const auto found = p.textsStartingWith(prefix);
        return found.empty() ? QStringLiteral("<none>") : found.front()->text;
    }
};

}  // namespace

TEST(ChartScales, BaseRoundsTheLowestLowDownBySize)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {10000, 10000}, {9999, 9000}, {99, 90}, {1000, 1000}, {150, 100}, {23456, 20000}, {5, 0}};
    for (const auto &[low, base] : cases)
        EXPECT_EQ(PriceBase(low), base) << low;
}

TEST(ChartScales, PitchSteps)
{
    // Range above the base -> yen per pixel on 350 pixels.
    const std::pair<double, double> cases[] = {
        {350, 1},   {351, 2},    {875, 4},   {3150, 10}, {700, 4},   {1050, 4},  {3500, 12},
        {3501, 20}, {35000, 110}, {35001, 200}, {140, 0.4}, {141, 1},   {70, 0.2},
        {36, 0.2},  {35, 0.1},   {0, 0.1},   {-100, 0.1}};
    for (const auto &[range, pitch] : cases)
        EXPECT_DOUBLE_EQ(PricePitch(range), pitch) << range;
}

TEST(ChartScales, VisibleBarsFollowTheWidthAndNeverDropBelowOneGroup)
{
    EXPECT_EQ(VisibleBarsForWidth(779), 130);
    EXPECT_EQ(VisibleBarsForWidth(1039), 182);
    EXPECT_EQ(VisibleBarsForWidth(250), 26);
    EXPECT_EQ(VisibleBarsForWidth(249), 26);
    EXPECT_EQ(VisibleBarsForWidth(100), 26);
    EXPECT_EQ(VisibleBarsForWidth(0), 26);
}

TEST(ChartColours, SignCodesChooseTheVolumeBarColour)
{
    struct Case {
        int32_t sign, ma9, ma26;
        bool baseBuy;
        C colour;
    };
    const Case cases[] = {
        {19500, 100, 200, true, C::Blue},    {19500, 100, 200, false, C::Yellow}, {19500, 200, 100, false, C::White},
        {6, 0, 0, false, C::Red},            {3001, 0, 0, false, C::Purple},      {25000, 0, 0, false, C::Teal},
        {1, 100, 200, false, C::White},      {2, 100, 200, false, C::White},      {9, 100, 200, false, C::White},
        {10001, 0, 0, false, C::Blue},       {19199, 0, 0, false, C::Blue},       {19200, 100, 200, false, C::Yellow},
        {19999, 0, 0, true, C::Blue},        {20001, 0, 0, false, C::Teal},       {29899, 0, 0, false, C::Teal},
        {29900, 100, 200, false, C::Yellow}, {0, 100, 100, false, C::White},      {10000, 100, 200, false, C::Yellow}};
    for (const Case &c : cases)
        EXPECT_EQ(SignColour(c.sign, c.ma9, c.ma26, c.baseBuy), c.colour) << c.sign << " " << c.baseBuy;
}

TEST_F(LayoutFixture, WeeklyChartsDrawMonthLinesInJanuaryAndJulyOnlyAndNoneUnderTheGrid)
{
    // 26 weeks from the first Friday of 2023: the new months Feb .. Jul.
    state.barKind.DailyFlag = 0;
    state.barKind.CalcMode = 0;
    load(60, QDate(2023, 1, 6), 7);
    const int firstShownRow = 60 - 26 + 1;
    std::vector<int> expected;
    for (int j = 1; j <= 26; ++j) {
        const int r = firstShownRow + j - 1;
        const QString month = ctx.date(r).mid(4, 2);
        if (month != ctx.date(r - 1).mid(4, 2) && (month == "01" || month == "07"))
            expected.push_back(120 + 5 * j - 5);
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(monthLines(layout()), expected);

    state.chart.ChartGridFlag = QStringLiteral("1");
    EXPECT_TRUE(monthLines(layout()).empty());

    // Daily charts draw a line at every new month.
    state.chart.ChartGridFlag.clear();
    state.barKind.DailyFlag = 1;
    state.barKind.CalcMode = 1;
    load(200, QDate(2023, 1, 2), 1);
    const std::vector<int> daily = monthLines(layout());
    EXPECT_EQ(daily.size(), 1u);  // 26 days from 2023-06-25 cross into July once
}

TEST_F(LayoutFixture, GridLinesStandEvery26Bars)
{
    state.chart.VisibleBars = 130;
    state.chart.ChartGridFlag = QStringLiteral("1");
    load(200, QDate(2023, 1, 2), 1);
    std::vector<int> xs;
    for (const ChartItem &i : layout().items) {
        if (i.kind == ChartItem::Kind::Line && i.pen == C::Black && i.x1 == i.x2 && i.y1 == 500 && i.y2 == 30 &&
            i.x1 != 120 && i.x1 != 770)
            xs.push_back(i.x1);
    }
    EXPECT_EQ(xs, (std::vector<int>{250, 380, 510, 640}));
}

TEST_F(LayoutFixture, VolumeBarsTakeTheSignColourAndScaleToTheLargest)
{
    load(60, QDate(2023, 1, 2), 1);
    ctx.VolRef(60, 1) = 2000;  // the largest shown volume: 59 pixels
    ctx.IntRef(60, 12) = 6;
    ctx.IntRef(59, 12) = 25000;
    ctx.VolRef(58, 1) = 0;     // no bar at all
    std::vector<ChartItem> bars;
    for (const ChartItem &i : layout().items) {
        if (i.kind == ChartItem::Kind::Rect && i.y1 == 500)
            bars.push_back(i);
    }
    ASSERT_EQ(bars.size(), 25u);
    EXPECT_EQ(bars.back().x1, 120 + 5 * 26 - 5);
    EXPECT_EQ(bars.back().y2, 500 - 59);
    EXPECT_EQ(bars.back().fill, C::Red);
    EXPECT_EQ(bars[bars.size() - 2].fill, C::Teal);
    EXPECT_EQ(bars.front().y2, 471);  // 1,000 of 2,000: RoundHalfAway(500 - 29.5)
}

TEST_F(LayoutFixture, CandlesAverageSegmentsAndPanes)
{
    load(60, QDate(2023, 1, 2), 1, 1000);
    for (int r = 1; r <= 60; ++r) {
        ctx.IntRef(r, 6) = 1010;  // MA9
        ctx.IntRef(r, 7) = 990;   // MA26
    }
    // The newest bar falls: open 1,100, close 1,000, high 1,120, low 980.
    ctx.IntRef(60, 1) = 1100;
    ctx.IntRef(60, 2) = 1120;
    ctx.IntRef(60, 3) = 980;
    const ChartPicture p = layout();
    // Base 900 (lowest low 980), range 220: pitch 1.
    EXPECT_EQ(p.captions.pitch, "Pitch=1");
    const int x = 120 + 5 * 26;
    auto at = [&](int x1, int y1, int x2, int y2) {
        return std::find_if(p.items.begin(), p.items.end(), [&](const ChartItem &i) {
            return i.x1 == x1 && i.y1 == y1 && i.x2 == x2 && i.y2 == y2;
        });
    };
    const auto body = at(x - 5, 380 - 200, x, 380 - 100);
    ASSERT_NE(body, p.items.end());
    EXPECT_EQ(body->kind, ChartItem::Kind::Rect);
    EXPECT_EQ(body->fill, C::Red);
    const auto wick = at(x - 3, 380 - 220, x - 3, 380 - 80);
    ASSERT_NE(wick, p.items.end());
    // Flat bars are drawn as red lines (close = open).
    EXPECT_NE(at(x - 10, 280, x - 5, 280), p.items.end());
    EXPECT_EQ(at(x - 10, 280, x - 5, 280)->pen, C::Red);
    // Red MA26 and green MA9 between the last two bars.
    EXPECT_EQ(at(x - 8, 380 - 90, x - 3, 380 - 90)->pen, C::Red);
    EXPECT_EQ(at(x - 8, 380 - 110, x - 3, 380 - 110)->pen, C::Green);
    // The captions give the shown bar's values.
    EXPECT_EQ(text(p, "Now="), "Now=1000");
    EXPECT_EQ(text(p, "Max="), "Max=1120");
    EXPECT_EQ(text(p, "Min="), "Min=980");
    EXPECT_EQ(text(p, "5Av="), "5Av=1010");
    EXPECT_EQ(text(p, "25A="), "25A=990");
    ctx.AvgLengthFlag = 9;
    EXPECT_EQ(text(layout(), "9Av="), "9Av=1010");
    // No sideways line, "1wr=" or "THS=" in this edition.
    EXPECT_EQ(text(p, "1wr="), "<none>");
    EXPECT_EQ(text(p, "THS="), "<none>");
}

TEST_F(LayoutFixture, RowsBelow28AndBarsWithoutTradesGetNoSegmentsOrCandles)
{
    load(26, QDate(2023, 1, 2), 1);
    for (int r = 1; r <= 26; ++r) {
        ctx.IntRef(r, 6) = 1000 + r;
        ctx.IntRef(r, 7) = 1000 - r;
    }
    ctx.IntRef(26, 1) = 0;  // no trade on the newest bar
    const ChartPicture p = layout();
    for (const ChartItem &i : p.items) {
        const bool segment = i.kind == ChartItem::Kind::Line && i.x2 - i.x1 == 5 && i.y1 != i.y2;
        EXPECT_FALSE(segment && (i.pen == C::Green || i.pen == C::Red)) << i.x1 << "," << i.y1;
        EXPECT_FALSE(i.x1 == 120 + 5 * 26 - 3 && i.kind == ChartItem::Kind::Line) << "a wick on the untraded bar";
    }
}

TEST_F(LayoutFixture, ZeroDivisorsShowPlaceholdersInsteadOfFailing)
{
    // A flat MACD has no range: no MACD segments. The index entries' share of
    // traded stocks with no traded count reads "---".
    state.folders.EditionName = QStringLiteral("VoskI");
    load(60, QDate(2023, 1, 2), 1);
    for (int r = 1; r <= 60; ++r) {
        ctx.IntRef(r, 6) = 1000;
        ctx.IntRef(r, 7) = 1000;
    }
    state.dates.TradedCount.assign(100, 0);
    const ChartPicture p = LayoutChart(state, ctx, 4, true);
    for (const ChartItem &i : p.items)
        EXPECT_FALSE(i.kind == ChartItem::Kind::Line && i.pen == C::Yellow && i.y1 >= 380 && i.y1 <= 440);
    EXPECT_EQ(text(p, "THS="), "THS=---,---");
    state.dates.TradedCount.assign(100, 50);
    ctx.VolRef(60, 3) = 10;
    ctx.VolRef(60, 4) = 5;
    EXPECT_EQ(text(LayoutChart(state, ctx, 4, true), "THS="), "THS=20,10");
}

TEST_F(LayoutFixture, SidewaysLineStepsWithTicksInItsEditions)
{
    state.folders.EditionName = QStringLiteral("VoskI");
    load(60, QDate(2023, 1, 2), 1);
    for (int r = 1; r <= 60; ++r)
        ctx.IntRef(r, 8) = 1000;
    ctx.IntRef(60, 8) = 1300;  // three tenths up: ticks at 1,100 and 1,200
    const ChartPicture p = layout();
    const int x = 120 + 5 * 26;
    int ticks = 0;
    for (const ChartItem &i : p.items) {
        if (i.pen == C::Blue && i.x1 == x - 5 && i.x2 == x - 2)
            ++ticks;
    }
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(text(p, "1wr="), "1wr=1300");
    state.chart.IchiwariFlag = 0;
    const ChartPicture off = layout();
    EXPECT_EQ(text(off, "1wr="), "<none>");
    // A three-line step for each bar after the first, and the two ticks.
    EXPECT_EQ(count(p, ChartItem::Kind::Line, C::Blue) - count(off, ChartItem::Kind::Line, C::Blue), 25 * 3 + 2);
}

TEST_F(LayoutFixture, CaptionsAndButtonsOfTheShownBar)
{
    load(300, QDate(2023, 11, 1), 1);
    ctx.IntRef(300, 12) = 12345;
    ctx.IndRef(300, 1) = 55;
    ctx.IndRef(300, 10) = 1.27;
    ctx.IndRef(300, 11) = 0.1;
    state.ruleParams.RestrictOn = 1;
    const ChartPicture p = layout();
    EXPECT_EQ(p.captions.name, "トヨタ自動車株式7203");
    EXPECT_EQ(p.captions.number, "1");
    EXPECT_EQ(p.captions.sign, "12345");
    EXPECT_EQ(p.captions.kind, "D1");
    EXPECT_EQ(p.captions.date, "Today=" + ctx.date(300));
    // 2023-11-01 + 299 days is 2024-08-26: the rows of 2024 up to it.
    EXPECT_EQ(p.captions.year, "sb=" + QString::number(QDate(2024, 1, 1).daysTo(QDate(2024, 8, 26)) + 1));
    EXPECT_EQ(text(p, "RSI="), "RSI=55");
    EXPECT_EQ(text(p, "MAR="), "MAR=1.1");
    EXPECT_EQ(text(p, "RestrictOn"), "RestrictOn");
    EXPECT_EQ(p.textsStartingWith("RestrictOn").front()->pen, C::Red);
    EXPECT_EQ(text(p, "Pre="), "<none>");
    state.chart.PreLineFlag = 1;
    EXPECT_EQ(text(layout(), "Pre="), "Pre=0");
}

TEST_F(LayoutFixture, AStockWhoseBarsDidNotLoadShowsANoticeAndNoValues)
{
    load(60, QDate(2023, 1, 2), 1);  // the tables of another stock
    const ChartPicture p = layout(false);
    EXPECT_FALSE(p.loaded);
    EXPECT_EQ(text(p, kBarsNotLoadedText), kBarsNotLoadedText);
    EXPECT_EQ(text(p, "Now="), "<none>");
    EXPECT_EQ(text(p, "RSI="), "<none>");
    EXPECT_EQ(p.captions.name, "トヨタ自動車株式7203");
    EXPECT_EQ(p.captions.sign, "");
    EXPECT_EQ(std::count_if(p.items.begin(), p.items.end(),
                            [](const ChartItem &i) { return i.kind == ChartItem::Kind::Rect; }),
              0);
}

// An empty drive: no stock, no dates, nothing loaded. Nothing shows that could
// pass for a figure of a stock (no "-1" on the stock button, no notice about a
// stock's bars, no zeros for the named quantities); the captions keep only
// their own words.
TEST_F(LayoutFixture, AnEmptyDriveShowsNoFigures)
{
    state.registered.StockCount = 0;
    for (const int stock : {-1, 0, 1}) {
        const ChartPicture p = LayoutChart(state, ctx, stock, false);
        EXPECT_EQ(p.captions.number, "") << stock;
        EXPECT_EQ(p.captions.name, "") << stock;
        EXPECT_EQ(p.captions.sign, "");
        EXPECT_EQ(p.captions.pitch, "Pitch=");
        EXPECT_EQ(p.captions.date, "Today=");
        EXPECT_EQ(p.captions.year, "sb=");
        EXPECT_TRUE(p.textsStartingWith(QString()).empty()) << stock << " " << text(p, QString()).toStdString();
    }
    EXPECT_EQ(NamedQuantityLines(state, ctx), QStringList());
}

TEST_F(LayoutFixture, TrendLinesAreDrawnLast)
{
    load(60, QDate(2023, 1, 2), 1);
    state.chart.TrendLines[1] = {130, 100, 300, 200};
    state.chart.TrendLines[2] = {140, 150, 310, 250};
    const ChartPicture p = layout();
    const auto &items = p.items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 3].x1, 130);
    EXPECT_EQ(items[items.size() - 2].x1, 140);
    EXPECT_EQ(items.back().x2, 770);  // the base line closes the picture
}

TEST_F(LayoutFixture, TheYearCountStartsBeforeATrialBar)
{
    load(40, QDate(2023, 12, 22), 1);
    ctx.bars.BarDates[40] = QStringLiteral("nissoku");
    // Rows 11..39 are of 2024; the trial bar counts with them.
    EXPECT_EQ(BarsSinceYearBegan(ctx, 40), 30);
    load(40, QDate(2024, 1, 1), 1);
    EXPECT_EQ(BarsSinceYearBegan(ctx, 40), 0);
}
