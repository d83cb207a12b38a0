#pragma once
// The study functions of the statistics window, one per button, grouped by the
// file that holds them. Each is the whole click after its bar-kind test.
namespace tilm {

class StudyRun;

// sign_runs.cpp: the sign listing of one stock and the run histograms.
void BuySignListing(StudyRun &run);    // 買いサイン
void BuySignRuns(StudyRun &run);       // 連続買指示
void LevelDistribution(StudyRun &run); // Level分布

// next_bar.cpp: what the bars after a signalled bar did.
void NextBarAfterSign(StudyRun &run);     // 指示の翌日
void FifthBarAfterSign(StudyRun &run);    // 指示5日後
void BarsAfterSign(StudyRun &run);        // 指示の翌日2
void NextBarAfterEverySign(StudyRun &run); // 全指示翌日

// target_studies.cpp: how far the price went in the half year after a sign.
void HighLowAfterSign(StudyRun &run);      // 半年高安値
void TradeAtSignalClose(StudyRun &run);    // 終値売買
void FailuresHalfYearLater(StudyRun &run); // 失敗半年後
void SignOutcomeReport(StudyRun &run);     // サイン成績

// cross_studies.cpp: from a golden cross to the next dead cross.
void MonthlyGoldenCross(StudyRun &run);   // 月別ＧＣ結果
void MonthlyIchimoku1001(StudyRun &run);  // 月別一目1001
void GoldenCrossResults(StudyRun &run);   // GCの結果

// indicator_studies.cpp: the indicator columns.
void TodaysMacd(StudyRun &run);        // 今日のMACD
void CandleAfterSigma(StudyRun &run);  // シグマの翌日
void ForecastSuccess(StudyRun &run);   // 予想成功率

// screen_studies.cpp: quick screens of prices and volumes.
void CrashCount(StudyRun &run);    // 暴落の回数
void TenYenMoves(StudyRun &run);   // 10円抜き
void VolumeBursts(StudyRun &run);  // 出来高過剰
void TodaysMarket(StudyRun &run);  // 今日の相場

// calendar_studies.cpp: months and years of the history.
void MonthComparison(StudyRun &run);       // 月比較
void FirstDayFallYears(StudyRun &run);     // 初会３％安
void JanuaryDownCandle(StudyRun &run);     // 1月陰線？
void YearStartDownCandles(StudyRun &run);  // 年初連続安
void MonthEndCandles(StudyRun &run);       // リバランス
void DividendMonthFall(StudyRun &run);     // 配当落平均

// candle_studies.cpp: candle patterns and the bar after them.
void DojiNextBar(StudyRun &run);         // 十字線の翌日
void GapUpCandleNextBar(StudyRun &run);  // 窓空陰線
void UpperShadowNextBar(StudyRun &run);  // 上髭？
void HighCloseBigDrop(StudyRun &run);    // 高値大陰線
void MarubozuGapOpen(StudyRun &run);     // 丸坊主
void CandleColourShares(StudyRun &run);  // 陽線陰線？
void RiseFallShares(StudyRun &run);      // 上下の割合

// gap_fill.cpp: price gaps and the bars that filled them.
void GapFill(StudyRun &run);  // 窓埋め

// limit_studies.cpp: limit-up closes.
void OnePriceLimitNextBar(StudyRun &run);  // 寄引同S翌日
void UpCandleLimitNextBar(StudyRun &run);  // 陽線S高翌日
void TodaysFirstLimitUp(StudyRun &run);    // 今日の１S高

// run_records.cpp: run lengths and their records.
void UpCandleRuns(StudyRun &run);         // 連続陽線
void RiseRuns(StudyRun &run);             // 連勝記録
void LimitUpRuns(StudyRun &run);          // 連続S高？？
void FarAboveAverageRuns(StudyRun &run);  // 26線3割超

}  // namespace tilm
