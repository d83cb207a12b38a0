#include "platform/ui/x_selection.h"

#include "platform/ui/x_display_name.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace tilm {

namespace {

using Clock = std::chrono::steady_clock;

struct FreeQtsReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using QtsReply = std::unique_ptr<T, FreeQtsReply>;

// A property is read in parts of this many bytes: a reader that has what it
// needs reads no further, and no more than a part is held at once.
constexpr uint32_t kPropertyPart = 256 * 1024;
// While a copier is silent, whether it still holds its copy is asked this often.
constexpr std::chrono::milliseconds kLookAgain{250};

// The formats of UTF-8 text, in the order they are asked for.
const char *const kUtf8Targets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};
// The names a read uses, asked of the server at once when it opens: the
// selections and formats, and a property for each of a paste's reads (its
// formats, a size, a text).
const char *const kNamesUsed[] = {"CLIPBOARD",      "TARGETS",        "INCR",          "UTF8_STRING",
                                  "text/plain;charset=utf-8", "text/plain", kTextSizeFormat, kFieldTextFormat,
                                  "TILM_PASTE_1",   "TILM_PASTE_2",   "TILM_PASTE_3"};

// Where `bytes` may be cut so that no character begun before the cut goes on
// after it: before the last character's first byte while its last bytes have
// not all come, else at the end. Qt's decoder, fed the parts on either side,
// then gives what it gives the whole: a U+FFFD for each byte that is no part
// of a character (its own state across two calls drops the byte after such a
// part).
qsizetype WholeCharactersEnd(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype at = n - 1; at >= 0 && at >= n - 3; --at) {
        const auto b = uchar(bytes[at]);
        if (b < 0x80)
            return n;
        if (b >= 0xC0) {
            const qsizetype length = b >= 0xF8 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return n - at < length ? at : n;
        }
    }
    return n;
}

}  // namespace

ArrivingText::ArrivingText(qint64 keep, qint64 enough, bool latin1)
    : decoder_(latin1 ? QStringDecoder::Latin1 : QStringDecoder::Utf8,
               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom),
      keep_(keep), enough_(enough), latin1_(latin1)
{
}

void ArrivingText::add(QByteArrayView bytes)
{
    QByteArray joined;
    if (!carried_.isEmpty()) {
        joined = carried_;
        joined.append(bytes);
        bytes = joined;
    }
    const qsizetype end = latin1_ ? bytes.size() : WholeCharactersEnd(bytes);
    take(QString(decoder_.decode(bytes.first(end))));
    carried_ = bytes.sliced(end).toByteArray();
}

void ArrivingText::end()
{
    if (!carried_.isEmpty())
        take(QString(decoder_.decode(carried_)));
    carried_.clear();
    whole_ = true;
}

void ArrivingText::take(QStringView decoded)
{
    // QString::fromUtf8 drops a byte-order mark at the start of a text.
    if (!started_ && !decoded.isEmpty()) {
        started_ = true;
        if (!latin1_ && decoded.front() == QChar(0xFEFF))
            decoded = decoded.sliced(1);
    }
    units_ += decoded.size();
    newlines_ += decoded.count(QLatin1Char('\n'));
    if (!keeping_)
        return;
    if (keep_ >= 0 && kept_.size() + decoded.size() > keep_) {
        // The last character kept whole: the rest of it never follows.
        QStringView part = decoded.first(keep_ - kept_.size());
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1);
        kept_ += part;
        keeping_ = false;
        return;
    }
    kept_ += decoded;
}

bool OnAnXDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool CopyHeldOnTheDisplay(QClipboard::Mode mode)
{
    const auto *x11 = OnAnXDisplay() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    static xcb_connection_t *internedOn = nullptr;
    static xcb_atom_t clipboard = XCB_NONE;
    if (mode == QClipboard::Clipboard && internedOn != connection) {
        const QtsReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, 9, "CLIPBOARD"), nullptr));
        clipboard = reply ? reply->atom : XCB_NONE;
        internedOn = connection;
    }
    const xcb_atom_t selection = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : clipboard;
    const QtsReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner && owner->owner != XCB_NONE;
}

QByteArray QtsDisplayName()
{
    const auto *x11 = OnAnXDisplay() ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    const char *name = x11 ? XlibDisplayName(x11->display()) : nullptr;
    return name ? QByteArray(name) : QByteArray();
}

PasteStop::PasteStop() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PasteStop::~PasteStop()
{
    if (fd_ >= 0)
        close(fd_);
}

void PasteStop::stop()
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

bool PasteStop::stopped() const
{
    pollfd told{fd_, POLLIN, 0};
    return poll(&told, 1, 0) > 0;
}

void XCopy::FreeReply::operator()(void *reply) const
{
    std::free(reply);
}

XCopy::XCopy(const QByteArray &display, QClipboard::Mode mode, const PasteStop &stop, const WaitForAnotherProgram &waits)
    : stop_(&stop), waits_(waits)
{
    open(display, mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD");
}

XCopy::XCopy(const QByteArray &display, const XDragOffer &drop, const PasteStop &stop, const WaitForAnotherProgram &waits)
    : stop_(&stop), drop_(drop), waits_(waits)
{
    open(display, "XdndSelection");
}

void XCopy::open(const QByteArray &display, const char *selection)
{
    // No display is guessed: the one a connection would find unnamed
    // ($DISPLAY) may not be the one the program shows on.
    if (display.isEmpty()) {
        failed_ = CopyRead::NoDisplay;
        return;
    }
    connection_ = xcb_connect(display.constData(), nullptr);
    wholeEnds_ = Clock::now() + waits_.whole;
    if (xcb_connection_has_error(connection_)) {
        failed_ = CopyRead::NoDisplay;
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    std::vector<xcb_intern_atom_cookie_t> asked;
    for (const char *name : kNamesUsed)
        asked.push_back(xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name));
    for (size_t i = 0; i < asked.size(); ++i) {
        const auto named = answer<xcb_intern_atom_reply_t>(asked[i]);
        if (!named)
            return;
        atoms_.emplace(QByteArray(kNamesUsed[i]), named->atom);
    }
    selection_ = std::strcmp(selection, "PRIMARY") == 0 ? uint32_t(XCB_ATOM_PRIMARY) : atom(selection);
    incr_ = atom("INCR");
}

XCopy::~XCopy()
{
    if (!connection_)
        return;
    if (!xcb_connection_has_error(connection_))
        xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
}

void *XCopy::replyTo(unsigned sequence)
{
    xcb_flush(connection_);
    for (;;) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (xcb_poll_for_reply(connection_, sequence, &reply, &error)) {
            std::free(error);
            if (!reply)
                failed_ = CopyRead::NoDisplay;
            return reply;
        }
        switch (waitForMore(wholeEnds_)) {
        case Wait::More:
        case Wait::Quiet: break;
        case Wait::Lapsed: failed_ = CopyRead::NoAnswer; return nullptr;
        case Wait::Stopped: failed_ = CopyRead::Stopped; return nullptr;
        case Wait::Broken: failed_ = CopyRead::NoDisplay; return nullptr;
        }
    }
}

// The server's answer to a request, waited for as every answer is: a server
// held by another program's grab keeps no reader past its stop or its limit.
template <typename R, typename Cookie>
XCopy::XReply<R> XCopy::answer(Cookie cookie)
{
    return XReply<R>(static_cast<R *>(replyTo(cookie.sequence)));
}

uint32_t XCopy::atom(const char *name)
{
    const auto known = atoms_.find(QByteArray(name));
    if (known != atoms_.end())
        return known->second;
    if (failed_ != CopyRead::Whole)
        return XCB_NONE;
    const auto named = answer<xcb_intern_atom_reply_t>(xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name));
    if (!named)
        return XCB_NONE;
    atoms_.emplace(QByteArray(name), named->atom);
    return named->atom;
}

uint32_t XCopy::freshProperty()
{
    return atom(("TILM_PASTE_" + QByteArray::number(++reads_)).constData());
}

XCopy::Wait XCopy::waitForMore(Clock::time_point until)
{
    for (;;) {
        if (xcb_connection_has_error(connection_))
            return Wait::Broken;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return Wait::Lapsed;
        pollfd waited[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stop_->descriptor(), POLLIN, 0}};
        const int ready = poll(waited, 2, int(std::min(left, kLookAgain).count()));
        if (ready < 0 && errno == EINTR)
            continue;  // a signal cut the wait short: no answer yet
        if (ready < 0)
            return Wait::Broken;
        if (waited[1].revents)
            return Wait::Stopped;
        if (waited[0].revents)
            return Wait::More;
        return Wait::Quiet;
    }
}

std::optional<CopyRead> XCopy::awaited(Clock::time_point until, CopyRead letGo)
{
    switch (waitForMore(until)) {
    case Wait::More: return std::nullopt;
    case Wait::Quiet:
        if (holderChanged())
            return letGo;
        if (failed_ != CopyRead::Whole)
            return failed_;
        return std::nullopt;
    case Wait::Lapsed: return CopyRead::NoAnswer;
    case Wait::Stopped: return CopyRead::Stopped;
    case Wait::Broken: break;
    }
    return CopyRead::NoDisplay;
}

bool XCopy::holderChanged()
{
    const auto owner = answer<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(connection_, selection_));
    return owner && owner->owner != owner_;
}

CopyRead XCopy::findOwner()
{
    if (failed_ != CopyRead::Whole)
        return failed_;
    const auto owner = answer<xcb_get_selection_owner_reply_t>(xcb_get_selection_owner(connection_, selection_));
    if (!owner)
        return failed_;
    if (owner->owner == XCB_NONE)
        return CopyRead::NoCopy;
    owner_ = owner->owner;
    return CopyRead::Whole;
}

CopyRead XCopy::askFormats()
{
    if (const CopyRead held = findOwner(); held != CopyRead::Whole)
        return held;
    QByteArray list;
    const CopyRead ended = read(atom("TARGETS"), 32, [&list](QByteArrayView part) {
        list.append(part);
        return list.size() <= kFormatsMost * 4;
    });
    if (ended == CopyRead::Enough)
        return CopyRead::Overlong;
    if (ended != CopyRead::Whole)
        return ended;
    for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
        uint32_t format;
        std::memcpy(&format, list.constData() + at, 4);
        formats_.insert(format);
    }
    return CopyRead::Whole;
}

CopyRead XCopy::dragFormats()
{
    if (!drop_)
        return CopyRead::NoDisplay;
    if (const CopyRead held = findOwner(); held != CopyRead::Whole)
        return held;
    if (!drop_->typeList) {
        for (const uint32_t type : drop_->types) {
            if (type != XCB_NONE)
                formats_.insert(type);
        }
        return CopyRead::Whole;
    }
    // The list on the source's window is the X server's to give: no wait on
    // the source.
    const auto list = answer<xcb_get_property_reply_t>(
        xcb_get_property(connection_, 0, drop_->source, atom("XdndTypeList"), XCB_ATOM_ATOM, 0, kFormatsMost));
    if (!list)
        return failed_;
    if (list->type != XCB_ATOM_ATOM || list->format != 32)
        return CopyRead::Unreadable;
    if (list->bytes_after > 0)
        return CopyRead::Overlong;
    const auto *types = static_cast<const uint32_t *>(xcb_get_property_value(list.get()));
    formats_.insert(types, types + xcb_get_property_value_length(list.get()) / 4);
    return CopyRead::Whole;
}

bool XCopy::offers(const char *format)
{
    return formats_.count(atom(format)) > 0;
}

bool XCopy::offersText()
{
    for (const char *format : kUtf8Targets) {
        if (offers(format))
            return true;
    }
    return offers("STRING");
}

CopyRead XCopy::convert(uint32_t target, uint32_t property)
{
    // A drop's data is asked for at the drop's time, as the protocol of drags wants.
    xcb_convert_selection(connection_, window_, selection_, target, property, drop_ ? drop_->time : uint32_t(XCB_CURRENT_TIME));
    xcb_flush(connection_);
    const auto wait = target == atom("TARGETS") ? waits_.formats : waits_.answer;
    const Clock::time_point until = std::min(Clock::now() + wait, wholeEnds_);
    for (;;) {
        while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor != window_ || notify->selection != selection_ || notify->target != target)
                continue;
            if (notify->property == XCB_NONE)
                return CopyRead::Refused;
            return notify->property == property ? CopyRead::Whole : CopyRead::Elsewhere;
        }
        if (const std::optional<CopyRead> ended = awaited(until, CopyRead::LetGo))
            return *ended;
    }
}

XCopy::Piece XCopy::readProperty(uint32_t property, uint32_t target, int format, const Take &take, bool first)
{
    // An answer's type is the format asked for (a list of formats is of
    // atoms, ATOM, or TARGETS as some old programs name it); any other is no
    // answer to what was asked.
    const auto typed = [&](uint32_t type) { return type == target || (target == atom("TARGETS") && type == XCB_ATOM_ATOM); };
    for (uint32_t offset = 0;;) {
        const auto part = answer<xcb_get_property_reply_t>(
            xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, offset, kPropertyPart / 4));
        if (!part)
            return Piece::Broken;
        if (part->type == XCB_NONE)
            return Piece::Missing;
        if (part->type == incr_)
            return first ? Piece::InPieces : Piece::Missing;
        const int length = xcb_get_property_value_length(part.get());
        if (offset == 0 && length == 0 && part->bytes_after == 0) {
            xcb_delete_property(connection_, window_, property);
            xcb_flush(connection_);
            return Piece::Empty;
        }
        if (part->format != format || !typed(part->type))
            return Piece::Unreadable;
        if (!take(QByteArrayView(static_cast<const char *>(xcb_get_property_value(part.get())), length)))
            return Piece::Enough;
        offset += uint32_t(length) / 4;
        if (part->bytes_after == 0) {
            // Deleted, it asks a copier that hands over in pieces for the next.
            xcb_delete_property(connection_, window_, property);
            xcb_flush(connection_);
            return Piece::Read;
        }
    }
}

CopyRead XCopy::read(uint32_t target, int format, const Take &take)
{
    if (failed_ != CopyRead::Whole)
        return failed_;
    const uint32_t property = freshProperty();
    if (failed_ != CopyRead::Whole)
        return failed_;
    if (const CopyRead answered = convert(target, property); answered != CopyRead::Whole)
        return answered;
    switch (readProperty(property, target, format, take, true)) {
    case Piece::Read:
    case Piece::Empty: return CopyRead::Whole;
    case Piece::Enough: return CopyRead::Enough;
    case Piece::Missing: return CopyRead::Unwritten;
    case Piece::Unreadable: return CopyRead::Unreadable;
    case Piece::Broken: return failed_;
    case Piece::InPieces: break;
    }
    // Handed over in pieces (INCR): the announcement deleted asks for the first;
    // each new piece comes as a new value of the property, and only an empty one
    // ends the text. A notice of a piece that is not there, or that announces
    // pieces again, breaks the order: the text is cut there. A copier silent
    // for a while is asked whether it still holds its copy: one that let go or
    // ended is said at once. Till the transfer's end the copier waits on this
    // property: a read that leaves it earlier leaves it to endTransfersLeft.
    xcb_delete_property(connection_, window_, property);
    xcb_flush(connection_);
    left_.insert(property);
    const CopyRead ended = [&] {
        Clock::time_point until = std::min(Clock::now() + waits_.answer, wholeEnds_);
        for (;;) {
            bool fresh = false;
            while (!fresh) {
                const XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)};
                if (!event)
                    break;
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
                fresh = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify->window == window_ &&
                        notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
            }
            if (!fresh) {
                if (const std::optional<CopyRead> ended = awaited(until, CopyRead::LetGoDuring))
                    return *ended;
                continue;
            }
            switch (readProperty(property, target, format, take, false)) {
            case Piece::Read: break;
            case Piece::Empty: return CopyRead::Whole;
            case Piece::Enough: return CopyRead::Enough;
            case Piece::Missing:
            case Piece::InPieces: return CopyRead::Cut;
            case Piece::Unreadable: return CopyRead::Unreadable;
            case Piece::Broken: return failed_;
            }
            until = std::min(Clock::now() + waits_.answer, wholeEnds_);
        }
    }();
    if (ended == CopyRead::Whole || ended == CopyRead::Cut || ended == CopyRead::LetGoDuring || ended == CopyRead::NoDisplay)
        left_.erase(property);
    return ended;
}

CopyRead XCopy::read(const char *format, const Take &take)
{
    return read(atom(format), 8, take);
}

ArrivingText XCopy::readText(qint64 keep, qint64 enough, CopyRead &ended)
{
    const char *const *utf8 = std::find_if(std::begin(kUtf8Targets), std::end(kUtf8Targets), [this](const char *f) { return offers(f); });
    const bool latin1 = utf8 == std::end(kUtf8Targets);
    return readText(latin1 ? uint32_t(XCB_ATOM_STRING) : atom(*utf8), latin1, keep, enough, ended);
}

ArrivingText XCopy::readText(const char *format, qint64 keep, qint64 enough, CopyRead &ended)
{
    return readText(atom(format), false, keep, enough, ended);
}

ArrivingText XCopy::readText(uint32_t target, bool latin1, qint64 keep, qint64 enough, CopyRead &ended)
{
    ArrivingText text(keep, enough, latin1);
    ended = read(target, 8, [&text](QByteArrayView part) {
        text.add(part);
        return !text.enough();
    });
    if (ended == CopyRead::Whole)
        text.end();
    return text;
}

void XCopy::endTransfersLeft(const PasteStop &ends)
{
    stop_ = &ends;
    if (failed_ == CopyRead::Stopped)
        failed_ = CopyRead::Whole;
    // Each property is looked at now (a piece the reader left unread waits
    // there, or the next is still to come), then at each new value.
    std::set<uint32_t> look = left_;
    Clock::time_point until = std::min(Clock::now() + waits_.answer, wholeEnds_);
    while (!left_.empty() && failed_ == CopyRead::Whole) {
        for (const uint32_t property : look) {
            // The piece's length alone: its bytes are never fetched.
            const auto piece =
                answer<xcb_get_property_reply_t>(xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
            if (!piece)
                return;
            if (piece->type == XCB_NONE)
                continue;
            xcb_delete_property(connection_, window_, property);
            if (piece->bytes_after == 0)
                left_.erase(property);  // the empty piece: that transfer has ended
            until = std::min(Clock::now() + waits_.answer, wholeEnds_);
        }
        xcb_flush(connection_);
        look.clear();
        while (const XReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && notify->window == window_ &&
                notify->state == XCB_PROPERTY_NEW_VALUE && left_.count(notify->atom))
                look.insert(notify->atom);
        }
        if (!look.empty())
            continue;
        switch (waitForMore(until)) {
        case Wait::More: break;
        case Wait::Quiet:
            // A copier gone, or one that lost its copy and hands over no more.
            if (holderChanged())
                return;
            break;
        case Wait::Lapsed:
        case Wait::Stopped:
        case Wait::Broken: return;
        }
    }
}

}  // namespace tilm
