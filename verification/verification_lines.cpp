#include "verification/verification_lines.h"

#include "chart/instruction_files.h"
#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_lines.h"
#include "platform/host.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

namespace tilm {

namespace {

QString FilePath(const ProgramState &state, const QString &word)
{
    const QString name = state.folders.EditionName + QString::number(state.barKind.CalcMode) + BarWord(state) + word;
    return ResolvePath(state.folders.RootFolder, name);
}

// The text, its comma, and the blanks that pad the text to `width`.
QString Padded(const QString &text, int width)
{
    return (text + QLatin1Char(',')).leftJustified(width + 1);
}

QString Padded(int64_t value, int width)
{
    return Padded(QString::number(value), width);
}

}  // namespace

QString VerificationListPath(const ProgramState &state, TradeSide side)
{
    return FilePath(state, side == TradeSide::Buy ? QStringLiteral("Mogibaibai") : QStringLiteral("Mogiuri"));
}

QString VerificationReportPath(const ProgramState &state, TradeSide side)
{
    return FilePath(state, side == TradeSide::Buy ? QStringLiteral("MogibaibaiK") : QStringLiteral("MogiuriK"));
}

QString VerificationLine(const VerificationRow &row, TradeSide side)
{
    const bool buy = side == TradeSide::Buy;
    const int width = buy ? 7 : 8;
    // The volume rounded to four decimals, then cut to its whole part.
    const auto volume = int64_t(std::trunc(std::round(row.volume * 10000) / 10000));
    const QString ratio = row.ratio > 0 ? GeneralForm(row.ratio + 0.0001).left(5) : QStringLiteral("0.000");
    QString line;
    line.reserve(96);
    line += QString::number(row.stock + 10000).right(4) + QStringLiteral(", ");
    line += row.name + row.code + QLatin1Char(',') + FullWidthPadding(row.name, 17);
    line += Padded(row.sign, 6);
    line += row.date + (buy ? QStringLiteral(", ") : QStringLiteral(",  "));
    line += Padded(row.close, width);
    line += Padded(volume, 8);
    line += Padded(row.entry, width);
    line += row.exitDate + QStringLiteral(", ");
    line += Padded(row.exitPrice, width);
    line += ratio + QStringLiteral(", ");
    line += QString::number(row.bars);
    return line;
}

std::optional<VerificationEntry> ReadVerificationLine(const QString &line)
{
    // Eleven fields, without their blanks: ten commas, as a split at every comma
    // would count them. Views into the line, since the lists hold millions.
    std::array<QStringView, 11> f;
    qsizetype from = 0;
    for (int i = 0; i < 11; ++i) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        if ((comma < 0) != (i == 10))
            return std::nullopt;
        f[size_t(i)] = QStringView(line).mid(from, (comma < 0 ? line.size() : comma) - from).trimmed();
        from = comma + 1;
    }
    if (f[3].isEmpty())
        return std::nullopt;
    VerificationEntry e;
    bool ok[8] = {};
    e.stock = f[0].toInt(&ok[0]);
    e.sign = f[2].toInt(&ok[1]);
    e.close = f[4].toInt(&ok[2]);
    e.volume = f[5].toLongLong(&ok[3]);
    e.entry = f[6].toInt(&ok[4]);
    e.exitPrice = f[8].toInt(&ok[5]);
    e.ratio = f[9].toDouble(&ok[6]);
    e.bars = f[10].toInt(&ok[7]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
        return std::nullopt;
    e.nameCode = f[1].toString();
    e.date = f[3].toString();
    e.exitDate = f[7].toString();
    return e;
}

void RequireVerificationList(const ProgramState &state, TradeSide side)
{
    const QString path = VerificationListPath(state, side);
    if (!QFileInfo::exists(path))
        throw PlatformError(NotFoundMessage(path) +
                            QStringLiteral("\n検証リストは「検証」の「パーセント」か「日数」を実行すると作られます。"));
}

namespace {

// A block's lines are decoded and read this many bytes at a time, the stop read
// between: a stop waits for no worker longer than that.
constexpr qsizetype kDecodedAtOnce = qsizetype(512) << 10;
// How often a worker reads the stop while it reads a block's lines.
constexpr size_t kLinesBetweenStops = 256;

// The lines of one block of the list, where each lies in the file and what
// ReadVerificationLine made of each.
struct ListBlock {
    qint64 end = 0;  // of the bytes cut into blocks
    QStringList lines;
    std::vector<ListLinePlace> places;
    std::vector<std::optional<VerificationEntry>> entries;
    bool whole = true;  // false: left half read for a stop
};

// The whole lines that start in block k, decoded and read a piece at a time
// while `stopped` says nothing.
ListBlock ReadListBlock(const GrowingFile &file, const QString &path, qint64 size, qint64 blockBytes, int k,
                        const std::function<bool()> &stopped)
{
    ListBlock block;
    block.end = std::min(size, k * blockBytes);
    const LinePiece piece = ReadLinesStartingIn(file, path, size, (k - 1) * blockBytes, block.end, FileLines::kLongest);
    const QByteArrayView bytes(piece.bytes);
    qsizetype start = 0;
    for (LineEnd end; (end = NextLineEnd(bytes, start, false)).found(); start = end.after())
        block.places.push_back({piece.offset + start, end.at - start});
    if (start < bytes.size())
        block.places.push_back({piece.offset + start, bytes.size() - start});
    // Room for every line at once: a list grown line by line holds up to twice that.
    block.lines.reserve(qsizetype(block.places.size()));
    for (qsizetype at = 0; at < bytes.size();) {
        if (stopped()) {
            block.whole = false;
            return block;
        }
        const LineEnd cut = NextLineEnd(bytes, std::min(at + kDecodedAtOnce, bytes.size()) - 1, false);
        const qsizetype to = cut.found() ? cut.after() : bytes.size();
        block.lines += SplitLines(DecodeCp932(bytes.sliced(at, to - at).toByteArray()));
        at = to;
    }
    // One rule of line ends for the bytes and the text: this never fails.
    if (size_t(block.lines.size()) != block.places.size())
        throw PlatformError(QStringLiteral("検証リストの行の切れ目が読めません"));
    block.entries.reserve(size_t(block.lines.size()));
    for (const QString &line : std::as_const(block.lines)) {
        if (block.entries.size() % kLinesBetweenStops == 0 && stopped()) {
            block.whole = false;
            return block;
        }
        block.entries.push_back(ReadVerificationLine(line));
    }
    return block;
}

}  // namespace

void ForEachListLine(const Host &host, const QString &path, const ProgressNote &progress,
                     const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                              qsizetype number)> &take,
                     qint64 blockBytes, int threads)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file);
    ForEachListLineAt(
        host, file, progress,
        [&take](const QString &line, const std::optional<VerificationEntry> &entry, qsizetype number,
                const ListLinePlace &) { take(line, entry, number); },
        blockBytes, threads);
}

void ForEachListLineAt(const Host &host, QFile &opened, const ProgressNote &progress,
                       const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                                qsizetype number, const ListLinePlace &place)> &take,
                       qint64 blockBytes, int threads)
{
    const QString path = opened.fileName();
    const GrowingFile file(opened.handle());
    const qint64 size = opened.size();
    // Set when the reading ends for any reason, so that no worker goes on.
    std::atomic<bool> ended{false};
    const std::function<bool()> stopped = [&] { return ended.load(std::memory_order_relaxed) || host.stopRequested(); };
    // Two blocks ahead of the workers at most: the blocks in flight are what the
    // reading holds.
    const int workers = LoadThreadsFor(threads);
    OrderedWork<ListBlock> blocks(
        int((size + blockBytes - 1) / blockBytes), workers,
        [&](NoScratch &, int k) { return ReadListBlock(file, path, size, blockBytes, k, stopped); }, workers + 2);
    const auto end = qScopeGuard([&] { ended = true; });
    qsizetype n = 0;
    qint64 taken = 0;  // the bytes of the blocks taken
    for (int k = 1; k <= blocks.count(); ++k) {
        host.throwIfStopped();
        if (progress)
            progress(QStringLiteral("検証リストを読んでいます… %1％").arg(size > 0 ? taken * 100 / size : 100));
        while (!blocks.waitFor(k, 20))
            host.throwIfStopped();
        const ListBlock &block = blocks.take(k);
        if (!block.whole)
            throw RunStopped{};
        taken = block.end;
        for (qsizetype i = 0; i < block.lines.size(); ++i)
            take(block.lines[i], block.entries[size_t(i)], n++, block.places[size_t(i)]);
        blocks.release(k);
    }
}

QString DamagedListLineMessage(const QString &path, qsizetype lineNumber, const QString &line)
{
    return DamagedLineMessage(path, int(lineNumber), line);
}

std::vector<VerificationEntry> ReadVerificationList(const QString &path)
{
    const QStringList lines = ReadCp932Lines(path);
    std::vector<VerificationEntry> entries;
    entries.reserve(lines.size());
    for (int n = 1; n < lines.size(); ++n) {
        const std::optional<VerificationEntry> e = ReadVerificationLine(lines[n]);
        if (!e)
            throw PlatformError(DamagedListLineMessage(path, n + 1, lines[n]));
        entries.push_back(*e);
    }
    return entries;
}

}  // namespace tilm
