#pragma once
// A command box's words as data: the word, how a typed text matches it, what it
// does and the handler. A box runs the first entry, in table order, that the
// typed text matches: an exact word when the whole text is the word, a prefix
// word when the text begins with it (the rest is the argument: "today=" in
// "today=19840105"). A text that matches none is the box's own to handle (a stock
// name, a number, or nothing at all). Letter case always counts: "Pre" is not
// "pre".
//
// The chart's command box, the divination window's command box and the main
// window's command line each keep one table; `Box` is what their handlers work
// on (the session, or the state with the window's screen).
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

namespace tilm {

enum class WordMatch {
    Exact,   // the text is the word; the argument is empty
    Prefix,  // the text begins with the word (or is it); the rest is the argument
};

template <typename Box>
struct CommandWord {
    QString word;
    WordMatch match;
    const char *what;  // one line of what the word does, for the reader of the table
    std::function<void(Box &box, const QString &argument)> run;
};

template <typename Box>
class CommandWords {
public:
    CommandWords(std::initializer_list<CommandWord<Box>> words) : words_(words) {}

    // Runs the first word `text` matches with its argument; false when none matches
    // (nothing is run).
    bool run(Box &box, const QString &text) const
    {
        for (const CommandWord<Box> &w : words_) {
            if (w.match == WordMatch::Exact ? text == w.word : text.startsWith(w.word, Qt::CaseSensitive)) {
                w.run(box, w.match == WordMatch::Exact ? QString() : text.mid(w.word.size()));
                return true;
            }
        }
        return false;
    }

private:
    std::vector<CommandWord<Box>> words_;
};

}  // namespace tilm
