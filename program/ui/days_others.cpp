#include "program/ui/days_others.h"

#include "program/maintenance_menu.h"
#include "core/program_state.h"
#include "program/ui/days_allist.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_slots.h"
#include "platform/host.h"

#include <QEvent>
#include <QPushButton>

namespace tilm {

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

// The outer height the menu takes when it is shown: the lowest row (with
// "登録証券確認" where it is shown) stays below the edge until the user
// enlarges the window.
constexpr int kShownHeight = 380;

}  // namespace

TDaysOthers::TDaysOthers(ProgramState &state, WindowFactories windows, QWidget *parent)
    : QDialog(parent), state_(state), windows_(std::move(windows))
{
    windows_.insert(QStringLiteral("TDaysAllist"), [this](QWidget *owner) { return new TDaysAllist(state_, owner); });

    setObjectName(QStringLiteral("DaysOthers"));
    setWindowTitle(QStringLiteral("Others"));
    setFont(PixelFont(kGothic, 12));
    setSizeGripEnabled(true);
    resize(335, 424);

    for (const OthersButton &b : OthersButtons()) {
        auto *button = new QPushButton(b.caption, this);
        button->setObjectName(b.name);
        button->setGeometry(b.left, b.top, 82, 25);
        button->setAutoDefault(false);
        button->setVisible(OthersButtonShown(b, state_.folders.EditionName));
        connect(button, &QPushButton::clicked, this, [this, &b] { buttonClicked(b); });
    }
}

void TDaysOthers::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    takeShownHeight();
}

void TDaysOthers::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The window manager's frame is known once the window is active.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        takeShownHeight();
}

void TDaysOthers::takeShownHeight()
{
    const int frame = frameGeometry().height() - geometry().height();
    resize(width(), kShownHeight - std::max(frame, 0));
}

void TDaysOthers::buttonClicked(const OthersButton &button)
{
    switch (button.around) {
    case OthersAround::CloseMenuInstead:
        close();
        return;
    case OthersAround::DailyWhileOpen: {
        // The window works on the daily bar files whatever the bar kind.
        const uint8_t saved = state_.barKind.DailyFlag;
        state_.barKind.DailyFlag = 1;
        openWindow(button);
        state_.barKind.DailyFlag = saved;
        return;
    }
    case OthersAround::CloseMenuAfter:
        openWindow(button);
        close();
        return;
    case OthersAround::Nothing:
        openWindow(button);
        return;
    }
}

void TDaysOthers::openWindow(const OthersButton &button)
{
    // Created for this opening, shown modally and destroyed when it closes.
    WindowSlot slot(button.window, button.caption);
    slot.make = windows_.value(button.window);
    OpenWindow(*state_.host, slot, this);
}

}  // namespace tilm
