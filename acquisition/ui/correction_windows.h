#pragma once
// The maintenance windows of split, consolidation and trading-unit corrections
// and of the pasted price-table imports. Their work is
// acquisition/split_corrections.h's, acquisition/unit_corrections.h's and
// acquisition/price_table_import.h's.
#include "acquisition/split_corrections.h"
#include "acquisition/ui/upkeep_dialog.h"
#include "platform/ui/window_slots.h"

#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tilm {

// Puts the nine windows' factories into the maintenance table, by class name.
void AddCorrectionWindows(WindowFactories &windows, ProgramState &state);

// The scan for splits: "最近" the last 1,280 days, "全体" all of them.
class TDaysOthersDivideCheck : public QDialog {
    Q_OBJECT
public:
    explicit TDaysOthersDivideCheck(ProgramState &state, QWidget *parent = nullptr);
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void kaisi(bool whole);
    ProgramState &state_;
    LongRun run_;
};

// One stock's days up to a date with a typed ratio or factor: the manual split
// and the manual volume change.
class OneStockCorrectionWindow : public UpkeepDialog {
    Q_OBJECT
public:
    QLineEdit *Edit1 = nullptr;  // code
    QLineEdit *Edit3 = nullptr;  // date
    QLineEdit *Edit4 = nullptr;  // ratio or factor
    QLabel *Label6 = nullptr;
    void Button1Click();

protected:
    OneStockCorrectionWindow(ProgramState &state, QWidget *parent, const char *name, const QString &dateCaption,
                             const QString &valueCaption, const QString &value, const QString &question);
    virtual bool correct(const QString &code, const QString &date, const QString &value) = 0;
};

class TDaysOthersBunkatu : public OneStockCorrectionWindow {
    Q_OBJECT
public:
    explicit TDaysOthersBunkatu(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool correct(const QString &code, const QString &date, const QString &value) override;
};

class TDaysOthersTangen : public OneStockCorrectionWindow {
    Q_OBJECT
public:
    explicit TDaysOthersTangen(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool correct(const QString &code, const QString &date, const QString &value) override;
};

// A window that takes a pasted table into Memo1: its texts, one edit with its
// caption, two radio buttons (or none), the memo and the two buttons.
class PastedTableWindow : public UpkeepDialog {
    Q_OBJECT
public:
    QLineEdit *LabeledEdit1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    void Button1Click();

protected:
    struct Texts {
        QStringList labels;
        QString editCaption;
        QString radio1, radio2;  // empty: no radio buttons
        QString button1, button2;
    };
    PastedTableWindow(ProgramState &state, QWidget *parent, const char *name, const QString &caption,
                      const Texts &texts);
    // The window's work on the memo's lines; the memo's new text when it is to
    // be replaced.
    virtual bool work(const QStringList &lines, QStringList &memo) = 0;
    bool firstChecked() const;
    // "MSEdge" (the first button) takes cells at tabs, "IE" at blanks.
    PasteCells cells() const;
    // A list command's outcome: the memo's new text when it ran.
    static bool Taken(const ListOutcome &outcome, QStringList &memo);
};

class TDaysOthersAutoDivide : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersAutoDivide(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

class TDaysOthersAutoHeigou : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersAutoHeigou(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

class TDaysOthersAllistshuusei : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersAllistshuusei(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

class TDaysOthersTangencheck : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersTangencheck(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

class TDaysOthersYahooToRnd : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersYahooToRnd(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

class TDaysOthersYahooToRnd2 : public PastedTableWindow {
    Q_OBJECT
public:
    explicit TDaysOthersYahooToRnd2(ProgramState &state, QWidget *parent = nullptr);

protected:
    bool work(const QStringList &lines, QStringList &memo) override;
};

}  // namespace tilm
