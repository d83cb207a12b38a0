#include "verification/ranking.h"

#include "core/helpers.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tilm {

namespace {

// The codes a tally has room for; the ranking reports 10,001 to 29,999.
constexpr int32_t kLowestTallied = 10000;
constexpr int32_t kHighestTallied = 30000;

// An exit date as the verifications write it: a date or the undetermined mark,
// empty (judged and failed) or "nissoku" (the trial bar).
bool IsExitDateText(const QString &text)
{
    if (text.isEmpty() || text == QLatin1String("nissoku"))
        return true;
    return text.size() == 8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
}

bool IsWin(TradeSide side, double ratio)
{
    return side == TradeSide::Buy ? ratio > 1 : ratio < 1 && ratio > 0;
}

// The general form cut after `decimals` decimals, or followed by ".0" when it
// has no point.
QString CutDecimals(double value, int decimals)
{
    const QString text = GeneralForm(value);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? text + QStringLiteral(".0") : text.left(point + 1 + decimals);
}

std::vector<SignTally> TallySigns(const ProgramState &state, TradeSide side, const ProgressNote &progress)
{
    RequireVerificationList(state, side);
    const QString path = VerificationListPath(state, side);
    std::vector<SignTally> tally(kHighestTallied - kLowestTallied + 1);
    const int32_t firstIndexEntry = state.registered.StockCount - 2;
    ForEachListLine(*state.host, path, progress, [&](const QString &line, const std::optional<VerificationEntry> &read,
                                                     qsizetype n) {
        // Line 0 is the list's mark, whatever it holds.
        if (n == 0)
            return;
        if (!read || !IsExitDateText(read->exitDate))
            throw PlatformError(DamagedListLineMessage(path, n + 1, line));
        const VerificationEntry &e = *read;
        if (e.stock >= firstIndexEntry || e.exitDate == kUndetermined)
            return;
        // No verification reports a code outside the tally; such a line is passed over.
        if (e.sign < kLowestTallied || e.sign > kHighestTallied)
            return;
        SignTally &t = tally[size_t(e.sign - kLowestTallied)];
        ++t.decided;
        if (IsWin(side, e.ratio)) {
            ++t.wins;
            t.winBars += e.bars;
        }
    });
    return tally;
}

// The sign code of a ranking line: the five characters after its key.
int32_t RankedCode(const QString &line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return comma < 0 ? 0 : line.mid(comma + 1, 5).toInt();
}

// Positions first..last of the table hold the ranked codes, the best at `last`;
// a ranking longer than the block keeps its best lines.
void FillBlock(std::vector<int32_t> &table, int32_t first, int32_t last, const QStringList &lines)
{
    std::fill(table.begin() + first, table.begin() + last + 1, 0);
    const qsizetype n = std::min<qsizetype>(lines.size(), last - first + 1);
    const qsizetype skipped = lines.size() - n;
    const int32_t base = last - int32_t(n) + 1;
    for (qsizetype i = 0; i < n; ++i)
        table[size_t(base + i)] = RankedCode(lines[skipped + i]);
}

QStringList PriorityFromRanking(ProgramState &state, TradeSide side, const ProgressNote &progress)
{
    const Ranking ranking = BuildRanking(state, side, progress);
    SignPriorityTable &p = state.priority;
    std::vector<int32_t> table = p.SignPriority;
    if (side == TradeSide::Buy) {
        // The two positions below the ranked codes are cleared with the rest of the block.
        FillBlock(table, p.SignPrioritySplit + 1, p.SignPriorityCount, ranking.lines);
    } else {
        // Positions 1 to 3 keep their codes.
        FillBlock(table, 4, p.SignPrioritySplit, ranking.lines);
    }
    p.SignPriority = std::move(table);
    SaveSignPriority(state);
    return RankingMemoLines(ranking);
}

}  // namespace

QString AsortPath(const ProgramState &state)
{
    return ResolvePath(state.folders.KorselFolder, exchange::Asort);
}

QString RankingTitle(const ProgramState &state, TradeSide side)
{
    const QString word = side == TradeSide::Buy ? QStringLiteral("買指示順位") : QStringLiteral("売指示順位");
    const int32_t mode = state.barKind.CalcMode;
    if (mode == -1)
        return QStringLiteral("月足") + word + QStringLiteral("M");
    if (mode == 0)
        return QStringLiteral("週足") + word + QStringLiteral("W");
    return QStringLiteral("日足") + word + QStringLiteral("D") + QString::number(mode);
}

QString RankingLine(const ProgramState &state, TradeSide side, int32_t code, const SignTally &tally)
{
    const double decided = tally.decided;
    const double winRate = std::trunc(tally.wins * 1000.0 / decided + 0.5) / 10;
    const double winBars = tally.winBars == 0 ? 1 : tally.winBars;
    QString line = GeneralForm(winRate * 10 + 10000).mid(1, 4);
    line += GeneralForm(decided * 10000000 / winBars + 10000000).left(8);
    line += GeneralForm(decided + 1000000000);
    line += GeneralForm(10000.0 / code);
    line += QLatin1Char(',') + QString::number(code) + QStringLiteral(" (") + GeneralForm(decided);
    line += side == TradeSide::Buy ? QStringLiteral("買") : QStringLiteral("売");
    line += CutDecimals(winRate, 1) + QStringLiteral("％");
    line += CutDecimals(tally.winBars / decided + 0.004, side == TradeSide::Buy ? 2 : 1);
    const int32_t mode = state.barKind.CalcMode;
    line += mode == -1 ? QStringLiteral("月)") : mode == 0 ? QStringLiteral("週)") : QStringLiteral("日)");
    return line;
}

Ranking BuildRanking(ProgramState &state, TradeSide side, const ProgressNote &progress)
{
    const std::vector<SignTally> tally = TallySigns(state, side, progress);
    QStringList lines;
    for (int32_t code = kLowestTallied + 1; code < kHighestTallied; ++code) {
        const SignTally &t = tally[size_t(code - kLowestTallied)];
        if (t.decided > 0)
            lines.append(RankingLine(state, side, code, t));
    }
    const QString path = AsortPath(state);
    WriteCp932Lines(path, lines);
    Ranking ranking;
    ranking.title = RankingTitle(state, side);
    ranking.lines = ReadCp932Lines(path);
    // Keys of digits and a point: character order sorts them as numbers of equal length.
    std::sort(ranking.lines.begin(), ranking.lines.end());
    return ranking;
}

QStringList RankingMemoLines(const Ranking &ranking, int shown)
{
    QStringList memo{ranking.title};
    const qsizetype count = ranking.lines.size();
    const qsizetype first = shown < 0 ? 0 : std::max<qsizetype>(0, count - shown);
    for (qsizetype i = first; i < count; ++i) {
        const QString &line = ranking.lines[i];
        memo.append(line.mid(line.indexOf(QLatin1Char(',')) + 1));
    }
    return memo;
}

QStringList BuyPriorityFromRanking(ProgramState &state, const ProgressNote &progress)
{
    if (state.barKind.CalcMode == 2) {
        state.host->message(kD2PriorityRefusal);
        return {};
    }
    return PriorityFromRanking(state, TradeSide::Buy, progress);
}

QStringList SellPriorityFromRanking(ProgramState &state, const ProgressNote &progress)
{
    return PriorityFromRanking(state, TradeSide::Sell, progress);
}

}  // namespace tilm
