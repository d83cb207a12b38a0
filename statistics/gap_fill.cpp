// 窓埋め: the price gaps of every stock (or of one) and how soon a later bar
// closed each of them.
//
// An unfilled gap would have its search run to the end of the history, so each
// stock with a gap gets range-minimum tables of its lows and range-maximum tables
// of its highs: the first bar that fills a gap is then found by descending the
// tables' powers of two, in O(log n) per gap.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tilm {

namespace {

// Rows of the table: 0 the gaps, 1 the filled ones (column 2: the bars to fill).
constexpr int kGaps = 0, kFilled = 1;

// Bars of a year by bar kind.
constexpr int kDailyBarsPerYear = 246;
constexpr int kWeeklyBarsPerYear = 52;

// The lowest lows (or highest highs) of the rows from..to, by power-of-two spans:
// level k holds the extreme of rows i..i + 2^k - 1.
class SpanExtremes {
public:
    SpanExtremes(const CalcContext &c, int from, int to, bool lows) : from_(from), to_(to), lows_(lows)
    {
        const int n = to - from + 1;
        if (n <= 0)
            return;
        levels_.emplace_back(size_t(n));
        for (int i = 0; i < n; ++i)
            levels_[0][size_t(i)] = lows ? c.low(from + i) : c.high(from + i);
        for (int span = 1; 2 * span <= n; span *= 2) {
            const std::vector<int32_t> &below = levels_.back();
            std::vector<int32_t> level(size_t(n - 2 * span + 1));
            for (size_t i = 0; i < level.size(); ++i)
                level[i] = lows ? std::min(below[i], below[i + size_t(span)]) : std::max(below[i], below[i + size_t(span)]);
            levels_.push_back(std::move(level));
        }
    }

    // The first row from `start` on whose low is at or below `edge` (whose high is
    // at or above it); 0 when there is none up to the last row.
    int firstReaching(int start, int32_t edge) const
    {
        int p = start;
        for (int k = int(levels_.size()) - 1; k >= 0; --k) {
            const int span = 1 << k;
            if (p + span - 1 > to_)
                continue;
            const int32_t extreme = levels_[size_t(k)][size_t(p - from_)];
            if (lows_ ? extreme > edge : extreme < edge)
                p += span;
        }
        return p <= to_ ? p : 0;
    }

private:
    int from_, to_;
    bool lows_;
    std::vector<std::vector<int32_t>> levels_;
};

}  // namespace

void GapFill(StudyRun &run)
{
    ReadNumber(run.edit1);  // a text that is not a number ends the study here
    if (run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("全銘柄の時、2年前までのチェックでは　0.002　 のように入力してください。"));
        return;
    }
    run.memo.clear();
    run.processEvents();

    // A text above "1000" (compared as text: "5" is) names one stock; a smaller
    // one (0.00Y) asks for every stock, up to Y years before the last bar.
    std::vector<StockChoice> stocks;
    const bool one = QString::compare(run.edit1, QStringLiteral("1000")) > 0;
    TypedFraction years;  // Y = the number x 1000
    if (one) {
        const int entry = FindStockEntry(run.state, run.edit1, 1, run.stockCount() - 1);
        if (entry == 0) {
            run.append(QStringLiteral("0か株価コードをEditに入力してください。"));
            return;
        }
        stocks = {run.entry(entry)};
    } else {
        years = ReadTypedFraction(run.edit1);
        years.numerator *= 1000;
        stocks = run.rowStocks();
    }
    const int mode = run.state.barKind.CalcMode;
    const bool daily = mode >= 1;
    const int curDay = run.state.dates.DateCount;
    // last = Trunc(CurDay - Y x bars a year), exactly: CurDay less the ceiling of
    // Y x bars when that stays positive, and below 2 exactly when the cut value is.
    const __int128 span = years.numerator * (daily ? kDailyBarsPerYear : kWeeklyBarsPerYear);
    const __int128 spanCeiling = span >= 0 ? (span + years.scale - 1) / years.scale : span / years.scale;
    // A negative Y reaches no further than the last loaded bar.
    const int last = int(std::min<__int128>(curDay, __int128(curDay) - spanCeiling));
    const auto progress = [&run](const StockChoice &stock, int) {
        run.memo.replaceFirstLine(run.barWord() + QStringLiteral("足の窓埋めの検証結果  ") + QString::number(stock.entry));
    };
    if (last < 2) {
        if (!stocks.empty())
            run.eachStock({stocks.front()}, [](const StockBars &, StockEvents &) {}, progress);
        run.append(QStringLiteral("1983年以前の株価データはありません。"));
        return;
    }

    run.table.zero(0, 12);
    run.eachStock(
        stocks,
        [one, last](const StockBars &b, StockEvents &out) {
            const CalcContext &c = b.ctx;
            // The last loaded bar takes no part in the search.
            const int searchEnd = b.lastBar - 1;
            std::optional<SpanExtremes> lows, highs;
            for (int j = 2; j <= last; ++j) {
                const int32_t before = c.high(j - 1);
                const bool up = before > 0 && before < c.low(j);
                const bool down = before > 0 && c.high(j) < c.low(j - 1);
                if (!up && !down)
                    continue;
                out.count(kGaps);
                if (j + 1 > searchEnd)
                    continue;  // a gap on one of the last two bars: counted, not searched
                const int32_t edge = up ? before : c.low(j - 1);
                std::optional<SpanExtremes> &extremes = up ? lows : highs;
                if (!extremes)
                    extremes.emplace(c, 1, searchEnd, up);
                const int filler = extremes->firstReaching(j + 1, edge);
                if (filler > 0) {
                    out.count(kFilled);
                    out.add(kFilled, 2, double(filler - j));
                } else if (one) {
                    out.line(c.date(j) + QLatin1Char(',') + QString::number(edge));
                }
            }
        },
        progress);

    const StatTable &t = run.table;
    const double gaps = t.at(kGaps, 1);
    const double filled = t.at(kFilled, 1);
    run.append(one ? run.edit1 + QStringLiteral("の窓埋めの状況を調べました。")
                   : NumberText(double(years.numerator) / double(years.scale)) + QStringLiteral("年前までの窓の窓埋めの状況を調べました。"));
    run.append(QStringLiteral("窓空き数=") + NumberText(gaps) + QStringLiteral("  成功数=") + NumberText(filled));
    run.append(QStringLiteral(" 成功率=") + CutRate(filled, gaps) +
               (daily ? QStringLiteral("％ 平均日数=") : QStringLiteral("％ 平均週数=")) +
               FirstFourText(CheckedDivide(t.at(kFilled, 2), filled)));
}

}  // namespace tilm
