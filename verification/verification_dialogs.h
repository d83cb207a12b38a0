#pragma once
// The two verification dialogs without a screen: what their fields show when
// they open, what a change of a field does to the others, and what 実行 stores
// into the settings. The windows hold a fields struct, show it and call these.
//
// Fields are named after the dialogs' edit controls: Edit[1] is "Edit1".
#include <QString>
#include <array>
#include <cstdint>

namespace tilm {

struct ProgramState;

// What the dialog answers its command.
struct DialogAnswer {
    bool run = false;        // the command goes on after the dialog
    bool confirmed = false;  // a 実行 has gone through
};

// The percent dialog TDaysCalcKensho.
struct PercentDialogFields {
    std::array<QString, 13> Edit;  // 1..12
    bool halfYear = false;          // "半年前まで" checked, else "現在まで"
    DialogAnswer answer;
};

// The caption beside each box of a dialog, by box number (empty for a box
// without one): the window shows it, and a box that holds no number is named by
// it in the message.
using DialogCaptions = const QString &(*)(int edit);
const QString &KenshoCaption(int edit);
const QString &Kensho2Caption(int edit);

// The date six months before `today` as yyyymmdd: the same day of month m - 6
// (year y) or m + 6 (year y - 1). A day the month lacks stays: it only bounds a
// comparison.
int32_t HalfYearBefore(int32_t todayYyyymmdd);

PercentDialogFields KenshoOnCreate(ProgramState &state);
void KenshoRadioButton1Click(ProgramState &state, PercentDialogFields &f);  // "半年前まで"
void KenshoRadioButton2Click(const ProgramState &state, PercentDialogFields &f);  // "現在まで"
void KenshoEdit12Change(PercentDialogFields &f);
void KenshoEdit1Change(PercentDialogFields &f);
// 実行: true when the settings were stored and the dialog closes; false when the
// bar kind was not understood (its field emptied, the dialog stays). A field that
// is not a number throws PlatformError: the fields read before it are stored,
// and the dialog stays without confirming anything, so its command runs nothing.
bool KenshoExecute(ProgramState &state, PercentDialogFields &f);
// The dialog closes: an unconfirmed one sets SignLow to 0.
void KenshoClose(ProgramState &state, const PercentDialogFields &f);

// The day-count dialog TDaysCalcKensho2.
struct DayCountDialogFields {
    std::array<QString, 12> Edit;  // 1..11
    DialogAnswer answer;
};

enum class DayCountExecute { KindRejected, Close, StayOpen };

DayCountDialogFields Kensho2OnCreate(ProgramState &state);
// A new bar kind in Edit5: the side, stock, percent and sell day start again
// (and the weekly judgement bars), and every other field is filled anew.
void Kensho2Edit5Change(ProgramState &state, DayCountDialogFields &f);
void Kensho2Edit1Change(DayCountDialogFields &f);
// 実行: the settings stored; a sign low bound below 300 closes the dialog, a
// higher one empties the sign field and keeps it open. Either way the command
// runs when the dialog closes. A field that is not a number throws PlatformError.
DayCountExecute Kensho2Execute(ProgramState &state, DayCountDialogFields &f);
void Kensho2Close(ProgramState &state, const DayCountDialogFields &f);

}  // namespace tilm
