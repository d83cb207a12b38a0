/*
 * Builds the fixed-size date dialog. Each time it is shown, Edit1 is refilled with today's date
 * from the program clock. 実行 stores the edited text in the settings' CalcCalDate and sets
 * StatusFlag to 0. 中止 only closes, and StatusFlag keeps its starting value of 1 unless 実行 set it.
 */
#include "program/ui/days_calc_cal.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/ui/controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tilm {

TDaysCalcCal::TDaysCalcCal(ProgramState &state, QWidget *parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("DaysCalcCal"));
    setWindowTitle(QStringLiteral("CalcCal"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(227, 172);

    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setGeometry(48, 16, 121, 20);
    auto *label = new QLabel(QStringLiteral("この日付で計算します。"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(48, 56);
    label->adjustSize();
    auto *run = new QPushButton(QStringLiteral("実行"), this);
    run->setObjectName(QStringLiteral("Button1"));
    run->setGeometry(32, 104, 75, 25);
    connect(run, &QPushButton::clicked, this, &TDaysCalcCal::Button1Click);
    auto *stop = new QPushButton(QStringLiteral("中止"), this);
    stop->setObjectName(QStringLiteral("Button2"));
    stop->setGeometry(128, 104, 75, 25);
    connect(stop, &QPushButton::clicked, this, &TDaysCalcCal::Button2Click);
}

void TDaysCalcCal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // This refills on every showing, so text left from an earlier opening is replaced by today's
    // date.
    findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(TodayYyyymmdd(*state_.clock));
}

void TDaysCalcCal::Button1Click()
{
    // The text is stored as typed, with no check here; an empty field is stored as empty.
    state_.settings.CalcCalDate = findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
    // The flag is set before close(), so it is already in place when the dialog's event loop
    // returns to the caller.
    StatusFlag = 0;
    close();
}

void TDaysCalcCal::Button2Click()
{
    StatusFlag = 1;
    close();
}

}  // namespace tilm
