#pragma once
// The main window's command line: the spoken account dialogue on the label's text
// (account report, or set-up of capital, trading unit and margin trading) and the
// mode commands accepted once the label asks "なにをしますか？".
#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

// What the dialogue reads and changes of the main window.
struct MainWindowView {
    QString label;    // VoskLabel: the dialogue's state
    QString command;  // VoskEdit
    bool memoVisible = false;
    QStringList memo;  // Memo1: the account report
    bool endVisible = true;
    bool recordVisible = true;
    bool divinVisible = true;
    bool timerRunning = false;  // Timer1
};

// The greeting of the time of day hhmmss; empty at exactly 12:00:00 and 18:00:00,
// where the label keeps its design text.
QString GreetingOfHhmmss(int hhmmss);

// Enter pressed in the command line. Advances the dialogue by at most one prompt
// or runs a mode command. The texts to speak are appended to `utterances`; the
// window speaks them once it shows the changed view. A capital, unit or sell date
// that is not an integer throws PlatformError; `view` then holds what was done so far.
void VoskEditEnter(ProgramState &state, MainWindowView &view, QStringList &utterances);

}  // namespace tilm
