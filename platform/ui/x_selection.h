#pragma once
// Another program's copy on the X display, read on a display connection of the
// reader's own rather than through Qt, whose read waits 5 s for each answer and
// then gives nothing (a copier that did not answer offers no formats, as if no
// program held a copy; a text that stopped coming gives no bytes at all) and
// holds the whole text before anyone can count it. Here each answer is waited
// for as long as SetWaitForAnotherProgram says, no copy, no answer, a text cut
// short and an empty one are told apart, and a text is counted piece by piece
// as it comes and kept only as far as the reader takes it.
#include <QByteArray>
#include <QByteArrayView>
#include <QClipboard>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace tilm {

// The size of a text, as a memo counts it: its characters (UTF-16 code units,
// as a QString has them) and its lines (one more than its "\n").
struct TextSize {
    qint64 characters = 0;
    qint64 lines = 0;
};

// A text as it arrives, in UTF-8 pieces: every piece is counted, and the text
// is kept up to `keep` characters (whole characters; all of it when `keep` is
// negative). whole: it arrived to its end.
class ArrivingText {
public:
    explicit ArrivingText(qint64 keep) : keep_(keep) {}
    void add(QByteArrayView utf8);
    void end() { whole_ = true; }

    const QByteArray &kept() const { return kept_; }
    TextSize size() const { return {units_, units_ == 0 ? 0 : newlines_ + 1}; }
    bool whole() const { return whole_; }

private:
    qint64 keep_;
    QByteArray kept_;
    qint64 units_ = 0, newlines_ = 0;
    bool keeping_ = true, whole_ = false;
};

// How long a read waits for each answer of another program (5 s at first, as
// long as Qt waits for one). The tests that paste from a copier answering as
// it should wait as long as a hang guard, so a loaded machine cannot fail them.
void SetWaitForAnotherProgram(std::chrono::milliseconds wait);

// The copy (`mode`'s) held by another program on the X display this program
// shows its windows on: who holds it and the formats it offers are asked at
// once; its text and other formats when they are read.
class XCopy {
public:
    // Nothing where this program is not on an X display (Qt's clipboard is
    // read then) or the display cannot be reached.
    static std::unique_ptr<XCopy> Ask(QClipboard::Mode mode);
    ~XCopy();

    // A program holds the copy; it answered with its formats in time.
    bool held() const { return held_; }
    bool answered() const { return answered_; }
    // It offers text (in UTF-8, or in Latin-1 alone); it offers a format of its
    // own (a MIME type, as Qt names it on the display).
    bool offersText() const;
    bool offers(const char *format) const { return formats_.contains(QLatin1String(format)); }

    // The text, or `format`'s bytes (as they are, a format of the suite's own),
    // read to its end: kept up to `keep` characters, all of it counted.
    ArrivingText text(qint64 keep);
    ArrivingText bytes(const char *format, qint64 keep);

private:
    XCopy() = default;
    ArrivingText read(uint32_t target, qint64 keep, bool latin1);
    // The copy converted to `target` and handed to the window's property: true
    // when it is there, false when the holder refused, nothing in time.
    int convert(uint32_t target);
    uint32_t atom(const char *name);

    xcb_connection_t *connection_ = nullptr;
    uint32_t window_ = 0, selection_ = 0, property_ = 0, incr_ = 0;
    bool held_ = false, answered_ = false;
    QStringList formats_;
};

}  // namespace tilm
