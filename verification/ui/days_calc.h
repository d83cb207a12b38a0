#pragma once
// The calculation window TDaysCalc ("Calc"): one large memo for every command's
// result and a menu of the verifications, rankings, priority commands and
// simulations. Its settings (core/program_state.h, CalcSettings) are reset when
// it opens and kept between its commands. Every command of its menus is a run of
// the window (LongRun) with the menu disabled, its dialog included: closing the
// window asks the run to stop (the verifications between two stocks, the commands
// that read a whole list between two blocks of it, a simulation between two
// dates), and the window closes once it has. The percent and day-count
// verification run on all cores the process may use and fill the memo as they
// go; the other commands read, rank and write on a thread of their own, and the
// memo says meanwhile what they are doing until their own lines take its place.
#include "platform/ui/long_run.h"
#include "platform/ui/progress_line.h"
#include "platform/ui/window_slots.h"
#include "verification/simulation.h"
#include "verification/verification_run.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

class QAction;
class QMenu;
class QMenuBar;

namespace tilm {

class FindDialog;
class LineMemo;
struct ProgramState;

class TDaysCalc : public QDialog {
    Q_OBJECT
public:
    explicit TDaysCalc(ProgramState &state, QWidget *parent = nullptr);

    // The windows its menu opens; a later library plugs in by setting a factory.
    WindowSlot DaysCalcVariousCheck{QStringLiteral("TDaysCalcVariousCheck"), QStringLiteral("その他検証")};
    WindowSlot HighWin{QStringLiteral("THighWin"), QStringLiteral("高勝率銘柄")};

    LineMemo *memo() const { return Memo1; }
    // What the window says of a command's progress while it has no lines of its own.
    const ProgressLine &progressLine() const { return *progress_; }
    bool running() const { return run_.running(); }

    void CalcOnCreate();
    void N5Click();   // 検証 / パーセント
    void N6Click();   // 検証 / 日数
    void N16Click();  // 検証 / 検証結果(％買)
    void N17Click();  // 検証 / 検証結果(％売)
    void N11Click();  // 模擬売買 / 高勝率銘柄
    void N13Click();  // 模擬売買 / 優先順位買い(成功率順位)
    void N7Click();   // 模擬売買 / 優先順位売り(成功率順位)
    void N14Click();  // 模擬売買 / 優先順位解除（買売）
    void N1Click();   // 模擬売買 / 買指示順位
    void N2Click();   // 模擬売買 / 売指示順位
    void N12Click();  // 模擬売買 / 模擬売買買い(定額)
    void N10Click();  // 模擬売買 / 優先順位買い(模擬売買全額)
    void N8Click();   // 模擬売買 / 模擬売買買い(全額)
    void N9Click();   // 模擬売買 / システム買い
    void N15Click();  // 模擬売買 / 模擬売買売り(定額)
    void N19Click();  // 模擬売買 / システム売り
    void kri1Click(); // その他検証
    void Exit1Click();  // 検索
    void N18Click();  // 終了
    void FindDialog1Find(const QString &what);
    void PopupMenu1Popup(const QPoint &at);
    void copy1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Runs `run` as the window's run: the menu disabled, the memo emptied first
    // unless told otherwise; a close from the start on, during the command's
    // dialog too, stops it (LongRun).
    void whileRunning(const std::function<void()> &run, bool clearFirst = true);
    void runVerification(const std::function<std::optional<VerificationRequest>()> &ask);
    void askSimulationDialog();
    void runSimulation(const SimulationRequest &request);
    // Runs a command's part on a thread of its own; the memo gets what the part
    // left in the inbox every few tens of milliseconds, and the progress line what
    // it told of its progress until its own lines come. A stop ends the part with
    // RunStopped, which ends the window's run.
    void runOffThread(const std::function<void()> &part);
    void takeInbox();
    void showSavedReport(TradeSide side);
    void showRanking(TradeSide side);
    void priorityFromRanking(TradeSide side);

    ProgramState &state_;
    bool activated_ = false;
    LongRun run_;

    QMenuBar *MainMenu1;
    LineMemo *Memo1;
    QMenu *PopupMenu1;
    QAction *copy1;
    FindDialog *FindDialog1 = nullptr;

    // What a run on its own thread leaves for the memo: lines to add, or the
    // memo's whole text as it stands.
    struct Inbox {
        std::mutex mutex;
        QStringList lines;
        std::optional<QStringList> whole;
    } inbox_;
    std::unique_ptr<ProgressLine> progress_;  // over Memo1
};

}  // namespace tilm
