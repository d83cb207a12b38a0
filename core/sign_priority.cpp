#include "core/sign_priority.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "core/work_settings.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <algorithm>

namespace tilm {

namespace {

// A size read from the table, kept inside the positions that exist.
int Positions(const SignPriorityTable &t, int32_t size)
{
    return std::clamp(size, 0, int(t.SignPriority.size()) - 1);
}

int UsedPositions(const SignPriorityTable &t)
{
    return Positions(t, t.SignPriorityCount);
}

}  // namespace

QHash<int32_t, int> PriorityPositions(const SignPriorityTable &table)
{
    QHash<int32_t, int> positions;
    const int last = std::min<int>(table.SignPriorityCount, int(table.SignPriority.size()) - 1);
    positions.reserve(last);
    for (int p = last; p >= 1; --p)
        positions.insert(table.SignPriority[p], p);  // lower positions overwrite: the first one stays
    return positions;
}

QString SignPriorityPath(const ProgramState &state)
{
    QString file;
    switch (state.barKind.CalcMode) {
    case 1: file = QStringLiteral("PWDiviDiskH.txt"); break;
    case 2: file = QStringLiteral("PWDaysDiskH.txt"); break;
    case 3: file = QStringLiteral("PWQemtDiskH.txt"); break;
    default: file = QStringLiteral("PWVoskDiskH.txt"); break;
    }
    return ResolvePath(state.folders.RootFolder, names::Zaimu + QLatin1Char('/') + file);
}

void FillDefaultSignPriority(SignPriorityTable &table)
{
    auto &p = table.SignPriority;
    const int count = UsedPositions(table);
    const int split = Positions(table, table.SignPrioritySplit);
    for (int i = split; i >= 1; --i)
        p[i] = split - i + 20001;
    for (int i = count; i >= 10001; --i)
        p[i] = count - i + 10001;
    p[1] = 1;
    p[10001] = 6;
}

void ResetSignPriority(ProgramState &state)
{
    FillDefaultSignPriority(state.priority);
    state.priority.TableFile = SignPriorityPath(state);
    SaveSignPriority(state);
    SaveWorkSettings(state);
}

bool LoadSignPriority(ProgramState &state)
{
    const QString path = SignPriorityPath(state);
    SignPriorityTable &t = state.priority;
    t.TableFile = path;
    if (!QFileInfo::exists(path)) {
        FillDefaultSignPriority(t);
        return false;
    }
    const int count = UsedPositions(t);
    // Read into a copy: a damaged file leaves the default order in force and is
    // never rewritten in this run.
    SignPriorityTable next = t;
    QString line;
    try {
        line = ReadCp932Lines(path).value(0);
        const FieldArray f = SplitCsvFields(count, line);
        for (int i = 1; i <= count; ++i) {
            if (!f[i].isEmpty())
                next.SignPriority[i] = TextToInt(f[i]);
        }
    } catch (const PlatformError &) {
        // Every start loads the table several times (settings, each rule set's
        // start): the damaged file is named the first time only.
        if (!state.unreadableFiles.contains(path))
            state.host->message(StartsWithDefaultsMessage(path, 1, line));
        state.unreadableFiles.insert(path);
        FillDefaultSignPriority(t);
        return false;
    }
    t = std::move(next);
    return true;
}

void SaveSignPriority(ProgramState &state)
{
    const QString path = SignPriorityPath(state);
    if (state.unreadableFiles.contains(path) || state.priority.TableFile != path)
        return;
    const SignPriorityTable &t = state.priority;
    QStringList values;
    const int count = UsedPositions(t);
    values.reserve(count);
    for (int i = 1; i <= count; ++i)
        values.append(QString::number(t.SignPriority[i]));
    WriteTextValue(values.join(QLatin1Char(',')), path);
}

void StartRuleSet(ProgramState &state)
{
    state.ruleParams.BreadthBuyRatio = 0.22;
    state.ruleParams.BreadthSellRatio = 0.2;
    state.priority.SignPriorityCount = 20000;
    state.priority.SignPrioritySplit = 10000;
    state.ruleParams.ChartBaseBuyFlag = 0;
    LoadSignPriority(state);
    SaveWorkSettings(state);
}

}  // namespace tilm
