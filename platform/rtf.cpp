#include "platform/rtf.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QSet>
#include <cctype>
#include <vector>

namespace tilm {

namespace {

// Writes text as RTF: ASCII as it is (with "\", "{", "}" escaped), every other
// character as the \'hh escapes of all its code page 932 bytes.
void AppendRtfText(QByteArray &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
                out += '\\';
            out += char(c.unicode());
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        for (const char byte : EncodeCp932(text.mid(i, n))) {
            out += "\\'";
            out += QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
        }
        i += n - 1;
    }
}

// Destinations whose text is not part of the document's body.
bool IsSkippedDestination(const QByteArray &word)
{
    static const QSet<QByteArray> skipped = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
                                             "footer", "listtable", "listoverridetable", "generator", "themedata",
                                             "latentstyles", "datastore", "xmlnstbl", "rsidtbl"};
    return skipped.contains(word);
}

class RtfReader {
public:
    explicit RtfReader(const QByteArray &rtf) : s_(rtf) {}

    QStringList paragraphs()
    {
        struct Group {
            bool skip;
            int uc;
        };
        std::vector<Group> groups{{false, 1}};
        int pendingSkip = 0;  // characters to drop after a \uN
        bool groupStart = false;
        for (i_ = 0; i_ < s_.size();) {
            const char c = s_[i_];
            if (c == '{') {
                groups.push_back(groups.back());
                groupStart = true;
                ++i_;
                continue;
            }
            if (c == '}') {
                if (groups.size() > 1)
                    groups.pop_back();
                groupStart = false;
                ++i_;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++i_;
                continue;
            }
            const bool skip = groups.back().skip;
            if (c != '\\') {
                if (pendingSkip > 0)
                    --pendingSkip;
                else if (!skip)
                    bytes_ += c;
                groupStart = false;
                ++i_;
                continue;
            }
            // A control symbol or a control word.
            ++i_;
            if (i_ >= s_.size())
                break;
            const char next = s_[i_];
            if (next == '\'') {
                const int byte = s_.mid(i_ + 1, 2).toInt(nullptr, 16);
                i_ += 3;
                if (pendingSkip > 0)
                    --pendingSkip;
                else if (!skip)
                    bytes_ += char(byte);
                groupStart = false;
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++i_;
                if (next == '*' && groupStart)
                    groups.back().skip = true;
                else if (!skip && (next == '\\' || next == '{' || next == '}'))
                    bytes_ += next;
                else if (!skip && next == '~')
                    bytes_ += ' ';
                groupStart = false;
                continue;
            }
            QByteArray word;
            while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_])))
                word += s_[i_++];
            QByteArray number;
            if (i_ < s_.size() && (s_[i_] == '-' || std::isdigit(static_cast<unsigned char>(s_[i_])))) {
                number += s_[i_++];
                while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])))
                    number += s_[i_++];
            }
            if (i_ < s_.size() && s_[i_] == ' ')
                ++i_;
            if (groupStart && IsSkippedDestination(word))
                groups.back().skip = true;
            groupStart = false;
            if (groups.back().skip)
                continue;
            if (word == "par") {
                endParagraph();
            } else if (word == "line") {
                bytes_ += '\n';
            } else if (word == "tab") {
                bytes_ += '\t';
            } else if (word == "uc") {
                groups.back().uc = number.toInt();
            } else if (word == "u") {
                flushBytes();
                int code = number.toInt();
                if (code < 0)
                    code += 65536;
                text_ += QChar(char16_t(code));
                pendingSkip = groups.back().uc;
            }
        }
        flushBytes();
        if (!text_.isEmpty())
            lines_ << text_;
        return lines_;
    }

private:
    void flushBytes()
    {
        if (!bytes_.isEmpty())
            text_ += DecodeCp932(bytes_);
        bytes_.clear();
    }
    void endParagraph()
    {
        flushBytes();
        lines_ << text_;
        text_.clear();
    }

    const QByteArray &s_;
    qsizetype i_ = 0;
    QByteArray bytes_;
    QString text_;
    QStringList lines_;
};

}  // namespace

QByteArray PlainTextRtf(const QStringList &lines, const QString &fontName)
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
                     "{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset128 ";
    AppendRtfText(out, fontName);
    out += ";}}\r\n\\viewkind4\\uc1\\pard\\lang1041\\f0\\fs20 ";
    for (const QString &line : lines) {
        AppendRtfText(out, line);
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

QStringList RtfParagraphs(const QByteArray &rtf)
{
    if (!rtf.startsWith("{\\rtf"))
        throw PlatformError(QStringLiteral("リッチテキストではありません"));
    return RtfReader(rtf).paragraphs();
}

}  // namespace tilm
