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

}  // namespace tilm
