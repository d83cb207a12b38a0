#pragma once
// The divination search (確率計算): every ordinary stock's whole daily history
// is searched for days that meet all the window's conditions, and for each
// found day the walk after it tells whether a long or a short position opened
// at the next open reached the profit target within the period. The result is
// the memo's text, also written to <RootFolder>/Divin/Fshow.
//
// The stocks load on every core, one calculation context each; each stock's
// found days and counts are merged in list order, so the memo and Fshow are
// those of a serial run. A wide search finds millions of days: the memo is
// gathered and Fshow written (on a thread of its own) while the window's
// events run.
#include "statistics/divination_form.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tilm {

struct ProgramState;
class SeriesSource;

// "利益率と検索期間は0以下にしないでください"
extern const QString kDivinationRateOrPeriodMessage;

// What the window lends the search.
struct DivinationSearchHooks {
    // Once the memo holds the start line: the window shows it and runs its events once.
    std::function<void(const QStringList &memo)> started;
    // After each stock, and every few milliseconds while the search waits for a
    // stock, gathers the memo or waits for Fshow to reach the disk (on the
    // calling thread): the window runs its events.
    std::function<void()> events;
    // Asked after each run of events: true stops the search there (closing the
    // window); until Fshow is in place, that leaves the old Fshow.
    std::function<bool()> stopRequested;
    int threads = 0;                       // stocks worked at once; 0: all cores the process may use
    const SeriesSource *source = nullptr;  // null: the program's loaders
};

struct DivinationSearchResult {
    // Whether the memo was replaced: false when the search was refused before
    // its start line (the rate or period, a bound that is not a number), and
    // the memo keeps its text.
    bool memoChanged = false;
    QStringList memo;       // the memo's lines when memoChanged
    QStringList messages;   // to show, in order: a refusal or error, the skipped stocks
    bool stopped = false;   // stopped before Fshow was in place: the memo holds the start line
    bool written = false;   // Fshow holds the memo
};

// Button3Click. The window empties its command box (Edit29) first, then copies
// the memo and messages back. Reads the profit rate (Edit30) and the period
// (Edit42) into state.divination before it tests them; the bounds, candle rows,
// run texts and relation indexes come from the form, the trend direction from
// state.divination (the shown day). Errors never escape: they end up in
// `messages`.
DivinationSearchResult DivinationSearch(ProgramState &state, const DivinationForm &form,
                                        const DivinationSearchHooks &hooks = {});

}  // namespace tilm
