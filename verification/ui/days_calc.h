#pragma once
// The calculation window TDaysCalc ("Calc"): one large memo for every command's
// result and a menu of the verifications, rankings, priority commands and
// simulations. Its settings (core/program_state.h, CalcSettings) are reset when
// it opens and kept between its commands. Every command of its menus is a run of
// the window (LongRun) with the menu disabled, its dialog included: closing the
// window asks the run to stop (the verifications between two stocks, the commands
// that read a whole list between two blocks of it, a simulation between two
// dates), and the window closes once it has. The percent and day-count
// verification run on all cores and fill the memo as they go; the other commands
// read, rank and write on a thread of their own, and the memo says meanwhile
// what they are doing until their own lines take its place.
#include "platform/line_store.h"
#include "platform/ui/long_run.h"
#include "platform/ui/window_slots.h"
#include "verification/simulation.h"
#include "verification/verification_run.h"

#include <QDialog>
#include <QStringList>
#include <functional>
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
    // unless told otherwise, and the host's stop flag cleared before anything is
    // asked, so that a close during the command's dialog stops its run.
    void whileRunning(const std::function<void()> &run, bool clearFirst = true);
    void runVerification(const std::function<std::optional<VerificationRequest>()> &ask);
    void askSimulationDialog();
    void runSimulation(const SimulationRequest &request);
    // Runs a command's part on a thread of its own; the memo gets what the part
    // left in the inbox every few tens of milliseconds. False when the host's stop
    // flag ended it (RunStopped).
    bool runOffThread(const std::function<void()> &part);
    void takeInbox();
    // What a part tells of its progress goes to the inbox.
    ProgressNote progressNote();
    // The progress line in place of the memo's lines, which are set aside until
    // endProgress() puts them back (an error or a stop leaves the memo as it was;
    // a command's own lines follow).
    void showProgress(const QString &text);
    void endProgress();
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
    // memo's whole text as it stands, or the latest progress line.
    struct Inbox {
        std::mutex mutex;
        QStringList lines;
        std::optional<QStringList> whole;
        std::optional<QString> progress;
    } inbox_;
    // The memo's lines while a progress line stands in their place, and where it was.
    bool progressShown_ = false;
    LineStore setAside_;
    qint64 setAsideSelection_[2] = {0, 0};
    int setAsideScroll_[2] = {0, 0};
};

}  // namespace tilm
