/*
 * Builds a whole sample edition on disk from a seed: its folders, the price-limit table, the date
 * list, the stock master and Allist, and one daily bar file per registered entry. Optionally it
 * also writes weekly and monthly files, demo texts and a day quote file. MakeSampleEdition sets up
 * a ProgramState with a RecordingHost and lets the store's own writers produce every file. Each
 * registered entry draws from its own SampleRandom stream derived from the seed, so the output
 * depends only on the options. Ordinary stocks are generated first, because they fill the DaySums
 * that the all-stock average and the date list's traded counts read afterwards.
 */
#include "tools/sample_edition.h"

#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/day_quote_file.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

namespace tilm {

namespace {

// splitmix64: the same stream on every platform and library, unlike the
// standard distributions.
class SampleRandom {
public:
    // The same seed always gives the same sequence.
    explicit SampleRandom(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        // Each call advances state_ by a fixed increment; the shift-xor and multiply steps that
        // follow mix that counter into the returned value.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits scaled by 2^-53 give a double in [0, 1), each value exactly representable.
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // Gives a value in 0..n-1. For n <= 0 it returns 0 without calling next(), so the stream does
    // not advance.
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    // Box-Muller: each pair of uniforms gives two normals; the second waits in spare_.
    double normal()
    {
        // A stored spare is returned before any new uniforms are drawn. The stream's position
        // therefore depends on how many normals were asked for, counted in pairs.
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        const double radius = std::sqrt(-2.0 * std::log(1.0 - uniform()));  // 1 - u in (0, 1]
        const double angle = 2.0 * std::numbers::pi * uniform();
        spare_ = radius * std::sin(angle);
        hasSpare_ = true;
        return radius * std::cos(angle);
    }
    // Log-uniform between lo and hi.
    double spread(double lo, double hi) { return std::exp(std::log(lo) + uniform() * std::log(hi / lo)); }

private:
    uint64_t state_;
    // Holds a meaningful value only while hasSpare_ is true.
    double spare_ = 0;
    bool hasSpare_ = false;
};

// A stream per stock, so that one stock's bars do not depend on how many came before.
SampleRandom StreamFor(uint64_t seed, uint64_t stream)
{
    // The stream index is multiplied by an odd constant and xored into the seed. One output of
    // that mixer then seeds the returned generator, so neighbouring indices such as 1 and 2 start
    // from unrelated states.
    SampleRandom mix(seed ^ (stream * 0xD1B54A32D192ED03ull));
    return SampleRandom(mix.next());
}

// One bar in the store's integer price units; the volume goes into BarVols column 1.
struct Ohlcv {
    int32_t open = 0, high = 0, low = 0, close = 0;
    double volume = 0;
};

// Writes BarInts columns 1 to 4 and BarVols column 1, and sets BarFlags to 1 for the row. Every
// other column of the row keeps whatever it held before.
void SetRow(CalcContext &ctx, int r, const Ohlcv &bar)
{
    auto &ints = ctx.bars.BarInts[r];
    ints[1] = bar.open;
    ints[2] = bar.high;
    ints[3] = bar.low;
    ints[4] = bar.close;
    ctx.bars.BarVols[r][1] = bar.volume;
    ctx.bars.BarFlags[r] = 1;
}

// The sideways line as the daily input keeps it, row by row from row 2.
void ComputeSidewaysLines(CalcContext &ctx, int rows)
{
    // Row 1 is never passed to UpdateSidewaysLine. Rows are visited in increasing order with
    // CurBar set to each row in turn.
    for (int K = 2; K <= rows; ++K) {
        ctx.CurBar = K;
        UpdateSidewaysLine(ctx);
    }
}

// What the all-stock average and the date list's traded counts are made of.
struct DaySums {
    // Per row, the number of stocks with volume above 0; it becomes the date list's TradedCount.
    std::vector<int32_t> traded;
    // Per row, the number of stocks listed on or before that row; it divides the average's price
    // sums.
    std::vector<int32_t> listed;
    std::vector<std::array<double, 5>> prices;  // open, high, low, close (divided by BT), volume
};

int32_t ClampPrice(double price, int32_t lo, int32_t hi)
{
    // Rounds, then clamps to [lo, hi]; e.g. 1234.6 with hi 1230 gives 1230.
    return std::clamp(int32_t(std::lround(price)), lo, hi);
}

void GenerateStockBars(CalcContext &ctx, const PriceLimits &limits, SampleRandom &rng, int days, int bt,
                       DaySums &sums)
{
    // One stock in ten is listed late, on a row from 1 to days/2; the rest trade from row 1.
    const int listed = rng.uniform() < 0.1 ? 1 + rng.below(days / 2) : 1;
    // One stock in ten splits on a row from listed+1 to days; 0 means no split, because rows start
    // at 1. When listed equals days, the split lands on days+1, which the loop never reaches.
    const int splitDay = rng.uniform() < 0.1 ? listed + 1 + rng.below(std::max(1, days - listed)) : 0;
    // Log-uniform base volume from 1e3 to 1e6 and a first reference price from 100 to 20000.
    double baseVolume = rng.spread(1e3, 1e6);
    int32_t previous = int32_t(std::lround(rng.spread(100, 20000)));
    for (int r = listed; r <= days; ++r) {
        if (r == splitDay) {
            // On the split day the reference price halves (never below 1) and the base volume
            // doubles, which produces a halving gap in the series.
            previous = std::max(1, previous / 2);
            baseVolume *= 2;
        }
        int32_t width = PriceLimitWidth(limits, previous);
        // When the table gives 0, the bound falls back to a fifth of the price plus one, e.g. 250
        // gives 51.
        if (width == 0)
            width = previous / 5 + 1;
        const int32_t up = previous + width;
        // The floor at 1 keeps every price positive.
        const int32_t down = std::max(1, previous - width);
        const double u = rng.uniform();
        Ohlcv bar;
        // After the listing row, 2% of days have no trade: four equal prices at the last close and
        // volume 0. FoldIntoPeriods and the traded counts both skip such rows.
        if (r > listed && u < 0.02) {
            bar = {previous, previous, previous, previous, 0};  // no trade
        } else if (u < 0.025 || u > 0.995) {
            const bool limitUp = u < 0.025;
            bar.close = limitUp ? up : down;
            // The open sits on the limit's side of the last close, by three times the absolute
            // value of a normal draw, in percent.
            bar.open = ClampPrice(previous * (1 + (limitUp ? 0.03 : -0.03) * std::abs(rng.normal())), down, up);
            bar.high = limitUp ? up : ClampPrice(std::max(bar.open, bar.close) * 1.01, down, up);
            bar.low = limitUp ? ClampPrice(std::min(bar.open, bar.close) * 0.99, down, up) : down;
            // Limit days trade about three times the base volume.
            bar.volume = std::round(baseVolume * 3 * std::exp(0.5 * rng.normal()));
        } else {
            bar.open = ClampPrice(previous * (1 + 0.01 * rng.normal()), down, up);
            bar.close = ClampPrice(previous * std::exp(0.02 * rng.normal()), down, up);
            bar.high = ClampPrice(std::max(bar.open, bar.close) * (1 + 0.008 * std::abs(rng.normal())), down, up);
            bar.low = ClampPrice(std::min(bar.open, bar.close) * (1 - 0.008 * std::abs(rng.normal())), down, up);
            // Floored at 1, so an ordinary day always counts as traded.
            bar.volume = std::max(1.0, std::round(baseVolume * std::exp(0.5 * rng.normal())));
        }
        SetRow(ctx, r, bar);
        // The next row's limits and moves are based on this close.
        previous = bar.close;
        if (bar.volume > 0)
            ++sums.traded[r];
        // Every listed stock counts in the average, a day without trades at its last close.
        ++sums.listed[r];
        auto &s = sums.prices[r];
        // Prices are divided by the stock's BT before summing, so a BT 10 stock adds a tenth of
        // its integer price.
        s[0] += double(bar.open) / bt;
        s[1] += double(bar.high) / bt;
        s[2] += double(bar.low) / bt;
        s[3] += double(bar.close) / bt;
        s[4] += bar.volume;
    }
}

// A geometric random walk starting from level. Each open jitters around the previous level, each
// close is the new level, and high and low widen the open-close range. Volume is log-uniform from
// 1e8 to 2e9.
void GenerateIndexBars(CalcContext &ctx, SampleRandom &rng, int days, double level, int stocks)
{
    for (int r = 1; r <= days; ++r) {
        const double open = level * (1 + 0.003 * rng.normal());
        level *= std::exp(0.01 * rng.normal());
        const Ohlcv bar{int32_t(std::lround(open)),
                        int32_t(std::lround(std::max(open, level) * (1 + 0.004 * std::abs(rng.normal())))),
                        int32_t(std::lround(std::min(open, level) * (1 - 0.004 * std::abs(rng.normal())))),
                        int32_t(std::lround(level)), std::round(rng.spread(1e8, 2e9))};
        SetRow(ctx, r, bar);
        // Columns 3 and 4 take random whole numbers from 0 to stocks/3 and from 0 to stocks/4.
        ctx.bars.BarVols[r][3] = rng.below(stocks / 3 + 1);
        ctx.bars.BarVols[r][4] = rng.below(stocks / 4 + 1);
    }
}

// Reads the sums filled by GenerateStockBars, so it must run after every ordinary stock. Each
// price is the row's sum divided by the listed count, while the volume is the plain total.
void GenerateAverageBars(CalcContext &ctx, const DaySums &sums, int days)
{
    int32_t previous = 0;
    for (int r = 1; r <= days; ++r) {
        const int n = sums.listed[r];
        // A row on which no stock is listed yet repeats the last average close with volume 0;
        // before any such close exists, all prices are 0.
        if (n == 0) {
            SetRow(ctx, r, {previous, previous, previous, previous, 0});
            continue;
        }
        const auto &s = sums.prices[r];
        const Ohlcv bar{int32_t(std::lround(s[0] / n)), int32_t(std::lround(s[1] / n)),
                        int32_t(std::lround(s[2] / n)), int32_t(std::lround(s[3] / n)), s[4]};
        SetRow(ctx, r, bar);
        previous = bar.close;
    }
}

// Rows first..last (1-based, inclusive) of the daily list that one week or month covers.
using Period = std::pair<int, int>;

template <typename KeyOf>
std::vector<Period> PeriodsOf(const std::vector<QDate> &days, KeyOf keyOf)
{
    std::vector<Period> periods;
    for (int r = 1; r < int(days.size()); ++r) {
        // A new period starts whenever the key differs from that of the current period's first
        // row. For example, Monday to Friday of one ISO week gives one period of five rows.
        // days[0] is never read.
        if (periods.empty() || keyOf(days[r]) != keyOf(days[periods.back().first]))
            periods.push_back({r, r});
        else
            periods.back().second = r;
    }
    return periods;
}

// Entries are 1-based. Each period is dated by its last day, and its day count is last - first +
// 1; e.g. a Monday-to-Thursday week gives 4.
PeriodTables PeriodListOf(const std::vector<Period> &periods, const std::vector<QDate> &days)
{
    PeriodTables t;
    t.reset(int(periods.size()));
    for (int p = 1; p <= t.PeriodCount; ++p) {
        const auto [first, last] = periods[p - 1];
        t.PeriodDates[p] = days[last].toString(QStringLiteral("yyyyMMdd"));
        t.PeriodDayCounts[p] = QString::number(last - first + 1);
        t.PeriodFlags[p] = 1;
    }
    return t;
}

// One stock's daily rows folded into periods, with the period bars' own sideways line.
void FoldIntoPeriods(const CalcContext &daily, const std::vector<Period> &periods, CalcContext &work,
                     PeriodTables &t, bool countTraded)
{
    const int count = int(periods.size());
    // The work context is cleared for each stock, so no rows carry over from the previous fold.
    work.resetRows(count + kBarTableSlack);
    for (int p = 1; p <= count; ++p) {
        const auto [first, last] = periods[p - 1];
        Ohlcv bar;
        // A period with no traded day keeps its last day's close in all four prices, with volume
        // 0.
        bar.open = bar.high = bar.low = bar.close = daily.close(last);
        bool traded = false;
        for (int r = first; r <= last; ++r) {
            // Days without a trade are skipped, so their repeated closes never widen the period's
            // high or low.
            if (daily.volume(r) <= 0)
                continue;
            if (!traded) {
                // The first traded day supplies the open; later days extend high and low, replace
                // the close and add their volume.
                bar = {daily.open(r), daily.high(r), daily.low(r), daily.close(r), 0};
                traded = true;
            }
            bar.high = std::max(bar.high, daily.high(r));
            bar.low = std::min(bar.low, daily.low(r));
            bar.close = daily.close(r);
            bar.volume += daily.volume(r);
        }
        SetRow(work, p, bar);
        // Columns 3 and 4 come from the period's last day rather than being summed.
        work.bars.BarVols[p][3] = daily.Vol(last, 3);
        work.bars.BarVols[p][4] = daily.Vol(last, 4);
        // Only ordinary stocks pass countTraded, so the index series and the average never add to
        // PeriodTraded.
        if (traded && countTraded)
            ++t.PeriodTraded[p];
    }
    // The sideways line is computed after every period row is set, because ComputeSidewaysLines
    // walks the rows in order.
    ComputeSidewaysLines(work, count);
    for (int p = 1; p <= count; ++p) {
        // Whole rows are copied, so PeriodInts also receives the sideways columns just computed.
        t.PeriodInts[p] = work.bars.BarInts[p];
        t.PeriodVols[p] = work.bars.BarVols[p];
    }
}

// Weekdays except the new-year holidays.
bool IsTradingDay(QDate d)
{
    const bool newYear = d.month() == 1 && d.day() <= 3;
    const bool yearEnd = d.month() == 12 && d.day() == 31;
    // Weekends (dayOfWeek 6 and 7), 1 to 3 January and 31 December are excluded; no other holiday
    // is.
    return d.dayOfWeek() <= 5 && !newYear && !yearEnd;
}

std::vector<QDate> TradingDays(QDate first, int count)
{
    std::vector<QDate> days{QDate()};  // row 0 holds no day
    // Stops once rows 1..count hold count trading days, so the vector has count + 1 entries.
    for (QDate d = first; int(days.size()) <= count; d = d.addDays(1)) {
        if (IsTradingDay(d))
            days.push_back(d);
    }
    return days;
}

struct QuoteDayRow {
    QString code, name, market;
    int32_t open = 0, high = 0, low = 0, close = 0;
    qint64 volume = 0;
};

// The day after the last bar: a small move from the last close within the day's
// limit, a volume near the last one.
QuoteDayRow NextDayRow(const CalcContext &ctx, int days, const PriceLimits &limits, SampleRandom &rng)
{
    QuoteDayRow row;
    // The last close is floored at 1 so that the width and the moves stay positive.
    const int32_t last = std::max<int32_t>(1, ctx.close(days));
    int32_t width = PriceLimitWidth(limits, last);
    if (width == 0)
        width = last / 5 + 1;
    // Moves up to half the spread either way from the last close, e.g. ±2% for 0.04, clamped to
    // the day's limit range.
    const auto near = [&](double spread) {
        const double moved = last * (1.0 + spread * (rng.uniform() - 0.5));
        return std::clamp<int32_t>(int32_t(std::lround(moved)), std::max(1, last - width), last + width);
    };
    row.open = near(0.04);
    row.close = near(0.04);
    // An extra draw widens the range, while max and min keep high at or above open and close and
    // low at or below them.
    row.high = std::max({row.open, row.close, near(0.06)});
    row.low = std::min({row.open, row.close, near(0.06)});
    // Between 0.5 and 1.5 times the last day's volume, never below 100.
    row.volume = std::max<qint64>(100, std::llround(ctx.Vol(days, 1) * (0.5 + rng.uniform())));
    return row;
}

const char *const kDemoSignText[] = {
    "売買指示の見方",
    "",
    "チャートの下の数字は、その足の売買指示です。",
    "10010 から 19199 は買い指示、20010 から 29199 は売り指示です。",
    "0、1、6、9 は 9 本と 26 本の移動平均の並びを表します。",
    "指示の優先順位は、計算画面の順位表から作られます。",
};

const char *const kDemoSignText2[] = {
    "売買指示の使い方",
    "",
    "買い指示の出た翌日の寄り付きで買い、利益％か損切り％に届いたら売ります。",
    "模擬売買で、指示ごとの勝ち数と負け数を確かめてから使ってください。",
};

void WriteDemoTexts(const ProgramState &state, const QStringList &master)
{
    const QString zaimu = state.folders.RootFolder + QLatin1Char('/') + names::Zaimu;
    WriteCp932Lines(state.folders.KorselFolder + QStringLiteral("/Allist.csv"), master);
    // JTEIGAKU receives one fixed line.
    WriteCp932Lines(zaimu + QStringLiteral("/JTEIGAKU"), {QStringLiteral("100,false,33,1,800")});
    QStringList text, text2;
    for (const char *t : kDemoSignText)
        text.append(QString::fromUtf8(t));
    for (const char *t : kDemoSignText2)
        text2.append(QString::fromUtf8(t));
    WriteCp932Lines(zaimu + QStringLiteral("/kaisijisetumei"), text);
    WriteCp932Lines(zaimu + QStringLiteral("/kaisijisetumei2"), text2);
}

// The day quote file in its plain form (code, name, open, high, low, price,
// volume, market) and the quote sheet the day-quote tool reads (UTF-8, a header,
// fifteen fields; the index series as "0002" and "0001").
void WriteQuoteDay(const QString &korsel, QDate day, const std::vector<QuoteDayRow> &rows)
{
    QStringList dayLines;
    // The sheet's header names fifteen fields, and each row below supplies exactly fifteen, using
    // "-" where this tool has no value.
    QStringList sheet{QStringLiteral("コード,銘柄名,市場,業種,時刻,現在値,前日比,前日比率,前日終値,始値,高値,安値,出来高,"
                                     "売買代金,時価総額")};
    for (const QuoteDayRow &r : rows) {
        const QString open = QString::number(r.open), high = QString::number(r.high), low = QString::number(r.low),
                      close = QString::number(r.close), volume = QString::number(r.volume);
        dayLines.append(QStringList{r.code, r.name, open, high, low, close, volume, r.market}.join(QLatin1Char(',')));
        // Only the two index codes are renamed in the sheet; the day file keeps the registered
        // codes.
        const QString sheetCode = r.code == QLatin1String("998405")   ? QStringLiteral("0002")
                                  : r.code == QLatin1String("998407") ? QStringLiteral("0001")
                                                                       : r.code;
        sheet.append(QStringList{sheetCode, r.name, r.market, QStringLiteral("-"), QStringLiteral("15:00"), close,
                                 QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), open, high, low, volume,
                                 QStringLiteral("-"), QStringLiteral("-")}
                         .join(QLatin1Char(',')));
    }
    WriteCp932Lines(korsel + QLatin1Char('/') + DayQuoteFileName(day), dayLines);
    // Stocks.csv is UTF-8 with CRLF after every line, including the last, while the day file goes
    // through WriteCp932Lines.
    WriteFileAtomically(korsel + QStringLiteral("/Stocks.csv"), (sheet.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void MakeFolder(const QString &path)
{
    // mkpath also succeeds when the folder already exists, so only a real failure throws.
    if (!QDir().mkpath(path))
        ThrowFileError(path, QStringLiteral("cannot create the folder"));
}

// Sixteen heads and sixteen tails, matching the below(16) draws in SampleStocks.
const char *const kNameHeads[] = {"日本", "東洋", "大和", "三和", "北海", "中央", "新光", "太平",
                                  "関西", "富士", "明治", "昭和", "高砂", "旭",   "丸栄", "北陸"};
const char *const kNameTails[] = {"製作所", "化学", "電機", "建設", "食品", "商事", "銀行", "不動産",
                                  "運輸",   "薬品", "工業", "精機", "紙業", "証券", "物産", "繊維"};
// Four markets, matching the below(4) draw.
const char *const kMarkets[] = {"T1", "T2", "JQ", "MS"};

struct SampleStock {
    QString code, name, market;
    int32_t bt = 1, unit = 100;
};

std::vector<SampleStock> SampleStocks(SampleRandom &rng, int stocks, int extras)
{
    std::vector<SampleStock> list;
    int code = 1301;
    for (int k = 0; k < stocks + extras; ++k) {
        SampleStock s;
        s.code = QString::number(code);
        s.name = QString::fromUtf8(kNameHeads[rng.below(16)]) + QString::fromUtf8(kNameTails[rng.below(16)]);
        s.market = QString::fromLatin1(kMarkets[rng.below(4)]);
        // 5% of stocks get BT 10; 70% get unit 100 and the rest 1000.
        s.bt = rng.uniform() < 0.05 ? 10 : 1;
        s.unit = rng.uniform() < 0.7 ? 100 : 1000;
        list.push_back(s);
        const int left = stocks + extras - k;
        // A step of 2 is possible only while more than twice the remaining entries fit below 9999,
        // so the codes never pass 9999.
        code += (9999 - code) > 2 * left ? 1 + rng.below(2) : 1;
    }
    return list;
}

}  // namespace

QDate FirstDayEndingBy(QDate last, int count)
{
    // An invalid day or a count below 1 gives an invalid QDate, which the caller's first-day check
    // rejects.
    if (!last.isValid() || count < 1)
        return QDate();
    QDate d = last;
    for (int found = 0;; d = d.addDays(-1)) {
        // The given day counts when it is a trading day. For example, a Saturday with count 1
        // gives the Friday before it, unless that Friday is 31 December.
        if (IsTradingDay(d) && ++found == count)
            return d;
    }
}

QStringList SamplePriceLimitLines()
{
    // 34 pairs, each written as one "first,second" line in table order.
    static const int32_t bands[34][2] = {
        {100, 30},          {200, 50},          {500, 80},          {700, 100},        {1000, 150},
        {1500, 300},        {2000, 400},        {3000, 500},        {5000, 700},       {7000, 1000},
        {10000, 1500},      {15000, 3000},      {20000, 4000},      {30000, 5000},     {50000, 7000},
        {70000, 10000},     {100000, 15000},    {150000, 30000},    {200000, 40000},   {300000, 50000},
        {500000, 70000},    {700000, 100000},   {1000000, 150000},  {1500000, 300000}, {2000000, 400000},
        {3000000, 500000},  {5000000, 700000},  {7000000, 1000000}, {10000000, 1500000},
        {15000000, 3000000}, {20000000, 4000000}, {30000000, 5000000}, {50000000, 7000000},
        {70000000, 10000000}};
    QStringList lines;
    for (const auto &band : bands)
        lines.append(QStringLiteral("%1,%2").arg(band[0]).arg(band[1]));
    return lines;
}

SampleEdition MakeSampleEdition(const SampleEditionOptions &options)
{
    RecordingHost host;
    ProgramState state;
    // Every writer below reaches the platform through this host.
    state.host = &host;
    SampleEdition out;
    out.rootFolder = options.driveRoot + QLatin1Char('/') + options.editionName;
    out.korselFolder = options.driveRoot + QLatin1Char('/') + names::Korsel;
    state.folders.EditionName = options.editionName;
    state.folders.RootFolder = out.rootFolder;
    state.folders.DataRoot = out.rootFolder;
    state.folders.KorselFolder = out.korselFolder;
    // The daily kind is in force while the daily files and lists are written.
    state.barKind.CalcMode = 1;
    state.barKind.DailyFlag = 1;
    // All folders are created before any file is written; a failure throws and nothing more is
    // written.
    for (const QString &folder : {names::Zaimu, names::DaysData, names::WeekData, names::MonthData, names::Divin})
        MakeFolder(out.rootFolder + QLatin1Char('/') + folder);
    MakeFolder(out.korselFolder);

    WriteCp932Lines(PriceLimitTablePath(state), SamplePriceLimitLines());
    // The table is read back so that state.limits, which every generator uses, comes from the
    // written file.
    LoadPriceLimitTable(state);

    // Calendar: weekdays except the new-year holidays; the trial bar, when asked
    // for, stands in the last position and belongs to no week or month yet.
    const int days = options.days;
    const std::vector<QDate> calendar = TradingDays(options.firstDay, days);
    const int realDays = options.trialBar ? days - 1 : days;
    DateList &dates = state.dates;
    // Ten spare rows beyond DateCount.
    dates.resize(days + 10);
    dates.DateCount = days;
    for (int r = 1; r <= days; ++r) {
        // With trialBar only the last row, past realDays, gets kTrialDate; its calendar date is
        // unused.
        dates.DateTexts[r] = r > realDays ? kTrialDate : calendar[r].toString(QStringLiteral("yyyyMMdd"));
        dates.DateKinds[r] = QStringLiteral("1");
    }
    out.dayCount = days;

    // Lists: N ordinary stocks, the two index series, the all-stock average;
    // the master list holds the ordinary stocks and a few unregistered ones.
    SampleRandom listRandom = StreamFor(options.seed, 0);
    // One unregistered stock per ten registered, e.g. 60 stocks add 6 entries marked "N" in the
    // master.
    const int extras = options.stocks / 10;
    const std::vector<SampleStock> stocks = SampleStocks(listRandom, options.stocks, extras);
    RegisteredList &reg = state.registered;
    // Rows stocks+1 and stocks+2 are the index series, and row stocks+3 is the average.
    reg.StockCount = options.stocks + 3;
    reg.resize(reg.StockCount + 10);
    // The year of the last real trading day; realDays is at least 1 because days >= 2.
    const int year = calendar[realDays > 0 ? realDays : 1].year();
    reg.MeiYearText = QString::number(year);
    reg.MeiFirstYear = options.firstDay.year();
    reg.MeiFileYear = year;
    auto registerEntry = [&reg](int i, const QString &name, const QString &code, int32_t bt, int32_t unit) {
        reg.StockNames[i] = name;
        // The average's empty code gives a bare "C".
        reg.StockGifs[i] = QStringLiteral("C") + code;
        reg.StockCodes[i] = code;
        reg.StockBT[i] = bt;
        reg.StockB2[i] = unit;
    };
    QStringList master;
    for (int k = 0; k < int(stocks.size()); ++k) {
        const SampleStock &s = stocks[k];
        if (k < options.stocks)
            registerEntry(k + 1, s.name, s.code, s.bt, s.unit);
        master.append(QStringList{k < options.stocks ? QStringLiteral("Y") : QStringLiteral("N"), s.code, s.name,
                                  QString::number(s.bt), QString::number(s.unit), s.market}
                          .join(QLatin1Char(',')));
    }
    registerEntry(options.stocks + 1, QStringLiteral("ＴＯＰＩＸ"), QStringLiteral("998405"), 1, 1);
    registerEntry(options.stocks + 2, QStringLiteral("日経平均"), QStringLiteral("998407"), 1, 1);
    registerEntry(options.stocks + 3, QStringLiteral("全銘柄平均"), QString(), 1, 1);
    SaveStockMaster(state);
    WriteCp932Lines(AllistPath(state), master);

    // Bars: each stock's daily rows, then its weeks and months folded from them.
    std::vector<Period> weeks, months;
    PeriodTables weekList, monthList;
    if (options.periodFiles) {
        // Only calendar rows 0..realDays are passed, so the trial bar belongs to no week. Keys are
        // ISO week-year times 100 plus the week, e.g. 198401, so days on either side of New Year
        // in one ISO week share a key.
        weeks = PeriodsOf(std::vector<QDate>(calendar.begin(), calendar.begin() + realDays + 1), [](QDate d) {
            int weekYear = 0;
            const int week = d.weekNumber(&weekYear);
            return weekYear * 100 + week;
        });
        months = PeriodsOf(std::vector<QDate>(calendar.begin(), calendar.begin() + realDays + 1),
                           [](QDate d) { return d.year() * 100 + d.month(); });
        // PeriodListOf reads the full calendar; every period's last row lies within realDays.
        weekList = PeriodListOf(weeks, calendar);
        monthList = PeriodListOf(months, calendar);
    }
    DaySums sums{std::vector<int32_t>(days + 1, 0), std::vector<int32_t>(days + 1, 0),
                 std::vector<std::array<double, 5>>(days + 1)};
    CalcContext ctx, work;
    std::vector<QuoteDayRow> quoteDay;
    // Stream StockCount+2 lies past the list's stream 0 and the entries' streams 2..StockCount+1,
    // so quote rows do not shift any bar series.
    SampleRandom quoteRandom = StreamFor(options.seed, uint64_t(reg.StockCount) + 2);
    for (int i = 1; i <= reg.StockCount; ++i) {
        ctx.resetRows(days + kBarTableSlack);
        SampleRandom rng = StreamFor(options.seed, uint64_t(i) + 1);
        // This order is required, because the average (last row) reads the sums that every
        // ordinary stock has filled.
        if (i <= options.stocks)
            GenerateStockBars(ctx, state.limits, rng, days, reg.StockBT[i], sums);
        else if (i == options.stocks + 1)
            GenerateIndexBars(ctx, rng, days, 1000, options.stocks);
        else if (i == options.stocks + 2)
            GenerateIndexBars(ctx, rng, days, 10000, options.stocks);
        else
            GenerateAverageBars(ctx, sums, days);
        ComputeSidewaysLines(ctx, days);
        WriteStockFile(state, ctx, reg.StockCodes[i]);
        // A quote row is made for every entry except the average, and only when its last close is
        // positive.
        if (options.demoFiles && options.quoteDay.isValid() && i < reg.StockCount && ctx.close(days) > 0) {
            QuoteDayRow row = NextDayRow(ctx, days, state.limits, quoteRandom);
            row.code = reg.StockCodes[i];
            row.name = reg.StockNames[i];
            // The index series have no market.
            row.market = i <= options.stocks ? stocks[size_t(i - 1)].market : QString();
            quoteDay.push_back(row);
        }
        if (!options.periodFiles)
            continue;
        const bool ordinary = i <= options.stocks;
        for (auto [monthly, periods, list] :
             {std::tuple{0, &weeks, &weekList}, std::tuple{1, &months, &monthList}}) {
            FoldIntoPeriods(ctx, *periods, work, *list, ordinary);
            // The writer reads state.period, so the list is swapped in and back out. The swap back
            // lets PeriodTraded keep accumulating across stocks in weekList and monthList.
            std::swap(state.period, *list);
            // 0 selects the weekly file and 1 the monthly one.
            state.barKind.MonthlyFlag = uint8_t(monthly);
            WritePeriodStockFile(state, work, reg.StockCodes[i]);
            std::swap(state.period, *list);
        }
    }

    for (int r = 1; r <= days; ++r)
        dates.TradedCount[r] = sums.traded[r];
    SaveDateList(state);
    if (options.periodFiles) {
        // The period date lists are saved only after every stock has added to their traded counts.
        for (auto [monthly, list] : {std::pair{0, &weekList}, std::pair{1, &monthList}}) {
            std::swap(state.period, *list);
            state.barKind.MonthlyFlag = uint8_t(monthly);
            SavePeriodDateList(state);
            std::swap(state.period, *list);
        }
        out.weekCount = weekList.PeriodCount;
        out.monthCount = monthList.PeriodCount;
    }
    if (options.demoFiles) {
        WriteDemoTexts(state, master);
        if (options.quoteDay.isValid())
            WriteQuoteDay(out.korselFolder, options.quoteDay, quoteDay);
    }
    // Rows 0..StockCount, including the average's empty code.
    out.codes = reg.StockCodes.mid(0, reg.StockCount + 1);
    return out;
}

}  // namespace tilm
