#pragma once
// Pasting into a memo. Qt's own paste hands the clipboard's data to the memo
// whole, and with an empty clipboard that path can crash; every paste of the
// programs goes through PasteText, which inserts plain text and does nothing
// when there is none.
class QPlainTextEdit;

namespace tilm {

// True while the clipboard holds text: the paste items are enabled only then.
bool ClipboardHoldsText();
// Inserts the clipboard's text at the memo's cursor; nothing without text.
void PasteText(QPlainTextEdit *memo);
// Sends the memo's own paste keys (Ctrl+V, Shift+Insert) and the paste item of
// its standard pop-up menu through PasteText; the item is enabled only while
// the clipboard holds text.
void UseCheckedPaste(QPlainTextEdit *memo);

}  // namespace tilm
