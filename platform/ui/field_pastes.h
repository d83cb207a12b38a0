#pragma once
// The pastes of the program's fields: every line edit, spin box and editable
// combo box pastes through PasteText, its paste keys, middle click and
// standard menu included (InstallCheckedPastes).
#include <QClipboard>

class QLineEdit;

namespace tilm {

// Pastes into a line edit as Qt does, up to its maxLength() characters. Of a
// promise (this program's), or of another program of the suite's copy while
// the field holds no more than kFieldMost, only those first characters are
// read; any other copy is read as far as the field holds it, another
// program's off the window's thread as a memo's is (the text goes where the
// paste was asked, the field's selection then). An empty copy pastes nothing;
// a copier that does not answer, or a text that stops short of what the field
// takes, leaves the field as it was, its selection too, and says so.
void PasteText(QLineEdit *field, QClipboard::Mode mode = QClipboard::Clipboard);

// For every line edit, spin box and editable combo box of the program, those
// made later too (StartApplication installs it once): the paste keys and a
// middle click paste through PasteText, an editable field's standard pop-up
// menu, the items Qt gives it, enables its paste item from the clipboard's
// formats and pastes through PasteText, and a text dragged onto it from
// elsewhere is taken as a copy (TakeAsACopy).
void InstallCheckedPastes();

}  // namespace tilm
