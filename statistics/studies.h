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

}  // namespace tilm
