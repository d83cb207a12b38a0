#pragma once
// The candle divination window TDaysDivination ("株占い"): the code box, the
// condition controls filled from the shown day, the command box, 確率計算 and the
// result memo over the lower condition rows. Each event copies the controls into
// a DivinationScreen (the memo's line store shared, not copied), makes one call
// into tilm_statistics and copies the screen back. While the search runs, or a
// file is read into the memo or the memo written out, every control is disabled;
// closing the window then stops the search after the stock being worked (the
// reading at once) and closes once it has ended. The
// window closes through its frame only, never on Escape; the bar kind stays daily
// after it has closed.
#include "platform/ui/long_run.h"
#include "statistics/divination_display.h"

#include <QDialog>
#include <QMap>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tilm {

class LineMemo;
struct ProgramState;

class TDaysDivination : public QDialog {
    Q_OBJECT
public:
    explicit TDaysDivination(ProgramState &state, QWidget *parent = nullptr);

    LineMemo *memo() const { return Memo1; }
    bool running() const { return run_.running(); }
    // Stocks searched at once; 0: all cores the process may use.
    int threads = 0;

    void FormActivate();
    void Edit12Change(const QString &text);
    void Edit29Change(const QString &text);
    void Button3Click();

    // The controls as the logic sees them, and back.
    DivinationScreen screen() const;
    void showScreen(const DivinationScreen &screen);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *box(const char *name, int left, int top, int width = 41);
    QLabel *label(const char *name, const QString &caption, int left, int top, int width);
    QLabel *shownLabel(const char *name, int left, int top, int width);
    void range(const char *upper, const char *labelName, const QString &caption, const char *lower, int left, int top,
               bool underMemo);
    QGroupBox *relationGroup(int group, const QString &caption, int left);
    void setBusy(bool busy);
    void showChangedMemo(qsizetype countBefore, qint64 lengthBefore);

    ProgramState &state_;
    bool activated_ = false;
    LongRun run_;  // a close stops the search, the reading or the writing (the host's stop flag)
    QString shownCode_;  // kept between events: what DivinationScreen::shownCode holds

    QMap<QString, QLineEdit *> boxes_;   // every text box by object name
    QMap<QString, QLabel *> shown_;      // the labels the shown day fills
    std::vector<QWidget *> underMemo_;   // the condition rows the memo covers
    std::vector<QButtonGroup *> relations_;
    std::vector<QGroupBox *> relationBoxes_;

    QLineEdit *Edit12;
    QLabel *Label35;
    QLineEdit *Edit29;
    QPushButton *Button3;
    LineMemo *Memo1;
};

}  // namespace tilm
