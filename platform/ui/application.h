#pragma once
// What every program does first, once its QApplication exists: its name, the
// Japanese fonts the windows name, Qt's own texts (Yes/No, OK, Cancel, the
// print, font and file dialogs) in Japanese, and the checked pastes of every
// field (InstallCheckedPastes: no menu reads the clipboard's text to enable its
// paste item, whichever program copied, and no field reads more of a copied
// report than it holds).
// And before the QApplication exists: the X display where one is offered.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace tilm {

// Another program's copy is read off the window's thread, bounded and
// stoppable, only on Qt's X platform (xcb); on Qt's Wayland platform Qt reads
// it whole on the window's thread. So where an X display is offered (an X
// session, or XWayland in a Wayland session) and the user chose no platform,
// the programs ask Qt for xcb first, and for Wayland only where the X display
// cannot be reached. The platform list for QT_QPA_PLATFORM, or empty where Qt
// is left to choose: a platform the user named (QT_QPA_PLATFORM, or Qt's
// -platform argument, which comes before it), or no DISPLAY.
QByteArray PlatformToPrefer(const QProcessEnvironment &environment);
// Sets QT_QPA_PLATFORM to PlatformToPrefer for Qt's start alone: called in
// main() before its QApplication; StartApplication takes it away again, so
// the programs this one starts choose for themselves.
void PreferTheXDisplay();

void StartApplication(const QString &name);
// Loads Qt's Japanese translations (qtbase_ja) into the application; false
// when they are not installed, and Qt's own texts then stay English.
bool InstallJapaneseQtTexts();

}  // namespace tilm
