#include "acquisition/registered_list.h"
#include "core/box_numbers.h"
#include "core/store_lock.h"

#include "calc/bar_loaders.h"
#include "core/bar_files.h"
#include "core/calc_context.h"
#include "core/date_list.h"
#include "core/helpers.h"
#include "core/program_state.h"
#include "core/stock_lists.h"
#include "platform/host.h"
#include "platform/paths.h"

#include <QFileInfo>

namespace tilm {

namespace {

const QString kRefused = QStringLiteral("入力データが不正です");
const QString kListFull = QStringLiteral("これ以上登録できません");

// Entries that index and average series must never be put between: the last three.
constexpr int kTailEntries = 3;

// A code typed by the user becomes part of a file name.
bool IsTypedCode(const QString &code)
{
    return !code.isEmpty() && IsSafeStockCode(code);
}

bool ListIsFull(const RegisteredList &r)
{
    return r.StockCount >= r.RegisteredLimit;
}

// Refuses with the system's message; false so callers can return it.
bool Refuse(ProgramState &state, const QString &text)
{
    state.host->message(text);
    return false;
}

// True, after naming the code, when the lists may not take it: its bar files
// cannot be named, or it differs from a registered code (entry `except` aside)
// only in case, so the two would share one bar file. Checked before any list
// changes.
bool NewCodeRefused(ProgramState &state, const QString &code, int except = 0)
{
    QString why;
    if (!BarFileNamesFit(state, code)) {
        const QString shown = code.size() > 40 ? code.left(40) + QStringLiteral("…") : code;
        why = QStringLiteral("コード %1 は長すぎて足データのファイル名にできません").arg(shown);
    } else {
        const RegisteredList &r = state.registered;
        const QString registered = RegisteredCodes(r, r.StockCount, except).find(code);
        if (!registered.isEmpty() && registered != code)
            why = CaseVariantMessage(code, registered);
    }
    if (why.isEmpty())
        return false;
    state.host->message(why);
    return true;
}

void FillEntry(RegisteredList &r, int i, const QString &name, const QString &code, DivisorPair divisors)
{
    r.StockNames[i] = name;
    r.StockGifs[i] = QStringLiteral("C") + code;
    r.StockCodes[i] = code;
    r.StockInts[i] = {};
    r.StockBT[i] = divisors.BT;
    r.StockB2[i] = divisors.B2;
}

// The first master-list line whose code field, quotes removed, is the code; 0 when none.
int MasterLineOf(const MasterList &m, const QString &code)
{
    for (int k = 1; k <= m.AllistCount; ++k) {
        if (StripQuotes(m.AllistFields[k][2]) == code)
            return k;
    }
    return 0;
}

// Puts the six fields in as line k of the master list, k = AllistCount + 1 appending,
// so every table of the list in memory stays equal to what SaveAllist writes.
void SetMasterLine(MasterList &m, int k, const std::array<QString, 7> &fields)
{
    QStringList parts;
    for (int c = 1; c <= 6; ++c)
        parts.append(fields[c]);
    const QString line = parts.join(QLatin1Char(','));
    if (k > m.AllistCount) {
        m.AllistCount = k;
        m.AllistLines.resize(k + 1);
        m.AllistCodes.resize(k + 1);
        m.AllistFields.resize(k + 1);
    }
    m.AllistLines[k] = line;
    m.AllistCodes[k] = fields[2];
    m.AllistFields[k] = fields;
}

}  // namespace

DivisorPair InsertDivisors(const QString &code, int32_t unit)
{
    DivisorPair d;
    switch (unit) {
    case 1: d = {10, 100}; break;
    case 10: d = {100, 1}; break;
    case 100: d = {10, 1}; break;
    default: break;  // 1000 and units outside the table: 1 and 1
    }
    bool digits = false;
    const int number = code.toInt(&digits);
    if (digits && number >= 9501 && number <= 9511)
        d = {10, 1};
    return d;
}

DivisorPair RegisterAllDivisors(int32_t unit)
{
    switch (unit) {
    case 1: return {10, 1};
    case 10:
    case 100: return {1, 10};
    default: return {1, 1};
    }
}

QString MeiAliPath(const ProgramState &state)
{
    return ResolvePath(state.folders.RootFolder, QStringLiteral("MeiAli.csv"));
}

bool DeleteFromRegisteredList(ProgramState &state, const QString &code)
{
    RequireStoreWritable(state);
    if (code != QLatin1String("0000"))
        return DeleteRegisteredStock(state, code);
    if (!LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    if (r.StockCount < kTailEntries)
        return false;
    const int n = r.StockCount;
    for (int k = 1; k <= kTailEntries; ++k) {
        const int from = n - kTailEntries + k;
        r.StockNames[k] = r.StockNames[from];
        r.StockGifs[k] = r.StockGifs[from];
        r.StockCodes[k] = r.StockCodes[from];
        r.StockInts[k] = r.StockInts[from];
        r.StockBT[k] = r.StockBT[from];
        r.StockB2[k] = r.StockB2[from];
    }
    for (int i = kTailEntries + 1; i <= n; ++i) {
        r.StockNames[i].clear();
        r.StockGifs[i].clear();
        r.StockCodes[i].clear();
        r.StockInts[i] = {};
        r.StockBT[i] = 0;
        r.StockB2[i] = 0;
    }
    r.StockCount = kTailEntries;
    const QString year = TodayYyyymmdd(*state.clock).left(4);
    r.MeiYearText = year;
    r.MeiFirstYear = 1974;
    r.MeiFileYear = TextToInt(year);
    SaveStockMaster(state);
    return true;
}

bool InsertRegisteredStock(ProgramState &state, const QString &line, const QString &positionText)
{
    RequireStoreWritable(state);
    if (!LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    if (ListIsFull(r))
        return Refuse(state, kListFull);
    // Never between or after the tail entries: the index series stay where they are.
    const int position = BoxInt(positionText, captions::InsertPosition);
    if (line.isEmpty() || position < 1 || position > r.StockCount - 2)
        return Refuse(state, kRefused);
    const FieldArray f = SplitCsvFields(4, line);
    const QString code = f[1];
    if (!IsTypedCode(code))
        return Refuse(state, kRefused);
    if (NewCodeRefused(state, code))
        return false;
    const QString name = StripQuotes(f[2]).left(8);
    const DivisorPair divisors = InsertDivisors(code, BoxInt(StripQuotes(f[4]), captions::VolumeDivisor));
    // The code's bar file takes the calendar of the bar kind in force: a calendar
    // that cannot be read stops the insert before either list changes.
    if (!LoadDateList(state))
        return false;

    OpenRegisteredEntry(r, position);
    FillEntry(r, position, name, code, divisors);
    SaveStockMaster(state);

    MasterList &m = state.master;
    const int k = MasterLineOf(m, code);
    const QString market = k > 0 ? m.AllistFields[k][6] : QString();
    SetMasterLine(m, k > 0 ? k : m.AllistCount + 1, {QString(), QStringLiteral("Y"), code, name, f[3], f[4], market});
    SaveAllist(state);

    // Bars the code already has stay; a new file holds one empty bar per date.
    if (!QFileInfo::exists(BarFilePath(state, CurrentBarKind(state), code))) {
        CalcContext zeros;
        zeros.resetRows(state.dates.DateCount + kBarTableSlack);
        for (int row = 1; row <= state.dates.DateCount; ++row)
            zeros.bars.BarFlags[row] = 1;  // the flag every loaded bar has
        WriteStockFile(state, zeros, code);
    }
    return true;
}

bool RenameRegisteredStock(ProgramState &state, const QString &numberText, const QString &line)
{
    RequireStoreWritable(state);
    // The bars are copied over the calendar in memory, which must be the bar kind's own.
    RequireWholeDateList(state, QStringLiteral("変更"));
    if (!LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    const int n = BoxInt(numberText, captions::RenameNumber);
    if (line.isEmpty() || n < 1 || n > r.StockCount - 1)
        return Refuse(state, kRefused);
    const FieldArray f = SplitCsvFields(7, line);
    const QString name = StripQuotes(f[1]);
    const QString gif = StripQuotes(f[2]);
    const QString code = StripQuotes(f[3]);
    if (!IsTypedCode(code))
        return Refuse(state, kRefused);
    if (NewCodeRefused(state, code, n))
        return false;
    const int32_t bt = BoxInt(f[4], captions::RenameBT);
    const int32_t b2 = BoxInt(f[5], captions::RenameB2);

    // The bars are read under the present code of the entry as saved.
    const int count = state.dates.DateCount;
    CalcContext bars;
    const bool loaded = count > 0 && LoadStockBars(state, bars, n, count, count) == count;
    const QString oldCode = r.StockCodes[n];

    r.StockNames[n] = name;
    r.StockGifs[n] = gif;
    r.StockCodes[n] = code;
    r.StockBT[n] = bt == 0 ? 1 : bt;
    r.StockB2[n] = b2;
    SaveStockMaster(state);

    if (loaded)
        WriteStockFile(state, bars, code);
    else
        state.host->message(QStringLiteral("%1の足データを読み込めないため、%2の足データは作成されていません。")
                                .arg(oldCode, code));

    MasterList &m = state.master;
    const int k = MasterLineOf(m, code);
    if (k > 0) {
        std::array<QString, 7> fields = m.AllistFields[k];
        fields[2] = code;
        fields[3] = name;
        SetMasterLine(m, k, fields);
    } else {
        SetMasterLine(m, m.AllistCount + 1, {QString(), QStringLiteral("Y"), code, name, f[6], f[7], QString()});
    }
    SaveAllist(state);
    return true;
}

bool MoveRegisteredStock(ProgramState &state, const QString &fromText, const QString &toText)
{
    RequireStoreWritable(state);
    const int from = BoxInt(fromText, captions::MoveFrom);
    const int to = BoxInt(toText, captions::MoveTo);
    if (!LoadStockMaster(state))
        return false;
    const int last = state.registered.StockCount - kTailEntries;
    if (from < 1 || from > last || to < 1 || to > last)
        return Refuse(state, kRefused);
    return MoveStockInList(state, from, to);
}

bool SortRegisteredList(ProgramState &state, const QString &firstText, const QString &lastText)
{
    RequireStoreWritable(state);
    const int first = std::max(BoxInt(firstText, captions::SortFirst), 1);
    const int typedLast = lastText.isEmpty() ? INT32_MAX : BoxInt(lastText, captions::SortLast);
    if (!LoadStockMaster(state))
        return false;
    RegisteredList &r = state.registered;
    int last = std::min(typedLast, r.StockCount - kTailEntries);
    if (last - first + 1 < 2)
        return false;

    // Insertion from the right: entries a..last are in order when entry a-1 is taken.
    for (int a = last; a >= first + 1; --a) {
        const int taken = a - 1;
        const QString code = r.StockCodes[taken];
        int place = taken;
        while (place + 1 <= last && r.StockCodes[place + 1] < code)
            ++place;
        if (place + 1 <= last && r.StockCodes[place + 1] == code) {
            RemoveRegisteredEntry(r, taken);
            --last;
        } else if (place > taken) {
            MoveRegisteredEntry(r, taken, place);
        }
    }
    SaveStockMaster(state);
    return true;
}

bool RegisteredListFull(ProgramState &state)
{
    if (!ListIsFull(state.registered))
        return false;
    state.host->message(kListFull);
    return true;
}

int RegisterAllFromMasterList(ProgramState &state, const std::function<void(int)> &lineDone)
{
    RequireStoreWritable(state);
    if (RegisteredListFull(state))
        return -1;
    if (!LoadStockMaster(state))
        return 0;
    RegisteredList &r = state.registered;
    RegisteredCodes registered(r, r.StockCount - 1);

    const MasterList &m = state.master;
    int added = 0;
    int32_t unit = 0;
    for (int k = 1; k <= m.AllistCount && !ListIsFull(r); ++k) {
        // A copy: the master list in memory stays as read, so a later save writes it so.
        const FieldArray f = SplitCsvFields(6, StripStockName(m.AllistLines[k]));
        const QString unitText = StripQuotes(f[5]);
        if (unitText.isEmpty())
            state.host->message(f[2]);
        else
            unit = TextToInt(unitText);
        const QString code = StripQuotes(f[2]);
        const QString known = IsTypedCode(code) ? registered.find(code) : QString();
        if (!known.isEmpty() && known != code && StripQuotes(f[1]) == QLatin1String("Y"))
            state.host->message(CaseVariantMessage(code, known));
        if (StripQuotes(f[1]) == QLatin1String("Y") && IsTypedCode(code) && known.isEmpty()
            && QFileInfo::exists(BarFilePath(state, BarKind::Daily, code))) {
            const int place = r.StockCount - kTailEntries + 1;
            OpenRegisteredEntry(r, place);
            FillEntry(r, place, ToFullWidth(StripQuotes(f[3]).left(8)), code, RegisterAllDivisors(unit));
            registered.insert(code);
            ++added;
        }
        if (lineDone)
            lineDone(k);
    }
    if (added > 0)
        SaveStockMaster(state);
    return added;
}

}  // namespace tilm
