#include "list_editor/editor.h"

#include "core/helpers.h"
#include "platform/host.h"

namespace tilm {

QString TabboCaption(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("TabboV5") : QStringLiteral("TabboV5---") + path;
}

int FindNext(Host &host, TabboState &state, const QString &text, const QString &what)
{
    if (what.isEmpty())
        return 0;
    for (;;) {
        const int hit = PosFrom(state.FindPos + 1, text, what);
        if (hit > 0) {
            state.FindPos = hit;
            return hit;
        }
        state.FindPos = 0;
        if (!host.askYesNoTitled(kFindAgainQuestion, QStringLiteral("確認"), true))
            return 0;
    }
}

std::vector<PrintPlacement> PlacePrintLines(int lineCount, int lineHeight, int pageHeight)
{
    std::vector<PrintPlacement> placements;
    placements.reserve(std::max(lineCount, 0));
    int page = 0;
    int onPage = 0;
    for (int i = 0; i < lineCount; ++i) {
        int y = lineHeight + onPage * (lineHeight + 1) + 30;
        if (onPage > 0 && y + lineHeight > pageHeight) {
            ++page;
            onPage = 0;
            y = lineHeight + 30;
        }
        placements.push_back({page, y});
        ++onPage;
    }
    return placements;
}

}  // namespace tilm
