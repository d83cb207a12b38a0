#pragma once
// The maintenance menu's buttons: which window each opens, where it sits, when
// it is shown and what the menu does around the window. The menu window builds
// itself from this table.
#include <QString>
#include <vector>

namespace tilm {

enum class OthersShown {
    Always,       // every edition
    EditionTest,  // only where OthersEditionTest passes
    Never,        // always hidden
};

enum class OthersAround {
    Nothing,
    CloseMenuAfter,      // the user returns to the main window
    DailyWhileOpen,      // DailyFlag is 1 while the window is open, then restored
    CloseMenuInstead,    // the button only closes the menu
};

struct OthersButton {
    QString name;     // object name, "Button22"
    QString caption;  // "*受入"
    int left;
    int top;
    QString window;   // class of the window it opens, empty for the close button
    OthersShown shown;
    OthersAround around;
};

// The 28 buttons in their places, row by row.
const std::vector<OthersButton> &OthersButtons();

// Passes for editions whose name begins with "Vosk", "Morvek" or "Ul".
bool OthersEditionTest(const QString &editionName);

bool OthersButtonShown(const OthersButton &button, const QString &editionName);

}  // namespace tilm
