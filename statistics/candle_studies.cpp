// Candle patterns and what followed them: one counting walk, told by a pattern
// (its bars, its test and what it counts), serves every study below; each study
// then writes its own report from the same four rows of the table.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <algorithm>
#include <functional>

namespace tilm {

namespace {

// The table rows of a pattern count: 0 the matches, 1 up (column 2 the body
// sum), 2 unchanged, 3 down (column 2 the body sum); the count in column 1.
constexpr int kMatches = 0, kUp = 1, kSame = 2, kDown = 3;

// What a matching bar j counts.
enum class Outcome {
    NextCandle,         // bar j + 1's candle and body
    OwnCandle,          // bar j's own candle and body
    NextCloseOverOpen,  // bar j + 1's close against bar j's open
};

struct CandlePattern {
    int first;      // the first bar j
    int endOffset;  // the last bar j: the last loaded bar less this
    Outcome outcome;
    std::function<bool(const CalcContext &c, int j)> matches;
};

// Counts every match of the pattern over the stocks, in list order.
void CountPattern(StudyRun &run, const std::vector<StockChoice> &stocks, const CandlePattern &p,
                  const StockPrologue &before = {})
{
    run.table.zero(0, 12);
    run.eachStock(
        stocks,
        [&p](const StockBars &b, StockEvents &out) {
            const CalcContext &c = b.ctx;
            for (int j = p.first; j <= b.lastBar - p.endOffset; ++j) {
                if (!p.matches(c, j))
                    continue;
                out.count(kMatches);
                int64_t from = 0, to = 0;
                switch (p.outcome) {
                case Outcome::NextCandle:
                    from = c.open(j + 1), to = c.close(j + 1);
                    break;
                case Outcome::OwnCandle:
                    from = c.open(j), to = c.close(j);
                    break;
                case Outcome::NextCloseOverOpen:
                    from = c.open(j), to = c.close(j + 1);
                    break;
                }
                const int row = to > from ? kUp : to < from ? kDown : kSame;
                out.count(row);
                if (row != kSame)
                    out.add(row, 2, double(to - from));
            }
        },
        before);
}

double Count(const StudyRun &run, int row) { return run.table.at(row, 1); }
double Sum(const StudyRun &run, int row) { return run.table.at(row, 2); }

// The average body of a row, cut to two decimals (a zero count ends the study).
QString MeanBody(const StudyRun &run, int row)
{
    return TruncOver(CheckedDivide(Sum(run, row) * 100, Count(run, row)), 100);
}

// ---- The next candle after a pattern -------------------------------------------

struct NextCandleTexts {
    const char *opening;
    const char *heading;
    bool upShareRounded;  // the up share rounded half up (else cut, as the others)
};

void NextCandleStudy(StudyRun &run, const NextCandleTexts &texts, const CandlePattern &pattern)
{
    run.memo.clear();
    run.processEvents();
    run.append(QString::fromUtf8(texts.opening));
    CountPattern(run, run.rowStocks(), pattern);
    const double total = Count(run, kMatches);
    if (total > 0) {
        run.memo.clear();
        run.append(QString::fromUtf8(texts.heading));
        // Line by line: a colour no next bar had ends the study at its line.
        const double up = Count(run, kUp);
        const QString upShare = texts.upShareRounded ? NumberText(CheckedTrunc(CheckedDivide(up * 100, total) + 0.5))
                                                     : Percent(up, total);
        run.append(BodyLine(QStringLiteral("翌日陽線は "), up, upShare, MeanBody(run, kUp), QStringLiteral("円")));
        const double down = Count(run, kDown);
        run.append(BodyLine(QStringLiteral("翌日陰線は "), down, Percent(down, total), MeanBody(run, kDown),
                            QStringLiteral("円")));
        const double same = Count(run, kSame);
        run.append(ShareLine(QStringLiteral("翌日同値は "), same, Percent(same, total)));
    }
    run.append(QStringLiteral("検索終了"));
}

bool IsUpCandle(const CalcContext &c, int j) { return c.close(j) > c.open(j); }
bool IsDownCandle(const CalcContext &c, int j) { return c.close(j) < c.open(j); }

// ---- The colour shares of every traded bar -------------------------------------

struct ColourShareTexts {
    const char *opening;
    const char *heading;
    const char *up, *down, *same;
    const char *closing;  // a last line under the shares, or nullptr
};

void ColourShares(StudyRun &run, const ColourShareTexts &texts, const CandlePattern &pattern)
{
    ReadNumber(run.edit1);  // the field must hold a number; its value is not used
    run.memo.clear();
    run.processEvents();
    run.append(QString::fromUtf8(texts.opening));
    CountPattern(run, run.rowStocks(), pattern);
    const double total = Count(run, kMatches);
    if (!(total > 0))
        return;
    run.memo.clear();
    QStringList lines{QString::fromUtf8(texts.heading)};
    const auto share = [&](int row) { return TruncOver(CheckedDivide(Count(run, row) * 10000, total), 100); };
    if (Count(run, kUp) > 0)
        lines.append(BodyLine(QString::fromUtf8(texts.up), Count(run, kUp), share(kUp), MeanBody(run, kUp), QStringLiteral("円")));
    if (Count(run, kDown) > 0)
        lines.append(
            BodyLine(QString::fromUtf8(texts.down), Count(run, kDown), share(kDown), MeanBody(run, kDown), QStringLiteral("円")));
    if (Count(run, kSame) > 0)
        lines.append(ShareLine(QString::fromUtf8(texts.same), Count(run, kSame), share(kSame)));
    if (texts.closing)
        lines.append(QString::fromUtf8(texts.closing));
    run.append(lines);
}

bool IsTraded(const CalcContext &c, int j) { return c.volume(j) > 0 && c.open(j) > 0; }

// The first line a study rewrites with the index of the stock it reads.
StockPrologue NumberedFirstLine(StudyRun &run, const QString &first)
{
    return [&run, first](const StockChoice &stock, int) { run.memo.replaceFirstLine(first + QString::number(stock.entry)); };
}

}  // namespace

void DojiNextBar(StudyRun &run)
{
    NextCandleStudy(run,
                    {"日足で十字線の翌日の陰陽を調べています。暫く時間がかかります。", "日足で十字線の翌日の陰陽を調べました。", true},
                    {1, 1, Outcome::NextCandle, [](const CalcContext &c, int j) {
                         // A doji with both shadows.
                         return c.open(j) == c.close(j) && c.low(j) < c.open(j) && c.open(j) < c.high(j);
                     }});
}

void GapUpCandleNextBar(StudyRun &run)
{
    NextCandleStudy(run,
                    {"日足で窓空き陰線の翌日の陰陽を調べています。暫く時間がかかります。",
                     "日足で窓空き陰線の翌日の陰陽を調べました。", false},
                    {1, 1, Outcome::NextCandle, [](const CalcContext &c, int j) {
                         // An up candle with both shadows over a gap above an up
                         // candle of a rising 9-bar average, closing above that average.
                         return IsUpCandle(c, j) && c.open(j) > c.low(j) && c.open(j) < c.high(j) &&
                                c.low(j) > c.high(j - 1) && IsUpCandle(c, j - 1) && c.MA9(j - 1) > c.MA26(j - 1) &&
                                c.close(j) > c.MA9(j - 1);
                     }});
}

void UpperShadowNextBar(StudyRun &run)
{
    std::vector<StockChoice> stocks;
    QString heading;
    const QString bar = run.barWord();
    if (run.edit1 == QLatin1String("0")) {
        stocks = run.rowStocks();
        heading = QStringLiteral("全銘柄で");
    } else {
        const int entry = FindStockEntry(run.state, run.edit1, 1, run.stockCount() - 1);
        if (entry == 0) {
            run.append(QStringLiteral("0か株価コードをEditに入力してください。"));
            return;
        }
        stocks = {run.entry(entry)};
        heading = run.state.registered.StockNames.value(entry) + QStringLiteral("の");
    }
    run.append(heading + bar + QStringLiteral("足での上髭翌") + bar + QStringLiteral("の陰陽を調べました。"));
    CountPattern(run, stocks, {1, 1, Outcome::NextCandle, [](const CalcContext &c, int j) {
                                   // A down candle far above a rising 26-bar average (the close
                                   // more than 1.3 times it, compared in integers) whose upper
                                   // shadow is longer than its lower one, and both than its body.
                                   const int64_t body = c.open(j) - c.close(j);
                                   const int64_t upper = c.high(j) - c.open(j);
                                   const int64_t lower = c.close(j) - c.low(j);
                                   return c.MA9(j) > c.MA26(j) && int64_t(c.close(j)) * 10 > int64_t(c.MA26(j)) * 13 &&
                                          IsDownCandle(c, j) && upper > body && upper > lower && lower > body;
                               }});
    const double matches = Count(run, kMatches);
    if (matches > 0)
        run.append(QStringLiteral("条件に合う件数") + NumberText(matches) + QStringLiteral("  　翌") +
                   QStringLiteral("株価陽線確率") + Percent(Count(run, kUp), matches) + QStringLiteral("%"));
    run.append(QStringLiteral("検索終了"));
}

void HighCloseBigDrop(StudyRun &run)
{
    if (run.edit1.isEmpty() || run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("陰線の下落率％を入力してください。"));
        return;
    }
    run.memo.clear();
    run.processEvents();
    const QString title = QStringLiteral("新高値後の") + run.edit1 + QStringLiteral("%大陰線の翌日は陽線・陰線？の検証結果");
    run.memo.replaceFirstLine(title);
    const TypedFraction x = ReadTypedFraction(run.edit1);
    if (x.numerator <= 0)
        return;
    CountPattern(run, run.rowStocks(),
                 {26, 1, Outcome::NextCandle,
                  [x](const CalcContext &c, int j) {
                      int32_t highest = c.close(j - 10);
                      for (int k = j - 9; k <= j; ++k)
                          highest = std::max(highest, c.close(k));
                      // close / open < (100 - x) / 100, in integers over the typed decimal.
                      return c.close(j) == highest && c.open(j) > 0 &&
                             __int128(c.close(j)) * 100 * x.scale < __int128(c.open(j)) * (100 * x.scale - x.numerator);
                  }},
                 NumberedFirstLine(run, title));
    const double matches = Count(run, kMatches);
    run.append(QStringLiteral("大陰線数=") + NumberText(matches) + QStringLiteral("  陽線率=") + CutRate(Count(run, kUp), matches) +
               QStringLiteral("  陰線率=") + CutRate(Count(run, kDown), matches) + QStringLiteral("  同値率=") +
               CutRate(Count(run, kSame), matches));
}

void MarubozuGapOpen(StudyRun &run)
{
    run.edit1 = QStringLiteral("0");
    run.memo.clear();
    run.processEvents();
    const QString title = QStringLiteral("丸坊主の高寄りは陽線・陰線？の検証結果");
    run.memo.replaceFirstLine(title);
    CountPattern(run, run.rowStocks(),
                 {105, 0, Outcome::OwnCandle,
                  [](const CalcContext &c, int j) {
                      // The previous bar an up candle closing at its high, and this bar opening above it.
                      return c.close(j - 1) == c.high(j - 1) && IsUpCandle(c, j - 1) && c.open(j) > c.close(j - 1);
                  }},
                 NumberedFirstLine(run, title + QStringLiteral("  ")));
    const double matches = Count(run, kMatches);
    run.append(QStringLiteral("丸坊主数=") + NumberText(matches) + QStringLiteral("  陽線=") + NumberText(Count(run, kUp)) +
               QStringLiteral("  陰線=") + NumberText(Count(run, kDown)));
    run.append(QStringLiteral(" 陽線=") + CutRate(Count(run, kUp), matches) + QStringLiteral(" 陰線率=") +
               CutRate(Count(run, kDown), matches));
}

void CandleColourShares(StudyRun &run)
{
    ColourShares(run, {"日足の陰陽を調べています。暫く時間がかかります。", "日足の陰陽を調べました。", "陽線は ", "陰線は ", "同値は ", nullptr},
                 {1, 0, Outcome::OwnCandle, IsTraded});
}

void RiseFallShares(StudyRun &run)
{
    ColourShares(run,
                 {"日足で上げ下げの日数を調べています。暫く時間がかかります。", "日足の上げ下げの日数を調べました。", "上げは ", "下げは ",
                  "同値は ", "前日が出来高０の場合は計算に入れていません"},
                 {1, 1, Outcome::NextCloseOverOpen, [](const CalcContext &c, int j) { return IsTraded(c, j) && IsTraded(c, j + 1); }});
}

}  // namespace tilm
