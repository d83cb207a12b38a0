#pragma once
// The one exception a command ends with when the platform refuses it: a text
// that is not a number, a file that cannot be read or written. The window's
// handler catches it and shows its text; what was already written stays.
#include <QString>
#include <stdexcept>

namespace tilm {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString &text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

// "'abc' is not a valid integer value": names the offending text.
[[noreturn]] void ThrowNotANumber(const QString &text);
// Names the path and what went wrong with it.
[[noreturn]] void ThrowFileError(const QString &path, const QString &what);

}  // namespace tilm
