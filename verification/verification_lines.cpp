#include "verification/verification_lines.h"

#include "calc/ordered_loads.h"
#include "chart/instruction_files.h"
#include "core/fixed_width.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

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

QStringList ReadVerificationListLines(const ProgramState &state, TradeSide side)
{
    RequireVerificationList(state, side);
    return ReadCp932Lines(VerificationListPath(state, side));
}

namespace {

// Where the last whole line of a block ends: after its last LF, or after a CR
// that is not the block's last byte (that one may be the first half of a CR LF).
// A line end is one byte that no character of the code page contains, so the
// block decodes up to there as it would within the file.
qsizetype AfterLastLineEnd(const QByteArray &block)
{
    const qsizetype lf = block.lastIndexOf('\n');
    qsizetype cr = block.lastIndexOf('\r');
    if (cr >= 0 && cr == block.size() - 1)
        cr = cr > 0 ? block.lastIndexOf('\r', cr - 1) : -1;
    return std::max(lf, cr) + 1;
}

// Where the lines of `bytes` lie, which start at `offset` in their file: split as
// SplitLines splits their text (a line end is one byte no character contains, so
// the bytes have as many lines as the text).
std::vector<ListLinePlace> LinePlaces(const QByteArray &bytes, qint64 offset)
{
    std::vector<ListLinePlace> places;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            places.push_back({offset + start, i - start});
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        places.push_back({offset + start, n - start});
    return places;
}

// The blocks of a list read by the caller and decoded, split and read line by
// line by workers, then taken back by the caller in the order they were read.
class ListBlocks {
public:
    struct Block {
        qint64 bytes = 0;  // of the file
        QStringList lines;
        std::vector<std::optional<VerificationEntry>> entries;
        std::vector<ListLinePlace> places;
    };

    ListBlocks(const Host &host, int threads) : host_(host)
    {
        for (int t = 0; t < threads; ++t)
            workers_.emplace_back([this] { work(); });
    }
    ~ListBlocks()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread &worker : workers_)
            worker.join();
    }
    ListBlocks(const ListBlocks &) = delete;
    ListBlocks &operator=(const ListBlocks &) = delete;

    // The next `bytes` of the file, which start at `offset` in it.
    void add(QByteArray bytes, qint64 offset)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(Job{added_++, offset, std::move(bytes)});
        }
        changed_.notify_one();
    }
    qint64 pending() const { return added_ - taken_; }
    // The next block in the order of add(), once it is ready; RunStopped when the
    // host's stop flag is set meanwhile.
    Block take()
    {
        std::unique_lock lock(mutex_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(20), [&] { return error_ || done_.count(taken_) > 0; })) {
            if (host_.stopRequested())
                throw RunStopped{};
        }
        if (error_)
            std::rethrow_exception(error_);
        const auto found = done_.find(taken_++);
        Block block = std::move(found->second);
        done_.erase(found);
        // A block left half read for a stop.
        if (block.entries.size() != size_t(block.lines.size()))
            throw RunStopped{};
        return block;
    }

private:
    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (stopping_)
                    return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Block block;
            block.bytes = job.bytes.size();
            std::exception_ptr error;
            try {
                block.places = LinePlaces(job.bytes, job.offset);
                block.lines = SplitLines(DecodeCp932(job.bytes));
                job.bytes = QByteArray();
                if (block.places.size() != size_t(block.lines.size()))
                    throw PlatformError(QStringLiteral("検証リストの行の切れ目が読めません"));
                block.entries.reserve(size_t(block.lines.size()));
                for (const QString &line : block.lines) {
                    // A stop need not wait for the rest of the block.
                    if ((block.entries.size() & 0xFFF) == 0 && host_.stopRequested())
                        break;
                    block.entries.push_back(ReadVerificationLine(line));
                }
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                if (error)
                    error_ = error;
                else
                    done_.emplace(job.number, std::move(block));
            }
            changed_.notify_all();
        }
    }

    const Host &host_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    struct Job {
        qint64 number = 0;
        qint64 offset = 0;
        QByteArray bytes;
    };
    std::deque<Job> queue_;
    std::map<qint64, Block> done_;
    std::exception_ptr error_;
    bool stopping_ = false;
    qint64 added_ = 0;  // both only on the caller's thread
    qint64 taken_ = 0;
};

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

void ForEachListLineAt(const Host &host, QFile &file, const ProgressNote &progress,
                       const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                                qsizetype number, const ListLinePlace &place)> &take,
                       qint64 blockBytes, int threads)
{
    const QString path = file.fileName();
    const qint64 size = file.size();
    threads = LoadThreadsFor(threads);
    ListBlocks blocks(host, threads);
    qsizetype n = 0;
    qint64 taken = 0;  // the bytes of the blocks taken
    qint64 added = 0;  // the bytes of the blocks added
    QByteArray carried;
    bool end = false;
    for (;;) {
        // A few blocks ahead of the one taken: the workers keep busy, and the
        // memory held stays a few blocks.
        while (!end && blocks.pending() < threads + 2) {
            QByteArray block = carried;
            block.resize(carried.size() + blockBytes);
            const qint64 got = file.read(block.data() + carried.size(), blockBytes);
            if (got < 0)
                ThrowFileError(path, file);
            block.resize(carried.size() + got);
            end = got == 0;
            carried.clear();
            if (!end) {
                const qsizetype cut = AfterLastLineEnd(block);
                carried = block.mid(cut);
                block.truncate(cut);
            }
            const qint64 blockSize = block.size();
            blocks.add(std::move(block), added);
            added += blockSize;
        }
        if (blocks.pending() == 0)
            return;
        if (host.stopRequested())
            throw RunStopped{};
        if (progress)
            progress(QStringLiteral("検証リストを読んでいます… %1％").arg(size > 0 ? taken * 100 / size : 100));
        const ListBlocks::Block block = blocks.take();
        taken += block.bytes;
        for (qsizetype i = 0; i < block.lines.size(); ++i)
            take(block.lines[i], block.entries[size_t(i)], n++, block.places[size_t(i)]);
    }
}

QString DamagedListLineMessage(const QString &path, qsizetype lineNumber)
{
    return QStringLiteral("%1: %2行目が読めません").arg(path).arg(lineNumber);
}

std::vector<VerificationEntry> ReadVerificationList(const QString &path)
{
    const QStringList lines = ReadCp932Lines(path);
    std::vector<VerificationEntry> entries;
    entries.reserve(lines.size());
    for (int n = 1; n < lines.size(); ++n) {
        const std::optional<VerificationEntry> e = ReadVerificationLine(lines[n]);
        if (!e)
            throw PlatformError(DamagedListLineMessage(path, n + 1));
        entries.push_back(*e);
    }
    return entries;
}

}  // namespace tilm
