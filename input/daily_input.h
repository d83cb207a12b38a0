#pragma once
// The daily input: one trading day from the day quote file into the store.
// Each registered entry's daily bar file gets the day's bar at the position after
// the last date, or over the trial bar "nissoku", which the next input replaces;
// then every entry's signs are computed again, the three index entries get the
// all-stock average and the breadth counts, and the day joins Days.dat.
//
// A trial input (before the close) stores its bars under "nissoku"; a definitive
// one under the real date. The input window TDaysInput is the only caller; the
// steps live here so they can be run without a screen.
#include "core/day_quote_file.h"
#include "input/kept_input.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace tilm {

class Clock;
struct DateList;
struct ProgramState;

// The window's bad-data message, also for a line of the day text whose code may not name a file.
inline const QString kBadInputMessage = QStringLiteral("入力データが不正です");
inline const QString kNoDateMessage = QStringLiteral("日付あるいは日数が入力されていません");
inline const QString kNoQuoteMessage = QStringLiteral("はデータがありません");

// Opening the input: the weekly and the monthly mode switch to the first daily
// mode (the day goes into the daily files and Days.dat, never into the period
// files; a refused Days.dat leaves the mode as it was and the input refuses),
// SavedCalcMode keeps the mode before; the registered and the master list and
// the daily date list are read again.
void BeginDailyInput(ProgramState &state);

// Where the day goes: DateCount when the list ends with the trial bar, else DateCount + 1.
int32_t InputDayPosition(const DateList &dates);
// From 16:05:00 on an input is definitive by default; before that a trial.
bool DefinitiveByDefault(const Clock &clock);

// The day quote file named by the date text of the window (yymmdd) in the
// exchange folder. Throws PlatformError with the bad-data message for a text that
// is not ASCII letters and digits: it becomes part of a file name; for digits
// that are not six (a date of eight, 20261216) with what the box takes.
QString DayQuoteFilePath(const ProgramState &state, const QString &dateText);
// The lines of that file as the window's memo shows them. Throws PlatformError
// when the file cannot be read.
QStringList ReadDayText(const ProgramState &state, const QString &dateText);

// The date the day is stored under: "nissoku" for a trial, "20" + the date text
// for a definitive input. Sets TrialInput and InputDateText. A definitive input
// without a date text shows "日付あるいは日数が入力されていません", one whose text is
// not yymmdd of a real day the bad-data message (digits that are not six: what
// the box takes); both return false and change nothing.
bool ChooseInputDate(ProgramState &state, bool trial, const QString &dateText);

struct DailyInputResult {
    int rows = 0;          // stock lines read from the day text
    int newMaster = 0;     // codes added to the master list
    int registered = 0;    // entries registered (only in the editions that register)
    int contributing = 0;  // ordinary entries in the average (open above 0): the traded count
    int middleSigns = 0;   // signs above 1,000 and at most 2,000 on the day
    int highSigns = 0;     // signs above 2,000
    int skipped = 0;       // entries whose bars could not be loaded
};

// Told the number of the entry each pass is at, so the window can show it.
using InputProgress = std::function<void(int entry)>;

// The input itself (afInput), on the position state.dates.CurDay and the date
// chosen by ChooseInputDate, from the lines of the day text. It refuses (throws
// PlatformError, nothing written) unless the daily kind is in force with Days.dat
// and Mei.dat both read whole.
//  A parse (empty lines skipped; a line whose code is not ASCII letters and digits
//    reported and skipped; a value that is no number throws before anything is
//    written), then afdata.dat;
//  B new four-character codes join the master list;
//  D in the editions VoskI, Morvek, UlI, VoskX and TilmI unregistered master-list
//    stocks are registered before the index entries;
//  E first pass: every entry but the last gets the day's bar (a stock missing from
//    the day text is reported and keeps its previous close with volume 0);
//  F second pass: 260 bars ending at the day (fewer when the store is shorter),
//    signs and sums from the day's row;
//  G the all-stock average; I the two index series;
//  H last, the date list: until it is written the day is not in the store, so an
//    input that ends early is run again on the same position and gives the store
//    an uninterrupted input gives.
// A definitive date the calendar holds already, one before its last date, or one
// after today by the program's clock, is refused (PlatformError with
// CalendarRefusal's words) before anything is written; so is a day that would
// overtake a kept day (as InputTypedDay judges, with no kept day passed), and
// one kept while the input runs stops it before Days.dat is written.
// An entry whose bars cannot be loaded is reported and skipped in every step.
// Throws PlatformError when a file cannot be read or written; what was written
// stays, and the program's calendar and lists are put back to what the disk
// holds before the error goes on, which then says so and what the next input
// (on the same position) does.
DailyInputResult afInput(ProgramState &state, const QStringList &dayText, const InputProgress &progress = {});

// The input of what the window holds when 実行 is pressed (`day`: read or
// typed), other than the kept day it shows: afInput on its lines. A day the
// calendar does not take (CalendarRefusal, a trial's date box too) is refused
// first. The kept file is looked at as the input runs, wherever its day came
// from (kept while the window was open, by another program refused beside this
// one): a kept day equal to `day` is the kept day, input as InputKeptDay inputs
// it; one that `day` would overtake (KeptDayOvertakenQuestion) refuses the input
// before anything is written, with the words why, unless it is `passed`, the
// kept day the user let `day` pass (the window's question answered Yes). The
// kept file is looked at again last, under Days.dat's lock: a day kept while
// the input ran stops it there, with the same words and what the store holds,
// Days.dat not written (the day's bar records are written over by the next
// input); a keeper that kept a day after that look says the calendar passed it. A
// definitive day of the kept day's date then takes the kept file away as the
// kept day's own input does; after a later one the kept day stays, to go in by
// the way KeptInputNotice names. When the store refuses this program's writes
// (RequireStoreWritable: another program holds the edition, a stopped rewrite
// cannot be finished, or one was finished behind the lists read and the
// program must be started again), nothing of the store is written; the day is
// kept (KeepTypedDay: never in the day quote file, which the download or the
// user made), and the refusal, thrown as PlatformError, says where it is and
// how to input it after the restart, or why it was not kept; a keeper that
// could not read Days.dat under its lock (an input held it past the wait)
// says the day was not held to the calendar, and where that is seen.
DailyInputResult InputTypedDay(ProgramState &state, const TypedDay &day, const std::optional<TypedDay> &passed = {},
                               const InputProgress &progress = {});

// Why the daily calendar as it stands (state.dates) does not take a typed day,
// kept or typed now, whichever way it comes in: its date is in Days.dat
// already, or before the last date there (put in, the day would stand twice, or
// out of order, in the calendar and in every bar file), or after today by the
// program's clock (no quotes exist for a day that has not come). Where the
// calendar's own last date is after today, a day after every date that has come
// is refused with the way to take the later dates out, beside a word that the
// computer's date may be wrong. The same of a trial whose date box names such a
// day. Each sentence ended by its 。, as a box and a tip show it. Empty when it
// goes in: a day after the last date and not after today, at the position after
// it (or over the trial bar), and a trial whose date box names no date.
QString CalendarRefusal(const ProgramState &state, const TypedDay &day);

// The input of the kept day `kept` as the window shows it when 実行 is pressed
// (`day`: its lines may have been mended, its date or kind changed). Refused
// (PlatformError, nothing written) with CalendarRefusal's words when the calendar
// does not take `day`; a date or kind changed from the kept day's is named as
// typed, with the way back to the kept day where that goes in. A refusal of the
// store keeps `day` in the kept day's place. Once the day has gone in the kept
// file is removed; a removal that fails is told and the input stands.
DailyInputResult InputKeptDay(ProgramState &state, const TypedDay &kept, const TypedDay &day,
                              const InputProgress &progress = {});

// What the window asks before it inputs `day` beside the kept day `kept` (No,
// its default, inputs nothing): a definitive day of the kept day's date or a
// later one, after which the calendar refuses the kept day as it stands. Of its
// date, other lines or another kind: that the kept file is then removed; of a
// later date, that the kept day then goes in only after that day is taken out;
// both how to input the kept day first. Empty for a day that leaves the kept day
// to go in later: the kept day itself, an earlier date, a trial.
QString KeptDayOvertakenQuestion(const ProgramState &state, const TypedDay &kept, const TypedDay &day);
// What the automatic chain says where it stops before inputting `day` because
// the kept day `kept` waits and `day` would overtake it (as KeptDayOvertakenQuestion
// judges); empty where the chain goes on.
QString KeptDayStopsTheChain(const ProgramState &state, const TypedDay &kept, const TypedDay &day);

// What the window says when it shows the kept day again: how to input it, or
// why the calendar does not take it (CalendarRefusal) and what then brings it
// in: the calendar's own way, or after later days filed, those days taken out
// with 日番号's 変換 and input again after it; and how to discard it.
QString KeptInputNotice(const ProgramState &state, const TypedDay &day);
// What the window asks before it discards the kept day `day`: that the day is
// then not input, or where Days.dat holds it already.
QString KeptDiscardQuestion(const ProgramState &state, const TypedDay &day);

// Rewrites afdata.dat in the exchange folder: code, name, open, high, low, close
// and volume of each row, numbers in their shortest decimal form.
void WriteAfData(const ProgramState &state, const QList<DayQuote> &rows);

}  // namespace tilm
