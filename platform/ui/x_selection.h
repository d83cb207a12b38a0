#pragma once
// Another program's copy on the X display, read on a thread of the paste's own
// with a display connection of the reader's own (XCopy), never on the window's
// thread and never through Qt, whose read waits 5 s for each answer on the
// window's thread and then gives nothing (a copier that did not answer offers
// no formats, as if no program held a copy; a text that stopped coming gives no
// bytes at all) and holds the whole text before anyone can count it.
//
// Here a read is bounded whatever the copier does: each answer is waited for as
// long as AnotherProgramsWaits says and the whole read no longer than its own
// limit, a read ends once the reader has what it needs (and the transfer it
// leaves is ended for the copier), every format's bytes are capped by the one
// who reads them, and a stop from the window's thread (PasteStop) ends any
// wait at once. No copy, no answer, a refusal, a reply into another place or
// of another type, a copier that lets go, a text cut short and an empty one
// are told apart; only the end the protocol gives for it makes a text whole.
#include "platform/ui/copy_formats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QClipboard>
#include <QString>
#include <QStringDecoder>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

struct xcb_connection_t;

namespace tilm {

// A text as it arrives, in pieces of bytes (UTF-8, or Latin-1), decoded as Qt
// decodes the whole (QString::fromUtf8: a U+FFFD for each byte that is no part
// of a character, a leading byte-order mark dropped) whatever the pieces, so
// that what is counted is what a memo would hold. It is counted as it comes
// and kept up to `keep` characters (whole characters); it has what its reader
// needs (enough()) once `enough` characters have arrived (never, when negative).
// whole: it arrived to its end.
class ArrivingText {
public:
    ArrivingText(qint64 keep, qint64 enough, bool latin1 = false);
    void add(QByteArrayView bytes);
    // The last piece came: the bytes held back for a character they begin are
    // decoded as they are.
    void end();

    bool enough() const { return enough_ >= 0 && units_ >= enough_; }
    const QString &kept() const { return kept_; }
    TextSize size() const { return {units_, units_ == 0 ? 0 : newlines_ + 1}; }
    bool whole() const { return whole_; }

private:
    void take(QStringView decoded);

    QStringDecoder decoder_;
    QByteArray carried_;  // the start of a character whose rest is still to come
    QString kept_;
    qint64 keep_, enough_;
    qint64 units_ = 0, newlines_ = 0;
    bool latin1_, started_ = false, keeping_ = true, whole_ = false;
};

namespace testing {
struct PasteSeam;
}

// How long a read of another program's copy waits: for the list of formats it
// offers, for each answer after it (a text, each of its pieces), and for the
// whole read from the display's first answer on, whatever the pace of its
// pieces (every round trip to the X server included: one grabbed by another
// program answers no one meanwhile).
struct WaitForAnotherProgram {
    std::chrono::milliseconds formats{5000};
    std::chrono::milliseconds answer{5000};
    std::chrono::milliseconds whole{30000};
};

// The program's waits, read on the window's thread when a paste starts. Tests
// make a wait short only for a copier that never gives that answer by design,
// and as long as a hang guard otherwise (their seam, a friend), so that a
// loaded machine cannot fail them.
class AnotherProgramsWaits {
public:
    static WaitForAnotherProgram now() { return waits_; }

private:
    friend struct testing::PasteSeam;
    static inline WaitForAnotherProgram waits_;
};

// The stop of a read, given from any thread: it ends the reader's wait at once.
class PasteStop {
public:
    PasteStop();
    ~PasteStop();
    PasteStop(const PasteStop &) = delete;
    PasteStop &operator=(const PasteStop &) = delete;
    void stop();
    bool stopped() const;
    int descriptor() const { return fd_; }

private:
    int fd_;
};

// On the window's thread, where the program shows on an X display: whether a
// program holds `mode`'s copy, as the X server says at once on Qt's own
// connection (the program that holds it is never asked), and the name of the
// display Qt shows the windows on (given by -display or DISPLAY), for a
// reader's connection of its own (Qt's events are read by Qt alone): Xlib's
// name of Qt's connection, empty where Qt gives none (its platform built
// without Xlib), never a guess.
bool OnAnXDisplay();
bool CopyHeldOnTheDisplay(QClipboard::Mode mode);
QByteArray QtsDisplayName();

// How an ask of another program's copy ended.
enum class CopyRead {
    Whole,       // all of it arrived, to the end the protocol gives
    Enough,      // the reader had what it needed and read no more
    NoCopy,      // no program holds the copy
    NoDisplay,   // the display could not be reached
    NoAnswer,    // the copier did not answer in time (the read's own time limit included)
    Refused,     // it refused to give the copy in that format
    Elsewhere,   // it answered into a place other than the one asked for
    Unwritten,   // it answered, but the place holds nothing
    Unreadable,  // its answer is in a form other than that format's (units, type)
    LetGo,       // it let go of its copy before answering
    LetGoDuring, // it let go of its copy, or ended, during a transfer in pieces
    Cut,         // it broke off its transfer in pieces
    Overlong,    // its list of formats is longer than a reader takes (kFormatsMost)
    Stopped,     // stopped from the window's thread
};

// The most formats a copier's list may name (some 65,000): a longer list is
// Overlong, never cut, so no format past the cut is taken for one not offered.
inline constexpr int kFormatsMost = 65536;

// A drop from another program's drag on the X display: the window that
// dragged (its source), the time of the drop, and the formats it offered as it
// came in (`types`, or where `typeList` the list on its window, XdndTypeList).
struct XDragOffer {
    uint32_t source = 0;
    uint32_t time = 0;
    bool typeList = false;
    uint32_t types[3] = {0, 0, 0};
};

// The copy (`mode`'s) held by another program on the X display named `display`,
// or the data of its drag dropped here (XdndSelection, asked for at the drop's
// time), read on the thread that made it (one read at a time), on a connection
// and a window of its own, each read into a property of its own (a transfer
// left in one cannot feed the next). Every wait, each round trip to the X
// server too, ends at `stop` and at the read's limits; only opening the
// connection does not (the server's handshake).
class XCopy {
public:
    XCopy(const QByteArray &display, QClipboard::Mode mode, const PasteStop &stop, const WaitForAnotherProgram &waits);
    XCopy(const QByteArray &display, const XDragOffer &drop, const PasteStop &stop, const WaitForAnotherProgram &waits);
    ~XCopy();
    XCopy(const XCopy &) = delete;
    XCopy &operator=(const XCopy &) = delete;

    // Who holds the copy and the formats it offers (all of them, or Overlong).
    CopyRead askFormats();
    // Of a drop: who holds the drag's data, and the formats the drag offered
    // (the source is never asked; NoCopy where it has let go of its data).
    CopyRead dragFormats();
    // It offers text (in UTF-8, or in Latin-1 alone); it offers `format` (a
    // format of its own, a MIME type as Qt names it on the display).
    bool offersText();
    bool offers(const char *format);

    // `format`'s bytes as they come, each piece given to `take`, which says
    // false once it has what it needs.
    using Take = std::function<bool(QByteArrayView)>;
    CopyRead read(const char *format, const Take &take);
    // The text in the format it offers best, or in `format` (UTF-8, a format
    // of its own), kept and read as ArrivingText says; how the read ended in
    // `ended`.
    ArrivingText readText(qint64 keep, qint64 enough, CopyRead &ended);
    ArrivingText readText(const char *format, qint64 keep, qint64 enough, CopyRead &ended);

    // The transfers in pieces left before their end (the reader had what it
    // needed, or was stopped, or the copier slowed): the rest of each asked
    // for and thrown away unread, as the protocol asks for each next piece, so
    // that a copier that hands over one transfer at a time (xclip) answers
    // others again and ends as it should when it loses its copy. Each ends at
    // its empty piece, at a copier's silence of an answer's wait, at the read's
    // whole limit or at `ends` (the program's end); the read's own stop no
    // longer counts.
    void endTransfersLeft(const PasteStop &ends);

private:
    enum class Wait { More, Quiet, Lapsed, Stopped, Broken };
    Wait waitForMore(std::chrono::steady_clock::time_point until);
    struct FreeReply {
        void operator()(void *reply) const;
    };
    template <typename R>
    using XReply = std::unique_ptr<R, FreeReply>;
    void *replyTo(unsigned sequence);
    template <typename R, typename Cookie>
    XReply<R> answer(Cookie cookie);
    // What a wait for the copier's next answer came to: nothing yet (more
    // came, or a silence while it still holds its copy), or how the read
    // ends: `letGo` where another program, or none, holds the copy now.
    std::optional<CopyRead> awaited(std::chrono::steady_clock::time_point until, CopyRead letGo);
    bool holderChanged();
    CopyRead convert(uint32_t target, uint32_t property);
    enum class Piece { Read, Empty, Enough, Missing, InPieces, Unreadable, Broken };
    Piece readProperty(uint32_t property, uint32_t target, int format, const Take &take, bool first);
    CopyRead read(uint32_t target, int format, const Take &take);
    ArrivingText readText(uint32_t target, bool latin1, qint64 keep, qint64 enough, CopyRead &ended);
    uint32_t atom(const char *name);
    uint32_t freshProperty();
    void open(const QByteArray &display, const char *selection);
    // Who holds the copy (Whole: someone, kept in owner_).
    CopyRead findOwner();

    xcb_connection_t *connection_ = nullptr;
    const PasteStop *stop_;
    std::optional<XDragOffer> drop_;
    WaitForAnotherProgram waits_;
    std::chrono::steady_clock::time_point wholeEnds_;
    // How the connection failed (a round trip stopped, lapsed or broken):
    // every read after it ends so too.
    CopyRead failed_ = CopyRead::Whole;
    uint32_t window_ = 0, selection_ = 0, incr_ = 0, owner_ = 0;
    int reads_ = 0;
    std::map<QByteArray, uint32_t> atoms_;
    std::set<uint32_t> formats_;
    // The properties of transfers in pieces left before their end.
    std::set<uint32_t> left_;
};

}  // namespace tilm
