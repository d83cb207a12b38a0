#include "platform/find_text.h"

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/line_store.h"

#include <algorithm>

namespace tilm {

namespace {

// `search(from)`: the first position at or after `from` where the text holds `what`, or -1.
template <typename Search>
int FindWith(Host &host, int &findPos, const QString &what, Search search)
{
    if (what.isEmpty())
        return 0;
    for (;;) {
        const qint64 at = search(std::max(findPos, 0));
        if (at >= 0) {
            findPos = int(at + 1);
            return findPos;
        }
        findPos = 0;
        if (!host.askYesNoTitled(kFindAgainQuestion, QStringLiteral("確認"), true))
            return 0;
    }
}

}  // namespace

int FindNext(Host &host, int &findPos, const QString &text, const QString &what)
{
    return FindWith(host, findPos, what, [&](int from) { return qint64(text.indexOf(what, from, Qt::CaseSensitive)); });
}

int FindNext(Host &host, int &findPos, const LineStore &lines, const QString &what)
{
    try {
        return FindWith(host, findPos, what, [&](int from) { return lines.indexOf(what, from); });
    } catch (const PlatformError &e) {
        host.message(e.text());
        return 0;
    }
}

}  // namespace tilm
