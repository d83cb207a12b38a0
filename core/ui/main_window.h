#pragma once
// The main window TPVoskDays. Its commands arrive with the main-window work;
// until then it says plainly what is not built yet.
#include <QWidget>

namespace tilm {

struct ProgramState;

class TPVoskDays : public QWidget {
    Q_OBJECT
public:
    explicit TPVoskDays(ProgramState &state, QWidget *parent = nullptr);

private:
    ProgramState &state_;
};

}  // namespace tilm
