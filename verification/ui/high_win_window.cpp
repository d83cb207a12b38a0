#include "verification/ui/high_win_window.h"

#include "core/program_state.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/off_thread.h"
#include "verification/high_win.h"
#include "platform/ui/text_memo.h"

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
    Memo1 = PlaceControl(new TextMemo(this), "Memo1", 16, 92, 440, 272);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    progress_ = std::make_unique<ProgressLine>(*Memo1);
    connect(Button1, &QPushButton::clicked, this, &THighWin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &THighWin::Button2Click);
}

void THighWin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The receiving edition follows from this edition's name each time the window
// comes up. A restore of the window during an export comes here too: the export
// has its target already, and its memo stays as it is.
void THighWin::FormActivate()
{
    if (run_.running())
        return;
    Memo1->clear();
    TargetEdition = HighWinTarget(state_.folders.EditionName);
    if (!TargetEdition.isEmpty())
        Label2->setText(HighWinNotice(TargetEdition));
}

// The memo keeps its lines; while the export runs, the progress line over its
// bottom says how far it has come, and the export's own lines follow.
void THighWin::Button1Click()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    // What the export works with is taken now, by value: the window's thread
    // goes on with its events meanwhile.
    const QString winText = Edit1->text(), countText = Edit2->text(), target = TargetEdition;
    const ProgressNote note = progress_->note();
    QStringList lines;
    run_.run(*state_.host, [&] {
        const QString folder = target.isEmpty() ? QString() : HighWinTargetFolder(target);
        RunOffThread([&] { lines = ExportHighWin(state_, winText, countText, target, folder, note); },
                     [this] { progress_->show(); });
    });
    progress_->end();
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
