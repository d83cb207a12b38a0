/*
 * Drives a chart window over the shared ProgramState, keeping what the window shows in view_ and
 * whether the shown stock's bars loaded in barsLoaded_. Every display change, whether a key, a
 * stock or bar-kind step, a resize or a day-editor entry, ends in keisenDisp, and so in drawChart,
 * which loads the current stock's bars up to CurDay and lays out the picture. ChartViewMode is 1
 * for the chart and 2 for the bar table with its day editor; the editor writes its row back to the
 * stock's file and redraws. barsLoaded_ gates the bar table, the editor and the mouse readout.
 * Trend lines live in the chart state and most navigation clears them.
 */
#include "core/chart_session.h"

#include "core/bar_files.h"
#include "core/bar_loaders.h"
#include "core/calc_driver.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/work_settings.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <cmath>

namespace tilm {

namespace {

// The index series whose weekly and monthly files show that those bar kinds exist.
const QString kIndexSeriesCode = QStringLiteral("998407");

}  // namespace

// Raises `day` to v when it is at or below v, so the caller's day never falls short of a full
// screen; otherwise caps the count at v + 130. With v = 100: day 50 becomes 100 and returns 100,
// day 180 returns 180, and day 300 returns 230.
int DisplayBarCount(int &day, int v)
{
    if (day <= v) {
        day = v;
        return v;
    }
    return day > v + 130 ? v + 130 : day;
}

// Lines use slots 1..10. When all ten are in use, slots 2..10 move down one place, dropping the
// oldest line, and the new line takes slot 10.
void AddTrendLine(ProgramState &state, int x1, int y1, int x2, int y2)
{
    ChartState &chart = state.chart;
    if (chart.TrendLineCount >= 10) {
        for (int i = 1; i < 10; ++i)
            chart.TrendLines[i] = chart.TrendLines[i + 1];
        chart.TrendLineCount = 9;
    }
    chart.TrendLines[++chart.TrendLineCount] = TrendLine{x1, y1, x2, y2};
}

// The eight fields are the bar number, the four price columns and the volume columns 1, 3 and 4.
// applyDayEditor splits the line back into eight fields in this order and ignores the first.
QString DayEditorLine(const CalcContext &ctx, int bar)
{
    QStringList fields{QString::number(bar)};
    for (int c = 1; c <= 4; ++c)
        fields << QString::number(ctx.Int(bar, c));
    for (int c : {1, 3, 4})
        fields << FloatText(ctx.Vol(bar, c));
    return fields.join(QLatin1Char(','));
}

QStringList BarListingLines(const CalcContext &ctx)
{
    QStringList lines;
    for (int i = 1; i <= ctx.BarCount; ++i) {
        QString line = PadRight(QString::number(i), 4) + PadRight(QString::number(ctx.flag(i)), 2);
        for (int c = 1; c <= 8; ++c)
            line += PadRight(QString::number(ctx.Int(i, c)), 7);
        line += PadRight(QString::number(ctx.sign(i)), 8);
        for (int c = 1; c <= 4; ++c)
            line += PadRight(FloatText(std::trunc(ctx.Vol(i, c) * 10) / 10), 10);
        lines << line;
    }
    return lines;
}

ChartSession::ChartSession(ProgramState &state) : state_(state) {}

void ChartSession::create(int clientWidth)
{
    view_ = ChartView{};
    state_.chart.SavedListShown = 0;
    LoadStockMaster(state_);
    LoadDateList(state_);
    state_.dates.CurDay = state_.dates.DateCount;
    state_.chart.ChartGridFlag.clear();
    state_.chart.SidewaysLineSwitch = QStringLiteral("1");
    const int32_t count = state_.registered.StockCount;
    const bool averageHasFile = QFile::exists(BarFilePath(state_, BarKind::Daily, QString()));
    // The stock starts at StockCount when the daily bar file with an empty code exists, otherwise
    // at StockCount - 1. Nothing is drawn until the first redraw.
    state_.calc.CurStockIdx = averageHasFile ? count : count - 1;
    view_.clearCommand = true;
    state_.bounds.FilterMinClose = state_.settings.ScanMinClose;
    state_.bounds.FilterMinVolume = state_.settings.ScanMinVolume;
    tlnClear();
    view_.pictureWidth = clientWidth;
    view_.textWidth = clientWidth - 10;
    state_.chart.VisibleBars = VisibleBarsForWidth(clientWidth);
}

void ChartSession::resize(int clientWidth)
{
    view_.textWidth = clientWidth - 10;
    view_.pictureWidth = clientWidth;
    state_.chart.VisibleBars = VisibleBarsForWidth(clientWidth);
    tlnClear();
    redraw();
}

bool ChartSession::activate()
{
    redraw();
    view_.clearCommand = true;
    // True once scanButton has set the auto step to 7.
    return state_.chain.RunStepAuto == 7;
}

void ChartSession::tlnClear()
{
    state_.chart.TrendLines = {};
    state_.chart.TrendLineCount = 0;
}

void ChartSession::redraw()
{
    keisenDisp(state_.calc.CurStockIdx, state_.dates.CurDay);
}

void ChartSession::keisenDisp(int stock, int day)
{
    state_.calc.CurStockIdx = stock;
    // DisplayBarCount may raise `day` to VisibleBars, and that raised day is what is stored as
    // CurDay.
    state_.calc.BarCount = DisplayBarCount(day, state_.chart.VisibleBars);
    state_.dates.CurDay = day;
    drawChart(stock, state_.chart.ChartVolumeColumn);
    view_.button8Shown = true;
}

// Loads the stock's latest bars up to the current day and lays out its chart.
void ChartSession::drawChart(int stock, int volumeColumn)
{
    CalcContext &ctx = state_.calc;
    state_.chart.ChartVolumeColumn = volumeColumn;
    const int v = state_.chart.VisibleBars;
    const int day = state_.dates.CurDay;
    // n is worked out here from CurDay on its own terms. With v = 100: day 80 gives 100, day 200
    // gives 200, day 233 gives 233 and day 240 gives 230.
    int n = v + 130;
    if (day <= v + 136)
        n = day;
    if (day <= v)
        n = v;
    // CalcMode 0 and -1 are the weekly and monthly kinds, so the daily flag is cleared for them.
    if (state_.barKind.CalcMode <= 0)
        state_.barKind.DailyFlag = 0;
    view_.editorShown = false;
    view_.textShown = false;
    barsLoaded_ = false;
    if (stock >= 1 && stock <= state_.registered.StockCount) {
        // The table counts as loaded only when exactly n bars came back. A shorter load still
        // draws but leaves the table, editor and readout unavailable.
        barsLoaded_ = LoadStockBars(state_, ctx, stock, day, n) == n;
    } else {
        // No such entry: nothing of the stock shown before stays in the tables.
        ctx.reset();
        // The index is kept even though it is out of range, so that stepping from it still wraps
        // to a real stock.
        ctx.CurStockIdx = stock;
    }
    // The readout and the day editor both count from this last loaded bar.
    ctx.CurBar = ctx.BarCount;
    view_.picture = LayoutChart(state_, ctx, stock, barsLoaded_);
    view_.captions = view_.picture.captions;
    view_.focus = ChartView::Focus::Command;
    state_.chart.ChartViewMode = 1;
}

void ChartSession::showText(const QList<ListLine> &lines)
{
    view_.textShown = true;
    view_.textLines = lines;
}

void ChartSession::endButton()
{
    state_.chart.PreLineFlag = 0;
    state_.host->requestStop();
}

void ChartSession::switchVolumePane()
{
    tlnClear();
    // Any value other than 1, including 2, is switched to the other pane: 1 becomes 2, and
    // anything else becomes 1.
    state_.chart.ChartVolumeColumn = state_.chart.ChartVolumeColumn == 1 ? 2 : 1;
    redraw();
}

void ChartSession::switchGrid()
{
    // The flag toggles between "1" and empty.
    state_.chart.ChartGridFlag = state_.chart.ChartGridFlag == QLatin1String("1") ? QString() : QStringLiteral("1");
    redraw();
}

bool ChartSession::scanButton()
{
    state_.chain.RunStepAuto = 7;
    tlnClear();
    return true;
}

void ChartSession::barListing()
{
    // The window widens first (which redraws, as every resize does), then the list covers the chart.
    resize(795);
    view_.requestedClientWidth = 795;
    state_.chart.SavedListShown = 0;
    view_.picture = ChartPicture{};
    view_.picture.items.push_back(
        {ChartItem::Kind::Rect, 0, 0, 790, 520, ChartColour::Background, ChartColour::Background, {}});
    view_.textWidth = 790;
    QList<ListLine> lines;
    for (const QString &line : BarListingLines(state_.calc))
        lines.append({line, false});
    showText(lines);
    view_.textAtEnd = true;
    view_.focus = ChartView::Focus::Command;
}

void ChartSession::savedListView()
{
    view_.button8Shown = false;
    state_.chart.SavedListShown = 1;
    tlnClear();
    // showText marks the text as shown. The empty lines are then replaced by the saved list just
    // below.
    showText({});
    view_.textAtEnd = false;
    view_.textLines = SavedListLines(state_, ReadCp932Lines(KeyListPath(state_)));
    view_.focus = ChartView::Focus::Command;
}

int ChartSession::nextStock(int stock) const
{
    // Wraps around the registered list: with 5 stocks, 5 steps to 1, and 1 steps back to 5.
    return stock + 1 > state_.registered.StockCount ? 1 : stock + 1;
}

int ChartSession::previousStock(int stock) const
{
    return stock - 1 < 1 ? state_.registered.StockCount : stock - 1;
}

void ChartSession::stepStock(bool backwards)
{
    const int stock = state_.calc.CurStockIdx;
    state_.calc.CurStockIdx = backwards ? previousStock(stock) : nextStock(stock);
    tlnClear();
    // Unlike the Up and Down keys, this step reloads the date list and moves CurDay back to the
    // last date.
    LoadDateList(state_);
    // The daily kind gets 130 bars beyond the visible ones.
    state_.chart.DefaultBarCount = state_.chart.VisibleBars + (state_.barKind.DailyFlag == 1 ? 130 : 0);
    state_.calc.BarCount = state_.chart.DefaultBarCount;
    state_.dates.CurDay = state_.dates.DateCount;
    redraw();
    view_.clearCommand = true;
}

void ChartSession::stepBarKind(bool backwards)
{
    BarKindState &kind = state_.barKind;
    state_.chart.PreLineFlag = 0;
    state_.ruleParams.ChartBaseBuyFlag = 1;
    const int32_t day = state_.dates.CurDay;
    const int32_t count = state_.dates.DateCount;
    const QString date = state_.dates.DateTexts.value(day);
    const bool periodBefore = kind.DailyFlag == 0;

    // CalcMode cycles from -1 through MaxDailySet. With MaxDailySet 3, forward goes from 3 to -1
    // and backward from -1 to 3.
    if (backwards)
        kind.CalcMode = kind.CalcMode - 1 < -1 ? kind.MaxDailySet : kind.CalcMode - 1;
    else
        kind.CalcMode = kind.CalcMode + 1 > kind.MaxDailySet ? -1 : kind.CalcMode + 1;
    // Only when a period kind was already in force is a move to weekly or monthly checked, against
    // the index series' file for that period. If the file is missing, the mode falls to 1.
    if (periodBefore && (kind.CalcMode == 0 || kind.CalcMode == -1)) {
        const BarKind period = kind.CalcMode == 0 ? BarKind::Weekly : BarKind::Monthly;
        if (!QFile::exists(BarFilePath(state_, period, kIndexSeriesCode)))
            kind.CalcMode = 1;
    }
    ScanBounds &bounds = state_.bounds;
    if (kind.CalcMode == 0) {
        bounds.VerifyGraceBars = 2;
        bounds.VerifyJudgeBars = 26;
    } else if (kind.CalcMode == -1) {
        bounds.VerifyGraceBars = 1;
        bounds.VerifyJudgeBars = 24;
    } else {
        bounds.VerifyGraceBars = 20;
        bounds.VerifyJudgeBars = 123;
    }
    tlnClear();
    // On failure the list loaded before stays in memory, and CurDay is set from it just below.
    SelectBarKind(state_);
    SaveWorkSettings(state_);
    state_.chart.DefaultBarCount = state_.chart.VisibleBars + (kind.DailyFlag == 1 ? 130 : 0);
    state_.calc.BarCount = state_.chart.DefaultBarCount;
    state_.dates.CurDay = day;
    // When the new list has another length, the old date's text is looked up in it. Otherwise the
    // same position number is kept.
    if (state_.dates.DateCount != count)
        state_.dates.CurDay = ncCheck(date);
    redraw();
    view_.clearCommand = true;
}

int ChartSession::ncCheck(const QString &date) const
{
    const DateList &dates = state_.dates;
    for (int p = 1; p <= dates.DateCount; ++p) {
        // Texts compare as strings, which orders eight-digit dates by time. The result is the
        // first position at or after the old date, or the last position when every date is
        // earlier.
        if (QString::compare(dates.DateTexts.value(p), date, Qt::CaseSensitive) >= 0)
            return p;
    }
    return dates.DateCount;
}

void ChartSession::drawBarTable()
{
    if (!barsLoaded_) {
        state_.host->message(kBarsNotLoadedText);
        return;
    }
    const CalcContext &ctx = state_.calc;
    view_.picture = LayoutBarTable(ctx);
    view_.editorShown = true;
    // The editor is filled from CurBar, the newest loaded bar. ChartViewMode 2 then sends Enter
    // and "tei" to applyDayEditor.
    view_.editorText = DayEditorLine(ctx, ctx.CurBar);
    view_.focus = ChartView::Focus::Editor;
    state_.chart.ChartViewMode = 2;
}

void ChartSession::applyDayEditor(const QString &line)
{
    CalcContext &ctx = state_.calc;
    const int stock = ctx.CurStockIdx;
    const int day = state_.dates.CurDay;
    const int row = ctx.CurBar;
    // Only the shown stock's own loaded bar is ever written into its file.
    if (!barsLoaded_ || row < 1) {
        state_.host->message(kBarsNotLoadedText);
        return;
    }
    // Every field is read before anything changes: a bad one leaves the tables as they were.
    const FieldArray f = SplitCsvFields(8, line);
    int32_t prices[5] = {};
    for (int c = 1; c <= 4; ++c)
        prices[c] = TextToInt(f[c + 1]);
    const double volume = TextToFloatNoCommas(f[6]);
    const double value3 = TextToFloatNoCommas(f[7]);
    const double value4 = TextToFloatNoCommas(f[8]);
    for (int c = 1; c <= 4; ++c)
        ctx.IntRef(row, c) = prices[c];
    ctx.VolRef(row, 1) = volume;
    ctx.VolRef(row, 3) = value3;
    ctx.VolRef(row, 4) = value4;
    ctx.CurBar = row;
    UpdateSidewaysLine(ctx);
    // The row is written to the stock's file before the redraw, which reloads the bars from that
    // file and returns ChartViewMode to 1.
    WriteStockBars(state_, ctx, stock, day, row);
    view_.editorShown = false;
    view_.editorText.clear();
    view_.clearCommand = true;
    keisenDisp(stock, day);
}

void ChartSession::dayEditorEnter(const QString &line)
{
    if (state_.chart.ChartViewMode == 2)
        applyDayEditor(line);
}

void ChartSession::pickFromList(const QString &line)
{
    keisenDisp(RegisteredNumberOfListLine(line), state_.dates.CurDay);
}

void ChartSession::mousePress(int x, int y)
{
    if (view_.dragging)
        return;
    view_.dragging = true;
    view_.dragStartX = view_.dragEndX = x;
    view_.dragStartY = view_.dragEndY = y;
}

void ChartSession::mouseMove(int x, int y)
{
    if (view_.dragging) {
        view_.dragEndX = x;
        view_.dragEndY = y;
        return;
    }
    // The readout follows the cursor only while no trend line is being dragged.
    view_.readout = readoutAt(x, y);
}

void ChartSession::mouseRelease(int x, int y)
{
    if (view_.dragging) {
        AddTrendLine(state_, view_.dragStartX, view_.dragStartY, x, y);
        view_.dragging = false;
    }
    // Every release redraws, even when no drag was under way.
    redraw();
}

QString ChartSession::readoutAt(int x, int y) const
{
    if (!barsLoaded_)
        return QString();
    const int v = state_.chart.VisibleBars;
    int k = 0;
    // Bars are 5 px wide from x = 120, with the newest at the right, and k counts bars back from
    // CurBar. With v = 100, x = 615 gives k = 0 and x = 121 gives k = 99. Outside the plot area k
    // stays 0, showing the current bar.
    if (x > 120 && x < 5 * v + 120 && y > 30 && y < 500)
        k = v - (x - 120) / 5 - 1;
    const CalcContext &ctx = state_.calc;
    const int r = ctx.CurBar - k;
    auto num = [](int32_t n) { return QString::number(n); };
    return ctx.date(r) + QStringLiteral("　Ini=") + num(ctx.open(r)) + QStringLiteral("　Hig=") + num(ctx.high(r)) +
           QStringLiteral("　Low=") + num(ctx.low(r)) + QStringLiteral("　Now=") + num(ctx.close(r)) +
           QStringLiteral("　SBK=") + num(k);
}

void ChartSession::selectStock(int stock)
{
    state_.calc.CurStockIdx = stock;
    tlnClear();
    redraw();
    view_.clearCommand = true;
}

bool ChartSession::commandKey(Key key, const QString &text)
{
    DateList &dates = state_.dates;
    switch (key) {
    case Key::Left:
        // While text is typed, Left and Right are not consumed and return false.
        if (!text.isEmpty())
            return false;
        // CurDay never moves below VisibleBars, so a full screen of bars always lies before it.
        if (dates.CurDay - 1 >= state_.chart.VisibleBars)
            --dates.CurDay;
        tlnClear();
        redraw();
        return true;
    case Key::Right:
        if (!text.isEmpty())
            return false;
        if (dates.CurDay + 1 <= dates.DateCount)
            ++dates.CurDay;
        tlnClear();
        redraw();
        return true;
    case Key::Up:
    // These keys step the stock without reloading the date list or clearing the command line,
    // unlike stepStock.
    case Key::Down: {
        const int stock = state_.calc.CurStockIdx;
        state_.calc.CurStockIdx = key == Key::Up ? previousStock(stock) : nextStock(stock);
        tlnClear();
        redraw();
        return true;
    }
    case Key::Enter:
        if (text.isEmpty())
            selectStock(nextStock(state_.calc.CurStockIdx));
        else
            command(text);
        return true;
    }
    return false;
}

void ChartSession::command(const QString &t)
{
    if (t == QLatin1String("tei")) {
        view_.textShown = false;
        // After a successful apply, keisenDisp leaves mode 1, so the next check reopens the bar
        // table on the edited data. A refused apply stays in mode 2 and shows nothing new.
        if (state_.chart.ChartViewMode == 2)
            applyDayEditor(view_.editorText);
        if (state_.chart.ChartViewMode == 1)
            drawBarTable();
        return;
    }
    state_.host->message(QStringLiteral("コマンド「%1」はまだ作成されていません。").arg(t));
}

}  // namespace tilm
