#include "core/stock_lists.h"
#include "core/store_lock.h"

#include "core/bar_files.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "platform/errors.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tilm {

namespace {

// Room for entries that windows add before saving.
constexpr int kSpareEntries = 4010;

// Applies f to every entry table of the registered list, so that entries move whole.
template <typename F>
void ForEachEntryTable(RegisteredList &list, F f)
{
    f(list.StockNames);
    f(list.StockGifs);
    f(list.StockCodes);
    f(list.StockInts);
    f(list.StockBT);
    f(list.StockB2);
}

QString EntryLine(const RegisteredList &r, int i)
{
    QStringList fields{r.StockNames[i], r.StockGifs[i], r.StockCodes[i]};
    for (int c = 1; c <= 4; ++c)
        fields.append(QString::number(r.StockInts[i][c]));
    fields.append(QString::number(r.StockBT[i]));
    fields.append(QString::number(r.StockB2[i]));
    return fields.join(QLatin1Char(','));
}

bool IsOrdinaryPosition(const RegisteredList &r, int position)
{
    return position >= 1 && position <= r.StockCount - 1;
}

}  // namespace

QString StockMasterPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, names::Zaimu + QStringLiteral("/Mei.dat"));
}

QString AllistPath(const ProgramState &state)
{
    // One spelling for reading and writing; an existing "allist.dat" is found all the same.
    return ResolvePath(state.folders.KorselFolder, exchange::Allist);
}

bool LoadStockMaster(ProgramState &state)
{
    state.registered.ListRead = false;
    const QString path = StockMasterPath(state);
    if (!QFileInfo::exists(path))
        return false;
    QStringList lines;
    try {
        lines = ReadCp932Lines(path);
    } catch (const PlatformError &e) {
        state.host->message(e.text());
        return false;
    }
    qsizetype present = lines.size();
    while (present > 1 && lines[present - 1].trimmed().isEmpty())
        --present;

    // The whole file is read and checked into `next` first; the list in memory
    // changes only when every line was good, and a refused line is named.
    RegisteredList next;
    next.RegisteredLimit = state.registered.RegisteredLimit;
    int lineNumber = 1;
    try {
        const FieldArray header = SplitCsvFields(4, lines.value(0));
        next.StockCount = TextToInt(header[1]);
        next.MeiYearText = StripQuotes(header[2]);
        next.MeiFirstYear = TextToInt(header[3]);
        next.MeiFileYear = TextToInt(header[4]);
        if (next.StockCount < 1 || next.StockCount > next.RegisteredLimit) {
            state.host->message(QStringLiteral("登録銘柄が規定数を越えています。読み込めません"));
            if (next.MeiYearText != QString::number(next.MeiFileYear))
                state.host->message(next.MeiYearText + QStringLiteral("年でgennenとfilenen0が一致していません"));
            return false;
        }
        // The count is the number of entries the file holds.
        if (next.StockCount != present - 1)
            throw PlatformError(lines.value(0));
        next.resize(next.StockCount + kSpareEntries);
        for (int i = 1; i <= next.StockCount; ++i) {
            lineNumber = i + 1;
            const FieldArray f = SplitCsvFields(9, lines[i]);
            next.StockNames[i] = StripQuotes(f[1]);
            next.StockGifs[i] = f[2];
            next.StockCodes[i] = f[3];
            // Only the all-stock average has no code (its file is A.rnd): another
            // entry without one would be read and counted as the average.
            if (f[3].isEmpty() && i != next.StockCount)
                throw PlatformError(lines[i]);
            for (int c = 1; c <= 4; ++c)
                next.StockInts[i][c] = TextToInt(f[3 + c]);
            const int32_t bt = TextToInt(f[8]);
            next.StockBT[i] = bt == 0 ? 1 : bt;
            next.StockB2[i] = TextToInt(f[9]);
        }
    } catch (const PlatformError &) {
        state.host->message(DamagedLineMessage(path, lineNumber, lines.value(lineNumber - 1)));
        return false;
    }
    if (next.MeiYearText != QString::number(next.MeiFileYear))
        state.host->message(next.MeiYearText + QStringLiteral("年でgennenとfilenen0が一致していません"));
    next.ListRead = true;
    state.registered = std::move(next);
    return true;
}

RegisteredCodes::RegisteredCodes(const RegisteredList &list, int last, int except)
{
    exact_.reserve(last);
    byFolded_.reserve(last);
    for (int i = 1; i <= last; ++i) {
        if (i != except)
            insert(list.StockCodes.value(i));
    }
}

QString RegisteredCodes::find(const QString &code) const
{
    return exact_.contains(code) ? code : byFolded_.value(code.toCaseFolded());
}

void RegisteredCodes::insert(const QString &code)
{
    exact_.insert(code);
    const QString folded = code.toCaseFolded();
    if (!byFolded_.contains(folded))
        byFolded_.insert(folded, code);
}

QString CaseVariantMessage(const QString &code, const QString &registered)
{
    return QStringLiteral("コード %1 は登録済みの %2 と大文字・小文字だけが違い、同じ足データを使うため登録できません")
        .arg(code, registered);
}

void RequireWholeRegisteredList(const ProgramState &state, const QString &what)
{
    if (!state.registered.ListRead)
        throw PlatformError(UnreadListMessage(StockMasterPath(state), what));
}

void SaveStockMaster(const ProgramState &state)
{
    RequireStoreWritable(state);
    const RegisteredList &r = state.registered;
    QStringList lines{QStringList{QString::number(r.StockCount), r.MeiYearText, QString::number(r.MeiFirstYear),
                                  QString::number(r.MeiFileYear)}
                          .join(QLatin1Char(','))};
    for (int i = 1; i <= r.StockCount; ++i)
        lines.append(EntryLine(r, i));
    WriteCp932Lines(StockMasterPath(state), lines);
}

bool LoadAllist(ProgramState &state)
{
    const QString path = AllistPath(state);
    if (!QFileInfo::exists(path)) {
        state.host->message(NotFoundMessage(path));
        return false;
    }
    QStringList lines = ReadCp932Lines(path);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    MasterList next;
    next.AllistCount = int32_t(lines.size());
    next.AllistLines.append(QString());
    next.AllistCodes.append(QString());
    next.AllistFields.resize(lines.size() + 1);
    for (int k = 1; k <= next.AllistCount; ++k) {
        const QString &line = lines[k - 1];
        const FieldArray f = SplitCsvFields(6, line);
        next.AllistLines.append(line);
        next.AllistCodes.append(f[2]);
        for (int c = 1; c <= 6; ++c)
            next.AllistFields[k][c] = f[c];
    }
    state.master = std::move(next);
    return true;
}

void SaveAllist(const ProgramState &state)
{
    RequireStoreWritable(state);
    const MasterList &m = state.master;
    WriteCp932Lines(AllistPath(state), m.AllistLines.mid(1, m.AllistCount));
}

QString AllistNameOfCode(const MasterList &master, const QString &code)
{
    for (int k = 1; k <= master.AllistCount; ++k) {
        if (master.AllistCodes[k] == code)
            return master.AllistFields[k][3];
    }
    return QString();
}

bool DeleteRegisteredStock(ProgramState &state, const QString &code)
{
    RequireStoreWritable(state);
    if (!IsSafeStockCode(code) || !LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    int p = 0;
    for (int i = 1; i <= r.StockCount - 1 && p == 0; ++i) {
        if (r.StockCodes[i] == code)
            p = i;
    }
    if (p > 0) {
        RemoveRegisteredEntry(r, p);
        SaveStockMaster(state);
        QFile::remove(BarFilePath(state, BarKind::Daily, code));
    }
    const QString &edition = state.folders.EditionName;
    if (edition == QLatin1String("VoskI") || edition == QLatin1String("Morvek")) {
        MasterList &m = state.master;
        for (int k = 1; k <= m.AllistCount; ++k) {
            if (StripQuotes(m.AllistFields[k][2]) != code)
                continue;
            m.AllistLines.removeAt(k);
            m.AllistCodes.removeAt(k);
            m.AllistFields.erase(m.AllistFields.begin() + k);
            --m.AllistCount;
            SaveAllist(state);
            break;
        }
    }
    return p > 0;
}

bool MoveStockInList(ProgramState &state, int from, int to)
{
    RequireStoreWritable(state);
    const QString refused = QStringLiteral("入力データが不正です");
    if (!IsOrdinaryPosition(state.registered, from) || !IsOrdinaryPosition(state.registered, to)) {
        state.host->message(refused);
        return false;
    }
    if (!LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    // The list on disk may be shorter than the one the positions were checked against.
    if (!IsOrdinaryPosition(r, from) || !IsOrdinaryPosition(r, to)) {
        state.host->message(refused);
        return false;
    }
    MoveRegisteredEntry(r, from, to);
    SaveStockMaster(state);
    return true;
}

void OpenRegisteredEntry(RegisteredList &list, int position)
{
    const int last = list.StockCount + 1;
    if (list.StockCodes.size() <= last)
        list.resize(last + kSpareEntries);
    ForEachEntryTable(list, [position, last](auto &table) {
        std::rotate(table.begin() + position, table.begin() + last, table.begin() + last + 1);
        table[position] = {};
    });
    list.StockCount = last;
}

void RemoveRegisteredEntry(RegisteredList &list, int position)
{
    const int last = list.StockCount;
    ForEachEntryTable(list, [position, last](auto &table) {
        std::rotate(table.begin() + position, table.begin() + position + 1, table.begin() + last + 1);
        table[last] = {};
    });
    --list.StockCount;
}

void MoveRegisteredEntry(RegisteredList &list, int from, int to)
{
    ForEachEntryTable(list, [from, to](auto &table) {
        if (from < to)
            std::rotate(table.begin() + from, table.begin() + from + 1, table.begin() + to + 1);
        else
            std::rotate(table.begin() + to, table.begin() + from, table.begin() + from + 1);
    });
}

void WriteMeiAliCsv(const ProgramState &state, const QString &path)
{
    const RegisteredList &r = state.registered;
    const MasterList &m = state.master;
    QStringList lines;
    int last = 0;  // where the previous search ended: a list in master order costs one step an entry
    for (int j = 1; j <= r.StockCount; ++j) {
        QString divisor = QStringLiteral("1");
        QString unit = QStringLiteral("1000");
        for (int step = 0; step < m.AllistCount; ++step) {
            const int k = (last + step) % m.AllistCount + 1;
            if (m.AllistCodes[k] == r.StockCodes[j]) {
                divisor = StripQuotes(m.AllistFields[k][4]);
                unit = StripQuotes(m.AllistFields[k][5]);
                last = k;
                break;
            }
        }
        lines.append(QStringLiteral("%1 %2,%3,%4,%5,%6,%7,%8")
                         .arg(j)
                         .arg(r.StockNames[j], r.StockGifs[j], r.StockCodes[j], QString::number(r.StockBT[j]),
                              QString::number(r.StockB2[j]), divisor, unit));
    }
    WriteCp932Lines(path, lines);
}

}  // namespace tilm
