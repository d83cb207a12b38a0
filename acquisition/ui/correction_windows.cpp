/*
 * Builds the split, consolidation and trading-unit correction windows and the pasted price-table
 * imports, and registers their factories by class name. Two abstract bases carry most of the
 * behaviour: OneStockCorrectionWindow reads a code, a date and a value and hands them to its
 * subclass's correct(), and PastedTableWindow hands the memo's pasted lines to its subclass's
 * work(). Both run that work through runWork with Button1 disabled, and the result decides what
 * the window does next: a written correction clears the code, and a true work() result replaces
 * the memo. TDaysOthersDivideCheck is a plain QDialog whose scan runs under a LongRun that refuses
 * closes.
 */
#include "acquisition/ui/correction_windows.h"

#include "acquisition/price_table_import.h"
#include "acquisition/split_corrections.h"
#include "acquisition/ui/window_helpers.h"
#include "acquisition/unit_corrections.h"
#include "calc/ordered_loads.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "platform/textfile.h"
#include "platform/ui/text_memo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tilm {

namespace {

// Shared layout numbers: the left margin, the fixed width of every PastedTableWindow, and the
// height of its memo.
constexpr int kMargin = 16;
constexpr int kWidth = 600;
constexpr int kMemoHeight = 300;

// Every memo made here is named "Memo1" and does not wrap, so pasted table rows stay one per line.
QPlainTextEdit *PlaceMemo(QWidget *parent, int left, int top, int width, int height)
{
    auto *memo = PlaceControl(new TextMemo(parent), "Memo1", left, top, width, height);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}

QStringList MemoLines(const QPlainTextEdit *memo)
{
    return SplitLines(memo->toPlainText());
}

}  // namespace

// Each string is the key the maintenance table looks the factory up by, written to match the
// class's own name.
void AddCorrectionWindows(WindowFactories &windows, ProgramState &state)
{
    AddWindow<TDaysOthersDivideCheck>(windows, state, "TDaysOthersDivideCheck");
    AddWindow<TDaysOthersBunkatu>(windows, state, "TDaysOthersBunkatu");
    AddWindow<TDaysOthersAutoDivide>(windows, state, "TDaysOthersAutoDivide");
    AddWindow<TDaysOthersAutoHeigou>(windows, state, "TDaysOthersAutoHeigou");
    AddWindow<TDaysOthersTangen>(windows, state, "TDaysOthersTangen");
    AddWindow<TDaysOthersAllistshuusei>(windows, state, "TDaysOthersAllistshuusei");
    AddWindow<TDaysOthersTangencheck>(windows, state, "TDaysOthersTangencheck");
    AddWindow<TDaysOthersYahooToRnd>(windows, state, "TDaysOthersYahooToRnd");
    AddWindow<TDaysOthersYahooToRnd2>(windows, state, "TDaysOthersYahooToRnd2");
}

// ---------------------------------------------------------------- TDaysOthersDivideCheck

TDaysOthersDivideCheck::TDaysOthersDivideCheck(ProgramState &state, QWidget *parent)
    : QDialog(parent), state_(state), run_(*this, LongRun::OnClose::Refuse)
{
    SetUpWindow(this, "OthersDividecheck", QStringLiteral("OthersDividecheck"));
    Button1 = MakeButton(this, "Button1", kMargin, 8, QStringLiteral("最近"));
    Button2 = MakeButton(this, "Button2", kMargin + 88, 8, QStringLiteral("全体"));
    Memo1 = PlaceMemo(this, kMargin, 40, 480, 360);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersDivideCheck::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TDaysOthersDivideCheck::Button2Click);
    setMinimumSize(240, 160);
    resize(510, 439);
}

void TDaysOthersDivideCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs on every show, not only the first, so a reopened window drops the last scan's list and
    // shows the introduction again.
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("分割・併合の可能性のある銘柄を調べます。"));
}

void TDaysOthersDivideCheck::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the memo's right and bottom gaps fixed: at the initial 510 by 439 the memo is 480 by
    // 360, its placed size, and at the minimum 240 by 160 it is 210 by 81.
    Memo1->resize(width() - 30, height() - 79);
}

// "最近" scans with whole false and "全体" with whole true; both go through kaisi.
void TDaysOthersDivideCheck::Button1Click()
{
    kaisi(false);
}

void TDaysOthersDivideCheck::Button2Click()
{
    kaisi(true);
}

void TDaysOthersDivideCheck::kaisi(bool whole)
{
    // Both buttons stay off for the whole scan, so a click while events are being processed cannot
    // start a second scan inside the first.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Memo1->clear();
    Memo1->appendPlainText(QStringLiteral("分割・併合の可能性のある銘柄を検索中 "));
    QStringList memo;
    // The scan cannot be stopped: the window stays open until it has ended.
    if (run_.run(*state_.host, [&] {
            // Lets the host handle pending events before the scan, so the searching line written
            // above has a chance to be drawn.
            state_.host->processEvents();
            memo = ScanForSplits(state_, whole, LoadThreadsFor(0));
        }))
        Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

// ---------------------------------------------------------------- OneStockCorrectionWindow

OneStockCorrectionWindow::OneStockCorrectionWindow(ProgramState &state, QWidget *parent, const char *name,
                                                   const QString &dateCaption, const QString &valueCaption,
                                                   const QString &value, const QString &question)
    : UpkeepDialog(state, parent, name)
{
    PlaceLabel(this, "Label1", QStringLiteral("コード"), kMargin, 18, 140);
    Edit1 = PlaceEdit(this, "Edit1", 164, 16, 120);
    PlaceLabel(this, "Label3", dateCaption, kMargin, 50, 140);
    Edit3 = PlaceEdit(this, "Edit3", 164, 48, 120);
    // The date starts at today and the value at the subclass's default, 1:2 for the split and 10
    // for the volume change.
    Edit3->setText(TodayYyyymmdd(*state.clock));
    PlaceLabel(this, "Label4", valueCaption, kMargin, 82, 140);
    Edit4 = PlaceEdit(this, "Edit4", 164, 80, 120);
    Edit4->setText(value);
    Label6 = PlaceLabel(this, "Label6", question, kMargin, 114, 280);
    placeButtons(144, QStringLiteral("実行"), QStringLiteral("終了"));
    connect(Button1, &QPushButton::clicked, this, &OneStockCorrectionWindow::Button1Click);
    setFixedSize(312, 184);
}

void OneStockCorrectionWindow::Button1Click()
{
    bool written = false;
    Button1->setEnabled(false);
    runWork([&] { written = correct(Edit1->text(), Edit3->text(), Edit4->text()); });
    Button1->setEnabled(true);
    // Only a correction that reports it wrote clears the code and puts the cursor back in it; the
    // date and value stay for the next stock, and after a false result all three stay for editing.
    if (written) {
        Edit1->clear();
        Edit1->setFocus();
    }
}

TDaysOthersBunkatu::TDaysOthersBunkatu(ProgramState &state, QWidget *parent)
    : OneStockCorrectionWindow(state, parent, "OthersBunkatu", QStringLiteral("権利付き最終売買日"),
                               QStringLiteral("分割比率"), QStringLiteral("1:2"),
                               QStringLiteral("以上で、分割・併合の処理をしますか？"))
{
}

bool TDaysOthersBunkatu::correct(const QString &code, const QString &date, const QString &value)
{
    // The three typed texts go to ManualSplit as they are; it alone decides whether anything is
    // written.
    return ManualSplit(state_, code, date, value);
}

TDaysOthersTangen::TDaysOthersTangen(ProgramState &state, QWidget *parent)
    : OneStockCorrectionWindow(state, parent, "OthersTangen", QStringLiteral("変更前最終売買日"),
                               QStringLiteral("変更倍率"), QStringLiteral("10"),
                               QStringLiteral("以上で、出来高を変更しますか？"))
{
}

bool TDaysOthersTangen::correct(const QString &code, const QString &date, const QString &value)
{
    // Same shape as the split window, with the typed factor going to ManualVolumeChange.
    return ManualVolumeChange(state_, code, date, value);
}

// ---------------------------------------------------------------- PastedTableWindow

PastedTableWindow::PastedTableWindow(ProgramState &state, QWidget *parent, const char *name, const QString &caption,
                                     const Texts &texts)
    : UpkeepDialog(state, parent, name)
{
    setWindowTitle(caption);
    // Each text label takes a 34-pixel row on a 38-pixel step and everything below is placed from
    // top: with two labels top ends at 86, the buttons sit at 118, the memo at 152 and the window
    // is 152 + 300 + 16 = 468 high; with one label it is 430.
    int top = 10;
    for (qsizetype k = 0; k < texts.labels.size(); ++k) {
        const QByteArray label = "Label" + QByteArray::number(k + 1);
        auto *text = PlaceControl(new QLabel(texts.labels[k], this), label.constData(), kMargin, top, kWidth - 2 * kMargin, 34);
        text->setWordWrap(true);
        top += 38;
    }
    PlaceLabel(this, "LabeledEdit1Label", texts.editCaption, kMargin, top + 2, 100);
    LabeledEdit1 = PlaceEdit(this, "LabeledEdit1", 120, top, 120);
    // An empty first radio caption leaves both radio pointers null, which firstChecked treats as
    // the first choice.
    if (!texts.radio1.isEmpty()) {
        RadioButton1 = PlaceControl(new QRadioButton(texts.radio1, this), "RadioButton1", 264, top, 96, 22);
        RadioButton2 = PlaceControl(new QRadioButton(texts.radio2, this), "RadioButton2", 368, top, 96, 22);
        RadioButton1->setChecked(true);
    }
    placeButtons(top + 32, texts.button1, texts.button2);
    Memo1 = PlaceMemo(this, kMargin, top + 66, kWidth - 2 * kMargin, kMemoHeight);
    connect(Button1, &QPushButton::clicked, this, &PastedTableWindow::Button1Click);
    setFixedSize(kWidth, top + 66 + kMemoHeight + kMargin);
}

bool PastedTableWindow::firstChecked() const
{
    // No radio buttons reads as the first choice, so a window without them still gets a defined
    // cell split or layout.
    return !RadioButton1 || RadioButton1->isChecked();
}

PasteCells PastedTableWindow::cells() const
{
    return firstChecked() ? PasteCells::Tabs : PasteCells::Blanks;
}

bool PastedTableWindow::Taken(const ListOutcome &outcome, QStringList &memo)
{
    // The memo is copied even when the command did not run; Button1Click only uses it when done is
    // true.
    memo = outcome.memo;
    return outcome.done;
}

void PastedTableWindow::Button1Click()
{
    QStringList memo;
    bool replace = false;
    Button1->setEnabled(false);
    // The memo is read once before the work starts and rewritten only when work() returns true, so
    // a failed run leaves the pasted table in place to correct and retry.
    runWork([&] { replace = work(MemoLines(Memo1), memo); });
    Button1->setEnabled(true);
    if (replace)
        Memo1->setPlainText(memo.join(QLatin1Char('\n')));
}

TDaysOthersAutoDivide::TDaysOthersAutoDivide(ProgramState &state, QWidget *parent)
    : PastedTableWindow(state, parent, "OthersAutoDivide", QStringLiteral("OthersAutoDivide"),
                        {{QStringLiteral("カブドットコム証券の株式分割銘柄を使って、分割修正をします。データをコピーして下に貼り付けてください。")},
                         QStringLiteral("権利付最終日"), QStringLiteral("MSEdge"), QStringLiteral("IE"),
                         QStringLiteral("実行"), QStringLiteral("中止")})
{
}

bool TDaysOthersAutoDivide::work(const QStringList &lines, QStringList &memo)
{
    // The edit's date, the cell split chosen by the radio buttons and the pasted lines go to
    // SplitListCorrection unchanged; its outcome decides the memo.
    return Taken(SplitListCorrection(state_, cells(), LabeledEdit1->text(), lines), memo);
}

TDaysOthersAutoHeigou::TDaysOthersAutoHeigou(ProgramState &state, QWidget *parent)
    : PastedTableWindow(state, parent, "OthersAutoHeigou", QStringLiteral("株式併合処理"),
                        {{QStringLiteral("カブドットコム証券の株式併合銘柄の株式情報を使って、併合処理を行います。"),
                          QStringLiteral("株式併合のデータをコピーして、下に貼り付けてください。20161005確認")},
                         QStringLiteral("権利付き最終日"), QStringLiteral("MSEdge"), QStringLiteral("IE"),
                         QStringLiteral("開始"), QStringLiteral("終了")})
{
}

bool TDaysOthersAutoHeigou::work(const QStringList &lines, QStringList &memo)
{
    return Taken(ConsolidationListCorrection(state_, cells(), LabeledEdit1->text(), lines), memo);
}

TDaysOthersAllistshuusei::TDaysOthersAllistshuusei(ProgramState &state, QWidget *parent)
    : PastedTableWindow(
          state, parent, "OthersAllistshuusei", QStringLiteral("OthersAllistshuusei"),
          {{QStringLiteral("カブドットコム証券の売買単位変更銘柄を使って、Allist と 今日までの出来高 を修正をします。"),
            QStringLiteral("カブドットコム証券の売買単位変更銘柄のデータをコピーして下に貼り付けてください。")},
           QStringLiteral("変更日"), QStringLiteral("MSEdge"), QStringLiteral("IE"), QStringLiteral("実行"),
           QStringLiteral("中止")})
{
}

bool TDaysOthersAllistshuusei::work(const QStringList &lines, QStringList &memo)
{
    // Here the edit carries the change date; UnitChangeList's outcome decides the memo the same
    // way.
    return Taken(UnitChangeList(state_, cells(), LabeledEdit1->text(), lines), memo);
}

TDaysOthersTangencheck::TDaysOthersTangencheck(ProgramState &state, QWidget *parent)
    : PastedTableWindow(
          state, parent, "OthersTabgencheck", QStringLiteral("OthersTabgencheck"),
          {{QStringLiteral("カブドットコム証券の売買単位変更銘柄を使ってチェックします。データをコピーして下に貼り付けてください。")},
           QStringLiteral("今日の日付"), QStringLiteral("横並び"), QStringLiteral("縦並び"), QStringLiteral("実行"),
           QStringLiteral("中止")})
{
}

bool TDaysOthersTangencheck::work(const QStringList &lines, QStringList &memo)
{
    // The radio buttons choose a layout rather than a cell split: the first reads each entry on
    // one line, the second over five lines.
    memo = UnitCheck(state_, firstChecked() ? UnitListLayout::OneLine : UnitListLayout::FiveLines,
                     LabeledEdit1->text(), lines);
    // An empty check result returns false, so the pasted table stays instead of being replaced by
    // nothing.
    return !memo.isEmpty();
}

TDaysOthersYahooToRnd::TDaysOthersYahooToRnd(ProgramState &state, QWidget *parent)
    : PastedTableWindow(
          state, parent, "OthersYahooToRnd", QStringLiteral("OthersYahooToRnd"),
          {{QStringLiteral("Yahoo時系列を株価データに保存します。yahoo時系列データをコピーして下に貼り付けてください。")},
           QStringLiteral("コード"), QStringLiteral("横並び"), QStringLiteral("縦並び"), QStringLiteral("実行"),
           QStringLiteral("中止")})
{
}

bool TDaysOthersYahooToRnd::work(const QStringList &lines, QStringList &memo)
{
    // The memo is emptied first, so a true import result replaces the pasted text with an empty
    // memo, while a false one leaves the paste in place.
    memo.clear();
    // The first radio button reads each day on one line, the second over seven lines; the edit
    // gives the stock code.
    return ImportDayTable(state_, firstChecked() ? DayTableLayout::OneLine : DayTableLayout::SevenLines,
                          LabeledEdit1->text(), lines);
}

TDaysOthersYahooToRnd2::TDaysOthersYahooToRnd2(ProgramState &state, QWidget *parent)
    : PastedTableWindow(
          state, parent, "DaysOthersYahooToRnd2", QStringLiteral("DaysOthersYahooToRnd2"),
          {{QStringLiteral("YahooのVIP倶楽部の会員様だけが利用できる一括ダウンロードのデータを使って、株価を入力します。貼り付けてください。")},
           QStringLiteral("株価コード"), QString(), QString(), QStringLiteral("開始"), QStringLiteral("終了")})
{
}

bool TDaysOthersYahooToRnd2::work(const QStringList &lines, QStringList &memo)
{
    // This window has no radio buttons and passes no layout; as above, a true result clears the
    // memo.
    memo.clear();
    return ImportBulkCsv(state_, LabeledEdit1->text(), lines);
}

}  // namespace tilm
