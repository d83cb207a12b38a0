#pragma once
// What every program does first, once its QApplication exists: its name, the
// Japanese fonts the windows name, Qt's own texts (Yes/No, OK, Cancel, the
// print, font and file dialogs) in Japanese, and the checked pastes of every
// field (InstallCheckedPastes: no menu reads the clipboard's text to enable its
// paste item, whichever program copied, and no field reads more of a copied
// report than it holds).
#include <QString>

namespace tilm {

void StartApplication(const QString &name);
// Loads Qt's Japanese translations (qtbase_ja) into the application; false
// when they are not installed, and Qt's own texts then stay English.
bool InstallJapaneseQtTexts();

}  // namespace tilm
