/*
 * Formats the rule variables that the last calculation left in the CalcContext into labelled lines
 * for the shown bar CurBar. Each quotient with a zero divisor shows kNoValueText. The cloud bounds
 * are computed here from the moving averages 26 bars before.
 */
#include "chart/named_quantities.h"

#include "core/calc_context.h"
#include "chart/chart_layout.h"
#include "core/helpers.h"
#include "core/program_state.h"

#include <algorithm>
#include <cmath>

namespace tilm {

namespace {

QString Num(int32_t v)
{
    return QString::number(v);
}

// Trunc(x * 100) / 100: cut to two decimals.
QString Cut2(double x)
{
    return GeneralForm(std::trunc(x * 100) / 100);
}

// a / b, or the placeholder when b is 0.
template <typename F>
QString Quotient(double b, F shown)
{
    // `shown` is only called for a non-zero divisor, which keeps the division out of the zero
    // case.
    return b == 0 ? kNoValueText : shown();
}

}  // namespace

QStringList NamedQuantityLines(const ProgramState &state, const CalcContext &x)
{
    const int K = x.CurBar;
    // No bar shown (an empty drive, a stock whose bars did not load): the rule
    // variables are a fresh context's zeros, which would read as the bar's values.
    if (K < 1)
        return {};
    const double ax = x.AX, ak = x.AK;
    // The high as a percentage of the low, to two decimals: AX 1200 and AK 1000 give 120.
    const QString highOverLow = Quotient(ak, [&] { return GeneralForm(std::trunc(ax / ak * 10000) / 100); });
    // Computed only when AKKE is below AXKE; otherwise the line shows 0. AK 900 and AX 1200 give
    // 75.
    const QString fall = x.AKKE < x.AXKE ? Quotient(ax, [&] { return GeneralForm(std::trunc(ak / ax * 10000) / 100); })
                                         : QStringLiteral("0");
    const double macdRange = x.MACX - x.MACL;
    const QString macdPlace =
        Quotient(macdRange, [&] { return GeneralForm(std::trunc((x.MACD - x.MACL) * 100 / macdRange + 0.5)); });
    // The sum is taken in double before halving: MA9 1010 and MA26 1003 give 1007.
    const int32_t a = int32_t(std::trunc((x.MA9(K - 26) + double(x.MA26(K - 26))) / 2 + 0.5));
    const int32_t b = x.MA52(K - 26);
    // The cloud's label depends only on whether the rule module is "qemt".
    const QString cloud = state.barKind.RuleModuleName == QLatin1String("qemt") ? QStringLiteral("雲")
                                                                                : QStringLiteral("Drane");
    return {
        QStringLiteral("最高値AX=") + Num(x.AX) + QStringLiteral("　AXKE=") + Num(x.AXKE),
        QStringLiteral("最安値AK=") + Num(x.AK) + QStringLiteral("　AKKE=") + Num(x.AKKE),
        QStringLiteral("横横最高値AXO=") + Num(x.AXO) + QStringLiteral("　AXKEO=") + Num(x.AXKEO),
        QStringLiteral("横横線最安値AKO=") + Num(x.AKO) + QStringLiteral("　AKKEO=") + Num(x.AKKEO),
        QStringLiteral("横横日数SHKE=") + Num(x.SHKE),
        QStringLiteral("最高出来高BBX=") + GeneralForm(x.BBX) + QStringLiteral("　BAK=") + Num(x.BAK),
        QStringLiteral("高値/安値:=") + highOverLow + QStringLiteral("％ 下げ率DR:=") + fall + QStringLiteral("％"),
        QStringLiteral(" "),
        QStringLiteral("AS3/AK:=") + Quotient(ak, [&] { return GeneralForm(x.AS3 / ak); }) +
            QStringLiteral(" AS2/AX:=") + Quotient(ax, [&] { return GeneralForm(x.AS2 / ax); }),
        QStringLiteral("最近ストップ安後日数STK=") + Num(x.STK),
        QStringLiteral("最近ストップ高後日数STK2=") + Num(x.STK2),
        QStringLiteral("MACD=") + Cut2(x.ind(K, 10)) + QStringLiteral("　MAAV=") + Cut2(x.ind(K, 11)) +
            QStringLiteral("　MACR=") + Cut2(x.ind(K, 9)),
        QStringLiteral(" MACXK=") + Num(x.MACXK) + QStringLiteral(" MACLK=") + Num(x.MACLK),
        QStringLiteral("MACDR=") + macdPlace,
        cloud + QStringLiteral("上限=") + Num(std::max(a, b)) + QStringLiteral(" 下限=") + Num(std::min(a, b)),
        QStringLiteral("最高値後安値ABT=") + Num(x.ABT) + QStringLiteral("　ABTK=") + Num(x.ABTK),
        QStringLiteral("ABT後高値BTP=") + Num(x.BTP) + QStringLiteral("　BTPK=") + Num(x.BTPK),
    };
}

}  // namespace tilm
