// What the divination window shows of a day: every condition control from the
// day's rule variables, and the guard on a zero low.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/tests/qstring_printer.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "statistics/divination.h"
#include "statistics/divination_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tilm;

namespace {

constexpr int kDay = 260;

// The indicator columns of the shown day; the defaults give a quiet day.
struct Day {
    int32_t open = 1000, close = 1010;          // bar K
    int32_t open1 = 1000, close1 = 990;         // K-1
    int32_t open2 = 1000, close2 = 1000;        // K-2
    int32_t open3 = 1000, close3 = 1000;        // K-3
    double AX = 1100, AXKE = 50, AK = 900, AKKE = 60, BAK = 7, AKKEO = 30, AXKEO = 40, SHKE = 15;
    double LCN = 2, KKE = 12, LCN2 = 0, KKE2 = 9, RSI = 50;
    int32_t sign = 18123;
    int32_t closeBack129 = 1000;
};

// A context of the day's 260 bars after Lei2 on the last, as the window holds it.
CalcContext Context(const Day &d)
{
    CalcContext ctx;
    ctx.bars.resize(kDay + 1);
    for (int j = 1; j <= kDay; ++j) {
        ctx.IntRef(j, 1) = 1000;
        ctx.IntRef(j, 4) = 1000;
    }
    const std::pair<int32_t, int32_t> bars[] = {{d.open, d.close}, {d.open1, d.close1}, {d.open2, d.close2}, {d.open3, d.close3}};
    for (int back = 0; back < 4; ++back) {
        ctx.IntRef(kDay - back, 1) = bars[back].first;
        ctx.IntRef(kDay - back, 4) = bars[back].second;
    }
    ctx.IntRef(kDay - 129, 4) = d.closeBack129;
    ctx.IntRef(kDay, 12) = d.sign;
    const std::pair<int, double> columns[] = {{1, d.RSI},   {15, d.LCN},  {16, d.KKE},   {17, d.LCN2},  {18, d.KKE2},
                                              {22, d.AX},   {23, d.AXKE}, {25, d.AK},    {26, d.AKKE},  {28, d.BAK},
                                              {32, d.AKKEO}, {34, d.AXKEO}, {35, d.SHKE}};
    for (const auto &[c, v] : columns)
        ctx.IndRef(kDay, c) = v;
    Lei2(ctx, kDay);
    return ctx;
}

DivinationState ShownState()
{
    DivinationState div;
    div.DivShownDate = QStringLiteral("20240305");
    return div;
}

DivinationForm Shown(const Day &d)
{
    const std::optional<DivinationForm> form = DivinationDisplay(Context(d), ShownState(), QStringLiteral("トヨタ自動車株式会社"));
    EXPECT_TRUE(form.has_value());
    return form.value_or(DivinationForm{});
}

}  // namespace

TEST(DivinationDisplay, FillsEveryConditionControlOfTheDay)
{
    const DivinationForm form = Shown(Day{});
    const std::map<QString, QString> expected = {
        {"Label35", "トヨタ自動車株式20240305"},
        {"Edit25", "2"}, {"Edit26", "0"}, {"Edit30", "5"}, {"Edit42", "123"},
        {"Edit13", ">="}, {"Edit43", "1"}, {"Edit14", "<"}, {"Edit44", "1"},
        {"Edit15", ">="}, {"Edit45", "1"}, {"Edit16", ">="}, {"Edit46", "1"},
        {"Edit17", "76"}, {"Edit18", "24"}, {"Label23", ">最高値日数50>"},
        {"Edit19", "86"}, {"Edit20", "34"}, {"Label24", ">最安値日数60>"},
        {"Edit21", "66"}, {"Edit22", "14"}, {"Edit23", "56"}, {"Edit24", "4"},
        {"Edit32", "38"}, {"Edit33", "-1"}, {"Edit34", ""}, {"Edit35", ""},
        {"Label38", ">高値/安値1.22>"}, {"Edit36", "1.34"}, {"Edit37", "1.1"},
        {"Label39", ">出来高最高日数7>"}, {"Edit38", "130"}, {"Edit39", "-1"},
        {"Label40", ">横横日数15>"}, {"Edit40", "35"}, {"Edit41", "-1"},
        {"Label1", ">ＲＳＩ50>"}, {"Edit1", "60"}, {"Edit2", "40"},
        {"Edit3", "1.57"}, {"Edit4", "0.67"}, {"Edit5", "130"}, {"Edit6", "0.54"},
        {"Edit27", ">"}, {"Edit28", ""},
    };
    EXPECT_EQ(form.texts, expected);
    // Bar K (1000 -> 1010) lies above K-1's body (990..1000) with its bottom on
    // K-1's top: 上並び; K-1 against the flat K-2 and K-2 against K-3: 包み.
    EXPECT_EQ(form.relation, (std::array<int, 3>{4, 0, 0}));
}

TEST(DivinationDisplay, RangesOpenAtTheirSentinels)
{
    struct Case {
        const char *what;
        std::function<void(Day &)> set;
        std::map<QString, QString> texts;
    };
    const Case cases[] = {
        {"high 120 bars old", [](Day &d) { d.AXKE = 120; }, {{"Edit17", "130"}, {"Edit18", "94"}}},
        {"high 10 bars old", [](Day &d) { d.AXKE = 10; }, {{"Edit17", "36"}, {"Edit18", "-1"}}},
        {"high 103 and 26 bars old", [](Day &d) { d.AXKE = 103; d.AKKE = 26; },
         {{"Edit17", "129"}, {"Edit19", "52"}, {"Edit20", "0"}}},
        {"RSI 93.6", [](Day &d) { d.RSI = 93.6; }, {{"Label1", ">ＲＳＩ94>"}, {"Edit1", "130"}, {"Edit2", "84"}}},
        {"RSI 4.2", [](Day &d) { d.RSI = 4.2; }, {{"Edit1", "14"}, {"Edit2", "-1"}}},
        {"RSI 9.6", [](Day &d) { d.RSI = 9.6; }, {{"Label1", ">ＲＳＩ10>"}, {"Edit2", "0"}}},
        {"RSI 90.4", [](Day &d) { d.RSI = 90.4; }, {{"Edit1", "100"}}},
        {"close 1000, low 800, high 1250",
         [](Day &d) { d.close = 1000; d.AK = 800; d.AX = 1250; },
         {{"Edit3", "1.75"}, {"Edit4", "0.74"}, {"Edit5", "130"}, {"Edit6", "0.47"},
          {"Label38", ">高値/安値1.56>"}, {"Edit36", "1.71"}, {"Edit37", "1.40"}}},
        {"close far under the high", [](Day &d) { d.close = 500; d.AX = 1000; d.AK = 400; },
         {{"Edit5", "0.7"}, {"Edit6", "0.29"}, {"Edit3", "1.75"}}},
        {"close at a tiny low", [](Day &d) { d.close = 10000; d.AK = 1; d.AX = 20000; }, {{"Edit3", "130"}}},
        {"a close of 0", [](Day &d) { d.close = 0; }, {{"Edit4", "-1"}, {"Edit6", "-1"}}},
        {"sideways 115", [](Day &d) { d.SHKE = 115; }, {{"Edit40", "130"}, {"Edit41", "95"}}},
    };
    for (const Case &c : cases) {
        Day d;
        c.set(d);
        const DivinationForm form = Shown(d);
        for (const auto &[name, text] : c.texts)
            EXPECT_EQ(form.text(name), text) << c.what << ": " << qPrintable(name);
    }
}

TEST(DivinationDisplay, CandleRowsTakeTheirColourAndTwoPercentFactor)
{
    struct Case {
        int32_t open, close;
        const char *op, *factor;
    };
    const Case cases[] = {
        {1000, 1020, ">=", "1"},  // 1020 is not above 1000 x 1.02
        {1000, 1021, ">=", "1.02"},
        {1000, 1000, ">=", "1"},
        {1000, 980, "<", "1"},
        {1000, 979, "<", "0.98"},
    };
    for (const Case &c : cases) {
        Day d;
        d.open = d.open1 = d.open2 = d.open3 = c.open;
        d.close = d.close1 = d.close2 = d.close3 = c.close;
        const DivinationForm form = Shown(d);
        for (const char *op : {"Edit13", "Edit14", "Edit15", "Edit16"})
            EXPECT_EQ(form.text(op), c.op) << c.close << " " << op;
        for (const char *factor : {"Edit43", "Edit44", "Edit45", "Edit46"})
            EXPECT_EQ(form.text(factor), c.factor) << c.close << " " << factor;
    }
}

TEST(DivinationDisplay, RelationsAndRunBoxes)
{
    Day d;
    d.open = 1000, d.close = 1010;    // K equals K-1: 包み
    d.open1 = 1010, d.close1 = 1000;
    d.open2 = 1030, d.close2 = 1020;  // K-1 wholly below K-2: 上窓
    d.open3 = 1000, d.close3 = 1040;  // K-2 inside K-3: 孕み
    d.LCN = 0;
    d.LCN2 = 4;
    d.AKKEO = 9;  // not above KKE2
    DivinationForm form = Shown(d);
    EXPECT_EQ(form.relation, (std::array<int, 3>{0, 3, 1}));
    for (const char *emptied : {"Edit27", "Edit32", "Edit33"})
        EXPECT_EQ(form.text(emptied), QString()) << emptied;
    EXPECT_EQ(form.text("Edit28"), "=");
    EXPECT_EQ(form.text("Edit34"), "35");
    EXPECT_EQ(form.text("Edit35"), "-1");

    d.AKKEO = 10;
    EXPECT_EQ(Shown(d).text("Edit28"), ">");
    d.LCN = 1;
    d.AXKEO = 12;  // equal to KKE
    form = Shown(d);
    EXPECT_EQ(form.text("Edit27"), "=");
    for (const char *emptied : {"Edit28", "Edit34", "Edit35"})
        EXPECT_EQ(form.text(emptied), QString()) << emptied;
}

TEST(DivinationDisplay, AZeroLowShowsNothing)
{
    Day noLow;
    noLow.AK = 0;
    EXPECT_FALSE(DivinationDisplay(Context(noLow), ShownState(), QString()).has_value());
    Day noEarlyClose;
    noEarlyClose.closeBack129 = 0;
    EXPECT_FALSE(DivinationDisplay(Context(noEarlyClose), ShownState(), QString()).has_value());
}

TEST(DivinationDisplay, DATADispKeepsTheShownDayOrChangesNoControlBehindTheGuard)
{
    RecordingHost host;
    ProgramState state;
    state.host = &host;
    DivinationScreen screen;
    screen.form.set("Edit12", "7203");
    screen.form.set("Edit29", "save");
    screen.form.set("Edit17", "typed");
    screen.memo->setLines(QStringList{"result"});
    state.divination.DivShownDate = "20240305";

    Day zeroLow;
    zeroLow.AK = 0;
    state.calc = Context(zeroLow);
    EXPECT_FALSE(DATADisp(state, screen));
    EXPECT_EQ(host.messages, QStringList{kDivinationZeroLowMessage});
    EXPECT_EQ(screen.form.text("Edit17"), "typed");
    EXPECT_EQ(screen.form.text("Edit12"), "7203");
    EXPECT_EQ(screen.form.text("Edit29"), QString());
    EXPECT_TRUE(screen.memo->isEmpty());
    EXPECT_EQ(state.divination.DivShownSign, 0);

    Day d;
    d.AKKE = 70;
    d.AXKE = 20;
    state.calc = Context(d);
    state.calc.CurBar = kDay;
    screen.memo->setLines(QStringList{"result"});
    EXPECT_TRUE(DATADisp(state, screen));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(screen.form.text("Edit17"), "46");
    EXPECT_EQ(screen.form.text("Edit12"), "7203");
    EXPECT_EQ(screen.form.text("Label35"), "20240305");  // the code is not in the master list
    EXPECT_TRUE(screen.memo->isEmpty());
    EXPECT_EQ((std::array{state.divination.DivShownAKKE, state.divination.DivShownAXKE, state.divination.DivShownSign}),
              (std::array{70, 20, 18123}));
}
