#pragma once
// The verification lists and reports: one line per sign bar of every stock,
// eleven comma fields padded with blanks after the commas so that the columns
// line up in a fixed-pitch font, and where the files of a bar kind lie.
//
//   <RootFolder>/<EditionName><CalcMode><Days|Week|Month>Mogibaibai    buy list
//                                                       Mogiuri       sell list
//                                                       MogibaibaiK   buy report
//                                                       MogiuriK      sell report
//
// A list's line 0 is "NonSort"; code page 932, CR LF, rewritten atomically.
#include "platform/host.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFile;

namespace tilm {

struct ProgramState;

enum class TradeSide { Buy, Sell };

inline const QString kNonSort = QStringLiteral("NonSort");
// The exit date of a sign that was not entered or had too few bars after its entry.
inline const QString kUndetermined = QStringLiteral("11111111");

QString VerificationListPath(const ProgramState &state, TradeSide side);
QString VerificationReportPath(const ProgramState &state, TradeSide side);
// Only a verification writes the list: a missing one is reported as
// "<path>が見つかりません" with the menu items that make it.
void RequireVerificationList(const ProgramState &state, TradeSide side);

// What one line says.
struct VerificationRow {
    int32_t stock = 0;    // registered-list number
    QString name, code;   // written joined
    int32_t sign = 0;
    QString date;         // the sign bar's date text (or "nissoku")
    int32_t close = 0;
    double volume = 0;
    int32_t entry = 0;    // 0: not entered
    QString exitDate;     // empty: judged and failed; "11111111": undetermined
    int32_t exitPrice = 0;
    double ratio = 0;     // exit / entry; 0 without exit
    int32_t bars = 0;
};

QString VerificationLine(const VerificationRow &row, TradeSide side);

// A line read back: the eleven fields with their blanks removed, and the numbers
// of those that are numbers.
struct VerificationEntry {
    int32_t stock = 0;
    QString nameCode;
    int32_t sign = 0;
    QString date;
    int32_t close = 0;
    int64_t volume = 0;
    int32_t entry = 0;
    QString exitDate;
    int32_t exitPrice = 0;
    double ratio = 0;
    int32_t bars = 0;
};

// Empty for a line that is not eleven fields with numbers where numbers belong.
std::optional<VerificationEntry> ReadVerificationLine(const QString &line);

// What a list's damaged line says, whichever command reads the list: the file, the
// line's number counted from 1 and the line ("<path> の 12 行目が壊れています: <line>",
// as every reader of the edition's files says it).
QString DamagedListLineMessage(const QString &path, qsizetype lineNumber, const QString &line);

// The lines of a list file after its line 0. Throws PlatformError when the file
// cannot be read or a line is damaged (its number named); nothing is returned then.
std::vector<VerificationEntry> ReadVerificationList(const QString &path);

// Where a line lies in its file: its first byte and its length in bytes, without
// its line end; and a check of those bytes (LineCheck) as they were read.
struct ListLinePlace {
    qint64 offset = 0;
    qint64 bytes = 0;
    uint16_t check = 0;
};

// A check of a line's bytes (a hash of them, as the memo checks a saved file's
// pieces with): a line read back by its place later is the line that was read
// there only when its check is the same.
uint16_t LineCheck(QByteArrayView bytes);

// How a list is read: cut every `blockBytes` bytes into blocks, so that a list
// of most of a gigabyte is never one text, each block worked by one of `threads`
// workers of the ordered pool (platform/ordered_work.h; 0: every core) a piece
// of 512 KB at a time.
struct ListReading {
    ListReading() = default;
    explicit ListReading(qint64 blockBytes, int threads = 0) : blockBytes(blockBytes), threads(threads) {}

    qint64 blockBytes = 2 << 20;
    int threads = 0;
    // Told on the worker as a piece is begun (read, split, decoded and read
    // line by line), after the stop was read for it: what a stop leaves undone
    // can be counted.
    std::function<void()> pieceBegins;
};

// The lines of the code page 932 file at `path` as ReadCp932Lines splits them,
// each handed to `take` in order with what ReadVerificationLine makes of it and
// its number (0: the first). The workers each read the whole lines that start in
// a block, decode them and read them a few blocks ahead of `take`. The host's
// stop flag is read before a block is begun, before each piece of it and every
// few hundred lines, and while a block is waited for (RunStopped): a stop lets
// each worker finish at most the piece under way and begins nothing after it.
// `progress` is told how much has been read before each block is taken. Throws
// PlatformError as ReadCp932Lines does when the file cannot be read; what `take`
// throws ends the reading.
void ForEachListLine(const Host &host, const QString &path, const ProgressNote &progress,
                     const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                              qsizetype number)> &take,
                     const ListReading &reading = {});
// The same over `file`, opened by the caller (its name is the path errors name),
// `take` told also where each line lies in it.
void ForEachListLineAt(const Host &host, QFile &file, const ProgressNote &progress,
                       const std::function<void(const QString &line, const std::optional<VerificationEntry> &entry,
                                                qsizetype number, const ListLinePlace &place)> &take,
                       const ListReading &reading = {});

}  // namespace tilm
