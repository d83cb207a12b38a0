/*
 * Implements UpkeepDialog: it sets up the window, places the two buttons with Button2 wired to
 * close, and hands work to a LongRun that refuses closing while it runs. It calls firstShown only
 * on the first showing.
 */
#include "acquisition/ui/upkeep_dialog.h"

#include "acquisition/ui/window_helpers.h"

#include <QPushButton>

namespace tilm {

UpkeepDialog::UpkeepDialog(ProgramState &state, QWidget *parent, const char *name)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::Refuse)
{
    SetUpWindow(this, name, QString::fromLatin1(name));
}

void UpkeepDialog::placeButtons(int top, const QString &first, const QString &second)
{
    constexpr int kLeft = 16;
    Button1 = MakeButton(this, "Button1", kLeft, top, first);
    Button2 = MakeButton(this, "Button2", kLeft + 88, top, second);
    connect(Button2, &QPushButton::clicked, this, &QWidget::close);
}

bool UpkeepDialog::runWork(const std::function<void()> &work)
{
    // The LongRun was built with OnClose::Refuse, so a close asked during the work is turned down.
    return run_.run(*state_.host, work);
}

void UpkeepDialog::setRefusedNotice(std::function<void()> notice)
{
    run_.setRefusedNotice(std::move(notice));
}

void UpkeepDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        firstShown();
    }
}

}  // namespace tilm
