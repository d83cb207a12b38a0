#include "verification/high_win.h"

#include "core/bar_files.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/held_data_folder.h"
#include "core/pending_rewrites.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "verification/verification_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace tilm {

namespace {

struct StockTally {
    double decided = 0;
    double wins = 0;
};

bool IsKept(const QString &fileName)
{
    return kKeptBarFiles.contains(fileName, Qt::CaseInsensitive);
}

// Every "*.rnd" file of the folder but the kept ones; the names that would not go.
QStringList ClearBarFiles(const QString &folder)
{
    QStringList failed;
    const QDir dir(folder);
    const QStringList found = dir.entryList({QStringLiteral("*.rnd")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        if (!IsKept(name) && !QFile::remove(dir.filePath(name)))
            failed.append(name);
    }
    return failed;
}

// A stock's daily bar file copied into a temporary beside its name in the
// folder, on the disk and waiting for its commit(); none when the file cannot
// be read or written.
std::unique_ptr<AtomicFile> StageBarFile(const ProgramState &state, const QString &code, const QString &folder)
{
    if (code.isEmpty() || !IsSafeStockCode(code))
        return nullptr;
    QFile source(BarFilePath(state, BarKind::Daily, code));
    if (!source.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return nullptr;
    try {
        auto file = std::make_unique<AtomicFile>(QDir(folder).filePath(QStringLiteral("A") + code + QStringLiteral(".rnd")));
        file->write(bytes);
        file->finishWriting();
        return file;
    } catch (const PlatformError &) {
        return nullptr;
    }
}

}  // namespace

QString HighWinTarget(const QString &editionName)
{
    const QString head = editionName.left(4);
    if (head == QLatin1String("Vosk"))
        return QStringLiteral("VoskIV");
    if (head == QLatin1String("Ul"))
        return QStringLiteral("UlI");
    return {};
}

QString HighWinNotice(const QString &target)
{
    return QStringLiteral("回以上の銘柄を") + target + QStringLiteral("に送ります。");
}

QString HighWinTargetFolder(const QString &target)
{
    return ResolvePath(EditionFolder(target), names::DaysData);
}

QStringList ExportHighWin(const ProgramState &state, const QString &winText, const QString &countText,
                          const QString &target, const QString &targetFolder, const ProgressNote &progress)
{
    const double winFloor = BoxFloat(winText, QStringLiteral("勝率")) / 100;
    const double fewest = BoxFloat(countText, QStringLiteral("出現数"));
    if (state.folders.EditionName == QLatin1String("VoskIV") || target.isEmpty())
        return {};
    // The bar files are sent from a whole store: a rewrite of it that stopped after
    // its journal is finished first (the program is then started again, as after
    // every writer that finished one), or the export is refused.
    RequireNoPendingRewrite(state);
    const Host &host = *state.host;
    const QString path = VerificationListPath(state, TradeSide::Buy);
    // Every ordinary stock, the last one included; the index entries and the average are not sent.
    const int32_t lastOrdinary = state.registered.StockCount - 3;
    std::vector<StockTally> tally(size_t(std::max(lastOrdinary, 0) + 1));
    ForEachListLine(host, path, progress, [&](const QString &line, const std::optional<VerificationEntry> &e, qsizetype n) {
        if (n == 0)
            return;
        if (!e)
            throw PlatformError(DamagedListLineMessage(path, n + 1, line));
        if (e->stock < 1 || e->stock > lastOrdinary || e->exitDate == kUndetermined)
            return;
        StockTally &t = tally[size_t(e->stock)];
        ++t.decided;
        if (e->ratio > 1)
            ++t.wins;
    });
    if (!QFileInfo(targetFolder).isDir())
        throw PlatformError(NotFoundMessage(targetFolder));
    // The receiving edition's store.
    const HeldDataFolder held(targetFolder);

    std::vector<int32_t> chosen;
    for (int32_t i = 1; i <= lastOrdinary; ++i) {
        const StockTally &t = tally[size_t(i)];
        if (t.decided == 0 || t.decided < fewest || !(t.wins / t.decided > winFloor))
            continue;
        chosen.push_back(i);
    }
    // Every copy is on the disk beside its name before an old file goes, so a
    // stop while they are written (the whole market's files take a while) leaves
    // the receiving folder as it was.
    std::vector<std::unique_ptr<AtomicFile>> copies;
    for (const int32_t i : chosen) {
        if (progress)
            progress(target + QStringLiteral("に送るファイルを書いています… %1 / %2").arg(copies.size()).arg(chosen.size()));
        host.throwIfStopped();
        copies.push_back(StageBarFile(state, state.registered.StockCodes.value(i), targetFolder));
    }
    host.throwIfStopped();

    QStringList memo{target + QStringLiteral("のデータを削除しています。")};
    for (const QString &name : ClearBarFiles(targetFolder))
        memo.append(name + QStringLiteral("  削除できませんでした。"));
    memo.append(target + QStringLiteral("にデータを送ります。"));
    for (size_t k = 0; k < chosen.size(); ++k) {
        const StockTally &t = tally[size_t(chosen[k])];
        QString line = state.registered.StockCodes.value(chosen[k]) + QStringLiteral("  ") + GeneralForm(t.wins) +
                       QLatin1Char('/') + GeneralForm(t.decided) + QLatin1Char('=') + GeneralForm(t.wins / t.decided);
        bool sent = copies[k] != nullptr;
        if (sent) {
            try {
                copies[k]->commit();
            } catch (const PlatformError &) {
                sent = false;
            }
        }
        if (!sent)
            line += QStringLiteral("  送れませんでした。");
        memo.append(line);
    }
    memo.append(QStringLiteral("終了しました。"));
    return memo;
}

}  // namespace tilm
