#pragma once
// The maintenance windows that work on whole bar files and calendars: the weekly
// and monthly rebuild, the last-date drop, the date-range blanking, and the send
// and receive of the daily store between editions. Their work is
// acquisition/period_rebuild.h's and acquisition/bar_file_upkeep.h's.
#include "acquisition/period_rebuild.h"
#include "acquisition/ui/upkeep_dialog.h"
#include "platform/ui/window_slots.h"


class QLabel;
class QLineEdit;

namespace tilm {

struct ProgramState;

// Puts the six windows' factories into the maintenance table, by class name.
void AddBarFileWindows(WindowFactories &windows, ProgramState &state);

// The question, then the rebuild of the weekly (monthly) store. In the edition
// "Vosk" no question is asked: the first activation rebuilds and closes. The
// rebuild cannot be stopped: a close during it (close box, Escape) is refused,
// and Label2 says so and that the window closes once the rebuild has ended.
class PeriodRebuildWindow : public UpkeepDialog {
    Q_OBJECT
public:
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;  // the step being done
    QLabel *Label2 = nullptr;    // empty until a close is refused

    void Button1Click();  // "する"; "しない" closes

protected:
    PeriodRebuildWindow(ProgramState &state, QWidget *parent, PeriodKind kind, const char *name);
    void firstShown() override;

private:
    void OnActivate();
    void rebuild();

    const PeriodKind kind_;
};

class TDaysToWeeks : public PeriodRebuildWindow {
    Q_OBJECT
public:
    explicit TDaysToWeeks(ProgramState &state, QWidget *parent = nullptr);
};

class TDaysToMonth : public PeriodRebuildWindow {
    Q_OBJECT
public:
    explicit TDaysToMonth(ProgramState &state, QWidget *parent = nullptr);
};

// Takes the last date off the calendar of the bar kind in force.
class TDaysOthersDaysNo : public UpkeepDialog {
    Q_OBJECT
public:
    explicit TDaysOthersDaysNo(ProgramState &state, QWidget *parent = nullptr);
    void Edit2Change();
    void Button1Click();

    QLineEdit *Edit1 = nullptr;  // the current count
    QLabel *Label3 = nullptr;    // its date
    QLineEdit *Edit2 = nullptr;  // the new count
    QLabel *Label4 = nullptr;    // the date at the typed position

protected:
    void showEvent(QShowEvent *event) override;
};

// Blanks one stock's bars between two dates.
class TDaysOthersDataClear : public UpkeepDialog {
    Q_OBJECT
public:
    explicit TDaysOthersDataClear(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();

    QLineEdit *Edit1 = nullptr;  // code
    QLineEdit *Edit2 = nullptr;  // first date
    QLineEdit *Edit3 = nullptr;  // last date
};

// Sends daily files and the daily calendar to another edition's data root.
class TDaysOthersTenso : public UpkeepDialog {
    Q_OBJECT
public:
    explicit TDaysOthersTenso(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();

    QLineEdit *Edit1 = nullptr;  // first registration number, or "C" + code
    QLineEdit *Edit2 = nullptr;  // last registration number
    QLineEdit *Edit3 = nullptr;  // source root
    QLineEdit *Edit4 = nullptr;  // target root
};

// Receives another edition's daily store and rebuilds the index entries.
class TDaysOthersUkeire : public UpkeepDialog {
    Q_OBJECT
public:
    explicit TDaysOthersUkeire(ProgramState &state, QWidget *parent = nullptr);
    void Button1Click();

    QLineEdit *Edit2 = nullptr;  // source root
    QLabel *Label5 = nullptr;
    QLineEdit *Edit1 = nullptr;  // progress

protected:
    void firstShown() override;
};

}  // namespace tilm
