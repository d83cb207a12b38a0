#include "verification/candidate_list.h"

#include "core/program_state.h"
#include "core/sign_priority.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/line_store.h"
#include "platform/ordered_work.h"
#include "platform/paths.h"
#include "platform/posix_files.h"
#include "platform/process_memory.h"
#include "platform/textfile.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numeric>
#include <tuple>
#include <unistd.h>

namespace tilm {

// ---- where a candidate's text lies ----

namespace {

// A place is the line's first byte in its file (40 bits) and its length in bytes
// (the 24 bits above; the largest length stands for any longer line, which is
// read to its line end). A length of 0 is a line of the sorted list's own, named
// by the offset (FixedLine).
constexpr int kOffsetBits = 40;
constexpr uint64_t kOffsetMask = (uint64_t(1) << kOffsetBits) - 1;
constexpr uint64_t kLongLine = (uint64_t(1) << (64 - kOffsetBits)) - 1;
// Lines this close in the file are read in one piece, of at most kReadPiece bytes.
constexpr qint64 kReadGap = 512;
constexpr qint64 kReadPiece = qint64(1) << 20;

uint64_t PlaceOf(qint64 offset, qint64 bytes)
{
    if (offset < 0 || uint64_t(offset) > kOffsetMask)
        throw PlatformError(QStringLiteral("検証リストが大きすぎます"));
    return uint64_t(offset) | (std::min(uint64_t(bytes), kLongLine) << kOffsetBits);
}
qint64 OffsetOf(uint64_t place) { return qint64(place & kOffsetMask); }
uint64_t LengthOf(uint64_t place) { return place >> kOffsetBits; }

// The line as the sorted list holds it, appended to `text`: the fields without
// their blanks, each followed by ",".
void AppendCandidateText(QStringView line, QString &text)
{
    for (qsizetype from = 0;;) {
        const qsizetype comma = line.indexOf(QLatin1Char(','), from);
        text += line.sliced(from, (comma < 0 ? line.size() : comma) - from).trimmed();
        text += QLatin1Char(',');
        if (comma < 0)
            return;
        from = comma + 1;
    }
}

QString CandidateText(QStringView line)
{
    QString text;
    text.reserve(line.size());
    AppendCandidateText(line, text);
    return text;
}

// A date text of eight ASCII digits as its number; -1 for any other text.
int32_t DigitDate(const QString &date)
{
    if (date.size() != 8)
        return -1;
    int32_t value = 0;
    for (const QChar c : date) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// How many texts of eight digits sort before `date`, which is not one: the
// other date texts take their place among the dates of digits by this.
int64_t DigitDatesBefore(const QString &date)
{
    int64_t before = 0;
    int64_t scale = 10000000;
    for (int i = 0; i < 8; ++i, scale /= 10) {
        if (i >= date.size())
            return before;
        const char16_t c = date.at(i).unicode();
        if (c < u'0')
            return before;
        if (c > u'9')
            return before + 10 * scale;
        before += (c - u'0') * scale;
    }
    return before + 1;  // its first eight characters are digits, and it goes on
}

}  // namespace

// The raw lines of the verification list at their places.
class CandidateTexts {
public:
    virtual ~CandidateTexts() = default;
    // The texts of `lines` (none a fixed line), in their order, each followed by
    // an LF (which no line holds), as a line end follows it in the file: a byte
    // that does not decode at a line's end decodes as it did where it was read.
    // `beforeRead`, where given, is called before each read of the file (it may
    // throw, RunStopped for one).
    virtual QString joined(const std::vector<const CandidateLine *> &lines,
                           const std::function<void()> &beforeRead = {}) const = 0;
};

namespace {

// The lines a list was built from; a place's offset is the line's number.
class MemoryTexts : public CandidateTexts {
public:
    explicit MemoryTexts(const QStringList &lines) : lines_(lines) {}
    QString joined(const std::vector<const CandidateLine *> &lines, const std::function<void()> &) const override
    {
        QString out;
        for (const CandidateLine *line : lines) {
            out += lines_.value(OffsetOf(line->place));
            out += QLatin1Char('\n');
        }
        return out;
    }

private:
    const QStringList lines_;
};

// The list's file, open from before its lines were read, so that the texts are
// those of the bytes that were read even if another file takes its name. Read
// back only while it is the file that was read: its size and times as before the
// first byte was read, and every line read back the line read at its place (its
// check), which a rewrite within one tick of the file system's clock leaves to
// notice.
class FileTexts : public CandidateTexts {
public:
    explicit FileTexts(const QString &path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            ThrowFileError(path, file_);
        stamps_ = std::make_unique<GrowingFile>(file_.handle());
        read_ = stamps_->stamp();
    }
    QFile &file() { return file_; }

    // Throws ChangedListError when the file is not as it was before it was read.
    void requireUnchanged() const
    {
        if (stamps_->stamp() != read_)
            throwChanged();
    }

    QString joined(const std::vector<const CandidateLine *> &lines,
                   const std::function<void()> &beforeRead) const override
    {
        std::vector<uint64_t> places(lines.size());
        for (size_t k = 0; k < lines.size(); ++k)
            places[k] = lines[k]->place;
        // Where each line goes in one text of them all, in their order.
        std::vector<QByteArray> longLines(places.size());
        std::vector<qsizetype> at(places.size() + 1, 0);
        for (size_t k = 0; k < places.size(); ++k) {
            qsizetype bytes = qsizetype(LengthOf(places[k]));
            if (LengthOf(places[k]) == kLongLine) {
                if (beforeRead)
                    beforeRead();
                longLines[k] = readToLineEnd(OffsetOf(places[k]));
                bytes = longLines[k].size();
            }
            at[k + 1] = at[k] + bytes + 1;
        }
        QByteArray joined(at.back(), '\n');
        // Read in the order they lie in the file, lines close to each other in
        // one piece: a block of the sorted list holds runs of a stock's dates.
        std::vector<size_t> order;
        order.reserve(places.size());
        for (size_t k = 0; k < places.size(); ++k) {
            if (LengthOf(places[k]) == kLongLine)
                std::copy(longLines[k].cbegin(), longLines[k].cend(), joined.begin() + at[k]);
            else
                order.push_back(k);
        }
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return OffsetOf(places[a]) < OffsetOf(places[b]); });
        QByteArray piece;
        for (size_t first = 0; first < order.size();) {
            const qint64 from = OffsetOf(places[order[first]]);
            qint64 to = from + qint64(LengthOf(places[order[first]]));
            size_t last = first + 1;
            for (; last < order.size(); ++last) {
                const qint64 next = OffsetOf(places[order[last]]);
                if (next > to + kReadGap || next - from > kReadPiece)
                    break;
                to = std::max(to, next + qint64(LengthOf(places[order[last]])));
            }
            piece.resize(qsizetype(to - from));
            if (beforeRead)
                beforeRead();
            readAt(from, piece.data(), piece.size());
            for (size_t i = first; i < last; ++i) {
                const size_t k = order[i];
                const qint64 offset = OffsetOf(places[k]) - from;
                std::copy_n(piece.cbegin() + offset, qsizetype(LengthOf(places[k])), joined.begin() + at[k]);
            }
            first = last;
        }
        for (size_t k = 0; k < lines.size(); ++k) {
            if (LineCheck(QByteArrayView(joined).sliced(at[k], at[k + 1] - at[k] - 1)) != lines[k]->check)
                throwChanged();
        }
        // The bytes were read from the file as it was read first only if it is
        // still that file now.
        requireUnchanged();
        return DecodeCp932(joined);
    }

private:
    [[noreturn]] void throwChanged() const { throw ChangedListError(ChangedFileMessage(file_.fileName())); }
    void readAt(qint64 offset, char *to, qsizetype bytes) const
    {
        const qint64 got = ReadAt(file_.handle(), offset, to, bytes);
        if (got < 0)
            ThrowFileErrno(file_.fileName(), errno);
        if (got < bytes)
            throwChanged();
    }
    QByteArray readToLineEnd(qint64 offset) const
    {
        QByteArray line;
        for (;;) {
            QByteArray piece(1 << 20, Qt::Uninitialized);
            const qint64 got = ReadAt(file_.handle(), offset, piece.data(), piece.size());
            if (got < 0)
                ThrowFileErrno(file_.fileName(), errno);
            piece.truncate(qsizetype(got));
            const LineEnd end = NextLineEnd(piece, 0, false);
            line += piece.left(end.found() ? end.at : piece.size());
            if (end.found() || got < qint64(1 << 20))
                return line;
            offset += got;
        }
    }

    QFile file_;
    std::unique_ptr<GrowingFile> stamps_;  // asks the open file's size and times
    FileStamp read_;                       // those before the first byte was read
};

}  // namespace

CandidateLine FixedCandidateLine(FixedLine line)
{
    CandidateLine fixed;
    fixed.place = uint64_t(line);
    return fixed;
}

ListDate::ListDate(const QString &date) : text(date), digits(DigitDate(date)) {}

QString CandidateList::text(int n) const
{
    return texts(n, n + 1).value(0);
}

QStringList CandidateList::texts(int from, int to) const
{
    QString joined;
    appendTexts(from, to, joined, u"\n");
    QStringList out = joined.split(QLatin1Char('\n'));
    out.removeLast();
    return out;
}

void CandidateList::appendTexts(int from, int to, QString &out, QStringView end,
                                const std::function<void()> &beforeRead) const
{
    std::vector<const CandidateLine *> read;
    for (int n = from; n < to; ++n) {
        if (LengthOf(lines[size_t(n)].place) > 0)
            read.push_back(&lines[size_t(n)]);
    }
    const QString joined = read.empty() ? QString() : texts_->joined(read, beforeRead);
    qsizetype at = 0;  // the next line in `joined`
    for (int n = from; n < to; ++n) {
        const uint64_t place = lines[size_t(n)].place;
        if (LengthOf(place) > 0) {
            qsizetype lineEnd = joined.indexOf(QLatin1Char('\n'), at);
            if (lineEnd < 0)
                lineEnd = joined.size();
            AppendCandidateText(QStringView(joined).sliced(at, lineEnd - at), out);
            at = lineEnd + 1;
        } else if (FixedLine(place) == FixedLine::Sort) {
            out += QStringLiteral("sort");
        } else if (FixedLine(place) == FixedLine::ElevenCommas) {
            out += QString(11, QLatin1Char(','));
        }
        out += end;
    }
}

QString CandidateList::dateText(int n) const
{
    const int32_t date = lines[size_t(n)].date;
    if (date >= 0)
        return QString::number(date).rightJustified(8, QLatin1Char('0'));
    if (date == kNoCandidateDate)
        return QString();
    return otherDates_[size_t(-(date + 1))];
}

int32_t CandidateList::dateNumber(int n) const
{
    const int32_t date = lines[size_t(n)].date;
    if (date >= 0)
        return date;
    if (date == kNoCandidateDate)
        return 0;
    return otherDateNumbers_[size_t(-(date + 1))];
}

bool CandidateList::hasEightCharacterDate(int n) const
{
    const int32_t date = lines[size_t(n)].date;
    if (date >= 0)
        return true;
    return date != kNoCandidateDate && otherDates_[size_t(-(date + 1))].size() == 8;
}

int CandidateList::compareDate(int n, const ListDate &date) const
{
    const int32_t own = lines[size_t(n)].date;
    if (own >= 0 && date.digits >= 0)
        return own < date.digits ? -1 : own > date.digits ? 1 : 0;
    return dateText(n).compare(date.text);
}

QString CandidateListPath(const ProgramState &state, TradeSide side)
{
    const QString name = state.folders.EditionName + QString::number(state.barKind.CalcMode) +
                         (side == TradeSide::Buy ? QStringLiteral("MogibaibaiSort.CSV") : QStringLiteral("MogiUriSort.CSV"));
    return ResolvePath(state.folders.RootFolder, name);
}

GivesFreedMemoryBack::~GivesFreedMemoryBack()
{
    GiveFreedMemoryBack();
}

// The candidate list made line by line (line n of the verification list, 0 its
// heading) and sorted at the end.
class CandidateListBuilder {
public:
    // `path`: the list's, for the message of a damaged line.
    CandidateListBuilder(const ProgramState &state, TradeSide side, CandidateTieBreak tieBreak, const QString &path)
        : path_(path), positions_(PriorityPositions(state.priority)),
          // The sell signs rank by the sell block alone.
          lastPosition_(side == TradeSide::Buy ? state.priority.SignPriorityCount : state.priority.SignPrioritySplit),
          ordinaryEnd_(state.registered.StockCount - 2), tieBreak_(tieBreak),
          signSeen_(state.priority.SignPriority.size(), false)
    {
    }

    void reserve(qsizetype lines) { kept_.reserve(size_t(std::max<qsizetype>(0, lines))); }

    // Line n of the list, what ReadVerificationLine made of it, where it lies and
    // the check of its bytes.
    void add(const QString &text, const std::optional<VerificationEntry> &e, qsizetype n, uint64_t place,
             uint16_t check = 0)
    {
        if (n == 0)
            return;
        if (text.isEmpty()) {
            ++dropped_;
            return;
        }
        if (!e)
            throw PlatformError(DamagedListLineMessage(path_, n + 1, text));
        // Index entries, the trial bar, and (in a damaged list) no registered stock.
        if (e->stock < 1 || e->stock >= ordinaryEnd_ || e->date == QLatin1String("nissoku")) {
            ++dropped_;
            return;
        }
        const auto found = positions_.constFind(e->sign);
        if (found != positions_.cend()) {
            if (found.value() <= lastPosition_)
                position_ = found.value();
            if (!signSeen_[size_t(found.value())]) {
                signSeen_[size_t(found.value())] = true;
                signsInTable_.push_back(e->sign);
            }
        }
        CandidateLine line;
        line.volume = e->volume;
        line.place = place;
        line.date = dateOf(e->date);
        line.stock = e->stock;
        line.sign = e->sign;
        line.close = e->close;
        line.entry = e->entry;
        line.position = uint16_t(position_);
        line.check = check;
        kept_.push_back(line);
    }

    // Sorts the kept lines with the texts at hand for the ties. The host's stop
    // flag, when there is a host, is read now and then (RunStopped).
    CandidateList finish(std::shared_ptr<const CandidateTexts> texts, const Host *host = nullptr,
                         const ProgressNote &progress = {})
    {
        CandidateList list;
        list.texts_ = std::move(texts);
        list.candidates = qsizetype(kept_.size());
        std::sort(signsInTable_.begin(), signsInTable_.end());
        list.signsInTable = std::move(signsInTable_);
        if (list.candidates == 0 || !list.signsInTable.empty())
            sort(list, host, progress);
        // The heading and the dropped lines go in front, in the room reserved for
        // the lines: no second list of them all.
        list.lines = std::move(kept_);
        list.lines.insert(list.lines.begin(), size_t(1 + dropped_), FixedCandidateLine(FixedLine::Empty));
        list.lines[0] = FixedCandidateLine(FixedLine::Sort);
        list.otherDates_ = std::move(otherDates_);
        list.otherDateNumbers_.reserve(list.otherDates_.size());
        for (const QString &date : list.otherDates_)
            list.otherDateNumbers_.push_back(date.toInt());
        return list;
    }

private:
    int32_t dateOf(const QString &date)
    {
        if (const int32_t digits = DigitDate(date); digits >= 0)
            return digits;
        auto it = otherDateIndex_.constFind(date);
        if (it == otherDateIndex_.cend()) {
            it = otherDateIndex_.insert(date, int(otherDates_.size()));
            otherDates_.push_back(date);
        }
        return -(it.value() + 1);
    }

    // A date's place in the sort: its eight digits ahead of everything else, the
    // other texts in their text order among them.
    std::vector<int64_t> dateKeys() const
    {
        std::vector<size_t> order(otherDates_.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return otherDates_[a] < otherDates_[b]; });
        std::vector<int64_t> keys(otherDates_.size());
        for (size_t rank = 0; rank < order.size(); ++rank)
            keys[order[rank]] = DigitDatesBefore(otherDates_[order[rank]]) << 32 | int64_t(rank);
        return keys;
    }

    void sort(const CandidateList &list, const Host *host, const ProgressNote &progress)
    {
        if (progress)
            progress(QStringLiteral("検証リストを並べ替えています… 0％"));
        const std::vector<int64_t> otherKeys = dateKeys();
        const auto dateKey = [&](int32_t date) {
            return date >= 0 ? int64_t(date) << 32 | 0xFFFFFFFF : otherKeys[size_t(-(date + 1))];
        };
        const auto tie = [this](const CandidateLine &l) {
            const double measure = tieBreak_ == CandidateTieBreak::Turnover ? double(l.close) * double(l.volume)
                                                                            : double(l.volume);
            // Far beyond any real turnover; keeps the number exact.
            return int64_t(std::trunc(std::clamp(measure, 0.0, 9e15)));
        };
        const auto key = [&](const CandidateLine &l) { return std::tuple(dateKey(l.date), l.position, tie(l)); };
        // The line's percent: the comparisons up to kComparedPercent, told from how
        // many were made against what the sort makes on average (its partitions
        // about 1.19 n log2 n, its last pass over short runs about 2 n more;
        // 7.47 and 21.1 million lines of a whole market's lists took 1 % more and
        // 1 % fewer), then the texts of the tied lines read, up to 99 %. Those
        // reads took a quarter of the sort on the list of every sign after a
        // first start (106,056 lines in 52,851 runs), where the line stood at
        // 99 % before.
        int told = -1;
        const auto tell = [&](int percent) {
            if (progress && percent != told)
                progress(QStringLiteral("検証リストを並べ替えています… %1％").arg(percent));
            told = percent;
        };
        const double n = double(kept_.size());
        const double expected = std::max(1.0, n * (1.19 * std::log2(n + 1) + 2));
        uint64_t compared = 0;
        std::sort(kept_.begin(), kept_.end(), [&](const CandidateLine &a, const CandidateLine &b) {
            if ((++compared & 0xFFF) == 0) {
                if (host)
                    host->throwIfStopped();
                tell(std::min(kComparedPercent, int(double(compared) * kComparedPercent / expected)));
            }
            return key(a) < key(b);
        });
        tell(kComparedPercent);
        // Runs of lines equal in all of that go by their texts, read for them
        // alone: the runs counted first, for the progress, then read a batch of
        // them at a time.
        const auto runEnd = [&](size_t from) {
            const auto first = key(kept_[from]);
            size_t to = from + 1;
            while (to < kept_.size() && key(kept_[to]) == first)
                ++to;
            return to;
        };
        size_t tied = 0;
        for (size_t from = 0, to = 0; from < kept_.size(); from = to) {
            to = runEnd(from);
            if (to - from > 1)
                tied += to - from;
        }
        std::vector<TiedRun> batch;
        size_t batched = 0, done = 0;
        const auto readBatch = [&] {
            if (host)
                host->throwIfStopped();
            tell(kComparedPercent + int(double(done) * (99 - kComparedPercent) / double(tied)));
            sortByText(list, batch);
            done += batched;
            batch.clear();
            batched = 0;
        };
        for (size_t from = 0, to = 0; from < kept_.size(); from = to) {
            to = runEnd(from);
            if (to - from < 2)
                continue;
            if (batched > 0 && batched + (to - from) > kTiedBatch)
                readBatch();
            batch.push_back({from, to});
            batched += to - from;
        }
        if (!batch.empty())
            readBatch();
        tell(99);
    }

    // Lines from to to - 1, equal in the sort's key.
    struct TiedRun {
        size_t from, to;
    };
    // Each run's lines in the order of their texts, the texts of them all read at once.
    void sortByText(const CandidateList &list, const std::vector<TiedRun> &runs)
    {
        std::vector<const CandidateLine *> lines;
        for (const TiedRun &run : runs)
            for (size_t k = run.from; k < run.to; ++k)
                lines.push_back(&kept_[k]);
        const QStringList raw = list.texts_->joined(lines).split(QLatin1Char('\n'));
        qsizetype at = 0;
        std::vector<std::pair<QString, CandidateLine>> texts;
        for (const TiedRun &run : runs) {
            texts.clear();
            for (size_t k = run.from; k < run.to; ++k)
                texts.emplace_back(CandidateText(raw.value(at++)), kept_[k]);
            std::stable_sort(texts.begin(), texts.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
            for (size_t k = run.from; k < run.to; ++k)
                kept_[k] = texts[k - run.from].second;
        }
    }

    // The sort's share of its progress line, and the tied lines read at a time.
    static constexpr int kComparedPercent = 90;
    static constexpr size_t kTiedBatch = 4096;

    const QString path_;
    const QHash<int32_t, int> positions_;
    const int lastPosition_;
    const int32_t ordinaryEnd_;
    const CandidateTieBreak tieBreak_;
    std::vector<CandidateLine, AsideAllocator<CandidateLine>> kept_;
    std::vector<QString> otherDates_;
    QHash<QString, int> otherDateIndex_;
    int dropped_ = 0;
    // By a sign's first position: whether a kept line carries it; and those signs.
    std::vector<bool> signSeen_;
    std::vector<int32_t> signsInTable_;
    int position_ = 0;  // a sign missing from the table keeps the position of the line before it
};

CandidateList BuildCandidateList(const ProgramState &state, const QStringList &listLines, TradeSide side,
                                 CandidateTieBreak tieBreak)
{
    CandidateListBuilder builder(state, side, tieBreak, VerificationListPath(state, side));
    builder.reserve(listLines.size() + 1);
    for (qsizetype n = 0; n < listLines.size(); ++n)
        builder.add(listLines[n], n == 0 ? std::nullopt : ReadVerificationLine(listLines[n]), n, PlaceOf(n, 1));
    return builder.finish(std::make_shared<MemoryTexts>(listLines));
}

CandidateList ReadCandidateList(const ProgramState &state, const QString &path, TradeSide side,
                                CandidateTieBreak tieBreak, qint64 blockBytes, const ProgressNote &progress)
{
    const Host &host = *state.host;
    auto texts = std::make_shared<FileTexts>(path);
    CandidateListBuilder builder(state, side, tieBreak, path);
    // Room for the whole list at once, lines of 64 bytes (the verification writes
    // about a hundred); what is not used of it is never touched.
    builder.reserve(texts->file().size() / 64);
    try {
        ForEachListLineAt(
            host, texts->file(), progress,
            [&](const QString &line, const std::optional<VerificationEntry> &entry, qsizetype n,
                const ListLinePlace &place) { builder.add(line, entry, n, PlaceOf(place.offset, place.bytes), place.check); },
            ListReading(blockBytes));
    } catch (const PlatformError &) {
        // A line cut by a change of the file says that the file changed.
        texts->requireUnchanged();
        throw;
    }
    texts->requireUnchanged();
    GiveFreedMemoryBack();
    return builder.finish(std::move(texts), &host, progress);
}

const QString kSavingSortedList = QStringLiteral("並べ替えたリストをディスクに保存しています");

std::unique_ptr<AtomicFile> WriteCandidateListTemporary(const ProgramState &state, const CandidateList &list,
                                                        TradeSide side, const ProgressNote &progress,
                                                        const SortedListWriting &writing)
{
    const Host &host = *state.host;
    auto file = std::make_unique<AtomicFile>(CandidateListPath(state, side));
    const int count = list.count();
    const int block = std::max(1, writing.blockLines);
    const int blocks = (count + block - 1) / block;
    {
        // Block k's lines read back and encoded on a thread of its own, a few
        // blocks ahead. A block is read back in thousands of reads, each of which
        // waits for the disk when the system no longer holds the list in memory:
        // the stop is read before each, and a close waits for the read under way
        // at most. The blocks are written here in their order.
        const auto beforeRead = [&] {
            host.throwIfStopped();
            if (writing.readBegins)
                writing.readBegins();
        };
        OrderedWork<QByteArray> encoded(blocks, std::min(writing.threads, LoadThreadsFor(0)), [&](NoScratch &, int k) {
            const int from = (k - 1) * block;
            QString text;
            list.appendTexts(from, std::min(count, from + block), text, u"\r\n", beforeRead);
            return EncodeCp932(text);
        }, 0, [&host] { return host.stopRequested(); });
        for (int k = 1; k <= blocks; ++k) {
            host.throwIfStopped();
            if (progress)
                progress(QStringLiteral("並べ替えたリストを書き込んでいます… %1％").arg(qint64(k - 1) * block * 100 / count));
            file->write(encoded.take(k));
            encoded.release(k);
            file->startWriteback();
        }
    }
    GiveFreedMemoryBack();
    // Synced now, while a stop can still come, so that the commit after the walk
    // has only the rename left.
    host.throwIfStopped();
    if (progress)
        progress(QStringLiteral("並べ替えたリストを書き込んでいます… 100％"));
    // On a slow disk the sync of a whole market's list lasts seconds: its own line.
    PercentNote saved(progress, kSavingSortedList, file->size());
    host.throwIfStopped();
    saved(0);
    if (!file->syncUnless([&host] { return host.stopRequested(); }, [&saved](qint64 bytes) { saved(bytes); }))
        throw RunStopped{};
    return file;
}

ListPeriod FindListPeriod(const CandidateList &list, const QString &first, const QString &last, int tail,
                          const Host *host)
{
    ListPeriod period;
    const ListDate from(first), to(last);
    const int count = list.count();
    const int scanned = count - tail;
    int after = 0;
    StopCheck stopCheck(host);
    for (int n = 1; n <= scanned; ++n) {
        stopCheck();
        if (!list.hasEightCharacterDate(n))
            continue;
        if (period.start < 0 && list.compareDate(n, from) >= 0)
            period.start = n - 1;
        if (list.compareDate(n, to) > 0) {
            after = n;
            break;
        }
    }
    period.end = after <= 1 ? scanned : after - 1;
    return period;
}

}  // namespace tilm
