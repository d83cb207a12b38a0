#include "program/ui/record_window.h"

#include "core/program_state.h"
#include "platform/ui/controls.h"
#include "program/trade_record.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/run_reporting.h"
#include "platform/ui/text_memo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

namespace tilm {

namespace {

QLabel *MakeLabel(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(PixelFont(QStringLiteral("Tahoma"), 15));
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TDaysRecord::TDaysRecord(ProgramState &state, QWidget *owner) : QDialog(owner), state_(state)
{
    setObjectName(QStringLiteral("DaysRecord"));
    setWindowTitle(QStringLiteral("売買記録"));
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    resize(870, 503);

    Label1 = MakeLabel(this, "Label1", 24, 8,
                       QStringLiteral("売買記録は下記のように記録してください。名前以外はすべて半角で記入してください。"));
    Label2 = MakeLabel(this, "Label2", 25, 40,
                       QStringLiteral("12   ,20161202 ,3656ＫＬＡＢ         ,105 ,1000    ,450    ,20161214 ,500    "
                                      ",49300    ,1049300    "));
    Label3 = MakeLabel(this, "Label3", 24, 70, QStringLiteral("買ったときは、20161214以降はすべて0 を記入してください。"));
    Label4 = MakeLabel(this, "Label4", 25, 104, QString());
    SetTextColour(Label4, Qt::blue);

    Memo1 = new TextMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(PixelFont(QStringLiteral("ＭＳ 明朝"), 15));
    Memo1->setGeometry(8, 136, 854, 364);  // inside the 870-wide window, 8 px from each edge
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Button1 = MakeButton(this, "Button1", 625, 77, QStringLiteral("保存して終了"));
    Button2 = MakeButton(this, "Button2", 704, 78, QStringLiteral("銘柄順"));
    Button3 = MakeButton(this, "Button3", 783, 78, QStringLiteral("仕入or決済"));
    connect(Button1, &QPushButton::clicked, this, &TDaysRecord::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDaysRecord::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TDaysRecord::Button3Click);
}

QStringList TDaysRecord::memoLines() const
{
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TDaysRecord::showLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

// The file is read once per opening: a message box shown by the window itself
// must not reload it over the user's edits.
void TDaysRecord::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        FormActivate();
    }
}

// A file holding a line the reader refuses is shown as it stands, the caret on
// that line, so the user can mend it here: renumbered, the line would lose
// what has to be mended.
void TDaysRecord::FormActivate()
{
    RunReporting(*state_.host, [this] {
        const QStringList lines = ReadCp932Lines(TradeRecordPath(state_));
        const int damaged = FirstDamagedRecordLine(lines);
        showLines(damaged == 0 ? RenumberRecordLines(state_, lines) : lines);
        // Said before the caret is placed: the message box's own event loop lays
        // the window out again, which would leave the memo scrolled askew.
        if (damaged != 0)
            ReportDamagedRecordLine(state_, lines, damaged,
                                    QStringLiteral("ファイルの行をそのまま表示しています。直してから保存してください。"));
        const QTextBlock caretLine =
            damaged == 0 ? Memo1->document()->lastBlock() : Memo1->document()->findBlockByNumber(damaged - 1);
        Memo1->setTextCursor(QTextCursor(caretLine));
        Memo1->ensureCursorVisible();
    });
}

void TDaysRecord::Button1Click()
{
    bool saved = false;
    RunReporting(*state_.host, [&] { saved = SaveRecordLines(state_, memoLines()); });
    if (saved)
        accept();
}

void TDaysRecord::Button2Click()
{
    showLines(SortRecordLines(state_, memoLines(), RecordSort::ByStock));
    Memo1->setFocus();
}

void TDaysRecord::Button3Click()
{
    showLines(SortRecordLines(state_, memoLines(), RecordSort::ByPurchaseOrSettlement));
    Memo1->setFocus();
}

}  // namespace tilm
