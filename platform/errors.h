#pragma once
// The one exception a command ends with when the platform refuses it: a text
// that is not a number, a file that cannot be read or written. The window's
// handler catches it and shows its text; what was already written stays.
#include <QString>
#include <stdexcept>

class QFileDevice;

namespace tilm {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

// "'abc' は有効な数値ではありません": names the offending text; an empty box
// is said to be empty.
[[noreturn]] void ThrowNotANumber(const QString &text);
// Names the path and what went wrong with it: "<path>: <what>".
[[noreturn]] void ThrowFileError(const QString &path, const QString &what);
// The same for a file that `file` failed to open, read or write, in Japanese
// words, as ThrowFileErrno says it for the system's error behind it; a missing
// file is "<path>が見つかりません", as everywhere else.
[[noreturn]] void ThrowFileError(const QString &path, const QFileDevice &file);
// The same for a system call's errno.
[[noreturn]] void ThrowFileErrno(const QString &path, int error);
// What ThrowFileErrno says: what happened to `path` in words and, where the user
// can do something about it, what (free space, take a flag off with chattr, check
// the disk, a shorter name). A refusal (EPERM, EACCES) names the immutable or
// append-only flag of the file or of its folder where one is the cause. An errno
// without words of its own gets the system's text and its number. No sentence
// end: callers add theirs ("。データは変更していません。").
QString FileErrnoText(const QString &path, int error);

// What an immutable or append-only flag on `path` keeps from happening (`what`,
// such as "置き換えられません"): which flag, and the chattr command that takes it
// off. Empty when no such flag is set. No sentence end.
QString FlagRefusalText(const QString &path, const QString &what);

// While it lives, a lack of space (ENOSPC, EDQUOT) met on `hidden` or on a path
// inside it (a command's working folder, which the user never sees) is said by
// FileErrnoText of `shown`, the folder the user knows, with `left`: what the
// failure leaves ("データは変更していません"). The cure is space on that disk,
// whichever file ran out of it. Kept per process, for every thread: the writers
// that meet it run on worker threads too.
class SpaceShownAs {
public:
    SpaceShownAs(const QString &hidden, const QString &shown, const QString &left);
    ~SpaceShownAs();
    SpaceShownAs(const SpaceShownAs &) = delete;
    SpaceShownAs &operator=(const SpaceShownAs &) = delete;

private:
    quint64 id_;
};

}  // namespace tilm
