#pragma once
// The list editor's window state and the parts of its commands that need no
// screen: the caption, find with its question at the end of the text, and the
// placing of printed lines on pages.
#include "list_editor/list_file.h"

#include <QString>
#include <vector>

namespace tilm {

class Host;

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

inline const QString kFindAgainQuestion = QStringLiteral("文字列が見つかりません。最初から検索しますか？");

// One press of the find button: searches `what` (case-sensitive) in `text`
// from position FindPos + 1. A hit sets FindPos and is returned (1-based). No
// hit sets FindPos to 0 and asks through the host whether to search again from
// the start; No returns 0. An empty `what` finds nothing and asks nothing.
int FindNext(Host &host, TabboState &state, const QString &text, const QString &what);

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
