#include "platform/ui/x_selection.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace tilm {

namespace {

std::atomic<qint64> waitMs{5000};

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Waits until the display has more to read or `wait` ends; false when it ended,
// or the connection broke. A signal that cuts the wait short is no answer.
bool WaitForMore(xcb_connection_t *connection, const QDeadlineTimer &wait)
{
    for (;;) {
        if (xcb_connection_has_error(connection) || wait.hasExpired())
            return false;
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&socket, 1, int(wait.remainingTime())) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// The formats of UTF-8 text, in the order they are asked for.
const char *const kUtf8Targets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};

}  // namespace

void ArrivingText::add(QByteArrayView utf8)
{
    qsizetype keptTo = keeping_ ? utf8.size() : 0;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto b = uchar(utf8[i]);
        // A byte that begins a character begins a code unit, and one of a
        // character past the basic plane (four bytes) a second.
        const qint64 units = ((b & 0xC0) != 0x80) + (b >= 0xF0);
        if (keeping_ && units > 0 && keep_ >= 0 && units_ + units > keep_) {
            keeping_ = false;
            keptTo = i;
        }
        units_ += units;
        newlines_ += b == '\n';
    }
    kept_.append(utf8.first(keptTo));
}

void SetWaitForAnotherProgram(std::chrono::milliseconds wait)
{
    waitMs = wait.count();
}

std::unique_ptr<XCopy> XCopy::Ask(QClipboard::Mode mode)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const QByteArray display = qgetenv("DISPLAY");
    xcb_connection_t *connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    std::unique_ptr<XCopy> copy(new XCopy);
    copy->connection_ = connection;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    copy->window_ = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, copy->window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    copy->selection_ = mode == QClipboard::Selection ? uint32_t(XCB_ATOM_PRIMARY) : copy->atom("CLIPBOARD");
    copy->property_ = copy->atom("TILM_PASTE");
    copy->incr_ = copy->atom("INCR");
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, copy->selection_), nullptr));
    copy->held_ = owner && owner->owner != XCB_NONE;
    if (!copy->held_)
        return copy;
    // The formats it offers, by name.
    const int targets = copy->convert(copy->atom("TARGETS"));
    copy->answered_ = targets >= 0;
    if (targets <= 0)
        return copy;
    const Reply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(connection, xcb_get_property(connection, 1, copy->window_, copy->property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
    if (!list || list->format != 32)
        return copy;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(list.get()));
    std::vector<xcb_get_atom_name_cookie_t> names;
    for (int i = 0; i < xcb_get_property_value_length(list.get()) / 4; ++i)
        names.push_back(xcb_get_atom_name(connection, atoms[i]));
    for (const xcb_get_atom_name_cookie_t &cookie : names) {
        if (const Reply<xcb_get_atom_name_reply_t> name(xcb_get_atom_name_reply(connection, cookie, nullptr)); name)
            copy->formats_.append(QString::fromLatin1(xcb_get_atom_name_name(name.get()), xcb_get_atom_name_name_length(name.get())));
    }
    return copy;
}

XCopy::~XCopy()
{
    xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
}

uint32_t XCopy::atom(const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

bool XCopy::offersText() const
{
    for (const char *format : kUtf8Targets) {
        if (offers(format))
            return true;
    }
    return offers("STRING");
}

int XCopy::convert(uint32_t target)
{
    xcb_convert_selection(connection_, window_, selection_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    const QDeadlineTimer wait{std::chrono::milliseconds(waitMs.load())};
    for (;;) {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7F) != XCB_SELECTION_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event.get());
            if (notify->requestor == window_ && notify->selection == selection_ && notify->target == target)
                return notify->property == XCB_NONE ? 0 : 1;
        }
        if (!WaitForMore(connection_, wait))
            return -1;
    }
}

ArrivingText XCopy::text(qint64 keep)
{
    for (const char *format : kUtf8Targets) {
        if (offers(format))
            return read(atom(format), keep, false);
    }
    return read(XCB_ATOM_STRING, keep, true);
}

ArrivingText XCopy::bytes(const char *format, qint64 keep)
{
    return read(atom(format), keep, false);
}

ArrivingText XCopy::read(uint32_t target, qint64 keep, bool latin1)
{
    ArrivingText text(keep);
    if (convert(target) <= 0)
        return text;
    // The property read and deleted: a holder handing over in pieces (INCR)
    // puts the next piece there once it is gone, and an empty one at the end.
    const auto take = [this] {
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
    };
    const auto add = [&](const xcb_get_property_reply_t &piece) {
        const QByteArrayView bytes(static_cast<const char *>(xcb_get_property_value(&piece)), xcb_get_property_value_length(&piece));
        if (latin1)
            text.add(QString::fromLatin1(bytes).toUtf8());
        else
            text.add(bytes);
    };
    Reply<xcb_get_property_reply_t> piece = take();
    if (!piece)
        return text;
    if (piece->type != incr_) {
        add(*piece);
        text.end();
        return text;
    }
    for (QDeadlineTimer wait{std::chrono::milliseconds(waitMs.load())};;) {
        piece.reset();
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (notify->window == window_ && notify->atom == property_ && notify->state == XCB_PROPERTY_NEW_VALUE) {
                piece = take();
                break;
            }
        }
        if (piece) {
            if (xcb_get_property_value_length(piece.get()) == 0) {
                text.end();
                return text;
            }
            add(*piece);
            wait.setRemainingTime(std::chrono::milliseconds(waitMs.load()));
            continue;
        }
        if (!WaitForMore(connection_, wait))
            return text;
    }
}

}  // namespace tilm
