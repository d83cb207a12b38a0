#include "verification/verification_run.h"

#include "calc/bar_loaders.h"
#include "calc/ordered_loads.h"
#include "chart/instruction_scan.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "core/work_settings.h"
#include "platform/atomic_file.h"
#include "platform/host.h"
#include "platform/line_store.h"
#include "platform/textfile.h"
#include "verification/calc_window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tilm {

const QString kVerificationStopped = QStringLiteral("検証を中止しました。ファイルは書き込んでいません。");

namespace {

// Rows before this one are never examined: the signs start at row 105 and the
// averages need their history.
constexpr int kFirstRow = 140;
// The calling thread waits this long at most before it lets events run again.
constexpr int kWaitMs = 20;
// No more stocks are taken while the writer has this many bytes still to write.
constexpr qint64 kQueuedBytes = qint64(64) << 20;
// The files in the writer, in this order.
constexpr int kListFile = 0, kReportFile = 1;

// Everything a worker reads of the settings, copied once before the run.
struct Rules {
    VerificationKind kind = VerificationKind::Percent;
    bool buy = true;
    int32_t signLow = 0, signHigh = 0;
    int32_t closeLower = 0, closeUpper = 0, volumeLower = 0, volumeUpper = 0;
    int32_t searchStart = 0, searchEnd = 0;
    int32_t priceMode = 3, shownLines = 0, graceBars = 0, judgeBars = 0, sellDay = 0, successPercent = 0;
    double openLimitFactor = 1.15;
    int end = 0, count = 0;  // the load window
    int lastRow = 0;         // the last row examined
    int ordinaryBelow = 0;   // stock numbers below this are ordinary stocks, which count as trades
    int32_t today = 0;       // the date number of the trial bar
};

// What one kept sign bar adds to the totals.
struct RowResult {
    bool trade = false;
    bool addsRatio = false;
    bool success = false;
    double ratio = 0;
    int bars = 0;
};

struct StockResult {
    int loaded = 0;
    int signalCount = 0;
    std::vector<RowResult> rows;
    Cp932Lines lines;  // the lines the filter shows, as the files hold them
};

// The entry price of the sign bar j on bar j + 1 by the price mode; 0 when the
// sign is not entered. `limitTests`: the market entry of a buy needs an open
// below close x OpenLimitFactor and below the limit-up price.
int32_t EntryPrice(const ProgramState &view, const CalcContext &ctx, int j, const Rules &r, bool limitTests)
{
    const int32_t nextOpen = ctx.open(j + 1);
    if (r.priceMode == 3) {
        if (!limitTests)
            return nextOpen;
        const int32_t close = ctx.close(j);
        const bool below = close * r.openLimitFactor > nextOpen &&
                           int64_t(nextOpen) < int64_t(close) + PriceLimitWidth(view.limits, close);
        return below ? nextOpen : 0;
    }
    if (r.buy) {
        const int32_t ref = r.priceMode == 2 ? ctx.low(j) : ctx.close(j);
        if (nextOpen <= ref)
            return nextOpen;
        return ctx.low(j + 1) <= ref ? ref : 0;
    }
    const int32_t ref = r.priceMode == 2 ? ctx.high(j) : ctx.close(j);
    if (nextOpen >= ref)
        return nextOpen;
    return ctx.high(j + 1) >= ref ? ref : 0;
}

int32_t BuyTarget(int32_t entry, int32_t percent)
{
    return int32_t(std::trunc(entry * (1 + percent / 100.0) + 0.99));
}

// Percent: within JudgeBars bars after the sign the price reaches the target.
// Returns whether the line passes the line filter.
bool JudgePercent(const ProgramState &view, const CalcContext &ctx, int j, const Rules &r, bool ordinary,
                  VerificationRow &row, RowResult &res)
{
    const int n = ctx.BarCount;
    // Any examined row with a next row can be entered, the last one too.
    const bool enterable = j < n && ctx.open(j + 1) > 0 && ctx.volume(j + 1) > (r.buy ? 0 : 1);
    row.entry = enterable ? EntryPrice(view, ctx, j, r, r.buy) : 0;
    const int last = std::min(j + r.judgeBars, n);
    if (row.entry == 0 || last - (j + 1) < r.graceBars) {
        row.exitDate = kUndetermined;
        return r.shownLines != 1 && r.shownLines != 2;
    }
    res.trade = ordinary;
    const int32_t target = r.buy ? BuyTarget(row.entry, r.successPercent)
                                 : int32_t(std::trunc(row.entry * (1 - r.successPercent / 100.0)));
    for (int k = j + 1; k <= last; ++k) {
        const bool reached = r.buy ? ctx.volume(k) > 1 && ctx.high(k) >= target
                                   : ctx.low(k) > 0 && ctx.low(k) <= target;
        if (!reached)
            continue;
        row.exitPrice = r.buy ? ctx.high(k) : ctx.low(k);
        row.exitDate = ctx.date(k);
        row.ratio = double(row.exitPrice) / row.entry;
        row.bars = k - (j + 1) + 1;
        res.addsRatio = res.success = ordinary;
        res.ratio = row.ratio;
        res.bars = row.bars;
        return r.shownLines != 2;
    }
    return r.shownLines != 1;
}

// Day count: the exit is the open SellDay bars after the entry bar.
bool JudgeDayCount(const ProgramState &view, const CalcContext &ctx, int j, const Rules &r, bool ordinary,
                   VerificationRow &row, RowResult &res)
{
    const int n = ctx.BarCount;
    const bool enterable = r.buy ? j <= n - 3 && ctx.open(j + 1) > 0 && ctx.volume(j + 1) > 0 : j < n;
    row.entry = enterable ? EntryPrice(view, ctx, j, r, false) : 0;
    if (row.entry == 0)
        return r.shownLines != 1;
    res.trade = ordinary;
    const int exitRow = j + r.sellDay + 1;
    if (exitRow > n)
        return r.shownLines != 1;
    row.exitPrice = ctx.open(exitRow);
    row.exitDate = ctx.date(exitRow);
    row.ratio = double(row.exitPrice) / row.entry;
    row.bars = exitRow - (j + 1);
    res.addsRatio = ordinary;
    res.ratio = row.ratio;
    res.bars = row.bars;
    res.success = ordinary && (r.buy ? row.exitPrice >= BuyTarget(row.entry, r.successPercent)
                                     : row.ratio <= 1.0001 - r.successPercent / 100.0);
    return r.shownLines != 2;
}

StockResult VerifyStock(const ProgramState &view, CalcContext &ctx, int stock, const Rules &r)
{
    StockResult out;
    out.loaded = LoadStockBars(view, ctx, stock, r.end, r.count);
    if (out.loaded == 0)
        return out;
    const bool ordinary = stock < r.ordinaryBelow;
    const TradeSide side = r.buy ? TradeSide::Buy : TradeSide::Sell;
    const int last = std::min<int>(r.lastRow, ctx.BarCount);
    QStringList shown;
    for (int j = kFirstRow; j <= last; ++j) {
        const int32_t sign = ctx.sign(j);
        if (sign < r.signLow || sign > r.signHigh)
            continue;
        const QString date = ctx.date(j);
        const int32_t dateNumber = date == QLatin1String("nissoku") ? r.today : date.toInt();
        const int32_t close = ctx.close(j);
        const double volume = ctx.volume(j);
        if (close < r.closeLower || close >= r.closeUpper || volume < r.volumeLower || volume >= r.volumeUpper ||
            dateNumber < r.searchStart || dateNumber > r.searchEnd)
            continue;
        ++out.signalCount;
        VerificationRow row;
        row.stock = stock;
        row.name = view.registered.StockNames.value(stock);
        row.code = view.registered.StockCodes.value(stock);
        row.sign = sign;
        row.date = date;
        row.close = close;
        row.volume = volume;
        RowResult res;
        const bool passes = r.kind == VerificationKind::Percent ? JudgePercent(view, ctx, j, r, ordinary, row, res)
                                                                : JudgeDayCount(view, ctx, j, r, ordinary, row, res);
        if (passes)
            shown.append(VerificationLine(row, side));
        if (res.trade)
            out.rows.push_back(res);
    }
    out.lines = EncodeCp932Lines(shown);
    return out;
}

// An upper bound of 0 is none, as the dialogs show it.
int32_t UpperBound(int32_t bound)
{
    return bound > 0 ? bound : std::numeric_limits<int32_t>::max();
}

Rules RulesOf(const ProgramState &state, const VerificationRequest &request)
{
    const CalcSettings &s = state.calcSettings;
    const ScanBounds &b = state.bounds;
    Rules r;
    r.kind = request.kind;
    r.buy = request.side == TradeSide::Buy;
    r.signLow = s.SignLow;
    r.signHigh = s.SignHigh;
    r.closeLower = b.FilterMinClose;
    r.closeUpper = UpperBound(b.CloseUpper);
    r.volumeLower = b.FilterMinVolume;
    r.volumeUpper = UpperBound(b.VolumeUpper);
    r.searchStart = s.SearchStart;
    r.searchEnd = s.SearchEnd;
    r.priceMode = s.PriceMode;
    r.shownLines = s.ShownLines;
    r.graceBars = b.VerifyGraceBars;
    r.judgeBars = b.VerifyJudgeBars;
    r.sellDay = s.SellDay;
    r.successPercent = s.SuccessPercent;
    r.openLimitFactor = s.OpenLimitFactor;
    r.end = request.window.curDay;
    r.count = request.window.barCount;
    r.lastRow = r.count;
    // A buy judged in the past leaves the 140 bars after the period to the judgement.
    if (r.kind == VerificationKind::Percent && r.buy && request.window.curDay != state.dates.DateCount)
        r.lastRow = r.count - 140;
    r.ordinaryBelow = state.registered.StockCount - 2;
    r.today = TodayYyyymmdd(*state.clock).toInt();
    return r;
}

QString Heading(const ProgramState &state, const VerificationRequest &request)
{
    const QString side = request.side == TradeSide::Buy ? QStringLiteral("買い判定検証結果")
                                                        : QStringLiteral("売り判定検証結果");
    if (request.kind == VerificationKind::DayCount)
        return side + QStringLiteral("(日数)");
    return side + BarKindLabel(state) + QLatin1Char('-') + state.calcSettings.SignRangeText;
}

struct Totals {
    int64_t signalCount = 0, trades = 0, successes = 0, sumBars = 0;
    double sumRatios = 0;
    int64_t ratioCount = 0;  // the exits in sumRatios: the successes, or in the day count every exit
};

QStringList Summary(const ProgramState &state, const Totals &t)
{
    if (t.trades == 0)
        return {QStringLiteral("該当無し")};
    const double s = t.successes > 0 ? double(t.successes) : 1.0;
    // 総平均 is the mean of the ratios it sums.
    const double exits = t.ratioCount > 0 ? double(t.ratioCount) : 1.0;
    const QString periodWord = state.barKind.DailyFlag == 1   ? QStringLiteral("平均日数")
                               : state.barKind.CalcMode == 0 ? QStringLiteral("平均週数")
                                                               : QStringLiteral("平均月数");
    return {BarKindLabel(state) + QStringLiteral(" 判定数%1  売買数%2   成功数%3").arg(t.signalCount).arg(t.trades).arg(t.successes),
            QStringLiteral("総平均") + GeneralForm(t.sumRatios / exits).left(5) + QStringLiteral(" 成功率") +
                GeneralForm(double(t.successes) / double(t.trades) * 100).left(4) + QStringLiteral("％ ") + periodWord +
                GeneralForm(std::trunc(double(t.sumBars) * 10 / s) / 10)};
}

}  // namespace

PeriodPositions FindPeriod(const DateList &dates, int32_t searchStart, int32_t searchEnd)
{
    PeriodPositions p;
    p.c = dates.DateCount;
    int32_t previous = 0;
    for (int i = 1; i <= dates.DateCount; ++i) {
        const QString text = dates.DateTexts.value(i);
        const int32_t number = text == QLatin1String("nissoku") ? previous + 1 : text.toInt();
        if (number <= searchStart)
            p.b = i;
        if (number >= searchEnd) {
            p.c = i;
            break;
        }
        previous = number;
    }
    return p;
}

namespace {

LoadWindow WindowAround(ProgramState &state, PeriodPositions p, int before, int after)
{
    LoadWindow w;
    const int b = std::max(p.b, before);
    w.curDay = std::min(p.c + after, int(state.dates.DateCount));
    w.barCount = w.curDay - b + before;
    state.dates.CurDay = w.curDay;
    return w;
}

}  // namespace

std::optional<VerificationRequest> PercentRequest(ProgramState &state)
{
    const CalcSettings &s = state.calcSettings;
    const ScanBounds &b = state.bounds;
    WorkSettings &w = state.settings;
    w.ScanMinVolume = b.FilterMinVolume;
    w.ScanMinClose = b.FilterMinClose;
    SaveWorkSettings(state);
    const PeriodPositions p = FindPeriod(state.dates, s.SearchStart, s.SearchEnd);
    if (p.b >= p.c) {
        state.host->message(QStringLiteral("入力データにミスがあります。"));
        return std::nullopt;
    }
    VerificationRequest request;
    request.kind = VerificationKind::Percent;
    request.window = WindowAround(state, p, 170, 140);
    if (s.SignLow < 0 || s.SignLow > 29999 || s.PriceMode < 1 || s.PriceMode > 3)
        return std::nullopt;
    if (s.TradeSide != 1 && s.TradeSide != 2)
        return std::nullopt;
    request.side = s.TradeSide == 1 ? TradeSide::Buy : TradeSide::Sell;
    return request;
}

std::optional<VerificationRequest> DayCountRequest(ProgramState &state)
{
    const CalcSettings &s = state.calcSettings;
    const ScanBounds &b = state.bounds;
    WorkSettings &w = state.settings;
    if (b.FilterMinVolume != w.ScanMinVolume || b.FilterMinClose != w.ScanMinClose) {
        w.ScanMinVolume = b.FilterMinVolume;
        w.ScanMinClose = b.FilterMinClose;
        SaveWorkSettings(state);
    }
    const PeriodPositions p = FindPeriod(state.dates, s.SearchStart, s.SearchEnd);
    if (p.b >= p.c)
        return std::nullopt;
    VerificationRequest request;
    request.kind = VerificationKind::DayCount;
    // Row 140, the first examined, holds the period's first position.
    request.window = WindowAround(state, p, kFirstRow, 125);
    if (s.SignLow < 1 || s.SignLow > 2999 || s.PriceMode < 1 || s.PriceMode > 3)
        return std::nullopt;
    request.side = s.TradeSide == 1 ? TradeSide::Buy : TradeSide::Sell;
    return request;
}

VerificationOutcome RunVerification(ProgramState &state, const VerificationRequest &request,
                                    const VerificationOptions &options)
{
    VerificationOutcome outcome;
    outcome.memo = options.memo ? options.memo : std::make_shared<LineStore>();
    LineStore &memo = *outcome.memo;
    Host &host = *state.host;
    const QString heading = Heading(state, request);
    memo.append({heading});
    const int start = ClockHhmmss(*state.clock);
    const Rules rules = RulesOf(state, request);
    if (rules.priceMode < 1 || rules.graceBars <= 0)
        return outcome;
    outcome.ran = true;

    const RegisteredList &list = state.registered;
    const int index = state.calcSettings.StockIndex;
    std::vector<int> stocks;
    if (index >= 1 && index <= list.StockCount)
        stocks.push_back(index);
    else
        for (int i = 1; i <= list.StockCount; ++i)
            stocks.push_back(i);

    // The list, and for the percent run the report, hold the same lines in the
    // same bytes: each stock's lines are encoded once and written to both.
    const bool report = request.kind == VerificationKind::Percent;
    QStringList paths{VerificationListPath(state, request.side)};
    if (report)
        paths.append(VerificationReportPath(state, request.side));
    BackgroundWriter files(paths);
    const QByteArray listHead = EncodeCp932Lines({kNonSort}).bytes;
    files.write(kListFile, listHead);
    if (report)
        files.write(kReportFile, EncodeCp932Lines({heading}).bytes);
    // The memo reads its verification lines back from the list, checked against
    // the bytes handed to the writer: a list another program rewrites in place
    // later shows the message with the way out the window told the memo, never
    // other lines.
    const SavedFile listFile{files.reader(kListFile), paths[kListFile], memo.shownAgain()};
    qint64 listEnd = listHead.size();
    // Events run and the stop is tested; true when it was asked for.
    const auto stopAsked = [&] {
        host.processEvents();
        outcome.stopped = host.stopRequested();
        return outcome.stopped;
    };

    // Workers load, judge and encode the stocks; this thread takes them in list order.
    Totals totals;
    const ProgramState &view = state;
    {
        OrderedLoads<StockResult> loads(int(stocks.size()), LoadThreadsFor(options.threads),
                                        [&](CalcContext &ctx, int k) { return VerifyStock(view, ctx, stocks[k - 1], rules); });
        for (int k = 1; k <= int(stocks.size()) && !outcome.stopped; ++k) {
            while (!loads.waitFor(k, kWaitMs) || !files.waitQueuedBelow(kQueuedBytes, kWaitMs)) {
                if (stopAsked())
                    break;
            }
            if (outcome.stopped)
                break;
            StockResult &stock = loads.take(k);
            if (stock.loaded == 0) {
                const int i = stocks[k - 1];
                outcome.skipped.append(QStringLiteral("%1:%2").arg(i).arg(list.StockCodes.value(i)));
            }
            totals.signalCount += stock.signalCount;
            for (const RowResult &row : stock.rows) {
                totals.trades += row.trade;
                if (row.addsRatio) {
                    totals.sumRatios += row.ratio;
                    ++totals.ratioCount;
                }
                if (row.success) {
                    ++totals.successes;
                    totals.sumBars += row.bars;
                }
            }
            if (stock.lines.size() > 0) {
                files.write(kListFile, stock.lines.bytes);
                if (report)
                    files.write(kReportFile, stock.lines.bytes);
                memo.appendEncoded(listFile, listEnd, stock.lines);
                listEnd += stock.lines.bytes.size();
            }
            loads.release(k);
            stopAsked();
        }
    }
    if (outcome.stopped) {
        memo.append({kVerificationStopped});
        return outcome;
    }

    const QStringList summary = Summary(state, totals);
    const QString clock = QString::number(start) + QStringLiteral("→") + QString::number(ClockHhmmss(*state.clock));
    // The sell report ends with the clock line when there were trades; the buy
    // report never has it (the memo gets it afterwards).
    const bool clockInReport = report && request.side == TradeSide::Sell && totals.trades > 0;
    if (report)
        files.write(kReportFile, EncodeCp932Lines(clockInReport ? summary + QStringList{clock} : summary).bytes);
    // The files reach the disk while events run; a stop until then leaves the old ones.
    files.finish();
    do {
        if (stopAsked()) {
            memo.append({kVerificationStopped});
            return outcome;
        }
    } while (!files.waitFinished(kWaitMs));
    files.commit();

    QStringList closing = summary;
    if (!report || request.side == TradeSide::Buy || clockInReport)
        closing.append(clock);
    memo.append(closing);
    if (!outcome.skipped.isEmpty())
        host.message(SkippedStocksMessage(outcome.skipped));
    return outcome;
}

}  // namespace tilm
