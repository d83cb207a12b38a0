#include "statistics/divination_search.h"

#include "calc/ordered_loads.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "rules/common/rule_scope.h"
#include "statistics/divination.h"
#include "statistics/study_kit.h"
#include "statistics/study_run.h"

#include <chrono>
#include <utility>
#include <optional>

namespace tilm {

const QString kDivinationRateOrPeriodMessage = QStringLiteral("利益率と検索期間は0以下にしないでください");

namespace {

// The first day a search tests: the window of 130 bars before it must exist.
constexpr int kFirstDay = 131;
// While the search waits for a stock, gathers the memo or syncs Fshow, events run this often.
constexpr auto kEventsEvery = std::chrono::milliseconds(20);

// upper > value > lower, both strict. A range box holding "130" or "-1" is an
// ordinary number no value of its kind reaches.
struct Range {
    double upper = 0;
    double lower = 0;
    bool holds(double v) const { return upper > v && v > lower; }
};

Range ReadWholeRange(const DivinationForm &form, const char *upper, const char *lower)
{
    const int32_t u = BoxWholeNumber(form, QString::fromLatin1(upper));
    return {double(u), double(BoxWholeNumber(form, QString::fromLatin1(lower)))};
}

Range ReadFloatRange(const DivinationForm &form, const char *upper, const char *lower)
{
    const double u = BoxNumber(form, QString::fromLatin1(upper));
    return {u, BoxNumber(form, QString::fromLatin1(lower))};
}

// One candle row: close against open x factor. The factor is read once; a
// factor that is not a number ends the search only when a day's operator needs it.
struct CandleRow {
    enum Op { Any, AtLeast, Above, Below, Equal, Never } op = Any;
    QString factorText;
    QString factorCaption;
    std::optional<double> factor;

    static CandleRow read(const DivinationForm &form, const char *opBox, const char *factorBox)
    {
        CandleRow row;
        const QString op = form.text(QString::fromLatin1(opBox));
        if (op.isEmpty())
            row.op = Any;
        else if (op == QLatin1String(">="))
            row.op = AtLeast;
        else if (op == QLatin1String(">"))
            row.op = Above;
        else if (op == QLatin1String("<"))
            row.op = Below;
        else if (op == QLatin1String("="))
            row.op = Equal;
        else
            row.op = Never;
        row.factorText = form.text(QString::fromLatin1(factorBox));
        row.factorCaption = DivinationBoxCaption(QString::fromLatin1(factorBox));
        try {
            row.factor = ReadNumber(row.factorText, row.factorCaption);
        } catch (const PlatformError &) {
        }
        return row;
    }

    bool holds(int32_t close, int32_t open) const
    {
        if (op == Any)
            return true;
        if (op == Never)
            return false;
        // A factor that is no number is refused here, naming its box.
        const double f = factor ? *factor : ReadNumber(factorText, factorCaption);
        const double c = close;
        const double bound = double(open) * f;
        switch (op) {
        case AtLeast:
            return c >= bound;
        case Above:
            return c > bound;
        case Below:
            return c < bound;
        case Equal:
            return c == bound;
        default:
            return false;
        }
    }
};

// Everything a search reads from the window, read before the first stock.
struct Conditions {
    double p = 0;
    int d = 0;
    Range rsi, bak, shke;
    bool lcnOn = false, lcn2On = false;  // the box's text is not "0"
    int32_t lcn = 0, lcn2 = 0;
    // A run-length pair whose upper box is empty takes no part: its branch fails.
    std::optional<Range> kke, kke2;
    Range closeToLow, closeToHigh, axke, akke, axkeo, akkeo, highToLow;
    std::array<CandleRow, 4> candles;
    // Edit27 and Edit28: exactly one must hold ">" or "=".
    enum class Run { Fails, AxkeoAboveKke, AxkeoEqualsKke, AkkeoAboveKke2, AkkeoEqualsKke2 } run = Run::Fails;
    std::array<int, 3> relation{};
    bool shownRising = true;  // the shown day's low is at least as old as its high

    void read(const DivinationForm &form, const DivinationState &shown)
    {
        rsi = ReadWholeRange(form, "Edit1", "Edit2");
        const QString lcnText = form.text(QStringLiteral("Edit25"));
        const QString lcn2Text = form.text(QStringLiteral("Edit26"));
        lcn = BoxWholeNumber(form, QStringLiteral("Edit25"));
        lcn2 = BoxWholeNumber(form, QStringLiteral("Edit26"));
        lcnOn = lcnText != QLatin1String("0");
        lcn2On = lcn2Text != QLatin1String("0");
        if (!form.text(QStringLiteral("Edit32")).isEmpty())
            kke = ReadWholeRange(form, "Edit32", "Edit33");
        if (!form.text(QStringLiteral("Edit34")).isEmpty())
            kke2 = ReadWholeRange(form, "Edit34", "Edit35");
        bak = ReadWholeRange(form, "Edit38", "Edit39");
        shke = ReadWholeRange(form, "Edit40", "Edit41");
        closeToLow = ReadFloatRange(form, "Edit3", "Edit4");
        closeToHigh = ReadFloatRange(form, "Edit5", "Edit6");
        axke = ReadFloatRange(form, "Edit17", "Edit18");
        akke = ReadFloatRange(form, "Edit19", "Edit20");
        axkeo = ReadFloatRange(form, "Edit21", "Edit22");
        akkeo = ReadFloatRange(form, "Edit23", "Edit24");
        highToLow = ReadFloatRange(form, "Edit36", "Edit37");
        candles = {CandleRow::read(form, "Edit13", "Edit43"), CandleRow::read(form, "Edit14", "Edit44"),
                   CandleRow::read(form, "Edit15", "Edit45"), CandleRow::read(form, "Edit16", "Edit46")};
        const QString runText = form.text(QStringLiteral("Edit27"));
        const QString run2Text = form.text(QStringLiteral("Edit28"));
        const auto relationOf = [](const QString &text, Run longer, Run equal) {
            return text == QLatin1String(">") ? longer : text == QLatin1String("=") ? equal : Run::Fails;
        };
        if (runText.isEmpty() != run2Text.isEmpty())
            run = runText.isEmpty() ? relationOf(run2Text, Run::AkkeoAboveKke2, Run::AkkeoEqualsKke2)
                                    : relationOf(runText, Run::AxkeoAboveKke, Run::AxkeoEqualsKke);
        relation = form.relation;
        shownRising = shown.DivShownAKKE >= shown.DivShownAXKE;
    }

    bool runRelationHolds(const CalcContext &x) const
    {
        switch (run) {
        case Run::AxkeoAboveKke:
            return x.AXKEO > x.KKE;
        case Run::AxkeoEqualsKke:
            return x.AXKEO == x.KKE;
        case Run::AkkeoAboveKke2:
            return x.AKKEO > x.KKE2;
        case Run::AkkeoEqualsKke2:
            return x.AKKEO == x.KKE2;
        case Run::Fails:
            break;
        }
        return false;
    }

    // Test 4 on day K from its columns (LCN and LCN2 as Lei2 reads them).
    bool runScoreHolds(const CalcContext &x, int K) const
    {
        return (lcnOn && TruncToInt32(x.ind(K, 15)) == lcn) || (lcn2On && TruncToInt32(x.ind(K, 17)) == lcn2);
    }

    // Tests 5 to 15 on day K, whose rule variables Lei2 has set; stops at the first that fails.
    bool holds(const CalcContext &x, int K) const
    {
        if (!candles[0].holds(x.AS4, x.AS1) || !candles[1].holds(x.AL4, x.AL1) || !candles[2].holds(x.AM4, x.AM1)
            || !candles[3].holds(x.AN4, x.AN1))
            return false;
        if (shownRising ? x.AKKE < x.AXKE : x.AKKE >= x.AXKE)
            return false;
        if (!axke.holds(x.AXKE) || !akke.holds(x.AKKE) || !axkeo.holds(x.AXKEO) || !akkeo.holds(x.AKKEO))
            return false;
        if (!((x.LCN2 > 0 && kke2 && kke2->holds(x.KKE2)) || (x.LCN > 0 && kke && kke->holds(x.KKE))))
            return false;
        if (!closeToLow.holds(CheckedDivide(x.AS4, x.AK)) || !closeToHigh.holds(CheckedDivide(x.AS4, x.AX)))
            return false;
        if (!runRelationHolds(x))
            return false;
        if (!highToLow.holds(CheckedDivide(x.AX, x.AK)) || !bak.holds(x.BAK) || !shke.holds(x.SHKE))
            return false;
        if (!rsi.holds(DivinationRsi(x, K)))
            return false;
        return RelationHolds(relation[0], true, x.ASH, x.ASL, x.ALH, x.ALL)
               && RelationHolds(relation[1], false, x.ALH, x.ALL, x.AMH, x.AML)
               && RelationHolds(relation[2], false, x.AMH, x.AML, x.ANH, x.ANL);
    }
};

// What one stock gives the search: its found days' lines and its counts.
struct StockFinds {
    int loaded = 0;
    std::array<QStringList, 4> lists;  // buy success, buy failure, sell success, sell failure
    // The same lines as Fshow holds them (code page 932, CR LF), made beside the
    // load so that writing the file is a copy; or why they cannot be.
    std::array<QByteArray, 4> fshowBytes;
    std::optional<QString> fshowError;
    int64_t found = 0, buyWins = 0, buyDays = 0, sellWins = 0, sellDays = 0, up = 0, down = 0;
    std::optional<QString> error;  // what ended the search on this stock

    // Adds the counts of `more` (its lines stay with it).
    void count(const StockFinds &more)
    {
        if (!fshowError)
            fshowError = more.fshowError;
        found += more.found;
        buyWins += more.buyWins;
        buyDays += more.buyDays;
        sellWins += more.sellWins;
        sellDays += more.sellDays;
        up += more.up;
        down += more.down;
    }
};

// A stock's lines begin with its registered name, its code and a comma: as text
// and as Fshow's bytes.
struct LineStart {
    QString text;
    QByteArray bytes;
};

// Text as Fshow holds it; ASCII (the dates) is the same in code page 932.
QByteArray Cp932Of(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return EncodeCp932(text);
    }
    return text.toLatin1();
}

// The walk after found day K (tables of at least K + d rows).
void WalkAfter(const CalcContext &x, int K, const Conditions &c, const LineStart &start, StockFinds &finds)
{
    const int N = K + 1;
    ++finds.found;
    if (x.close(N) >= x.open(N))
        ++finds.up;
    else
        ++finds.down;
    const int64_t buyTarget = CheckedTrunc(x.open(N) * (c.p / 100 + 1) + 0.9999);
    const int64_t sellTarget = CheckedTrunc(x.open(N) * (1 - c.p / 100));
    int buyAfter = 0, sellAfter = 0;
    for (int j = K + 1; j <= K + c.d && (buyAfter == 0 || sellAfter == 0); ++j) {
        if (buyAfter == 0 && x.high(j) >= buyTarget)
            buyAfter = j - K;
        if (sellAfter == 0 && x.low(j) <= sellTarget)
            sellAfter = j - K;
    }
    const QString date = x.date(K);
    const QString line = start.text + date;
    const QByteArray lineBytes = start.bytes + Cp932Of(date);
    const auto record = [&](int after, size_t list, int64_t &count, int64_t &days) {
        if (after > 0) {
            finds.lists[list].append(line + QLatin1Char(',') + QString::number(after));
            finds.fshowBytes[list] += lineBytes + ',' + QByteArray::number(after) + "\r\n";
            ++count;
            days += after;
        } else {
            finds.lists[list + 1].append(line);
            finds.fshowBytes[list + 1] += lineBytes + "\r\n";
        }
    };
    record(buyAfter, 0, finds.buyWins, finds.buyDays);
    record(sellAfter, 2, finds.sellWins, finds.sellDays);
}

// Every day of one loaded stock's history that meets all conditions, walked.
void SearchStock(CalcContext &x, int lastBar, const Conditions &c, const QString &who, StockFinds &finds)
{
    LineStart start{who, {}};
    try {
        start.bytes = EncodeCp932(who);
    } catch (const PlatformError &e) {
        finds.fshowError = e.text();  // the memo still gets the lines; Fshow cannot
    }
    for (int K = kFirstDay; K <= lastBar - c.d; ++K) {
        // Tests 1 to 4 read the tables alone; Lei2 follows only for a day they let through.
        if (x.volume(K) < 1000 || x.close(K) < 300 || x.close(K - 129) <= 0 || !c.runScoreHolds(x, K))
            continue;
        Lei2(x, K);
        if (c.holds(x, K))
            WalkAfter(x, K, c, start, finds);
    }
}

// Trunc(a / b x scale + 0.5) / 10 as decimal text.
QString Tenths(int64_t a, int64_t b, double scale)
{
    return NumberText(double(CheckedTrunc(double(a) / double(b) * scale + 0.5)) / 10);
}

const std::array<QString, 4> &Headings()
{
    static const std::array<QString, 4> headings{QStringLiteral("買い成功"), QStringLiteral("買い失敗"),
                                                 QStringLiteral("売り成功"), QStringLiteral("売り失敗")};
    return headings;
}

// The memo after its start line: each list under its heading, the stocks' lines
// in list order (taken from them), then `tail`. `goOn` is asked after each stock;
// false ends the gathering there.
void GatherLines(QStringList &memo, std::vector<StockFinds> &found, QStringList tail, const std::function<bool()> &goOn)
{
    qsizetype total = memo.size() + qsizetype(Headings().size()) + tail.size();
    for (const StockFinds &f : found) {
        for (const QStringList &list : f.lists)
            total += list.size();
    }
    memo.reserve(total);
    for (size_t i = 0; i < Headings().size(); ++i) {
        memo.append(Headings()[i]);
        for (StockFinds &f : found) {
            memo.append(std::move(f.lists[i]));
            if (!goOn())
                return;
        }
    }
    memo.append(std::move(tail));
}

// Fshow's bytes in order, as WriteCp932Lines would write the memo: the start line,
// each heading and the stocks' bytes of its list (handed over, so that the writer
// frees them), then `tail`.
void QueueFshow(BackgroundWriter &fshow, const QString &start, std::vector<StockFinds> &found, const QStringList &tail)
{
    std::vector<QByteArray> pieces{EncodeCp932Lines({start}).bytes};
    for (size_t i = 0; i < Headings().size(); ++i) {
        pieces.push_back(EncodeCp932Lines({Headings()[i]}).bytes);
        for (StockFinds &f : found) {
            if (!f.fshowBytes[i].isEmpty())
                pieces.push_back(std::exchange(f.fshowBytes[i], QByteArray()));
        }
    }
    pieces.push_back(EncodeCp932Lines(tail).bytes);
    fshow.write(0, std::move(pieces));
    fshow.finish();
}

// The summary, the rates and the next-bar line.
QStringList Summary(const StockFinds &all, const Conditions &c)
{
    QStringList lines;
    lines.append(QString::number(c.d) + QStringLiteral("日間で") + NumberText(c.p) + QStringLiteral("%益の確率　該当数＝")
                 + QString::number(all.found) + QStringLiteral("　"));
    if (all.found > 0) {
        const auto average = [](int64_t days, int64_t wins) {
            return wins > 0 ? Tenths(days, wins, 10) : QStringLiteral("0");
        };
        lines.append(QStringLiteral("買い成功率＝") + Tenths(all.buyWins, all.found, 1000) + QStringLiteral("％")
                     + QStringLiteral("　平均日数＝") + average(all.buyDays, all.buyWins) + QStringLiteral("日　"));
        lines.append(QStringLiteral("売り成功率＝") + Tenths(all.sellWins, all.found, 1000) + QStringLiteral("％")
                     + QStringLiteral("　平均日数＝") + average(all.sellDays, all.sellWins) + QStringLiteral("日"));
    }
    const int64_t bars = all.up + all.down;
    if (bars > 0) {
        lines.append(QStringLiteral("翌日の陽線確率") + Tenths(all.up, bars, 1000) + QStringLiteral("%")
                     + QStringLiteral("　陰線確率") + Tenths(all.down, bars, 1000) + QStringLiteral("%"));
    }
    return lines;
}

QString TitleOf(const ProgramState &state, const QString &code)
{
    if (code.isEmpty())
        return QString();
    const int entry = FindStockEntry(state, code, 1, state.registered.StockCount);
    return entry > 0 ? state.registered.StockNames.value(entry).left(8) + code : QString();
}

}  // namespace

DivinationSearchResult DivinationSearch(ProgramState &state, const DivinationForm &form,
                                        const DivinationSearchHooks &hooks)
{
    DivinationSearchResult result;
    const QString title = TitleOf(state, form.text(QStringLiteral("Edit12")));
    const int startTime = ClockHhmmss(*state.clock);
    Conditions c;
    try {
        DivinationState &kept = state.divination;
        kept.DivProfitRate = BoxNumber(form, QStringLiteral("Edit30"));
        kept.DivPeriod = BoxWholeNumber(form, QStringLiteral("Edit42"));
        c.p = kept.DivProfitRate;
        c.d = kept.DivPeriod;
        if (c.p <= 0 || c.d <= 0) {
            result.messages.append(kDivinationRateOrPeriodMessage);
            return result;
        }
        c.read(form, kept);
    } catch (const PlatformError &e) {
        result.messages.append(e.text());
        return result;
    }

    result.memoChanged = true;
    result.memo = {title + QStringLiteral("の売買の成功率を計算中です。しばらく時間がかかります。")};
    if (hooks.started)
        hooks.started(result.memo);

    static const SeriesSource loaders;
    const SeriesSource &source = hooks.source ? *hooks.source : loaders;
    const ProgramState &view = state;
    const RegisteredList &registered = view.registered;
    const int dateCount = view.dates.DateCount;
    const int count = std::max(0, registered.StockCount - 3);
    const auto work = [&](CalcContext &ctx, int m) {
        StockFinds finds;
        const StockChoice stock{m, registered.StockCodes.value(m)};
        try {
            finds.loaded = source.load(view, ctx, stock, LoadKind::Whole, dateCount);
            if (finds.loaded > 0)
                SearchStock(ctx, finds.loaded, c, registered.StockNames.value(m) + stock.code + QLatin1Char(','), finds);
        } catch (const PlatformError &e) {
            finds.error = e.text();
        }
        return finds;
    };

    // Events run, then the stop is asked for; true when it was.
    const auto stopAsked = [&] {
        if (hooks.events)
            hooks.events();
        result.stopped = hooks.stopRequested && hooks.stopRequested();
        return result.stopped;
    };
    StockFinds all;                 // the counts
    std::vector<StockFinds> found;  // each searched stock's lines, in list order
    QStringList skipped;
    std::optional<QString> error;
    {
        OrderedLoads<StockFinds> loads(count, LoadThreadsFor(hooks.threads), work);
        for (int m = 1; m <= count; ++m) {
            while (!loads.waitFor(m, int(kEventsEvery.count()))) {
                if (stopAsked())
                    break;
            }
            if (result.stopped)
                break;
            StockFinds &finds = loads.take(m);
            if (finds.error) {
                error = finds.error;
            } else if (finds.loaded == 0) {
                skipped.append(QStringLiteral("%1:%2").arg(m).arg(registered.StockCodes.value(m)));
            } else {
                all.count(finds);
                found.push_back(std::move(finds));
            }
            loads.release(m);
            if (error || stopAsked())
                break;
        }
    }
    if (error)
        result.messages.append(*error);
    if (!skipped.isEmpty())
        result.messages.append(SkippedStocksMessage(skipped));
    if (error || result.stopped)
        return result;

    QStringList tail = Summary(all, c);
    tail.append(QString::number(startTime) + QStringLiteral("→") + QString::number(ClockHhmmss(*state.clock)));
    // Fshow goes to the disk while the memo is gathered; neither holds up the window.
    std::optional<BackgroundWriter> fshow;
    const auto fshowFailed = [&](const PlatformError &e) {
        fshow.reset();
        result.messages.prepend(e.text());
    };
    try {
        if (all.fshowError)
            throw PlatformError(*all.fshowError);
        fshow.emplace(QStringList{DivinPath(state, kFshow)});
        QueueFshow(*fshow, result.memo.first(), found, tail);
    } catch (const PlatformError &e) {
        fshowFailed(e);
    }
    const QString start = result.memo.first();
    auto last = std::chrono::steady_clock::now();
    GatherLines(result.memo, found, std::move(tail), [&] {
        if (std::chrono::steady_clock::now() - last < kEventsEvery)
            return true;
        last = std::chrono::steady_clock::now();
        return !stopAsked();
    });
    found.clear();
    try {
        while (fshow && !result.stopped && !fshow->waitFinished(int(kEventsEvery.count())))
            stopAsked();
        if (result.stopped) {
            result.memo = {start};
            return result;
        }
        if (fshow) {
            fshow->commit();
            result.written = true;
        }
    } catch (const PlatformError &e) {
        fshowFailed(e);
    }
    return result;
}

}  // namespace tilm
