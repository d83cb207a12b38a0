#pragma once
// The index-making window TDaysIndexMaking ("IndexMaking"): opened, it rebuilds
// the three index entries over the whole history (core/index_making.h), showing
// the number of the stock being summed, and closes itself. Closing it while it
// works stops the rebuild before anything is written.
#include "platform/ui/long_run.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tilm {

struct ProgramState;

class TDaysIndexMaking : public QDialog {
    Q_OBJECT
public:
    explicit TDaysIndexMaking(ProgramState &state, QWidget *parent = nullptr);

    // The rebuild, then the window closes.
    void OnActivate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProgramState &state_;
    bool activated_ = false;
    LongRun run_;

    QLabel *Label1;
    QLineEdit *Edit1;
};

}  // namespace tilm
