#include "statistics/divination.h"

#include "core/calc_context.h"
#include "core/program_state.h"
#include "platform/paths.h"
#include "rules/common/rule_scope.h"
#include "statistics/study_kit.h"

#include <utility>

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

namespace {

// The range boxes: upper box, lower box, and what the label between them names.
struct RangeBoxes {
    const char *upper;
    const char *lower;
    const char *caption;
};
constexpr RangeBoxes kRanges[] = {
    {"Edit1", "Edit2", "ＲＳＩ"},         {"Edit3", "Edit4", "AS4/AK"},        {"Edit5", "Edit6", "AS4/AX"},
    {"Edit17", "Edit18", "最高値日数"},   {"Edit19", "Edit20", "最安値日数"},  {"Edit21", "Edit22", "AXKEO"},
    {"Edit23", "Edit24", "AKKEO"},       {"Edit32", "Edit33", "KKE"},         {"Edit34", "Edit35", "KKE2"},
    {"Edit36", "Edit37", "高値/安値"},    {"Edit38", "Edit39", "出来高最高日数"}, {"Edit40", "Edit41", "横横日数"}};

// The boxes with a label of their own.
constexpr std::pair<const char *, const char *> kLabelledBoxes[] = {
    {"Edit12", "銘柄コード"}, {"Edit30", "利益率(％)"}, {"Edit42", "検索期間(日)"}, {"Edit25", "LCN="},
    {"Edit26", "LCN2="},     {"Edit43", "AS1×"},       {"Edit44", "AL1×"},        {"Edit45", "AM1×"},
    {"Edit46", "AN1×"}};

}  // namespace

void OpenEveryRange(DivinationForm &form)
{
    for (const RangeBoxes &range : kRanges) {
        form.set(QString::fromLatin1(range.upper), QStringLiteral("130"));
        form.set(QString::fromLatin1(range.lower), QStringLiteral("-1"));
    }
}

QString DivinationBoxCaption(const QString &name)
{
    for (const RangeBoxes &range : kRanges) {
        if (name == QLatin1String(range.upper))
            return QString::fromUtf8(range.caption) + QStringLiteral("の上限");
        if (name == QLatin1String(range.lower))
            return QString::fromUtf8(range.caption) + QStringLiteral("の下限");
    }
    for (const auto &[box, caption] : kLabelledBoxes) {
        if (name == QLatin1String(box))
            return QString::fromUtf8(caption);
    }
    return name;
}

double BoxNumber(const DivinationForm &form, const QString &name)
{
    return ReadNumber(form.text(name), DivinationBoxCaption(name));
}

int32_t BoxWholeNumber(const DivinationForm &form, const QString &name)
{
    return ReadWholeNumber(form.text(name), DivinationBoxCaption(name));
}

QString DivinPath(const ProgramState &state, const QString &name)
{
    return ResolvePath(state.folders.RootFolder, names::Divin + QLatin1Char('/') + name);
}

}  // namespace tilm
