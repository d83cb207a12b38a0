#include "platform/find_text.h"

#include "platform/errors.h"
#include "platform/host.h"
#include "platform/line_store.h"

#include <QScopedValueRollback>
#include <algorithm>

namespace tilm {

namespace {

// `search(from)`: the first position at or after `from` where the text holds
// `what`, or -1; `ended()`: whether a search that gave -1 was ended before the
// end of the text (then nothing is asked).
template <typename Search, typename Ended>
int FindWith(Host &host, int &findPos, const QString &what, Search search, Ended ended)
{
    if (what.isEmpty())
        return 0;
    for (;;) {
        const qint64 at = search(std::max(findPos, 0));
        if (at >= 0) {
            findPos = int(at + 1);
            return findPos;
        }
        if (ended())
            return 0;
        findPos = 0;
        if (!host.askYesNoTitled(kFindAgainQuestion, QStringLiteral("確認"), true))
            return 0;
    }
}

// Whether a find over a memo's lines goes on now: its events may ask for another.
bool finding = false;

}  // namespace

int FindNext(Host &host, int &findPos, const QString &text, const QString &what)
{
    return FindWith(
        host, findPos, what, [&](int from) { return qint64(text.indexOf(what, from, Qt::CaseSensitive)); },
        [] { return false; });
}

int FindNext(Host &host, int &findPos, const LineStore &lines, const QString &what)
{
    if (finding)
        return 0;
    const QScopedValueRollback busy(finding, true);
    // The lines as they are now are searched, events running between the steps:
    // what the events do to the memo does not move under the search, and a memo
    // whose lines they replace ends it without a hit.
    const std::unique_ptr<LineStore> searched = lines.snapshot();
    const quint64 generation = lines.generation();
    bool replaced = false;
    const auto between = [&] {
        host.processEvents();
        replaced = lines.generation() != generation;
        return !replaced;
    };
    try {
        return FindWith(
            host, findPos, what, [&](int from) { return searched->indexOf(what, from, between); },
            [&] { return replaced; });
    } catch (const PlatformError &e) {
        host.message(e.text());
        return 0;
    }
}

}  // namespace tilm
