#pragma once
// The master-list editor TDaysAllist: Allist.dat of the exchange folder as plain
// text, with the usual edit commands, a font choice and three reordering
// commands; saving rewrites the file and reloads the program-wide master list.
// Closing asks through the exit dialog TSAVEWIN whether to save.
#include <QDialog>
#include <QFont>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace tilm {

struct ProgramState;

// TabboV5 has an exit dialog of the same name with its own layout; each program
// links only its own. The inline namespace gives this one a link name of its
// own, so a binary that links both can never take one for the other.
inline namespace days_allist {

// "終了確認": save and quit, quit without saving, or stay.
class TSAVEWIN : public QDialog {
    Q_OBJECT
public:
    explicit TSAVEWIN(QWidget *parent = nullptr);

    // 0 stay, 1 save and quit, 2 quit without saving.
    int SaveAnswer = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

}  // namespace days_allist

class TDaysAllist : public QDialog {
    Q_OBJECT
public:
    explicit TDaysAllist(ProgramState &state, QWidget *parent = nullptr);

    // Shows the exit dialog and returns its answer.
    int SAVEWIND();
    QString path() const { return path_; }

public slots:
    // Esc and the window's close box both go through the close question.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void OnPopUp();
    void followSelection();
    void loadFile();
    bool save();
    void replaceLines(const QStringList &lines);

    void Save2Click();
    void Cancel1Click();
    void CopyClick();
    void CutClick();
    void DeleteClick();
    void PasteClick();
    void Font1Click();
    void N2Click() {}
    void N3Click();
    void N4Click();
    void N5Click();

    ProgramState &state_;
    QString path_;
    bool loaded_ = false;
    QFont fontDialogFont_;
    QMenuBar *menuBar_;
    QMenu *popup_;
    QPlainTextEdit *memo_;
    QAction *Save2, *Cancel1, *Copy2, *Cut2, *Delete1, *Paste1, *Font1, *Close1;
    QAction *Copy1, *Cut1, *del1, *N1, *N2, *N3, *N4, *N5;
};

}  // namespace tilm
