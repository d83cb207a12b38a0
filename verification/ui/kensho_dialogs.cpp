/*
 * Builds the two verification dialogs on one base that stacks caption-and-edit rows downward from
 * nextTop_ and keeps each edit at its field number in edits_. Each dialog holds a fields struct
 * f_: every edit, radio click or 実行 first copies the edits into f_, passes f_ to the matching
 * function of verification_dialogs.h, then shows f_ again, so the controls and the struct stay in
 * step. The close function runs in done(), which a confirmed run's accept() and the reject of 終了
 * both reach.
 */
#include "verification/ui/kensho_dialogs.h"

#include "core/program_state.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "platform/ui/run_reporting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace tilm {

namespace {

// Pixel layout: captions start at the left margin, edits at a fixed column, and each row is kRow
// below the last.
constexpr int kLabelLeft = 16;
constexpr int kEditLeft = 296;
constexpr int kEditWidth = 150;
constexpr int kRow = 30;
constexpr int kWidth = 464;

}  // namespace

// Thirteen slots let field numbers 1 to 12 index edits_ directly; slot 0 stays null and the show
// and read loops start at 1.
KenshoDialog::KenshoDialog(ProgramState &state, const char *name, const QString &caption, QWidget *parent)
    : QDialog(parent), state_(state), edits_(13, nullptr)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 13));
}

// Rows follow the list's order, not the numbers: the percent dialog places 11 before 9. Each
// caption sits 3 px below its edit's top, and its width of 272 px stops 8 px short of the edit
// column.
void KenshoDialog::addFields(const QString &(*caption)(int), std::initializer_list<int> numbers)
{
    for (const int number : numbers) {
        const QByteArray labelName = "Label" + QByteArray::number(number);
        const QByteArray editName = "Edit" + QByteArray::number(number);
        PlaceControl(new QLabel(caption(number), this), labelName.constData(), kLabelLeft, nextTop_ + 3,
                     kEditLeft - kLabelLeft - 8, 20);
        edits_[size_t(number)] = PlaceControl(new QLineEdit(this), editName.constData(), kEditLeft, nextTop_, kEditWidth, 24);
        nextTop_ += kRow;
    }
}

// The title row has a fixed top of 10, above the first field row, since nextTop_ starts at 44.
QLineEdit *KenshoDialog::addTitle(int number, const QString &title)
{
    const QByteArray editName = "Edit" + QByteArray::number(number);
    QLineEdit *edit = PlaceControl(new QLineEdit(this), editName.constData(), kLabelLeft, 10, 48, 24);
    QLabel *label = PlaceControl(new QLabel(title, this), "Title", kLabelLeft + 56, 13, 320, 20);
    label->setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 15));
    edits_[size_t(number)] = edit;
    return edit;
}

// The buttons sit 8 px below the last row, and the dialog's height ends 16 px below them.
void KenshoDialog::addButtons()
{
    nextTop_ += 8;
    Button1 = MakeButton(this, "Button1", kEditLeft - 100, nextTop_, QStringLiteral("実行"));
    Button2 = MakeButton(this, "Button2", kEditLeft, nextTop_, QStringLiteral("終了"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, nextTop_ + 25 + 16);
}

template <size_t N>
void KenshoDialog::showEdits(const std::array<QString, N> &fields)
{
    for (size_t n = 1; n < N; ++n) {
        // An edit whose text already matches is left alone, so setText does not move the cursor of
        // the one being typed in unless the handler changed its text.
        if (QLineEdit *edit = edits_[n]; edit && edit->text() != fields[n]) {
            const QSignalBlocker block(edit);
            edit->setText(fields[n]);
        }
    }
}

template <size_t N>
void KenshoDialog::readEdits(std::array<QString, N> &fields) const
{
    for (size_t n = 1; n < N; ++n) {
        // Fields without an edit keep the value they had.
        if (const QLineEdit *edit = edits_[n])
            fields[n] = edit->text();
    }
}

// ---- percent ----

TDaysCalcKensho::TDaysCalcKensho(ProgramState &state, QWidget *parent)
    : KenshoDialog(state, "DaysCalcKensho", QStringLiteral("CalcKensho"), parent)
{
    addTitle(12, QStringLiteral("の売買指示の成功率"));
    addFields(KenshoCaption, {1, 2, 3, 4});
    RadioButton1 = PlaceControl(new QRadioButton(QStringLiteral("半年前まで"), this), "RadioButton1", kEditLeft - 200, nextTop_, 110, 22);
    RadioButton2 = PlaceControl(new QRadioButton(QStringLiteral("現在まで"), this), "RadioButton2", kEditLeft, nextTop_, 110, 22);
    nextTop_ += kRow;
    addFields(KenshoCaption, {5, 6, 7, 8, 11, 9, 10});
    addButtons();

    // f_ is shown before the handlers are connected. The handlers listen to textEdited, which
    // setText does not emit, so showing f_ never calls them again.
    f_ = KenshoOnCreate(state_);
    showFields();
    connect(edits_[12], &QLineEdit::textEdited, this, &TDaysCalcKensho::Edit12Change);
    connect(edits_[1], &QLineEdit::textEdited, this, &TDaysCalcKensho::Edit1Change);
    connect(RadioButton1, &QRadioButton::clicked, this, &TDaysCalcKensho::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TDaysCalcKensho::RadioButton2Click);
}

void TDaysCalcKensho::showFields()
{
    showEdits(f_.Edit);
    (f_.halfYear ? RadioButton1 : RadioButton2)->setChecked(true);
}

void TDaysCalcKensho::Edit12Change()
{
    readEdits(f_.Edit);
    KenshoEdit12Change(f_);
    showFields();
}

void TDaysCalcKensho::Edit1Change()
{
    readEdits(f_.Edit);
    KenshoEdit1Change(f_);
    showFields();
}

void TDaysCalcKensho::RadioButton1Click()
{
    readEdits(f_.Edit);
    KenshoRadioButton1Click(state_, f_);
    showFields();
}

void TDaysCalcKensho::RadioButton2Click()
{
    readEdits(f_.Edit);
    KenshoRadioButton2Click(state_, f_);
    showFields();
}

void TDaysCalcKensho::Button1Click()
{
    readEdits(f_.Edit);
    // The radio buttons are read here because readEdits covers only the edits.
    f_.halfYear = RadioButton1->isChecked();
    // This stays false unless KenshoExecute returns true, so the dialog stays open.
    bool closes = false;
    RunReporting(*state_.host, [&] { closes = KenshoExecute(state_, f_); });
    // Shows whatever the run changed in f_, also when the dialog stays open.
    showFields();
    if (closes)
        accept();
}

void TDaysCalcKensho::done(int result)
{
    KenshoClose(state_, f_);
    QDialog::done(result);
}

// ---- day count ----

TDaysCalcKensho2::TDaysCalcKensho2(ProgramState &state, QWidget *parent)
    : KenshoDialog(state, "DaysCalcKensho2", QStringLiteral("CalcKensho2"), parent)
{
    addTitle(5, QStringLiteral("の日数指定売買指示の成功率"));
    // Field 5 is missing from this list because it is the title field.
    addFields(Kensho2Caption, {1, 2, 3, 4, 6, 7, 8, 11, 9, 10});
    addButtons();

    f_ = Kensho2OnCreate(state_);
    showEdits(f_.Edit);
    connect(edits_[5], &QLineEdit::textEdited, this, &TDaysCalcKensho2::Edit5Change);
    connect(edits_[1], &QLineEdit::textEdited, this, &TDaysCalcKensho2::Edit1Change);
}

void TDaysCalcKensho2::Edit5Change()
{
    readEdits(f_.Edit);
    Kensho2Edit5Change(state_, f_);
    showEdits(f_.Edit);
}

void TDaysCalcKensho2::Edit1Change()
{
    readEdits(f_.Edit);
    Kensho2Edit1Change(f_);
    showEdits(f_.Edit);
}

void TDaysCalcKensho2::Button1Click()
{
    readEdits(f_.Edit);
    // Only a returned Close accepts the dialog; any other outcome leaves it open.
    DayCountExecute outcome = DayCountExecute::KindRejected;
    RunReporting(*state_.host, [&] { outcome = Kensho2Execute(state_, f_); });
    showEdits(f_.Edit);
    if (outcome == DayCountExecute::Close)
        accept();
}

void TDaysCalcKensho2::done(int result)
{
    Kensho2Close(state_, f_);
    QDialog::done(result);
}

}  // namespace tilm
