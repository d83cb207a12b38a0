#include "verification/whole_capital.h"

#include "calc/bar_loaders.h"
#include "core/bar_record.h"
#include "core/calc_context.h"
#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>

namespace tilm {

const QString kWholeCapitalWalking = QStringLiteral("模擬売買をしています");

namespace {

// The last row a sale may look at: the loaded bars after the buy day.
constexpr int kLastRow = kWholeCapitalBars - 1;

// The bars of a trade as its exit reads them, row 1 the buy day: a context's rows
// from base + 1 on.
struct ContextRows {
    const CalcContext &ctx;
    int base = 0;
    int32_t open(int j) const { return ctx.open(base + j); }
    int32_t high(int j) const { return ctx.high(base + j); }
    int32_t low(int j) const { return ctx.low(base + j); }
    int32_t close(int j) const { return ctx.close(base + j); }
    double volume(int j) const { return ctx.volume(base + j); }
};

// The same from records as read (records[base] the buy day), every field 0 past
// the last record read, as in a context the loader filled with them.
struct RecordRows {
    const std::vector<TBarRecord> &records;
    int count = 0;
    int base = 0;
    const TBarRecord *at(int j) const
    {
        const int r = base + j - 1;
        return r >= 0 && r < count ? &records[size_t(r)] : nullptr;
    }
    int32_t open(int j) const { return at(j) ? at(j)->Open : 0; }
    int32_t high(int j) const { return at(j) ? at(j)->High : 0; }
    int32_t low(int j) const { return at(j) ? at(j)->Low : 0; }
    int32_t close(int j) const { return at(j) ? at(j)->Close : 0; }
    double volume(int j) const { return at(j) ? double(at(j)->Volume) : 0.0; }
};

// The first row from `from` to `last` (at least `from`) whose price is above 0.
template <typename Price>
TradeExit FirstPriced(int from, int last, Price price)
{
    last = std::max(from, last);
    for (int k = from; k <= last; ++k) {
        if (price(k) > 0)
            return TradeExit{price(k), k};
    }
    return TradeExit{0, from};
}

// Disposal at the next open: the first row neither empty nor locked (high =
// low with an open below the buy price, or no volume); else the last locked open.
template <typename Rows>
TradeExit NextFreeOpen(const Rows &rows, int from, int32_t entry)
{
    TradeExit locked{0, from - 1};
    for (int k = from; k <= kLastRow; ++k) {
        const int32_t open = rows.open(k);
        if (open <= 0)
            continue;
        const bool isLocked = rows.high(k) == rows.low(k) && (open < entry || rows.volume(k) <= 1);
        if (!isLocked)
            return TradeExit{open, k};
        locked = TradeExit{open, k};
    }
    return locked;
}

template <typename Rows>
TradeExit ExitOf(const Rows &rows, int32_t entry, const ExitRule &rule)
{
    const int hold = std::clamp(rule.holdDays, 1, kLastRow);
    const double target = entry * (1 + rule.profitPercent / 100.0);
    const double stop = entry * (1 - rule.stopPercent / 100.0);
    const auto close = [&](int k) { return rows.close(k); };
    const auto open = [&](int k) { return rows.open(k); };
    TradeExit exit{0, hold};
    for (int j = 1; j <= hold; ++j) {
        if (rows.high(j) >= target) {
            exit = TradeExit{int32_t(RoundHalfAway(target)), j};
            break;
        }
        // The stop looks at the low alone: an empty bar stops a stop of 100 %.
        if (stop >= rows.low(j)) {
            if (rule.stopMode == QLatin1String("1"))
                exit = TradeExit{int32_t(RoundHalfAway(stop)), j};
            else if (rule.stopMode == QLatin1String("2"))
                exit = FirstPriced(j, hold - 1, close);
            else
                exit = FirstPriced(j + 1, hold - 1, open);
            break;
        }
        if (j == hold) {
            if (rule.disposalMode == QLatin1String("1"))
                exit = FirstPriced(j, kLastRow, close);
            else
                exit = NextFreeOpen(rows, j + 1, entry);
            if (exit.row < j)
                exit.row = j;
            break;
        }
    }
    if (exit.price <= 0)
        exit.price = entry;
    return exit;
}

}  // namespace

int WholeCapitalHoldDays(const ProgramState &state)
{
    return std::clamp(state.calcSettings.HoldDays, 1, kLastRow);
}

int FirstPositionAfter(const ProgramState &state, const QString &date)
{
    const DateList &d = state.dates;
    const auto first = d.DateTexts.cbegin() + 1;
    const auto last = d.DateTexts.cbegin() + 1 + d.DateCount;
    return int(std::upper_bound(first, last, date) - d.DateTexts.cbegin());
}

TradeExit FindWholeCapitalExit(const CalcContext &ctx, int32_t entry, const ExitRule &rule)
{
    return ExitOf(ContextRows{ctx}, entry, rule);
}

namespace {

// What a line comes to before its bars are read; `barsAfter` is the record its
// 126 bars follow, or -1 when the trade needs none.
WholeCapitalTrade StartWholeCapitalTrade(const ProgramState &state, const CandidateList &list, int n,
                                         const ExitRule &rule, int &barsAfter)
{
    barsAfter = -1;
    WholeCapitalTrade t;
    const CandidateLine &line = list.lines[size_t(n)];
    if (line.entry <= 0 || line.stock >= state.registered.StockCount - 2)
        return t;
    t.entered = true;
    t.entry = line.entry;
    t.lastDate = list.dateNumber(n);
    const DateList &d = state.dates;
    const int hold = std::clamp(rule.holdDays, 1, kLastRow);
    t.buyPos = FirstPositionAfter(state, list.dateText(n));
    if (t.buyPos + hold > d.DateCount || d.DateTexts[t.buyPos] < state.settings.StartDateText)
        return t;
    barsAfter = t.buyPos - 1;
    return t;
}

// The sale of a started trade, its bars at hand.
template <typename Rows>
void FinishWholeCapitalTrade(const ProgramState &state, const Rows &rows, const ExitRule &rule, WholeCapitalTrade &t)
{
    t.traded = true;
    const TradeExit exit = ExitOf(rows, t.entry, rule);
    t.exit = exit.price;
    t.row = exit.row;
    t.sellPos = t.buyPos + exit.row - 1;
    // The next trade may take a sign of the day before the sale and buy on it.
    const int stepBack = exit.row == 1 ? t.sellPos : t.sellPos - 1;
    t.lastDate = state.dates.DateTexts.value(stepBack).toInt();
}

}  // namespace

WholeCapitalTrade ComputeWholeCapitalTrade(const ProgramState &state, CalcContext &ctx, const CandidateList &list,
                                           int line, const ExitRule &rule)
{
    int barsAfter = -1;
    WholeCapitalTrade t = StartWholeCapitalTrade(state, list, line, rule, barsAfter);
    const int32_t stock = list.lines[size_t(line)].stock;
    if (barsAfter >= 0 && LoadStockBarsFrom(state, ctx, stock, barsAfter, kWholeCapitalBars) != 0)
        FinishWholeCapitalTrade(state, ContextRows{ctx}, rule, t);
    return t;
}

std::vector<WholeCapitalTrade> ComputeStockTrades(const ProgramState &state, CalcContext &ctx,
                                                  const CandidateList &list, const std::vector<int> &lines,
                                                  const ExitRule &rule)
{
    std::vector<WholeCapitalTrade> trades(lines.size());
    std::vector<int> after(lines.size(), -1);
    int first = -1, last = -1;
    for (size_t k = 0; k < lines.size(); ++k) {
        trades[k] = StartWholeCapitalTrade(state, list, lines[k], rule, after[k]);
        if (after[k] < 0)
            continue;
        first = first < 0 ? after[k] : std::min(first, after[k]);
        last = std::max(last, after[k]);
    }
    if (first < 0)
        return trades;
    // The records alone: the exit reads prices and volumes, no calculated table.
    std::vector<TBarRecord> &records = ctx.bars.records;
    const int stock = list.lines[size_t(lines.front())].stock;
    const int read = ReadStockRecordsFrom(state, records, stock, first, last - first + kWholeCapitalBars);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (after[k] < 0)
            continue;
        if (read > 0) {
            // A line whose own load would read no record is not traded.
            if (after[k] - first < read)
                FinishWholeCapitalTrade(state, RecordRows{records, read, after[k] - first}, rule, trades[k]);
            continue;
        }
        // Nothing read: no record after the first line's, or a damaged record in
        // the span, which need not lie in this line's own bars.
        const int own = ReadStockRecordsFrom(state, records, stock, after[k], kWholeCapitalBars);
        if (own > 0)
            FinishWholeCapitalTrade(state, RecordRows{records, own, 0}, rule, trades[k]);
    }
    return trades;
}

namespace {

// Codes from 0 to below this have their slot in a plain table (up to the table's
// highest such code): every sign code of the rule sets.
constexpr int32_t kSmallSignCodes = 1 << 16;

}  // namespace

WholeCapitalChoices::WholeCapitalChoices(const SignPriorityTable &table, const CandidateList &list,
                                         const ListPeriod &period, int nth)
    : list_(list), end_(period.start < 0 ? -1 : period.end), nth_(std::max(1, nth)), n_(std::max(0, period.start))
{
    positions_ = std::clamp<int>(table.SignPriorityCount, 0, int(table.SignPriority.size()) - 1);
    std::vector<std::pair<int32_t, int>> byCode;
    byCode.reserve(size_t(positions_));
    for (int p = 1; p <= positions_; ++p)
        byCode.emplace_back(table.SignPriority[size_t(p)], p);
    std::sort(byCode.begin(), byCode.end());
    slotOfPosition_.assign(size_t(positions_) + 1, -1);
    int32_t smallCodes = 0;
    for (const auto &[code, position] : byCode) {
        if (code >= 0 && code < kSmallSignCodes)
            smallCodes = code + 1;
    }
    slotBySmallCode_.assign(size_t(smallCodes), -1);
    for (size_t k = 0; k < byCode.size(); ++k) {
        const int32_t code = byCode[k].first;
        if (k == 0 || code != byCode[k - 1].first) {
            const int slot = int(slotBegin_.size());
            slotBegin_.push_back(int(slotPositions_.size()));
            if (code >= 0 && code < kSmallSignCodes)
                slotBySmallCode_[size_t(code)] = slot;
            else
                slotByOtherCode_.emplace_back(code, slot);
        }
        slotPositions_.push_back(byCode[k].second);
        slotOfPosition_[size_t(byCode[k].second)] = int(slotBegin_.size()) - 1;
    }
    const size_t slotCount = slotBegin_.size();
    slotBegin_.push_back(int(slotPositions_.size()));
    tree_.assign(size_t(positions_) + 1, 0);
    treeStamp_.assign(size_t(positions_) + 1, 0);
    for (topBit_ = 1; topBit_ * 2 <= positions_;)
        topBit_ *= 2;
    slotLines_.resize(slotCount);
    slotStamp_.assign(slotCount, 0);
}

DateGroup DateGroupAt(const CandidateList &list, int n, int last)
{
    DateGroup group;
    int m = n;
    for (; m <= last && list.sameDate(m, n); ++m)
        group.size += list.lines[size_t(m)].volume > 0 ? 1 : 0;
    group.dateEnd = m;
    return group;
}

int WholeCapitalChoices::slotOf(int32_t code) const
{
    if (code >= 0 && code < kSmallSignCodes)
        return code < int32_t(slotBySmallCode_.size()) ? slotBySmallCode_[size_t(code)] : -1;
    const auto it = std::lower_bound(slotByOtherCode_.begin(), slotByOtherCode_.end(), std::pair<int32_t, int>(code, INT_MIN));
    return it != slotByOtherCode_.end() && it->first == code ? it->second : -1;
}

// The lines of n's date from n on: its counts start empty.
void WholeCapitalChoices::openGroup(int n)
{
    if (++stamp_ == 0) {
        std::fill(treeStamp_.begin(), treeStamp_.end(), 0);
        std::fill(slotStamp_.begin(), slotStamp_.end(), 0);
        stamp_ = 1;
    }
    open_ = true;
    const DateGroup group = DateGroupAt(list_, n, end_);
    groupEnd_ = group.dateEnd - 1;
    volumes_ = group.size;
    lo_ = n;
    hi_ = n - 1;
    counted_ = 0;
    entered_.clear();
    enteredHead_ = 0;
}

// The counts made those of the g lines from n on (n within the group, not before
// where they stand): the lines before n leave, and g never shrinks as n moves on
// (it loses one for each line that leaves with a volume), so lines only come in
// after the last.
void WholeCapitalChoices::slideTo(int n)
{
    for (; lo_ < n; ++lo_) {
        leave(lo_);
        if (list_.lines[size_t(lo_)].volume > 0)
            --volumes_;
    }
    hi_ = std::max(hi_, lo_ - 1);
    const int last = lo_ + volumes_ - 1;
    while (hi_ < last)
        enter(++hi_);
}

void WholeCapitalChoices::enter(int line)
{
    const CandidateLine &l = list_.lines[size_t(line)];
    if (l.volume <= 0)
        return;
    const int slot = slotOf(l.sign);
    if (slot < 0)
        return;
    addAt(slot, 1);
    entered_.emplace_back(line, slot);
    if (slotStamp_[size_t(slot)] != stamp_) {
        slotStamp_[size_t(slot)] = stamp_;
        slotLines_[size_t(slot)].clear();
    }
    slotLines_[size_t(slot)].push_back(line);
}

void WholeCapitalChoices::leave(int line)
{
    if (enteredHead_ == entered_.size() || entered_[enteredHead_].first != line)
        return;
    addAt(entered_[enteredHead_++].second, -1);
}

// A line of `slot` counted once at each of the slot's positions.
void WholeCapitalChoices::addAt(int slot, int64_t count)
{
    for (int k = slotBegin_[size_t(slot)]; k < slotBegin_[size_t(slot) + 1]; ++k) {
        for (int i = positions_ + 1 - slotPositions_[size_t(k)]; i <= positions_; i += i & -i) {
            if (treeStamp_[size_t(i)] != stamp_) {
                treeStamp_[size_t(i)] = stamp_;
                tree_[size_t(i)] = 0;
            }
            tree_[size_t(i)] += count;
        }
        counted_ += count;
    }
}

int64_t WholeCapitalChoices::countAt(int node) const
{
    return treeStamp_[size_t(node)] == stamp_ ? tree_[size_t(node)] : 0;
}

// The nth count from the top: the position it falls at, and within that
// position's lines (all of one sign) the rest-th from the last.
int WholeCapitalChoices::choose() const
{
    int node = 0;
    int64_t rest = nth_;
    for (int step = topBit_; step > 0; step /= 2) {
        const int next = node + step;
        if (next <= positions_ && countAt(next) < rest) {
            node = next;
            rest -= countAt(next);
        }
    }
    const std::vector<int> &lines = slotLines_[size_t(slotOfPosition_[size_t(positions_ - node)])];
    return lines[lines.size() - size_t(rest)];
}

int WholeCapitalChoices::next(int32_t lastDate, int most)
{
    most = std::max(1, most);
    int passed = 0;
    while (n_ <= end_) {
        if (passed++ == most)
            return kGoesOn;
        if (!list_.dated(n_) || list_.dateNumber(n_) < lastDate) {
            ++n_;
            continue;
        }
        if (!open_ || n_ > groupEnd_)
            openGroup(n_);
        slideTo(n_);
        if (counted_ < nth_) {
            ++n_;
            continue;
        }
        const int chosen = choose();
        n_ = chosen + 1;
        return chosen;
    }
    return kEnd;
}

namespace {

QString TradeLine(const ProgramState &state, int number, const CandidateList &list, int n, const WholeCapitalTrade &t,
                  double capital)
{
    const DateList &d = state.dates;
    const CandidateLine &line = list.lines[size_t(n)];
    const QString name = state.registered.StockNames.value(line.stock);
    // The volume as the list writes it.
    const QString volume = list.text(n).section(QLatin1Char(','), 5, 5);
    const int32_t gain = t.exit - t.entry - 1;
    const QString sep = QStringLiteral(" ,");
    return QString::number(number) + QLatin1Char(',') + d.DateTexts.value(t.buyPos) + QLatin1Char(',') +
           state.registered.StockCodes.value(line.stock) + sep + name + FullWidthPadding(name, 17) +
           QLatin1Char(',') + QString::number(line.sign) + sep + volume.leftJustified(8) + QLatin1Char(',') +
           QString::number(t.entry).leftJustified(6) + QLatin1Char(',') + d.DateTexts.value(t.sellPos) + sep +
           QString::number(t.exit).leftJustified(6) + QLatin1Char(',') + QString::number(gain).leftJustified(6) + QLatin1Char(',') +
           QString::number(RoundHalfAway(double(gain) * 100 / t.entry)).leftJustified(4) + QLatin1Char(',') +
           GeneralForm(std::trunc(capital)).leftJustified(11);
}

}  // namespace

namespace {

// Lines the walk passes between two looks at the stop and the progress: a few
// hundred microseconds.
constexpr int kLinesBetweenLooks = 1 << 12;

WholeCapitalOutcome WalkWholeCapital(ProgramState &state, const CandidateList &list, const SimulationOptions &options)
{
    CalcSettings &s = state.calcSettings;
    WholeCapitalOutcome outcome;
    outcome.ran = true;
    // The progress line tells the walk until the memo has trade lines to show.
    bool shown = false;
    SimulationOptions told = options;
    told.memo = [&](const QStringList &lines) {
        shown = true;
        if (options.memo)
            options.memo(lines);
    };
    SimulationMemo memo(200, told);
    SimulationTotals totals;
    totals.capital = s.SimPrincipal;
    ExitRule rule = ExitRuleOf(state);
    rule.holdDays = WholeCapitalHoldDays(state);
    // The walk stops at the end index itself: every line of the period is walked, to
    // the list's last line when no line lies after the period.
    const ListPeriod period =
        FindListPeriod(list, state.settings.StartDateText, state.settings.TodayText, 1, state.host);
    WholeCapitalChoices choices(state.priority, list, period, s.NthSign);
    const int first = std::max(0, period.start);
    PercentNote walked(options.progress, kWholeCapitalWalking, period.start < 0 ? 0 : period.end + 1 - first);
    CalcContext ctx;
    int32_t lastDate = 0;
    int number = 0;
    const auto stopped = [&] {
        memo.add(QStringList{kSimulationStopped});
        outcome.stopped = true;
        outcome.memo = memo.lines();
        outcome.trades = number;
        return outcome;
    };
    for (;;) {
        if (state.host->stopRequested())
            return stopped();
        if (!shown)
            walked(choices.line() - first);
        const int chosen = choices.next(lastDate, kLinesBetweenLooks);
        if (chosen == WholeCapitalChoices::kEnd)
            break;
        if (chosen == WholeCapitalChoices::kGoesOn)
            continue;
        const WholeCapitalTrade t = ComputeWholeCapitalTrade(state, ctx, list, chosen, rule);
        if (t.entered)
            lastDate = t.lastDate;
        if (!t.traded)
            continue;
        const double percent = double(t.exit - t.entry - 1) * 100 / t.entry;
        if (t.exit >= t.entry) {
            ++totals.k;
            totals.W += percent;
        } else {
            ++totals.l;
            totals.F += percent;
        }
        totals.capital = totals.capital + double(t.exit - t.entry) * totals.capital / t.entry * s.AssetMultiple;
        totals.bars += t.row;
        memo.trade(TradeLine(state, ++number, list, chosen, t, totals.capital));
        state.host->processEvents();
        if (state.host->stopRequested())
            return stopped();
    }
    memo.endTrades();
    QStringList summary = SimulationSummary(state, SimModel::FixedAmount, totals, 0);
    summary.removeLast();  // no buy overlap: one position at a time
    summary[0] = state.folders.EditionName + QStringLiteral("  kaiG=") + QString::number(state.barKind.CalcMode) +
                 QStringLiteral("  UsedSign=ALL");
    memo.add(summary);
    outcome.memo = memo.lines();
    outcome.trades = number;
    return outcome;
}

}  // namespace

WholeCapitalOutcome RunWholeCapital(ProgramState &state, const SimulationOptions &options)
{
    RequireVerificationList(state, TradeSide::Buy);
    WholeCapitalOutcome outcome;
    CandidateRun run;
    run.tieBreak = CandidateTieBreak::Volume;
    run.progress = options.progress;  // every sign usable: the choice walks the whole table
    run.walk = [&](const CandidateList &list) {
        outcome = WalkWholeCapital(state, list, options);
        return !outcome.stopped;
    };
    const CandidateRunEnd end = RunOverCandidateList(state, VerificationListPath(state, TradeSide::Buy), run);
    return RunOutcome<WholeCapitalOutcome>(end, options, [&] { return outcome; });
}

WholeCapitalOutcome RunWholeCapitalCommand(ProgramState &state, const std::function<void()> &askDialog,
                                           const SimulationOptions &options)
{
    CalcSettings &s = state.calcSettings;
    s.SimRunMode = 0;
    const int32_t profit = s.ProfitPercent;
    s.SimDialogResult = QStringLiteral("1");
    askDialog();
    if (s.SimDialogResult != QLatin1String("0"))
        return WholeCapitalOutcome{};
    WholeCapitalOutcome outcome;
    const auto part = [&] { outcome = RunWholeCapital(state, options); };
    if (options.runner)
        options.runner(part);
    else
        part();
    s.ProfitPercent = profit;
    return outcome;
}

}  // namespace tilm
