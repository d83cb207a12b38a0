// Run lengths: stretches of consecutive bars that each pass one test, counted by
// length over every stock (or one), with the stock and date of the longest run.
// One walk serves the four studies; each gives its test, its histogram rows, its
// record rule and its texts.
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace tilm {

namespace {

// Which date a run's record shows.
enum class RecordDate {
    None,       // no record is kept
    EndingBar,  // the bar that ended the run (the last bar when the run reached it)
    LastOfRun,  // the run's own last bar
};

struct RunLengthStudy {
    // The histogram's rows 1..longest, and the row of the longer runs.
    int longest;
    int longerRow;
    RecordDate record;
    // Runs longer than 50 bars are named in the memo as they are found.
    bool namesLongRuns;
    // Only with a run of one bar is the histogram written (the end line always is).
    bool needsRunOfOne;
    const char *scanning, *heading, *lengthWord, *longerLine;
};

using BarTest = std::function<bool(const PriceLimits &limits, const CalcContext &c, int i)>;

// The longest run of one stock, the first of equally long ones.
struct Record {
    int length = 0;
    QString date;
};

void RunLengths(StudyRun &run, const RunLengthStudy &study, const BarTest &starts, const BarTest &continues)
{
    const std::optional<FieldStocks> field = StocksOfField(run, QStringLiteral("0か株価コードをEditに入力してください。"));
    if (!field)
        return;
    run.table.zero(0, 100);
    const PriceLimits limits = run.state.limits;
    const RegisteredList &registered = run.state.registered;
    // Per entry, written by the one worker that loads it.
    std::vector<Record> records(size_t(run.stockCount()) + 1);
    const QString bar = run.barWord();
    run.eachStock(
        field->stocks,
        [&](const StockBars &b, StockEvents &out) {
            const CalcContext &c = b.ctx;
            const int n = b.lastBar;
            Record &best = records[size_t(b.entry)];
            int i = 1;
            while (i <= n - 1) {
                if (!starts(limits, c, i)) {
                    ++i;
                    continue;
                }
                int length = 1;
                int k = i + 1;  // the bar that ends the run, or n + 1 when the run reaches the last bar
                while (k <= n && continues(limits, c, k)) {
                    ++length;
                    ++k;
                }
                const int ending = std::min(k, n);
                const int counted = std::min(length, study.longest + 1);
                out.count(counted > study.longest ? study.longerRow : counted);
                if (study.record != RecordDate::None && counted > best.length)
                    best = {counted, c.date(study.record == RecordDate::EndingBar ? ending : k - 1)};
                if (study.namesLongRuns && length > 50)
                    out.line(registered.StockGifs.value(b.entry) + QLatin1Char(' ') + b.name + QLatin1Char(' ') + c.date(ending));
                i = k + 1;  // the bar that ended the run starts none
            }
        },
        [&run, &study, bar](const StockChoice &stock, int) {
            run.memo.clear();
            run.processEvents();
            run.append(bar + QString::fromUtf8(study.scanning) + QString::number(stock.entry));
        });

    const StatTable &t = run.table;
    if (!study.needsRunOfOne || t.at(1, 1) > 0) {
        run.memo.clear();
        const QString label = field->all() ? QStringLiteral("全て") : field->codeText;
        QStringList lines{label + QStringLiteral("の銘柄の") + bar + QString::fromUtf8(study.heading)};
        for (int length = 1; length <= study.longest; ++length)
            lines.append(QString::number(length) + QString::fromUtf8(study.lengthWord) + NumberText(t.at(length, 1)) +
                         QStringLiteral(" 回ありました。"));
        lines.append(QString::fromUtf8(study.longerLine) + NumberText(t.at(study.longerRow, 1)) + QStringLiteral(" 回ありました。"));
        // The longest run over the stocks in list order; with no run at all there is no record line.
        int holder = 0;
        Record record;
        for (const StockChoice &stock : field->stocks) {
            if (records[size_t(stock.entry)].length > record.length) {
                record = records[size_t(stock.entry)];
                holder = stock.entry;
            }
        }
        if (holder > 0)
            lines.append(registered.StockGifs.value(holder) + QLatin1Char(' ') + registered.StockNames.value(holder) +
                         QLatin1Char(' ') + record.date);
        run.append(lines);
    }
    run.append(QStringLiteral("検索終了"));
}

bool Traded(const CalcContext &c, int i) { return c.volume(i) > 0; }

// At least the limit price over the previous bar's open.
bool ClosesAtLimitOverOpen(const PriceLimits &limits, const CalcContext &c, int i)
{
    return c.close(i) >= int64_t(c.open(i - 1)) + PriceLimitWidth(limits, c.open(i - 1));
}

}  // namespace

void UpCandleRuns(StudyRun &run)
{
    const BarTest up = [](const PriceLimits &, const CalcContext &c, int i) { return Traded(c, i) && c.close(i) > c.open(i); };
    RunLengths(run,
               {50, 51, RecordDate::EndingBar, false, false, "足で陽線記録を調べます。", "足での連続陽線記録を調べました。",
                "回連続の陽線は ", "50回以上連続の陽線は "},
               up, up);
}

void RiseRuns(StudyRun &run)
{
    // The first loaded bar is compared with the empty row before it (close 0).
    const BarTest rise = [](const PriceLimits &, const CalcContext &c, int i) {
        return Traded(c, i) && c.close(i) > c.close(i - 1);
    };
    RunLengths(run,
               {50, 51, RecordDate::EndingBar, false, false, "足で連勝記録を調べます。", "足での連勝記録を調べました。", "回連続の上げは ",
                "50回以上連続の上げは "},
               rise, rise);
}

void LimitUpRuns(StudyRun &run)
{
    RunLengths(run,
               {12, 0, RecordDate::None, false, true, "足で連続S高の数を調べます。", "足での連続S高の数を調べました。", "回連続のS高は ",
                "13回以上連続のS高は "},
               [](const PriceLimits &limits, const CalcContext &c, int i) {
                   return c.open(i - 1) > 0 && ClosesAtLimitOverOpen(limits, c, i);
               },
               ClosesAtLimitOverOpen);
}

void FarAboveAverageRuns(StudyRun &run)
{
    // close >= 1.3 x the 26-bar average, in integers.
    const BarTest far = [](const PriceLimits &, const CalcContext &c, int i) {
        return Traded(c, i) && c.MA26(i) > 0 && int64_t(c.close(i)) * 10 >= int64_t(c.MA26(i)) * 13;
    };
    RunLengths(run,
               {50, 51, RecordDate::LastOfRun, true, false, "足で26線3割超えの記録を調べます。", "足で26線3割超えの記録を調べました。",
                "回連続は ", "50回以上は "},
               far, far);
}

}  // namespace tilm
