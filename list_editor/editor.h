#pragma once
// The list editor's window state and the parts of its commands that need no
// screen: the caption and the placing of printed lines on pages (find is the
// platform's FindNext).
#include "list_editor/list_file.h"

#include <QString>
#include <vector>

namespace tilm {

struct TabboState {
    bool TextModified = false;  // the text differs from the file last opened or saved
    bool LoadingFile = false;   // the coming change of the text is a load, not an edit
    QString CurrentPath;        // the file last opened or saved; empty for a new text
    TextEncoding Encoding = TextEncoding::Cp932;  // written back on save
    bool ReadAloudOn = false;   // "Read" speaks only after "EnglishReadOn"
    int SortColumn = 1;         // the column the sort dialog proposes
    int FindPos = 0;            // 1-based position of the last find hit; 0 = from the start
    int SaveAnswer = 0;         // exit dialog: 0 stay, 1 save and exit, 2 exit without saving
};

// "TabboV5" for a new text, "TabboV5---" + the full path of the open file.
QString TabboCaption(const QString &path);

// Where a printed line goes: page from 0, y the top of the line in the page's
// device pixels.
struct PrintPlacement {
    int page = 0;
    int y = 0;
};

// Lines of height h stand at y = h + k * (h + 1) + 30 for the k-th line of a
// page; a line whose bottom would pass the page height starts the next page.
// A page always takes at least one line, however small it is.
std::vector<PrintPlacement> PlacePrintLines(int lineCount, int lineHeight, int pageHeight);

}  // namespace tilm
