#include "input/ui/index_making_window.h"

#include "input/index_making.h"
#include "core/program_state.h"
#include "platform/ui/controls.h"
#include "platform/errors.h"
#include "platform/host.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace tilm {

TDaysIndexMaking::TDaysIndexMaking(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::StopRun)
{
    setObjectName(QStringLiteral("IndexMaking"));
    setWindowTitle(QStringLiteral("IndexMaking"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));
    setFixedSize(360, 110);
    Label1 = PlaceControl(new QLabel(QStringLiteral("Index作成中。暫く時間がかかります。"), this), "Label1", 16, 16, 328, 24);
    Edit1 = PlaceControl(new QLineEdit(this), "Edit1", 16, 56, 120, 24);
    Edit1->setReadOnly(true);
}

// The rebuild starts once the window is on the screen, so it shows while it works.
void TDaysIndexMaking::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TDaysIndexMaking::OnActivate);
    }
}

void TDaysIndexMaking::OnActivate()
{
    IndexMakingOptions options;
    options.threads = 0;  // all cores the process may use
    options.progress = [this](int entry) { Edit1->setText(QString::number(entry)); };
    run_.run(*state_.host, [&] { RebuildIndexEntries(state_, options); });
    if (!run_.closeAsked())  // a close during the rebuild has closed the window
        accept();
}

}  // namespace tilm
