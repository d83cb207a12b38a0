#include "verification/priority_optimisation.h"

#include "calc/ordered_loads.h"
#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "core/work_settings.h"
#include "platform/aside_allocator.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "verification/whole_capital.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <optional>
#include <ranges>
#include <set>
#include <unordered_map>

namespace tilm {

const QString kOptimisationQuestion = QStringLiteral("買いサインの数が多いとすごく時間がかかります。実行しますか？");
const QString kOptimisationStopped = QStringLiteral("優先順位の最適化を中止しました。");
const QString kOptimisationKept = QStringLiteral("優先順位表はそれまでに採った順で保存してあります。");
const QString kPreparingCandidateTrades = QStringLiteral("候補の売買の準備をしています");
const QString kComputingCandidateTrades = QStringLiteral("候補の売買を計算しています");

QString OptimisationKeptNotice(const ProgramState &state)
{
    return kOptimisationStopped + QLatin1Char('\n') + kOptimisationKept + QLatin1Char('\n') +
           QStringLiteral("優先順位表: ") + SignPriorityPath(state);
}

namespace {

// The memo repaints at most this often while the passes go on.
constexpr qint64 kShowEveryMs = 250;
// The priority file is rewritten at most this often while the passes go on.
constexpr qint64 kWriteEveryMs = 1000;

double IntPart(double x)
{
    if (!std::isfinite(x))
        throw PlatformError(QStringLiteral("数値が無限大または非数です"));
    return std::trunc(x);
}

// The candidate lines: 1 to count - 2 (the eleven-comma line is never read).
int LastCandidate(const CandidateList &list)
{
    return list.count() - 2;
}

// The first candidate line dated on or after the period start (line 1 when none).
int StartLine(const CandidateList &list, const QString &first)
{
    const ListDate from(first);
    for (int n = 1; n <= LastCandidate(list); ++n) {
        if (list.hasEightCharacterDate(n) && list.compareDate(n, from) >= 0)
            return n;
    }
    return 1;
}

// A trade bought at `entry` and sold at `exit`, booked into the totals of a
// comparison run: no fee.
void Book(ComparisonTotals &t, int32_t entry, int32_t exit)
{
    const double b = entry;
    const double s = exit;
    ++t.trades;
    if (s >= b) {
        ++t.wins;
        t.winSum += (s - b) * 100 / b;
    } else {
        ++t.losses;
        t.lossSum += (s - b) * 100 / b;
    }
    t.capital = t.capital + (s - b) * (t.capital / b);
}

ExitRule OptimisationRule(const ProgramState &state)
{
    ExitRule rule = ExitRuleOf(state);
    rule.holdDays = WholeCapitalHoldDays(state);
    return rule;
}

// The lines from `from` to `to` - 1 that can be chosen (a date and a volume above
// 0), by stock in the order the stocks first come, each stock's lines ascending;
// `looked` is called for every line looked at. Each stock's lines are counted
// before they are gathered, so that they take no more room than they need.
std::vector<std::vector<int>> LinesByStock(const CandidateList &list, int from, int to, const std::function<void()> &looked)
{
    const auto choosable = [&](int n) { return list.lines[size_t(n)].volume > 0 && list.dated(n); };
    std::unordered_map<int32_t, size_t> stockSlot;
    std::vector<size_t> counts;
    for (int n = from; n < to; ++n) {
        looked();
        if (!choosable(n))
            continue;
        const auto [it, added] = stockSlot.emplace(list.lines[size_t(n)].stock, counts.size());
        if (added)
            counts.push_back(0);
        ++counts[it->second];
    }
    std::vector<std::vector<int>> byStock(counts.size());
    for (size_t s = 0; s < counts.size(); ++s)
        byStock[s].reserve(counts[s]);
    for (int n = from; n < to; ++n) {
        if (choosable(n))
            byStock[stockSlot.at(list.lines[size_t(n)].stock)].push_back(n);
    }
    return byStock;
}

// The trade of every line that can be chosen, handed to put(line, trade). A whole
// market's list has tens of millions of lines: they are taken `linesAtOnce` at a
// time, and within such a part by stock, the stocks worked on `threads` threads,
// so that only a part's lines are held by stock. A stock's bars are read once a
// part. `progress` is told how far the parts' stocks have come.
template <typename Put>
void ComputeCandidateTrades(const ProgramState &state, const CandidateList &list, const ExitRule &rule, int threads,
                            const ProgressNote &progress, int linesAtOnce, Put put)
{
    StopCheck stopCheck(state.host);
    const int last = LastCandidate(list);
    PercentNote computed(progress, kComputingCandidateTrades, std::max(0, last));
    const int64_t step = std::max(1, linesAtOnce);
    for (int64_t from = 1; from <= last; from += step) {
        const int to = int(std::min<int64_t>(last + 1, from + step));
        computed(from - 1);
        const std::vector<std::vector<int>> byStock = LinesByStock(list, int(from), to, [&] { stopCheck(); });
        // After a stop no stock is begun: only those under way are waited for.
        OrderedLoads<std::vector<WholeCapitalTrade>> loads(
            int(byStock.size()), LoadThreadsFor(threads),
            [&](CalcContext &ctx, int k) { return ComputeStockTrades(state, ctx, list, byStock[size_t(k - 1)], rule); },
            0, [&state] { return state.host && state.host->stopRequested(); });
        const int stocks = int(byStock.size());
        for (int k = 1; k <= stocks; ++k) {
            if (state.host)
                state.host->throwIfStopped();
            computed(from - 1 + (to - from) * int64_t(k - 1) / stocks);
            const std::vector<int> &lines = byStock[size_t(k - 1)];
            const std::vector<WholeCapitalTrade> &got = loads.take(k);
            for (size_t m = 0; m < lines.size(); ++m)
                put(lines[m], got[m]);
            loads.release(k);
        }
    }
}

// Walks the table for every group and loads the bars of every trade: the
// whole-capital run's own choice with the nth 1, the plain form the fast engine is
// held against.
class LiteralComparison : public ComparisonEngine {
public:
    LiteralComparison(const ProgramState &state, const CandidateList &list)
        : state_(state), list_(list), rule_(OptimisationRule(state)),
          start_(StartLine(list, state.settings.StartDateText)), stopCheck_(state.host)
    {
    }

    ComparisonTotals run(const SignPriorityTable &table, int, int, bool) override
    {
        ++walks;
        ComparisonTotals t;
        WholeCapitalChoices choices(table, list_, ListPeriod{start_, LastCandidate(list_)}, 1);
        for (;;) {
            stopCheck_();
            const int chosen = choices.next(t.lastDate, 1);
            if (chosen == WholeCapitalChoices::kEnd)
                break;
            if (chosen == WholeCapitalChoices::kGoesOn)
                continue;
            const WholeCapitalTrade trade = ComputeWholeCapitalTrade(state_, ctx_, list_, chosen, rule_);
            if (trade.entered)
                t.lastDate = trade.lastDate;
            if (trade.traded)
                Book(t, trade.entry, trade.exit);
        }
        return t;
    }
    void settle(bool) override {}

private:
    const ProgramState &state_;
    const CandidateList &list_;
    const ExitRule rule_;
    const int start_;
    CalcContext ctx_;
    StopCheck stopCheck_;
};

// Every line's trade known, the choice of a group is the line whose sign stands
// highest in the table (the later of two lines of one sign): the whole-capital
// run's choice with the nth 1, kept for a table that changes by one exchange at a
// time. A comparison replays the accepted run only from the first group it can
// change. What the list holds of a line (its date, sign, volume and buy price) is
// read from the list, which the walk keeps until the passes end: the engine holds
// only each line's sale, so that the optimisation needs little more room than the
// whole-capital run over the same list.
class FastComparison : public ComparisonEngine {
public:
    FastComparison(const ProgramState &state, const CandidateList &list, int threads, const ProgressNote &progress)
        : list_(list), last_(LastCandidate(list)), start_(StartLine(list, state.settings.StartDateText)),
          stopCheck_(state.host)
    {
        const int count = std::max(0, last_);
        // Two passes over a whole market's millions of lines take seconds before
        // the first stock's trades: they tell how far they have come.
        PercentNote prepared(progress, kPreparingCandidateTrades, 2 * int64_t(count));
        const int64_t stride = std::max<int64_t>(1, count / 1024);
        int64_t looks = 0, untilNote = 0;
        const auto looked = [&] {
            stopCheck_();
            if (--untilNote <= 0) {
                if (state.host)
                    state.host->throwIfStopped();
                untilNote = stride;
                prepared(looks);
            }
            ++looks;
        };
        slotBySmallCode_.assign(kSmallCodes, -1);
        // The sales (170 MB on a whole market's list, whose first touch costs
        // seconds) grow as the lines are looked at, not all at once before.
        sales_.reserve(size_t(count + 1));
        sales_.emplace_back();
        for (int n = 1; n <= last_; ++n) {
            looked();
            sales_.emplace_back();
            const int32_t code = list.lines[size_t(n)].sign;
            int s = slot(code);
            if (s < 0) {
                s = int(codes_.size());
                codes_.push_back(code);
                hasEligible_.push_back(false);
                if (code >= 0 && code < kSmallCodes)
                    slotBySmallCode_[size_t(code)] = s;
                else
                    slotOfCode_.emplace(code, s);
            }
            if (eligible(n))
                hasEligible_[size_t(s)] = true;
        }
        // A group that starts its date (nearly every visit's) chooses among its
        // distinct signs, each with its latest eligible line, which the choice
        // of the line scan takes among lines of one sign: a date has hundreds of
        // lines over far fewer signs.
        std::vector<int> seen(codes_.size(), 0);
        for (int n = 1; n <= last_;) {
            const DateGroup group = DateGroupAt(list, n, last_);
            for (int m = n; m < group.dateEnd; ++m)
                looked();
            dateRuns_.emplace_back(n, dateOf(n));
            if (dateOf(n) >= 0 && group.size > 0) {
                DateStart start{n, group.size, group.dateEnd, int(signLines_.size()), 0};
                for (int m = n + group.size - 1; m >= n; --m) {
                    if (!eligible(m))
                        continue;
                    const int s = slotOfLine(m);
                    if (seen[size_t(s)] == n)
                        continue;
                    seen[size_t(s)] = n;
                    signLines_.push_back(SignLine{s, m});
                }
                start.signsEnd = int(signLines_.size());
                dateStarts_.push_back(start);
            }
            n = group.dateEnd;
        }
        signLines_.shrink_to_fit();
        positions_.resize(codes_.size());
        highest_.assign(codes_.size(), 0);
        chosenBy_.resize(codes_.size());

        ComputeCandidateTrades(state, list, OptimisationRule(state), threads, progress, kCandidateTradeLines,
                               [this](int line, const WholeCapitalTrade &t) {
                                   Sale &sale = sales_[size_t(line)];
                                   sale.exit = t.traded ? t.exit : t.entered ? kNoSale : 0;
                                   sale.lastDate = t.lastDate;
                               });
    }

    ComparisonTotals run(const SignPriorityTable &table, int k, int l, bool base) override
    {
        if (!ready_) {
            ready_ = true;
            for (int p = 1; p <= table.SignPriorityCount; ++p)
                place(table.SignPriority[size_t(p)], p, true);
        } else if (!base) {
            exchange(table.SignPriority[size_t(l)], table.SignPriority[size_t(k)], k, l);
            lastExchange_ = {table.SignPriority[size_t(l)], table.SignPriority[size_t(k)], k, l};
        }
        pendingTail_.clear();
        if (base || !accepted_) {
            pendingFrom_ = 0;
            pendingTotals_ = walk(start_, ComparisonTotals{}, pendingTail_);
            return pendingTotals_;
        }
        const int32_t up = table.SignPriority[size_t(l)];
        const int32_t down = table.SignPriority[size_t(k)];
        const int from = firstChangedVisit(up, down);
        if (from < 0) {
            pendingFrom_ = -1;
            return totals_;
        }
        pendingFrom_ = from;
        pendingTotals_ = walk(visits_[size_t(from)].line, visits_[size_t(from)].before, pendingTail_);
        return pendingTotals_;
    }

    void settle(bool stands) override
    {
        if (!stands)
            undoLast();
        else if (pendingFrom_ >= 0)
            acceptTail();
        lastExchange_ = {};
        pendingTail_.clear();
        pendingFrom_ = -1;
    }

private:
    // What a line's trade leaves to the walk, its buy price being the list's:
    // exit 0 when it is not bought, kNoSale when bought without a sale in the
    // dates (the next sign may then be of its own date), else the sale's price
    // (above 0); lastDate as WholeCapitalTrade's.
    static constexpr int32_t kNoSale = -1;
    struct Sale {
        int32_t exit = 0;
        int32_t lastDate = 0;
    };
    struct SignLine {
        int slot = 0;
        int line = 0;
    };
    // The first line of a date whose group holds a line of a volume above 0: the
    // group, and its distinct signs' latest eligible lines in signLines_.
    struct DateStart {
        int line = 0;
        int size = 0, dateEnd = 0;
        int signsBegin = 0, signsEnd = 0;
    };
    struct Visit {
        int line = 0;
        int group = 0;
        const DateStart *start = nullptr;  // at a date's first line
        int chosen = -1;
        ComparisonTotals before;
    };
    struct Exchange {
        int32_t up = 0, down = 0;
        int k = 0, l = 0;
    };

    bool eligible(int n) const { return list_.lines[size_t(n)].volume > 0; }
    // The date the walk compares: -1 for a line without one.
    int32_t dateOf(int n) const { return list_.dated(n) ? list_.dateNumber(n) : -1; }

    // Every exchange looks up the slots of both its codes, tens of millions of
    // times after a reset: the sign codes below kSmallCodes in a plain table.
    int slot(int32_t code) const
    {
        if (code >= 0 && code < kSmallCodes)
            return slotBySmallCode_[size_t(code)];
        const auto it = slotOfCode_.find(code);
        return it == slotOfCode_.end() ? -1 : it->second;
    }
    int slotOfLine(int n) const { return slot(list_.lines[size_t(n)].sign); }

    void place(int32_t code, int position, bool add)
    {
        const int s = slot(code);
        if (s < 0)
            return;
        std::set<int> &set = positions_[size_t(s)];
        if (add)
            set.insert(position);
        else
            set.erase(position);
        highest_[size_t(s)] = set.empty() ? 0 : *set.rbegin();
    }

    // The sign `up` moved from k to l, `down` from l to k.
    void exchange(int32_t up, int32_t down, int k, int l)
    {
        if (up == down)
            return;
        place(up, k, false);
        place(down, l, false);
        place(up, l, true);
        place(down, k, true);
    }

    void undoLast()
    {
        const Exchange &e = lastExchange_;
        if (e.k > 0 && e.up != e.down) {
            place(e.up, e.l, false);
            place(e.down, e.k, false);
            place(e.up, e.k, true);
            place(e.down, e.l, true);
        }
    }

    // Only a group that chose `down` and holds a line of `up` can choose otherwise.
    // Most exchanges after a reset move signs that no line carries, or that no
    // group chose: those are answered from the index without a look at the visits.
    int firstChangedVisit(int32_t up, int32_t down) const
    {
        if (up == down)
            return -1;
        const int upSlot = slot(up), downSlot = slot(down);
        if (upSlot < 0 || downSlot < 0 || !hasEligible_[size_t(upSlot)])
            return -1;
        for (const int v : chosenBy_[size_t(downSlot)]) {
            const Visit &visit = visits_[size_t(v)];
            if (visit.start) {
                // A group at its date's first line: its distinct signs.
                for (int i = visit.start->signsBegin; i < visit.start->signsEnd; ++i) {
                    if (signLines_[size_t(i)].slot == upSlot)
                        return v;
                }
                continue;
            }
            for (int n = visit.line; n < visit.line + visit.group; ++n) {
                if (list_.lines[size_t(n)].sign == up && eligible(n))
                    return v;
            }
        }
        return -1;
    }

    // The accepted run becomes the pending one: its visits from pendingFrom_ on
    // replaced by the walk's, the index of the visits that chose each sign with them.
    void acceptTail()
    {
        for (int v = int(visits_.size()) - 1; v >= pendingFrom_; --v) {
            const int chosen = visits_[size_t(v)].chosen;
            if (chosen >= 0)
                chosenBy_[size_t(slotOfLine(chosen))].pop_back();  // each list ascends: v is its last
        }
        visits_.resize(size_t(pendingFrom_));
        for (const Visit &visit : pendingTail_) {
            if (visit.chosen >= 0)
                chosenBy_[size_t(slotOfLine(visit.chosen))].push_back(int(visits_.size()));
            visits_.push_back(visit);
        }
        totals_ = pendingTotals_;
        accepted_ = true;
    }

    // The group at line n (DateGroupAt): at a date's first line from the starts
    // found up front, else from the group last worked out when n lies after it
    // within its date (a walk moves on within a date line by line or past a
    // chosen line), else by a look over the rest of n's date.
    DateGroup groupAt(int n, const DateStart *&start)
    {
        start = nullptr;
        if (n == 1 || !list_.sameDate(n - 1, n)) {
            const auto it = std::lower_bound(dateStarts_.begin(), dateStarts_.end(), n,
                                             [](const DateStart &s, int line) { return s.line < line; });
            if (it == dateStarts_.end() || it->line != n) {
                // No line of a volume above 0 in the date: nor from any line of it.
                lastGroup_ = {n, DateGroupAt(list_, n, last_)};
                return lastGroup_.second;
            }
            start = &*it;
            lastGroup_ = {n, DateGroup{it->size, it->dateEnd}};
            return lastGroup_.second;
        }
        auto &[at, group] = lastGroup_;
        if (at < n && n < group.dateEnd) {
            for (; at < n; ++at)
                group.size -= eligible(at) ? 1 : 0;
            return group;
        }
        lastGroup_ = {n, DateGroupAt(list_, n, last_)};
        return lastGroup_.second;
    }

    int choose(int first, int size, const DateStart *start) const
    {
        int best = -1, bestPosition = 0;
        if (start) {
            // Two signs never share a position above 0, so the order of the look does not matter.
            for (int i = start->signsBegin; i < start->signsEnd; ++i) {
                const int position = highest_[size_t(signLines_[size_t(i)].slot)];
                if (position > bestPosition) {
                    bestPosition = position;
                    best = signLines_[size_t(i)].line;
                }
            }
            return best;
        }
        for (int n = first + size - 1; n >= first; --n) {
            if (!eligible(n))
                continue;
            const int position = highest_[size_t(slotOfLine(n))];
            if (position > bestPosition) {
                bestPosition = position;
                best = n;
            }
        }
        return best;
    }

    // Line m's date as dateOf gives it, from the run of its date: the runs are
    // few enough to stay in the cache, where a look at a line of the list misses it.
    int32_t runDateOf(int m) const
    {
        const auto it = std::upper_bound(dateRuns_.begin(), dateRuns_.end(), m,
                                         [](int line, const std::pair<int, int32_t> &run) { return line < run.first; });
        return std::prev(it)->second;
    }

    // The first line from n on dated on or after `date` (dated lines ascend).
    int firstOnOrAfter(int n, int32_t date) const
    {
        const auto lines = std::views::iota(n, last_ + 1);
        const auto it = std::ranges::lower_bound(lines, date, {}, [this](int m) { return runDateOf(m); });
        return it == lines.end() ? last_ + 1 : *it;
    }

    ComparisonTotals walk(int n, ComparisonTotals t, std::vector<Visit> &visits)
    {
        ++walks;
        while (n <= last_) {
            stopCheck_();
            const int32_t date = dateOf(n);
            if (date < 0) {
                ++n;
                continue;
            }
            if (date < t.lastDate) {
                n = std::max(n + 1, firstOnOrAfter(n, t.lastDate));
                continue;
            }
            const DateStart *start = nullptr;
            const DateGroup group = groupAt(n, start);
            if (group.size == 0) {
                ++n;
                continue;
            }
            Visit visit{n, group.size, start, choose(n, group.size, start), t};
            visits.push_back(visit);
            if (visit.chosen < 0) {
                ++n;
                continue;
            }
            n = visit.chosen + 1;
            const Sale &sale = sales_[size_t(visit.chosen)];
            if (sale.exit != 0)
                t.lastDate = sale.lastDate;
            if (sale.exit > 0)
                Book(t, list_.lines[size_t(visit.chosen)].entry, sale.exit);
        }
        return t;
    }

    const CandidateList &list_;
    const int last_;
    const int start_;
    StopCheck stopCheck_;
    std::vector<DateStart> dateStarts_;
    // Each run of lines of one date from line 1 on: its first line and its date.
    std::vector<std::pair<int, int32_t>> dateRuns_;
    std::vector<SignLine> signLines_;
    std::pair<int, DateGroup> lastGroup_{0, DateGroup{}};
    std::vector<int32_t> codes_;
    std::unordered_map<int32_t, int> slotOfCode_;
    static constexpr int32_t kSmallCodes = 1 << 16;
    std::vector<int> slotBySmallCode_;
    std::vector<std::set<int>> positions_;
    std::vector<int> highest_;
    std::vector<Sale, AsideAllocator<Sale>> sales_;
    // Per sign: whether a line a group can choose carries it, and the accepted
    // visits that chose it, in ascending order.
    std::vector<bool> hasEligible_;
    std::vector<std::vector<int>> chosenBy_;
    bool ready_ = false;
    bool accepted_ = false;
    // The accepted run's visits; a run that differs keeps only its own from
    // pendingFrom_ on (-1: the run is the accepted one).
    std::vector<Visit> visits_, pendingTail_;
    int pendingFrom_ = -1;
    ComparisonTotals totals_, pendingTotals_;
    Exchange lastExchange_;
};

// The priority file during the passes. The first comparison saves the settings
// line with the table; after that the file is rewritten when it no longer holds
// the accepted order and a second has passed since the last write, and by
// `flush` at the end, on a stop and before an error is shown. Every write is the
// same atomic, synced replace.
class PriorityWrites {
public:
    PriorityWrites(ProgramState &state, const OptimisationOptions &options, OptimisationOutcome &outcome)
        : state_(state), options_(options), outcome_(outcome)
    {
        if (!options_.clockMs)
            steady_.start();
    }

    // After each comparison, told whether it moved the accepted order.
    void compared(bool moved)
    {
        if (!started_) {
            started_ = true;
            write([this] { SaveWorkSettings(state_); });
        } else if (moved) {
            holds_ = false;
        }
        if (!holds_ && now() - lastMs_ >= kWriteEveryMs)
            flush();
    }
    void flush()
    {
        if (!holds_)
            write([this] { SaveSignPriority(state_); });
    }

private:
    qint64 now() const { return options_.clockMs ? options_.clockMs() : steady_.elapsed(); }

    template <typename Save>
    void write(Save save)
    {
        QElapsedTimer timer;
        timer.start();
        save();
        holds_ = true;
        lastMs_ = now();
        ++outcome_.writes;
        outcome_.writeSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (options_.saved)
            options_.saved(state_.priority.SignPriority);
    }

    ProgramState &state_;
    const OptimisationOptions &options_;
    OptimisationOutcome &outcome_;
    QElapsedTimer steady_;
    bool started_ = false;
    bool holds_ = true;
    qint64 lastMs_ = 0;
};

// The memo of the passes, kept as what it says and written out only when it is
// shown and at the end: after a reset a command makes tens of millions of
// comparisons, and formatting each one's lines would cost more than the
// comparisons. After a comparison it holds that comparison's seven summary lines,
// the table and the best multiple; while the next one runs, the pair it compares
// after them (what a stop within that run leaves).
struct PassMemo {
    bool compared = false;
    ComparisonTotals totals;
    int cur = 0, k = 0;
    double best = 0;
    bool comparing = false;
    int32_t up = 0, down = 0;

    QStringList lines(const ProgramState &state) const
    {
        QStringList out;
        if (compared) {
            out = ComparisonSummary(state, totals, cur, k);
            const SignPriorityTable &p = state.priority;
            QString row;
            for (int n = 1; n <= p.SignPriorityCount; ++n) {
                row += QString::number(p.SignPriority[size_t(n)]) + QLatin1Char(',');
                if (n % 10 == 0) {
                    out.append(row);
                    row.clear();
                }
            }
            if (!row.isEmpty())
                out.append(row);
            out.append(QStringLiteral("資産倍率=") + GeneralForm(best));
        }
        if (comparing)
            out.append(QString::number(up) + QStringLiteral("と") + QString::number(down) + QStringLiteral("を比較中"));
        return out;
    }
};

// The whole parts of a comparison's totals that its summary shows. A total that
// is no finite number ends the command (IntPart) when the comparison ends, though
// its lines are written out only when shown.
struct SummaryWholes {
    double capital, multiple, perTrade, winSum, lossSum;
};

SummaryWholes WholesOf(const ComparisonTotals &t)
{
    const int w1 = t.wins == 0 ? 1 : t.wins;
    // A braced list is worked out left to right: the summary's order.
    return {IntPart(t.capital), IntPart(t.capital / 100), IntPart((t.winSum + t.lossSum) * 100 / (w1 + t.losses)),
            IntPart(t.winSum), IntPart(t.lossSum)};
}

}  // namespace

namespace {

// The whole-capital list rewritten in its own place.
void MakeOptimisationList(CandidateList &list)
{
    // "sort" takes the place of the first sorted line; the heading sorted last.
    if (list.count() > 1)
        list.lines.erase(list.lines.begin() + 1);
    list.lines.push_back(FixedCandidateLine(FixedLine::ElevenCommas));
}

}  // namespace

CandidateList OptimisationList(const ProgramState &state, const QStringList &listLines)
{
    CandidateList list = BuildCandidateList(state, listLines, TradeSide::Buy, CandidateTieBreak::Volume);
    MakeOptimisationList(list);
    return list;
}

std::vector<WholeCapitalTrade> CandidateTrades(const ProgramState &state, const CandidateList &list,
                                               const ExitRule &rule, int threads, const ProgressNote &progress,
                                               int linesAtOnce)
{
    std::vector<WholeCapitalTrade> trades(size_t(std::max(0, LastCandidate(list)) + 1));
    ComputeCandidateTrades(state, list, rule, threads, progress, linesAtOnce,
                           [&](int line, const WholeCapitalTrade &t) { trades[size_t(line)] = t; });
    return trades;
}

std::unique_ptr<ComparisonEngine> MakeFastComparison(const ProgramState &state, const CandidateList &list, int threads,
                                                     const ProgressNote &progress)
{
    return std::make_unique<FastComparison>(state, list, threads, progress);
}

std::unique_ptr<ComparisonEngine> MakeLiteralComparison(const ProgramState &state, const CandidateList &list)
{
    return std::make_unique<LiteralComparison>(state, list);
}

QStringList ComparisonSummary(const ProgramState &state, const ComparisonTotals &t, int cur, int k)
{
    const CalcSettings &s = state.calcSettings;
    const int w1 = t.wins == 0 ? 1 : t.wins;
    const int f1 = t.losses == 0 ? 1 : t.losses;
    const int t1 = t.trades == 0 ? 1 : t.trades;
    QStringList lines;
    lines << QStringLiteral("kaiG=") + QString::number(state.barKind.CalcMode) + QStringLiteral("  ") +
                 QString::number(cur) + QLatin1Char(',') + QString::number(k);
    lines << QStringLiteral("日数,利益,損切:=%1,%2,%3").arg(s.HoldDays).arg(s.ProfitPercent).arg(s.StopPercent);
    lines << QStringLiteral("損切（当日％[1]、当日引け値[2]、翌日寄り[3]）") + s.StopMode;
    lines << QStringLiteral("処分（当日引け値[1]、翌日寄り[2])") + s.DisposalMode;
    const SummaryWholes whole = WholesOf(t);
    lines << QStringLiteral("元金 100万円  　現金") + GeneralForm(whole.capital) + QStringLiteral("万円　  利益") +
                 GeneralForm(whole.multiple) + QStringLiteral("倍　  1回の利益率") + GeneralForm(whole.perTrade / 100) +
                 QStringLiteral("%");
    lines << QStringLiteral("成功回数 ") + QString::number(t.wins) + QStringLiteral("  成功率計 ") +
                 GeneralForm(whole.winSum) + QStringLiteral("  平均利益率 ") + FloatToDecimals(2, t.winSum / w1) +
                 QStringLiteral("  勝率") + FloatToDecimals(1, double(t.wins) * 100 / t1);
    lines << QStringLiteral("失敗回数 ") + QString::number(t.losses) + QStringLiteral("  失敗率計") +
                 GeneralForm(whole.lossSum) + QStringLiteral("  平均損失率") + FloatToDecimals(2, t.lossSum / f1) +
                 QStringLiteral("  負率") + FloatToDecimals(1, double(t.losses) * 100 / t1);
    return lines;
}

namespace {

OptimisationOutcome RunPasses(ProgramState &state, CandidateList &list, const OptimisationOptions &options,
                              QElapsedTimer &clock);

// The start position p0: the highest position that holds the start sign, else
// the table's top.
int StartPosition(const SignPriorityTable &table, int32_t startSign)
{
    for (int p = table.SignPriorityCount; p >= 1; --p) {
        if (table.SignPriority[size_t(p)] == startSign)
            return p;
    }
    return table.SignPriorityCount;
}

// The lowest position whose sign the passes move up: a buy command never moves
// sell codes into the buy block.
int LowestPassPosition(const SignPriorityTable &table)
{
    return table.SignPrioritySplit + 1;
}

// Whether the passes from p0 make a comparison at all: the first compares the
// start position with itself unless it holds 0 (0 and 0 are the pair compared
// last at the start); the next moves the sign below it up unless that position
// is empty or below the buy block, and an empty position ends the passes.
bool PassesCompare(const SignPriorityTable &table, int p0)
{
    const int lowest = LowestPassPosition(table);
    if (p0 < lowest)
        return false;
    return table.SignPriority[size_t(p0)] != 0 || (p0 - 1 >= lowest && table.SignPriority[size_t(p0 - 1)] != 0);
}

// The dialog's start sign; none when it is no number.
std::optional<int32_t> StartSignOf(const ProgramState &state)
{
    try {
        return TextToInt(state.calcSettings.StartSignText);
    } catch (const PlatformError &) {
        return std::nullopt;
    }
}

}  // namespace

OptimisationOutcome RunPriorityOptimisation(ProgramState &state, const OptimisationOptions &options)
{
    OptimisationOutcome outcome;
    const QString path = VerificationListPath(state, TradeSide::Buy);
    if (!QFile::exists(path)) {
        outcome.memo = QStringList{path + QStringLiteral("がありません")};
        return outcome;
    }
    // Passes that would compare nothing are said before the list is read: a table
    // without any sign as every run says it, else what the optimisation lacks.
    // A start sign that is no number is left to the passes, which end on it.
    if (const std::optional<int32_t> startSign = StartSignOf(state);
        startSign && !PassesCompare(state.priority, StartPosition(state.priority, *startSign))) {
        QStringList said = NoUsableSignInTable(state, TradeSide::Buy, UsableSigns{});
        if (said.isEmpty())
            said = NothingToReorder(state, *startSign);
        return NoSignInTableOutcome<OptimisationOutcome>(said, options.show);
    }
    QElapsedTimer clock;
    clock.start();
    CandidateRun run;
    run.tieBreak = CandidateTieBreak::Volume;
    run.progress = options.progress;  // every sign usable: the comparison runs walk the whole table
    run.reshape = MakeOptimisationList;
    run.walk = [&](CandidateList &list) {
        outcome = RunPasses(state, list, options, clock);
        return !outcome.stopped;
    };
    const CandidateRunEnd end = RunOverCandidateList(state, path, run);
    // Every run would trade nothing and end at multiple 1, so the passes would
    // reorder the table on no evidence: nothing is compared or written.
    if (end.how == CandidateRunEnd::NoUsableSign)
        return NoSignInTableOutcome<OptimisationOutcome>(end.said, options.show);
    if (end.how == CandidateRunEnd::Stopped) {
        outcome.replaces = true;
        outcome.stopped = true;
        outcome.memo = QStringList{kOptimisationStopped};
        if (options.show)
            options.show(outcome.memo);
    }
    return outcome;
}

namespace {

OptimisationOutcome RunPasses(ProgramState &state, CandidateList &list, const OptimisationOptions &options,
                              QElapsedTimer &clock)
{
    OptimisationOutcome outcome;
    outcome.replaces = true;
    SignPriorityTable &table = state.priority;
    std::vector<int32_t> &T = table.SignPriority;
    const int count = table.SignPriorityCount;
    const int p0 = StartPosition(table, TextToInt(state.calcSettings.StartSignText));
    std::unique_ptr<ComparisonEngine> engine = options.literal
                                                   ? MakeLiteralComparison(state, list)
                                                   : MakeFastComparison(state, list, options.threads, options.progress);
    outcome.precomputeSeconds = double(clock.nsecsElapsed()) / 1e9;
    outcome.candidates = std::max(0, LastCandidate(list));

    Host &host = *state.host;
    PassMemo memo;
    QElapsedTimer shown;
    shown.start();
    double showSeconds = 0;
    const auto show = [&](bool now) {
        if (options.show && (now || shown.elapsed() >= kShowEveryMs)) {
            options.show(memo.lines(state));
            showSeconds += double(shown.restart()) / 1e3;
        }
    };
    double best = 0;
    PriorityWrites writes(state, options, outcome);
    int32_t pairA = 0, pairB = 0;
    bool first = true;
    // The exchange standing in the table while its run decides on it (0, 0: none).
    int trialK = 0, trialL = 0;
    const int lowestCur = LowestPassPosition(table);
    QElapsedTimer passes;
    passes.start();
    try {
        for (int cur = p0; cur >= lowestCur && !outcome.stopped;) {
            for (int k = cur;;) {
                const bool base = first;
                first = false;
                const int l = base ? p0 : k + 1;
                std::swap(T[size_t(k)], T[size_t(l)]);
                const int32_t atL = T[size_t(l)], atK = T[size_t(k)];
                if ((atL == pairA && atK == pairB) || (atL == pairB && atK == pairA)) {
                    std::swap(T[size_t(k)], T[size_t(l)]);
                    break;
                }
                trialK = k;
                trialL = l;
                memo.comparing = true;
                memo.up = atL;
                memo.down = atK;
                pairA = atL;
                pairB = atK;
                const ComparisonTotals t = engine->run(table, k, l, base);
                ++outcome.comparisons;
                const double m = WholesOf(t).multiple;
                bool endInner = false;
                bool stands = true;
                if (best > m) {
                    std::swap(T[size_t(k)], T[size_t(l)]);
                    endInner = true;
                    stands = false;
                } else {
                    best = m;
                    // The sign moved into an empty position goes back.
                    if (!base && T[size_t(k)] == 0) {
                        std::swap(T[size_t(k)], T[size_t(l)]);
                        endInner = true;
                        stands = false;
                    }
                }
                trialK = trialL = 0;
                engine->settle(stands);
                const bool moved = stands && !base;
                if (moved)
                    ++outcome.accepted;
                writes.compared(moved);
                memo.compared = true;
                memo.comparing = false;
                memo.totals = t;
                memo.cur = cur;
                memo.k = k;
                memo.best = best;
                show(false);
                host.processEvents();
                if (host.stopRequested()) {
                    outcome.stopped = true;
                    break;
                }
                if (endInner || base)
                    break;
                ++k;
                if (k >= count)
                    break;
            }
            --cur;
            if (cur < 1 || T[size_t(cur)] == 0)
                break;
        }
    } catch (const RunStopped &) {
        // Stopped within a comparison: the exchange on trial goes back, and the
        // file gets the last accepted order as after a stop between two comparisons.
        std::swap(T[size_t(trialK)], T[size_t(trialL)]);
        outcome.stopped = true;
    } catch (...) {
        // The file gets the last accepted order before the error is shown; a write
        // that fails again leaves the error that ended the passes to be shown.
        std::swap(T[size_t(trialK)], T[size_t(trialL)]);
        try {
            writes.flush();
        } catch (const PlatformError &) {
        }
        throw;
    }
    outcome.walks = engine->walks;
    // Freed before the last writes: the command's end has nothing big to free.
    engine.reset();
    list = CandidateList();
    writes.flush();
    outcome.bestMultiple = best;
    outcome.compareSeconds = double(passes.nsecsElapsed()) / 1e9 - outcome.writeSeconds - showSeconds;
    outcome.memo = memo.lines(state);
    if (outcome.stopped)
        outcome.memo << kOptimisationStopped << kOptimisationKept;
    show(true);
    return outcome;
}

}  // namespace

OptimisationOutcome RunPriorityOptimisationCommand(ProgramState &state, const std::function<void()> &askDialog,
                                                   const OptimisationOptions &options)
{
    if (!state.host->askYesNo(kOptimisationQuestion))
        return OptimisationOutcome{};
    CalcSettings &s = state.calcSettings;
    if (s.SimFirstUse == 0) {
        s.HoldDays = 1;
        s.ProfitPercent = 100;
        s.SimFirstUse = 1;
    }
    s.SimRunMode = 0;
    s.AssetMultiple = 1;
    s.ShowStartSign = 1;
    s.SimDialogResult = QStringLiteral("1");
    struct StartSignBack {
        CalcSettings &s;
        ~StartSignBack() { s.ShowStartSign = 0; }
    };
    {
        StartSignBack back{s};
        askDialog();
    }
    const QString timeFormat = QStringLiteral("H:mm:ss");
    const QString started = state.clock->now().toString(timeFormat);
    OptimisationOutcome outcome;
    if (s.SimDialogResult == QLatin1String("0")) {
        const auto part = [&] { outcome = RunPriorityOptimisation(state, options); };
        if (options.runner)
            options.runner(part);
        else
            part();
        if (!outcome.replaces)
            return outcome;  // no list: its path alone
    }
    outcome.memo << started << state.clock->now().toString(timeFormat);
    return outcome;
}

}  // namespace tilm
