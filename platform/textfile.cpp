#include "platform/textfile.h"

#include "platform/atomic_file.h"
#include "platform/byte_escape.h"
#include "platform/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>
#include <optional>
#include <vector>

namespace tilm {

namespace {
const char *const kCodePage = "windows-31j";
// The bytes a line end is first looked for in (doubled while there is none):
// more than most lines hold.
constexpr qsizetype kFirstLineEndWindow = 256;
}

namespace {

bool IsLeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(uchar b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Converters are made in place (moving one that holds an ICU converter is not
// safe), and made anew after an error: the error flag stays set until then.
void MakeDecoder(std::optional<QStringDecoder> &decoder)
{
    decoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
    if (!decoder->isValid())
        throw PlatformError(QStringLiteral("この Qt ではコードページ 932 (Shift-JIS) が使えません"));
}

void MakeEncoder(std::optional<QStringEncoder> &encoder)
{
    encoder.emplace(kCodePage, QStringConverter::Flag::Stateless);
    if (!encoder->isValid())
        throw PlatformError(QStringLiteral("この Qt ではコードページ 932 (Shift-JIS) が使えません"));
}

}  // namespace

QByteArray EncodeCp932(const QString &text)
{
    std::optional<QStringEncoder> encoder;
    MakeEncoder(encoder);
    QByteArray bytes = encoder->encode(text);
    if (!encoder->hasError())
        return bytes;
    // Character by character: escaped bytes go back as they came, and characters
    // the code page lacks are named instead of being written as a substitute.
    bytes.clear();
    MakeEncoder(encoder);
    QString missing;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsEscapedByte(c)) {
            bytes.append(ByteOfEscape(c));
            continue;
        }
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        i += length - 1;
        const QByteArray encoded = encoder->encode(character);
        if (encoder->hasError()) {
            MakeEncoder(encoder);
            if (!missing.contains(character))
                missing += character;
        } else {
            bytes.append(encoded);
        }
    }
    if (!missing.isEmpty())
        throw PlatformError(QStringLiteral("「%1」はシフトJIS (コードページ932) で保存できない文字です。"
                                           "ファイルは書き換えていません。")
                                .arg(missing));
    return bytes;
}

QString DecodeCp932(const QByteArray &bytes)
{
    std::optional<QStringDecoder> decoder;
    MakeDecoder(decoder);
    QString text = decoder->decode(bytes);
    if (!decoder->hasError())
        return text;
    // Character by character: what does not decode is escaped byte by byte.
    text.clear();
    text.reserve(bytes.size());
    MakeDecoder(decoder);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(bytes[i]);
        const qsizetype length = IsLeadByte(b) && i + 1 < n && IsTrailByte(uchar(bytes[i + 1])) ? 2 : 1;
        const QString character = decoder->decode(QByteArrayView(bytes.constData() + i, length));
        if (decoder->hasError()) {
            MakeDecoder(decoder);
            for (qsizetype k = 0; k < length; ++k)
                text += EscapedByte(uchar(bytes[i + k]));
        } else {
            text += character;
        }
        i += length;
    }
    return text;
}

namespace {

// A character of code page 932 in UTF-8: its bytes, none where it does not decode.
struct Utf8Character {
    uint8_t size = 0;
    char bytes[3] = {};
};

// Every single byte and every pair of a lead and a trail byte in UTF-8, as
// DecodeCp932 decodes them; a code decodes only where it gives one character.
struct Cp932Utf8Table {
    Utf8Character single[256];
    std::vector<Utf8Character> pairs = std::vector<Utf8Character>(65536);
    // Printable ASCII (0x20 to 0x7E) is its own UTF-8; the code page has some
    // control bytes of ASCII at other places.
    bool printableAsItIs = true;

    Cp932Utf8Table()
    {
        // The codes one after the other, each ended by an LF (which no code
        // holds), decoded at once: a code that does not decode gives escapes.
        std::vector<uint16_t> codes;
        QByteArray text;
        for (int b = 0; b < 256; ++b) {
            if (IsLeadByte(uchar(b)) || b == '\n')
                continue;
            codes.push_back(uint16_t(b));
            text.append(char(b)).append('\n');
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC && IsLeadByte(uchar(lead)); ++trail) {
                if (!IsTrailByte(uchar(trail)))
                    continue;
                codes.push_back(uint16_t(lead << 8 | trail));
                text.append(char(lead)).append(char(trail)).append('\n');
            }
        }
        const QString all = DecodeCp932(text);
        const QList<QStringView> decoded = QStringView(all).split(u'\n');
        for (size_t k = 0; k < codes.size(); ++k) {
            const QStringView c = decoded.value(qsizetype(k));
            if (c.size() != 1 || c.front().isSurrogate())
                continue;
            const QByteArray utf8 = c.toUtf8();
            Utf8Character &to = codes[k] < 256 ? single[codes[k]] : pairs[codes[k]];
            to.size = uint8_t(utf8.size());
            std::memcpy(to.bytes, utf8.constData(), size_t(utf8.size()));
        }
        single[uchar('\n')] = {1, {'\n'}};
        for (int b = 0x20; b < 0x7F; ++b)
            printableAsItIs = printableAsItIs && single[b].size == 1 && single[b].bytes[0] == char(b);
    }
};

}  // namespace

qsizetype Cp932ToUtf8(QByteArrayView bytes, char *out)
{
    static const Cp932Utf8Table table;
    const uchar *at = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = at + bytes.size();
    char *to = out;
    while (at < end) {
        // Eight bytes of printable ASCII at a time: most of a report's.
        if (table.printableAsItIs) {
            constexpr quint64 kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
            for (quint64 eight; end - at >= 8; at += 8, to += 8) {
                std::memcpy(&eight, at, 8);
                const quint64 below20 = (eight - 0x20 * kOnes) & ~eight;
                const quint64 del = ((eight ^ 0x7F * kOnes) - kOnes) & ~(eight ^ 0x7F * kOnes);
                if ((eight | below20 | del) & kHigh)
                    break;
                std::memcpy(to, at, 8);
            }
            if (at == end)
                break;
        }
        const uchar b = *at;
        const Utf8Character *c = &table.single[b];
        if (IsLeadByte(b) && end - at >= 2 && IsTrailByte(at[1])) {
            c = &table.pairs[size_t(b << 8 | at[1])];
            ++at;
        }
        ++at;
        if (c->size == 0)
            return -1;
        std::memcpy(to, c->bytes, c->size);
        to += c->size;
    }
    return to - out;
}

bool DecodeCp932Exactly(QByteArrayView bytes, QString &text)
{
    std::optional<QStringDecoder> decoder;
    MakeDecoder(decoder);
    text = decoder->decode(bytes);
    if (!decoder->hasError())
        return true;
    text.clear();
    return false;
}

LineEnd NextLineEnd(QByteArrayView bytes, qsizetype from, bool more)
{
    const char *const data = bytes.data();
    const qsizetype n = bytes.size();
    // The first LF, then a CR before it (a line of a CR LF text has its CR just
    // before the LF): two scans of the fastest kind, over a window that doubles
    // while it holds neither. A text of lone CRs has no LF to find, so a scan for
    // it to the end of the piece at every line made such a piece quadratic; the
    // window keeps every line at most a few times its own length.
    const auto findBreak = [&](qsizetype at) {
        for (qsizetype window = kFirstLineEndWindow; at < n; window *= 2) {
            const qsizetype end = n - at > window ? at + window : n;
            const void *lf = std::memchr(data + at, '\n', size_t(end - at));
            const qsizetype lfAt = lf ? qsizetype(static_cast<const char *>(lf) - data) : end;
            if (const void *cr = std::memchr(data + at, '\r', size_t(lfAt - at)))
                return qsizetype(static_cast<const char *>(cr) - data);
            if (lf)
                return lfAt;
            at = end;
        }
        return n;
    };
    return NextLineEnd(from, n, more, findBreak, [&](qsizetype i) { return char16_t(uchar(data[i])); });
}

LineEnd NextLineEnd(QStringView text, qsizetype from, bool more)
{
    const QChar *const data = text.data();
    const qsizetype n = text.size();
    const auto findBreak = [&](qsizetype at) {
        for (; at < n; ++at) {
            if (data[at] == QLatin1Char('\r') || data[at] == QLatin1Char('\n'))
                return at;
        }
        return n;
    };
    return NextLineEnd(from, n, more, findBreak, [&](qsizetype i) { return data[i].unicode(); });
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (LineEnd end; (end = NextLineEnd(text, start, false)).found(); start = end.after())
        lines.append(text.mid(start, end.at - start));
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

static QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ThrowFileError(path, file);
    // A read that fails half way (a disk error) would give the file's first part
    // as if it were the whole.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        ThrowFileError(path, file);
    return bytes;
}

QStringList ReadCp932Lines(const QString &path)
{
    return SplitLines(DecodeCp932(ReadAll(path)));
}

QStringList ReadUtf8Lines(const QString &path)
{
    QByteArray bytes = ReadAll(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // A file in another encoding (a sheet saved in code page 932) would turn every
    // name into garbage: it is refused whole.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        ThrowFileError(path, QStringLiteral("UTF-8 の文字として読めません"));
    return SplitLines(text);
}

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    AtomicFile file(path);
    file.write(bytes);
    file.commit();
}

void WriteCp932Lines(const QString &path, const QStringList &lines)
{
    WriteFileAtomically(path, EncodeCp932Lines(lines).bytes);
}

Cp932Lines EncodeCp932Lines(const QStringList &lines)
{
    Cp932Lines block;
    block.widths.reserve(size_t(lines.size()));
    QString text;
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size() + 2;
    text.reserve(length);
    for (const QString &line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
        block.widths.push_back(uint32_t(line.size()));
    }
    block.bytes = EncodeCp932(text);
    // Every line ends in the one LF of its line end, unless a line holds an LF of
    // its own; then each line is encoded alone (the bytes are the same).
    block.ends.reserve(block.widths.size());
    for (qsizetype at = 0; (at = block.bytes.indexOf('\n', at)) >= 0;)
        block.ends.push_back(uint32_t(++at));
    if (block.ends.size() != block.widths.size()) {
        block.ends.clear();
        block.bytes.clear();
        for (const QString &line : lines) {
            block.bytes += EncodeCp932(line + QStringLiteral("\r\n"));
            block.ends.push_back(uint32_t(block.bytes.size()));
        }
    }
    return block;
}

}  // namespace tilm
