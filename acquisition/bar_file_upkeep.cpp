#include "acquisition/bar_file_upkeep.h"
#include "core/box_numbers.h"
#include "core/held_data_folder.h"
#include "core/pending_rewrites.h"
#include "core/store_folders.h"
#include "core/store_lock.h"

#include "calc/bar_loaders.h"
#include "acquisition/daily_mode.h"
#include "core/bar_files.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/index_sums.h"
#include "core/program_state.h"
#include "input/index_making.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tilm {

namespace {

const QString kDaysList = QStringLiteral("Days.dat");

QString DailyFileName(const QString &code)
{
    return QStringLiteral("A") + code + QStringLiteral(".rnd");
}

// Copies a file over the target through a temporary file beside it; a missing
// source is passed over (false).
bool CopyOver(const QString &sourceFolder, const QString &targetFolder, const QString &name)
{
    const QString source = ResolvePath(sourceFolder, name);
    QFile file(source);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(source, file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(source, file);
    WriteFileAtomically(ResolvePath(targetFolder, name), bytes);
    return true;
}

// The daily folder of a data root; reported and empty when it does not exist.
QString ExistingDailyFolder(Host &host, const QString &root)
{
    const QString folder = ResolvePath(root, names::DaysData);
    if (!QFileInfo(folder).isDir()) {
        host.message(NotFoundMessage(folder));
        return {};
    }
    return folder;
}

void RebuildIndexFromHundreds(ProgramState &state, const ReceiveOptions &options)
{
    RequireWholeDateList(state, QStringLiteral("指数の作成"));
    IndexMakingOptions making;
    making.bands = BreadthBands{100, 200};
    making.progress = options.summed;
    making.threads = options.threads;
    RebuildIndexEntries(state, making);
}

}  // namespace

QString DateAtTypedPosition(const ProgramState &state, const QString &typed)
{
    bool ok = false;
    const int position = typed.trimmed().toInt(&ok);
    if (!ok || position < 1 || position > state.dates.DateCount)
        return {};
    return state.dates.DateTexts.value(position);
}

bool DropLastDate(ProgramState &state, const QString &typed)
{
    RequireStoreWritable(state);
    RequireWholeDateList(state, QStringLiteral("日番号の変更"));
    const int32_t count = BoxInt(typed, QStringLiteral("新日番号"));
    DateList &d = state.dates;
    if (count != d.DateCount - 1 || count < 0)
        return false;
    d.DateCount = count;
    d.LastRealDay = count > 0 && d.DateTexts.value(count).startsWith(kTrialDate) ? count - 1 : count;
    SaveDateList(state);
    return true;
}

bool ClearStockDates(ProgramState &state, const QString &code, const QString &from, const QString &to)
{
    RequireStoreWritable(state);
    const RegisteredList &r = state.registered;
    int entry = 0;
    for (int i = 1; i <= r.StockCount && entry == 0; ++i) {
        if (r.StockCodes.value(i) == code)
            entry = i;
    }
    if (entry == 0 || entry > r.StockCount - 3)
        return false;
    // The file is rewritten with one record per date of the list in memory.
    RequireWholeDateList(state, QStringLiteral("データの消去"));
    const int dayCount = state.dates.DateCount;
    CalcContext &ctx = state.calc;
    if (LoadStockBars(state, ctx, entry, dayCount, dayCount) == 0) {
        state.host->message(UnreadableEntryMessage(r, entry));
        return false;
    }
    for (int row = 1; row <= dayCount; ++row) {
        const QString date = ctx.date(row);
        if (date.startsWith(kTrialDate) || date < from || date > to)
            continue;
        for (int c : {1, 2, 3, 4, 8})
            ctx.IntRef(row, c) = 0;
        for (int c : {1, 3, 4})
            ctx.VolRef(row, c) = 0;
    }
    WriteStockFile(state, ctx, code);
    return true;
}

bool SameFolder(const QString &a, const QString &b)
{
    const auto canonical = [](const QString &path) {
        const QFileInfo info(path);
        const QString real = info.canonicalFilePath();
        return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
    };
    return canonical(a) == canonical(b);
}

TransferOutcome SendDailyFiles(ProgramState &state, const QString &first, const QString &last,
                               const QString &sourceRoot, const QString &targetRoot)
{
    Host &host = *state.host;
    if (SameFolder(sourceRoot, targetRoot))
        return TransferOutcome::SameFolder;
    const RegisteredList &r = state.registered;

    // What is to be copied, checked before anything is.
    QStringList files;
    if (first.startsWith(QLatin1Char('C'), Qt::CaseInsensitive)) {
        const QString code = first.mid(1, 4);
        if (!IsSafeStockCode(code)) {
            host.message(QStringLiteral("入力データが不正です"));
            return TransferOutcome::Refused;
        }
        files.append(DailyFileName(code));
    } else {
        // Both boxes stand in the row "登録番号 … から … まで".
        const QString caption = QStringLiteral("登録番号");
        const int from = BoxInt(first, caption);
        const int to = std::max(BoxInt(last.isEmpty() ? first : last, caption), from);
        for (int i = std::max(from, 1); i <= std::min(to, int(r.StockCount)); ++i) {
            if (IsSafeStockCode(r.StockCodes.value(i)))
                files.append(DailyFileName(r.StockCodes.value(i)));
        }
        files.append(kDaysList);
    }

    // Sent from this edition, the store is whole: its rewrite that stopped after
    // its journal is finished first (the program is then started again, as after
    // every writer that finished one), or the send is refused.
    if (SameFolder(sourceRoot, state.folders.DataRoot))
        RequireNoPendingRewrite(state);
    const QString target = ExistingDailyFolder(host, targetRoot);
    if (target.isEmpty())
        return TransferOutcome::TargetMissing;
    // The target is another edition's store.
    const HeldDataFolder held(target);
    const QString source = ResolvePath(sourceRoot, names::DaysData);
    for (const QString &name : files)
        CopyOver(source, target, name);
    return TransferOutcome::Copied;
}

TransferOutcome ReceiveDailyFiles(ProgramState &state, const QString &sourceRoot, const ReceiveOptions &options)
{
    RequireStoreWritable(state);
    Host &host = *state.host;
    if (SameFolder(sourceRoot, state.folders.DataRoot))
        return TransferOutcome::SameFolder;
    const QString target = ExistingDailyFolder(host, state.folders.DataRoot);
    if (target.isEmpty())
        return TransferOutcome::TargetMissing;
    // The received store is staged inside the daily folder (the old files linked
    // in, the source's copied over them, the index entries rebuilt there) and put
    // in place at the end: a kill leaves the old daily store or the new one, never
    // the source's calendar beside old bar files.
    StagedFolder staged(target, [](const QString &name) {
        return name.endsWith(QStringLiteral(".rnd"), Qt::CaseInsensitive) || name.compare(kDaysList, Qt::CaseInsensitive) == 0;
    });
    // A full disk met while the new files are written is said of the daily folder.
    const QString source = ResolvePath(sourceRoot, names::DaysData);
    const RegisteredList &r = state.registered;
    staged.write([&] {
        CopyOver(source, staged.path(), kDaysList);
        for (int i = 1; i <= r.StockCount; ++i) {
            if (options.copied)
                options.copied(i);
            if (IsSafeStockCode(r.StockCodes.value(i)))
                CopyOver(source, staged.path(), DailyFileName(r.StockCodes.value(i)));
            host.processEvents();
        }
    });

    if (options.indexing)
        options.indexing();
    // A received calendar that does not load (reported by the loader) changes nothing.
    bool committed = false;
    const auto rebuildAndCommit = [&] {
        bool loaded = false;
        staged.write([&] {
            DataRootRedirect into(state, staged.root());
            if ((loaded = LoadDateList(state)))
                RebuildIndexFromHundreds(state, options);
        });
        if (!loaded)
            return;
        staged.commit();
        committed = true;
    };
    try {
        if (state.barKind.DailyFlag == 1)
            rebuildAndCommit();
        else  // the index entries live in the daily store: its mode is in force for the rebuild
            InFirstDailyMode(state, rebuildAndCommit);
    } catch (const PlatformError &e) {
        if (state.barKind.DailyFlag == 1)
            LoadDateList(state);  // the calendar of the store now in place
        // Only putting the bar kind back failed (its settings on a full disk):
        // the user must not take the received store for the old one.
        if (!committed)
            throw;
        throw FailedAfterRewrite(QStringLiteral("日足データは受け入れました"), e);
    }
    if (!committed) {
        if (state.barKind.DailyFlag == 1)
            LoadDateList(state);
        return TransferOutcome::Refused;
    }
    return TransferOutcome::Copied;
}

}  // namespace tilm
