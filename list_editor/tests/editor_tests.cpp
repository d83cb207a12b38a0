#include "list_editor/editor.h"
#include "platform/host.h"

#include <gtest/gtest.h>

using namespace tilm;

TEST(PlacePrintLines, LinesGoOnToNewPagesAndNoneIsLost)
{
    // h = 10: the k-th line of a page stands at 10 + 11k + 30; a page of 500
    // takes the lines whose bottom stays within it (k = 0..40).
    const auto placed = PlacePrintLines(200, 10, 500);
    ASSERT_EQ(placed.size(), 200u);
    EXPECT_EQ(placed[0].page, 0);
    EXPECT_EQ(placed[0].y, 40);
    EXPECT_EQ(placed[40].page, 0);
    EXPECT_EQ(placed[40].y, 40 + 40 * 11);
    EXPECT_EQ(placed[41].page, 1);
    EXPECT_EQ(placed[41].y, 40);
    EXPECT_EQ(placed[199].page, 4);
    for (const PrintPlacement &p : placed)
        EXPECT_LE(p.y + 10, 500);
    // A page smaller than one line still takes one line, so printing ends.
    const auto tiny = PlacePrintLines(3, 100, 50);
    EXPECT_EQ(tiny.back().page, 2);
}
