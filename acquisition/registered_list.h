#pragma once
// The upkeep of the registered list Zaimu/Mei.dat: delete, insert, rename, move
// and sort entries, and register every flagged master-list stock that has daily
// bars. Each command reloads Mei.dat right before it changes the list and saves
// it whole, so the file, not the list in memory, is the starting point.
//
// What the user is told goes through the host ("入力データが不正です",
// "これ以上登録できません"); a number field that is not an integer throws
// PlatformError before anything is written.
#include <QString>
#include <functional>

namespace tilm {

struct ProgramState;

// The captions beside the windows' number boxes, and the fields of a typed line
// that hold numbers, as the windows show them: a box or field that holds no
// number is named by them in the message.
namespace captions {
inline const QString InsertPosition = QStringLiteral("番目に挿入します");
inline const QString InsertLine = QStringLiteral("コード　、銘柄名　、　　株価除数　、　出来高除数");
inline const QString VolumeDivisor = QStringLiteral("出来高除数");
inline const QString RenameNumber = QStringLiteral("番の銘柄を、次のように変えます。");
inline const QString RenameLine = QStringLiteral("銘柄名,Ｇｉｆ名,コード,ＢＴ,Ｂ２,株価除数,出来高除数");
inline const QString RenameBT = QStringLiteral("ＢＴ");
inline const QString RenameB2 = QStringLiteral("Ｂ２");
inline const QString MoveFrom = QStringLiteral("番の銘柄を");
inline const QString MoveTo = QStringLiteral("番に移動する。");
inline const QString SortFirst = QStringLiteral("番から");
inline const QString SortLast = QStringLiteral("番を整列したい");
}  // namespace captions

// BT and B2 of a newly registered stock by its trading unit; a unit outside
// the tables gives 1 and 1.
struct DivisorPair {
    int32_t BT = 1;
    int32_t B2 = 1;
};
DivisorPair InsertDivisors(const QString &code, int32_t unit);
DivisorPair RegisterAllDivisors(int32_t unit);

// Removes the code's entry and its daily bar file (DeleteRegisteredStock). "0000"
// keeps only the three tail entries, moved to positions 1..3, with the header's
// years from the clock and first year 1974; it deletes no bar file. Returns true
// when the list changed.
bool DeleteFromRegisteredList(ProgramState &state, const QString &code);

// `line` is "code,name,price divisor,trading unit", `positionText` the place
// 1..N-2 the new entry takes. The name is cut to 8 characters; the master-list
// line of the code is replaced (keeping its market) or appended; the code gets a
// bar file of zeros on the calendar of the bar kind in force unless it has one.
bool InsertRegisteredStock(ProgramState &state, const QString &line, const QString &positionText);

// `numberText` is the entry 1..N-1, `line` is
// "name,picture name,code,BT,B2,price divisor,trading unit". The entry takes the
// name (uncut), picture name, code, BT (0 read as 1) and B2; the bars of the
// present code are written under the new code, the old file stays; the master
// list's line of the new code takes the new code and name, or one is appended.
bool RenameRegisteredStock(ProgramState &state, const QString &numberText, const QString &line);

// Moves entry `from` to `to`, both among the ordinary entries 1..N-3.
bool MoveRegisteredStock(ProgramState &state, const QString &fromText, const QString &toText);

// Sorts entries first..last (an empty last: N-3; at most N-3; a first below 1:
// 1) by code text, ordinal. An entry whose code equals one already sorted is
// removed, every later entry (the tail too) moving up one place. Returns true
// when Mei.dat was saved.
bool SortRegisteredList(ProgramState &state, const QString &firstText, const QString &lastText);

// True, after saying "これ以上登録できません", when the list in memory has reached
// RegisteredLimit.
bool RegisteredListFull(ProgramState &state);

// Registers, before the three tail entries and in master-list order, every
// master-list stock flagged "Y" that has a daily bar file and is not among
// entries 1..N-1; stops taking lines at RegisteredLimit. `lineDone` is called
// after every master-list line with its number. Returns how many were
// registered; -1, with nothing done, when the list in memory is full
// (RegisteredListFull).
int RegisterAllFromMasterList(ProgramState &state, const std::function<void(int)> &lineDone = {});

// Where the delete, insert, rename and move windows show the list.
QString MeiAliPath(const ProgramState &state);

}  // namespace tilm
