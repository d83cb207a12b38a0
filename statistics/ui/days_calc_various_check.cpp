#include "statistics/ui/days_calc_various_check.h"

#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/ui/controls.h"
#include "statistics/study_run.h"
#include "statistics/various_check.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/text_memo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

namespace tilm {

namespace {

// The window's memo as the studies' sink.
class PlainTextMemo : public MemoSink {
public:
    explicit PlainTextMemo(QPlainTextEdit *memo) : memo_(memo) {}
    void clear() override { memo_->clear(); }
    void append(const QStringList &lines) override { memo_->appendPlainText(lines.join(QLatin1Char('\n'))); }
    void replaceFirstLine(const QString &line) override
    {
        QTextCursor cursor(memo_->document()->firstBlock());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(line);
    }

private:
    QPlainTextEdit *memo_;
};

// The grid of buttons under the memo: nine 75 x 25 buttons a row.
constexpr int kGridLeft = 8, kGridTop = 424, kPitchX = 82, kPitchY = 30, kColumns = 9;

QPushButton *GridButton(QWidget *parent, const QString &name, int place, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    PlaceControl(button, "", kGridLeft + (place % kColumns) * kPitchX, kGridTop + (place / kColumns) * kPitchY, 75, 25);
    button->setObjectName(name);
    return button;
}

}  // namespace

TDaysCalcVariousCheck::TDaysCalcVariousCheck(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::StopRun)
{
    setObjectName(QStringLiteral("DaysCalcVariousCheck"));
    setWindowTitle(QStringLiteral("CalcVariousCheck"));
    setFont(PixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    setFixedSize(745, 576);

    Label1 = PlaceControl(new QLabel(kParameterCaption + QStringLiteral("。"), this), "Label1", 8, 12, 240, 16);
    Edit1 = PlaceControl(new QLineEdit(this), "Edit1", 252, 8, 121, 21);
    Label3 = PlaceControl(new QLabel(kBarKindFieldCaption, this), "Label3", 392, 12, 60, 16);
    Edit3 = PlaceControl(new QLineEdit(this), "Edit3", 456, 8, 49, 21);
    Memo1 = PlaceControl(new TextMemo(this), "Memo1", 8, 40, 729, 376);
    Memo1->setFont(PixelFont(QStringLiteral("ＭＳ ゴシック"), 12));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    int place = 0;
    for (const StudyRow &row : StudyTable()) {
        QPushButton *button = GridButton(this, QString::fromUtf8(row.name), place++, QString::fromUtf8(row.caption));
        connect(button, &QPushButton::clicked, this, [this, &row] { StudyClick(row); });
        studyButtons_.push_back(button);
    }
    Button7 = GridButton(this, QStringLiteral("Button7"), place, QStringLiteral("終了"));
    connect(Button7, &QPushButton::clicked, this, &TDaysCalcVariousCheck::Button7Click);
    connect(Edit3, &QLineEdit::textChanged, this, &TDaysCalcVariousCheck::Edit3Change);
}

// Once, on the first show: a message box closed over the window activates it
// again, and that must not clear the memo.
void TDaysCalcVariousCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        onActivate();
    }
}

// A bar kind whose settings cannot be saved (the edition folder missing) is said;
// the window stays open and each study says it again.
void TDaysCalcVariousCheck::onActivate()
{
    QString kind = BarKindFieldText(state_.barKind.CalcMode);
    RunReporting(*state_.host, [&] { kind = VariousCheckActivate(state_); });
    {
        const QSignalBlocker quiet(Edit3);  // the activation ran the field's change itself
        Edit3->setText(kind);
    }
    Memo1->clear();
    Edit1->setText(QStringLiteral("0"));
    Edit1->setFocus();
}

void TDaysCalcVariousCheck::Edit3Change(const QString &text)
{
    RunReporting(*state_.host, [&] { VariousCheckEdit3Change(state_, text); });
}

void TDaysCalcVariousCheck::setBusy(bool busy)
{
    for (QPushButton *button : studyButtons_)
        button->setEnabled(!busy);
    Edit1->setEnabled(!busy);
    Edit3->setEnabled(!busy);
}

void TDaysCalcVariousCheck::StudyClick(const StudyRow &row)
{
    if (run_.running())
        return;
    {
        const BusyGuard busy([this](bool on) { setBusy(on); });
        PlainTextMemo sink(Memo1);
        StudyIo io{sink, Edit1->text(), threads};
        io.edit3 = Edit3->text();
        // Closing the window stops the study after the stock being worked.
        run_.run(*state_.host, [&] { RunStudy(state_, row, io); });
        if (io.edit1 != Edit1->text())
            Edit1->setText(io.edit1);
        if (io.edit3 != Edit3->text()) {
            const QSignalBlocker quiet(Edit3);  // the study selected the kind itself
            Edit3->setText(io.edit3);
        }
    }
    Edit1->setFocus();
}

void TDaysCalcVariousCheck::Button7Click()
{
    close();
}

// Every way of closing (終了, the close box, Escape) comes here, during a study
// once it has ended.
void TDaysCalcVariousCheck::reject()
{
    RunReporting(*state_.host, [this] { VariousCheckClose(state_); });
    QDialog::reject();
}

}  // namespace tilm
