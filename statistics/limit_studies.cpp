// Bars that closed at the daily price limit (ストップ高): what the next bar did
// after a fresh limit-up close, by its opening, and the stocks whose latest bar
// is their first limit-up close since their sideways line last fell.
#include "core/calc_context.h"
#include "core/price_limits.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <functional>

namespace tilm {

namespace {

// The limit price over the previous close.
int64_t LimitPrice(const PriceLimits &limits, const CalcContext &c, int j)
{
    return int64_t(c.close(j - 1)) + PriceLimitWidth(limits, c.close(j - 1));
}
bool IsExactLimitClose(const PriceLimits &limits, const CalcContext &c, int j)
{
    return c.close(j) == LimitPrice(limits, c, j);
}
bool IsLimitCloseAtLeast(const PriceLimits &limits, const CalcContext &c, int j)
{
    return c.close(j) >= LimitPrice(limits, c, j);
}

struct LimitNextBarTexts {
    const char *opening;
    const char *heading;
    bool clearsForReport;  // the report replaces the opening line (else goes under it)
    const char *closing;
};

using LimitPattern = std::function<bool(const PriceLimits &limits, const CalcContext &c, int j)>;

constexpr OpeningGroupTexts kNextBarTexts{"翌日陽線は ", "翌日陰線は ", "翌日同値は ", "翌日同値は ", "円",
                                          "翌日高は ", "翌日安は ", "翌日同値は ", true};

// The bar after each fresh limit-up close that the pattern takes, by whether it
// opened at or above the limit close (高寄り) or below it (安寄り). The report
// needs a 高寄り case.
void LimitNextBar(StudyRun &run, const LimitNextBarTexts &texts, const LimitPattern &pattern)
{
    run.memo.clear();
    run.processEvents();
    run.append(QString::fromUtf8(texts.opening));
    run.table.zero(0, 12);
    const PriceLimits limits = run.state.limits;
    run.eachStock([&pattern, limits](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int j = 3; j <= b.lastBar - 1; ++j) {
            // A second limit-up close in a row is not fresh.
            if (pattern(limits, c, j) && IsExactLimitClose(limits, c, j) && !IsLimitCloseAtLeast(limits, c, j - 1) &&
                c.volume(j + 1) >= 0)
                CountOpeningGroup(out, c, j, 1, false);
        }
    });
    if (run.table.at(0, 1) > 0) {
        if (texts.clearsForReport)
            run.memo.clear();
        QStringList lines{QString::fromUtf8(texts.heading), QStringLiteral("前日がストップ高の時は計算に入れていません。"),
                          QStringLiteral("  ")};
        lines += OpeningGroupLines(run.table, kNextBarTexts);
        run.append(lines);
    }
    run.append(QString::fromUtf8(texts.closing));
}

}  // namespace

void OnePriceLimitNextBar(StudyRun &run)
{
    LimitNextBar(run,
                 {"日足で寄引同値S高の翌日の陰陽を調べています。暫く時間がかかります。", "日足で寄引同値S高の翌日の陰陽を調べました。", true,
                  "検索終了"},
                 [](const PriceLimits &, const CalcContext &c, int j) {
                     // A traded day before, and one price from the open to the close (the low may dip).
                     return c.open(j - 1) > 0 && c.volume(j - 1) > 0 && c.open(j) == c.close(j) && c.high(j) == c.open(j);
                 });
}

void UpCandleLimitNextBar(StudyRun &run)
{
    const TypedFraction x = ReadTypedFraction(run.edit1);
    LimitNextBar(run,
                 {"日足で陽線S高の翌日の陰陽を調べています。暫く時間がかかります。", "日足で陽線S高の翌日の陰陽を調べました。", false,
                  "EDit1に0.1と入れると終値が始値の1.1倍以上の場合を計算します。"},
                 [x](const PriceLimits &, const CalcContext &c, int j) {
                     // close > open x (1 + x), in integers over the typed decimal.
                     return __int128(c.close(j)) * x.scale > __int128(c.open(j)) * (x.scale + x.numerator);
                 });
}

void TodaysFirstLimitUp(StudyRun &run)
{
    static constexpr int kBars = 100;
    // The walk back looks no further than this bar.
    static constexpr int kOldestBar = 50;
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足で今日出た１回目のS高の銘柄を調べます。"));
    run.lastBars = kBars;
    const int dateCount = run.state.dates.DateCount;
    if (dateCount < kBars) {
        run.host().message(FewerDatesMessage(kBars, dateCount));
        return;
    }
    const PriceLimits limits = run.state.limits;
    run.eachStock([limits](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        if (!IsLimitCloseAtLeast(limits, c, kBars))
            return;
        // Back while the sideways line does not rise going back (and stays above
        // 1): an earlier limit-up close there makes today's not the first.
        int32_t h = c.line(kBars);
        for (int f = kBars - 1; f >= kOldestBar; --f) {
            if (h <= 1 || c.line(f) > h)
                break;
            h = c.line(f);
            if (IsLimitCloseAtLeast(limits, c, f))
                return;
        }
        out.line(b.code + QLatin1Char(',') + b.name);
    });
    run.state.calc.CurBar = kBars;
    run.append(QStringLiteral("検索終了"));
}

}  // namespace tilm
