#include "verification/ui/days_calc_mogi.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/off_thread.h"
#include "platform/ui/run_reporting.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

namespace tilm {

namespace {

constexpr int kLabelLeft = 16;
constexpr int kEditLeft = 384;  // clear of the longest caption (row 4)
constexpr int kEditWidth = 150;
constexpr int kRow = 30;
constexpr int kWidth = 594;

}  // namespace

TDaysCalcMogi::TDaysCalcMogi(ProgramState &state, QWidget *parent) : QDialog(parent), state_(state)
{
    setObjectName(QStringLiteral("DaysCalcMogi"));
    setWindowTitle(QStringLiteral("CalcMogi"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));

    Edit[10] = PlaceControl(new QLineEdit(this), "Edit10", kLabelLeft, 12, 48, 24);
    int top = 48;
    const auto field = [&](int number, const QString &caption) {
        const QByteArray labelName = "Label" + QByteArray::number(number);
        const QByteArray editName = "Edit" + QByteArray::number(number);
        QLabel *label = PlaceControl(new QLabel(caption, this), labelName.constData(), kLabelLeft, top + 3,
                                     kEditLeft - kLabelLeft - 8, 20);
        Edit[size_t(number)] = PlaceControl(new QLineEdit(this), editName.constData(), kEditLeft, top, kEditWidth, 24);
        top += kRow;
        return label;
    };
    field(1, MogiCaption(1));
    field(2, MogiCaption(2));
    field(3, MogiCaption(3));
    field(4, MogiCaption(4));
    field(5, MogiCaption(5));
    field(6, MogiCaption(6));
    Label7 = field(7, MogiCaption(7));
    field(8, MogiCaption(8));
    Label9 = field(9, MogiCaption(9));
    field(11, MogiCaption(11));
    PlaceControl(new QLabel(QStringLiteral("万円"), this), "Label12", kEditLeft + kEditWidth + 6, top - kRow + 3, 40, 20);

    RadioButton1 = PlaceControl(new QRadioButton(QStringLiteral("信用取引する"), this), "RadioButton1", kLabelLeft, top, 130, 22);
    RadioButton2 = PlaceControl(new QRadioButton(QStringLiteral("信用取引しない"), this), "RadioButton2", kLabelLeft + 140, top, 130, 22);
    top += kRow;
    LabeledEdit1Label = PlaceControl(new QLabel(kMogiInvestmentCaption, this), "LabeledEdit1Label", kLabelLeft, top + 3,
                                     kEditLeft - kLabelLeft - 8, 20);
    LabeledEdit1 = PlaceControl(new QLineEdit(this), "LabeledEdit1", kEditLeft, top, kEditWidth, 24);
    top += kRow;
    CheckBox1 = PlaceControl(new QCheckBox(QStringLiteral("投稿用"), this), "CheckBox1", kLabelLeft, top, 100, 22);
    top += kRow + 8;
    Button1 = MakeButton(this, "Button1", kEditLeft - 100, top, QStringLiteral("実行"));
    Button2 = MakeButton(this, "Button2", kEditLeft, top, QStringLiteral("中止"));
    connect(Button1, &QPushButton::clicked, this, &TDaysCalcMogi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, top + 25 + 16);
}

void TDaysCalcMogi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        OnActivate();
}

// Every activation fills the fields from the settings anew. Settings that
// cannot be read are said and the dialog closes unstored; the close is queued,
// because exec() calls this before its loop runs and would wait forever for a
// close that came before it.
void TDaysCalcMogi::OnActivate()
{
    if (!RunReporting(*state_.host, [this] { f_ = MogiOnActivate(state_); })) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    showFields();
    if (f_.startSignShown)
        Edit[9]->setFocus();
}

void TDaysCalcMogi::showFields()
{
    for (size_t n = 1; n < Edit.size(); ++n)
        Edit[n]->setText(f_.Edit[n]);
    Label7->setText(f_.Label7);
    RadioButton1->setVisible(f_.marginShown);
    RadioButton2->setVisible(f_.marginShown);
    LabeledEdit1->setVisible(f_.marginShown);
    LabeledEdit1Label->setVisible(f_.marginShown);
    LabeledEdit1->setText(f_.LabeledEdit1);
    RadioButton1->setChecked(f_.RadioButton1);
    RadioButton2->setChecked(!f_.RadioButton1);
    CheckBox1->setChecked(f_.CheckBox1);
    Label9->setVisible(f_.startSignShown);
    Edit[9]->setVisible(f_.startSignShown);
}

void TDaysCalcMogi::readFields()
{
    for (size_t n = 1; n < Edit.size(); ++n)
        f_.Edit[n] = Edit[n]->text();
    f_.LabeledEdit1 = LabeledEdit1->text();
    f_.RadioButton1 = RadioButton1->isChecked();
    f_.CheckBox1 = CheckBox1->isChecked();
}

// 実行: an unknown bar kind only empties its field; a field that is no number is
// said and the dialog stays.
void TDaysCalcMogi::Button1Click()
{
    readFields();
    bool stored = false;
    // The bar kind it selects loads the date list and saves the settings, which
    // waits for the disk: off the window's thread, the dialog taking no input.
    setEnabled(false);
    const bool ran = RunReporting(*state_.host, [this, &stored] {
        RunOffThread([this, &stored] { stored = MogiExecute(state_, f_); });
    });
    setEnabled(true);
    if (!ran)
        return;
    // Closed meanwhile: the command does not run.
    if (!isVisible()) {
        state_.calcSettings.SimDialogResult = QStringLiteral("1");
        return;
    }
    if (!stored) {
        Edit[10]->clear();
        return;
    }
    accept();
}

}  // namespace tilm
