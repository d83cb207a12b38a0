#pragma once
// The quote windows TFGetYahooY2, TFGetYahooY3 and TFGetYahooY1 ("KorselV5"),
// which the main window's DownLoad command opens, and the market check
// TDaysOthersPit ("OthersPit") of the maintenance menu. Their work is
// acquisition/quote_download.h's; all four share the program's one HTTP client.
#include "acquisition/quote_download.h"
#include "platform/ui/long_run.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tilm {

class HttpClient;
struct ProgramState;
struct ProgramWindows;

// Puts the three quote windows into their slots and the market check into the
// maintenance table.
void AddQuoteWindows(ProgramWindows &windows, ProgramState &state, HttpClient &http);

// A window whose run lets events through: closing it during the run stops the run
// after the stock in hand (the run reads run_.closeAsked()), and the window
// closes then.
class StoppableRunDialog : public QDialog {
    Q_OBJECT
protected:
    StoppableRunDialog(ProgramState &state, HttpClient &http, QWidget *parent);
    // Closes the window once the current event has been handled.
    void postClose();

    ProgramState &state_;
    HttpClient &http_;
    LongRun run_;
};

class QuoteWindowBase : public StoppableRunDialog {
    Q_OBJECT
public:
    QPushButton *btnStart = nullptr;  // "開始(&S)"
    QPushButton *btnStop = nullptr;   // "中止（&E)": closes the window before a run

    void btnStartClick() { start(false); }
    void btnStopClick() { postClose(); }

protected:
    QuoteWindowBase(ProgramState &state, HttpClient &http, QWidget *parent, const char *name, QuoteWindow window);
    void showEvent(QShowEvent *event) override;
    void start(bool regional);
    // Enables or disables every button of the window.
    virtual void enableButtons(bool enabled);

    QPlainTextEdit *progress_ = nullptr;
    QPlainTextEdit *failures_ = nullptr;

private:
    const QuoteWindow window_;
    bool shown_ = false;
};

// Master-list lines flagged "Y"; "地方Get" appends the markets outside Tokyo.
class TFGetYahooY2 : public QuoteWindowBase {
    Q_OBJECT
public:
    explicit TFGetYahooY2(ProgramState &state, HttpClient &http, QWidget *parent = nullptr);
    void Button1Click() { start(true); }

    QPushButton *Button1 = nullptr;  // "地方Get"
    QPlainTextEdit *Memo1 = nullptr;  // progress
    QPlainTextEdit *Memo2 = nullptr;  // stocks without quotes

protected:
    void enableButtons(bool enabled) override;
};

// Registered stocks with a "Y" line in Allist.csv, detail pages.
class TFGetYahooY3 : public QuoteWindowBase {
    Q_OBJECT
public:
    explicit TFGetYahooY3(ProgramState &state, HttpClient &http, QWidget *parent = nullptr);

    QPlainTextEdit *RichEdit1 = nullptr;  // progress
    QPlainTextEdit *Memo1 = nullptr;      // stocks without quotes

protected:
    TFGetYahooY3(ProgramState &state, HttpClient &http, QWidget *parent, const char *name, QuoteWindow window);
};

// Allist.csv lines flagged "Y", company pages.
class TFGetYahooY1 : public TFGetYahooY3 {
    Q_OBJECT
public:
    explicit TFGetYahooY1(ProgramState &state, HttpClient &http, QWidget *parent = nullptr);
};

// The market check of the master list.
class TDaysOthersPit : public StoppableRunDialog {
    Q_OBJECT
public:
    explicit TDaysOthersPit(ProgramState &state, HttpClient &http, QWidget *parent = nullptr);
    void Button1Click();

    QLabel *Label1 = nullptr;
    QPushButton *Button1 = nullptr;      // "する"
    QLineEdit *LabeledEdit1 = nullptr;   // "時刻": the code in hand and the times
    QPlainTextEdit *Memo1 = nullptr;
};

}  // namespace tilm
