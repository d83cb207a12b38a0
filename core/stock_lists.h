#pragma once
// The registered stock list Zaimu/Mei.dat (the stocks the program analyses, in
// the order of every loop over stocks; the last three entries are the two index
// series and the all-stock average) and the master list Allist.dat in the
// exchange folder (every listed stock: flag, code, name, divisor, unit, market).
#include <QHash>
#include <QSet>
#include <QString>

namespace tilm {

struct MasterList;
struct RegisteredList;
struct ProgramState;

QString StockMasterPath(const ProgramState &state);
QString AllistPath(const ProgramState &state);

// Reads Mei.dat into state.registered; true when it loaded. A missing file
// returns false without a message; a count outside 1..RegisteredLimit shows the
// limit message; a damaged file (a count that is not the number of entries, a
// field that is no number, an entry before the last without a code) is reported
// by its path and line. Whenever it returns false the list in memory stays as it
// was (ListRead cleared). A header whose year text differs from the file year is
// reported unless the file was damaged.
bool LoadStockMaster(ProgramState &state);
// Throws PlatformError naming Mei.dat unless the last load took the list whole
// from it (ListRead); `what` names the step that stops ("入力").
void RequireWholeRegisteredList(const ProgramState &state, const QString &what);
void SaveStockMaster(const ProgramState &state);

// Reads Allist.dat into state.master; a missing file is reported and returns
// false with the list unchanged. A last line that is empty is not counted.
bool LoadAllist(ProgramState &state);
void SaveAllist(const ProgramState &state);

// Field 3 (as read) of the first master line with this code; empty when none.
QString AllistNameOfCode(const MasterList &master, const QString &code);

// Removes the code from Mei.dat (the all-stock average is not searched) and
// deletes its daily bar file; in the editions "VoskI" and "Morvek" also removes
// its master-list line. Returns true when a registered entry was removed.
bool DeleteRegisteredStock(ProgramState &state, const QString &code);

// Moves registered entry `from` to position `to` (both in 1..StockCount-1, else
// "入力データが不正です") and saves Mei.dat. Returns true when it moved.
bool MoveStockInList(ProgramState &state, int from, int to);

// Entry moves that keep every table of the list together. Open makes room at
// `position` (entries from there move one place down, StockCount grows, the
// tables grow when full) and clears it; Remove takes the entry out (later ones
// move up, the vacated last entry is cleared); Move takes entry `from` out and
// puts it in at `to`, the others keeping their order.
void OpenRegisteredEntry(RegisteredList &list, int position);
void RemoveRegisteredEntry(RegisteredList &list, int position);
void MoveRegisteredEntry(RegisteredList &list, int from, int to);

// Registered codes looked up without regard to case, as the store finds bar
// files: "ABCD" and "abcd" would share one file.
class RegisteredCodes {
public:
    // Entries 1..last, `except` left out (0: none).
    RegisteredCodes(const RegisteredList &list, int last, int except = 0);
    // The registered code whose bar file this code would use: the code itself, one
    // that differs only in case, or empty.
    QString find(const QString &code) const;
    void insert(const QString &code);

private:
    QSet<QString> exact_;
    QHash<QString, QString> byFolded_;
};
// "コード abcd は登録済みの ABCD と大文字・小文字だけが違い、同じ足データを使うため登録できません"
QString CaseVariantMessage(const QString &code, const QString &registered);

// One line per registered entry: "j name,gif,code,BT,B2,divisor,unit", divisor
// and unit from the master list ("1" and "1000" when the code is not there).
void WriteMeiAliCsv(const ProgramState &state, const QString &path);

}  // namespace tilm
