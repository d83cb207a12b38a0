#pragma once
// The six windows of the maintenance menu that edit the registered list. The
// delete, insert, rename and move windows show the list as MeiAli.csv in Memo1
// when they are first shown and after each change; sort and register all close
// themselves when they are done. The work is acquisition/registered_list.h's.
#include "acquisition/ui/upkeep_dialog.h"
#include "platform/ui/window_slots.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tilm {

struct ProgramState;

// Puts the six windows' factories into the maintenance table, by class name.
void AddRegisteredListWindows(WindowFactories &windows, ProgramState &state);

// Memo1 with MeiAli.csv, Button1 "実行" and Button2 "中止" (close): what the
// delete, insert, rename and move windows share.
class MeiAliWindow : public QDialog {
    Q_OBJECT
public:
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;  // not in the delete window

protected:
    MeiAliWindow(ProgramState &state, QWidget *parent, const char *name, int memoTop);
    void showEvent(QShowEvent *event) override;

    // Runs the command; a platform error ends it with its message.
    bool run(const std::function<void()> &command);
    // Runs a change that may be refused; once it is made, the edits are cleared and the list shown.
    void runChange(const std::function<bool()> &change);
    // Rewrites MeiAli.csv from the list in memory, shows it and puts the focus in Edit1.
    void showList();
    void Button2Click() { close(); }

    ProgramState &state_;

private:
    bool shown_ = false;
};

class TDaysOthersDel : public MeiAliWindow {
    Q_OBJECT
public:
    explicit TDaysOthersDel(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();
};

class TDaysOthersInsert : public MeiAliWindow {
    Q_OBJECT
public:
    explicit TDaysOthersInsert(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();
};

class TDaysOthersRename : public MeiAliWindow {
    Q_OBJECT
public:
    explicit TDaysOthersRename(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();
    // The memo's pop-up: copy, cut, paste; copy and cut only with a selection.
    void OnPopup();
    void Copy1Click();
    void Cut1Click();
    void N1Click();

    QMenu *PopupMenu1 = nullptr;
    QAction *Copy1 = nullptr;
    QAction *Cut1 = nullptr;
    QAction *N1 = nullptr;
};

class TDaysOthersExchange : public MeiAliWindow {
    Q_OBJECT
public:
    explicit TDaysOthersExchange(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();
};

// Sorts a range of entries by code and closes.
class TDaysOthersSeiretu : public QDialog {
    Q_OBJECT
public:
    explicit TDaysOthersSeiretu(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();

    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProgramState &state_;
};

// Registers the master list's stocks as soon as it is shown, then closes.
class TDaysOthersAllistToMei : public UpkeepDialog {
    Q_OBJECT
public:
    explicit TDaysOthersAllistToMei(ProgramState &state, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void firstShown() override;

private:
    void OnActivate();
};

}  // namespace tilm
