#include "verification/simulation_dialog.h"

#include "calc/calc_driver.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "verification/calc_window.h"

#include <cmath>

namespace tilm {

const QString &MogiCaption(int edit)
{
    static const std::array<QString, 12> captions = {
        QString(),
        QStringLiteral("日数"),
        QStringLiteral("利益％"),
        QStringLiteral("損切り％"),
        QStringLiteral("損切り　当日％（１）　当日引け（２）　翌日寄り（３）"),
        QStringLiteral("処分　当日引け（１）　翌日寄り（２）"),
        QStringLiteral("期間"),
        QStringLiteral("運用資産の何倍"),
        QStringLiteral("何番目の売買指示"),
        QStringLiteral("開始買い指示"),
        QString(),
        QStringLiteral("元金"),
    };
    static const QString none;
    return edit >= 0 && edit < int(captions.size()) ? captions[size_t(edit)] : none;
}

namespace {

// A money field of the line: "nan" or "inf" reads as a number but is no amount.
double AmountField(const QString &text)
{
    const double value = TextToFloatNoCommas(text);
    if (!std::isfinite(value))
        ThrowNotANumber(text);
    return value;
}

// The line of JTEIGAKU into the settings; an empty investment is 100, an empty
// highest sign 800, and an empty principal or lowest sign is no number. Every
// field is read before a setting changes: a refused line leaves them all.
void ReadJteigaku(ProgramState &state, const QString &line)
{
    CalcSettings &s = state.calcSettings;
    const FieldArray f = SplitCsvFields(5, line);
    const auto low = int32_t(TextToIntNoCommas(f[4]));
    const int32_t high = f[5].isEmpty() ? 800 : int32_t(TextToIntNoCommas(f[5]));
    const double principal = AmountField(f[1]);
    const double investment = f[3].isEmpty() ? 100 : AmountField(f[3]);
    s.UsableSignLow = low;
    s.UsableSignHigh = high;
    s.SimPrincipal = principal;
    s.SimInvestment = investment;
    s.SimMarginOn = f[2] == QLatin1String("true") ? 1 : 0;
}

}  // namespace

QString JteigakuPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, names::Zaimu + QStringLiteral("/JTEIGAKU"));
}

SimDialogFields MogiOnActivate(ProgramState &state)
{
    CalcSettings &s = state.calcSettings;
    SimDialogFields f;
    if (s.SimRunMode == 0) {
        s.HoldDays = 1;
        s.ProfitPercent = 100;
    } else {
        const QString path = JteigakuPath(state);
        QString line = ReadTextValue(*state.host, path);
        if (line == QLatin1String("0")) {
            line = kJteigakuDefault;
            WriteTextValue(line, path);
        }
        // The settings line is a file's line, not a box: named as a damaged line.
        try {
            ReadJteigaku(state, line);
        } catch (const PlatformError &) {
            throw PlatformError(DamagedLineMessage(path, 1, line));
        }
    }
    f.Edit[1] = QString::number(s.HoldDays);
    f.Edit[2] = QString::number(s.ProfitPercent);
    f.Edit[3] = QString::number(s.StopPercent);
    f.Edit[8] = QString::number(s.NthSign);
    f.Edit[4] = s.StopMode;
    f.Edit[5] = s.DisposalMode;
    f.Edit[6] = state.settings.StartDateText + QLatin1Char(',') + state.settings.TodayText;
    f.Edit[7] = GeneralForm(s.AssetMultiple);
    f.Edit[10] = BarKindLabel(state);
    f.Edit[11] = GeneralForm(s.SimPrincipal);
    f.Label7 = MogiCaption(7);
    if (s.SimRunMode > 0) {
        f.Label7 = QStringLiteral("使用指示の範囲？");
        f.Edit[7] = QString::number(s.UsableSignLow) + QLatin1Char(',') + QString::number(s.UsableSignHigh);
    }
    if (s.SimRunMode == 3) {
        f.marginShown = true;
        f.LabeledEdit1 = GeneralForm(s.SimInvestment);
        f.RadioButton1 = s.SimMarginOn == 1;
        f.CheckBox1 = s.SimPostMode == 1;
    }
    if (s.ShowStartSign == 1) {
        f.startSignShown = true;
        const SignPriorityTable &p = state.priority;
        f.Edit[9] = QString::number(p.SignPriority.at(size_t(p.SignPriorityCount)));
    }
    s.SimDialogResult = QStringLiteral("1");
    return f;
}

bool MogiExecute(ProgramState &state, SimDialogFields &f)
{
    CalcSettings &s = state.calcSettings;
    s.SimPostMode = f.CheckBox1 ? 1 : 0;
    if (!ParseBarKindText(state, f.Edit[10])) {
        f.Edit[10].clear();
        return false;
    }
    s.HoldDays = BoxInt(f.Edit[1], MogiCaption(1));
    s.ProfitPercent = BoxInt(f.Edit[2], MogiCaption(2));
    s.StopPercent = BoxInt(f.Edit[3], MogiCaption(3));
    s.StopMode = f.Edit[4];
    s.DisposalMode = f.Edit[5];
    s.SimPrincipal = BoxFloat(f.Edit[11], MogiCaption(11));
    const FieldArray period = SplitCsvFields(2, f.Edit[6]);
    state.settings.StartDateText = period[1];
    state.settings.TodayText = period[2];
    s.NthSign = BoxInt(f.Edit[8], MogiCaption(8));
    if (s.SimRunMode == 3) {
        s.SimInvestment = BoxFloat(f.LabeledEdit1, kMogiInvestmentCaption);
        s.SimMarginOn = f.RadioButton1 ? 1 : 0;
    } else {
        s.SimMarginOn = 1;
    }
    if (s.ShowStartSign == 1)
        s.StartSignText = f.Edit[9];
    if (s.SimRunMode > 0) {
        const FieldArray range = SplitCsvFields(2, f.Edit[7]);
        s.UsableSignLow = BoxInt(range[1], f.Label7);
        s.UsableSignHigh = BoxInt(range[2], f.Label7);
    }
    // Confirmed only once every field has read: a range that is no number keeps
    // the dialog open, and 中止 after it runs nothing.
    s.SimDialogResult = QStringLiteral("0");
    if (s.SimRunMode > 0) {
        s.AssetMultiple = 1;
        WriteTextValue(f.Edit[11] + QLatin1Char(',') + (s.SimMarginOn == 1 ? QStringLiteral("true") : QStringLiteral("false")) +
                           QLatin1Char(',') + f.LabeledEdit1 + QLatin1Char(',') + QString::number(s.UsableSignLow) +
                           QLatin1Char(',') + QString::number(s.UsableSignHigh),
                       JteigakuPath(state));
    }
    return true;
}

}  // namespace tilm
