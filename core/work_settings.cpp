#include "core/work_settings.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/paths.h"

namespace tilm {

QString WorkSettingsPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder,
                       names::Zaimu + QStringLiteral("/PW") + state.folders.EditionName + QStringLiteral(".txt"));
}

void SaveWorkSettings(ProgramState &state)
{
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
    const FieldArray f = SplitCsvFields(7, ReadTextValue(*state.host, WorkSettingsPath(state)));
    WorkSettings &s = state.settings;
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
        state.barKind.CalcMode = TextToInt(f[6]);
    s.SettingsToggle = f[7] == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2");
    LoadSignPriority(state);
}

}  // namespace tilm
