// The divination's rule variables of one day and the candle-body relations.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/divination.h"

#include <gtest/gtest.h>

using namespace tilm;

namespace {

// A context of `rows` rows whose bar j opens at 100 + j and closes at 200 - j.
CalcContext Bars(int rows)
{
    CalcContext ctx;
    ctx.bars.resize(rows + 1);
    for (int j = 1; j <= rows; ++j) {
        ctx.IntRef(j, 1) = 100 + j;
        ctx.IntRef(j, 2) = 300 + j;
        ctx.IntRef(j, 3) = 10 + j;
        ctx.IntRef(j, 4) = 200 - j;
        ctx.IntRef(j, 6) = 1000 + j;
        ctx.IntRef(j, 7) = 2000 + j;
        ctx.IntRef(j, 8) = 3000 + j;
        ctx.IntRef(j, 12) = 10000 + j;
    }
    return ctx;
}

}  // namespace

TEST(DivinationBasics, Lei2ReadsTheFourBarsAndTheIndicatorColumnsOfTheDay)
{
    CalcContext ctx = Bars(80);
    const int K = 60;  // open 160 > close 140: a black candle; K-3 likewise
    ctx.IntRef(K - 1, 1) = 150;  // K-1 white: open 150, close 141
    ctx.IntRef(K - 1, 4) = 159;
    const std::pair<int, double> columns[] = {{22, 1250.9}, {23, 12.7}, {25, 800}, {26, 40}, {27, 123456.5},
                                              {28, 7},      {31, 777},  {32, 33},  {33, 999}, {34, 44},
                                              {35, -3.9},   {15, 3},    {16, 9},   {17, 0},   {18, 5}};
    for (const auto &[c, v] : columns)
        ctx.IndRef(K, c) = v;

    Lei2(ctx, K);
    EXPECT_EQ(ctx.CurBar, K);
    EXPECT_EQ((std::array{ctx.AS1, ctx.AS2, ctx.AS3, ctx.AS4, ctx.AS6, ctx.AS7, ctx.AS8, ctx.ASH, ctx.ASL}),
              (std::array{160, 360, 70, 140, 1060, 2060, 3060, 160, 140}));
    EXPECT_EQ((std::array{ctx.AL1, ctx.AL4, ctx.ALH, ctx.ALL, ctx.AL12}), (std::array{150, 159, 159, 150, 10059}));
    EXPECT_EQ((std::array{ctx.AM1, ctx.AM4, ctx.AMH, ctx.AML, ctx.AM12}), (std::array{158, 142, 158, 142, 10058}));
    EXPECT_EQ((std::array{ctx.AN1, ctx.AN2, ctx.AN3, ctx.AN4, ctx.AN6, ctx.AN7, ctx.AN8, ctx.ANH, ctx.ANL}),
              (std::array{157, 357, 67, 143, 1057, 2057, 3057, 157, 143}));
    EXPECT_EQ((std::array{ctx.AX, ctx.AXKE, ctx.AK, ctx.AKKE, ctx.BAK, ctx.AKO, ctx.AKKEO, ctx.AXO, ctx.AXKEO,
                          ctx.SHKE, ctx.LCN, ctx.KKE, ctx.LCN2, ctx.KKE2}),
              (std::array{1250, 12, 800, 40, 7, 777, 33, 999, 44, -3, 3, 9, 0, 5}));
    EXPECT_EQ(ctx.BBX, 123456.5);  // the volume peak is kept as stored
    EXPECT_EQ(DivinationSign(ctx, K), 10060);

    // The first bars read the rows before the table as 0.
    Lei2(ctx, 2);
    EXPECT_EQ((std::array{ctx.AL1, ctx.AM1, ctx.AN1, ctx.ANH, ctx.AN12}), (std::array{101, 0, 0, 0, 0}));
}

TEST(DivinationBasics, RelationsOfTwoBodies)
{
    struct Case {
        int32_t TH, TL, PH, PL;
        int first;  // the relation the window shows
    };
    // Later body against the earlier body 100..90.
    const Case cases[] = {
        {100, 90, 100, 90, 0},   // identical: 包み
        {101, 89, 100, 90, 0},   // engulfing
        {100, 95, 100, 90, 1},   // same top, higher bottom: 孕み
        {99, 90, 100, 90, 1},    // lower top, same bottom: 孕み
        {110, 101, 100, 90, 2},  // wholly above: 下窓
        {89, 80, 100, 90, 3},    // wholly below: 上窓
        {105, 95, 100, 90, 4},   // higher and overlapping: 上並び
        {110, 100, 100, 90, 4},  // touching from above
        {95, 85, 100, 90, 5},    // lower and overlapping: 下並び
        {90, 80, 100, 90, 5},    // touching from below
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RelationOf(c.TH, c.TL, c.PH, c.PL), c.first) << c.TH << "/" << c.TL;
        for (int index = 0; index < kRelationCount; ++index) {
            const bool expected = index == c.first || index == kRelationIgnored
                                  || (index == 1 && c.first == 0 && c.TH == c.PH && c.TL == c.PL);
            // Today's group never takes identical bodies as 孕み; the two earlier groups do.
            EXPECT_EQ(RelationHolds(index, false, c.TH, c.TL, c.PH, c.PL), expected) << index << ":" << c.TH;
            EXPECT_EQ(RelationHolds(index, true, c.TH, c.TL, c.PH, c.PL), index == c.first || index == kRelationIgnored)
                << index << ":" << c.TH;
        }
    }
    EXPECT_FALSE(RelationHolds(-1, true, 100, 90, 100, 90));
    EXPECT_FALSE(RelationHolds(7, false, 100, 90, 100, 90));
    EXPECT_EQ(RelationCaptions(true).first(), "包み　　　");
    EXPECT_EQ(RelationCaptions(false).join(QLatin1Char(' ')), "包み 孕み 下窓 上窓 上並び 下並び 無視");
}

TEST(DivinationBasics, StateStartsWithTheDefaultsAndFilesLieInDivin)
{
    ProgramState state;
    EXPECT_EQ(state.divination.DivProfitRate, 5);
    EXPECT_EQ(state.divination.DivPeriod, 123);
    EXPECT_TRUE(state.divination.DivCode.isEmpty());
    state.folders.RootFolder = QStringLiteral("/nowhere/TilmII");
    EXPECT_EQ(DivinPath(state, kFshow), "/nowhere/TilmII/Divin/Fshow");
}
