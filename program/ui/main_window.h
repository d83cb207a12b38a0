#pragma once
// The main window TPVoskDays: created first, it fixes the edition, the folders and
// the defaults; its first activation loads the lists, takes the hand-off of the
// day-quote tool and checks the trading account; its buttons open every other
// window modally; its command line carries the spoken account dialogue.
#include "program/ui/program_windows.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tilm {

struct ChainWindows;
struct MainWindowView;
struct ProgramState;

class TPVoskDays : public QWidget {
    Q_OBJECT
public:
    // `caption` is the edition name; the program is delivered as "TilmII".
    explicit TPVoskDays(ProgramState &state, const QString &caption = QStringLiteral("TilmII"),
                        QWidget *parent = nullptr);

    ProgramWindows &windows() { return windows_; }

    // Runs once, when the window is first shown.
    void OnVoskMainActive();
    // Enter in the command line.
    void VoskEditOnKeyPress();

    void VoskInputClick();
    void VoskCalcClick();
    void VoskOthersClick();
    void VoskDispClick();
    void Button1Click();  // DownLoad
    void Button2Click();  // Divin
    void Button3Click();  // End
    void Button4Click();  // Record

protected:
    void showEvent(QShowEvent *event) override;

private:
    void VoskMainCreate(const QString &caption);
    void buildControls();
    ChainWindows chainWindows();
    MainWindowView view() const;
    void showView(const MainWindowView &view);
    void open(WindowSlot &slot);

    ProgramState &state_;
    ProgramWindows windows_;
    bool activated_ = false;

    QLabel *Image1, *VoskLabel, *Label1;
    QLineEdit *VoskEdit;
    QPushButton *VoskDisp, *VoskCalc, *Button2, *VoskOthers, *Button4, *VoskInput, *Button1, *Button3;
    QPlainTextEdit *Memo1;
    QTimer *Timer1;
};

}  // namespace tilm
