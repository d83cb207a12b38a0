/*
 * Builds the two instruction files' paths from the edition name, bar word and CalcMode, and turns
 * a read key list into the chart window's list view. SavedListLines walks the key lines from the
 * last (best-ranked) back to the second, skipping the empty first one, and highlights lines
 * through BuyRank; RegisteredNumberOfListLine reads back the number that SavedListLines
 * left-justifies into columns 7 to 12.
 */
#include "chart/instruction_files.h"

#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/paths.h"

namespace tilm {

namespace {

QString InstructionFilePath(const ProgramState &state, const QString &kind)
{
    // Daily bars, kind "BaibaiSiji" and CalcMode 3 give the edition name plus "DaysBaibaiSiji3",
    // resolved under RootFolder.
    const QString name = state.folders.EditionName + BarWord(state) + kind + QString::number(state.barKind.CalcMode);
    return ResolvePath(state.folders.RootFolder, name);
}

// The position among the 50 most preferred buy signs (1 the most preferred);
// SignPriorityCount when the sign is not among them.
int BuyRank(const SignPriorityTable &table, int32_t sign)
{
    for (int i = 1; i <= 50; ++i) {
        // The most preferred sign is last: with SignPriorityCount 80, i 1 checks position 80 and i
        // 50 checks position 31.
        const int position = table.SignPriorityCount - i + 1;
        if (position >= 1 && position < int(table.SignPriority.size()) && table.SignPriority[position] == sign)
            return i;
    }
    return table.SignPriorityCount;
}

}  // namespace

QString BarWord(const ProgramState &state)
{
    if (state.barKind.DailyFlag == 1)
        return QStringLiteral("Days");
    // Any non-daily CalcMode other than -1 counts as weekly.
    return state.barKind.CalcMode == -1 ? QStringLiteral("Month") : QStringLiteral("Week");
}

QString KeyListPath(const ProgramState &state)
{
    return InstructionFilePath(state, QStringLiteral("BaibaiSiji"));
}

QString ScriptListPath(const ProgramState &state)
{
    return InstructionFilePath(state, QStringLiteral("BaibaiSijiForUWSC"));
}

QList<ListLine> SavedListLines(const ProgramState &state, const QStringList &keyLines)
{
    QList<ListLine> lines;
    const RegisteredList &reg = state.registered;
    int number = 0;
    for (qsizetype k = keyLines.size() - 1; k >= 1; --k) {
        const FieldArray f = SplitCsvFields(5, keyLines[k]);
        const int i = TextToInt(f[3]);
        const QString name = reg.StockNames.value(i);
        // Sign 123 is stored as 100123, so the last five characters give "00123", which reads back
        // as 123.
        const QString sign = f[1].right(5);
        const QString text = QString::number(++number).leftJustified(6) + f[3].leftJustified(6) + name +
                             reg.StockCodes.value(i) + FullWidthPadding(name, 20) + sign +
                             SpaceString(4) + f[4].leftJustified(10) + QString::number(TextToInt(f[5].left(8)));
        lines.append({text, BuyRank(state.priority, TextToInt(sign)) < state.chart.JouiCount});
    }
    return lines;
}

int RegisteredNumberOfListLine(const QString &line)
{
    // The number stands in columns 7 to 12, ended by a blank when it is shorter.
    QString field = line.mid(6, 6);
    // A number 7 in column 7 gives the field "7     ", which is cut at the blank to "7".
    const qsizetype blank = field.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        field.truncate(blank);
    return TextToInt(field);
}

}  // namespace tilm
