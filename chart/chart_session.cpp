/*
 * Drives the chart window over the shared ProgramState: keys, typed commands, mouse drags and
 * buttons change the current stock, day, bar kind and view flags. Then redraw runs keisenDisp and
 * drawChart, which load the stock's bars into state.calc and build a fresh picture with
 * LayoutChart. view_ holds all the window shows (picture, captions, text list, editor line, focus,
 * progress); ChartViewMode tells the chart (1) from the numeric table with its day editor (2). Day
 * edits, redating and sideways-line rebuilds write bar files back and redraw from them. The scan
 * runs only after scanButton has set RunStepAuto to 7, and writes instruction files only when not
 * stopped.
 */
#include "chart/chart_session.h"

#include "core/bar_files.h"
#include "core/box_numbers.h"
#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "chart/instruction_scan.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/work_settings.h"
#include "platform/command_words.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDate>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace tilm {

namespace {

// The index series whose weekly and monthly files show that those bar kinds exist.
const QString kIndexSeriesCode = QStringLiteral("998407");

}  // namespace

// How many bars to load and show for position `day` with `v` visible bars; also raises `day` to v
// so the chart is never shorter than the window. With v = 52: day 40 becomes 52 and gives 52, day
// 100 gives 100, day 300 gives 182, so at most 130 bars of history lie beyond the visible ones.
int DisplayBarCount(int &day, int v)
{
    if (day <= v) {
        day = v;
        return v;
    }
    return day > v + 130 ? v + 130 : day;
}

// Keeps at most ten trend lines in slots 1..10: with ten stored, slots 2..10 slide down to 1..9,
// dropping the oldest, and the new line goes into slot 10. Slot 0 is never used.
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

// The day editor's text for row `bar`: the row number, the four price columns, then Vol columns 1,
// 3 and 4, joined by commas. Vol column 2 is neither shown here nor written back by
// applyDayEditor.
QString DayEditorLine(const CalcContext &ctx, int bar)
{
    QStringList fields{QString::number(bar)};
    for (int c = 1; c <= 4; ++c)
        fields << QString::number(ctx.Int(bar, c));
    for (int c : {1, 3, 4})
        fields << GeneralForm(ctx.Vol(bar, c));
    return fields.join(QLatin1Char(','));
}

// One fixed-width line per loaded row: row number, flag, the eight Int columns, the sign and the
// four Vol columns cut toward zero to one decimal (1234.56 gives 1234.5). leftJustified pads
// without cutting, so a wider value shifts every column after it.
QStringList BarListingLines(const CalcContext &ctx)
{
    QStringList lines;
    for (int i = 1; i <= ctx.BarCount; ++i) {
        QString line = QString::number(i).leftJustified(4) + QString::number(ctx.flag(i)).leftJustified(2);
        for (int c = 1; c <= 8; ++c)
            line += QString::number(ctx.Int(i, c)).leftJustified(7);
        line += QString::number(ctx.sign(i)).leftJustified(8);
        for (int c = 1; c <= 4; ++c)
            line += GeneralForm(std::trunc(ctx.Vol(i, c) * 10) / 10).leftJustified(10);
        lines << line;
    }
    return lines;
}

ChartSession::ChartSession(ProgramState &state) : state_(state) {}

// Sets up the session without drawing; activate draws afterwards. The starting stock is the last
// registered entry when the daily file for an empty code exists, otherwise the one before it, and
// the day is the last position of the date list.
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
    // Trend lines are stored in pixels while the bar columns move with the width, so lines kept
    // across a resize would point at other bars.
    tlnClear();
    redraw();
}

// Returns true while RunStepAuto is 7, the state scanButton sets and runScan requires.
bool ChartSession::activate()
{
    redraw();
    view_.clearCommand = true;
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

// Shows `stock` at position `day`; DisplayBarCount may raise day to VisibleBars, and the raised
// value is stored as CurDay before drawChart reads it.
void ChartSession::keisenDisp(int stock, int day)
{
    state_.calc.CurStockIdx = stock;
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
    // Rows to load: v + 130 in general, `day` while day is at most v + 136, never fewer than v.
    // With v = 52: day 30 loads 52, day 188 loads 188, day 189 loads 182.
    int n = v + 130;
    if (day <= v + 136)
        n = day;
    if (day <= v)
        n = v;
    // Kinds 0 and -1 (weekly and monthly in stepBarKind) clear the daily flag, which is what adds
    // 130 bars of history to DefaultBarCount.
    if (state_.barKind.CalcMode <= 0)
        state_.barKind.DailyFlag = 0;
    view_.editorShown = false;
    view_.textShown = false;
    barsLoaded_ = false;
    if (stock >= 1 && stock <= state_.registered.StockCount) {
        // Only a full load counts: a stock with fewer stored bars than n is drawn as not loaded,
        // and the table, readout and day editor then refuse it.
        barsLoaded_ = LoadStockBars(state_, ctx, stock, day, n) == n;
    } else {
        // No such entry: nothing of the stock shown before stays in the tables.
        ctx.reset();
        ctx.CurStockIdx = stock;
    }
    // The shown bar is the newest loaded row; readoutAt and the day editor count from it.
    ctx.CurBar = ctx.BarCount;
    view_.picture = LayoutChart(state_, ctx, stock, barsLoaded_);
    view_.captions = view_.picture.captions;
    view_.focus = ChartView::Focus::Command;
    // Mode 1 marks the chart as shown; editorCommand and dayEditorEnter use it to tell the chart
    // from the table (mode 2).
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
    // Toggles between volume columns 1 and 2; any other value becomes 1.
    state_.chart.ChartVolumeColumn = state_.chart.ChartVolumeColumn == 1 ? 2 : 1;
    redraw();
}

void ChartSession::switchGrid()
{
    // The grid flag toggles between "1" and empty; any other text becomes "1".
    state_.chart.ChartGridFlag = state_.chart.ChartGridFlag == QLatin1String("1") ? QString() : QStringLiteral("1");
    redraw();
}

// Only arms the scan: nothing is scanned here, runScan does the work once it sees state 7.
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
    // Asks the window for the wider client area; the picture below is built for 790 pixels of it.
    view_.requestedClientWidth = 795;
    state_.chart.SavedListShown = 0;
    // The chart picture is replaced by one blank rectangle, so the listing lies over an empty
    // background.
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
    // The flag is set and the text emptied before the file check, so a missing key list still
    // leaves the text area cleared when the error is thrown.
    state_.chart.SavedListShown = 1;
    tlnClear();
    showText({});
    view_.textAtEnd = false;
    // Only the scan that follows the daily input writes the key list.
    const QString keyList = KeyListPath(state_);
    if (!QFileInfo::exists(keyList))
        throw PlatformError(NotFoundMessage(keyList) +
                            QStringLiteral("\n売買指示のリストは、日々の入力（Input）に続くスキャンで作られます。"));
    view_.textLines = SavedListLines(state_, ReadCp932Lines(keyList));
    view_.focus = ChartView::Focus::Command;
}

int ChartSession::nextStock(int stock) const
{
    // Registered numbers wrap within 1..StockCount: after the last comes 1.
    return stock + 1 > state_.registered.StockCount ? 1 : stock + 1;
}

int ChartSession::previousStock(int stock) const
{
    // Before 1 comes StockCount; with no entries this gives 0.
    return stock - 1 < 1 ? state_.registered.StockCount : stock - 1;
}

void ChartSession::stepStock(bool backwards)
{
    const int stock = state_.calc.CurStockIdx;
    state_.calc.CurStockIdx = backwards ? previousStock(stock) : nextStock(stock);
    tlnClear();
    // The neighbouring entry is shown at the last position of a freshly loaded date list.
    LoadDateList(state_);
    // Visible bars plus 130 of history for daily kinds: with v = 52, 182 daily or 52 for weekly
    // and monthly.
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

    // CalcMode runs from -1 to MaxDailySet and wraps at both ends: with MaxDailySet 3, forward
    // from 3 gives -1 and backward from -1 gives 3.
    if (backwards)
        kind.CalcMode = kind.CalcMode - 1 < -1 ? kind.MaxDailySet : kind.CalcMode - 1;
    else
        kind.CalcMode = kind.CalcMode + 1 > kind.MaxDailySet ? -1 : kind.CalcMode + 1;
    // Coming from a weekly or monthly view onto 0 (weekly) or -1 (monthly), that kind is kept only
    // if the index series has a file of its period; otherwise the kind becomes 1.
    if (periodBefore && (kind.CalcMode == 0 || kind.CalcMode == -1)) {
        const BarKind period = kind.CalcMode == 0 ? BarKind::Weekly : BarKind::Monthly;
        if (!QFile::exists(BarFilePath(state_, period, kIndexSeriesCode)))
            kind.CalcMode = 1;
    }
    tlnClear();
    // A kind whose date list is refused leaves the kind in force, with its bounds.
    if (SelectBarKind(state_)) {
        ScanBounds &bounds = state_.bounds;
        // Verification bars per kind: weekly 2 and 26, monthly 1 and 24, every other kind 20 and
        // 123; they are saved with the work settings only when the kind was accepted.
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
        SaveWorkSettings(state_);
    }
    state_.chart.DefaultBarCount = state_.chart.VisibleBars + (kind.DailyFlag == 1 ? 130 : 0);
    state_.calc.BarCount = state_.chart.DefaultBarCount;
    // The position is kept when the date list still has the same length; otherwise the old date's
    // text is looked up in the new list.
    state_.dates.CurDay = day;
    if (state_.dates.DateCount != count)
        state_.dates.CurDay = ncCheck(date);
    redraw();
    view_.clearCommand = true;
}

// First position whose date text equals or follows `date`, or the last position when none does.
// Same-length yyyymmdd texts sort like dates: with 20240105 and 20240112 in the list, 20240108
// finds the second.
int ChartSession::ncCheck(const QString &date) const
{
    const DateList &dates = state_.dates;
    for (int p = 1; p <= dates.DateCount; ++p) {
        if (QString::compare(dates.DateTexts.value(p), date, Qt::CaseSensitive) >= 0)
            return p;
    }
    return dates.DateCount;
}

// Opens the numeric table with the day editor holding the shown bar's values; mode 2 sends later
// editor entries to applyDayEditor.
void ChartSession::drawBarTable()
{
    if (!barsLoaded_) {
        state_.host->message(kBarsNotLoadedText);
        return;
    }
    const CalcContext &ctx = state_.calc;
    view_.picture = LayoutBarTable(ctx, tablePlacement);
    view_.editorShown = true;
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
    // Every field is read before anything changes: a bad one leaves the tables as
    // they were. The line has no label of its own: a field is named by what it holds.
    static const QString kFieldCaptions[] = {QString(), QString(), QStringLiteral("始値"), QStringLiteral("高値"),
                                             QStringLiteral("安値"), QStringLiteral("終値"), QStringLiteral("出来高"),
                                             QStringLiteral("7 番目の値"), QStringLiteral("8 番目の値")};
    // Field 1, the row number, is not read: the values go to CurBar. Fields 2 to 5 are the prices
    // and 6 to 8 the Vol values, in DayEditorLine's order.
    const FieldArray f = SplitCsvFields(8, line);
    int32_t prices[5] = {};
    for (int c = 1; c <= 4; ++c)
        prices[c] = BoxInt(f[c + 1], kFieldCaptions[c + 1]);
    const double volume = BoxFloat(f[6], kFieldCaptions[6]);
    const double value3 = BoxFloat(f[7], kFieldCaptions[7]);
    const double value4 = BoxFloat(f[8], kFieldCaptions[8]);
    for (int c = 1; c <= 4; ++c)
        ctx.IntRef(row, c) = prices[c];
    ctx.VolRef(row, 1) = volume;
    ctx.VolRef(row, 3) = value3;
    ctx.VolRef(row, 4) = value4;
    ctx.CurBar = row;
    // The sideways line of row CurBar is recomputed from the new prices before the bar is written
    // back.
    UpdateSidewaysLine(ctx);
    WriteStockBars(state_, ctx, stock, day, row);
    view_.editorShown = false;
    view_.editorText.clear();
    view_.clearCommand = true;
    // Reloads from the file just written and shows the chart, which sets mode 1 and so leaves the
    // table.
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
    // A press during a drag is ignored, so the first press fixes the trend line's start.
    if (view_.dragging)
        return;
    view_.dragging = true;
    view_.dragStartX = view_.dragEndX = x;
    view_.dragStartY = view_.dragEndY = y;
}

void ChartSession::mouseMove(int x, int y)
{
    // During a drag only the end point moves; otherwise moving just refreshes the price readout.
    if (view_.dragging) {
        view_.dragEndX = x;
        view_.dragEndY = y;
        return;
    }
    view_.readout = readoutAt(x, y);
}

void ChartSession::mouseRelease(int x, int y)
{
    if (view_.dragging) {
        // The trend line runs from the press point to the release point; the chart below is
        // redrawn even when no drag was under way.
        AddTrendLine(state_, view_.dragStartX, view_.dragStartY, x, y);
        view_.dragging = false;
    }
    redraw();
}

// Readout for the bar under the pointer: columns are 5 pixels wide from x 120, and k counts bars
// back from CurBar. With v = 52, x 379 gives k 0, the shown bar, and x 121 gives k 51; outside the
// panes k stays 0.
QString ChartSession::readoutAt(int x, int y) const
{
    if (!barsLoaded_)
        return QString();
    const int v = state_.chart.VisibleBars;
    int k = 0;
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
    // Arrow keys typed with text return false, leaving them to the caller; Up, Down and Enter are
    // always handled.
    case Key::Left:
        if (!text.isEmpty())
            return false;
        // Going back stops at VisibleBars, so a full chart always fits.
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
    case Key::Down: {
        const int stock = state_.calc.CurStockIdx;
        state_.calc.CurStockIdx = key == Key::Up ? previousStock(stock) : nextStock(stock);
        tlnClear();
        redraw();
        return true;
    }
    case Key::Enter:
        // An empty Enter steps to the next entry.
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
    // The words in the order they are tried; a text none of them matches names a
    // stock or a date (otherText).
    static const CommandWords<ChartSession> words{
        {QStringLiteral("@"), WordMatch::Prefix, "@n: moves the shown stock to position n of the list",
         [](ChartSession &s, const QString &n) { s.moveInList(n); }},
        {QStringLiteral("ichiwari"), WordMatch::Exact, "switches the sideways line",
         [](ChartSession &s, const QString &) { s.switchFlag(s.state_.chart.IchiwariFlag); }},
        {QStringLiteral("kaisiji"), WordMatch::Exact, "lists the sign priorities, five to a line",
         [](ChartSession &s, const QString &) { s.showSignPriorities(); }},
        {QStringLiteral("kai"), WordMatch::Exact, "shows Zaimu/kaisijisetumei",
         [](ChartSession &s, const QString &) { s.showFile(QStringLiteral("Zaimu/kaisijisetumei")); }},
        {QStringLiteral("kaisijisetumei2"), WordMatch::Exact, "shows Zaimu/kaisijisetumei2",
         [](ChartSession &s, const QString &) { s.showFile(QStringLiteral("Zaimu/kaisijisetumei2")); }},
        {QStringLiteral("nehaba"), WordMatch::Exact, "shows the price-limit table",
         [](ChartSession &s, const QString &) { s.showFile(QStringLiteral("Zaimu/nehabaseigenhyo")); }},
        {QStringLiteral("tei"), WordMatch::Exact, "the day editor: applies its line, or opens the numeric table",
         [](ChartSession &s, const QString &) { s.editorCommand(); }},
        {QStringLiteral("index"), WordMatch::Exact, "opens the index making",
         [](ChartSession &s, const QString &) { s.openOtherWindow(QStringLiteral("TDaysIndexMaking"), true); }},
        {QStringLiteral("sakujo"), WordMatch::Exact, "opens the delete window",
         [](ChartSession &s, const QString &) { s.openOtherWindow(QStringLiteral("TDaysOthersDel"), false); }},
        {QStringLiteral("tenso"), WordMatch::Exact, "opens the transfer window",
         [](ChartSession &s, const QString &) { s.openOtherWindow(QStringLiteral("TDaysOthersTenso"), false); }},
        {QStringLiteral("Pre"), WordMatch::Exact, "switches the line of BarInds column 36",
         [](ChartSession &s, const QString &) { s.switchFlag(s.state_.chart.PreLineFlag); }},
        {QStringLiteral("lei"), WordMatch::Exact, "draws the shown stock's sideways line again",
         [](ChartSession &s, const QString &) { s.rebuildShownLine(); }},
        {QStringLiteral("leiall"), WordMatch::Exact, "draws every stock's sideways line again",
         [](ChartSession &s, const QString &) { s.rebuildEveryLine(); }},
        {QStringLiteral("today="), WordMatch::Prefix, "today=yyyymmdd: redates the current day",
         [](ChartSession &s, const QString &date) { s.redate(date); }},
        {QStringLiteral("joui="), WordMatch::Prefix, "joui=n: the highlight count, kept in Zaimu/Joui",
         [](ChartSession &s, const QString &n) {
             // The count is kept in memory and also written to Zaimu/Joui under the root folder.
             s.state_.chart.JouiCount = BoxInt(n, QStringLiteral("joui="));
             WriteTextValue(QString::number(s.state_.chart.JouiCount),
                            ResolvePath(s.state_.folders.RootFolder, QStringLiteral("Zaimu/Joui")));
             s.view_.clearCommand = true;
         }},
        {QStringLiteral("Restrict"), WordMatch::Prefix, "switches the buy-sign restriction (RestrictOn)",
         [](ChartSession &s, const QString &) { s.switchFlag(s.state_.ruleParams.RestrictOn); }},
    };
    if (!words.run(*this, t))
        otherText(t);
}

void ChartSession::redrawAndClear()
{
    redraw();
    view_.clearCommand = true;
}

// Lists SignPriorityCount + 10 values, each led by a comma, five to a line; positions beyond the
// stored table show 0. With a count of 3, 13 values fill lines of 5, 5 and 3.
void ChartSession::showSignPriorities()
{
    QList<ListLine> lines{ListLine{}};
    const auto &priority = state_.priority.SignPriority;
    for (int p = 1; p <= state_.priority.SignPriorityCount + 10; ++p) {
        lines.last().text += QLatin1Char(',') + QString::number(p < int(priority.size()) ? priority[p] : 0);
        if (p % 5 == 0)
            lines.append(ListLine{});
    }
    showText(lines);
    view_.textAtEnd = false;
    view_.clearCommand = true;
}

void ChartSession::editorCommand()
{
    view_.textShown = false;
    // In table mode the editor line is applied, which redraws the chart and sets mode 1, so the
    // next test reopens the table with the written values; in chart mode only the table opens. A
    // refused apply keeps mode 2, and the table stays as it was.
    if (state_.chart.ChartViewMode == 2)
        applyDayEditor(view_.editorText);
    if (state_.chart.ChartViewMode == 1)
        drawBarTable();
}

void ChartSession::openOtherWindow(const QString &windowClass, bool clearLines)
{
    // The window callback is optional; either way the last registered entry is selected
    // afterwards.
    if (openWindow)
        openWindow(windowClass);
    if (clearLines)
        tlnClear();
    selectStock(state_.registered.StockCount);
}

void ChartSession::rebuildShownLine()
{
    const int shown = state_.calc.CurStockIdx;
    // A refused rebuild is reported with the entry's number and code; the shown number is set
    // again before the redraw reloads its chart.
    if (!rebuildSidewaysLine(shown))
        state_.host->message(SkippedStocksMessage({QStringLiteral("%1:%2").arg(shown).arg(state_.registered.StockCodes.value(shown))}));
    state_.calc.CurStockIdx = shown;
    redrawAndClear();
}

void ChartSession::rebuildEveryLine()
{
    const int count = state_.registered.StockCount;
    const int shown = state_.calc.CurStockIdx;
    QStringList skipped;
    // Each stock's line is drawn again on its own, so a stop between two
    // stocks leaves every file whole; the window stays responsive meanwhile.
    Host &host = *state_.host;
    // looping_ and the busy callback bracket the loop; the scope guard clears both even when a
    // rebuild throws.
    looping_ = true;
    if (onBusy)
        onBusy(true);
    {
        const auto done = qScopeGuard([this] {
            looping_ = false;
            if (onBusy)
                onBusy(false);
        });
        // A stop request is checked before each entry, so the entry in progress is always written
        // whole.
        for (int i = 1; i <= count && !host.stopRequested(); ++i) {
            if (!rebuildSidewaysLine(i))
                skipped << QStringLiteral("%1:%2").arg(i).arg(state_.registered.StockCodes.value(i));
            host.processEvents();
        }
    }
    if (!skipped.isEmpty())
        host.message(SkippedStocksMessage(skipped));
    // The context now holds the last rebuilt entry's bars; the redraw reloads the entry shown
    // before.
    state_.calc.CurStockIdx = shown;
    redrawAndClear();
}

// A text that is no command word: the start of a stock's name, "C" and a code, a
// four-character code, "N" and a registered number, "f" and a date, or a
// registered number.
void ChartSession::otherText(const QString &t)
{
    const int32_t count = state_.registered.StockCount;
    // Name starts are tried first, so a text that begins any name is never read as a code, number
    // or date.
    if (!t.isEmpty() && std::any_of(state_.registered.StockNames.begin() + 1,
                                    state_.registered.StockNames.begin() + 1 + std::max(0, count),
                                    [&](const QString &name) { return name.startsWith(t); })) {
        const int shown = state_.calc.CurStockIdx;
        for (int k = 1; k <= count; ++k) {
            // The search starts after the shown entry and wraps, with the shown one last, so
            // typing the same text again steps through every match. With 5 entries and entry 4
            // shown: 5, 1, 2, 3, 4.
            const int i = ((shown + k - 1) % count + count) % count + 1;
            if (state_.registered.StockNames.value(i).startsWith(t)) {
                selectStock(i);
                break;
            }
        }
    } else if (t.startsWith(QLatin1Char('C')) || t.startsWith(QLatin1Char('c'))) {
        const int i = findCode(t.mid(1));
        if (i > 0)
            selectStock(i);
        else
            noSuchStock(t);
    } else if (t.size() == 4 && findCode(t) > 0) {
        selectStock(findCode(t));
    } else {
        // "N" and a number, a date jump, or a registered number.
        if (t.startsWith(QLatin1Char('N')) || t.startsWith(QLatin1Char('n'))) {
            bool isNumber = false;
            // A non-number after N is reported and the last entry shown; a number out of range
            // falls through, and as the whole text is no number it is reported below.
            const int n = t.mid(1).trimmed().toInt(&isNumber);
            if (!isNumber) {
                noSuchStock(t);
                selectStock(count);
                return;
            }
            if (n >= 1 && n <= count) {
                selectStock(n);
                return;
            }
        }
        if (t.startsWith(QLatin1Char('f'))) {
            jumpToDate(t);
            tlnClear();
            redrawAndClear();
            return;
        }
        bool isNumber = false;
        const int n = t.trimmed().toInt(&isNumber);
        // A number out of range leaves the stock as it is, with no message, and only redraws.
        if (isNumber && n >= 1 && n <= count)
            state_.calc.CurStockIdx = n;
        else if (!isNumber)
            noSuchStock(t);
        tlnClear();
        redrawAndClear();
    }
}

void ChartSession::noSuchStock(const QString &t)
{
    // A lone letter leaves no characters to name: the typed text is named instead.
    const QString subject = t.mid(1, 5).trimmed();
    state_.host->message((subject.isEmpty() ? t.trimmed() : subject) + QStringLiteral("の銘柄はありません"));
}

// Exact, case-sensitive code match: the first matching registered number, or 0 when none.
int ChartSession::findCode(const QString &code) const
{
    const RegisteredList &reg = state_.registered;
    for (int i = 1; i <= reg.StockCount; ++i) {
        if (reg.StockCodes.value(i) == code)
            return i;
    }
    return 0;
}

void ChartSession::showFile(const QString &relative)
{
    QList<ListLine> lines;
    for (const QString &line : ReadCp932Lines(ResolvePath(state_.folders.RootFolder, relative)))
        lines.append({line, false});
    showText(lines);
    view_.textAtEnd = false;
    view_.clearCommand = true;
}

// "@n": moves the shown stock to position n of the registered list; "@0" to
// right behind the last entry whose code is smaller.
void ChartSession::moveInList(const QString &position)
{
    const RegisteredList &reg = state_.registered;
    const int n4 = reg.StockCount - 4;
    const int shown = state_.calc.CurStockIdx;
    // Only an entry before the last four is moved; otherwise only the redraw happens. Targets
    // beyond StockCount - 3 become StockCount - 4: with 20 entries, "@30" moves to 16.
    if (shown < reg.StockCount - 3) {
        int n = BoxInt(position, QStringLiteral("@"));
        if (n > reg.StockCount - 3) {
            n = n4;
        } else if (n <= 0) {
            const QString code = reg.StockCodes.value(shown);
            // Searches from StockCount - 4 down to the entry after the shown one for the first
            // whose code sorts lower.
            for (int k = n4; k >= shown + 1; --k) {
                if (QString::compare(reg.StockCodes.value(k), code, Qt::CaseSensitive) < 0) {
                    n = k;
                    break;
                }
            }
        }
        MoveStockInList(state_, shown, n);
    }
    view_.clearCommand = true;
    redraw();
}

// The whole history of one entry with its sideways line drawn again from the
// first bar, written back whole. False, and nothing written, when its bars
// cannot be loaded.
bool ChartSession::rebuildSidewaysLine(int stock)
{
    CalcContext &ctx = state_.calc;
    const int n = state_.dates.DateCount;
    // Loads all DateCount bars up to the last position; the n < 1 test catches an empty date list,
    // where a zero-row load would match n.
    if (LoadStockBars(state_, ctx, stock, n, n) != n || n < 1)
        return false;
    // Row 1's column 8 is seeded with its open; each later row is then updated in turn with CurBar
    // set to it.
    ctx.IntRef(1, 8) = ctx.open(1);
    for (int r = 2; r <= n; ++r) {
        ctx.CurBar = r;
        UpdateSidewaysLine(ctx);
    }
    WriteStockFile(state_, ctx, state_.registered.StockCodes.value(stock));
    return true;
}

// "today=<date>": gives the current position of the date list and of every
// entry's bar file that date.
void ChartSession::redate(const QString &date)
{
    // Only the first 8 characters count; they must be a real yyyyMMdd date or the trial date text.
    const QString d = date.left(8);
    const bool digits = d.size() == 8 && std::all_of(d.begin(), d.end(), [](QChar c) { return c.isDigit(); });
    const bool realDate = digits && QDate::fromString(d, QStringLiteral("yyyyMMdd")).isValid();
    if (!realDate && d != kTrialDate) {
        state_.host->message(QStringLiteral("入力データが不正です"));
        return;
    }
    DateList &dates = state_.dates;
    const int day = dates.CurDay;
    // Position 1 is refused: each file's bar at `day` is reached as row 2 of a two-row load ending
    // there.
    if (day < 2 || day > dates.DateCount) {
        state_.host->message(QStringLiteral("入力データが不正です"));
        return;
    }
    // The date list is saved before the bar files; an entry that cannot be loaded keeps its old
    // date and is named in the message.
    dates.DateTexts[day] = d;
    SaveDateList(state_);
    CalcContext &ctx = state_.calc;
    QStringList skipped;
    for (int i = 1; i <= state_.registered.StockCount; ++i) {
        if (LoadStockBars(state_, ctx, i, day, 2) != 2) {
            skipped << QStringLiteral("%1:%2").arg(i).arg(state_.registered.StockCodes.value(i));
            continue;
        }
        ctx.bars.BarDates[2] = d;
        WriteStockBars(state_, ctx, i, day, 2);
    }
    if (!skipped.isEmpty())
        state_.host->message(SkippedStocksMessage(skipped));
    selectStock(state_.registered.StockCount);
}

// "f<yyyymmdd>": the last position on or before that date; "f<yyyy>": the last
// bar of that year. Never before the first full chart.
void ChartSession::jumpToDate(const QString &t)
{
    DateList &dates = state_.dates;
    // Six characters or more are read as a full date number, fewer as a year prefix. Positions are
    // searched from the last back to 2, and with no match CurDay stays. "f20240115" over 20240112
    // and 20240119 lands on 20240112.
    if (t.size() >= 6) {
        const int target = BoxInt(t.mid(1, 8), QStringLiteral("f"));
        for (int p = dates.DateCount; p >= 2; --p) {
            const QString text = dates.DateTexts.value(p);
            // The trial date text is compared as "20" followed by the clock's yymmdd.
            const QString date = text == kTrialDate ? QStringLiteral("20") + TodayYymmdd(*state_.clock) : text;
            if (target >= TextToInt(date)) {
                dates.CurDay = p;
                break;
            }
        }
    } else {
        const QString year = t.mid(1, 4);
        for (int p = dates.DateCount; p >= 2; --p) {
            if (dates.DateTexts.value(p).startsWith(year)) {
                dates.CurDay = p;
                break;
            }
        }
    }
    // Never before VisibleBars, the first position with a full chart.
    dates.CurDay = std::max(dates.CurDay, state_.chart.VisibleBars);
}

void ChartSession::runScan()
{
    // Runs only in state 7 and moves to 8 at once, so a second call cannot start another scan.
    if (state_.chain.RunStepAuto != 7)
        return;
    state_.chain.RunStepAuto = 8;
    view_.button8Shown = false;
    state_.chart.ChartVolumeColumn = 2;
    view_.progressShown = true;
    view_.progressMax = state_.registered.StockCount;
    view_.progressValue = 0;
    int day = state_.dates.CurDay;
    // The scan uses the same bar count and raised day as the chart; CurDay is put back once the
    // scan returns.
    const int barCount = DisplayBarCount(day, state_.chart.VisibleBars);
    state_.dates.CurDay = day;
    state_.calc.BarCount = barCount;

    scanning_ = true;
    ScanOutcome out;
    try {
        // The callback moves the progress bar and lets the window process events while the scan
        // runs.
        out = ScanInstructions(state_, barCount, [this](int done) {
            view_.progressValue = done;
            if (onProgress)
                onProgress();
            state_.host->processEvents();
        });
    } catch (...) {
        // On any exception the flag and progress bar are reset before the exception is passed on.
        scanning_ = false;
        view_.progressShown = false;
        throw;
    }
    scanning_ = false;
    view_.progressShown = false;
    state_.dates.CurDay = day;

    if (out.stopped) {
        // A partial ranking is never left where the automation script reads it.
        showText({ListLine{QStringLiteral("スキャンを中止しました。指示ファイルは書き換えていません。"), false}});
        view_.textAtEnd = false;
        return;
    }
    const QStringList scriptLines = ScriptLines(state_, out.keyList);
    // The instruction files are written even when no script line results; then the last entry is
    // shown.
    WriteInstructionFiles(state_, out.keyList, scriptLines);
    int best = state_.registered.StockCount;
    if (scriptLines.isEmpty()) {
        state_.host->message(QStringLiteral("該当銘柄がありません。"));
    } else {
        QList<ListLine> lines;
        for (const QString &line : scriptLines)
            lines.append({line, false});
        showText(lines);
        // The chart then shows the entry named in field 3 of the key list's last line.
        best = TextToInt(SplitCsvFields(5, out.keyList.last())[3]);
    }
    if (!out.skipped.isEmpty())
        state_.host->message(SkippedStocksMessage(out.skipped));
    keisenDisp(best, state_.dates.CurDay);
}

}  // namespace tilm
