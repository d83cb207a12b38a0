/*
 * Lists every study as a row of button name, caption, bar-kind test, stock range, load kind and
 * function, in button order. StudyTable builds the list once and FindStudy searches it by name or
 * caption. The short constants below keep each row on one line. A row's kind test decides whether
 * a click runs at all, its range gives the stocks eachStock walks by default, and its load kind
 * says how each stock's bars are loaded.
 */
#include "statistics/studies.h"
#include "statistics/study_run.h"

namespace tilm {

namespace {

// Local to this file, so these short names stand only for the table below.
constexpr KindTest WD = KindTest::WeeklyOrDaily;
constexpr KindTest D = KindTest::Daily;
constexpr KindTest Any = KindTest::Any;
constexpr KindTest Sets = KindTest::SetsItself;
constexpr StockRange Ordinary = StockRange::Ordinary;
constexpr StockRange WithoutLast = StockRange::WithoutLast;
constexpr StockRange One = StockRange::One;
constexpr LoadKind Whole = LoadKind::Whole;
constexpr LoadKind LastBars = LoadKind::LastBars;
constexpr LoadKind ByCode = LoadKind::ByCode;

}  // namespace

// Built on the first call as a function-local static. FindStudy returns the first matching row, so
// a name or caption used twice would hide the later row. The last two rows use captions as names,
// and 月比較 is the only row with the Daily test. Rows with LastBars leave n to the study
// (StudyRun::lastBars), and eachStock refuses an n larger than the date count.
const std::vector<StudyRow> &StudyTable()
{
    // A study not built yet has no function: its button says so.
    static const std::vector<StudyRow> table{
        {"Button1", "窓埋め", WD, Ordinary, Whole, GapFill},
        {"Button2", "丸坊主", WD, Ordinary, Whole, MarubozuGapOpen},
        {"Button3", "出来高過剰", WD, Ordinary, LastBars, VolumeBursts},
        {"Button4", "今日の相場", Any, Ordinary, LastBars, TodaysMarket},
        {"Button5", "月別ＧＣ結果", Sets, Ordinary, Whole, MonthlyGoldenCross},
        {"Button6", "GCの結果", WD, Ordinary, Whole, GoldenCrossResults},
        {"Button8", "年初連続安", WD, Ordinary, Whole, YearStartDownCandles},
        {"Button9", "上髭？", WD, Ordinary, Whole, UpperShadowNextBar},
        {"Button10", "買いサイン", WD, One, ByCode, BuySignListing},
        {"Button11", "十字線の翌日", WD, Ordinary, Whole, DojiNextBar},
        {"Button12", "窓空陰線", WD, Ordinary, Whole, GapUpCandleNextBar},
        {"Button13", "寄引同S翌日", WD, Ordinary, Whole, OnePriceLimitNextBar},
        {"Button14", "連続買指示", WD, Ordinary, Whole, BuySignRuns},
        {"Button15", "初会３％安", WD, One, Whole, FirstDayFallYears},
        {"Button16", "連続陽線", WD, Ordinary, Whole, UpCandleRuns},
        {"Button17", "月別一目1001", Sets, Ordinary, Whole, MonthlyIchimoku1001},
        {"Button18", "1月陰線？", WD, Ordinary, Whole, JanuaryDownCandle},
        {"Button19", "連続S高？？", WD, Ordinary, Whole, LimitUpRuns},
        {"Button20", "高値大陰線", WD, WithoutLast, Whole, HighCloseBigDrop},
        {"Button21", "今日の１S高", WD, Ordinary, LastBars, TodaysFirstLimitUp},
        {"Button22", "終値売買", WD, WithoutLast, Whole, TradeAtSignalClose},
        {"Button23", "指示の翌日2", WD, WithoutLast, Whole, BarsAfterSign},
        {"Button24", "失敗半年後", WD, WithoutLast, Whole, FailuresHalfYearLater},
        {"Button25", "陽線S高翌日", WD, WithoutLast, Whole, UpCandleLimitNextBar},
        {"Button26", "陽線陰線？", WD, Ordinary, Whole, CandleColourShares},
        {"Button27", "上下の割合", WD, WithoutLast, Whole, RiseFallShares},
        {"Button28", "指示の翌日", WD, WithoutLast, Whole, NextBarAfterSign},
        {"Button29", "Level分布", WD, Ordinary, Whole, LevelDistribution},
        {"Button30", "連勝記録", WD, Ordinary, Whole, RiseRuns},
        {"Button31", "26線3割超", WD, Ordinary, Whole, FarAboveAverageRuns},
        {"Button32", "指示5日後", WD, WithoutLast, Whole, FifthBarAfterSign},
        {"Button33", "今日のMACD", WD, Ordinary, LastBars, TodaysMacd},
        {"Button34", "暴落の回数", Any, One, Whole, CrashCount},
        {"Button35", "10円抜き", WD, One, Whole, TenYenMoves},
        {"Button36", "シグマの翌日", Sets, Ordinary, Whole, CandleAfterSigma},
        {"Button37", "リバランス", Sets, Ordinary, Whole, MonthEndCandles},
        {"Button38", "全指示翌日", WD, WithoutLast, Whole, NextBarAfterEverySign},
        {"Button39", "予想成功率", WD, WithoutLast, Whole, ForecastSuccess},
        {"Button40", "サイン成績", WD, WithoutLast, Whole, SignOutcomeReport},
        {"Button41", "配当落平均", Any, One, ByCode, DividendMonthFall},
        {"半年高値", "半年高安値", WD, Ordinary, Whole, HighLowAfterSign},
        {"月比較", "月比較", D, One, ByCode, MonthComparison},
    };
    // A reference to the static, valid for the whole program.
    return table;
}

}  // namespace tilm
