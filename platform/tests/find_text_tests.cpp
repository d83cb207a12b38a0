#include "platform/file_lines.h"
#include "platform/find_text.h"
#include "platform/host.h"
#include "platform/tests/report_lines.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <functional>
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

// A find through the lines of a long file lets events run between its steps of
// a megabyte (counted, not timed), so its window stays answering: a find
// asked for meanwhile does nothing, and one whose memo's lines are replaced
// meanwhile ends without a hit or a question.
TEST(FindNext, AFindThroughALongFileLetsEventsRunBetweenItsSteps)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    QStringList lines = tilm::testing::ReportLines(80000, 40);  // about 5 MB: five steps of the search
    lines.append(QStringLiteral("総平均1.072"));
    WriteCp932Lines(path, lines);
    struct EventsHost : RecordingHost {
        std::function<void()> during;
        void processEvents() override
        {
            RecordingHost::processEvents();
            if (during)
                during();
        }
    } host;
    LineStore store;
    ASSERT_TRUE(ReadFileIntoStore(host, store, path));
    const QString last = lines.last();

    host.eventRuns = 0;
    int inner = -1;
    host.during = [&] {
        int from = 0;
        inner = FindNext(host, from, store, last);
    };
    int findPos = 0;
    EXPECT_EQ(FindNext(host, findPos, store, last), store.position(store.count() - 1) + 1);
    EXPECT_GE(host.eventRuns, 4);
    EXPECT_EQ(inner, 0);

    findPos = 7;
    host.during = [&] { store.setLines({last}); };
    EXPECT_EQ(FindNext(host, findPos, store, last), 0);
    EXPECT_EQ(findPos, 7);
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_TRUE(host.messages.isEmpty());
}
