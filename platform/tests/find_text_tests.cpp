#include "platform/find_text.h"
#include "platform/host.h"

#include <gtest/gtest.h>

using namespace tilm;

TEST(FindNext, AfterTheLastHitAsksAndStartsAgainFromTheTop)
{
    RecordingHost host;
    int findPos = 0;
    const QString text = QStringLiteral("Y,1301,極洋\nY,7203,トヨタ\n");
    EXPECT_EQ(FindNext(host, findPos, text, QStringLiteral("トヨタ")), 18);
    EXPECT_TRUE(host.questions.isEmpty());
    // Second press: nothing after the hit; Yes finds the same hit again.
    EXPECT_EQ(FindNext(host, findPos, text, QStringLiteral("トヨタ")), 18);
    EXPECT_EQ(host.questions, QStringList{kFindAgainQuestion});
    EXPECT_EQ(findPos, 18);
    // No ends the search with the position back at the start.
    host.answers = {false};
    EXPECT_EQ(FindNext(host, findPos, text, QStringLiteral("トヨタ")), 0);
    EXPECT_EQ(findPos, 0);
}

TEST(FindNext, AbsentTextAsksUntilNoAndCaseMatters)
{
    RecordingHost host;
    int findPos = 0;
    host.answers = {true, true, false};
    EXPECT_EQ(FindNext(host, findPos, QStringLiteral("abc"), QStringLiteral("ABC")), 0);
    EXPECT_EQ(host.questions.size(), 3);
    host.questions.clear();
    EXPECT_EQ(FindNext(host, findPos, QStringLiteral("abc"), QString()), 0);
    EXPECT_TRUE(host.questions.isEmpty());
}
