/*
 * Turns each entry's last loaded bar into a sortable key line, ranks the lines by a plain text
 * sort and formats the ranked list for the automation script. ScanInstructions loads every
 * registered entry through the shared CalcContext, keeps the qualifying key lines and hands them
 * to RankedKeyList. ScriptLines then reads that list back from its last line, and
 * WriteInstructionFiles writes both lists.
 */
#include "chart/instruction_scan.h"

#include "calc/bar_loaders.h"
#include "core/helpers.h"
#include "chart/instruction_files.h"
#include "core/program_state.h"
#include "platform/host.h"
#include "platform/rtf.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cmath>

namespace tilm {

QString KeyLine(int position, int32_t sign, double volume, int32_t close, int stock)
{
    // Kept within 64 bits whatever a damaged record holds.
    const auto turnover = int64_t(std::trunc(std::clamp(volume * close + 1e12, 0.0, 9e18)));
    // Six-digit prefixes for position and sign (each below 900000) make the text sort rank by
    // position, then by sign, then by turnover.
    return QString::number(position + 100000) + QString::number(int64_t(sign) + 100000) + QLatin1Char(',') +
           QString::number(turnover) + QLatin1Char(',') + QString::number(stock) + QLatin1Char(',') +
           QString::number(close) + QLatin1Char(',') + QString::number(int64_t(std::trunc(volume / 10)));
}

std::optional<QString> QualifyingKeyLine(const ScanBounds &bounds, const QHash<int32_t, int> &positions, int stock,
                                         int32_t sign, int32_t close, double volume)
{
    if (sign <= 0 || close < bounds.FilterMinClose || volume < bounds.FilterMinVolume)
        return std::nullopt;
    const auto found = positions.constFind(sign);
    if (found == positions.constEnd())
        return std::nullopt;
    return KeyLine(found.value(), sign, volume, close, stock);
}

QString ScriptLine(int rank, const QString &keyLine, const QString &code)
{
    const FieldArray f = SplitCsvFields(5, keyLine);
    return QString::number(rank).leftJustified(6) + QLatin1Char(',') + f[3].leftJustified(6) + QLatin1Char(',') +
           code.leftJustified(6) + QLatin1Char(',') + f[1].right(5) + QStringLiteral("  ,") + f[4].leftJustified(8) +
           QLatin1Char(',') + QString::number(TextToInt(f[5].left(8)));
}

QStringList RankedKeyList(QStringList keyLines)
{
    // The empty line sorts before every key line, which gives the written key list its empty first
    // line.
    keyLines.append(QString());
    keyLines.sort(Qt::CaseSensitive);
    return keyLines;
}

QStringList ScriptLines(const ProgramState &state, const QStringList &keyList)
{
    QStringList lines;
    int rank = 0;
    for (qsizetype k = keyList.size() - 1; k >= 1; --k) {
        const int stock = TextToInt(SplitCsvFields(5, keyList[k])[3]);
        lines << ScriptLine(++rank, keyList[k], state.registered.StockCodes.value(stock));
    }
    return lines;
}

ScanOutcome ScanInstructions(ProgramState &state, int barCount, const std::function<void(int)> &afterEach)
{
    ScanOutcome out;
    Host &host = *state.host;
    const QHash<int32_t, int> positions = PriorityPositions(state.priority);
    CalcContext &ctx = state.calc;
    QStringList keyLines;
    const int day = state.dates.CurDay;
    for (int i = 1; i <= state.registered.StockCount; ++i) {
        // Only an entry that loads exactly barCount rows is judged, and it is judged on its last
        // loaded row n.
        if (LoadStockBars(state, ctx, i, day, barCount) != barCount) {
            out.skipped << QStringLiteral("%1:%2").arg(i).arg(state.registered.StockCodes.value(i));
        } else {
            const int n = ctx.BarCount;
            if (auto line = QualifyingKeyLine(state.bounds, positions, i, ctx.sign(n), ctx.close(n), ctx.volume(n)))
                keyLines << *line;
        }
        // Progress runs before the stop check, so the entry just scanned is reported even when the
        // loop then ends.
        if (afterEach)
            afterEach(i);
        if (host.stopRequested()) {
            out.stopped = true;
            break;
        }
    }
    // A stopped scan still returns the lines gathered so far, ranked.
    out.keyList = RankedKeyList(keyLines);
    return out;
}

void WriteInstructionFiles(const ProgramState &state, const QStringList &keyList, const QStringList &scriptLines)
{
    WriteCp932Lines(KeyListPath(state), keyList);
    WriteFileAtomically(ScriptListPath(state), PlainTextRtf(scriptLines));
}

}  // namespace tilm
