#include "input/daily_input.h"

#include "calc/bar_loaders.h"
#include "calc/calc_driver.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "core/store_lock.h"
#include "input/kept_day_seam.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/posix_files.h"
#include "platform/textfile.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <vector>

namespace tilm {

namespace {

// Bars the second pass loads: enough for every indicator and rule.
constexpr int kSignPassBars = 260;
// The master list holds at most this many lines.
constexpr int kMasterListLimit = 9999;

// The seam a test stops the input at, before each file it writes.
void BeforeWrite(const ProgramState &state)
{
    if (state.hooks.beforeInputWrite)
        state.hooks.beforeInputWrite();
}

bool IsFileCode(const QString &code)
{
    return !code.isEmpty() && IsSafeStockCode(code);
}

bool RegistersNewStocks(const QString &edition)
{
    for (const char *name : {"VoskI", "Morvek", "UlI", "VoskX", "TilmI"}) {
        if (edition == QLatin1String(name))
            return true;
    }
    return false;
}

// Step A: the rows of the day text. Every value is checked before anything is written.
QList<DayQuote> ParseDayText(Host &host, const QStringList &dayText)
{
    QList<DayQuote> rows;
    for (const QString &line : dayText) {
        std::optional<DayQuote> quote;
        try {
            quote = ReadDayQuoteLine(line);
        } catch (const PlatformError &e) {
            // Nothing is written yet: the whole day is refused, naming its line.
            throw PlatformError(e.text() + QStringLiteral("\n") + kBadInputMessage + QStringLiteral(": ") + line);
        }
        if (!quote)
            continue;
        if (!IsFileCode(quote->code)) {
            host.message(kBadInputMessage + QStringLiteral(": ") + line);
            continue;
        }
        rows.append(*quote);
    }
    return rows;
}

// Step B: four-character codes that no master-list line has join it as "Y" lines
// with divisor 1 and unit 100; the row takes the full-width name.
int AddNewMasterStocks(ProgramState &state, QList<DayQuote> &rows)
{
    MasterList &m = state.master;
    QSet<QString> known;
    for (int k = 1; k <= m.AllistCount; ++k)
        known.insert(StripQuotes(m.AllistCodes.value(k)));
    int added = 0;
    for (DayQuote &row : rows) {
        if (row.code.size() != 4 || known.contains(row.code))
            continue;
        if (m.AllistCount >= kMasterListLimit) {
            state.host->message(row.code + QStringLiteral(": 銘柄一覧は%1行までです。追加しません").arg(kMasterListLimit));
            continue;
        }
        const QString name = ToFullWidth(row.name);
        const std::array<QString, 7> fields{QString(), QStringLiteral("Y"), row.code, name,
                                            QStringLiteral("1"), QStringLiteral("100"), row.market};
        // The tables are 1-based: entry 0 exists and the new line follows line AllistCount.
        m.AllistLines.resize(m.AllistCount + 1);
        m.AllistCodes.resize(m.AllistCount + 1);
        m.AllistFields.resize(m.AllistCount + 1);
        m.AllistLines.append(QStringList(fields.begin() + 1, fields.end()).join(QLatin1Char(',')));
        m.AllistCodes.append(row.code);
        m.AllistFields.push_back(fields);
        ++m.AllistCount;
        known.insert(row.code);
        row.name = name;
        ++added;
    }
    BeforeWrite(state);
    SaveAllist(state);
    return added;
}

// BT and B2 of a newly registered stock by its trading unit; false for a unit
// that has no rule (the entry then keeps what its position held).
bool DivisorsOfUnit(const QString &unit, int32_t &bt, int32_t &b2)
{
    bool ok = false;
    const int value = StripQuotes(unit).trimmed().toInt(&ok);
    if (!ok)
        return false;
    switch (value) {
    case 1: bt = 10; b2 = 100; return true;
    case 10: bt = 100; b2 = 1; return true;
    case 100: bt = 10; b2 = 1; return true;
    case 1000: bt = 1; b2 = 1; return true;
    default: return false;
    }
}

// Step D: every master-list stock not flagged "N" and not registered gets a daily
// file of zero bars over the whole date list and the entry before the index series.
int RegisterNewStocks(ProgramState &state)
{
    RegisteredList &r = state.registered;
    const MasterList &m = state.master;
    RegisteredCodes registered(r, r.StockCount);
    CalcContext empty;  // the template: zero bars with flag 1, dates from the date list
    bool emptyReady = false;
    int added = 0;
    for (int k = 1; k <= m.AllistCount; ++k) {
        const std::array<QString, 7> &f = m.AllistFields[k];
        const QString code = StripQuotes(f[2]);
        if (StripQuotes(f[1]) == QLatin1String("N"))
            continue;
        // A code that differs from a registered one only in case would write its
        // empty bars over that stock's file.
        const QString known = registered.find(code);
        if (!known.isEmpty() && known != code)
            state.host->message(CaseVariantMessage(code, known));
        if (!known.isEmpty())
            continue;
        if (!IsFileCode(code) || !BarFileNamesFit(state, code)) {
            state.host->message(kBadInputMessage + QStringLiteral(": ") + m.AllistLines[k]);
            continue;
        }
        if (r.StockCount >= r.RegisteredLimit) {
            state.host->message(QStringLiteral("登録銘柄が規定数を越えています。") + code + QStringLiteral("を登録しません"));
            break;
        }
        // A new entry goes before the two index series and the average; a list
        // without those three has no place for it.
        if (r.StockCount < 3) {
            state.host->message(StockMasterPath(state) + QStringLiteral(" に指数と平均の銘柄がないため") + code
                                + QStringLiteral("を登録しません"));
            break;
        }
        if (!emptyReady) {
            const int days = state.dates.DateCount;
            empty.resetRows(days + kBarTableSlack);
            std::fill(empty.bars.BarFlags.begin() + 1, empty.bars.BarFlags.begin() + days + 1, 1);
            emptyReady = true;
        }
        BeforeWrite(state);
        WriteStockFile(state, empty, code);

        const int n = r.StockCount;
        if (int(r.StockCodes.size()) < n + 2)
            r.resize(n + 4010);
        const int32_t oldBT = r.StockBT[n - 2];
        const int32_t oldB2 = r.StockB2[n - 2];
        for (int i = n; i >= n - 2; --i) {
            r.StockNames[i + 1] = r.StockNames[i];
            r.StockGifs[i + 1] = r.StockGifs[i];
            r.StockCodes[i + 1] = r.StockCodes[i];
            r.StockInts[i + 1] = r.StockInts[i];
            r.StockBT[i + 1] = r.StockBT[i];
            r.StockB2[i + 1] = r.StockB2[i];
        }
        const int at = n - 2;
        r.StockNames[at] = ToFullWidth(StripQuotes(f[3]).left(8).toUpper());
        r.StockCodes[at] = code;
        r.StockGifs[at] = QStringLiteral("C") + code;
        r.StockInts[at] = {};
        int32_t bt = oldBT, b2 = oldB2;
        DivisorsOfUnit(f[5], bt, b2);
        r.StockBT[at] = bt;
        r.StockB2[at] = b2;
        ++r.StockCount;
        BeforeWrite(state);
        SaveStockMaster(state);
        registered.insert(code);
        ++added;
    }
    return added;
}

// Rows 1 and 2 of an entry for the day: row 1 the day before, row 2 the day itself
// (the trial bar when it is being replaced, else a clean row).
bool LoadDayRows(ProgramState &state, CalcContext &ctx, int i)
{
    const int day = state.dates.CurDay;
    const bool replacing = state.dates.DateCount == day;
    const int loaded = replacing ? LoadStockBars(state, ctx, i, day, 2) : LoadStockBars(state, ctx, i, day - 1, 1);
    if (loaded == 0)
        return false;
    ctx.bars.BarDates[2] = state.input.InputDateText;
    ctx.bars.BarFlags[2] = 1;
    return true;
}

void ReportSkipped(ProgramState &state, int i)
{
    state.host->message(UnreadableEntryMessage(state.registered, i));
}

// How far the day's writes got: whether a bar file holds the day's record yet.
struct DayWrites {
    bool barsWritten = false;
};

// Row 2 of the tables as record `p` of entry i.
void WriteDayRecord(ProgramState &state, CalcContext &ctx, int i, int p, DayWrites &writes)
{
    BeforeWrite(state);
    if (WriteStockBars(state, ctx, i, p, 2))
        writes.barsWritten = true;
}

// The day's row of entry i: moves the sideways line and writes it as record CurDay.
void WriteDayRow(ProgramState &state, CalcContext &ctx, int i, DayWrites &writes)
{
    ctx.CurBar = 2;
    UpdateSidewaysLine(ctx);
    WriteDayRecord(state, ctx, i, state.dates.CurDay, writes);
}

// The row of the day text with this code, searched from after the last match and
// wrapping round, so a text in the order of the registered list costs one look per entry.
class QuoteFinder {
public:
    explicit QuoteFinder(const QList<DayQuote> &rows) : rows_(rows) {}
    const DayQuote *find(const QString &code)
    {
        const int count = int(rows_.size());
        for (int step = 1; step <= count; ++step) {
            const int at = (last_ + step) % count;
            if (rows_[at].code == code) {
                last_ = at;
                return &rows_[at];
            }
        }
        return nullptr;
    }

private:
    const QList<DayQuote> &rows_;
    int last_ = -1;
};

// Step E: the day's bar of every entry but the last.
void WriteDayBars(ProgramState &state, CalcContext &ctx, const QList<DayQuote> &rows, std::vector<bool> &skipped,
                  const InputProgress &progress, DayWrites &writes)
{
    const RegisteredList &r = state.registered;
    QuoteFinder finder(rows);
    for (int i = 1; i <= r.StockCount - 1; ++i) {
        if (progress)
            progress(i);
        if (!LoadDayRows(state, ctx, i)) {
            ReportSkipped(state, i);
            skipped[i] = true;
            state.host->processEvents();
            continue;
        }
        auto &ints = ctx.bars.BarInts[2];
        if (const DayQuote *q = finder.find(r.StockCodes[i])) {
            ints[1] = int32_t(RoundHalfAway(q->open));
            ints[2] = int32_t(RoundHalfAway(q->high));
            ints[3] = int32_t(RoundHalfAway(q->low));
            ints[4] = int32_t(RoundHalfAway(q->price));
            ctx.bars.BarVols[2][1] = q->volume;
        } else {
            state.host->message(r.StockCodes[i] + r.StockNames[i] + kNoQuoteMessage);
            ints[1] = ints[2] = ints[3] = ints[4] = 0;
            ctx.bars.BarVols[2][1] = 0;
        }
        WriteDayRow(state, ctx, i, writes);
        state.host->processEvents();
    }
}

// Step F: every entry's signs from bars ending at the day; the ordinary entries'
// prices of the day into the sums.
IndexDaySums SumTheDay(ProgramState &state, CalcContext &ctx, std::vector<bool> &skipped, const InputProgress &progress)
{
    const RegisteredList &r = state.registered;
    const int day = state.dates.CurDay;
    const int bars = std::min(kSignPassBars, day);
    IndexDaySums sums;
    for (int i = 1; i <= r.StockCount - 1; ++i) {
        if (progress)
            progress(i);
        // An entry that did not get the day's bar has nothing of the day to count.
        if (skipped[i] || LoadStockBars(state, ctx, i, day, bars) == 0) {
            if (!skipped[i])
                ReportSkipped(state, i);
            skipped[i] = true;
            state.host->processEvents();
            continue;
        }
        // The day is the last loaded row, whether or not a rule set ran.
        const int row = bars;
        if (ctx.open(row) > 0 && i < r.StockCount - 2)
            sums.addBar(ctx, row, r.StockBT[i]);
        ctx.ASB12 = ctx.sign(row);
        sums.countSign(ctx.ASB12);
        state.host->processEvents();
    }
    return sums;
}

// The calendar in memory before the input changed it (its count, its last real
// day and the day's position), put back when the input ends with an error: the
// day is in Days.dat only once that is written, last.
struct CalendarBefore {
    int32_t dateCount = 0, lastRealDay = 0, day = 0;
    QString text, kind;
    int32_t traded = 0;
};

CalendarBefore NoteCalendar(const DateList &dates, int32_t day)
{
    return {dates.DateCount, dates.LastRealDay, day, dates.DateTexts.value(day), dates.DateKinds.value(day),
            day < int(dates.TradedCount.size()) ? dates.TradedCount[day] : 0};
}

// After an input that ended with an error the program holds what the disk holds:
// the calendar as before (and read again, in case the disk took more than the
// error says) and the two lists read again, so that the next input, from the
// same window or another, writes the same position and adds what is missing.
void PutTheCalendarBack(ProgramState &state, const CalendarBefore &before)
{
    DateList &dates = state.dates;
    dates.DateCount = before.dateCount;
    dates.LastRealDay = before.lastRealDay;
    if (before.day < int(dates.DateTexts.size())) {
        dates.DateTexts[before.day] = before.text;
        dates.DateKinds[before.day] = before.kind;
        dates.TradedCount[before.day] = before.traded;
    }
    LoadDateList(state);
    LoadStockMaster(state);
    LoadAllist(state);
    dates.CurDay = InputDayPosition(dates);
}

// What the box says after such an error: what Days.dat holds and what the next
// input does, whether a bar file holds the day's record (`barsWritten`), and,
// unless the input was `stopped` (its words name the way on), that 実行 runs it
// again once the cause is gone.
QString RetryWords(const ProgramState &state, const QString &date, bool barsWritten, bool stopped = false)
{
    const DateList &dates = state.dates;
    const QString day = date.startsWith(kTrialDate) ? QStringLiteral("この試入力の日") : QStringLiteral("日付 %1").arg(date);
    if (!dates.ListRead)
        return QStringLiteral("%1 は Days.dat に入っていません。Days.dat を読み直せなかったため、原因を取り除いてから"
                              "「Input」を開き直し、もう一度入力してください。")
            .arg(day);
    const QString bars = barsWritten ? QStringLiteral("銘柄のファイルに書き込んだこの日の分は、次の入力で同じ日番号 %1 に書き直されるため、"
                                                      "二度入ることはありません。")
                                           .arg(InputDayPosition(dates))
                                     : QStringLiteral("銘柄のファイルにはまだこの日の分を書き込んでいません。");
    return QStringLiteral("%1 は Days.dat に入っていません (Days.dat は日番号 %2 までのままです)。%3")
               .arg(day)
               .arg(dates.DateCount)
               .arg(bars)
           + (stopped ? QString() : QStringLiteral("原因を取り除いてから、もう一度「実行」を押してください。"));
}

// What an input asks of the kept file at its last look, before Days.dat is
// written: the day it puts in, and the kept day the user let that day pass
// (the kept day itself, where that is the day).
struct LastLook {
    TypedDay day;
    std::optional<TypedDay> passed;
};

[[nodiscard]] QString WriteTheCalendar(ProgramState &state, const LastLook &last);

// Steps A (afdata.dat), B and D: the exchange folder's file and the lists.
void WriteTheLists(ProgramState &state, QList<DayQuote> &rows, DailyInputResult &result)
{
    DateList &dates = state.dates;
    const int day = dates.CurDay;
    BeforeWrite(state);
    WriteAfData(state, rows);
    if (int(dates.DateTexts.size()) <= day + 1)
        dates.resize(day + 11);
    dates.DateTexts[day] = state.input.InputDateText;

    // B and D: the lists.
    result.newMaster = AddNewMasterStocks(state, rows);
    if (RegistersNewStocks(state.folders.EditionName))
        result.registered = RegisterNewStocks(state);
}

// Steps E to I: the bar files; then the date list in memory takes the day.
void WriteTheBars(ProgramState &state, const QList<DayQuote> &rows, DailyInputResult &result, const InputProgress &progress,
                  DayWrites &writes)
{
    DateList &dates = state.dates;
    CalcContext &ctx = state.calc;
    const int day = dates.CurDay;

    // E and F: the two passes over every entry but the all-stock average. The chart
    // shows volumes after an input.
    state.chart.ChartVolumeColumn = 1;
    std::vector<bool> skipped(state.registered.StockCount + 1, false);
    WriteDayBars(state, ctx, rows, skipped, progress, writes);
    const IndexDaySums sums = SumTheDay(state, ctx, skipped, progress);
    result.contributing = sums.contributing;
    result.middleSigns = sums.middle;
    result.highSigns = sums.high;

    // G: the all-stock average.
    const int n = state.registered.StockCount;
    if (LoadDayRows(state, ctx, n)) {
        SetAverageRow(ctx, 2, sums);
        WriteDayRow(state, ctx, n, writes);
    } else {
        ReportSkipped(state, n);
        skipped[n] = true;
    }

    // I: the two index series keep their prices and get the mean volume and the counts.
    for (int i : {n - 1, n - 2}) {
        if (i < 1 || skipped[i] || LoadStockBars(state, ctx, i, day, 2) == 0) {
            if (i >= 1 && !skipped[i]) {
                ReportSkipped(state, i);
                skipped[i] = true;
            }
            continue;
        }
        ctx.VolRef(2, 1) = double(RoundHalfAway(sums.volume / sums.divisor()));
        ctx.VolRef(2, 3) = sums.middle;
        ctx.VolRef(2, 4) = sums.high;
        WriteDayRecord(state, ctx, i, day, writes);
    }

    // The day joins the date list in memory, to be written last (H). A new
    // position's kind is written empty and reads as "1".
    if (day > dates.DateCount)
        dates.DateKinds[day] = QString();
    dates.DateCount = day;
    dates.TradedCount[day] = sums.contributing;
    result.skipped = int(std::count(skipped.begin(), skipped.end(), true));
}

// The day's writes, on the position CurDay: the lists and the bar files, then
// H, last, the date list, which takes the day only once every bar file and
// index entry holds it, so an input that ends early leaves the day out of the
// list and the next input writes the same position again. Throws where a write
// fails, `writes` then saying how far they got; the words why where the
// kept file's last look stopped it before the date list, else empty.
[[nodiscard]] QString WriteTheDay(ProgramState &state, QList<DayQuote> &rows, DailyInputResult &result,
                                  const InputProgress &progress, DayWrites &writes, const LastLook &last)
{
    WriteTheLists(state, rows, result);
    WriteTheBars(state, rows, result, progress, writes);
    const int day = state.dates.CurDay;
    BeforeWrite(state);
    if (QString stop = WriteTheCalendar(state, last); !stop.isEmpty())
        return stop;
    LoadDateList(state);
    state.dates.CurDay = day;
    return {};
}

// afInput's steps once the day's way in has let it in (the store, the calendar
// and the kept day each asked once): the parse, then the day's writes, the
// kept file looked at again last (`last`); where a write fails or that look
// stops it, the calendar put back and the words on what the store holds.
DailyInputResult RunInputSteps(ProgramState &state, const QStringList &dayText, const InputProgress &progress,
                               const LastLook &last)
{
    DateList &dates = state.dates;
    // Without the whole daily date list the day's position is unknown: writing it
    // would put records at a made-up place in every bar file. Without the whole
    // registered list the day would reach no bar file while the date list grows.
    RequireDailyDateList(state, QStringLiteral("入力"));
    RequireWholeRegisteredList(state, QStringLiteral("入力"));
    const int day = dates.CurDay;
    if (day < 1 || day != InputDayPosition(dates))
        throw PlatformError(kBadInputMessage + QStringLiteral(": %1").arg(day));
    DailyInputResult result;
    state.calc.CurBar = 2;

    // A: parse; nothing is written before every line has been read.
    QList<DayQuote> rows = ParseDayText(*state.host, dayText);
    result.rows = int(rows.size());
    const CalendarBefore before = NoteCalendar(dates, day);
    DayWrites writes;
    QString stop;
    try {
        stop = WriteTheDay(state, rows, result, progress, writes, last);
    } catch (const PlatformError &e) {
        PutTheCalendarBack(state, before);
        throw PlatformError(Finished(e.text()) + QStringLiteral("\n\n") + RetryWords(state, state.input.InputDateText, writes.barsWritten));
    } catch (...) {
        PutTheCalendarBack(state, before);
        throw;
    }
    if (!stop.isEmpty()) {
        PutTheCalendarBack(state, before);
        throw PlatformError(stop + QStringLiteral("\n\n") + RetryWords(state, state.input.InputDateText, writes.barsWritten, true));
    }
    return result;
}

// What the calendar says of a day it does not take: why, and the way on where
// the calendar itself must change first (else empty: the caller names its own).
// `laterDaysIn`: real days the calendar holds come after it, so it goes in only
// once they are taken out, and they are input again after it.
struct CalendarWord {
    QString why;
    QString way;
    bool laterDaysIn = false;
    // The words as every box and tip shows them, each sentence ended.
    QString rendered() const { return Finished(why) + Finished(way); }
};

// The steps of 日番号's 変換, which take the last date out of Days.dat, as every
// way out names them (the sentence goes on after them).
const QString kTakeTheLastDateOut = QStringLiteral("「Input」を閉じて「Others」の「日番号」を開き、「新日番号」に「現在日番号」より 1 少ない数を入れて"
                                                   "「変換」を押すこと");

// The position of a date (yyyymmdd) in the calendar; 0 where it holds none.
int CalendarPositionOf(const DateList &dates, const QString &date)
{
    for (int p = 1; p <= dates.DateCount; ++p) {
        if (dates.DateTexts.value(p).trimmed() == date)
            return p;
    }
    return 0;
}

// The calendar's last real date not after `today` (yyyymmdd); empty where every one is after it.
QString LastDateNotAfter(const DateList &dates, const QString &today)
{
    for (int p = dates.LastRealDay; p >= 1; --p) {
        if (const QString date = dates.DateTexts.value(p).trimmed(); date <= today)
            return date;
    }
    return {};
}

// Why the calendar does not take a day of this date (yyyymmdd) on `today`
// (yyyymmdd): it is in Days.dat already, after today, or before the last date
// there. Empty `why` when it goes after it. `way` is the step on where the
// calendar itself must change first (its last date is after today: a slip of the
// year filed before, or the clock set back), else empty and the caller says its own.
CalendarWord CalendarDateRefusal(const DateList &dates, const QString &date, const QString &today)
{
    if (const int p = CalendarPositionOf(dates, date); p > 0)
        return {QStringLiteral("日付 %1 は既に Days.dat の日番号 %2 に入力されているため、もう一度は入力しません").arg(date).arg(p), {}};
    // Dates of eight digits: their order is the order of their texts.
    if (date > today)
        return {QStringLiteral("日付 %1 は今日 (%2) より後の日のため、まだ入力できません").arg(date, today), {}};
    const QString last = dates.DateTexts.value(dates.LastRealDay).trimmed();
    if (dates.LastRealDay < 1 || date >= last)
        return {};
    // Days after today taken out let in only a date after every day that has
    // come: before one of those it stays out of order.
    if (last > today && date > LastDateNotAfter(dates, today))
        return {QStringLiteral("日付 %1 は Days.dat の最後の日 %2 より前ですが、その %2 は今日 (%3) より後の、まだ来ていない日です").arg(date, last, today),
                QStringLiteral("今日の日付はこのコンピューターの時計によります。時計の日付が違っているときは、先に時計を合わせてください。"
                               "時計が正しければ、%1 を Days.dat から取り除くには、%2を、今日より後の日がなくなるまで繰り返してください")
                    .arg(last, kTakeTheLastDateOut)};
    return {QStringLiteral("日付 %1 は Days.dat の最後の日 %2 より前のため、入力すると日付の順が崩れます").arg(date, last), {}, true};
}

// Today's date by the program's clock (yyyymmdd); the system's where none is installed.
QString TodayOf(const ProgramState &state)
{
    const SystemClock system;
    return TodayYyyymmdd(state.clock ? *state.clock : static_cast<const Clock &>(system));
}

// The way on after a refused day where the calendar names none of its own.
const QString kCheckTheDate = QStringLiteral("日付を確かめて、入力する日のデータを「データ読込」から読み込んでください。");

// A refusal as the input throws it: why, then the way on.
QString WithTheWay(const CalendarWord &word)
{
    if (word.way.isEmpty())
        return word.rendered() + kCheckTheDate;
    return word.rendered() + QStringLiteral("その後でこの日をもう一度「データ読込」から入力してください。");
}

// Digits that are not six: a date perhaps (20261216), but not of the form the
// date box takes, and the name of a day quote file no one makes.
bool DigitsOfAnotherLength(const QString &dateText)
{
    return !dateText.isEmpty() && dateText.size() != 6
           && std::all_of(dateText.begin(), dateText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Why a date box names no day: it is empty, or not of the form it takes, which
// the words then say (the last sentence unended, as the calendar's `why`; the
// box's own texts stand as they are when shown alone).
QString DateBoxFault(const QString &dateText)
{
    if (dateText.trimmed().isEmpty())
        return kNoDateMessage;
    if (DigitsOfAnotherLength(dateText))
        return QStringLiteral("日付の欄の %1 は yymmdd の形ではありません。日付は年・月・日を2桁ずつ並べた6桁 (例: 2026年12月16日は 261216) で入力してください")
            .arg(dateText);
    return kBadInputMessage + QStringLiteral(": ") + dateText;
}

// The word of the calendar `dates` on a typed day on `today` (yyyymmdd).
CalendarWord CalendarWordOf(const DateList &dates, const QString &today, const TypedDay &day)
{
    // A trial is stored under "nissoku", but its date box names the day it is of:
    // a day the calendar holds already, one before its last, or one after today,
    // is no trial of the next day. A box that names no date says nothing of the calendar.
    const QString date = CalendarDate(day.dateText);
    if (day.trial && date.isEmpty())
        return {};
    if (date.isEmpty())
        return {DateBoxFault(day.dateText), {}};
    return CalendarDateRefusal(dates, date, today);
}

// The program's calendar's word on a typed day (CalendarRefusal), and as the input throws it.
CalendarWord CalendarWordOf(const ProgramState &state, const TypedDay &day)
{
    return CalendarWordOf(state.dates, TodayOf(state), day);
}

// The refusal of a typed day the calendar does not take, as the window's 実行 says it.
[[noreturn]] void ThrowTypedRefusal(const TypedDay &day, const CalendarWord &word)
{
    throw PlatformError(QStringLiteral("この入力 (%1) は入力しません: %2").arg(DayWords(day), WithTheWay(word)));
}

// Whether `day` going in leaves the calendar refusing the kept day: a
// definitive day of the kept day's date or a later one, other than the kept
// day. A trial goes under "nissoku", which the kept day still replaces; a day
// before it leaves it to go in after.
bool OvertakesKeptDay(const TypedDay &kept, const TypedDay &day)
{
    const QString date = CalendarDate(day.dateText);
    const QString keptDate = CalendarDate(kept.dateText);
    return !day.trial && day != kept && !date.isEmpty() && !keptDate.isEmpty() && date >= keptDate;
}

// A day of the kept day's own date takes its place in the calendar for good:
// the kept day then goes with that day's input. After a later one it still goes
// in by the way KeptInputNotice names, and stays kept.
bool TakesKeptDaysPlace(const TypedDay &kept, const TypedDay &day)
{
    return OvertakesKeptDay(kept, day) && CalendarDate(day.dateText) == CalendarDate(kept.dateText);
}

// Why an input stops before `day` while the kept day `kept` waits that it would
// overtake, and the way on: the chain's word, and an input's refusal.
QString KeptDayWaitsWords(const ProgramState &state, const TypedDay &kept, const TypedDay &day)
{
    return QStringLiteral("前回受け付けられなかった入力 (%1) が %2 に控えてあり、この日 (%3) を先に入力すると、"
                          "控えはそのままでは入力できなくなるためです。「Input」を開くと控えが表示されますので、入力するか「控えを破棄」で削除してから、"
                          "この日を「データ読込」から入力してください。")
        .arg(DayWords(kept), KeptInputPath(state), DayWords(day));
}

// Why the input of `day` stops where the kept day `kept`, as the input finds
// it, waits and `day` would overtake it, unless it is `passed`: the kept day the
// user let it pass, or the kept day itself being input. Empty where it goes on.
QString OvertakingStop(const ProgramState &state, const std::optional<TypedDay> &kept, const TypedDay &day,
                       const std::optional<TypedDay> &passed)
{
    if (kept && kept != passed && OvertakesKeptDay(*kept, day))
        return QStringLiteral("入力を止めました: ") + KeptDayWaitsWords(state, *kept, day);
    return {};
}

// Refuses the input before anything is written where OvertakingStop stops it.
void RefuseOvertakingAKeptDay(const ProgramState &state, const std::optional<TypedDay> &kept, const TypedDay &day,
                              const std::optional<TypedDay> &passed)
{
    if (const QString stop = OvertakingStop(state, kept, day, passed); !stop.isEmpty())
        throw PlatformError(stop);
}

// How long an input waits for keepers reading Days.dat (each the read of one
// small file), and a keeper for an input between its last look and its write
// of Days.dat (a look that may wait kKeptLockWaitMs for another keeper, and the
// write of one small file). Rare waits, as the kept file's (kept_input.cpp):
// only where one program of the edition keeps a day while the other inputs,
// at the same moment. They run on the window's thread, which delivers no
// events meanwhile: acceptable for waits that are rare, last the read or write
// of a small file where nothing is stuck, and end within seconds where
// something is (a process stopped under the lock), rather than let the window
// act between an input's last look and its calendar, or in a keeper's word.
constexpr int kCalendarWriteWaitMs = 3000;
constexpr int kCalendarReadWaitMs = 10000;

// Days.dat written past no day kept meanwhile unasked. The input looks at the
// kept file last, as it stands when the calendar is written, waiting for a
// keeper that writes it now (KeptDayWaitingForAKeeper), and holds Days.dat's
// lock from before that look until Days.dat is written: a keeper, once its day
// is in the kept file, reads Days.dat under that lock (KeptWordsBesideTheCalendar).
// So a day kept before the look stops the input here, and one kept after it is
// read by its keeper as passed and said so. A keeper's read that holds the
// lock past the wait has its day in the kept file already, which the look
// finds; the input then writes without the lock, as on a file system that
// cannot lock. Returns the words why where the look stops the input, Days.dat
// not written; else empty, Days.dat written.
QString WriteTheCalendar(ProgramState &state, const LastLook &last)
{
    const int waitMs = seam::KeptDayWaitMs(&seam::KeptDayWaits::calendarWrite, kCalendarWriteWaitMs);
    const FileLock calendar = LockRegularFile(DateListPath(state), waitMs);
    if (QString stop = OvertakingStop(state, KeptDayWaitingForAKeeper(state), last.day, last.passed); !stop.isEmpty())
        return stop;
    SaveDateList(state);
    return {};
}

QString RefusedKeptDayWay(const DateList &dates, const TypedDay &kept, const CalendarWord &word);

// A kept day's words where its keeper could not hold it to the calendar as it
// stands now, `why` (a reason that goes on in the sentence): never that 実行
// inputs it, but where to see whether it does.
QString KeptUncheckedWords(const ProgramState &state, const TypedDay &day, const QString &why)
{
    return QStringLiteral("入力しようとした日 (%1) の内容は %2 に控えました。ただし、").arg(DayWords(day), KeptInputPath(state)) + why
           + QStringLiteral("、この日をそのまま入力できるかどうかは確かめられませんでした。"
                            "次に「Input」を開くとこの内容が表示され、そのときの Days.dat に入力できるかどうかもそこに示されます。");
}

// Keeps a day the store refused (KeepTypedDay) and says where. A day in the
// kept file is held to the calendar as Days.dat stands now, read under the lock
// an input holds from its last look at the kept file to its write of Days.dat:
// a day the calendar has passed since this program read it (a later day the
// program that holds the edition put in) is said so, with the way it still goes
// in, not said to go in with 実行. Where the read cannot be had under that lock
// (an input holds it past the wait: a process stopped while it writes) or the
// calendar cannot be read, the words say the day was not held to it.
QString KeptWordsBesideTheCalendar(const ProgramState &state, const TypedDay &day, const TypedDay *replacing)
{
    const KeptDayWords kept = KeepTypedDay(state, day, replacing);
    if (!kept.kept)
        return kept.words;
    const QString path = DaysListPath(state);
    DateList calendar;
    {
        const int waitMs = seam::KeptDayWaitMs(&seam::KeptDayWaits::calendarRead, kCalendarReadWaitMs);
        const FileLock read = LockRegularFile(path, waitMs, LockKind::Shared);
        if (read.busy())
            return KeptUncheckedWords(state, day, QStringLiteral("Days.dat を別のプログラムが書き換えている最中だったため"));
        try {
            calendar = DateListOf(ReadDateListFile(path, true));
        } catch (const PlatformError &e) {
            return KeptUncheckedWords(state, day, Finished(e.text()) + QStringLiteral("Days.dat を読めなかったため"));
        }
    }
    const CalendarWord word = CalendarWordOf(calendar, TodayOf(state), day);
    if (word.why.isEmpty())
        return kept.words;
    return QStringLiteral("入力しようとした日 (%1) の内容は %2 に控えました。ただし、Days.dat はこのプログラムが読んだ後に書き換えられています。")
               .arg(DayWords(day), KeptInputPath(state))
           + word.rendered() + RefusedKeptDayWay(calendar, day, word);
}

// The store's word on a typed day, before anything is written: where it refuses
// this program's writes, the day is kept (in the place of `replacing`), since
// the restart the refusal may ask for would lose what the window holds, and the
// refusal says so.
void RequireStoreOrKeep(const ProgramState &state, const TypedDay &day, const TypedDay *replacing)
{
    try {
        RequireStoreWritable(state);
    } catch (const PlatformError &refusal) {
        throw PlatformError(Finished(refusal.text()) + QStringLiteral("\n\n") + KeptWordsBesideTheCalendar(state, day, replacing));
    }
}

// The steps on a typed day that its way in has let in: the date chosen for the
// input (ChooseInputDate) must be the one the calendar judged. The kept file's
// last look lets `passed` pass.
DailyInputResult RunTypedDaySteps(ProgramState &state, const TypedDay &day, const std::optional<TypedDay> &passed,
                                  const InputProgress &progress)
{
    if (state.input.InputDateText.trimmed() != (day.trial ? kTrialDate : CalendarDate(day.dateText)))
        throw PlatformError(kBadInputMessage + QStringLiteral(": ") + state.input.InputDateText);
    return RunInputSteps(state, day.dayText, progress, LastLook{day, passed});
}

// Once the kept day has gone in, or a day of its date in its place, the kept
// file goes: left behind, it would be shown again as a day to input. A removal
// that fails is told, and the input stands.
void DropKeptDayAfterInput(ProgramState &state, const TypedDay &kept)
{
    try {
        DropKeptInput(state, kept);
    } catch (const PlatformError &e) {
        state.host->message(Finished(e.text()) + QStringLiteral("\n入力は終わっています。この控えは次に「Input」を開いたときに「控えを破棄」で削除できます。"));
    }
}

// How a kept day that later days in the calendar have passed still goes in:
// those days taken out of Days.dat (日番号's 変換, one at a time), the kept
// day, then those days again.
QString LaterDaysOutWay(const DateList &dates, const QString &keptDate)
{
    int first = 1;
    while (first < dates.LastRealDay && dates.DateTexts.value(first).trimmed() <= keptDate)
        ++first;
    const QString from = dates.DateTexts.value(first).trimmed();
    const QString to = dates.DateTexts.value(dates.LastRealDay).trimmed();
    return QStringLiteral("この控えを入力するには、%1を「現在日番号」が %2 になるまで繰り返し、%3 を Days.dat から取り除きます。"
                          "次に「Input」を開いてこの控えを「実行」で入力し、取り除いた日をもう一度「データ読込」から入力してください。")
        .arg(kTakeTheLastDateOut)
        .arg(first - 1)
        .arg(from == to ? from : QStringLiteral("%1 から %2 までの日").arg(from, to));
}

// What a kept day the calendar `dates` refuses (`word`) can still do, and its discard.
QString RefusedKeptDayWay(const DateList &dates, const TypedDay &kept, const CalendarWord &word)
{
    const QString discard = QStringLiteral("不要なら「控えを破棄」で削除してください。");
    if (word.laterDaysIn)
        return LaterDaysOutWay(dates, CalendarDate(kept.dateText)) + discard;
    if (!word.way.isEmpty())
        return QStringLiteral("その後で「Input」を開き直すと、この控えを入力できます。") + discard;
    return QStringLiteral("この控えは入力できません。") + discard;
}

QString ShortestNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

}  // namespace

void BeginDailyInput(ProgramState &state)
{
    BarKindState &kind = state.barKind;
    kind.SavedCalcMode = kind.CalcMode;
    if (kind.CalcMode == 0 || kind.CalcMode == -1) {
        kind.CalcMode = 1;
        SelectBarKind(state);
    } else {
        LoadDateList(state);
    }
    LoadStockMaster(state);
    LoadAllist(state);
}

int32_t InputDayPosition(const DateList &dates)
{
    const bool trialLast = dates.DateTexts.value(dates.DateCount).startsWith(kTrialDate);
    return trialLast ? dates.DateCount : dates.DateCount + 1;
}

bool DefinitiveByDefault(const Clock &clock)
{
    return ClockHhmmss(clock) >= 160500;
}

QString DayQuoteFilePath(const ProgramState &state, const QString &dateText)
{
    if (DigitsOfAnotherLength(dateText) || !IsFileCode(dateText))
        throw PlatformError(Finished(DateBoxFault(dateText)));
    return ResolvePath(state.folders.KorselFolder, DayQuoteFileName(dateText));
}

QStringList ReadDayText(const ProgramState &state, const QString &dateText)
{
    return ReadCp932Lines(DayQuoteFilePath(state, dateText));
}

bool ChooseInputDate(ProgramState &state, bool trial, const QString &dateText)
{
    QString date = kTrialDate;
    if (!trial) {
        if (dateText.isEmpty()) {
            state.host->message(kNoDateMessage);
            return false;
        }
        date = CalendarDate(dateText);
        if (DigitsOfAnotherLength(dateText)) {
            state.host->message(Finished(DateBoxFault(dateText)));
            return false;
        }
        if (date.isEmpty() || !QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid()) {
            state.host->message(kBadInputMessage);
            return false;
        }
    }
    state.input.TrialInput = trial ? 1 : 0;
    state.input.InputDateText = date;
    return true;
}

void WriteAfData(const ProgramState &state, const QList<DayQuote> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const DayQuote &q : rows) {
        lines.append(QStringList{q.code, q.name, ShortestNumber(q.open), ShortestNumber(q.high), ShortestNumber(q.low),
                                 ShortestNumber(q.price), ShortestNumber(q.volume)}
                         .join(QLatin1Char(',')));
    }
    WriteCp932Lines(ResolvePath(state.folders.KorselFolder, exchange::AfData), lines);
}

DailyInputResult afInput(ProgramState &state, const QStringList &dayText, const InputProgress &progress)
{
    RequireStoreWritable(state);
    // A date the calendar holds, or one before its last, would stand twice or out
    // of order in the calendar and in every bar file; one after today has no
    // quotes yet, and filed it would refuse every real day after. A trial goes under
    // "nissoku" at the position after the last date (or over the trial bar).
    const QString date = state.input.InputDateText.trimmed();
    const bool trial = date.startsWith(kTrialDate);
    if (!trial) {
        if (const CalendarWord word = CalendarDateRefusal(state.dates, date, TodayOf(state)); !word.why.isEmpty())
            throw PlatformError(WithTheWay(word));
    }
    const TypedDay day{trial, trial ? QString() : date.mid(2), dayText};
    RefuseOvertakingAKeptDay(state, KeptDaySkippingFaults(state), day, {});
    return RunInputSteps(state, dayText, progress, LastLook{day, {}});
}

DailyInputResult InputTypedDay(ProgramState &state, const TypedDay &day, const std::optional<TypedDay> &passed,
                               const InputProgress &progress)
{
    // The kept file as it stands now, wherever its day came from.
    const std::optional<TypedDay> kept = KeptDaySkippingFaults(state);
    if (kept && day == *kept)
        return InputKeptDay(state, *kept, day, progress);
    if (const CalendarWord word = CalendarWordOf(state, day); !word.why.isEmpty())
        ThrowTypedRefusal(day, word);
    RequireStoreOrKeep(state, day, nullptr);
    RefuseOvertakingAKeptDay(state, kept, day, passed);
    const DailyInputResult result = RunTypedDaySteps(state, day, passed, progress);
    if (kept && TakesKeptDaysPlace(*kept, day))
        DropKeptDayAfterInput(state, *kept);
    return result;
}

QString CalendarRefusal(const ProgramState &state, const TypedDay &day)
{
    return CalendarWordOf(state, day).rendered();
}

DailyInputResult InputKeptDay(ProgramState &state, const TypedDay &kept, const TypedDay &day, const InputProgress &progress)
{
    if (const CalendarWord word = CalendarWordOf(state, day); !word.why.isEmpty()) {
        // The date or the kind typed over the kept day's is what the calendar
        // refuses: the kept day may still go in as it was kept.
        const bool edited = day.trial != kept.trial || day.dateText != kept.dateText;
        if (!edited)
            throw PlatformError(QStringLiteral("控えた入力 (%1) は入力しません: ").arg(DayWords(day)) + word.rendered()
                                + RefusedKeptDayWay(state.dates, kept, word));
        const QString way = CalendarRefusal(state, kept).isEmpty()
                                ? QStringLiteral("控えた入力 (%1) を入力するには、日付と入力の種類を控えのとおりに戻してから「実行」を押してください。")
                                : QStringLiteral("控えた入力 (%1) も入力できません。不要なら「控えを破棄」で削除してください。");
        throw PlatformError(QStringLiteral("この入力 (%1) は入力しません: ").arg(DayWords(day)) + word.rendered() + way.arg(DayWords(kept)));
    }
    RequireStoreOrKeep(state, day, &kept);
    // Another day kept in its place since the window showed it is passed by no day unasked.
    RefuseOvertakingAKeptDay(state, KeptDaySkippingFaults(state), day, kept);
    const DailyInputResult result = RunTypedDaySteps(state, day, kept, progress);
    DropKeptDayAfterInput(state, kept);
    return result;
}

QString KeptDayOvertakenQuestion(const ProgramState &state, const TypedDay &kept, const TypedDay &day)
{
    if (!OvertakesKeptDay(kept, day))
        return {};
    const QString ask = QStringLiteral("「いいえ」を押し、「Input」を開き直してください。この入力を実行してよろしいですか？");
    if (TakesKeptDaysPlace(kept, day))
        return QStringLiteral("この入力 (%1) は、控えた入力 (%2) と同じ日付の別の入力です。入力するとこの日付は Days.dat に入り、"
                              "控えは入力できなくなるため、%3 を削除します。控えのほうを入力するときは")
                   .arg(DayWords(day), DayWords(kept), KeptInputPath(state))
               + ask;
    return QStringLiteral("この入力 (%1) は、控えた入力 (%2) より後の日付です。入力すると控えはそのままでは入力できなくなり、"
                          "入力するにはこの日を Days.dat から取り除いてからになります。控えのほうを先に入力するときは")
               .arg(DayWords(day), DayWords(kept))
           + ask;
}

QString KeptDayStopsTheChain(const ProgramState &state, const TypedDay &kept, const TypedDay &day)
{
    if (!OvertakesKeptDay(kept, day))
        return {};
    return QStringLiteral("自動の入力を止めました: ") + KeptDayWaitsWords(state, kept, day);
}

QString KeptInputNotice(const ProgramState &state, const TypedDay &day)
{
    const QString shown = QStringLiteral("前回受け付けられなかった入力 (%1) を %2 から表示しています。").arg(DayWords(day), KeptInputPath(state));
    if (const CalendarWord word = CalendarWordOf(state, day); !word.why.isEmpty())
        return shown + word.rendered() + RefusedKeptDayWay(state.dates, day, word);
    return shown
           + QStringLiteral("この内容で入力するには「実行」を押してください。入力が終わると、この控えは削除されます。"
                            "不要なら「控えを破棄」で削除できます。");
}

QString KeptDiscardQuestion(const ProgramState &state, const TypedDay &day)
{
    // What the discard leaves: a day the calendar holds stays there under its
    // number; another is then not input, unless it is read and input again.
    const QString date = CalendarDate(day.dateText);
    const int p = date.isEmpty() ? 0 : CalendarPositionOf(state.dates, date);
    const QString consequence = p > 0 ? QStringLiteral("この日は既に Days.dat の日番号 %1 に入力されています。").arg(p)
                                      : QStringLiteral("この日は入力されません。");
    return QStringLiteral("控えた入力 (%1) の %2 を削除します。%3よろしいですか？").arg(DayWords(day), KeptInputPath(state), consequence);
}

}  // namespace tilm
