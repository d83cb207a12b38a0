#include "program/start_up.h"

#include "program/auto_chain.h"
#include "calc/calc_driver.h"
#include "program/command_line.h"
#include "core/helpers.h"
#include "core/price_limits.h"
#include "core/sign_priority.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "program/trade_record.h"
#include "core/work_settings.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace tilm {

namespace {

void ReadJouiCount(ProgramState &state)
{
    const QString path = ResolvePath(state.folders.RootFolder, names::Zaimu + QStringLiteral("/Joui"));
    const QString text = ReadTextValue(*state.host, path);
    bool ok = false;
    state.chart.JouiCount = text.trimmed().toInt(&ok);
    if (!ok && !text.trimmed().isEmpty()) {
        // A damaged count: the default for this run, the file left for the user.
        state.host->message(StartsWithDefaultsMessage(path, 1, text));
        state.unreadableFiles.insert(path);
        state.chart.JouiCount = 13;
        return;
    }
    if (state.chart.JouiCount == 0) {
        state.chart.JouiCount = 13;
        WriteTextValue(QStringLiteral("13"), path);
    }
}

}  // namespace

void VoskMainCreateState(ProgramState &state, const QString &caption)
{
    BarKindState &kind = state.barKind;
    kind.BarKindLabels = QStringList{QString(), QStringLiteral("M"), QStringLiteral("W")};
    for (int i = 1; i <= 10; ++i)
        kind.BarKindLabels.append(QStringLiteral("D%1").arg(i));
    state.download.MarketLetters = {QString(), QStringLiteral("t"), QStringLiteral("t"), QStringLiteral("t"),
                                    QStringLiteral("N"),  QStringLiteral("S"), QStringLiteral("F")};
    state.download.MarketLetterCount = 6;

    EditionFolders &folders = state.folders;
    folders.EditionName = caption;
    if (caption.left(4) == QLatin1String("Tilm"))
        kind.MaxDailySet = 3;
    folders.RootFolder = EditionFolder(caption);
    folders.DataRoot = folders.RootFolder;
    folders.KorselFolder = ExchangeFolder();

    WorkSettings &settings = state.settings;
    settings.StartDateText = QStringLiteral("19830101");
    settings.TodayText = TodayYyyymmdd(*state.clock);
    state.priority.SignPriorityCount = 2000;
    state.priority.SignPrioritySplit = 1000;
    settings.ScanMinClose = 300;
    settings.ScanMinVolume = 1000;
    state.download.SplitFixOn = 1;
    state.download.VolumeFixOn = 1;
    state.download.HistoryMarket = QStringLiteral("t");
    kind.DailyFlag = 1;
    state.chart.DefaultBarCount = 260;
    state.calc.BarCount = state.chart.DefaultBarCount;
    state.chart.ChartVolumeColumn = 1;
    state.ruleParams.RestrictOn = 0;
    state.chart.IchiwariFlag = 1;
    kind.CalcMode = 1;

    // An empty drive is said once, in words a user understands; nothing is then
    // read or written in a folder that is not there.
    folders.EditionMissing = !QFileInfo(folders.RootFolder).isDir();
    if (folders.EditionMissing) {
        state.host->message(QStringLiteral("%1 がありません。%2 のデータが入っていません。"
                                           "インストーラで入れてから起動してください。")
                                .arg(folders.RootFolder, caption));
    } else {
        ReadJouiCount(state);
        if (QFileInfo::exists(WorkSettingsPath(state)))
            LoadWorkSettings(state);
    }
    // Every run starts with "Yahoo"; the commands "Yahoo" and "Nikkei" change it for the run.
    settings.DataSourceName = QStringLiteral("Yahoo");
}

void VoskMainCreateFinish(ProgramState &state)
{
    state.ruleParams.ChartBaseBuyFlag = 1;
    if (state.folders.EditionMissing)
        return;
    if (!LoadSignPriority(state))
        ResetSignPriority(state);
}

QString OnVoskMainActiveState(ProgramState &state, const ChainWindows &windows)
{
    state.chain.RunStepAuto = 0;
    state.chain.AutoMode = 0;
    state.settings.CurrentYear = 2000 + TodayYymmdd(*state.clock).left(2).toInt();
    if (state.folders.EditionMissing)
        return QString();

    SelectBarKind(state);
    LoadStockMaster(state);
    LoadAllist(state);
    LoadPriceLimitTable(state);

    TakeHandOff(state, windows);
    LoadTradeRecord(state);
    state.chart.PreLineFlag = 0;
    const TradingAccount &account = state.account;
    return account.Capital == 0 || account.TradingUnit == 0 ? GreetingOfHhmmss(ClockHhmmss(*state.clock)) : QString();
}

}  // namespace tilm
