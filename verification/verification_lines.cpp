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
#include <QHashFunctions>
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

uint16_t LineCheck(QByteArrayView bytes)
{
    return uint16_t(qHashBits(bytes.data(), size_t(bytes.size()), 0));
}

void RequireVerificationList(const ProgramState &state, TradeSide side)
{
    const QString path = VerificationListPath(state, side);
    if (!QFileInfo::exists(path))
        throw PlatformError(NotFoundMessage(path) +
                            QStringLiteral("\n検証リストは「検証」の「パーセント」か「日数」を実行すると作られます。"));
}

namespace {

// A block is read, split, decoded and read this many bytes at a time, the stop
// read between: a stop waits for no worker longer than one piece.
constexpr qint64 kListPiece = qint64(512) << 10;
// How often a worker reads the stop while it reads a piece's lines.
constexpr size_t kLinesBetweenStops = 256;

// The whole lines that start in a piece of a block, where each lies in the file
// and what ReadVerificationLine made of each.
struct ListPiece {
    QStringList lines;
    std::vector<ListLinePlace> places;
    std::vector<std::optional<VerificationEntry>> entries;
};

struct ListBlock {
    qint64 end = 0;  // of the bytes cut into blocks
    std::vector<ListPiece> pieces;
    bool whole = true;  // false: left half read for a stop
};

// The lines that start in bytes `from` up to `to`, read while `stopped` says
// nothing; false when it said stop.
bool ReadListPiece(const GrowingFile &file, const QString &path, qint64 size, qint64 from, qint64 to,
                   const std::function<bool()> &stopped, ListPiece &out)
{
    const LinePiece piece = ReadLinesStartingIn(file, path, size, from, to, FileLines::kLongest);
    const QByteArrayView bytes(piece.bytes);
    qsizetype start = 0;
    const auto place = [&](qsizetype to) {
        out.places.push_back({piece.offset + start, to - start, LineCheck(bytes.sliced(start, to - start))});
    };
    for (LineEnd end; (end = NextLineEnd(bytes, start, false)).found(); start = end.after())
        place(end.at);
    if (start < bytes.size())
        place(bytes.size());
    if (stopped())
        return false;
    out.lines = SplitLines(DecodeCp932(piece.bytes));
    // One rule of line ends for the bytes and the text: this never fails.
    if (size_t(out.lines.size()) != out.places.size())
        throw PlatformError(QStringLiteral("検証リストの行の切れ目が読めません"));
    out.entries.reserve(size_t(out.lines.size()));
    for (const QString &line : std::as_const(out.lines)) {
        if (out.entries.size() % kLinesBetweenStops == 0 && stopped())
            return false;
        out.entries.push_back(ReadVerificationLine(line));
    }
    return true;
}

// The whole lines that start in block k, a piece at a time while `stopped` says
// nothing.
ListBlock ReadListBlock(const GrowingFile &file, const QString &path, qint64 size, const ListReading &reading, int k,
                        const std::function<bool()> &stopped)
{
    ListBlock block;
    block.end = std::min(size, k * reading.blockBytes);
    const qint64 first = (k - 1) * reading.blockBytes;
    block.pieces.reserve(size_t((block.end - first + kListPiece - 1) / kListPiece));
    for (qint64 from = first; from < block.end; from += kListPiece) {
        if (stopped()) {
            block.whole = false;
            return block;
        }
        if (reading.pieceBegins)
            reading.pieceBegins();
        block.pieces.emplace_back();
        if (!ReadListPiece(file, path, size, from, std::min(block.end, from + kListPiece), stopped,
                           block.pieces.back())) {
            block.whole = false;
            return block;
        }
    }
    return block;
}

}  // namespace

void ForEachListLine(const Host &host, const QString &path, const ProgressNote &progress,
                     const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                              qsizetype number)> &take,
                     const ListReading &reading)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file);
    ForEachListLineAt(
        host, file, progress,
        [&take](const QString &line, const std::optional<VerificationEntry> &entry, qsizetype number,
                const ListLinePlace &) { take(line, entry, number); },
        reading);
}

void ForEachListLineAt(const Host &host, QFile &opened, const ProgressNote &progress,
                       const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                                qsizetype number, const ListLinePlace &place)> &take,
                       const ListReading &reading)
{
    const QString path = opened.fileName();
    const GrowingFile file(opened.handle());
    const qint64 size = opened.size();
    // Set when the reading ends for any reason, so that no worker goes on.
    std::atomic<bool> ended{false};
    const std::function<bool()> stopped = [&] { return ended.load(std::memory_order_relaxed) || host.stopRequested(); };
    // Two blocks ahead of the workers at most: the blocks in flight are what the
    // reading holds.
    const int workers = LoadThreadsFor(reading.threads);
    OrderedWork<ListBlock> blocks(
        int((size + reading.blockBytes - 1) / reading.blockBytes), workers,
        [&](NoScratch &, int k) { return ReadListBlock(file, path, size, reading, k, stopped); }, workers + 2,
        stopped);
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
        for (const ListPiece &piece : block.pieces) {
            for (qsizetype i = 0; i < piece.lines.size(); ++i)
                take(piece.lines[i], piece.entries[size_t(i)], n++, piece.places[size_t(i)]);
        }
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
