/*
 * Turns the rule variables of the shown day into the divination window's condition texts.
 * DivinationDisplay builds a fresh DivinationForm from a CalcContext whose rule variables Lei2 has
 * set. DATADisp runs Lei2 on the loaded stock's last bar and copies that form onto the screen.
 * Range boxes get the open bounds "130" and "-1" where value ± spread would pass them. Because the
 * whole form is built before any control changes, a refused day changes no condition control.
 */
#include "statistics/divination_display.h"

#include "core/calc_context.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/host.h"
#include "statistics/divination.h"
#include "statistics/study_kit.h"

#include <cmath>

namespace tilm {

const QString kDivinationZeroLowMessage = QStringLiteral("安値が０なので計算できません");

namespace {

// In a range box "130" stands for no upper bound and "-1" for no lower bound.
const QString kNoUpper = QStringLiteral("130");
const QString kNoLower = QStringLiteral("-1");

// A day count's range: value ± spread, open where it would reach 130 or fall below 0.
void SetAgeRange(DivinationForm &form, const char *upper, const char *lower, int32_t value, int spread)
{
    const int64_t up = int64_t(value) + spread;
    const int64_t down = int64_t(value) - spread;
    // Value 110 with spread 26 gives up 136, above 129, so "130", and down 84 stays a number.
    // Value 10 gives down -16, so "-1".
    form.set(QLatin1String(upper), up > 129 ? kNoUpper : QString::number(up));
    form.set(QLatin1String(lower), down < 0 ? kNoLower : QString::number(down));
}

// A candle row: the operator by the candle's colour, the factor 1.02 or 0.98 for a
// candle that moved more than 2 %, else 1.
void SetCandleRow(DivinationForm &form, const char *op, const char *factor, int32_t close, int32_t open)
{
    QString f = QStringLiteral("1");
    // Open 1000 and close 1030 give ">=" with 1.02, since 1030 > 1020. Close 1010 keeps factor 1.
    // Close 970 gives "<" with 0.98, since 980 > 970.
    if (close >= open) {
        form.set(QLatin1String(op), QStringLiteral(">="));
        if (close > open * 1.02)
            f = QStringLiteral("1.02");
    } else {
        form.set(QLatin1String(op), QStringLiteral("<"));
        if (open * 0.98 > close)
            f = QStringLiteral("0.98");
    }
    form.set(QLatin1String(factor), f);
}

// Trunc(x) / 100: the close ratios' bounds.
double Hundredths(double x)
{
    return double(CheckedTrunc(x)) / 100.0;
}

}  // namespace

std::optional<DivinationForm> DivinationDisplay(const CalcContext &ctx, const DivinationState &div,
                                                const QString &name)
{
    const int K = ctx.CurBar;
    // AK divides highOverLow and closeOverLow below, so a zero is refused here; AX only reaches
    // CheckedDivide.
    if (ctx.close(K - 129) == 0 || ctx.AK == 0)
        return std::nullopt;

    DivinationForm form;
    form.set(QStringLiteral("Label35"), name.left(8) + div.DivShownDate);
    form.set(QStringLiteral("Edit25"), QString::number(ctx.LCN));
    form.set(QStringLiteral("Edit26"), QString::number(ctx.LCN2));
    form.set(QStringLiteral("Edit30"), GeneralForm(div.DivProfitRate));
    form.set(QStringLiteral("Edit42"), QString::number(div.DivPeriod));

    SetCandleRow(form, "Edit13", "Edit43", ctx.AS4, ctx.AS1);
    SetCandleRow(form, "Edit14", "Edit44", ctx.AL4, ctx.AL1);
    SetCandleRow(form, "Edit15", "Edit45", ctx.AM4, ctx.AM1);
    SetCandleRow(form, "Edit16", "Edit46", ctx.AN4, ctx.AN1);

    SetAgeRange(form, "Edit17", "Edit18", ctx.AXKE, 26);
    SetAgeRange(form, "Edit19", "Edit20", ctx.AKKE, 26);
    SetAgeRange(form, "Edit21", "Edit22", ctx.AXKEO, 26);
    SetAgeRange(form, "Edit23", "Edit24", ctx.AKKEO, 26);
    SetAgeRange(form, "Edit32", "Edit33", ctx.KKE, 26);
    SetAgeRange(form, "Edit34", "Edit35", ctx.KKE2, 26);
    form.set(QStringLiteral("Label23"), QStringLiteral(">最高値日数%1>").arg(ctx.AXKE));
    form.set(QStringLiteral("Label24"), QStringLiteral(">最安値日数%1>").arg(ctx.AKKE));

    const double highOverLow = double(ctx.AX) / double(ctx.AK);
    form.set(QStringLiteral("Label38"), QStringLiteral(">高値/安値") + FirstFourText(highOverLow) + QStringLiteral(">"));
    form.set(QStringLiteral("Edit36"), FirstFourText(highOverLow * 1.1));
    form.set(QStringLiteral("Edit37"), FirstFourText(highOverLow * 0.9));

    form.set(QStringLiteral("Label39"), QStringLiteral(">出来高最高日数%1>").arg(ctx.BAK));
    form.set(QStringLiteral("Edit38"), kNoUpper);
    form.set(QStringLiteral("Edit39"), kNoLower);
    form.set(QStringLiteral("Label40"), QStringLiteral(">横横日数%1>").arg(ctx.SHKE));

    // Rounded half up, so 64.5 becomes 65. With r 95 the upper 105 passes 100 and is written
    // "130", and the lower is 85.
    const int64_t r = CheckedTrunc(DivinationRsi(ctx, K) + 0.5);
    form.set(QStringLiteral("Label1"), QStringLiteral(">ＲＳＩ%1>").arg(r));
    form.set(QStringLiteral("Edit1"), r + 10 > 100 ? kNoUpper : QString::number(r + 10));
    form.set(QStringLiteral("Edit2"), r - 10 < -1 ? kNoLower : QString::number(r - 10));

    // The close over the window low and high, from the integer close x 100.
    const double closeOverLow = double(int64_t(ctx.AS4) * 100) / ctx.AK;
    const double closeOverHigh = CheckedDivide(double(int64_t(ctx.AS4) * 100), ctx.AX);
    // AS4 1200 over AK 1000 gives 120. (120.5 x 1.4) truncates to 168, so Edit3 is 1.68, and
    // (119.5 x 0.6) gives Edit4 0.71.
    const double edit3 = Hundredths((closeOverLow + 0.5) * 1.4);
    const double edit4 = Hundredths((closeOverLow - 0.5) * 0.6);
    const double edit5 = Hundredths((closeOverHigh + 0.5) * 1.4);
    const double edit6 = Hundredths((closeOverHigh - 0.5) * 0.6);
    form.set(QStringLiteral("Edit3"), edit3 > 100 ? kNoUpper : GeneralForm(edit3));
    form.set(QStringLiteral("Edit4"), edit4 <= 0 ? kNoLower : GeneralForm(edit4));
    // A close at the high makes closeOverHigh 100 and edit5 1.4. An upper bound of 1 or more is
    // written open.
    form.set(QStringLiteral("Edit5"), edit5 >= 1 ? kNoUpper : GeneralForm(edit5));
    form.set(QStringLiteral("Edit6"), edit6 <= 0 ? kNoLower : GeneralForm(edit6));

    SetAgeRange(form, "Edit40", "Edit41", ctx.SHKE, 20);

    // Only the run direction in force on the day keeps its boxes.
    if (ctx.LCN > 0) {
        // This runs after Edit32..Edit35 were filled, so the run-length pair of the direction not
        // in force ends up empty. The search treats an empty Edit32 or Edit34 as a pair that takes
        // no part. It takes the run test from whichever of Edit27 and Edit28 is the only one
        // filled.
        form.set(QStringLiteral("Edit27"), ctx.AXKEO > ctx.KKE ? QStringLiteral(">") : QStringLiteral("="));
        for (const char *emptied : {"Edit28", "Edit34", "Edit35"})
            form.set(QLatin1String(emptied), QString());
    } else {
        form.set(QStringLiteral("Edit28"), ctx.AKKEO > ctx.KKE2 ? QStringLiteral(">") : QStringLiteral("="));
        for (const char *emptied : {"Edit27", "Edit32", "Edit33"})
            form.set(QLatin1String(emptied), QString());
    }

    form.relation = {RelationOf(ctx.ASH, ctx.ASL, ctx.ALH, ctx.ALL), RelationOf(ctx.ALH, ctx.ALL, ctx.AMH, ctx.AML),
                     RelationOf(ctx.AMH, ctx.AML, ctx.ANH, ctx.ANL)};
    return form;
}

bool DATADisp(ProgramState &state, DivinationScreen &screen)
{
    // These are emptied before the day is tested, so a refused day still loses the memo and the
    // command text.
    screen.memo->clear();
    screen.form.set(QStringLiteral("Edit29"), QString());
    CalcContext &ctx = state.calc;
    Lei2(ctx, ctx.CurBar);
    const QString name = AllistNameOfCode(state.master, screen.form.text(QStringLiteral("Edit12")));
    const std::optional<DivinationForm> shown = DivinationDisplay(ctx, state.divination, name);
    if (!shown) {
        state.host->message(kDivinationZeroLowMessage);
        return false;
    }
    DivinationState &div = state.divination;
    // The search keeps these for its direction test: found days must have the low at least as old
    // as the high exactly when this day does.
    div.DivShownAKKE = ctx.AKKE;
    div.DivShownAXKE = ctx.AXKE;
    div.DivShownSign = DivinationSign(ctx, ctx.CurBar);
    // Only the controls the form names are overwritten; every other control of the screen keeps
    // its text.
    for (const auto &[control, text] : shown->texts)
        screen.form.set(control, text);
    screen.form.relation = shown->relation;
    return true;
}

}  // namespace tilm
