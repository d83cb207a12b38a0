#pragma once
// The maintenance menu TDaysOthers ("Others"): 28 buttons, 27 of which open a
// maintenance window modally and one closes the menu. Buttons are shown per
// edition; some close the menu after their window, and the transfer window sees
// the daily bar kind while it is open.
#include "platform/ui/window_slots.h"

#include <QDialog>

namespace tilm {

struct OthersButton;
struct ProgramState;

class TDaysOthers : public QDialog {
    Q_OBJECT
public:
    // `windows`: the maintenance windows of the folders above this one (the
    // master-list editor is the menu's own); a class missing from it is not built yet.
    explicit TDaysOthers(ProgramState &state, WindowFactories windows = {}, QWidget *parent = nullptr);

protected:
    // Shown and on every activation the window takes its low height again.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void takeShownHeight();
    void buttonClicked(const OthersButton &button);
    void openWindow(const OthersButton &button);

    ProgramState &state_;
    WindowFactories windows_;
};

}  // namespace tilm
