#include "verification/ui/high_win_window.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/off_thread.h"
#include "verification/high_win.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tilm {

THighWin::THighWin(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::StopRun)
{
    setObjectName(QStringLiteral("HighWin"));
    setWindowTitle(QStringLiteral("高勝率銘柄選択"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(472, 380);

    Label1 = PlaceControl(new QLabel(QStringLiteral("勝率"), this), "Label1", 16, 20, 32, 16);
    Edit1 = PlaceControl(new QLineEdit(QStringLiteral("98"), this), "Edit1", 48, 16, 41, 21);
    Label3 = PlaceControl(new QLabel(QStringLiteral("％　出現数"), this), "Label3", 96, 20, 72, 16);
    Edit2 = PlaceControl(new QLineEdit(QStringLiteral("10"), this), "Edit2", 168, 16, 41, 21);
    Label2 = PlaceControl(new QLabel(HighWinNotice(QStringLiteral("VoskIV")), this), "Label2", 216, 20, 240, 16);
    Button1 = MakeButton(this, "Button1", 16, 52, QStringLiteral("実行"));
    Button2 = MakeButton(this, "Button2", 104, 52, QStringLiteral("閉じる"));
    Memo1 = PlaceControl(new QPlainTextEdit(this), "Memo1", 16, 92, 440, 272);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(Button1, &QPushButton::clicked, this, &THighWin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &THighWin::Button2Click);
}

void THighWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The receiving edition follows from this edition's name each time the window comes up.
void THighWin::FormActivate()
{
    Memo1->clear();
    TargetEdition = HighWinTarget(state_.folders.EditionName);
    if (!TargetEdition.isEmpty())
        Label2->setText(HighWinNotice(TargetEdition));
}

// The memo keeps its lines; while the export runs its last line says how far it
// has come, and the export's own lines take that line's place.
void THighWin::Button1Click()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    const QString before = Memo1->toPlainText();
    bool progressShown = false;
    const auto showProgress = [&] {
        std::optional<QString> progress;
        {
            std::lock_guard lock(progressMutex_);
            progress.swap(progress_);
        }
        if (!progress)
            return;
        Memo1->setPlainText(before.isEmpty() ? *progress : before + QLatin1Char('\n') + *progress);
        progressShown = true;
    };
    const ProgressNote note = [this](const QString &text) {
        std::lock_guard lock(progressMutex_);
        progress_ = text;
    };
    const QString winText = Edit1->text(), countText = Edit2->text();
    QStringList lines;
    state_.host->requestStop(false);
    run_.run(*state_.host, [&] {
        const QString folder = TargetEdition.isEmpty() ? QString() : HighWinTargetFolder(TargetEdition);
        try {
            RunOffThread([&] { lines = ExportHighWin(state_, winText, countText, TargetEdition, folder, note); },
                         showProgress);
        } catch (const RunStopped &) {
        }
    });
    if (progressShown)
        Memo1->setPlainText(before);
    // One append: the whole market's thousands of lines one by one held the window up.
    if (!lines.isEmpty())
        Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void THighWin::Button2Click()
{
    close();
}

}  // namespace tilm
