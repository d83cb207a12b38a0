/*
 * Builds the list editor's caption and places printed lines on pages, with no screen needed.
 */
#include "list_editor/editor.h"

#include <algorithm>

namespace tilm {

QString TabboCaption(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("TabboV5") : QStringLiteral("TabboV5---") + path;
}

std::vector<PrintPlacement> PlacePrintLines(int lineCount, int lineHeight, int pageHeight)
{
    std::vector<PrintPlacement> placements;
    placements.reserve(std::max(lineCount, 0));
    int page = 0;
    int onPage = 0;
    for (int i = 0; i < lineCount; ++i) {
        // With h 20 and page height 100: y is 50, then 71 (bottom 91 fits), then 92 (bottom 112
        // does not), so the third line starts page 1 at 50.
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
