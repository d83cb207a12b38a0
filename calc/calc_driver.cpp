#include "calc/calc_driver.h"

#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "calc/indicators.h"
#include "core/program_state.h"
#include "core/work_settings.h"
#include "rules/daily/daily_rules.h"
#include "rules/weekly/weekly_rules.h"

#include <algorithm>

namespace tilm {

namespace {

struct RuleSet {
    int32_t mode;
    bool tilmOnly;  // the daily sets run only in "Tilm" editions
    RuleSetInit init;
    RuleSetBar bar;
};

constexpr RuleSet kRuleSets[] = {
    {1, true, DiviSubCalInit, DiviSubCalBar},
    {2, true, DaysSubCalInit, DaysSubCalBar},
    {3, true, QemtSubCalInit, QemtSubCalBar},
    {0, false, VoskSubCalInit, VoskSubCalBar},
    {-1, false, MonthSubCalInit, MonthSubCalBar},
};

const RuleSet *RuleSetOfMode(const ProgramState &state, int32_t mode)
{
    for (const RuleSet &set : kRuleSets) {
        if (set.mode == mode && (!set.tilmOnly || IsTilmEdition(state)))
            return &set;
    }
    return nullptr;
}

}  // namespace

bool IsTilmEdition(const ProgramState &state)
{
    return state.folders.EditionName.startsWith(QLatin1String("Tilm"));
}

RuleSetInit RuleSetInitOf(const ProgramState &state)
{
    const RuleSet *set = RuleSetOfMode(state, state.barKind.CalcMode);
    return set ? set->init : nullptr;
}

RuleSetBar RuleSetBarOf(const ProgramState &state)
{
    const int32_t mode = state.barKind.CalcMode;
    if (state.barKind.DailyFlag == 1) {
        const RuleSet *set = mode >= 1 ? RuleSetOfMode(state, mode) : nullptr;
        return set ? set->bar : nullptr;
    }
    return RuleSetOfMode(state, mode == -1 ? -1 : 0)->bar;
}

bool ParseBarKindText(ProgramState &state, const QString &text)
{
    BarKindState &k = state.barKind;
    k.BarKindOk = 1;
    if (text.startsWith(QLatin1Char('D')))
        k.CalcMode = TextToInt(text.mid(1, 2));
    else if (text == QLatin1String("W"))
        k.CalcMode = 0;
    else if (text == QLatin1String("M"))
        k.CalcMode = -1;
    else {
        k.BarKindOk = 0;
        return false;
    }
    return SelectBarKind(state);
}

bool SelectBarKind(ProgramState &state)
{
    BarKindState &k = state.barKind;
    // The new kind's date list is read first: a switch whose list is refused puts
    // back the mode in force, and its list, tables and files stay as they were
    // (writers would otherwise put one kind's dates into another kind's files).
    const uint8_t dailyBefore = k.DailyFlag;
    k.DailyFlag = k.CalcMode == 0 || k.CalcMode == -1 ? 0 : 1;
    const QString listPath = DateListPath(state);
    const std::optional<DateListFile> list = ReadDateList(state);
    if (!list && k.ModeInForce) {
        k.DailyFlag = dailyBefore;
        k.CalcMode = *k.ModeInForce;
        // The kind in force selected again: its file is no longer what memory holds.
        if (state.dates.ListFile == listPath)
            state.dates.ListRead = false;
        return false;
    }
    k.RuleModuleName.clear();
    if (k.CalcMode == 3 && IsTilmEdition(state))
        k.RuleModuleName = QStringLiteral("qemt");
    if (const RuleSetInit init = RuleSetInitOf(state))
        init(state);
    // With no mode in force yet (start-up) the mode is put in force without its
    // list, which stays unread: the writers that need it refuse.
    if (list)
        PutDateListInForce(state, *list);
    else
        state.dates.ListRead = false;
    state.dates.CurDay = state.dates.DateCount;
    SaveWorkSettings(state);
    k.ModeInForce = k.CalcMode;
    return bool(list);
}

namespace {

template <typename Step>
void CalcBarsStepping(CalcContext &ctx, int from, const Step &step)
{
    // Row 0 holds no bar, and writes go only to rows the tables have.
    const int last = std::min<int>(ctx.BarCount, ctx.bars.rows() - 1);
    const int first = std::max(from, 1);
    if (first > last)
        return;
    // The indicators' window sums are carried through the pass and forgotten
    // however it ends.
    struct PassScope {
        CalcContext &ctx;
        ~PassScope() { EndIndicatorPass(ctx); }
    } scope{ctx};
    BeginIndicatorPass(ctx, last);
    for (int K = first; K <= last; ++K) {
        CalcStandardIndicators(ctx, K);
        step(K);
    }
}

}  // namespace

void CalcBarsFrom(const ProgramState &view, CalcContext &ctx, int from)
{
    if (const auto &pinned = view.hooks.barStep) {
        CalcBarsStepping(ctx, from, [&](int K) { pinned(view, ctx, K); });
        return;
    }
    CalcBarsWith(view, ctx, from, RuleSetBarOf(view));
}

void CalcBarsWith(const ProgramState &view, CalcContext &ctx, int from, RuleSetBar step)
{
    CalcBarsStepping(ctx, from, [&](int K) {
        if (step)
            step(view, ctx, K);
    });
}

}  // namespace tilm
