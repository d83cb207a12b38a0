// The sign listing of one stock, and the histograms of runs of buy signs and of
// the peaks of the sideways-line rise-run score.
#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <optional>

namespace tilm {

namespace {

// The score LCN2 is column 17 of the indicator table.
constexpr int kLcn2Column = 17;

// Both bounds are exclusive: only sign codes 101 to 199 count as buy signs.
bool IsBuyRunSign(int32_t sign) { return sign > 100 && sign < 200; }

}  // namespace

void BuySignListing(StudyRun &run)
{
    const int32_t code = ReadWholeNumber(run.edit1);
    // Codes outside 1301–9999 only print the prompt and stop.
    if (code < 1301 || code > 9999) {
        run.append({QStringLiteral("銘柄の全買いサインを調べます。"), QStringLiteral("株価コードをEditに入力してください。")});
        return;
    }
    run.eachStock({run.code(run.edit1)}, [](const StockBars &b, StockEvents &out) {
        // One line per loaded bar: its date and its raw sign code, whatever that code is.
        for (int i = 1; i <= b.lastBar; ++i)
            out.line(b.ctx.date(i) + QLatin1Char(' ') + QString::number(b.ctx.sign(i)));
    });
    run.append(QStringLiteral("検索終了"));
}

void BuySignRuns(StudyRun &run)
{
    const std::optional<FieldStocks> h = StocksOfField(run, QStringLiteral("0か株価コードをEditに入れてください。"));
    if (!h)
        return;
    // Row k counts runs of exactly k bars for k from 1 to 12. Row 0 counts runs longer than 12.
    run.table.zero(0, 12);
    const auto progress = [&run](const StockChoice &stock, int) {
        run.memo.clear();
        run.processEvents();
        run.append(run.barWord() + QStringLiteral("足で連続買サインの数を調べます。") + QString::number(stock.entry));
    };
    run.eachStock(
        h->stocks,
        [](const StockBars &b, StockEvents &out) {
            int i = 1;
            // A run may only start before the last bar, so a lone sign on the last bar is never
            // counted.
            while (i <= b.lastBar - 1) {
                if (!IsBuyRunSign(b.ctx.sign(i))) {
                    ++i;
                    continue;
                }
                int length = 1;
                ++i;
                while (i <= b.lastBar && IsBuyRunSign(b.ctx.sign(i))) {
                    ++length;
                    ++i;
                }
                out.count(length > 12 ? 0 : length);
                // The bar that broke the run is not a buy sign, so skipping it loses no run. When
                // the run reached the last bar, i is already past the loop bound.
                ++i;  // past the bar that broke the run
            }
        },
        progress);
    const StatTable &t = run.table;
    // The histogram is written only when some run of one bar exists. Otherwise only the end line
    // is written.
    if (t.at(1, 1) > 0) {
        run.memo.clear();
        // For all stocks, codeText is "0" here, unlike in LevelDistribution, which shows 全て.
        QStringList lines{h->codeText + QStringLiteral("の銘柄の") + QStringLiteral("での連続買サインの数を調べました。")};
        for (int k = 1; k <= 12; ++k)
            lines.append(QString::number(k) + QStringLiteral("回連続の買い指示は ") + NumberText(t.at(k, 1)) +
                         QStringLiteral(" 回ありました。"));
        lines.append(QStringLiteral("13回以上連続の買い指示は ") + NumberText(t.at(0, 1)) + QStringLiteral(" 回ありました。"));
        run.append(lines);
    }
    run.append(QStringLiteral("検索終了"));
}

void LevelDistribution(StudyRun &run)
{
    const std::optional<FieldStocks> h = StocksOfField(run, QStringLiteral("0か株価コードをEditに入力してください。"));
    if (!h)
        return;
    run.table.zero(0, 20);
    run.memo.clear();
    run.processEvents();
    const QStringList &dates = run.state.dates.DateTexts;
    run.eachStock(
        h->stocks,
        [&dates](const StockBars &b, StockEvents &out) {
            // The loop stops at lastBar − 1 because each step reads bar i + 1.
            for (int i = 1; i <= b.lastBar - 1; ++i) {
                const double score = b.ctx.ind(i, kLcn2Column);
                // A peak is the last positive score before the score drops to exactly 0 on the
                // next bar.
                if (!(score > 0 && b.ctx.ind(i + 1, kLcn2Column) == 0))
                    continue;
                // The score is truncated, so 7.9 is counted at level 7. Scores above 20 go to row
                // 0 and are also named in the memo with their date.
                const int64_t k = CheckedTrunc(score);
                if (k > 20) {
                    out.line(QStringLiteral("Level") + QString::number(k) + QStringLiteral("  ") + dates.value(i) +
                             QStringLiteral("  ") + b.code + b.name);
                    out.count(0);
                } else {
                    out.count(int(k));
                }
            }
        },
        [&run](const StockChoice &stock, int) {
            run.memo.replaceFirstLine(run.barWord() + QStringLiteral("足でMaxLevelの数を調べます。") +
                                      QString::number(stock.entry));
        });
    const StatTable &t = run.table;
    // "0" means all stocks and is shown as 全て.
    const QString codeText = h->codeText == QLatin1String("0") ? QStringLiteral("全て") : h->codeText;
    QStringList lines{codeText + QStringLiteral("の銘柄の") + run.barWord() + QStringLiteral("足でのMaxLevelの数を調べました。")};
    for (int k = 1; k <= 20; ++k)
        lines.append(QStringLiteral("Level") + QString::number(k) + QStringLiteral("の上げは ") + NumberText(t.at(k, 1)) +
                     QStringLiteral(" 回ありました。"));
    lines.append(QStringLiteral("Level21以上の上げは ") + NumberText(t.at(0, 1)) + QStringLiteral(" 回ありました。"));
    lines.append(QStringLiteral("検索終了"));
    run.append(lines);
}

}  // namespace tilm
