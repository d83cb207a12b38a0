#include "acquisition/ui/bar_file_windows.h"

#include "acquisition/bar_file_upkeep.h"
#include "acquisition/ui/window_helpers.h"
#include "calc/ordered_loads.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QPushButton>
#include <QTimer>

namespace tilm {

namespace {

constexpr int kMargin = 16;

// What a refused close says during the weekly or monthly rebuild, which has no stop.
const QString kCannotInterrupt = QStringLiteral("作成中は中断できません。作成が終わると閉じます。");

}  // namespace

void AddBarFileWindows(WindowFactories &windows, ProgramState &state)
{
    AddWindow<TDaysToWeeks>(windows, state, "TDaysToWeeks");
    AddWindow<TDaysToMonth>(windows, state, "TDaysToMonth");
    AddWindow<TDaysOthersDaysNo>(windows, state, "TDaysOthersDaysNo");
    AddWindow<TDaysOthersDataClear>(windows, state, "TDaysOthersDataClear");
    AddWindow<TDaysOthersTenso>(windows, state, "TDaysOthersTenso");
    AddWindow<TDaysOthersUkeire>(windows, state, "TDaysOthersUkeire");
}

// ---------------------------------------------------------------- PeriodRebuildWindow

PeriodRebuildWindow::PeriodRebuildWindow(ProgramState &state, QWidget *parent, PeriodKind kind, const char *name)
    : UpkeepDialog(state, parent, name), kind_(kind)
{
    const QString bars = kind == PeriodKind::Week ? QStringLiteral("週足") : QStringLiteral("月足");
    Label1 = PlaceLabel(this, "Label1", QStringLiteral("日足データから") + bars + QStringLiteral("データを作成しますか？"),
                        kMargin, 16, 320);
    placeButtons(48, QStringLiteral("する"), QStringLiteral("しない"));
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 86, 320);
    Label2 = PlaceLabel(this, "Label2", QString(), kMargin, 116, 320);
    connect(Button1, &QPushButton::clicked, this, &PeriodRebuildWindow::Button1Click);
    // A modal box here would hold up the rebuild's progress: the window says it
    // on itself, and the next progress step paints it.
    setRefusedNotice([this] { Label2->setText(kCannotInterrupt); });
    setFixedSize(352, 148);
}

void PeriodRebuildWindow::firstShown()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    QTimer::singleShot(0, this, &PeriodRebuildWindow::OnActivate);
}

void PeriodRebuildWindow::OnActivate()
{
    if (state_.folders.EditionName == QLatin1String("Vosk")) {
        rebuild();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

void PeriodRebuildWindow::Button1Click()
{
    rebuild();
    close();
}

void PeriodRebuildWindow::rebuild()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    PeriodRebuildOptions options;
    options.threads = LoadThreadsFor(0);
    options.progress = [this](const QString &text) { Edit1->setText(text); };
    runWork([&] { RebuildPeriods(state_, kind_, options); });
    Button1->setEnabled(true);
    Button2->setEnabled(true);
}

TDaysToWeeks::TDaysToWeeks(ProgramState &state, QWidget *parent)
    : PeriodRebuildWindow(state, parent, PeriodKind::Week, "DaysToWeeks")
{
}

TDaysToMonth::TDaysToMonth(ProgramState &state, QWidget *parent)
    : PeriodRebuildWindow(state, parent, PeriodKind::Month, "DaysToMonth")
{
}

// ---------------------------------------------------------------- TDaysOthersDaysNo

TDaysOthersDaysNo::TDaysOthersDaysNo(ProgramState &state, QWidget *parent) : UpkeepDialog(state, parent, "OthersDaysNo")
{
    const DateList &d = state.dates;
    PlaceLabel(this, "Label1", QStringLiteral("現在日番号"), kMargin, 18, 72);
    Edit1 = PlaceEdit(this, "Edit1", 96, 16, 80);
    Edit1->setText(QString::number(d.DateCount));
    Label3 = PlaceLabel(this, "Label3", d.DateCount > 0 ? d.DateTexts.value(d.DateCount) : QString(), 184, 18, 120);
    PlaceLabel(this, "Label2", QStringLiteral("新日番号"), kMargin, 50, 72);
    Edit2 = PlaceEdit(this, "Edit2", 96, 48, 80);
    Label4 = PlaceLabel(this, "Label4", QString(), 184, 50, 120);
    placeButtons(84, QStringLiteral("変換"), QStringLiteral("中止"));
    connect(Edit2, &QLineEdit::textChanged, this, &TDaysOthersDaysNo::Edit2Change);
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersDaysNo::Button1Click);
    setFixedSize(320, 124);
}

void TDaysOthersDaysNo::showEvent(QShowEvent *event)
{
    UpkeepDialog::showEvent(event);
    Edit2->setFocus();
}

void TDaysOthersDaysNo::Edit2Change()
{
    Label4->setText(DateAtTypedPosition(state_, Edit2->text()));
}

void TDaysOthersDaysNo::Button1Click()
{
    const DateList &d = state_.dates;
    const int position = d.DateCount;
    const QString date = d.DateTexts.value(position).trimmed();
    bool dropped = false;
    if (!runWork([&] { dropped = DropLastDate(state_, Edit2->text()); }))
        return;
    if (!dropped) {
        Edit2->setText(QStringLiteral("失敗"));
        return;
    }
    // Said before the window goes, so that a user taking several days out sees each go.
    state_.host->message(QStringLiteral("Days.dat から日番号 %1 の %2 を取り除きました。Days.dat は日番号 %3 までになり、次の入力は日番号 %1 に入ります。")
                             .arg(position)
                             .arg(date)
                             .arg(d.DateCount));
    close();
}

// ---------------------------------------------------------------- TDaysOthersDataClear

TDaysOthersDataClear::TDaysOthersDataClear(ProgramState &state, QWidget *parent)
    : UpkeepDialog(state, parent, "OthersDataClear")
{
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 16, 96);
    PlaceLabel(this, "Label1", QStringLiteral("のコードの銘柄のデータを"), 120, 18, 200);
    Edit2 = PlaceEdit(this, "Edit2", kMargin, 48, 96);
    Edit2->setText(QStringLiteral("19830101"));
    PlaceLabel(this, "Label2", QStringLiteral("日から"), 120, 50, 80);
    Edit3 = PlaceEdit(this, "Edit3", kMargin, 80, 96);
    Edit3->setText(TodayYyyymmdd(*state.clock));
    PlaceLabel(this, "Label3", QStringLiteral("日までを消したい。"), 120, 82, 160);
    placeButtons(116, QStringLiteral("実行"), QStringLiteral("終了"));
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersDataClear::Button1Click);
    setFixedSize(336, 156);
}

void TDaysOthersDataClear::Button1Click()
{
    bool cleared = false;
    runWork([&] { cleared = ClearStockDates(state_, Edit1->text(), Edit2->text(), Edit3->text()); });
    if (cleared)
        Edit1->clear();
}

// ---------------------------------------------------------------- TDaysOthersTenso

TDaysOthersTenso::TDaysOthersTenso(ProgramState &state, QWidget *parent) : UpkeepDialog(state, parent, "OthersTenso")
{
    PlaceLabel(this, "Label1", QStringLiteral("登録番号"), kMargin, 18, 64);
    Edit1 = PlaceEdit(this, "Edit1", 88, 16, 80);
    PlaceLabel(this, "Label2", QStringLiteral("から"), 176, 18, 32);
    Edit2 = PlaceEdit(this, "Edit2", 212, 16, 80);
    PlaceLabel(this, "Label3", QStringLiteral("まで"), 300, 18, 32);
    Edit3 = PlaceEdit(this, "Edit3", kMargin, 48, 276);
    PlaceLabel(this, "Label4", QStringLiteral("から"), 300, 50, 32);
    Edit4 = PlaceEdit(this, "Edit4", kMargin, 80, 276);
    PlaceLabel(this, "Label5", QStringLiteral("へ"), 300, 82, 32);
    PlaceLabel(this, "Label6", QStringLiteral("データを転送したい"), kMargin, 112, 200);
    placeButtons(140, QStringLiteral("実行"), QStringLiteral("中止"));
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersTenso::Button1Click);
    setFixedSize(344, 180);

    Edit3->setText(state.folders.DataRoot);
    const bool ul = state.folders.EditionName.startsWith(QStringLiteral("Ul"));
    Edit4->setText(DriveRoot() + (ul ? QStringLiteral("/Ul") : QStringLiteral("/Vosk")));
}

void TDaysOthersTenso::Button1Click()
{
    TransferOutcome outcome = TransferOutcome::Refused;
    Button1->setEnabled(false);
    runWork([&] { outcome = SendDailyFiles(state_, Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()); });
    Button1->setEnabled(true);
    if (outcome == TransferOutcome::SameFolder) {
        Edit1->setText(QStringLiteral("無意味です。"));
        Edit2->clear();
        return;
    }
    if (outcome != TransferOutcome::Copied)
        return;
    Edit4->setText(DriveRoot() + QLatin1Char('/'));
    Edit4->setFocus();
}

// ---------------------------------------------------------------- TDaysOthersUkeire

TDaysOthersUkeire::TDaysOthersUkeire(ProgramState &state, QWidget *parent)
    : UpkeepDialog(state, parent, "OthersUkeire")
{
    Edit2 = PlaceEdit(this, "Edit2", kMargin, 16, 220);
    Label5 = PlaceLabel(this, "Label5", QStringLiteral("から株価データをコピーします。"), 244, 18, 220);
    Edit1 = PlaceEdit(this, "Edit1", kMargin, 48, 120);
    placeButtons(84, QStringLiteral("実行"), QStringLiteral("終了"));
    connect(Button1, &QPushButton::clicked, this, &TDaysOthersUkeire::Button1Click);
    setFixedSize(480, 124);
}

void TDaysOthersUkeire::firstShown()
{
    Edit1->clear();
    Edit2->setText(DriveRoot() + QStringLiteral("/VoskI"));
}

void TDaysOthersUkeire::Button1Click()
{
    ReceiveOptions options;
    const auto show = [this](int entry) { Edit1->setText(QString::number(entry)); };
    options.copied = show;
    options.summed = show;
    options.indexing = [this] {
        Edit2->hide();
        Label5->setText(QStringLiteral("Indexを作成しています。"));
        state_.host->processEvents();
    };
    options.threads = LoadThreadsFor(0);
    TransferOutcome outcome = TransferOutcome::Refused;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    const bool ran = runWork([&] { outcome = ReceiveDailyFiles(state_, Edit2->text(), options); });
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Edit2->show();
    Label5->setText(QStringLiteral("から株価データをコピーします。"));
    if (ran && outcome == TransferOutcome::SameFolder)
        Edit1->setText(QStringLiteral("無意味です"));
    else if (ran && outcome == TransferOutcome::Copied)
        close();
}

}  // namespace tilm
