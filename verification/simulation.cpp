/*
 * Simulates the trades of one side over a verification list and reports them. RunSimulationCommand
 * prepares the settings, asks the dialog and calls RunSimulation, which gives RunOverCandidateList
 * a Walk. Over the sorted candidate list the Walk goes date by date, picks one acceptable
 * candidate, enters at the next bar's open, finds the exit with FindExit and books the trade into
 * the totals, the overlap table and the memo. finish then adds the summary and writes the result
 * file.
 */
#include "verification/simulation.h"

#include "calc/bar_loaders.h"
#include "chart/instruction_scan.h"
#include "core/calc_context.h"
#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

namespace tilm {

// Added as the last memo line when the host's stop ends the walk; run then returns false.
const QString kSimulationStopped = QStringLiteral("模擬売買を中止しました。結果ファイルは書き込んでいません。");

namespace {

// How many trades the overlap table can mark on one date. A trade that finds every slot taken on
// its first row is booked but not marked, so no count goes above this.
constexpr int kOverlapSlots = 128;
// A trade held this many bars or more is marked with "." and left out of the average.
constexpr int kLongHold = 124;
// The bar count shown for an undetermined trade, which therefore adds nothing to the bar total.
constexpr int kUndeterminedBars = 0;
const QString kNoExitDate = QStringLiteral("--------");

// Edition name, then CalcMode, then the fixed part, under the root folder: with CalcMode 2,
// "MogiKekka.csv" becomes the edition name followed by "2MogiKekka.csv".
QString ResultPath(const ProgramState &state, const QString &fixedPart)
{
    const QString name = state.folders.EditionName + QString::number(state.barKind.CalcMode) + fixedPart;
    return ResolvePath(state.folders.RootFolder, name);
}

// Trunc of a value that must be finite: a division by zero ends the command
// with the platform's floating-point error, as any other statistic of no cases.
double IntPart(double x)
{
    if (!std::isfinite(x))
        throw PlatformError(QStringLiteral("数値が無限大または非数です"));
    return std::trunc(x);
}

// A percentage cut toward zero to one decimal: Trunc(gain x 1000 / price) x 0.1.
double TenthPercent(double gain, double price)
{
    // Truncation is toward zero for losses too: gain 37 at price 1000 gives 3.7, and gain -37
    // gives -3.7.
    return std::trunc(gain * 1000 / price) * 0.1;
}

}  // namespace

// ---- exits ----

ExitRule ExitRuleOf(const ProgramState &state)
{
    // The Walk copies this once at construction, so settings changed later do not move the exits
    // of a running walk.
    const CalcSettings &s = state.calcSettings;
    return ExitRule{s.HoldDays, s.ProfitPercent, s.StopPercent, s.StopMode, s.DisposalMode};
}

int32_t ProfitTarget(TradeSide side, int32_t entry, int32_t profitPercent)
{
    // Adding 0.99995 before truncating rounds a buy target up: entry 1003 at 5% is 1053.15, which
    // becomes 1054. A short's target is cut down instead: 1003 at 5% gives 952.
    if (side == TradeSide::Buy)
        return int32_t(std::trunc(entry * (1 + profitPercent / 100.0) + 0.99995));
    return int32_t(std::trunc(entry * (1 - profitPercent / 100.0)));
}

TradeExit FindExit(const CalcContext &ctx, TradeSide side, int32_t entry, int32_t target, int rows,
                   const ExitRule &rule)
{
    const bool buy = side == TradeSide::Buy;
    // Not rounded here: entry 1000 with a 3% stop gives 970 for a buy and 1030 for a short. Only
    // stop mode 1 rounds it, and only when it becomes the exit price.
    const double stopLevel = buy ? entry * (1 - rule.stopPercent / 100.0) : entry * (rule.stopPercent / 100.0 + 1);
    // Bar j is the j-th date after the sign date, and bar 1 is the entry bar, so the exit row is
    // also the number of bars held.
    for (int j = 1; j <= rows; ++j) {
        // A bar without a price (no record that day) neither takes the profit nor
        // stops; a buy's target needs only the high.
        const bool priced = ctx.open(j) > 1;
        // The target is tested before the stop, so a bar that reaches both is a success at the
        // target price.
        if (buy ? ctx.high(j) >= target : priced && ctx.low(j) <= target)
            return TradeExit{target, j};
        const bool stopped = priced && (buy ? stopLevel >= ctx.low(j) : ctx.high(j) >= stopLevel);
        if (stopped) {
            // Stop modes: 1 exits at the stop level, 2 at the bar's close, 3 at the next bar's
            // open. Any other value ignores the stop and leaves only the target and the holding
            // limit.
            if (rule.stopMode == QLatin1String("1"))
                return TradeExit{int32_t(RoundHalfAway(stopLevel)), j};
            if (rule.stopMode == QLatin1String("2"))
                return TradeExit{ctx.close(j), j};
            if (rule.stopMode == QLatin1String("3")) {
                if (j < rows)
                    return TradeExit{ctx.open(j + 1), j + 1};
                // On the last loaded bar the next open is unknown: a buy ends its
                // search there, a short still meets its holding limit.
                if (buy)
                    return TradeExit{};
            }
        }
        // Disposal 1 sells at the close of the holding-limit bar and disposal 2 at the next open.
        // That is why trade loads holdDays + 1 rows; any other disposal value lets the loop run
        // out and leaves the trade undetermined.
        if (j == rule.holdDays) {
            if (rule.disposalMode == QLatin1String("1"))
                return TradeExit{ctx.close(j), j};
            if (rule.disposalMode == QLatin1String("2"))
                return TradeExit{ctx.open(j + 1), j + 1};
        }
    }
    // No exit within the loaded rows; book counts the trade as undetermined.
    return TradeExit{};
}

// ---- the runs ----

namespace {

enum class Result { Success, Failure, Undetermined };

// The slots a trade holds on every date it is open, and (system model) the
// profit realised on each date.
class OverlapTable {
public:
    // Two rows more than there are dates, so pos + 1 of the last date is still inside the table.
    // held treats rows beyond the table as holding nothing, while realised throws
    // std::out_of_range there.
    explicit OverlapTable(int rows) : slots_(size_t(rows + 2)), counts_(size_t(rows + 2), 0), realised_(size_t(rows + 2), 0) {}

    int held(int row) const { return row < int(counts_.size()) ? counts_[size_t(row)] : 0; }
    // System model: the profit booked on a date; run sums these into the cash available on each
    // date.
    int64_t &realised(int row) { return realised_.at(size_t(row)); }

    // Marks rows from..to in the first slot free on `from`; a trade that finds
    // none is booked without a mark.
    void mark(int from, int to)
    {
        to = std::min(to, int(slots_.size()) - 1);
        if (from > to)
            return;
        const Slots &first = slots_[size_t(from)];
        int slot = 0;
        // The slot is chosen by the first row alone; on a later row where that slot is already
        // held, the mark is skipped and that row's count stays as it was.
        while (slot < kOverlapSlots && first[size_t(slot)])
            ++slot;
        if (slot == kOverlapSlots)
            return;
        for (int r = from; r <= to; ++r) {
            if (!slots_[size_t(r)][size_t(slot)]) {
                slots_[size_t(r)][size_t(slot)] = true;
                ++counts_[size_t(r)];
            }
        }
    }
    // The most slots held on any date up to lastRow, which the summary reports as the buy overlap.
    int largest(int lastRow) const
    {
        int most = 0;
        for (int r = 1; r <= lastRow && r < int(counts_.size()); ++r)
            most = std::max(most, counts_[size_t(r)]);
        return most;
    }

private:
    using Slots = std::array<bool, kOverlapSlots>;
    std::vector<Slots> slots_;
    std::vector<int> counts_;
    std::vector<int64_t> realised_;
};

using Totals = SimulationTotals;
using MemoBlocks = SimulationMemo;

// For a YYYYMMDD date, its MMDD part.
QString MonthDay(const QString &date)
{
    return date.mid(4, 4);
}

// One entered trade, as its line shows it.
struct TradeView {
    int number = 0;
    QString signDate, code, name, entryDate, exitDate;
    // shown is the exit price, or the target when the trade is undetermined.
    int32_t sign = 0, entry = 0, shown = 0, target = 0;
    QString difference, percent;
    double capital = 0;
    int bars = 0;
};

QString OrdinaryLine(const TradeView &t)
{
    const QString sep = QStringLiteral(" ,");
    // Fields are joined by " ,", the name is padded to 17 full-width columns, numbers are
    // left-justified to fixed widths, and the capital is cut to one decimal (103.47 shows as
    // 103.4).
    return QString::number(t.number) + sep + t.signDate + sep + t.code + sep + t.name +
           FullWidthPadding(t.name, 17) + QLatin1Char(',') + QString::number(t.sign) + sep + t.entryDate +
           sep + QString::number(t.entry).leftJustified(8) + QLatin1Char(',') + t.exitDate + sep +
           QString::number(t.shown).leftJustified(6) + QLatin1Char(',') + t.difference.leftJustified(6) + QLatin1Char(',') +
           t.percent.leftJustified(6) + QLatin1Char(',') + GeneralForm(std::trunc(t.capital * 10) * 0.1).leftJustified(10) +
           QLatin1Char(',') + QString::number(t.bars);
}

QString PostLine(const TradeView &t, TradeSide side, SimModel model, double investment)
{
    const QString blank = QStringLiteral("　");
    QString line = MonthDay(t.signDate) + blank + t.name.left(3) + t.code + blank;
    const double gain = side == TradeSide::Buy ? t.shown - t.entry : t.entry - t.shown;
    // Profit in 万円 on the investment: entry 1000, shown 1050 and investment 100 give Trunc(50 × 10
    // × 100 / 1000) × 0.1 = 5.0.
    const QString profit = GeneralForm(std::trunc(gain * 10 * investment / t.entry) * 0.1);
    if (side == TradeSide::Buy) {
        line += QStringLiteral("買値") + QString::number(t.entry) + blank + QStringLiteral("売日") + MonthDay(t.exitDate) +
                QStringLiteral("売値") + QString::number(t.shown);
        if (model == SimModel::FixedAmount) {
            // The failure mark compares with the target, not the entry that decides success in the
            // fixed-amount model.
            if (t.shown < t.target)
                line += QStringLiteral("失敗");
        } else {
            line += blank + QStringLiteral("損益") + profit + QStringLiteral("万円");
            if (t.shown < t.target)
                line += QStringLiteral("失");
        }
    } else {
        line += QStringLiteral("売値") + QString::number(t.entry) + blank + QStringLiteral("買日") + MonthDay(t.exitDate);
        if (model == SimModel::FixedAmount) {
            line += QStringLiteral(" 買値") + QString::number(t.shown);
            if (t.shown > t.target)
                line += QStringLiteral("失敗");
        } else {
            line += QStringLiteral("買値") + QString::number(t.shown) + blank + QStringLiteral("損益") + profit +
                    QStringLiteral("万円");
            if (t.shown > t.target)
                line += QStringLiteral("失");
        }
    }
    return line;
}

}  // namespace

QStringList SimulationSummary(const ProgramState &state, SimModel model, const SimulationTotals &t, int overlap)
{
    const CalcSettings &s = state.calcSettings;
    const double P = s.SimPrincipal;
    // Zero counts become 1 wherever they would divide, so a run with no successes or no failures
    // still yields averages.
    const int kk = t.k == 0 ? 1 : t.k;
    const int ll = t.l == 0 ? 1 : t.l;
    const bool system = model == SimModel::System;
    // Fixed amount: 6 successes, 3 failures and 1 undetermined give a win rate of 600 / 10 = 60.0;
    // the system model leaves undetermined trades out and divides by 9.
    const int perTrade = system ? kk + t.l : kk + ll;
    const int winDivisor = system ? kk + t.l : kk + ll + t.u;
    QStringList lines;
    lines << state.folders.EditionName + QStringLiteral("  kaiG=") + QString::number(state.barKind.CalcMode) +
                 QStringLiteral("  UsedSign=") + QString::number(s.UsableSignHigh);
    lines << QStringLiteral("日数,利益,損切:=%1,%2,%3").arg(s.HoldDays).arg(s.ProfitPercent).arg(s.StopPercent);
    lines << QStringLiteral("損切（当日％[1]、当日引け値[2]、翌日寄り[3]）") + s.StopMode;
    lines << QStringLiteral("処分（当日引け値[1]、翌日寄り[2])") + s.DisposalMode;
    // The capital ratio throws when the principal is 0. The per-trade rate is truncated to two
    // decimals: W + F = 24 over 9 trades gives 2400 / 9 → 266 → 2.66.
    lines << QStringLiteral("元金") + GeneralForm(P) + QStringLiteral("万円  　現金") + GeneralForm(IntPart(t.capital)) +
                 QStringLiteral("万円　  資産倍率") + GeneralForm(IntPart(t.capital / P)) +
                 QStringLiteral("倍　  1回の利益率") + GeneralForm(IntPart((t.W + t.F) * 100 / perTrade) / 100) +
                 QStringLiteral("%");
    lines << QStringLiteral("成功回数 ") + QString::number(t.k) + QStringLiteral("  成功率計 ") + GeneralForm(IntPart(t.W)) +
                 QStringLiteral("  平均利益率 ") + FloatToDecimals(2, t.W / kk) + QStringLiteral("  勝率") +
                 FloatToDecimals(1, double(t.k) * 100 / winDivisor) + QStringLiteral("　平均日数") +
                 FloatToDecimals(1, double(t.bars) / kk);
    lines << QStringLiteral("失敗回数 ") + QString::number(t.l) + QStringLiteral("  失敗率計") + GeneralForm(IntPart(t.F)) +
                 QStringLiteral("  平均損失率") + FloatToDecimals(2, t.F / ll) + QStringLiteral("  負率") +
                 FloatToDecimals(1, double(t.l) * 100 / (kk + t.l));
    lines << QStringLiteral("未定 ") + QString::number(t.u) +
                 QStringLiteral("  未定は日数が来ていない場合です。今後損失になる可能性が大です。");
    lines << QStringLiteral("買い重なり　") + QString::number(overlap);
    return lines;
}

namespace {

// The date walk of one run over its list, then (once the sorted list has taken
// its place) the summary and the result file.
class Walk {
public:
    Walk(ProgramState &state, const SimulationRequest &request, const CandidateList &list,
         const SimulationOptions &options)
        : state_(state), s_(state.calcSettings), req_(request), list_(list),
          memo_(request.model == SimModel::System && request.side == TradeSide::Sell ? 500 : 200, options),
          overlap_(state.dates.DateCount), rule_(ExitRuleOf(state)), positions_(PriorityPositions(state.priority)),
          usable_(DialogUsableSigns(state))
    {
        // Capital starts at the principal, and every booked percentage is added to it.
        totals_.capital = s_.SimPrincipal;
    }

    // False when the host's stop ended it: the memo says so.
    bool run()
    {
        SimulationOutcome &outcome = outcome_;
        outcome.ran = true;
        Host &host = *state_.host;
        const DateList &d = state_.dates;
        const QString &first = state_.settings.StartDateText;
        const QString &last = state_.settings.TodayText;
        // The range of list lines that falls between the start date and today; walkDate keeps
        // narrowing it.
        ListPeriod period = FindListPeriod(list_, first, last, 2, &host);
        start_ = period.start;
        end_ = period.end;
        if (req_.model == SimModel::System) {
            // System model: the principal is booked on date 1, so the running sum is the cash on
            // hand; a margin account triples what it can buy.
            overlap_.realised(1) = int64_t(IntPart(s_.SimPrincipal));
            s_.SimLeverage = s_.SimMarginOn == 1 ? 3 : 1;
        }
        int64_t realised = 0;
        for (int pos = 1; pos <= d.DateCount; ++pos) {
            // The sum also takes dates outside the range, so profits booked before the start date
            // still count.
            realised += overlap_.realised(pos);
            const QString &date = d.DateTexts[pos];
            if (date < first || date > last)
                continue;
            // Enter only while cash × leverage / investment − 1 is at least the number of trades
            // held on the entry date. Cash 300, leverage 1, investment 100 give 2, so a third
            // concurrent trade is still taken but a fourth is not.
            if (req_.model == SimModel::System &&
                !(double(realised) * s_.SimLeverage / s_.SimInvestment - 1 >= overlap_.held(pos + 1)))
                continue;
            walkDate(pos);
            // The stop is checked only after a date that was actually walked.
            if (host.stopRequested()) {
                outcome.stopped = true;
                break;
            }
        }
        outcome.trades = int(memo_.trades().size());
        outcome.skipped = skipped_;
        if (outcome.stopped) {
            memo_.add(QStringList{kSimulationStopped});
            outcome.memo = memo_.lines();
        }
        return !outcome.stopped;
    }

    // After a walk that ended: the summary, the result file and the memo shown.
    void finish()
    {
        SimulationOutcome &outcome = outcome_;
        const DateList &d = state_.dates;
        // Closes the trade block before the summary goes in, and the summary's overlap covers
        // every date.
        memo_.endTrades();
        memo_.add(SimulationSummary(state_, req_.model, totals_, overlap_.largest(d.DateCount)));
        const QStringList kept = memo_.lines();
        WriteCp932Lines(ResultPath(state_, req_.side == TradeSide::Buy ? QStringLiteral("MogiKekka.csv")
                                                                        : QStringLiteral("MogiUriKekka.csv")),
                        kept);
        outcome.memo = kept;
        if (s_.SimPostMode == 1) {
            QStringList post;
            const QStringList &trades = memo_.trades();
            for (qsizetype n = trades.size() - 1; n >= 0; --n)
                post.append(trades[n]);
            // Post mode shows the trades newest first, followed by the last nine kept lines, as
            // many as SimulationSummary returns.
            post += kept.mid(kept.size() - 9);
            outcome.memo = post;
        }
        if (!skipped_.isEmpty())
            state_.host->message(SkippedStocksMessage(skipped_));
    }

    const SimulationOutcome &outcome() const { return outcome_; }

private:
    bool acceptable(int32_t sign) const
    {
        // A sign must have a position in the priority table and be usable in the dialog.
        return positions_.contains(sign) && usable_.contains(sign);
    }

    void walkDate(int pos)
    {
        const DateList &d = state_.dates;
        const ListDate date(d.DateTexts[pos]);
        candidates_.clear();
        // Collects the lines dated on this date. The first later line with a full eight-character
        // date ends the scan and moves start_, so the next date's scan starts there rather than at
        // the top of the list.
        for (int n = start_ + 1; n <= end_ + 1 && n < list_.count(); ++n) {
            const int order = list_.compareDate(n, date);
            if (order == 0) {
                candidates_.push_back(n);
            } else if (order > 0 && list_.hasEightCharacterDate(n)) {
                start_ = n - 1;
                break;
            }
        }
        if (candidates_.empty())
            return;
        const int n = int(candidates_.size());
        const int nth = std::max(1, s_.NthSign);
        int c = n < nth ? 1 : n - nth + 1;
        while (c >= 1 && !acceptable(list_.lines[size_t(candidates_[size_t(c - 1)])].sign))
            --c;
        if (c < 1)
            return;
        const CandidateLine &chosen = list_.lines[size_t(candidates_[size_t(c - 1)])];
        if (chosen.entry <= 0)
            return;
        // System model: the date is skipped unless SimInvestment × 100 exceeds the list's entry
        // price.
        if (req_.model == SimModel::System && !(s_.SimInvestment * 100 > chosen.entry))
            return;
        trade(pos, chosen);
    }

    void trade(int pos, const CandidateLine &chosen)
    {
        const DateList &d = state_.dates;
        const bool buy = req_.side == TradeSide::Buy;
        // One row beyond the holding limit lets a stop or disposal at the next open read its bar;
        // on the last date, rows is 0.
        const int rows = std::min(d.DateCount - pos, rule_.holdDays + 1);
        // A short sale takes its number before it looks at the bar it enters on.
        if (!buy)
            ++number_;
        if (rows < 1)
            return;
        // The stock is named in the message finish shows; a short on this path has already used up
        // its number.
        if (LoadStockBarsFrom(state_, ctx_, chosen.stock, pos, rows) == 0) {
            skipped_.append(QStringLiteral("%1:%2").arg(chosen.stock).arg(state_.registered.StockCodes.value(chosen.stock)));
            return;
        }
        // A bar of zeros (no record that day) has no price to enter at: no trade,
        // but the stock's bars were read, so it is not named as skipped.
        if (ctx_.open(1) <= 0)
            return;
        if (buy)
            ++number_;
        const int32_t entry = ctx_.open(1);
        const int32_t target = ProfitTarget(req_.side, entry, rule_.profitPercent);
        const TradeExit exit = FindExit(ctx_, req_.side, entry, target, rows, rule_);
        book(pos, chosen, entry, target, exit, rows);
        // Lets the host update and register a stop request after each booked trade.
        state_.host->processEvents();
    }

    void book(int pos, const CandidateLine &chosen, int32_t entry, int32_t target, const TradeExit &exit, int rows)
    {
        const DateList &d = state_.dates;
        const bool buy = req_.side == TradeSide::Buy;
        const bool system = req_.model == SimModel::System;
        int32_t price = exit.price;
        int exitPos = pos + exit.row;
        Result result;
        // With no exit, the trade is held to the last loaded date at its entry price, so gain is
        // 0.
        if (price <= 0) {
            result = Result::Undetermined;
            price = entry;
            exitPos = pos + rows;
        } else if (system) {
            // The system model counts a success only when the exit reaches the target; the
            // fixed-amount model counts a buy exit at or above the entry, or a short exit below
            // it.
            result = (buy ? price >= target : price <= target) ? Result::Success : Result::Failure;
        } else {
            result = (buy ? price >= entry : price < entry) ? Result::Success : Result::Failure;
        }
        // The gain per share in the trade's favour.
        const double gain = buy ? double(price) - entry : double(entry) - price;
        // The fixed-amount model takes one yen off the gain first: a buy sold at its entry of 1000
        // is a success booked at −0.1. An undetermined trade also adds this to capital: −0.1 at
        // entry 1000, and 0 at any entry above 1000.
        const double booked = system ? TenthPercent(gain, entry) : TenthPercent(gain - 1, entry);
        switch (result) {
        case Result::Success:
            ++totals_.k;
            totals_.W += booked;
            break;
        case Result::Failure:
            ++totals_.l;
            totals_.F += booked;
            break;
        case Result::Undetermined:
            ++totals_.u;
            break;
        }
        if (system && result != Result::Undetermined)
            overlap_.realised(exitPos) += int64_t(std::trunc(gain * 100 / entry));
        totals_.capital += booked;

        TradeView t;
        t.number = number_;
        t.signDate = d.DateTexts[pos];
        t.code = state_.registered.StockCodes.value(chosen.stock);
        t.name = state_.registered.StockNames.value(chosen.stock);
        t.sign = chosen.sign;
        t.entryDate = d.DateTexts.value(pos + 1);
        t.entry = entry;
        t.target = target;
        t.capital = totals_.capital;
        const bool undetermined = result == Result::Undetermined;
        t.shown = undetermined ? target : price;
        t.bars = undetermined ? kUndeterminedBars : exitPos - pos;
        if (undetermined) {
            t.exitDate = kNoExitDate;
        } else {
            t.exitDate = d.DateTexts.value(exitPos);
            // A fixed-amount buy sold on the current day says so.
            if (buy && !system && t.exitDate == d.DateTexts.value(d.CurDay))
                t.exitDate = QStringLiteral("++") + MonthDay(t.exitDate) + QStringLiteral("++");
        }
        const double gainShown = system ? gain : gain - 1;
        t.difference = undetermined ? QStringLiteral("0") : QString::number(int64_t(gainShown));
        // The fixed-amount model shows the booked percentage. The system model takes one yen off
        // the gain: a buy shows a percentage, while a short shows an amount on the investment, as
        // PostLine computes it.
        if (!system)
            t.percent = GeneralForm(booked);
        else if (buy)
            t.percent = GeneralForm(TenthPercent(gain - 1, entry));
        else
            t.percent = GeneralForm(std::trunc((gain - 1) * 10 * s_.SimInvestment / entry) * 0.1);

        QString line = s_.SimPostMode == 1 ? PostLine(t, req_.side, req_.model, s_.SimInvestment) : OrdinaryLine(t);
        // Trades of kLongHold bars or more get a trailing dot. Every other trade adds its bars to
        // the total, failures and undetermined trades (0) included.
        if (t.bars >= kLongHold)
            line += QLatin1Char('.');
        else
            totals_.bars += t.bars;
        memo_.trade(line);
        // Holds a slot from the entry date through the exit date, or through the last loaded date
        // when undetermined.
        overlap_.mark(pos + 1, exitPos);
    }

    ProgramState &state_;
    CalcSettings &s_;
    const SimulationRequest req_;
    const CandidateList &list_;
    MemoBlocks memo_;
    OverlapTable overlap_;
    const ExitRule rule_;
    const QHash<int32_t, int> positions_;
    const UsableSigns usable_;
    CalcContext ctx_;
    std::vector<int> candidates_;
    Totals totals_;
    QStringList skipped_;
    int number_ = 0;
    // start_ is the list index just before the next scan, and end_ + 1 is the last index any scan
    // reads; both come from FindListPeriod in run.
    int start_ = -1, end_ = 0;
    SimulationOutcome outcome_;
};

}  // namespace

SimulationOutcome RunSimulation(ProgramState &state, const SimulationRequest &request,
                                const SimulationOptions &options)
{
    // Checks the verification list of the side before anything runs.
    RequireVerificationList(state, request.side);
    std::optional<Walk> walk;
    CandidateRun run;
    run.side = request.side;
    run.tieBreak = CandidateTieBreak::Turnover;
    run.usable = DialogUsableSigns(state);
    run.progress = options.progress;
    // The Walk is built only once the sorted list exists; finish and the outcome both read that
    // Walk.
    run.walk = [&](const CandidateList &list) { return walk.emplace(state, request, list, options).run(); };
    run.finish = [&] { walk->finish(); };
    const CandidateRunEnd end = RunOverCandidateList(state, VerificationListPath(state, request.side), run);
    return RunOutcome<SimulationOutcome>(end, options, [&] { return walk->outcome(); });
}

SimulationOutcome RunSimulationCommand(ProgramState &state, const SimulationRequest &request,
                                       const std::function<void()> &askDialog, const SimulationOptions &options)
{
    CalcSettings &s = state.calcSettings;
    struct RunModeBack {
        CalcSettings &s;
        // Puts SimRunMode back to 0 on every return, including a throw or a refused dialog.
        ~RunModeBack() { s.SimRunMode = 0; }
    } back{s};
    // Only on first use: a 123-bar holding limit and a 5% profit target.
    if (s.SimFirstUse == 0) {
        s.HoldDays = 123;
        s.ProfitPercent = 5;
        s.SimFirstUse = 1;
    }
    const bool system = request.model == SimModel::System;
    // Run mode 3 for the system model, 2 for fixed amount. The system model forces post mode, and
    // a system buy turns margin on.
    s.SimRunMode = system ? 3 : 2;
    s.AssetMultiple = 1;
    if (system) {
        s.SimPostMode = 1;
        if (request.side == TradeSide::Buy)
            s.SimMarginOn = 1;
    }
    // The dialog must set the result to "0" for the run to go ahead; any other value returns an
    // empty outcome.
    s.SimDialogResult = QStringLiteral("1");
    askDialog();
    if (s.SimDialogResult != QLatin1String("0"))
        return SimulationOutcome{};
    SimulationOutcome outcome;
    const auto part = [&] { outcome = RunSimulation(state, request, options); };
    // A runner, when given, decides how the run is executed; otherwise it runs here.
    if (options.runner)
        options.runner(part);
    else
        part();
    return outcome;
}

}  // namespace tilm
