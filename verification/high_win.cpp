#include "verification/high_win.h"

#include "core/bar_files.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "verification/verification_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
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

// Copies a stock's daily bar file into the folder, replacing the file there.
bool CopyBarFile(const ProgramState &state, const QString &code, const QString &folder)
{
    if (code.isEmpty() || !IsSafeStockCode(code))
        return false;
    QFile source(BarFilePath(state, BarKind::Daily, code));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    try {
        WriteFileAtomically(QDir(folder).filePath(QStringLiteral("A") + code + QStringLiteral(".rnd")), bytes);
    } catch (const PlatformError &) {
        return false;
    }
    return true;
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
                          const QString &target, const QString &targetFolder)
{
    const double winFloor = BoxFloat(winText, QStringLiteral("勝率")) / 100;
    const double fewest = BoxFloat(countText, QStringLiteral("出現数"));
    if (state.folders.EditionName == QLatin1String("VoskIV") || target.isEmpty())
        return {};
    const std::vector<VerificationEntry> entries = ReadVerificationList(VerificationListPath(state, TradeSide::Buy));
    if (!QFileInfo(targetFolder).isDir())
        throw PlatformError(NotFoundMessage(targetFolder));

    // Every ordinary stock, the last one included; the index entries and the average are not sent.
    const int32_t lastOrdinary = state.registered.StockCount - 3;
    std::vector<StockTally> tally(size_t(std::max(lastOrdinary, 0) + 1));
    for (const VerificationEntry &e : entries) {
        if (e.stock < 1 || e.stock > lastOrdinary || e.exitDate == kUndetermined)
            continue;
        StockTally &t = tally[size_t(e.stock)];
        ++t.decided;
        if (e.ratio > 1)
            ++t.wins;
    }

    QStringList memo{target + QStringLiteral("のデータを削除しています。")};
    for (const QString &name : ClearBarFiles(targetFolder))
        memo.append(name + QStringLiteral("  削除できませんでした。"));
    memo.append(target + QStringLiteral("にデータを送ります。"));
    for (int32_t i = 1; i <= lastOrdinary; ++i) {
        const StockTally &t = tally[size_t(i)];
        if (t.decided == 0 || t.decided < fewest || !(t.wins / t.decided > winFloor))
            continue;
        const QString code = state.registered.StockCodes.value(i);
        QString line = code + QStringLiteral("  ") + GeneralForm(t.wins) + QLatin1Char('/') + GeneralForm(t.decided) +
                       QLatin1Char('=') + GeneralForm(t.wins / t.decided);
        if (!CopyBarFile(state, code, targetFolder))
            line += QStringLiteral("  送れませんでした。");
        memo.append(line);
    }
    memo.append(QStringLiteral("終了しました。"));
    return memo;
}

}  // namespace tilm
