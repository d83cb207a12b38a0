#pragma once
// Find in a memo, as both the analysis program's and the list editor's find
// dialogs do it: case-sensitive, downward from the last hit, and at the end of
// the text a question whether to start again from the top.
#include <QString>

namespace tilm {

class Host;
class LineStore;

inline const QString kFindAgainQuestion = QStringLiteral("文字列が見つかりません。最初から検索しますか？");

// One press of the find button: searches `what` in `text` from position
// findPos + 1 (1-based). A hit sets findPos and is returned. No hit sets findPos
// to 0 and asks through the host (caption "確認") whether to search again from
// the top; No returns 0. An empty `what` finds nothing and asks nothing.
int FindNext(Host &host, int &findPos, const QString &text, const QString &what);
// The same in the text of a memo held as lines; where its lines lie in a saved
// file that has changed, that is said through the host, findPos stays and 0 is
// returned. The lines are searched as they are when the find begins, a
// megabyte at a time with events let run between (host.processEvents), so a
// find through a report of most of a gigabyte keeps its window answering; a
// find asked for meanwhile does nothing and returns 0, and one whose memo's
// lines are replaced meanwhile ends without a hit or a question (0, findPos
// kept).
int FindNext(Host &host, int &findPos, const LineStore &lines, const QString &what);

}  // namespace tilm
