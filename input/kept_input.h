#pragma once
// The day a refused input keeps for the input after a restart: the file
// "KeptInput.txt" in the edition folder, its form, its lock, how it is looked
// at, and one word for each thing that can stand there.
//
// The form, in code page 932 with CR LF: the program's mark ("tilm kept input
// 2"), the kind ("試入力" or "確定入力"), the date box, the memo's lines, and a
// last line of its own ("tilm kept input end"), written after every other, by
// which a reader knows the day whole: on a disk without links (FAT, exFAT) the
// file is made at its name and written there under its lock, and a keeper
// ended meanwhile leaves it cut. The previous version's files have the mark
// "tilm kept input 1" and no end line. A file without the mark is the user's:
// never read, written over or removed. One day is kept at a time.
//
// A file is read as the user left it: around a whole day, blank lines and white
// space, any line ends, and whatever follows the end line (a note, zeros a crash
// left) are taken as they are, and so is the text as an editor saves it: UTF-8
// with a byte order mark or without one (where it is not code page 932), and
// an editor's "Unicode", UTF-16 or UTF-32 of either byte order, with a byte
// order mark or without one.
//
// Keepers and discarders change the file only under its lock (LockRegularFile),
// held alone; readers look under it shared with one another, so that only a
// keeper or a discarder turns a reader away. Readers (the window when it opens,
// the chain, an input when it runs) never wait: a file that holds no day (empty,
// or a beginning of the mark) is nothing kept, at once, unless a keeper holds
// its lock, when it is a day being written. A keeper waits, for another
// keeper's lock and, on a file found empty, for a keeper between its create and
// its lock; so does an input's last look before it writes Days.dat, for a
// keeper's lock.
#include <QString>
#include <QStringList>
#include <optional>

namespace tilm {

struct ProgramState;

// What the input window holds when 実行 is pressed: the kind of input, the date
// box and the memo's lines. The kept day is one of these.
struct TypedDay {
    bool trial = false;
    QString dateText;
    QStringList dayText;
    bool operator==(const TypedDay &) const = default;
};

// The date of a date box (yymmdd) as the calendar holds it (yyyymmdd); empty
// when the box holds no such date.
QString CalendarDate(const QString &dateText);
// The kind and the date box of a typed day as the words name it
// ("確定入力、日付 20240305"): the date in the calendar's form.
QString DayWords(const TypedDay &day);

// "KeptInput.txt" in the edition folder.
QString KeptInputPath(const ProgramState &state);

// The three looks at the kept day differ in what they wait for and what they
// throw; each gives nullopt where no day is kept or the file is not the
// program's, and throws PlatformError, the file left as it is, where it names
// something.
//
// The window's and the chain's look: never waits, and names every file that
// holds no day to take: one that cannot be read (the cause in words), is
// damaged, has lost its end line, is a previous version's file cut short, or
// that another program writes at this moment.
std::optional<TypedDay> KeptDayNamingFaults(const ProgramState &state);
// An input's look when it runs: never waits, and takes a file that holds no day
// to take for nothing kept (the window named it when it opened); throws only
// while another program writes the file.
std::optional<TypedDay> KeptDaySkippingFaults(const ProgramState &state);
// An input's last look before Days.dat is written: as KeptDaySkippingFaults,
// but it waits for a keeper's lock as a keeper waits, so that a day being
// written now is read once it is whole; throws where a keeper holds the file
// past that wait.
std::optional<TypedDay> KeptDayWaitingForAKeeper(const ProgramState &state);
// Whether the kept file holds `day` now: after a refusal that kept a mended
// kept day in its place, that is the day the window shows as kept.
bool IsDayKept(const ProgramState &state, const TypedDay &day);
// Discards the kept day `day`: removes the kept file, under its lock, when it
// holds that day; a file that is not the program's stays, and so does nothing.
// Throws PlatformError, removing nothing, when the file holds another day or no
// whole one, cannot be read or removed, or another program holds it now.
void DropKeptInput(const ProgramState &state, const TypedDay &day);

// What KeepTypedDay did: whether the kept file holds the day now (kept now or
// before), and the words that say where, or why it was not kept.
struct KeptDayWords {
    bool kept = false;
    QString words;
};

// Keeps the typed day for the input after a restart. A day the program keeps
// already stays, unless it is this day or the one `replacing` (the kept day
// being input again, its lines perhaps mended): one kept day is shown and input
// at a time, and a day written over would be lost. The look and the write are
// one step against every other keeper, so a day said kept is the one in the
// file: of two kept at once, the second is said not kept.
KeptDayWords KeepTypedDay(const ProgramState &state, const TypedDay &day, const TypedDay *replacing);

}  // namespace tilm
