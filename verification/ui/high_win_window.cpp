#include "verification/ui/high_win_window.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/run_reporting.h"
#include "verification/high_win.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tilm {

THighWin::THighWin(ProgramState &state, QWidget *parent) : QDialog(parent), state_(state)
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

void THighWin::Button1Click()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    RunReporting(*state_.host, [this] {
        const QString folder = TargetEdition.isEmpty() ? QString() : HighWinTargetFolder(TargetEdition);
        const QStringList lines = ExportHighWin(state_, Edit1->text(), Edit2->text(), TargetEdition, folder);
        for (const QString &line : lines)
            Memo1->appendPlainText(line);
    });
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void THighWin::Button2Click()
{
    close();
}

}  // namespace tilm
