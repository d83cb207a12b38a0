#pragma once
// The sorted candidate list of the simulations, the whole-capital run and the
// optimisation, made from a verification list:
//
//   <RootFolder>/<EditionName><CalcMode>MogibaibaiSort.CSV   sorted buy candidates
//                                       MogiUriSort.CSV      sorted sell candidates
//
// A whole market's list holds millions of lines, so a candidate is held as a
// record of the numbers the runs read and where its line lies in the verification
// list, about 40 bytes a line. The list's text is read again, by place, only to
// write the sorted list, to break the rare ties of the sort and to show a traded
// line's volume as the list writes it; and only while the list is the file that
// was read: another program that rewrites it in place meanwhile (a copy over it,
// a shell's redirection) ends the run (ChangedListError) rather than giving the
// sorted list other lines.
#include "platform/aside_allocator.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tilm {

struct ProgramState;

// What breaks a tie of priority position within a date: the sign bar's turnover
// (close x volume) or its volume alone.
enum class CandidateTieBreak { Turnover, Volume };

// The date of a line that has none: the heading and the dropped lines.
inline constexpr int32_t kNoCandidateDate = INT32_MIN;

// One line of the sorted list, as the runs read it.
struct CandidateLine {
    int64_t volume = 0;
    // Where its text is (CandidateList::text): a line of the verification list,
    // or one of the lines the sorted list holds of its own (FixedCandidateLine).
    uint64_t place = 0;
    // The sign date: a date of eight digits as its number; kNoCandidateDate; or
    // below it the list's other date texts (CandidateList::dateText).
    int32_t date = kNoCandidateDate;
    int32_t stock = 0;  // registered-list number
    int32_t sign = 0;
    int32_t close = 0;
    int32_t entry = 0;      // the verification's entry price; 0: it did not enter
    uint16_t position = 0;  // the priority position it was sorted by (30,000 at most)
    // LineCheck of its text's bytes as the verification list was read: read back
    // by place, the text is that line only when the check is the same.
    uint16_t check = 0;
};
static_assert(sizeof(CandidateLine) == 40, "a whole market's list holds millions of them");

// The lines of the sorted list that are no line of the verification list.
enum class FixedLine { Empty, Sort, ElevenCommas };
CandidateLine FixedCandidateLine(FixedLine line);

// A date text of the date list, compared with the candidates' dates as texts are.
struct ListDate {
    explicit ListDate(const QString &text);
    QString text;
    int32_t digits = -1;  // its number when it is eight digits
};

// Where the candidates' texts are read from: the verification list's file, or
// the lines a list was built from.
class CandidateTexts;

// Line 0 is "sort"; then the dropped lines (empty), then the candidates in
// ascending order of sign date, priority position (the side's block) and the tie
// break, the line text last. The best-ranked candidate of a date comes last.
class CandidateList {
public:
    // A whole market's list holds 300 MB of them, freed aside (AsideAllocator).
    std::vector<CandidateLine, AsideAllocator<CandidateLine>> lines;
    // The lines kept as candidates, and the distinct signs of theirs that stand
    // in the priority table (positions 1 to SignPriorityCount), ascending: a run
    // chooses only such a line (NoUsableSignOfList). A list that has candidates
    // but none of those signs is left unsorted, as no run walks it.
    qsizetype candidates = 0;
    std::vector<int32_t> signsInTable;

    int count() const { return int(lines.size()); }
    // Line n as the sorted list holds it: "sort", an empty line, or the eleven
    // fields of the verification line without their blanks, each followed by ",".
    // Throws PlatformError when the verification list cannot be read, and
    // ChangedListError when it has changed since it was read.
    QString text(int n) const;
    // Lines from to to - 1, the verification list read once for all of them.
    QStringList texts(int from, int to) const;
    QStringList fileLines() const { return texts(0, count()); }
    // The same, each followed by `end`, appended to `out` (a block of the file as
    // one text: no list of small texts for millions of lines); `beforeRead`, where
    // given, is called before each read of the verification list (it may throw:
    // RunStopped).
    void appendTexts(int from, int to, QString &out, QStringView end,
                     const std::function<void()> &beforeRead = {}) const;

    bool dated(int n) const { return lines[size_t(n)].date != kNoCandidateDate; }
    QString dateText(int n) const;
    // The date text read as QString::toInt reads it (0 for none).
    int32_t dateNumber(int n) const;
    bool hasEightCharacterDate(int n) const;
    bool sameDate(int a, int b) const { return lines[size_t(a)].date == lines[size_t(b)].date; }
    // Line n's date against `date`, as texts compare: below 0, 0 or above 0.
    int compareDate(int n, const ListDate &date) const;

private:
    friend class CandidateListBuilder;
    std::shared_ptr<const CandidateTexts> texts_;
    std::vector<QString> otherDates_;  // the date texts that are not eight digits
    std::vector<int32_t> otherDateNumbers_;
};

QString CandidateListPath(const ProgramState &state, TradeSide side);

// What a read back of the list's texts throws when the list is no longer the file
// that was read (its size or times changed, or a line read back is not the line
// read at its place): "<path> が変更されたため読めません" (ChangedFileMessage). A run
// keeps its earlier sorted list then, as the list it would sort is gone.
class ChangedListError : public PlatformError {
public:
    using PlatformError::PlatformError;
};

// Made before a run's candidate list: when it goes, after the list, the memory
// the run freed goes back to the system (platform/process_memory.h). The texts
// of the list's blocks in flight and of the sorted list's blocks leave tens of
// megabytes in the allocator's free lists, which it would otherwise keep for the
// process.
struct GivesFreedMemoryBack {
    GivesFreedMemoryBack() = default;
    GivesFreedMemoryBack(const GivesFreedMemoryBack &) = delete;
    GivesFreedMemoryBack &operator=(const GivesFreedMemoryBack &) = delete;
    ~GivesFreedMemoryBack();
};

// Sorts the lines of a verification list (line 0 is its heading). A line is kept
// when its stock is an ordinary one (1 to below StockCount - 2) and its date is not
// the trial bar; an empty line stays empty. A line sorts by its sign's first
// position in the priority table (1 to SignPriorityCount; for the sell side one in
// the sell block, 1 to SignPrioritySplit); a sign without one takes the position of
// the kept line before it (0 for the first). Throws PlatformError with
// DamagedListLineMessage (the side's list, the line's number counted from 1 and
// its text) when a line is damaged.
CandidateList BuildCandidateList(const ProgramState &state, const QStringList &listLines, TradeSide side,
                                 CandidateTieBreak tieBreak);

// The bytes of the list read at a time: the lines of the blocks in flight are
// held as text, about five times their bytes (memory the allocator keeps once
// they are freed, until GivesFreedMemoryBack).
inline constexpr qint64 kCandidateReadBlock = qint64(512) << 10;

// BuildCandidateList over the list file read block by block (ForEachListLineAt),
// so that the lines of a whole market are never held as text; the file stays open
// in the list for its texts. The host's stop flag is read between blocks and while
// the lines are sorted (RunStopped), and `progress` told how far the reading and
// the sort have come. Throws PlatformError naming the file when it cannot be
// opened or read (a missing one "<path>が見つかりません"), DamagedListLineMessage
// for a damaged line ("<path> の N 行目が壊れています: <line>"), and
// ChangedListError when the file changed while it was read (its size or times
// then differ from those before the first byte was read). `blockBytes`: the bytes
// read at a time.
CandidateList ReadCandidateList(const ProgramState &state, const QString &path, TradeSide side,
                                CandidateTieBreak tieBreak, qint64 blockBytes = kCandidateReadBlock,
                                const ProgressNote &progress = {});

// The words of the progress line while the sorted list is synced.
extern const QString kSavingSortedList;

// How the sorted list is written: its lines read back from the verification
// list and encoded a block at a time on `threads` threads ahead of the writing,
// the host's stop flag read before each read of the list.
struct SortedListWriting {
    int blockLines = 10000;
    int threads = 4;
    // For tests: told as each read of the list is begun, on the thread that reads.
    std::function<void()> readBegins;
};

// The sorted list written as WriteCp932Lines writes it, into a temporary beside
// the side's candidate list file (CandidateListPath), block by block with the
// host's stop flag read before each read of the list (RunStopped) and `progress` told how far
// it has come, and synced a few megabytes at a time with the flag read between
// and `progress` told how much is on the disk (kSavingSortedList).
// The caller commits it once its run has come to an end; dropped uncommitted,
// the old file stays.
std::unique_ptr<AtomicFile> WriteCandidateListTemporary(const ProgramState &state, const CandidateList &list,
                                                        TradeSide side, const ProgressNote &progress = {},
                                                        const SortedListWriting &writing = {});

// The lines of the list around a period: start is one before the first line
// dated on or after `first` (-1 when none), end one before the first line dated
// after `last` (count - tail when none, or when that is line 1). Lines 1 to
// count - tail are scanned. The date walks read up to one line past the end and
// use tail 2; the whole-capital walk stops at the end and uses tail 1, so both
// reach the list's last line. A whole market's list holds millions of lines:
// with a host, its stop flag is read as they are scanned (RunStopped).
struct ListPeriod {
    int start = -1;
    int end = 0;
};
ListPeriod FindListPeriod(const CandidateList &list, const QString &first, const QString &last, int tail = 2,
                          const Host *host = nullptr);

}  // namespace tilm
