#include "core/work_settings.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"

namespace tilm {

QString WorkSettingsPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder,
                       names::Zaimu + QStringLiteral("/PW") + state.folders.EditionName + QStringLiteral(".txt"));
}

void SaveWorkSettings(ProgramState &state)
{
    if (state.unreadableFiles.contains(WorkSettingsPath(state))) {
        SaveSignPriority(state);
        return;
    }
    const WorkSettings &s = state.settings;
    const QStringList fields = {s.ReservedValue,
                                QString::number(s.ScanMinClose),
                                QString::number(s.ScanMinVolume),
                                s.DataSourceName,
                                s.StartDateText,
                                QString::number(state.barKind.CalcMode),
                                s.SettingsToggle};
    WriteTextValue(fields.join(QLatin1Char(',')), WorkSettingsPath(state));
    SaveSignPriority(state);
}

void LoadWorkSettings(ProgramState &state)
{
    // Read into copies: a damaged line leaves the defaults in force, and the file
    // is not rewritten in this run (the next save would replace the user's values).
    const QString path = WorkSettingsPath(state);
    WorkSettings s = state.settings;
    int32_t calcMode = state.barKind.CalcMode;
    QString line;
    try {
        line = ReadTextValue(*state.host, path);
        const FieldArray f = SplitCsvFields(7, line);
        s.ReservedValue = f[1];
        if (!f[2].isEmpty())
            s.ScanMinClose = TextToInt(f[2]);
        if (!f[3].isEmpty())
            s.ScanMinVolume = TextToInt(f[3]);
        if (!f[4].isEmpty())
            s.DataSourceName = f[4];
        if (!f[5].isEmpty())
            s.StartDateText = f[5];
        if (!f[6].isEmpty())
            calcMode = TextToInt(f[6]);
        s.SettingsToggle = f[7] == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    } catch (const PlatformError &) {
        state.host->message(StartsWithDefaultsMessage(path, 1, line));
        state.unreadableFiles.insert(path);
        LoadSignPriority(state);
        return;
    }
    state.settings = s;
    // A mode the line cannot hold (it holds -1 to 3) is named and the default mode
    // used; the line is left for the user to mend, and no priority file is read or
    // written for the damaged mode.
    if (calcMode < -1 || calcMode > 3) {
        state.host->message(QStringLiteral("%1 の計算モード %2 は使えません（-1 から 3）。\n既定値で始め、このファイルは書き換えません。")
                                .arg(path)
                                .arg(calcMode));
        state.unreadableFiles.insert(path);
    } else {
        state.barKind.CalcMode = calcMode;
    }
    LoadSignPriority(state);
}

}  // namespace tilm
