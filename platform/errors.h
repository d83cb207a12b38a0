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
    // A file's failure for the system's `error` on `path`, worded `text`
    // (FileErrnoError): a caller that knows more about the file can say it anew.
    PlatformError(const QString &text, const QString &path, int error)
        : std::runtime_error(text.toStdString()), text_(text), filePath_(path), fileError_(error) {}
    const QString &text() const { return text_; }
    // The file and the errno of a file's failure raised from an errno; empty and
    // 0 for any other.
    const QString &filePath() const { return filePath_; }
    int fileError() const { return fileError_; }

private:
    QString text_;
    QString filePath_;
    int fileError_ = 0;
};

// How a lack of space (ENOSPC, EDQUOT) is said when the file that ran out is one
// the user never sees (a command's working folder inside a data folder, a new
// record beside the data): of `place`, the folder the user knows, since the cure
// is space on its disk whichever file ran out of it, with `left`, what the
// failure leaves ("データは変更していません"). Empty: said of the file itself.
struct SpaceShown {
    QString place;
    QString left;
};

// A sentence as the words show it, ended by its 。 (or a question's ？): the one
// place where a text of another piece (a file's fault, a refusal) gets the end
// it lacks before more words follow it, in a box or a tip. Empty stays empty.
QString Finished(const QString &text);

// "'abc' は有効な数値ではありません": names the offending text; an empty box
// is said to be empty.
[[noreturn]] void ThrowNotANumber(const QString &text);
// Names the path and what went wrong with it: "<path>: <what>".
[[noreturn]] void ThrowFileError(const QString &path, const QString &what);
// The same for a file that `file` failed to open, read or write, in Japanese
// words, as ThrowFileErrno says it for the system's error behind it; a missing
// file is "<path>が見つかりません", as everywhere else.
[[noreturn]] void ThrowFileError(const QString &path, const QFileDevice &file);
// The same for a system call's errno: FileErrnoError(path, error).
[[noreturn]] void ThrowFileErrno(const QString &path, int error);
// The error ThrowFileErrno throws: FileErrnoText's words, with the path and the errno.
PlatformError FileErrnoError(const QString &path, int error);
// What ThrowFileErrno says: what happened to `path` in words and, where the user
// can do something about it, what (free space, take a flag off with chattr, check
// the disk, a shorter name). A refusal (EPERM, EACCES) names the immutable or
// append-only flag of the file or of its folder where one is the cause. An errno
// without words of its own gets the system's text and its number. No sentence
// end: callers add theirs ("。データは変更していません。").
QString FileErrnoText(const QString &path, int error);
// The same, but a lack of space (ENOSPC, EDQUOT) is said as `shown` says.
QString FileErrnoText(const QString &path, int error, const SpaceShown &shown);
// Whether `error` is a lack of space: the disk is full or the user's quota used up.
bool IsLackOfSpace(int error);

// What an immutable or append-only flag on `path` keeps from happening (`what`,
// such as "置き換えられません"): which flag, and the chattr command that takes it
// off. Empty when no such flag is set. No sentence end.
QString FlagRefusalText(const QString &path, const QString &what);

}  // namespace tilm
