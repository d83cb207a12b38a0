#include "calc/bar_loaders.h"
#include "core/calc_context.h"
#include "calc/calc_driver.h"
#include "calc/indicators.h"
#include "core/sign_priority.h"
#include "core/tests/test_edition.h"
#include "core/work_settings.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "rules/daily/daily_rules.h"
#include "rules/weekly/weekly_rules.h"

#include <functional>
#include <limits>
#include <thread>

using namespace tilm;
using namespace tilm::testing;

namespace {

// Bars that move: a saw of closes with highs and lows around them and varying volume.
std::vector<TBarRecord> MovingBars(int count, int32_t base)
{
    std::vector<TBarRecord> bars;
    for (int r = 1; r <= count; ++r) {
        const int32_t close = base + (r * 37) % 101 - 50 + r / 3;
        bars.push_back(TBarRecord{(20000000 + r) * 10 + 1, close - 3, close + 9, close - 8, close, close,
                                  float(1000 + (r * 53) % 700), 0, 0});
    }
    return bars;
}

struct Driver : EditionFixture {
    void writeDays(int count)
    {
        QStringList lines{QString::number(count)};
        for (int r = 1; r <= count; ++r)
            lines.append(QStringLiteral("%1,1,100").arg(20000000 + r));
        WriteCp932Lines(path("DaysData/Days.dat"), lines);
    }
    void writeList(const QString &relative, int count)
    {
        QStringList lines{QString::number(count)};
        for (int r = 1; r <= count; ++r)
            lines.append(QStringLiteral("%1,5,100").arg(20000000 + r));
        WriteCp932Lines(path(relative), lines);
    }
    void useMode(int mode)
    {
        state.barKind.CalcMode = mode;
        state.barKind.DailyFlag = mode == 0 || mode == -1 ? 0 : 1;
    }
};

}  // namespace

TEST_F(Driver, BarKindTextsSelectTheirModes)
{
    writeDays(5);
    writeList("WeekData/Week.dat", 3);
    writeList("MonthData/Month.dat", 2);
    struct Case {
        const char *text;
        int mode;
        int dailyFlag;
        int curDay;
    };
    for (const Case c : {Case{"D2", 2, 1, 5}, Case{"D0", 0, 0, 3}, Case{"D1", 1, 1, 5}, Case{"W", 0, 0, 3},
                         Case{"M", -1, 0, 2}}) {
        EXPECT_TRUE(ParseBarKindText(state, c.text)) << c.text;
        EXPECT_EQ(state.barKind.BarKindOk, 1);
        EXPECT_EQ(state.barKind.CalcMode, c.mode) << c.text;
        EXPECT_EQ(state.barKind.DailyFlag, c.dailyFlag) << c.text;
        EXPECT_EQ(state.dates.CurDay, c.curDay) << c.text;
    }
    EXPECT_FALSE(ParseBarKindText(state, "X"));
    EXPECT_EQ(state.barKind.BarKindOk, 0);
    EXPECT_EQ(state.barKind.CalcMode, -1);
    EXPECT_EQ(state.dates.DateCount, 2);
    EXPECT_THROW(ParseBarKindText(state, "Dx"), PlatformError);
    EXPECT_EQ(state.barKind.CalcMode, -1);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(Driver, EverySwitchLoadsItsListAndSavesSettingsAndPriorities)
{
    writeDays(5);
    writeList("WeekData/Week.dat", 3);
    state.settings.ScanMinClose = 450;

    useMode(3);
    EXPECT_TRUE(SelectBarKind(state));
    EXPECT_EQ(state.barKind.RuleModuleName, "qemt");
    EXPECT_EQ(state.priority.SignPriorityCount, 20000);
    EXPECT_EQ(state.priority.SignPrioritySplit, 10000);
    EXPECT_DOUBLE_EQ(state.ruleParams.BreadthBuyRatio, 0.22);
    EXPECT_DOUBLE_EQ(state.ruleParams.BreadthSellRatio, 0.2);
    EXPECT_EQ(state.dates.CurDay, 5);
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), QStringList{"0,450,1000,Yahoo,19830101,3,2"});
    const QStringList qemt = ReadCp932Lines(path("Zaimu/PWQemtDiskH.txt"));
    ASSERT_EQ(qemt.size(), 1);
    EXPECT_EQ(qemt[0].count(','), 19999);  // the default order of a set without a file yet

    useMode(0);
    EXPECT_TRUE(SelectBarKind(state));
    EXPECT_EQ(state.barKind.RuleModuleName, "");
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_EQ(state.dates.CurDay, 3);
    EXPECT_EQ(ReadCp932Lines(WorkSettingsPath(state)), QStringList{"0,450,1000,Yahoo,19830101,0,2"});
    EXPECT_TRUE(QFile::exists(path("Zaimu/PWVoskDiskH.txt")));

    // The monthly list is missing: reported, the weekly mode and list stay, and the caller is told.
    useMode(-1);
    EXPECT_FALSE(SelectBarKind(state));
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.barKind.DailyFlag, 0);
    EXPECT_EQ(host.messages, QStringList{path("MonthData/Month.dat") + "が見つかりません"});
    EXPECT_EQ(state.dates.DateCount, 3);
    EXPECT_EQ(state.dates.CurDay, 3);
}

// A switch whose date list is refused changes nothing: the mode in force, its list
// and every table stay, and neither the settings line nor a priority file is
// written (a writer would otherwise put the old kind's dates into the new kind's
// files).
TEST_F(Driver, ARefusedListLeavesTheModeItsListAndEveryTableAsTheyWere)
{
    writeList("WeekData/Week.dat", 3);
    writeDays(5);
    QStringList days = ReadCp932Lines(path("DaysData/Days.dat"));
    days[3] = "2000010x,1,100";
    WriteCp932Lines(path("DaysData/Days.dat"), days);
    useMode(0);
    ASSERT_TRUE(SelectBarKind(state));
    state.priority.SignPriority[7] = 4242;  // a change not yet saved
    state.dates.CurDay = 2;
    const ProgramState before = state;
    const QByteArray settings = ReadBytes(WorkSettingsPath(state));
    const QByteArray weekly = ReadBytes(path("Zaimu/PWVoskDiskH.txt"));

    for (const char *text : {"D1", "D3"}) {
        host.messages.clear();
        EXPECT_FALSE(ParseBarKindText(state, text)) << text;
        EXPECT_EQ(state.barKind.BarKindOk, 1);
        EXPECT_EQ(host.messages, QStringList{path("DaysData/Days.dat") + " の 4 行目が壊れています: 2000010x,1,100"});
        EXPECT_EQ(state.barKind.CalcMode, 0) << text;
        EXPECT_EQ(state.barKind.DailyFlag, 0);
        EXPECT_EQ(state.barKind.RuleModuleName, before.barKind.RuleModuleName);
        EXPECT_EQ(state.dates.DateCount, 3);
        EXPECT_EQ(state.dates.CurDay, 2);
        EXPECT_EQ(state.dates.DateTexts, before.dates.DateTexts);
        EXPECT_TRUE(state.dates.ListRead);
        EXPECT_EQ(state.dates.ListFile, path("WeekData/Week.dat"));
        EXPECT_EQ(state.priority.SignPriority, before.priority.SignPriority);
        EXPECT_EQ(ReadBytes(WorkSettingsPath(state)), settings);
        EXPECT_EQ(ReadBytes(path("Zaimu/PWVoskDiskH.txt")), weekly);
        EXPECT_FALSE(QFile::exists(path("Zaimu/PWDiviDiskH.txt")));
        EXPECT_FALSE(QFile::exists(path("Zaimu/PWQemtDiskH.txt")));
    }

    // The kind in force selected again from a file damaged since: its list in
    // memory no longer is the file's, so the writers stop.
    WriteCp932Lines(path("WeekData/Week.dat"), {"5"});
    EXPECT_FALSE(ParseBarKindText(state, "W"));
    EXPECT_EQ(state.barKind.CalcMode, 0);
    EXPECT_EQ(state.dates.DateCount, 3);
    EXPECT_FALSE(state.dates.ListRead);
}

// A mode without a rule set of its own (D4 and above) uses the weekly set's
// priority file name, but never writes the table of the set in force over it.
TEST_F(Driver, AModeWithoutARuleSetWritesNoPriorityFile)
{
    writeDays(5);
    writeList("WeekData/Week.dat", 3);
    useMode(0);
    ASSERT_TRUE(SelectBarKind(state));
    const QByteArray weekly = ReadBytes(path("Zaimu/PWVoskDiskH.txt"));
    useMode(1);
    ASSERT_TRUE(SelectBarKind(state));
    state.priority.SignPriority[2] = 4242;
    EXPECT_TRUE(ParseBarKindText(state, "D7"));
    EXPECT_EQ(state.barKind.CalcMode, 7);
    EXPECT_EQ(ReadBytes(path("Zaimu/PWVoskDiskH.txt")), weekly);
}

TEST_F(Driver, OtherEditionsRunNoDailyRuleSet)
{
    writeDays(5);
    state.folders.EditionName = "VoskI";
    useMode(3);
    SelectBarKind(state);
    EXPECT_EQ(state.barKind.RuleModuleName, "");
    EXPECT_EQ(state.priority.SignPriorityCount, 2000);  // no initialisation ran
    EXPECT_EQ(RuleSetBarOf(state), nullptr);

    struct Case {
        const char *edition;
        int mode, dailyFlag;
        RuleSetBar bar;
    };
    for (const Case c : {Case{"TilmII", 1, 1, DiviSubCalBar}, Case{"TilmI", 2, 1, DaysSubCalBar},
                         Case{"TilmII", 3, 1, QemtSubCalBar}, Case{"TilmII", 4, 1, nullptr},
                         Case{"VoskI", 1, 1, nullptr}, Case{"VoskI", 0, 0, VoskSubCalBar},
                         Case{"VoskI", -1, 0, MonthSubCalBar}, Case{"TilmII", 2, 0, VoskSubCalBar}}) {
        state.folders.EditionName = c.edition;
        state.barKind.CalcMode = c.mode;
        state.barKind.DailyFlag = c.dailyFlag;
        EXPECT_EQ(RuleSetBarOf(state), c.bar) << c.edition << " " << c.mode;
    }
}

TEST_F(Driver, AWholeLoadComputesRows105OnwardsAndAStepRunsRightAfterItsBarsIndicators)
{
    registerCodes({"1301", "1302"});
    writeDailyFile("1301", MovingBars(300, 1000));
    writeDailyFile("1302", MovingBars(104, 1000));
    CalcContext ctx;

    // Fewer than 105 bars: nothing is computed.
    ASSERT_EQ(LoadStockBars(state, ctx, 2, 104, 104), 104);
    for (int r = 0; r <= 105; ++r)
        for (int c = 1; c <= 41; ++c)
            ASSERT_EQ(ctx.ind(r, c), 0) << r << "," << c;
    EXPECT_EQ(ctx.CurBar, 0);

    // A recording step: it marks each call's order and whether bar K's indicators,
    // and not yet bar K+1's, were there when it ran.
    ASSERT_EQ(LoadStockBarsFrom(state, ctx, 1, 0, 200), 200);
    ctx.BarCount = 200;
    CalcBarsWith(state, ctx, 105, [](const ProgramState &, CalcContext &c, int K) {
        c.IndRef(K, 41) = ++c.KKE4;
        c.IndRef(K, 40) = c.ind(K, 1) == c.RSI && c.ind(K, 10) == c.MACD && c.ind(K, 20) != 0 && c.ind(K + 1, 10) == 0;
    });
    for (int K = 1; K <= 200; ++K) {
        EXPECT_EQ(ctx.ind(K, 41), K >= 105 ? K - 104 : 0) << K;
        EXPECT_EQ(ctx.ind(K, 40), K >= 105 ? 1 : 0) << K;
    }
    EXPECT_EQ(ctx.ind(201, 41), 0);

    // In a "Tilm" edition the daily step leaves bar K's prices for bar K+1's indicators.
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 300, 260), 260);
    EXPECT_EQ(ctx.CurBar, 260);
    EXPECT_EQ(ctx.AS4, ctx.close(260));
    EXPECT_EQ(ctx.AL2, ctx.high(259));
    CalcContext check;
    ASSERT_EQ(LoadStockBarsFrom(state, check, 1, 40, 260), 260);
    check.BarCount = 260;
    check.AS2 = ctx.high(199), check.AS3 = ctx.low(199), check.AS4 = ctx.close(199);
    check.AL2 = ctx.high(198), check.AL3 = ctx.low(198), check.AL4 = ctx.close(198);
    for (int K = 180; K <= 199; ++K)
        for (int c : {5, 6, 7, 19, 20})
            check.IndRef(K, c) = ctx.ind(K, c);
    CalcDmi14(check, 200);
    CalcStochastic9(check, 200);
    // D1's step then writes its limit-day ages into columns 6 and 7 of bar K and
    // the low after the window high into 19 and 20, which the next bars' sums read.
    for (int c : {5, 8, 21})
        EXPECT_DOUBLE_EQ(check.ind(200, c), ctx.ind(200, c)) << c;
    EXPECT_EQ(ctx.ind(260, 6), ctx.STK);  // the rule variables are those of the last bar
    EXPECT_EQ(ctx.ind(260, 20), ctx.ABT);
}

TEST_F(Driver, OutsideTilmEditionsADailyModeComputesIndicatorsAndNoSigns)
{
    registerCodes({"1301"});
    writeDailyFile("1301", MovingBars(300, 1000));
    WriteBytes(path("WeekData/C1301.rnd"), RecordBytes(MovingBars(300, 5000)));
    state.folders.EditionName = "VoskII";
    useMode(2);
    CalcContext ctx;
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 300, 260), 260);
    EXPECT_EQ(ctx.close(1), MovingBars(300, 1000)[40].Close);  // the daily file
    int computed = 0;
    for (int K = 1; K <= 260; ++K) {
        EXPECT_EQ(ctx.sign(K), 0);
        if (ctx.ind(K, 1) != 0)
            ++computed;
        EXPECT_EQ(ctx.ind(K, 2) != 0, K >= 105) << K;
    }
    EXPECT_GT(computed, 100);
    EXPECT_EQ(ctx.CurBar, 0);  // no step ran
    EXPECT_EQ(ctx.AS2, 0);
}

TEST_F(Driver, ContextsComputeTheirStocksIndependentlyOfOrderAndOfEachOther)
{
    registerCodes({"1301", "1302"});
    writeDailyFile("1301", MovingBars(400, 800));
    writeDailyFile("1302", MovingBars(400, 3000));
    WriteBytes(path("WeekData/C1301.rnd"), RecordBytes(MovingBars(400, 900)));
    WriteBytes(path("WeekData/C1302.rnd"), RecordBytes(MovingBars(400, 2000)));
    auto columns = [](const CalcContext &c) { return std::tuple(c.bars.BarInts, c.bars.BarInds, c.bars.BarEmas); };
    for (const int mode : {1, 0}) {
        useMode(mode);
        CalcContext a1, b1, a2, b2;
        ASSERT_EQ(LoadStockBars(state, a1, 1, 400, 300), 300);
        ASSERT_EQ(LoadStockBars(state, b1, 2, 400, 300), 300);
        ASSERT_EQ(LoadStockBars(state, b2, 2, 400, 300), 300);
        ASSERT_EQ(LoadStockBars(state, a2, 1, 400, 300), 300);
        EXPECT_EQ(columns(a1), columns(a2)) << mode;
        EXPECT_EQ(columns(b1), columns(b2)) << mode;
        EXPECT_NE(columns(a1), columns(b1));

        // One context reused for both stocks, and two at the same time on two threads.
        CalcContext shared, t1, t2;
        ASSERT_EQ(LoadStockBars(state, shared, 2, 400, 300), 300);
        ASSERT_EQ(LoadStockBars(state, shared, 1, 400, 300), 300);
        EXPECT_EQ(columns(shared), columns(a1));
        std::thread first([&] { LoadStockBars(state, t1, 1, 400, 300); });
        std::thread second([&] { LoadStockBars(state, t2, 2, 400, 300); });
        first.join();
        second.join();
        EXPECT_EQ(columns(t1), columns(a1)) << mode;
        EXPECT_EQ(columns(t2), columns(b1)) << mode;
    }
}

// A damaged bar file can hold any price. A price below 0 or above kMaxBarPrice
// marks a damaged record, which makes the stock unreadable; every price of the
// range passes every rule set without overflowing its arithmetic (the sanitized
// build stops at the first undefined operation): prices at the top of the range,
// swings from one end to the other, and volumes near the limit.
TEST_F(Driver, AbsurdPricesAreRefusedOrPassEveryRuleSet)
{
    constexpr int32_t kTop = kMaxBarPrice;
    constexpr int kBars = 400;
    const auto bar = [](int r, int32_t open, int32_t high, int32_t low, int32_t close, float volume) {
        return TBarRecord{(20000000 + r) * 10 + 1, open, high, low, close, close, volume, 0, 0};
    };
    using Pattern = std::function<TBarRecord(int r)>;
    struct Case {
        const char *name;
        Pattern pattern;
        bool readable;
    };
    const std::vector<Case> cases = {
        {"near the top", [&](int r) {
             const int32_t close = kTop - 1000 + (r * 37) % 1000;
             return bar(r, close - 3, kTop - (r % 3), close - 900, close, 9e13f);
         }, true},
        {"end to end", [&](int r) {
             return r % 2 ? bar(r, kTop, kTop, 1, 1, 9e13f) : bar(r, 1, kTop, 0, kTop, 1);
         }, true},
        {"mixed", [&](int r) {
             static const int32_t values[] = {0, kTop, 1, 2, 300, kTop / 2, kTop / 3, kTop - 1, 100000000};
             const auto v = [&](int k) { return values[(r * 7 + k * 13 + r / 5) % std::size(values)]; };
             return bar(r, v(0), v(1), v(2), v(3), (r % 5) ? 9e13f : 0);
         }, true},
        {"one price above the range", [&](int r) {
             return bar(r, 500, r == 350 ? kTop + 1 : 520, 490, 510, 1000);
         }, false},
        {"one negative price", [&](int r) {
             return bar(r, 500, 520, r == 350 ? -1 : 490, 510, 1000);
         }, false},
        {"the ends of 32 bits", [&](int r) {
             return r % 2 ? bar(r, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min(), 0, 1)
                          : bar(r, 500, 520, 490, 510, 1000);
         }, false},
    };
    registerCodes({"1301"});
    writeDays(kBars);
    writeList("WeekData/Week.dat", kBars);
    writeList("MonthData/Month.dat", kBars);
    for (const Case &c : cases) {
        std::vector<TBarRecord> bars;
        for (int r = 1; r <= kBars; ++r)
            bars.push_back(c.pattern(r));
        writeDailyFile("1301", bars);
        WriteBytes(path("WeekData/C1301.rnd"), RecordBytes(bars));
        WriteBytes(path("MonthData/C1301.rnd"), RecordBytes(bars));
        for (const int mode : {1, 2, 3, 0, -1}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", mode " << mode);
            useMode(mode);
            ASSERT_TRUE(SelectBarKind(state));
            CalcContext ctx;
            EXPECT_EQ(LoadStockBars(state, ctx, 1, kBars, 300), c.readable ? 300 : 0);
        }
    }
}
