#pragma once
// The chart window's work without its widgets: which stock and day it shows,
// the bar-kind, volume-pane and grid switches, the trend lines, the bar readout,
// the numeric table and the day editor, the bar listing and the saved
// instruction list view. Every handler of the window calls one method here and
// then shows `view()` as it stands, so the whole behaviour runs without a screen.
//
// The stock shown is CurStockIdx of the state's context, the day CurDay of the
// date list; what outlives the window is in state.chart.
#include "chart/chart_layout.h"
#include "chart/instruction_files.h"

#include <QList>
#include <QString>
#include <functional>

namespace tilm {

struct ProgramState;

// What the window shows besides its buttons' captions (which the picture holds).
struct ChartView {
    ChartPicture picture;           // the chart or the numeric table
    ChartCaptions captions;         // the buttons' captions from the last chart
    int pictureWidth = 779;         // follows the client width
    bool textShown = false;         // the text area over the chart
    int textWidth = 769;
    QList<ListLine> textLines;
    bool textAtEnd = false;         // scrolled to the end (the bar listing), else to the top
    bool editorShown = false;       // the one-line day editor
    QString editorText;
    bool button8Shown = true;       // "諸量"
    bool progressShown = false;
    int progressMax = 0, progressValue = 0;
    int requestedClientWidth = 0;   // > 0: the window takes this width once (the bar listing)
    enum class Focus { Command, Editor, Text } focus = Focus::Command;
    bool clearCommand = false;      // the window empties the command box, then clears this
    QString readout;                // the bar under the pointer, written at (125, 32)
    bool dragging = false;          // a trend line being drawn from dragStart to dragEnd
    int dragStartX = 0, dragStartY = 0, dragEndX = 0, dragEndY = 0;
};

class ChartSession {
public:
    explicit ChartSession(ProgramState &state);

    const ChartView &view() const { return view_; }
    ChartView &view() { return view_; }

    // The window's creation, at its client width: lists loaded, the all-stock
    // average chosen (the index series before it when the average has no file),
    // the scan minimums taken from the work settings.
    void create(int clientWidth);
    // A new client width: the picture follows it and VisibleBars with it.
    void resize(int clientWidth);
    // The window became active: redraw; true when the chain waits for the scan.
    bool activate();

    // Shows stock `stock` with its bar at date-list position `day`.
    void keisenDisp(int stock, int day);
    void redraw();
    // Removes every hand-drawn trend line.
    void tlnClear();

    // Buttons.
    void endButton();                   // Button1: the window is to close
    void switchVolumePane();            // Button2
    void barListing();                  // Button3
    void switchGrid();                  // Button4
    bool scanButton();                  // Button5: true when the scan timer is to start
    void savedListView();               // Button6
    void stepBarKind(bool backwards);   // Button7: left button forward, right button back
    void stepStock(bool backwards);     // Button11: left button next, right button previous

    // The numeric table of the last 24 loaded bars with the day editor prefilled.
    void drawBarTable();
    // Applies the day editor line to the shown bar and writes it to its file.
    void applyDayEditor(const QString &line);
    // Enter in the day editor: applies the line while the table is shown.
    void dayEditorEnter(const QString &line);

    // The text area: a left click in its first 70 pixels on a line of the saved
    // list view shows the stock that line names.
    void pickFromList(const QString &line);

    // The mouse on the chart picture.
    void mousePress(int x, int y);
    void mouseMove(int x, int y);
    void mouseRelease(int x, int y);
    // The readout of the bar under (x, y): date and prices, k bars before the shown one.
    QString readoutAt(int x, int y) const;

    // Keys of the command box; false when the key is left to the box.
    enum class Key { Left, Right, Up, Down, Enter };
    bool commandKey(Key key, const QString &text);

    // The instruction scan (the window's timer): runs only while the chain stands
    // at step 7, takes the step (8), ranks the stocks, writes the instruction
    // files and shows the best-ranked stock. A scan the stop button ended writes
    // no file and says so in the text area.
    void runScan();
    bool scanning() const { return scanning_; }
    // A loop over every stock is running (the scan, or "leiall"): the window's
    // other commands wait, and closing the window only asks the loop to stop.
    bool busy() const { return scanning_ || looping_; }

    // Set by the window: opens another window by its class ("TDaysIndexMaking",
    // "TDaysOthersDel", "TDaysOthersTenso") and returns when it has closed.
    std::function<void(const QString &windowClass)> openWindow;
    // Set by the window: shows the scan's progress and lets pending events run.
    std::function<void()> onProgress;
    // Set by the window: told when a loop over every stock starts (true) and ends.
    std::function<void(bool running)> onBusy;
    // Set by the window: how it measures the picture's texts and where the day
    // editor line ends, for the numeric table's columns and rows. Without a
    // window every character counts as wide as the font is high, which never
    // puts two columns over each other.
    TablePlacement tablePlacement{[](const QString &text, int pixels) { return int(text.size()) * pixels; }, 56};

    // The first date-list position whose date is on or after `date` (ordinal text
    // order); DateCount when there is none.
    int ncCheck(const QString &date) const;

    // The last chart loaded the shown stock's bars (the tables hold that stock).
    bool chartLoaded() const { return barsLoaded_; }

private:
    void drawChart(int stock, int volumeColumn);
    void showText(const QList<ListLine> &lines);
    // Enter on a text in the command box: a command word (its table is in
    // command()), else otherText.
    void command(const QString &text);
    void otherText(const QString &text);
    void redrawAndClear();
    // A 0/1 switch of the chart: flipped, then the chart drawn again.
    template <typename Flag>
    void switchFlag(Flag &flag)
    {
        flag = flag == 1 ? 0 : 1;
        redrawAndClear();
    }
    void showSignPriorities();
    void editorCommand();
    void openOtherWindow(const QString &windowClass, bool clearLines);
    void rebuildShownLine();
    void rebuildEveryLine();
    void selectStock(int stock);
    void showFile(const QString &relative);
    void moveInList(const QString &position);
    bool rebuildSidewaysLine(int stock);
    void redate(const QString &date);
    void jumpToDate(const QString &text);
    int findCode(const QString &code) const;
    void noSuchStock(const QString &text);
    int nextStock(int stock) const;
    int previousStock(int stock) const;

    ProgramState &state_;
    ChartView view_;
    bool barsLoaded_ = false;
    bool scanning_ = false;
    bool looping_ = false;
};

// Adds a trend line in slot TrendLineCount + 1; with ten stored, the oldest
// makes room.
void AddTrendLine(ProgramState &state, int x1, int y1, int x2, int y2);

// The day editor's line for row `bar`: row, open, high, low, close, volume and
// the two per-day values.
QString DayEditorLine(const CalcContext &ctx, int bar);
// The bar listing: one line per loaded row.
QStringList BarListingLines(const CalcContext &ctx);
// The bars a display of day `day` loads with v = VisibleBars: v at least, at
// most v + 130 (the same rule as the scan); `day` comes back raised to v.
int DisplayBarCount(int &day, int v);

}  // namespace tilm
