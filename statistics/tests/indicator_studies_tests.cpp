// The indicator studies on a hand-made market whose indicator columns a test
// pins per code, row and column on top of the program's loads.
#include "core/calc_context.h"
#include "core/tests/qstring_printer.h"
#include "statistics/tests/study_market.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

using namespace tilm;
using namespace tilm::testing;

namespace {

// The program's loads with some indicator cells replaced.
struct PinnedIndicators : SeriesSource {
    std::map<std::tuple<QString, int, int>, double> cells;  // (code, row, column) -> value
    std::map<int, double> columnDefaults;                    // column -> value of every other row
    int load(const ProgramState &view, CalcContext &ctx, const StockChoice &stock, LoadKind kind, int n) const override
    {
        const int loaded = SeriesSource::load(view, ctx, stock, kind, n);
        for (const auto &[column, value] : columnDefaults)
            for (int r = 1; r <= loaded; ++r)
                ctx.IndRef(r, column) = value;
        for (const auto &[key, value] : cells) {
            const auto &[code, row, column] = key;
            if (code == stock.code && row <= loaded)
                ctx.IndRef(row, column) = value;
        }
        return loaded;
    }
};

struct IndicatorStudies : StudyMarket {
    PinnedIndicators pins;
    StudyOutcome outcome;

    QStringList study(const QString &caption, const QString &edit1, const QString &edit3 = {})
    {
        writeBars();
        memo.lines.clear();
        StudyIo io{memo, edit1, 0, &pins};
        io.edit3 = edit3;
        outcome = RunStudy(state, *FindStudy(caption), io);
        return memo.lines;
    }
};

}  // namespace

TEST_F(IndicatorStudies, TodaysMacdListsTenCodesToALine)
{
    build(26, 300);
    pins.columnDefaults = {{10, 0}, {11, 0}};
    QStringList codes;
    for (int k = 1; k <= 23; ++k) {
        pins.cells[{code(k), 300, 10}] = 1;   // above its signal line today
        pins.cells[{code(k), 299, 10}] = -1;  // below yesterday, the window's low
        codes.append(code(k) + ",");
    }
    // A cross long after the window's low is no sign.
    pins.cells[{code(1), 200, 10}] = -5;
    codes.removeFirst();
    codes.append(code(24) + ",");
    pins.cells[{code(24), 300, 10}] = 1;
    pins.cells[{code(24), 299, 10}] = -1;
    // A fall through the signal line near the window's high is a sell.
    pins.cells[{code(25), 300, 10}] = -1;
    pins.cells[{code(25), 299, 10}] = 2;
    EXPECT_EQ(study(QStringLiteral("今日のMACD"), QString()),
              (QStringList{"日足のMACDで今日出た買いサイン売りサインの銘柄を調べます。", "MACDの買いサイン",
                           codes.mid(0, 10).join(QString()), codes.mid(10, 10).join(QString()),
                           codes.mid(20).join(QString()), "MACDの売りサイン", code(25) + ",", "検索終了"}));
    EXPECT_EQ(state.calc.MACX, 0);  // the last stock's window stays in the shared variables
    EXPECT_EQ(state.calc.CurBar, 300);

    build(3, 299);
    EXPECT_EQ(study(QStringLiteral("今日のMACD"), QString()).size(), 1);
    EXPECT_EQ(host.messages.last(), FewerDatesMessage(300, 299));
}

TEST_F(IndicatorStudies, SigmaCountsTheCandleAfterACloseFarFromItsMean)
{
    build(3, 300);
    pins.columnDefaults = {{4, 0}};
    pins.cells[{"7203", 150, 4}] = 2;
    pins.cells[{"7203", 160, 4}] = 2.5;
    pins.cells[{"7203", 170, 4}] = 3;
    setBar(1, 151, 1000, 1010);
    setBar(1, 161, 1000, 990);
    const QStringList lines = study(QStringLiteral("シグマの翌日"), QStringLiteral("2"), QStringLiteral("D1"));
    EXPECT_EQ(lines, (QStringList{"2σ以上の翌日の陰線陽線の確率を計算します。", "2σ以上の翌日の陽線数は1",
                                  "2σ以上の翌日の陽線確率は33.3%", "2σ以上の翌日の同値確率は33.3%",
                                  "2σ以上の翌日の陰線確率は33.3%", "2σ以上の確率は0.35%"}));

    EXPECT_EQ(study(QStringLiteral("シグマの翌日"), QStringLiteral("2"), QStringLiteral("W")).value(0),
              "2σ以上の翌週の陰線陽線の確率を計算します。");
    EXPECT_EQ(state.barKind.CalcMode, 0);

    const int said = int(host.messages.size());
    study(QStringLiteral("シグマの翌日"), QStringLiteral("0"));
    EXPECT_EQ(host.messages.value(said), "EDIT1にBBRの値を入れてください。");
    EXPECT_EQ(state.barKind.CalcMode, 1);
    study(QStringLiteral("シグマの翌日"), QStringLiteral("1.5"));
    EXPECT_FALSE(outcome.error.isEmpty());
    study(QStringLiteral("シグマの翌日"), QStringLiteral("9"));
    EXPECT_EQ(outcome.error, kDivisionByZero);
}

TEST_F(IndicatorStudies, ForecastScoresTheDirectionOfTheNextClose)
{
    build(2, 7);  // one stock scored (the last ordinary one is left out), bars 3..6
    for (int r = 1; r <= 7; ++r)
        setBar(1, r, 1000, 1000 + 10 * r);
    // Rising closes: forecasts above the close succeed.
    pins.columnDefaults = {{36, 2000}};
    pins.cells[{"7203", 5, 36}] = 900;
    EXPECT_EQ(study(QStringLiteral("予想成功率"), QString()),
              (QStringList{"日足での株価予想の成功率を調べています。暫く時間がかかります。", "4:成功75  失敗25"}));

    // An unchanged next close succeeds only on a forecast equal to the close.
    setBar(1, 4, 1000, 1050);
    pins.cells[{"7203", 4, 36}] = 1050;
    EXPECT_EQ(study(QStringLiteral("予想成功率"), QString()).value(1), "4:成功75  失敗25");
    pins.cells[{"7203", 4, 36}] = 1051;
    EXPECT_EQ(study(QStringLiteral("予想成功率"), QString()).value(1), "4:成功50  失敗50");
}
