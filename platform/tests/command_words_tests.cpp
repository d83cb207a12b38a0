#include "platform/command_words.h"

#include <gtest/gtest.h>

#include <string>

using namespace tilm;

namespace {

// Each handler records its word and the argument it was given.
struct Box {
    std::string ran;
};

CommandWord<Box> Recording(const char *word, WordMatch match)
{
    const std::string name = word;
    return {QString::fromLatin1(word), match, "records itself",
            [name](Box &box, const QString &argument) { box.ran = name + "|" + argument.toStdString(); }};
}

}  // namespace

TEST(CommandWords, TheFirstMatchingWordRunsWithTheRestAsItsArgument)
{
    // "lei" before "leiall" and the prefix "f" before "fix": table order decides.
    const CommandWords<Box> words{
        Recording("@", WordMatch::Prefix),      Recording("lei", WordMatch::Exact),
        Recording("leiall", WordMatch::Exact),  Recording("today=", WordMatch::Prefix),
        Recording("f", WordMatch::Prefix),      Recording("fix", WordMatch::Exact),
        Recording("Pre", WordMatch::Exact),
    };
    const struct {
        const char *text;
        const char *ran;  // empty: no word matched
    } cases[] = {
        {"@12", "@|12"},
        {"@", "@|"},  // a prefix word alone: an empty argument
        {"lei", "lei|"},
        {"leiall", "leiall|"},
        {"leia", ""},  // an exact word is the whole text, no more and no less
        {"le", ""},
        {"today=20240105", "today=|20240105"},
        {"today", ""},
        {"fix", "f|ix"},  // the earlier prefix wins over the later exact word
        {"Pre", "Pre|"},
        {"pre", ""},  // letter case counts
        {"PRE", ""},
        {"F19840101", ""},
        {"", ""},
        {" lei", ""},  // no blanks are trimmed
    };
    for (const auto &c : cases) {
        Box box;
        const bool matched = words.run(box, QString::fromLatin1(c.text));
        EXPECT_EQ(matched, *c.ran != '\0') << c.text;
        EXPECT_EQ(box.ran, c.ran) << c.text;
    }
}
