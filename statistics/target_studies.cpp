// How far the price went in the half year after a sign: the highest high and
// lowest low of a period, a percent target from the signal's close, the failures
// of a target from the next open and where they stood later, and the targets of
// 5 % to 100 % from the next open.
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "statistics/sign_outcomes.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

#include <algorithm>

namespace tilm {

namespace {

// A signal bar worth following in the first three studies.
bool Counted(const CalcContext &c, int k, int64_t sign)
{
    // Used by the first three studies: a bar with the sign, a close of at least 50 and a volume of
    // at least 300.
    return c.sign(k) == sign && c.close(k) >= 50 && c.volume(k) >= 300;
}

QString Blanks(int n)
{
    // Clamped, so a long name that makes the width negative gives no padding, and never more than
    // 21 spaces.
    return QString(std::clamp(n, 0, 21), QLatin1Char(' '));
}

}  // namespace

void HighLowAfterSign(StudyRun &run)
{
    // Only the exact text "0" shows the example; the field is parsed only after this check.
    if (run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("売買サインを入力してください。例105.123:105の123日間の高値安値"));
        return;
    }
    const DecimalText field = ReadDecimalText(run.edit1);
    const int64_t sign = field.signedWhole();
    // The decimals pad on the right: "105.123" gives 123 bars and "105.1" gives 100, while "105"
    // and "105.001" fall back to 123.
    int period = field.decimalDigits(1, 3);
    if (period == 0 || period == 1)
        period = 123;
    const QString span = QString::number(sign) + QStringLiteral("の") + QString::number(period) + run.barWord() +
                         QStringLiteral("間");
    // Cleared after the reading, so an error about the field leaves the memo as it was.
    run.memo.clear();
    run.processEvents();
    run.append(span + QStringLiteral("の高値安値を調べています。暫く時間がかかります。"));
    run.table.zero(0, 12);
    run.eachStock([sign, period](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // k + period stays within the loaded bars, so a signal in the last period bars is not
        // counted.
        for (int k = 1; k <= b.lastBar - period; ++k) {
            if (!Counted(c, k, sign))
                continue;
            // Rows 0 and 1 hold the same count, each the divisor of its own sum of ratios.
            out.count(0);
            out.count(1);
            // High and low run over bars k+1..k+period and are divided by bar k+1's open; an open
            // of 0 throws and stops the study.
            int32_t high = c.high(k + 1), low = c.low(k + 1);
            const double base = c.open(k + 1);
            for (int j = k + 1; j <= k + period; ++j) {
                high = std::max(high, c.high(j));
                low = std::min(low, c.low(j));
            }
            out.add(0, 4, CheckedDivide(high, base));
            out.add(1, 4, CheckedDivide(low, base));
        }
    });

    const StatTable &t = run.table;
    if (t.at(0, 1) > 0) {
        run.memo.clear();
        const auto average = [&](int row, const char *word) {
            // E.g. ratios 1.2 and 1.1: 2300 / 2 = 1150, so 115.0 − 100 = 15.0 %.
            const double percent = double(CheckedTrunc(CheckedDivide(t.at(row, 4) * 1000, t.at(row, 1)))) / 10 - 100;
            return QStringLiteral("出現回数は ") + NumberText(t.at(row, 1)) + QStringLiteral("回で") +
                   QString::fromUtf8(word) + NumberText(percent) + QStringLiteral("％");
        };
        run.append(span + QStringLiteral("の高値を調べました。"));
        run.append(average(0, " 平均高値は "));
        run.append(average(1, " 平均安値は "));
    }
    run.append(QStringLiteral("検索終了"));
}

void TradeAtSignalClose(StudyRun &run)
{
    static constexpr int kBars = 123;
    // E.g. "101.05" gives sign 101 and 5 %, while "101.5" reads as 50 %.
    const DecimalText field = ReadDecimalText(run.edit1);
    const int64_t sign = field.signedWhole();
    const int64_t percent = field.decimalDigits(1, 2);
    run.memo.clear();
    run.processEvents();
    if (sign == 0 || percent == 0) {
        run.append(QStringLiteral("売買指示が出た日の終値で売買したら半年でどうなるかを調べます。101.05のように入力してください。"));
        return;
    }
    run.append(QString::number(sign) + QStringLiteral("の指示が出た日の終値で売買して半年で") + QString::number(percent) +
               QStringLiteral("%儲ける可能性を調べます。"));
    run.table.zero(0, 12);
    // Every code from 200 on is a sell, the five-digit buy codes too.
    const bool buy = sign < 200;
    run.eachStock([sign, percent, buy](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // The window is clipped at lastBar, so signals near the end get fewer than 123 bars.
        for (int k = 1; k <= b.lastBar - 1; ++k) {
            if (!Counted(c, k, sign))
                continue;
            out.count(0);
            const int64_t close = c.close(k);
            // Trunc(close x (1 +- P/100) +- 0.5) in whole numbers.
            const int64_t target = buy ? (close * (100 + percent) + 50) / 100 : (close * (100 - percent) - 50) / 100;
            int reached = 0;
            for (int l = k + 1; l <= std::min(k + kBars, b.lastBar); ++l) {
                if (buy ? c.high(l) >= target : c.low(l) <= target) {
                    reached = l;
                    break;
                }
            }
            if (reached > 0) {
                const int64_t price = buy ? c.high(reached) : c.low(reached);
                out.count(1);
                // The percent of the close as a whole number: a high of 1060 over a close of 1000
                // adds 106, reported later as 1.06 times.
                out.add(1, 2, double(price * 100 / close));
                out.add(1, 3, reached - k);
                continue;
            }
            const QString code = QString::number(sign);
            const QString closeText = QString::number(close);
            // entry + 10000 with its first digit dropped gives a four-digit entry, 7 as "0007";
            // the name is padded at two columns per character.
            out.line(QString::number(b.entry + 10000).mid(1) + QStringLiteral(", ") + b.name + QStringLiteral(",") +
                     Blanks(17 - 2 * int(b.name.size())) + code + QStringLiteral(",") + Blanks(5 - int(code.size())) +
                     c.date(k) + QStringLiteral(", ") + closeText + QStringLiteral(",") +
                     Blanks(8 - int(closeText.size())));
        }
    });

    const StatTable &t = run.table;
    if (t.at(0, 1) > 0) {
        // Line by line: with no success the mean gain divides by 0 after the rate.
        run.append(QString::number(sign) + QStringLiteral("の出現数は ") + NumberText(t.at(0, 1)) + QStringLiteral("回で"));
        run.append(QStringLiteral("成功回数は ") + NumberText(t.at(1, 1)) + QStringLiteral("回"));
        // E.g. 3 successes of 4 signals: 0.75 × 100 = 75.
        run.append(QStringLiteral("成功率は ") + FirstFourText(CheckedDivide(t.at(1, 1), t.at(0, 1)) * 100) +
                   QStringLiteral("%"));
        run.append(QStringLiteral("平均値幅は ") + FirstFourText(CheckedDivide(t.at(1, 2), t.at(1, 1)) / 100) +
                   QStringLiteral("倍"));
        run.append(QStringLiteral("平均日数は ") + FirstFourText(CheckedDivide(t.at(1, 3), t.at(1, 1))) +
                   QStringLiteral("日"));
    }
    run.append(QStringLiteral("検索終了"));
}

void FailuresHalfYearLater(StudyRun &run)
{
    const DecimalText field = ReadDecimalText(run.edit1);
    const int64_t sign = field.signedWhole();
    const int64_t hundredths = field.decimalDigits(1, 4);  // the percent x 100: 25 for 107.0025
    if (sign == 0 || hundredths == 0) {
        run.append(QStringLiteral("買いサイン107の25％益の失敗後の安値の平均を調べる場合は107.0025と入力してください"));
        return;
    }
    // 26 bars when CalcMode is 0, 123 otherwise, read before SelectBarKind is called.
    const int later = run.state.barKind.CalcMode == 0 ? 26 : 123;
    SelectBarKind(run.state);
    run.memo.clear();
    run.processEvents();
    run.append(QString::number(hundredths) + QStringLiteral("％益の") + QString::number(sign) +
               QStringLiteral("の失敗回数と半年後の株価を調べます。暫く時間がかかります。"));
    run.table.zero(0, 12);
    run.eachStock([sign, hundredths, later](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int k = 1; k <= b.lastBar - later; ++k) {
            if (!Counted(c, k, sign))
                continue;
            // Every counted signal adds to the appearances, including one the test below passes
            // over.
            out.count(0);
            if (!(c.volume(k + 1) > 1 && k + later < b.lastBar))
                continue;
            // E.g. an open of 1003 and 25: 1003 × 125 × 10 + 999 = 1254749, and / 1000 = 1254,
            // which is 1253.75 rounded up.
            const int64_t open = c.open(k + 1);
            // Trunc(open x (1 + P) + 0.999) in whole numbers, P = hundredths / 100.
            const int64_t target = (open * (100 + hundredths) * 10 + 999) / 1000;
            bool reached = false;
            for (int j = k + 1; j <= k + later && !reached; ++j)
                reached = c.high(j) >= target;
            if (reached)
                continue;
            // The open of the bar `later` bars after the signal, compared with the entry open of
            // bar k+1.
            const int32_t laterOpen = c.open(k + later);
            out.line(QStringLiteral("失敗") + b.name.left(8) + b.code + QStringLiteral("　") + c.date(k) +
                     QStringLiteral("  ") + QString::number(open) + QStringLiteral("  ") + QString::number(laterOpen));
            out.count(1);
            out.add(1, 2, CheckedDivide(laterOpen, double(open)));
        }
    });

    const StatTable &t = run.table;
    // Reported only when some signal failed, so both divisors below are non-zero.
    if (t.at(1, 1) > 0) {
        run.append(QString::number(sign) + QStringLiteral("の失敗時の半年後の株価を調べました。"));
        // E.g. 40 appearances and 10 failures: 30000 / 40 = 750, a rate of 75.0 %. A mean later
        // ratio of 0.85 gives a loss of 15.0 %, and a rise gives a negative loss.
        const double rate = double(CheckedTrunc(CheckedDivide((t.at(0, 1) - t.at(1, 1)) * 1000, t.at(0, 1)))) / 10;
        const double loss = double(1000 - CheckedTrunc(CheckedDivide(t.at(1, 2) * 1000, t.at(1, 1)))) / 10;
        run.append(QStringLiteral("出現数") + NumberText(t.at(0, 1)) + QStringLiteral("成功率") + NumberText(rate) +
                   QStringLiteral("％") + QStringLiteral("失敗数") + NumberText(t.at(1, 1)) + QStringLiteral("平均損失率") +
                   NumberText(loss) + QStringLiteral("％"));
    }
    run.append(QStringLiteral("検索終了"));
}

// A sign bar with a low of at least 300 and a volume of at least 1000, whose next open lies
// strictly within 15 % of its close: a close of 1000 takes opens 851..1149. Reads bar i+1, which
// the caller keeps loaded.
bool IsOutcomeSignal(const CalcContext &c, int i, int32_t sign)
{
    if (c.sign(i) != sign || c.low(i) < 300 || !(c.volume(i) >= 1000))
        return false;
    const int64_t entry = c.open(i + 1), close = c.close(i);
    return 85 * close < 100 * entry && 100 * entry < 115 * close;
}

// Target 0 is +5 %, and target r from 1 is +r × 10 %: an entry of 1000 and r 3 need a high of
// 1300.
bool ReachesBuyTarget(int64_t high, int64_t entry, int r)
{
    return r == 0 ? high * 100 >= entry * 105 : high * 10 >= entry * (10 + r);
}

// Mirrors the buy side: target 0 asks a low of 95 % of the entry, and target r a low of (10 − r)
// tenths of it.
bool ReachesSellTarget(int64_t low, int64_t entry, int r)
{
    return r == 0 ? low * 100 <= entry * 95 : low * 10 <= entry * (10 - r);
}

void AddSignOutcomes(const CalcContext &c, int lastBar, int32_t sign, SignOutcomes &out)
{
    // Keeps bar i + kOutcomeBars, and one bar more, inside the load.
    for (int i = 1; i <= lastBar - (kOutcomeBars + 1); ++i) {
        if (!IsOutcomeSignal(c, i, sign))
            continue;
        ++out.signalCount;
        const int64_t entry = c.open(i + 1);
        int64_t high = 0, low = 0;
        // Targets ascend and high only rises (low only falls), so each side advances past every
        // target reached by bar j. E.g. an entry of 1000 and a high of 1250 at bar i+3 credit
        // targets 0, 1 and 2 with 3 bars each.
        int buyNext = 0, sellNext = 0;  // the first target not reached yet
        // Stops early once both sides have passed all targets.
        for (int j = i + 1; j <= i + kOutcomeBars && (buyNext < kOutcomeTargets || sellNext < kOutcomeTargets); ++j) {
            high = j == i + 1 ? c.high(j) : std::max<int64_t>(high, c.high(j));
            low = j == i + 1 ? c.low(j) : std::min<int64_t>(low, c.low(j));
            for (; buyNext < kOutcomeTargets && ReachesBuyTarget(high, entry, buyNext); ++buyNext) {
                ++out.buyHits[size_t(buyNext)];
                out.buyBars[size_t(buyNext)] += j - i;
            }
            for (; sellNext < kOutcomeTargets && ReachesSellTarget(low, entry, sellNext); ++sellNext) {
                ++out.sellHits[size_t(sellNext)];
                out.sellBars[size_t(sellNext)] += j - i;
            }
        }
    }
}

void SignOutcomeReport(StudyRun &run)
{
    const int32_t sign = ReadWholeNumber(run.edit1);
    // A sign of 0 runs only after the user answers yes.
    if (sign == 0 && !run.host().askYesNo(QStringLiteral("売買サインが０ですが、実行しますか？")))
        return;
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足でのサインの成績を調べています。暫く時間がかかります。"));
    run.table.zero(0, 300);
    // With too few dates no stock is walked, and the report holds only its two headings.
    if (run.state.dates.DateCount > kOutcomeBars + 1) {
        run.eachStock([sign](const StockBars &b, StockEvents &out) {
            SignOutcomes o;
            AddSignOutcomes(b.ctx, b.lastBar, sign, o);
            // A stock without signals records nothing.
            if (o.signalCount == 0)
                return;
            // Row 0 column 3 totals the signals; row r holds target r's hits (column 1 buy, 2
            // sell) and bar sums (column 6 buy, 7 sell).
            out.add(0, 3, double(o.signalCount));
            for (int r = 0; r < kOutcomeTargets; ++r) {
                out.add(r, 1, double(o.buyHits[size_t(r)]));
                out.add(r, 6, double(o.buyBars[size_t(r)]));
                out.add(r, 2, double(o.sellHits[size_t(r)]));
                out.add(r, 7, double(o.sellBars[size_t(r)]));
            }
        });
    }

    StatTable &t = run.table;
    // With no signals the total becomes 1, so no rate divides by zero; every hit count is then 0
    // and its line is skipped.
    if (t.at(0, 3) == 0)
        t.at(0, 3) = 1;
    QStringList lines;
    const auto side = [&](const char *heading, int hits, int bars) {
        lines.append(QString::fromUtf8(heading));
        for (int r = 0; r < kOutcomeTargets; ++r) {
            const double n = t.at(r, hits);
            if (!(n > 0))
                continue;
            const QString target = r == 0 ? QStringLiteral("５％益　") : QString::number(r * 10) + QStringLiteral("％益　");
            // Rounded half up: 7 hits of 16 signals give 43.75 + 0.5, so 44 %.
            lines.append(target + NumberText(n) + QStringLiteral("回") + QStringLiteral("　成功率") +
                         QString::number(CheckedTrunc(n * 100 / t.at(0, 3) + 0.5)) + QStringLiteral("％") +
                         QStringLiteral("　平均日数") + QString::number(CheckedTrunc(t.at(r, bars) / n + 0.5)) +
                         QStringLiteral("日"));
        }
    };
    side("翌日成り買いの場合", 1, 6);
    side("翌日成り売りの場合", 2, 7);
    run.append(lines);
}

}  // namespace tilm
