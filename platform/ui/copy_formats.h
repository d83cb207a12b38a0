#pragma once
// The formats of the suite's own that its copies offer beside their text, and
// the size of a text as a memo counts it.
#include <QByteArray>
#include <QList>
#include <QStringView>
#include <optional>

namespace tilm {

// The size of a text, as a memo counts it: its characters (UTF-16 code units,
// as a QString has them) and its lines (one more than its "\n").
struct TextSize {
    qint64 characters = 0;
    qint64 lines = 0;
};

// The most characters a line edit holds (its largest maxLength()): a promise
// offers that many beside the whole text, under a format of the suite's own.
inline constexpr qint64 kFieldMost = 32767;
inline constexpr char kFieldTextFormat[] = "application/x-tilm-field-text";
// The size of a copy's text, "<characters> <lines>" in ASCII digits, under a
// format of the suite's own (a promise's and a memo's copies offer it):
// another program of the suite learns it without reading the text.
inline constexpr char kTextSizeFormat[] = "application/x-tilm-text-size";

inline TextSize SizeOf(QStringView text)
{
    return {text.size(), text.isEmpty() ? 0 : text.count(QLatin1Char('\n')) + 1};
}

// A size as kTextSizeFormat says it, "<characters> <lines>"; read from another
// program, no more bytes than that can take.
inline QByteArray SizeFormat(TextSize size)
{
    return QByteArray::number(size.characters) + ' ' + QByteArray::number(size.lines);
}
inline constexpr qsizetype kSizeFormatMost = 64;

// The size kTextSizeFormat's bytes say; nothing where they say none.
inline std::optional<TextSize> ParsedSize(const QByteArray &format)
{
    const QList<QByteArray> words = format.trimmed().split(' ');
    bool charactersOk = false, linesOk = false;
    const TextSize size{words.value(0).toLongLong(&charactersOk), words.value(1).toLongLong(&linesOk)};
    if (words.size() != 2 || !charactersOk || !linesOk || size.characters < 0 || size.lines < 0)
        return std::nullopt;
    return size;
}

}  // namespace tilm
