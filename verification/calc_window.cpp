/*
 * Resets the calculation window's settings and verification bounds when it opens, names the bar
 * kind in force, and loads a saved verification report into a memo. Each reads the bar kind's
 * CalcMode from the shared ProgramState, and CalcOnCreate also derives the search period from the
 * date settings.
 */
#include "verification/calc_window.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/host.h"

#include <QFileInfo>

namespace tilm {

namespace {

// A date setting as the number the periods compare; 0 when it is no number.
int32_t DateNumber(const QString &text)
{
    return text.trimmed().toInt();
}

}  // namespace

void CalcOnCreate(ProgramState &state)
{
    CalcSettings &s = state.calcSettings;
    ScanBounds &b = state.bounds;
    const int32_t mode = state.barKind.CalcMode;
    s.SimRunMode = 0;
    s.SimFirstUse = 0;
    s.OpenLimitFactor = 1.15;
    s.UsableSignHigh = 800;
    s.UsableSignLow = 1;
    s.SimPrincipal = 100;
    s.SignRangeText = QStringLiteral("10001,19200");
    s.TradeSide = 1;
    s.StockIndex = 0;
    s.SuccessPercent = 5;
    s.SimMarginOn = 1;
    s.SimInvestment = 100;
    // The grace and judge bar counts depend on CalcMode: 0 gives 5 and 26, -1 gives 1 and 24, and
    // any other mode gives 20 and 123.
    if (mode == 0) {
        b.VerifyGraceBars = 5;
        b.VerifyJudgeBars = 26;
    } else if (mode == -1) {
        b.VerifyGraceBars = 1;
        b.VerifyJudgeBars = 24;
    } else {
        b.VerifyGraceBars = 20;
        b.VerifyJudgeBars = 123;
    }
    s.ShownLines = 0;
    s.PriceMode = 3;
    b.VolumeUpper = 0;
    b.CloseUpper = 0;
    b.FilterMinClose = state.settings.ScanMinClose;
    b.FilterMinVolume = state.settings.ScanMinVolume;
    s.AssetMultiple = 1;
    s.NthSign = 1;
    s.SellDay = 1;
    s.HoldDays = 1;
    s.ProfitPercent = 100;
    s.StopPercent = 100;
    s.StopMode = QStringLiteral("3");
    s.DisposalMode = QStringLiteral("2");
    s.ShowStartSign = 0;
    s.SearchStart = DateNumber(state.settings.StartDateText);
    // An empty TodayText falls back to the clock's date when a clock is set; without a clock the
    // empty text makes SearchEnd 0.
    const QString today = state.settings.TodayText.isEmpty() && state.clock ? TodayYyyymmdd(*state.clock)
                                                                           : state.settings.TodayText;
    s.SearchEnd = DateNumber(today);
}

QString BarKindLabel(const ProgramState &state)
{
    const int32_t mode = state.barKind.CalcMode;
    // BarKindLabels is indexed by CalcMode + 2, so mode -1 reads entry 1; a missing or empty entry
    // falls back to M, W, or D followed by the mode, e.g. mode 5 gives D5.
    const QString listed = state.barKind.BarKindLabels.value(mode + 2);
    if (!listed.isEmpty())
        return listed;
    if (mode == -1)
        return QStringLiteral("M");
    return mode == 0 ? QStringLiteral("W") : QStringLiteral("D%1").arg(mode);
}

bool ShowSavedReport(const ProgramState &state, TradeSide side, LineStore &memo)
{
    const QString path = VerificationReportPath(state, side);
    // Only one command makes the report: the message says which, as the lists' do.
    if (!QFileInfo::exists(path))
        throw PlatformError(NotFoundMessage(path) +
                            QStringLiteral("\n検証結果は「検証」の「パーセント」を実行すると作られます。"));
    return ReadFileIntoStore(*state.host, memo, path);
}

}  // namespace tilm
