#include "statistics/divination.h"

#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/paths.h"
#include "rules/common/rule_scope.h"

namespace tilm {

namespace {

struct BarVariables {
    int32_t &open, &high, &low, &close, &ma9, &ma26, &line, &bodyTop, &bodyBottom;
};

void SetBar(const CalcContext &ctx, int j, BarVariables v)
{
    v.open = ctx.open(j);
    v.high = ctx.high(j);
    v.low = ctx.low(j);
    v.close = ctx.close(j);
    v.ma9 = ctx.MA9(j);
    v.ma26 = ctx.MA26(j);
    v.line = ctx.line(j);
    v.bodyTop = v.open > v.close ? v.open : v.close;
    v.bodyBottom = v.open > v.close ? v.close : v.open;
}

}  // namespace

void Lei2(CalcContext &x, int K)
{
    x.CurBar = K;
    SetBar(x, K, {x.AS1, x.AS2, x.AS3, x.AS4, x.AS6, x.AS7, x.AS8, x.ASH, x.ASL});
    SetBar(x, K - 1, {x.AL1, x.AL2, x.AL3, x.AL4, x.AL6, x.AL7, x.AL8, x.ALH, x.ALL});
    SetBar(x, K - 2, {x.AM1, x.AM2, x.AM3, x.AM4, x.AM6, x.AM7, x.AM8, x.AMH, x.AML});
    SetBar(x, K - 3, {x.AN1, x.AN2, x.AN3, x.AN4, x.AN6, x.AN7, x.AN8, x.ANH, x.ANL});
    x.AL12 = x.sign(K - 1);
    x.AM12 = x.sign(K - 2);
    x.AN12 = x.sign(K - 3);
    const auto column = [&](int c) { return TruncToInt32(x.ind(K, c)); };
    x.AX = column(22);
    x.AXKE = column(23);
    x.AK = column(25);
    x.AKKE = column(26);
    x.BBX = x.ind(K, 27);
    x.BAK = column(28);
    x.AKO = column(31);
    x.AKKEO = column(32);
    x.AXO = column(33);
    x.AXKEO = column(34);
    x.SHKE = column(35);
    x.LCN = column(15);
    x.KKE = column(16);
    x.LCN2 = column(17);
    x.KKE2 = column(18);
}

int32_t DivinationSign(const CalcContext &ctx, int K) { return ctx.sign(K); }

double DivinationRsi(const CalcContext &ctx, int K) { return ctx.ind(K, 1); }

QStringList RelationCaptions(bool todayGroup)
{
    return {todayGroup ? QStringLiteral("包み　　　") : QStringLiteral("包み"),
            QStringLiteral("孕み"),
            QStringLiteral("下窓"),
            QStringLiteral("上窓"),
            QStringLiteral("上並び"),
            QStringLiteral("下並び"),
            QStringLiteral("無視")};
}

bool RelationHolds(int index, bool todayGroup, int32_t TH, int32_t TL, int32_t PH, int32_t PL)
{
    switch (index) {
    case 0:
        return TH >= PH && TL <= PL;
    case 1:
        if (todayGroup)
            return (TH <= PH && TL > PL) || (TH < PH && TL >= PL);
        return TH <= PH && TL >= PL;
    case 2:
        return TL > PH;
    case 3:
        return TH < PL;
    case 4:
        return TH > PH && TL > PL && TL <= PH;
    case 5:
        return TH < PH && TL < PL && TH >= PL;
    case kRelationIgnored:
        return true;
    default:
        return false;
    }
}

int RelationOf(int32_t TH, int32_t TL, int32_t PH, int32_t PL)
{
    for (int index = 0; index < kRelationIgnored; ++index) {
        if (RelationHolds(index, true, TH, TL, PH, PL))
            return index;
    }
    // Only a body whose top lies below its bottom gets here; Lei2 never makes one.
    return 0;
}

void OpenEveryRange(DivinationForm &form)
{
    static const char *const kRanges[][2] = {
        {"Edit1", "Edit2"},   {"Edit3", "Edit4"},   {"Edit5", "Edit6"},   {"Edit17", "Edit18"},
        {"Edit19", "Edit20"}, {"Edit21", "Edit22"}, {"Edit23", "Edit24"}, {"Edit32", "Edit33"},
        {"Edit34", "Edit35"}, {"Edit36", "Edit37"}, {"Edit38", "Edit39"}, {"Edit40", "Edit41"}};
    for (const auto &range : kRanges) {
        form.set(QString::fromLatin1(range[0]), QStringLiteral("130"));
        form.set(QString::fromLatin1(range[1]), QStringLiteral("-1"));
    }
}

QString DivinPath(const ProgramState &state, const QString &name)
{
    return ResolvePath(state.folders.RootFolder, names::Divin + QLatin1Char('/') + name);
}

}  // namespace tilm
