#pragma once
// The chart of one stock as a list of drawing steps: where every line, bar and
// caption goes and in which colour. The window paints the list as it stands;
// everything that decides what the user sees (scale, base, pitch, which bars,
// which colour for which sign) is made here, without a screen.
//
// Coordinates are picture pixels, x to the right and y downwards. Bar column j
// (1 the oldest shown bar .. v = VisibleBars the newest) has its right edge at
// x = 120 + 5 j. Panes: prices from y 380 (base) up to 30, percent deviations
// around y 410, MACD around y 440 - 60 .. 440, volumes from y 500 up by 59.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tilm {

struct CalcContext;
struct ProgramState;

enum class ChartColour : uint8_t { Background, Black, White, Red, Blue, Green, Yellow, Purple, Teal };

// One drawing step. A rectangle covers x1..x2 and y1..y2 in either order, its
// far edges left out, outlined with `pen` and filled with `fill`. A text has its
// top left corner at (x1, y1), is written in `pen` on `fill`.
struct ChartItem {
    enum class Kind : uint8_t { Line, Rect, Text };
    Kind kind = Kind::Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ChartColour pen = ChartColour::Black;
    ChartColour fill = ChartColour::Background;
    QString text;
};

// The captions a chart drawing puts on the window's buttons.
struct ChartCaptions {
    QString kind;     // Button7: "D1", "W", "M"
    QString number;   // Button1: the registered number
    QString name;     // Button2: first 8 characters of the name, then the code
    QString sign;     // Button3: the shown bar's sign code
    QString pitch;    // Button4: "Pitch=" and yen per pixel
    QString date;     // Button5: "Today=" and the shown bar's date
    QString year;     // Button6: "sb=" and the bars since the year began
};

// What one drawing gives: the steps, in order, and the button captions.
struct ChartPicture {
    std::vector<ChartItem> items;
    bool loaded = false;  // the stock's bars were loaded and drawn
    int textPixels = 12;  // height of the texts' font
    ChartCaptions captions;

    // The text steps that begin with `prefix`.
    std::vector<const ChartItem *> textsStartingWith(const QString &prefix) const;
};

// Shown in place of a quotient whose divisor is zero.
inline const QString kNoValueText = QStringLiteral("---");
// Shown in the chart of a stock whose bars could not be loaded.
inline const QString kBarsNotLoadedText = QStringLiteral("この銘柄の足データを読み込めません");

// Bars the chart draws for a chart this wide: 26 per full 130 pixels past the
// 120 pixels of captions, and never fewer than one group of 26.
int VisibleBarsForWidth(int chartWidth);

// The price at the bottom of the price pane: the lowest low rounded down to a
// multiple of 10,000, 1,000, 100 or 10 by its own size.
int32_t PriceBase(int32_t lowestLow);
// Yen per pixel for prices reaching `range` yen above the base on 350 pixels:
// 0.1, 0.2, 0.4, 1, then even whole numbers up to 10, tens up to 100, then hundreds.
double PricePitch(double range);

// The colour of a volume bar by its sign code; the average colour (yellow when
// MA9 < MA26, else white) for a code that has none of its own.
ChartColour SignColour(int32_t sign, int32_t ma9, int32_t ma26, bool baseBuySigns);

// Bars of the shown bar's year up to the shown bar (row `barCount`), a trailing
// trial bar counted; 0 when every loaded row from row 2 on is of that year.
int BarsSinceYearBegan(const CalcContext &ctx, int barCount);

// The chart of the loaded stock: frame, panes, captions of the left side, band
// ticks, trend lines. `stock` is the registered entry the tables hold; when
// `loaded` is false only the frame and a notice are drawn, so nothing of an
// earlier stock ever appears under this one's name.
ChartPicture LayoutChart(const ProgramState &state, const CalcContext &ctx, int stock, bool loaded);

// Where the numeric table goes in the window: how wide a text is in the
// picture's font of `pixels` height (the window measures with the font it
// paints with), and the first pixel row free below the controls over the
// picture (the day editor line).
struct TablePlacement {
    std::function<int(const QString &text, int pixels)> textWidth;
    int top = 0;
};
// The least room between a column's widest text and the next column.
inline constexpr int kTableColumnGap = 4;

// The numeric table: the last 24 loaded rows as text over a cleared picture,
// in columns of fixed order, each at its designed place unless the widest text
// of the column before it reaches there: then just past that text. The rows run
// from `place.top` down to y 490, the shown bar's.
ChartPicture LayoutBarTable(const CalcContext &ctx, const TablePlacement &place);

}  // namespace tilm
