#include "core/store_tidy.h"

#include "core/pending_rewrites.h"
#include "core/program_state.h"
#include "core/store_lock.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posix_files.h"

#include <QDir>

namespace tilm {

int RemoveWriterTempFiles(const QString &folder, const QStringList &targets)
{
    int removed = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!IsWriterTempName(name))
            continue;
        const QString target = name.left(name.size() - WriterTempTemplate({}).size());
        if (!targets.isEmpty() && !targets.contains(target, Qt::CaseInsensitive))
            continue;
        // Held while it is removed: a writer that locks it then finds it gone and
        // makes another. Only a temporary this lock holds is known to be no one's:
        // one a writer holds is being written, and one that cannot be opened or
        // locked here (no handle left to this process, the rights, a file system
        // without locks) may be too.
        const QString path = dir.filePath(name);
        const FileLock lock = LockRegularFile(path, 0);
        if (!lock.held())
            continue;
        if (LinkStat(path) && RemoveEntry(path) == 0)
            ++removed;
    }
    return removed;
}

QString DamagedRewriteAdvice(const QString &folderName)
{
    if (folderName.compare(names::WeekData, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Others の DaysToWeeks で週足データを作り直してください。");
    if (folderName.compare(names::MonthData, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Others の DaysToMonth で月足データを作り直してください。");
    if (folderName.compare(names::DaysData, Qt::CaseInsensitive) == 0)
        return QStringLiteral("Others の *受入 で日足データをもう一度受け入れるか、バックアップから DaysData を戻してください。");
    return QStringLiteral("バックアップから %1 を戻してください。").arg(folderName);
}

void TidyStore(const ProgramState &state)
{
    const EditionFolders &f = state.folders;
    if (!StoreWritable(state) || f.EditionMissing || f.RootFolder.isEmpty())
        return;
    StagingReport report;
    // The folders a rewrite the program cannot vouch for may have left half
    // rewritten, each with the way out for its data folder.
    QStringList damaged;
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData}) {
        const QString folder = ResolvePath(f.DataRoot, name);
        staging::NoteStart(folder);
        const qsizetype before = report.foreign.size();
        FinishStagedFolders(folder, report);
        if (report.foreign.size() > before)
            damaged.append(report.foreign.mid(before).join(QLatin1Char('\n')) + QLatin1Char('\n')
                           + QStringLiteral("%1 のデータは、古いものと新しいものが混ざっているかもしれません。")
                                 .arg(QDir::toNativeSeparators(folder))
                           + DamagedRewriteAdvice(name)
                           + QStringLiteral("そのあと、上の隠しフォルダーは削除してかまいません。"));
    }
    QStringList folders{f.RootFolder, ResolvePath(f.RootFolder, names::Zaimu), ResolvePath(f.RootFolder, names::Divin)};
    if (f.DataRoot != f.RootFolder)
        folders.append(f.DataRoot);
    for (const QString &name : {names::DaysData, names::WeekData, names::MonthData})
        folders.append(ResolvePath(f.DataRoot, name));
    for (const QString &folder : folders)
        RemoveWriterTempFiles(folder);
    if (!f.KorselFolder.isEmpty())
        RemoveWriterTempFiles(f.KorselFolder, exchange::MainProgramFiles);
    QStringList parts;
    if (!report.unfinished.isEmpty())
        parts.append(QStringLiteral("前回中断したデータの書き換えを終えられませんでした。データを書き換える処理の前と次の起動のときに、もう一度試みます。"
                                    "終えるまで、データを書き換える処理はしません。\n")
                     + report.unfinished.join(QLatin1Char('\n')));
    if (!report.stale.isEmpty())
        parts.append(QStringLiteral("次のフォルダーの書き換えは、データが今とは違う以前の状態だったときに作られたものなので、適用しませんでした。"
                                    "データはそのままです。このフォルダーは削除してかまいません。\n")
                     + report.stale.join(QLatin1Char('\n')));
    if (!report.leftovers.isEmpty())
        parts.append(QStringLiteral("作業用フォルダーを削除できませんでした。データはそろっています。\n")
                     + report.leftovers.join(QLatin1Char('\n')));
    if (!damaged.isEmpty())
        parts.append(QStringLiteral("次のフォルダーには書き換えの記録がありますが、このプログラムが作った完全なものと確かめられないため、"
                                    "そのままにしました。\n")
                     + damaged.join(QStringLiteral("\n\n")));
    if (!parts.isEmpty())
        throw PlatformError(parts.join(QStringLiteral("\n\n")));
}

}  // namespace tilm
