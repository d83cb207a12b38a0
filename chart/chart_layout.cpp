/*
 * Turns a loaded stock's bar tables into a ChartPicture: a list of lines, rectangles and texts in
 * screen pixels, later painted elsewhere. LayoutChart first measures one Scales over the visible
 * rows, the last VisibleBars rows ending at BarCount. It then draws the frame, the bars (volumes,
 * candles, averages, MACD), the captions of the CurBar row and the band ticks, all through that
 * shared Scales. LayoutBarTable lays out the last 24 rows as text columns that shift right when a
 * wider column before them would overlap. Every coordinate passes through Coord or RoundCoord, so
 * non-finite or huge values from damaged records become painter-sized integers.
 */
#include "chart/chart_layout.h"

#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"

#include <algorithm>
#include <functional>
#include <cmath>

namespace tilm {

namespace {

using C = ChartColour;

constexpr int kLeft = 120;        // x of the left axis; captions live left of it
constexpr int kTop = 30;          // top of the price pane
constexpr int kPriceFloor = 380;  // y of the base price
constexpr int kDevZero = 410;     // y of a deviation of 0 %
constexpr int kMacdFloor = 440;   // y of the lowest MACD value shown
constexpr int kVolFloor = 500;    // y of the volume pane's base
constexpr int kVolHeight = 59;    // height of the largest volume shown
// Each bar takes 5 pixels: bar j's body spans x−5..x, with x = kLeft + 5·j.
constexpr int kBarWidth = 5;

// Coordinates stay within what a painter takes, whatever a damaged record holds.
int Coord(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -30000.0, 30000.0));
}

// Rounds half away from zero before clamping into the painter's range, so 12.5 becomes 13 and
// −12.5 becomes −13.
int RoundCoord(double v)
{
    return std::isfinite(v) ? Coord(double(RoundHalfAway(std::clamp(v, -1e9, 1e9)))) : 0;
}

bool StartsWithAny(const QString &s, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes) {
        if (s.startsWith(QLatin1String(p)))
            return true;
    }
    return false;
}

// Appends items in call order to the picture it references, so the picture must outlive the
// builder. A text item stores its point as both corners.
class PictureBuilder {
public:
    explicit PictureBuilder(ChartPicture &picture) : p_(picture) {}
    void line(int x1, int y1, int x2, int y2, C pen) { p_.items.push_back({ChartItem::Kind::Line, x1, y1, x2, y2, pen, C::Background, {}}); }
    void rect(int x1, int y1, int x2, int y2, C pen, C fill) { p_.items.push_back({ChartItem::Kind::Rect, x1, y1, x2, y2, pen, fill, {}}); }
    void text(int x, int y, const QString &t, C pen = C::Black) { p_.items.push_back({ChartItem::Kind::Text, x, y, x, y, pen, C::Background, t}); }

private:
    ChartPicture &p_;
};

// The scales of one drawing, taken over the shown rows.
struct Scales {
    double volMax = 1;      // V
    double countMax = 1;    // W
    int32_t high = 0;       // H
    int32_t low = 3000000;  // L
    double macdHigh = -3000000000.0, macdLow = 300000000.0;
    int32_t base = 0;
    double pitch = 0.1;

    // MACD spans 60 pixels: macdLow maps to y 440 and macdHigh to 380.
    double macdScale() const { return (macdHigh - macdLow) / 60; }
    // Example: base 1000 and pitch 2 put a price of 1100 at y 380 − 100/2 = 330. Higher prices get
    // smaller y.
    int priceY(double price) const { return RoundCoord(kPriceFloor - (price - base) / pitch); }
};

Scales MeasureScales(const CalcContext &ctx, int firstRow, int lastRow, int volumeColumn)
{
    Scales s;
    for (int r = firstRow; r <= lastRow; ++r) {
        s.volMax = std::max(s.volMax, ctx.Vol(r, volumeColumn));
        s.countMax = std::max({s.countMax, ctx.value3(r), ctx.value4(r)});
        s.high = std::max(s.high, ctx.high(r));
        // A low of 0 marks a bar without trades and would drag the scale to zero, so it is
        // skipped.
        if (ctx.low(r) != 0)
            s.low = std::min(s.low, ctx.low(r));
        s.macdHigh = std::max({s.macdHigh, ctx.ind(r, 10), ctx.ind(r, 11)});
        s.macdLow = std::min({s.macdLow, ctx.ind(r, 10), ctx.ind(r, 11)});
    }
    s.base = PriceBase(s.low);
    s.pitch = PricePitch(double(s.high) - s.base);
    return s;
}

QString KindCaption(const ProgramState &state)
{
    // Daily kinds show "D" and the mode, e.g. mode 2 gives "D2". Other kinds show "W" for mode 0
    // and "M" otherwise.
    if (state.barKind.DailyFlag == 1)
        return QStringLiteral("D") + QString::number(state.barKind.CalcMode);
    return state.barKind.CalcMode == 0 ? QStringLiteral("W") : QStringLiteral("M");
}

QString MonthOf(const QString &date)
{
    // Reads the two characters after the four-character year, the same year prefix that
    // BarsSinceYearBegan compares.
    return date.mid(4, 2);
}

// Segments from the previous bar to this one: averages, cloud spans, deviations, MACD.
void DrawSegments(PictureBuilder &b, const ProgramState &state, const CalcContext &ctx, const Scales &s,
                  int r, int x)
{
    // x−8 and x−3 are the wick positions of the previous bar and this one, so each segment joins
    // the two bars' values.
    const int x0 = x - 8, x1 = x - 3;
    auto price = [&](double from, double to, C pen) { b.line(x0, s.priceY(from), x1, s.priceY(to), pen); };
    const int32_t mode = state.barKind.CalcMode;
    // The cloud lines are shifted: values from rows r−26 and r−25 are drawn at bar r.
    if (mode == state.barKind.MaxDailySet || mode == 0 || mode == 2 || mode == -1) {
        price(ctx.MA52(r - 26), ctx.MA52(r - 25), C::Yellow);
        price((ctx.MA9(r - 26) + double(ctx.MA26(r - 26))) / 2, (ctx.MA9(r - 25) + double(ctx.MA26(r - 25))) / 2,
              C::Yellow);
    }
    price(ctx.MA26(r - 1), ctx.MA26(r), C::Red);
    price(ctx.MA9(r - 1), ctx.MA9(r), C::Green);
    price(ctx.MA75(r - 1), ctx.MA75(r), C::Purple);
    if (state.chart.PreLineFlag == 1)
        price(ctx.ind(r - 1, 36), ctx.ind(r, 36), C::White);
    // Deviations are drawn 1 pixel per unit above or below the 0 % line at y 410.
    b.line(x0, Coord(kDevZero - double(ctx.dev26(r - 1))), x1, Coord(kDevZero - double(ctx.dev26(r))), C::Red);
    b.line(x0, Coord(kDevZero - double(ctx.dev9(r - 1))), x1, Coord(kDevZero - double(ctx.dev9(r))), C::Green);
    // A MACD that did not move over the shown bars has no range to scale: no segments.
    const double scale = s.macdScale();
    if (scale > 0) {
        auto macdY = [&](double v) { return Coord(kMacdFloor - std::trunc((v - s.macdLow) / scale)); };
        b.line(x0, macdY(ctx.ind(r - 1, 10)), x1, macdY(ctx.ind(r, 10)), C::Yellow);
        b.line(x0, macdY(ctx.ind(r - 1, 11)), x1, macdY(ctx.ind(r, 11)), C::Purple);
    }
}

void DrawCandle(PictureBuilder &b, const CalcContext &ctx, const Scales &s, int r, int x)
{
    const int32_t open = ctx.open(r), close = ctx.close(r);
    C fill = C::White, outline = C::Black;
    if (close == open)
        outline = C::Red;
    if (close < open)
        fill = C::Red;
    // The wick at x−3 runs from the high to the low. Open equal to close gets a red outline, and a
    // close below the open gets a red body.
    b.line(x - 3, s.priceY(ctx.high(r)), x - 3, s.priceY(ctx.low(r)), outline);
    const int top = s.priceY(std::max(open, close));
    const int bottom = s.priceY(std::min(open, close));
    if (open == close) {
        b.line(x - 5, top, x, bottom, outline);
        return;
    }
    // top is never below bottom because the higher price has the smaller y. A body of 1–2 pixels
    // is drawn entirely in the fill colour, and a body that rounds to no height becomes a line.
    const int height = bottom - top;
    if (height > 2)
        b.rect(x - 5, top, x, bottom, outline, fill);
    else if (height > 0)
        b.rect(x - 5, top, x, bottom, fill, fill);
    else
        b.line(x - 5, top, x, bottom, fill);
}

// The sideways line as a step from the previous bar's level to this one's, with
// a tick at every tenth it passed.
void DrawSidewaysStep(PictureBuilder &b, const Scales &s, int32_t before, int32_t now, int x)
{
    const int yb = s.priceY(before), yn = s.priceY(now);
    b.line(x - 10, yb, x - 5, yb, C::Blue);
    b.line(x - 5, yb, x - 5, yn, C::Blue);
    b.line(x - 5, yn, x, yn, C::Blue);
    if (now == before)
        return;
    // m counts whole tenths of change toward zero. From 1000 to 1350, m = 3 and ticks mark 1200
    // and 1100. From 1000 to 700, m = −3 and ticks mark 800 and 900. A change under 20 % gives
    // none. The caller passes only levels above 1, so before is never 0 here.
    const int m = int(std::trunc((double(now) - before) * 10 / before));
    auto tick = [&](int k) {
        const int y = s.priceY(double(RoundHalfAway(before * (1 + k / 10.0))));
        b.line(x - 5, y, x - 2, y, C::Blue);
    };
    for (int k = m - 1; k >= 1; --k)
        tick(k);
    for (int k = m + 1; k <= -1; ++k)
        tick(k);
}

void DrawBars(PictureBuilder &b, const ProgramState &state, const CalcContext &ctx, const Scales &s, int stock)
{
    const int v = state.chart.VisibleBars;
    const int volumeColumn = state.chart.ChartVolumeColumn;
    const bool gridOn = !state.chart.ChartGridFlag.isEmpty();
    const bool baseBuy = state.ruleParams.ChartBaseBuyFlag == 1;
    const QString &edition = state.folders.EditionName;
    const bool sidewaysEdition = StartsWithAny(edition, {"Vosk", "Morvec", "Morvek", "Ul"}) ||
                                 edition == QLatin1String("PenskII");
    const bool sidewaysShown = sidewaysEdition && state.chart.IchiwariFlag == 1 &&
                               !state.chart.SidewaysLineSwitch.isEmpty();
    const bool indexEntry = stock > state.registered.StockCount - 3;
    const int right = kLeft + kBarWidth * v;

    for (int j = 1; j <= v; ++j) {
        // j runs 1..v, so the rightmost bar is row BarCount and the leftmost is BarCount − v + 1.
        const int r = ctx.BarCount - v + j;
        const int x = kLeft + kBarWidth * j;
        const QString date = ctx.date(r);
        if (!gridOn && date != kTrialDate) {
            const QString month = MonthOf(date);
            // A vertical line marks each row whose month differs from the previous row's. Kinds
            // other than daily mark only months 1 and 7.
            if (month != MonthOf(ctx.date(r - 1)) && (state.barKind.DailyFlag == 1 || month.toInt() % 6 == 1))
                b.line(x - 5, kVolFloor, x - 5, kTop, C::Green);
        }
        const C colour = SignColour(ctx.sign(r), ctx.MA9(r), ctx.MA26(r), baseBuy);
        const double volume = ctx.Vol(r, volumeColumn);
        // The largest volume in view gets the full 59 pixels. Volume is drawn even for bars
        // without trades, which then skip the candle and lines.
        if (volume > 0)
            b.rect(x - 5, kVolFloor, x, RoundCoord(kVolFloor - volume * kVolHeight / s.volMax), C::Black, colour);
        if (ctx.open(r) <= 0)
            continue;
        b.line(right, kVolFloor, right, kTop, C::Black);
        // The segments read rows back to r−26 and need positive averages on both sides.
        if (j > 1 && r >= 28 && ctx.MA9(r - 1) > 0 && ctx.MA26(r) > 0)
            DrawSegments(b, state, ctx, s, r, x);
        DrawCandle(b, ctx, s, r, x);
        if (sidewaysShown && j > 1 && ctx.line(r - 1) > 1)
            DrawSidewaysStep(b, s, ctx.line(r - 1), ctx.line(r), x);
        if (indexEntry) {
            // Index entries, the last three registered stocks, add value3 and value4 as lines
            // scaled so countMax is 59 pixels.
            auto countY = [&](double c) { return RoundCoord(kVolFloor - c * kVolHeight / s.countMax); };
            b.line(x - 5, countY(ctx.value3(r - 1)), x, countY(ctx.value3(r)), C::Red);
            b.line(x - 5, countY(ctx.value4(r - 1)), x, countY(ctx.value4(r)), C::Green);
        }
    }
}

// The captions on the left: the values of the shown bar (row CurBar).
void DrawCaptions(PictureBuilder &b, const ProgramState &state, const CalcContext &ctx, const Scales &s, int stock)
{
    // Captions read row CurBar, which may differ from the last row BarCount used by the sign and
    // date captions.
    const int K = ctx.CurBar;
    const QString &edition = state.folders.EditionName;
    auto num = [](auto v) { return QString::number(v); };
    b.text(5, 49, QStringLiteral("RSI=") + GeneralForm(ctx.ind(K, 1)));
    b.text(5, 69, QStringLiteral("BBR=") + GeneralForm(ctx.ind(K, 4)));
    b.text(5, 89, QStringLiteral("PSY=") + GeneralForm(ctx.ind(K, 12)));
    b.text(5, 109, QStringLiteral("VLR=") + GeneralForm(ctx.ind(K, 13)));
    b.text(5, 129, QStringLiteral("DX=") + GeneralForm(ctx.ind(K, 8)));
    b.text(5, 149, QStringLiteral("GCR=") + GeneralForm(ctx.ind(K, 14)));
    // Truncates toward zero to one decimal: 1.27 gives 1.2 and −1.27 gives −1.2.
    b.text(5, 169, QStringLiteral("MAR=") + GeneralForm(std::trunc((ctx.ind(K, 10) - ctx.ind(K, 11)) * 10) * 0.1));
    b.text(5, 189, QStringLiteral("LCN=") + num(ctx.LCN));
    b.text(5, 209, QStringLiteral("KKE=") + num(ctx.KKE));
    b.text(5, 229, QStringLiteral("LCN2=") + num(ctx.LCN2));
    b.text(5, 249, QStringLiteral("KKE2=") + num(ctx.KKE2));
    b.text(5, 269, QStringLiteral("STD=") + GeneralForm(std::trunc(ctx.ind(K, 21))));
    if (state.ruleParams.RestrictOn == 1)
        b.text(5, 289, QStringLiteral("RestrictOn"), C::Red);
    else
        b.text(5, 289, QStringLiteral("　　　　"));
    if (state.chart.PreLineFlag == 1)
        b.text(5, 305, QStringLiteral("Pre=") + GeneralForm(std::trunc(ctx.ind(K, 36))));
    b.text(5, 325, QStringLiteral("Now=") + num(ctx.close(K)));
    if (StartsWithAny(edition, {"Vosk", "Pensk", "Morvek", "Morvec"}) && state.chart.IchiwariFlag == 1)
        b.text(5, 345, QStringLiteral("1wr=") + num(ctx.line(K)));
    b.text(5, 365, QStringLiteral("Max=") + num(s.high));
    b.text(5, 385, QStringLiteral("Min=") + num(s.low));
    // Only the labels change with AvgLengthFlag; both read the MA9 and MA26 columns.
    const bool nine = ctx.AvgLengthFlag == 9;
    b.text(5, 405, (nine ? QStringLiteral("9Av=") : QStringLiteral("5Av=")) + num(ctx.MA9(K)));
    b.text(5, 425, (nine ? QStringLiteral("26A=") : QStringLiteral("25A=")) + num(ctx.MA26(K)));
    b.text(5, 445, QStringLiteral("75A=") + GeneralForm(std::trunc(ctx.MA75(K))));
    b.text(5, 465, QStringLiteral("MXD=") + GeneralForm(std::trunc(s.volMax + 0.5)));
    if (StartsWithAny(edition, {"Vosk", "Pensk"}) && stock >= state.registered.StockCount - 2) {
        // The traded count is looked up at the record position RecordOffset + K. Outside the list
        // it is 0, and each share then shows kNoValueText.
        const int32_t traded = state.dates.TradedCount.size() > size_t(ctx.RecordOffset + K) && ctx.RecordOffset + K >= 0
                                   ? state.dates.TradedCount[size_t(ctx.RecordOffset + K)]
                                   : 0;
        auto share = [&](double c) {
            // Percent of the traded count, rounded half up: 30 of 120 gives 25.
            return traded == 0 ? kNoValueText : GeneralForm(std::trunc(c / traded * 100 + 0.5));
        };
        b.text(5, 485, QStringLiteral("THS=") + share(ctx.value3(K)) + QLatin1Char(',') + share(ctx.value4(K)));
    }
}

// Ticks at the right edge: the 20-bar mean and up to three deviations either side.
void DrawBandTicks(PictureBuilder &b, const CalcContext &ctx, const Scales &s, int v)
{
    const int K = ctx.CurBar;
    const int right = kLeft + kBarWidth * v;
    for (int k = -3; k <= 3; ++k) {
        // Seven ticks at mean + k·deviation, k = −3..3: red for the mean, blue for ±1, yellow for
        // ±2, black for ±3. A deviation of 0 stacks all seven on one y.
        const int y = s.priceY(ctx.ind(K, 2) + k * ctx.ind(K, 3));
        const int a = std::abs(k);
        const C pen = a == 3 ? C::Black : a == 2 ? C::Yellow : a == 1 ? C::Blue : C::Red;
        b.line(right, y, right + 5, y, pen);
    }
}

void DrawFrame(PictureBuilder &b, const ProgramState &state, const Scales &s, bool loaded)
{
    const int v = state.chart.VisibleBars;
    const int right = kLeft + kBarWidth * v;
    b.line(kLeft, kVolFloor, kLeft, kTop, C::Black);
    if (!state.chart.ChartGridFlag.isEmpty()) {
        // Grid lines fall every 130 pixels, i.e. 26 bars. With v = 104 that is (104−26)/26 = 3
        // lines, at x 250, 380 and 510.
        for (int k = 1; k <= (v - 26) / 26; ++k)
            b.line(kLeft + 130 * k, kVolFloor, kLeft + 130 * k, kTop, C::Black);
    }
    for (int i = 0; i <= 7; ++i)
        b.line(kLeft, kTop + 50 * i, right, kTop + 50 * i, C::Black);
    for (int i = 1; i <= 6; ++i)
        b.line(kLeft, kPriceFloor + 10 * i, right, kPriceFloor + 10 * i, i == 3 ? C::Blue : C::Black);
    if (!loaded)
        return;
    for (int i = 0; i <= 7; ++i) {
        // Each 50-pixel line is labelled with the price base + pitch·50·i. The label is
        // right-aligned at x 117 by allowing 6 pixels per character.
        const QString label = QString::number(int64_t(std::trunc(s.base + s.pitch * 50 * i)));
        b.text(117 - 6 * int(label.size()), 376 - 50 * i, label);
    }
}

}  // namespace

std::vector<const ChartItem *> ChartPicture::textsStartingWith(const QString &prefix) const
{
    // The pointers point into items and are only valid until items changes.
    std::vector<const ChartItem *> found;
    for (const ChartItem &item : items) {
        if (item.kind == ChartItem::Kind::Text && item.text.startsWith(prefix))
            found.push_back(&item);
    }
    return found;
}

int VisibleBarsForWidth(int chartWidth)
{
    // Whole 130-pixel blocks right of the axis, 26 bars each, at least one block: a width of 800
    // gives 680/130 = 5 blocks, so 130 bars.
    return 26 * std::max(1, (chartWidth - kLeft) / 130);
}

int32_t PriceBase(int32_t lowestLow)
{
    // Rounds the lowest low down to a step set by its size: 23456 gives 20000, 2345 gives 2000,
    // 345 gives 300 and 45 gives 40.
    const int32_t k = lowestLow >= 10000 ? 10000 : lowestLow >= 1000 ? 1000 : lowestLow >= 100 ? 100 : 10;
    return lowestLow - lowestLow % k;
}

double PricePitch(double range)
{
    // The price pane is 350 pixels tall, so p is the price per pixel. Each branch returns a pitch
    // of at least p, so the range fits the pane. Examples: a range of 5000 gives p = 14.3 and a
    // pitch of 20; a range of 1000 gives p = 2.86, whole = 3, rounded up to the even 4.
    const double p = range / 350;
    if (p > 100)
        return (std::trunc(p / 100) + 1) * 100;
    if (p > 10)
        return (std::trunc(p / 10) + 1) * 10;
    if (p > 1) {
        const double whole = std::trunc(p + 1);
        return std::fmod(whole, 2) != 0 ? whole + 1 : whole;
    }
    if (p > 0.4)
        return 1;
    if (p > 0.2)
        return 0.4;
    if (p > 0.1)
        return 0.2;
    return 0.1;
}

ChartColour SignColour(int32_t s, int32_t ma9, int32_t ma26, bool baseBuySigns)
{
    // The checks run in order. Codes 19191–19199 are already caught by the 10001–19199 range and
    // are always blue, so baseBuySigns decides only 19200–19999. Unlisted codes are yellow when
    // MA9 is below MA26.
    if (s == 1 || s == 2 || s == 9)
        return C::White;
    if (s == 6)
        return C::Red;
    if (s == 3001)
        return C::Purple;
    if (s >= 10001 && s <= 19199)
        return C::Blue;
    if (s >= 19191 && s <= 19999 && baseBuySigns)
        return C::Blue;
    if (s >= 20001 && s <= 29899)
        return C::Teal;
    return ma9 < ma26 ? C::Yellow : C::White;
}

int BarsSinceYearBegan(const CalcContext &ctx, int barCount)
{
    // A trial-date last row is skipped when reading the year.
    const int start = ctx.date(barCount) == kTrialDate ? barCount - 1 : barCount;
    const QString year = ctx.date(start).left(4);
    // Walks back to the first row of an earlier year. If rows 95..100 are this year and row 94 is
    // not, the result is 100 − 94 = 6. It returns 0 if no such row exists down to row 2.
    for (int r = start; r >= 2; --r) {
        if (ctx.date(r).left(4) != year)
            return barCount - r;
    }
    return 0;
}

ChartPicture LayoutChart(const ProgramState &state, const CalcContext &ctx, int stock, bool loaded)
{
    ChartPicture picture;
    picture.loaded = loaded;
    PictureBuilder b(picture);
    const RegisteredList &reg = state.registered;
    const int v = state.chart.VisibleBars;

    picture.captions.kind = KindCaption(state);
    // No registered stock (an empty drive): the button stays blank, not "-1",
    // and no notice speaks of a stock that is not there.
    const bool registered = stock >= 1 && stock <= reg.StockCount;
    if (registered) {
        picture.captions.number = QString::number(stock);
        picture.captions.name = reg.StockNames.value(stock).left(8) + reg.StockCodes.value(stock);
    }

    // Without loaded bars, the default Scales only feeds the frame, which then skips its price
    // labels.
    const Scales s = loaded ? MeasureScales(ctx, ctx.BarCount - v + 1, ctx.BarCount, state.chart.ChartVolumeColumn)
                            : Scales{};
    DrawFrame(b, state, s, loaded);
    if (!loaded) {
        picture.captions.pitch = QStringLiteral("Pitch=");
        picture.captions.date = QStringLiteral("Today=") + state.dates.DateTexts.value(state.dates.CurDay).left(8);
        picture.captions.year = QStringLiteral("sb=");
        if (registered)
            b.text(kLeft + 10, 200, kBarsNotLoadedText, C::Red);
    } else {
        picture.captions.sign = QString::number(ctx.sign(ctx.BarCount));
        picture.captions.pitch = QStringLiteral("Pitch=") + GeneralForm(s.pitch);
        picture.captions.date = QStringLiteral("Today=") + ctx.date(ctx.BarCount).left(8);
        picture.captions.year = QStringLiteral("sb=") + QString::number(BarsSinceYearBegan(ctx, ctx.BarCount));
        DrawBars(b, state, ctx, s, stock);
        DrawCaptions(b, state, ctx, s, stock);
        DrawBandTicks(b, ctx, s, v);
    }
    const auto &lines = state.chart.TrendLines;
    // Trend lines are drawn only when entry 1 is set. Entries 1..10 are then drawn if their x1 is
    // positive, and entry 0 is never read.
    if (lines[1].x1 > 0) {
        for (int i = 1; i <= 10; ++i) {
            if (lines[i].x1 > 0)
                b.line(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2, C::Black);
        }
    }
    b.line(kLeft, kVolFloor, 770, kVolFloor, C::Black);
    return picture;
}

ChartPicture LayoutBarTable(const CalcContext &ctx, const TablePlacement &place)
{
    ChartPicture picture;
    picture.loaded = true;
    picture.textPixels = 13;
    const int n = ctx.BarCount;
    auto num = [](auto v) { return QString::number(v); };

    // The columns in their order, each at the place it is designed for: the row
    // and its flag; open, high, low, close; BarInts 6 to 9 (MA9, MA26, sideways
    // line, the free column); dev26, dev9, SignCode; BarVols 1 to 4. Column 5
    // (MA52) is not shown.
    struct Column {
        int designX;
        std::function<QString(int row)> text;
    };
    // Each column's text function reads ctx through a reference, so it is called only inside this
    // function.
    std::vector<Column> columns{{0, [&](int r) { return num(r) + QLatin1Char(' ') + num(ctx.flag(r)); }}};
    static constexpr std::pair<int, int> kIntColumns[] = {{1, 46},  {2, 102}, {3, 158},  {4, 214},
                                                          {6, 270}, {7, 326}, {8, 382},  {9, 438},
                                                          {10, 460}, {11, 500}, {12, 540}};
    for (const auto &[c, x] : kIntColumns)
        columns.push_back({x, [&ctx, &num, c = c](int r) { return num(ctx.Int(r, c)); }});
    for (int c = 1; c <= 4; ++c)
        columns.push_back({556 + 56 * (c - 1), [&ctx, &num, c](int r) { return num(int64_t(std::trunc(ctx.Vol(r, c)))); }});

    // Rows from `top` down to the shown bar's at y 490, at most 20 apart.
    constexpr int kLastRowY = 490;
    constexpr int kRows = 24;
    // Rows sit evenly between place.top and y 490, from 1 to 20 pixels apart: a top of 30 gives
    // 460/23 = 20 and a top of 260 gives 10.
    const int pitch = std::clamp((kLastRowY - place.top) / (kRows - 1), 1, 20);
    // 24 rows end at the last bar, so firstRow = n − 23.
    const int firstRow = n - (kRows - 1);

    // A column stands at its design place, or further right when the widest text
    // of the column before it would reach it.
    std::vector<std::vector<QString>> texts(columns.size());
    std::vector<int> x(columns.size());
    int right = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        // A column stands at its design x unless the previous column's widest text, plus
        // kTableColumnGap, reaches past it.
        x[c] = c == 0 ? columns[c].designX : std::max(columns[c].designX, right + kTableColumnGap);
        int widest = 0;
        for (int r = firstRow; r <= n; ++r) {
            texts[c].push_back(columns[c].text(r));
            widest = std::max(widest, place.textWidth(texts[c].back(), picture.textPixels));
        }
        right = x[c] + widest;
    }

    PictureBuilder b(picture);
    // The background is at least 800 pixels wide and grows to cover the last column plus a gap.
    b.rect(0, 0, std::max(800, right + kTableColumnGap), 520, C::Background, C::Background);
    for (int r = firstRow; r <= n; ++r) {
        // Row n lands at y 490, and each earlier row is one pitch higher.
        const int y = kLastRowY + pitch * (r - n);
        for (size_t c = 0; c < columns.size(); ++c)
            b.text(x[c], y, texts[c][size_t(r - firstRow)]);
    }
    return picture;
}

}  // namespace tilm
