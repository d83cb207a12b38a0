#include "platform/find_text.h"

#include "platform/host.h"

#include <algorithm>

namespace tilm {

int FindNext(Host &host, int &findPos, const QString &text, const QString &what)
{
    if (what.isEmpty())
        return 0;
    for (;;) {
        const qsizetype at = text.indexOf(what, std::max(findPos, 0), Qt::CaseSensitive);
        if (at >= 0) {
            findPos = int(at + 1);
            return findPos;
        }
        findPos = 0;
        if (!host.askYesNoTitled(kFindAgainQuestion, QStringLiteral("確認"), true))
            return 0;
    }
}

}  // namespace tilm
