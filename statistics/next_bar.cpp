// What the bars after a signalled bar did: the next bar (or the fifth) of one
// sign code by the opening gap, the 24 bars after it, and the next bar of every
// buy and sell sign code at once.
#include "calc/calc_driver.h"
#include "core/calc_context.h"
#include "core/program_state.h"
#include "statistics/pattern_kit.h"
#include "statistics/studies.h"
#include "statistics/study_run.h"

namespace tilm {

namespace {

// The lower bounds a signal bar's close and volume must pass.
struct SignalBounds {
    int32_t close = 0;
    double volume = 0;
    bool inclusive = false;  // at least (else above)

    // LaterBar and NextBarAfterEverySign pass false, so both close and volume must be strictly
    // above the bounds. BarsAfterSign passes true.
    explicit SignalBounds(const ProgramState &state, bool inclusive)
        : close(state.bounds.FilterMinClose), volume(state.bounds.FilterMinVolume), inclusive(inclusive)
    {
    }
    bool pass(const CalcContext &ctx, int k) const
    {
        return inclusive ? ctx.close(k) >= close && ctx.volume(k) >= volume
                         : ctx.close(k) > close && ctx.volume(k) > volume;
    }
};

// The two studies of one later bar differ only in these.
struct LaterBarStudy {
    int offset;              // the bar whose close is compared: k + offset
    bool listsUpBars;        // a line per signal whose candle rose
    bool group5Reports;      // the report also shows for signals that opened lower alone
    bool bodyInPercent;      // candle bodies in percent of the next open (else in yen)
    const char *opening;     // after "日足で" and the field's text
    const char *heading;
    OpeningGroupTexts texts;
};

// The next bar's body is shown in percent, and the report also appears when only row 5 was
// counted.
constexpr LaterBarStudy kNextBar{1, true, true, true,
    "のサインの翌日の陰陽を調べています。暫く時間がかかります。", "の買いサインの翌日の陰陽を調べました。",
    {"翌日陽線は ", "翌日陰線は ", "翌日同値は ", "翌日同値は ", "％", "翌日高は ", "翌日安は ", "翌日同は ", false}};

// The fifth bar's body is shown in yen, and no lines are written per signal.
constexpr LaterBarStudy kFifthBar{5, false, false, false,
    "の買いサインの５日後の値上がり率を調べています。暫く時間がかかります。", "の買いサインの5日間の陰陽を調べました。",
    {"5日間の陽線は ", "5日間の陰線は ", "5日後の同値は ", "5日間の同値は ", "円", "5日間の高は ", "5日間の安は ",
     "5日間の同は ", false}};

QString U(const char *text) { return QString::fromUtf8(text); }

// A "0" in the field is refused before the memo is cleared. Otherwise, every bar from 3 up whose
// sign code equals the field's number and passes the strict bounds feeds CountOpeningGroup.
void LaterBar(StudyRun &run, const LaterBarStudy &study)
{
    if (run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("売買サインを入力してください。"));
        return;
    }
    const double sign = ReadNumber(run.edit1);
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足で") + run.edit1 + U(study.opening));
    run.table.zero(0, 12);
    const SignalBounds bounds(run.state, false);
    run.eachStock([&study, sign, bounds](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        // k stops at lastBar - offset, so bar k + offset always exists.
        for (int k = 3; k <= b.lastBar - study.offset; ++k) {
            if (c.sign(k) != sign || !bounds.pass(c, k))
                continue;
            if (CountOpeningGroup(out, c, k, study.offset, study.bodyInPercent) && study.listsUpBars)
                out.line(c.date(k) + b.name + b.code);
        }
    });

    const StatTable &t = run.table;
    // With nothing counted the memo keeps only its opening line, and no heading or report is
    // added.
    if (!(t.at(0, 1) > 0 || (study.group5Reports && t.at(5, 1) > 0)))
        return;
    QStringList lines{QStringLiteral(" "), QStringLiteral("日足で") + run.edit1 + U(study.heading), QStringLiteral("  ")};
    lines += OpeningGroupLines(t, study.texts);
    run.append(lines);
}

}  // namespace

void NextBarAfterSign(StudyRun &run) { LaterBar(run, kNextBar); }
void FifthBarAfterSign(StudyRun &run) { LaterBar(run, kFifthBar); }

// For each signal bar, each of the next 24 bars adds to its own row i. Column 0 counts all bars, 1
// up bars, 3 down bars and 5 unchanged bars. Columns 2 and 4 sum the body over the open for up and
// down bars.
void BarsAfterSign(StudyRun &run)
{
    static constexpr int kBars = 24;
    if (run.edit1 == QLatin1String("0")) {
        run.append(QStringLiteral("売買サインを入力してください。"));
        return;
    }
    const DecimalText field = ReadDecimalText(run.edit1);
    const int64_t sign = field.signedWhole();
    // The decimal digits only choose the wording: 2 or more gives "N…目", and anything else gives
    // "翌…". The search uses only the whole sign.
    const int wordingNumber = std::max(field.decimalDigits(1, 2), 1);
    const bool counted = wordingNumber > 1;
    const QString wording = counted ? QString::number(wordingNumber) + run.barWord() + QStringLiteral("目")
                                    : QStringLiteral("翌") + run.barWord();
    SelectBarKind(run.state);
    run.memo.clear();
    run.processEvents();
    run.append(QString::number(sign) + QStringLiteral("の") + wording + QStringLiteral("の陰陽を調べています。暫く時間がかかります。"));
    run.table.zero(0, kBars);
    const SignalBounds bounds(run.state, true);
    run.eachStock([sign, bounds](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int k = 1; k <= b.lastBar - 1; ++k) {
            if (c.sign(k) != sign || !bounds.pass(c, k))
                continue;
            // A signal near the end reaches fewer than 24 bars, so later rows can total less than
            // row 1.
            for (int i = 1; i <= std::min(kBars, b.lastBar - k); ++i) {
                const int32_t open = c.open(k + i);
                const int32_t close = c.close(k + i);
                out.count(i, 0);
                if (close > open) {
                    out.count(i, 1);
                    // The sum holds a ratio, not a percent. Example: open 1000 and close 1030 add
                    // 0.03. Column 4 sums negative ratios.
                    out.add(i, 2, CheckedDivide(double(close - open), double(open)));
                } else if (close == open) {
                    out.count(i, 5);
                } else {
                    out.count(i, 3);
                    out.add(i, 4, CheckedDivide(double(close - open), double(open)));
                }
            }
        }
    });

    const StatTable &t = run.table;
    // Nothing is reported unless some signal had a next bar. In that case the memo keeps its
    // opening line.
    if (t.at(1, 0) > 0) {
        run.memo.clear();
        run.append(QString::number(sign) + QStringLiteral("の") + wording + QStringLiteral("の陰陽を調べました。"));
        // Line by line: an offset no signal reached ends the study at its line.
        for (int i = 1; i <= kBars; ++i) {
            // Each share is truncated to one decimal. Example: 37 up of 120 gives 308 per mille,
            // shown as 30.8.
            const double u = double(CheckedTrunc(CheckedDivide(t.at(i, 1) * 1000, t.at(i, 0)))) * 0.1;
            const double d = double(CheckedTrunc(CheckedDivide(t.at(i, 3) * 1000, t.at(i, 0)))) * 0.1;
            const double e = double(CheckedTrunc(CheckedDivide(t.at(i, 5) * 1000, t.at(i, 0)))) * 0.1;
            // a and b are average bodies in percent to one decimal; b is negative.
            const double a = u > 0 ? double(CheckedTrunc(CheckedDivide(t.at(i, 2) * 1000, t.at(i, 1)))) / 10 : 0;
            const double b = t.at(i, 3) > 0 ? double(CheckedTrunc(CheckedDivide(t.at(i, 4) * 1000, t.at(i, 3)))) / 10 : 0;
            // Expected move = up share × a + down share × b, in percent. Example: u 60, a 3.0, d
            // 30, b -2.0 gives (180 - 60) / 10 = 12, shown as 1.2.
            const double x = double(CheckedTrunc((u * a + d * b) / 10)) / 10;
            const QString bar = QString::number(i) + run.barWord() + (counted ? QStringLiteral("目") : QString());
            run.append(bar + QStringLiteral(" 陽線") + NumberText(t.at(i, 1)) + QStringLiteral("回") + NumberText(u) +
                       QStringLiteral("％平均値幅") + NumberText(a) + QStringLiteral("％  陰線") + NumberText(t.at(i, 3)) +
                       QStringLiteral("回") + NumberText(d) + QStringLiteral("％平均値幅") + NumberText(b) +
                       QStringLiteral("％  同値") + NumberText(t.at(i, 5)) + QStringLiteral("回") + NumberText(e) +
                       QStringLiteral("％  期待値幅") + NumberText(x) + QStringLiteral("％"));
        }
    }
    run.append(QStringLiteral("検索終了"));
}

// Each buy code 10001–19199 and sell code 20001–29199 is its own table row. Columns 1–3 count up,
// down and unchanged next bars. Columns 4 and 5 sum the up and down bodies in percent of the next
// open.
void NextBarAfterEverySign(StudyRun &run)
{
    run.memo.clear();
    run.processEvents();
    run.append(QStringLiteral("日足でのサインの翌日の陰陽を調べています。暫く時間がかかります。"));
    run.table.zero(0, StatTable::kRows - 1);
    const SignalBounds bounds(run.state, false);
    run.eachStock([bounds](const StockBars &b, StockEvents &out) {
        const CalcContext &c = b.ctx;
        for (int j = 3; j <= b.lastBar - 1; ++j) {
            const int32_t s = c.sign(j);
            if (!((s >= 10001 && s <= 19199) || (s >= 20001 && s <= 29199)) || !bounds.pass(c, j))
                continue;
            // Widening to 64 bits keeps (close - open) × 100 from overflowing.
            const int64_t open = c.open(j + 1);
            const int64_t close = c.close(j + 1);
            if (close > open) {
                out.count(s, 1);
                out.add(s, 4, CheckedDivide(double((close - open) * 100), double(open)));
            } else if (close < open) {
                out.count(s, 2);
                out.add(s, 5, CheckedDivide(double((open - close) * 100), double(open)));
            } else {
                out.count(s, 3);
            }
        }
    });

    const StatTable &t = run.table;
    QStringList lines;
    // Only rows with at least one count are printed, and only codes in the two ranges above are
    // ever counted.
    for (int s = 10001; s <= 30000; ++s) {
        const double up = t.at(s, 1), down = t.at(s, 2), same = t.at(s, 3);
        const double total = up + down + same;
        if (!(total > 0))
            continue;
        // p and q are the average up and down bodies, shown as "0" when there were none.
        const QString p = up > 0 ? TruncOver(CheckedDivide(t.at(s, 4) * 100, up), 100) : QStringLiteral("0");
        const QString q = down > 0 ? TruncOver(CheckedDivide(t.at(s, 5) * 100, down), 100) : QStringLiteral("0");
        lines.append(QString::number(s) + QStringLiteral(",翌日陽線") + NumberText(up) + QStringLiteral("回") +
                     Percent(up, total) + QStringLiteral("％値幅") + p + QStringLiteral("％　陰線") + NumberText(down) +
                     QStringLiteral("回") + Percent(down, total) + QStringLiteral("％値幅") + q +
                     QStringLiteral("％　同値") + NumberText(same) + QStringLiteral("回") + Percent(same, total) +
                     QStringLiteral("％"));
    }
    run.append(lines);
}

}  // namespace tilm
