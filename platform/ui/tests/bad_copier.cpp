// A program outside the suite that holds a copy on the X display and hands it
// over badly on purpose, for the tests of a paste that must end whole or as it
// was whatever the copier does. Plain xcb, so that it does exactly what its
// mode says:
//
//   bad_copier MODE [primary | xdnd] [hold]
//
// It takes the clipboard (the primary selection), says "ready" once the X
// server says it holds it, then answers the asks of the programs that paste
// as MODE says; each line "count" on its input it answers with "asked N", the
// asks it has had (after a round trip to the server, so every ask sent before
// the line is counted), and it ends at "quit" or at the end of its input.
// With "hold" it keeps every ask unanswered till the line "go", then answers
// those and every later one, saying "went N" (the asks answered by then).
//
// With "xdnd" it is a drag source instead: it holds the drag's data
// (XdndSelection), and "drop WINDOW X Y" drags it over the window WINDOW (in
// decimal) at the point X, Y of the screen, no pointer needed: XdndEnter,
// XdndPosition, and once the window has answered, XdndDrop where it takes the
// drop ("dropped"), else XdndLeave ("refused"). The window's XdndFinished is
// said when it comes: "finished <1 taken, 0 not> <its action's name>".
//
//   good        lists its formats and hands over kShortText
//   long        hands 1,100,000 'a' over in pieces, one transfer at a time as
//               xclip does: an ask that comes while a transfer is under way
//               is answered once that transfer has ended
//   never       answers nothing, not even its formats
//   neversized  the same, a drag source that offers the suite's size format too
//   formats     lists its formats, never hands over the text
//   endless     hands the text over in pieces (INCR) of 'a' that never end
//   late        every answer 300 ms late: the list, then 100 pieces of 1,000 'a'
//   hole [N]    N pieces of 65,536 'a' (2), then a notice of a piece never written
//   notutf8     30,000 lines of 'A' and 99 bytes that begin no character
//   ff          6,000 lines of 99 bytes 0xFF (600,000 bytes)
//   refuse      lists its formats, refuses the text (no property)
//   elsewhere   hands the text over into a property other than the one asked
//   unwritten   says it handed the text over, writes nothing
//   manytargets lists 5,000 formats, its text the last, and hands over kShortText
//   targets8    lists its formats in 8-bit units
//   targets16   the same in 16-bit units
//   letgo       lists its formats, then lets go of its copy when asked for the text
//   letgomidway hands 2 pieces of 65,536 'a' over in pieces, then lets go of
//               its copy and hands over no more
//   quitmidway  the same, but ends (its window and copy gone with it)
//   wrongtype   hands kShortText over as STRING when asked for UTF8_STRING
//   overlong    lists 65,537 formats (TARGETS over and over, its text last)
//   bigsize     offers the suite's size format beside kShortText, the size in
//               pieces of digits without end
//   hugesize    offers the suite's size format, which says 1,073,741,824
//               characters, beside kShortText
//   gone        (a drag source) lets go of its data as soon as it has dropped
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char kShortText[] = "7203 トヨタ自動車\n1301 極洋";

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connection;
xcb_window_t window;
xcb_atom_t selection;  // the one it holds
std::string mode;
int asked = 0;
// The asks kept unanswered: all of them while it holds, or those that come
// during a transfer where it hands over one at a time.
bool holding = false;
std::vector<xcb_selection_request_event_t> kept;
// As a drag source: the window it drags over, and the server's time it took
// its data at, which its drop names.
xcb_window_t dropTarget = XCB_NONE;
xcb_timestamp_t heldSince = XCB_CURRENT_TIME;

xcb_atom_t Atom(const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

// The text a mode hands over, and the size of the pieces it goes in (0: at once).
struct Handed {
    std::string bytes;
    size_t piece = 0;
    bool endless = false;
    int holeAfter = -1;  // the pieces before a notice of one never written
};

Handed TextOf(const std::string &how, int count)
{
    Handed h;
    if (how == "long") {
        h.bytes.assign(1100000, 'a');
        h.piece = 65536;
    } else if (how == "endless") {
        h.bytes.assign(65536, 'a');
        h.piece = 65536;
        h.endless = true;
    } else if (how == "late") {
        h.bytes.assign(100000, 'a');
        h.piece = 1000;
    } else if (how == "hole" || how == "letgomidway" || how == "quitmidway") {
        h.bytes.assign(65536 * 4, 'a');
        h.piece = 65536;
        h.holeAfter = how != "hole" ? -1 : count < 0 ? 2 : count;
    } else if (how == "notutf8") {
        const std::string line = "A" + std::string(99, '\x80') + "\n";
        for (int i = 0; i < 30000; ++i)
            h.bytes += line;
        h.piece = 65536;
    } else if (how == "ff") {
        const std::string line = std::string(99, '\xFF') + "\n";
        for (int i = 0; i < 6000; ++i)
            h.bytes += line;
        h.piece = 65536;
    } else {
        h.bytes = kShortText;
    }
    return h;
}

// A transfer in pieces under way, of `handed`.
struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE, type = XCB_NONE;
    Handed handed;
    size_t at = 0;
    int pieces = 0;
    bool active = false;
};

void Late()
{
    if (mode == "late")
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void Notify(const xcb_selection_request_event_t &request, xcb_atom_t property)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&notify));
    xcb_flush(connection);
}

void NextPiece(Transfer &t)
{
    const Handed &text = t.handed;
    Late();
    if ((mode == "letgomidway" || mode == "quitmidway") && t.pieces == 2) {
        if (mode == "quitmidway")
            std::exit(0);
        xcb_set_selection_owner(connection, XCB_NONE, selection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        t.active = false;
        return;
    }
    if (t.pieces == text.holeAfter) {
        // A notice of a new piece where none was written.
        xcb_property_notify_event_t fake{};
        fake.response_type = XCB_PROPERTY_NOTIFY;
        fake.window = t.requestor;
        fake.atom = t.property;
        fake.state = XCB_PROPERTY_NEW_VALUE;
        xcb_send_event(connection, 0, t.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&fake));
        xcb_flush(connection);
        t.active = false;
        return;
    }
    const size_t length = text.endless ? text.piece : std::min(text.piece, text.bytes.size() - t.at);
    const char *from = text.endless ? text.bytes.data() : text.bytes.data() + t.at;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8, uint32_t(length), from);
    xcb_flush(connection);
    t.at += length;
    ++t.pieces;
    if (length == 0)
        t.active = false;
}

// In pieces: the announcement, then a piece each time the requestor has
// deleted the last.
void HandOverInPieces(const xcb_selection_request_event_t &request, xcb_atom_t property, xcb_atom_t type, const Handed &handed,
                      Transfer &transfer)
{
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
    const uint32_t lowerBound = uint32_t(handed.bytes.size());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, Atom("INCR"), 32, 1, &lowerBound);
    transfer = Transfer{request.requestor, property, type, handed, 0, 0, true};
    Notify(request, property);
}

void Answer(const xcb_selection_request_event_t &request, const Handed &text, Transfer &transfer)
{
    if (mode == "never" || mode == "neversized")
        return;
    Late();
    const xcb_atom_t targets = Atom("TARGETS"), utf8 = Atom("UTF8_STRING");
    const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
    if (request.target == targets) {
        std::vector<xcb_atom_t> formats{targets};
        if (mode == "manytargets") {
            std::vector<xcb_intern_atom_cookie_t> cookies;
            for (int i = 1; i < 4999; ++i) {
                const std::string name = "TILM_JUNK_" + std::to_string(i);
                cookies.push_back(xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()));
            }
            for (const xcb_intern_atom_cookie_t &cookie : cookies) {
                const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
                formats.push_back(reply ? reply->atom : XCB_NONE);
            }
        }
        if (mode == "overlong")
            formats.resize(65536, targets);
        formats.push_back(utf8);
        if (mode == "bigsize" || mode == "hugesize")
            formats.push_back(Atom("application/x-tilm-text-size"));
        if (mode == "targets8" || mode == "targets16") {
            const uint8_t format = mode == "targets8" ? 8 : 16;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, format,
                                uint32_t(formats.size() * 4 / (format / 8)), formats.data());
        } else {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                uint32_t(formats.size()), formats.data());
        }
        return Notify(request, property);
    }
    const xcb_atom_t size = Atom("application/x-tilm-text-size");
    if (mode == "hugesize" && request.target == size) {
        const char said[] = "1073741824 1";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, size, 8, uint32_t(sizeof said - 1), said);
        return Notify(request, property);
    }
    if (mode == "bigsize" && request.target == size) {
        // A size without end, in pieces.
        Handed digits;
        digits.bytes.assign(65536, '1');
        digits.piece = 65536;
        digits.endless = true;
        return HandOverInPieces(request, property, size, digits, transfer);
    }
    if (request.target != utf8 || mode == "refuse")
        return Notify(request, XCB_NONE);
    if (mode == "formats")
        return;
    if (mode == "letgo") {
        xcb_set_selection_owner(connection, XCB_NONE, request.selection, XCB_CURRENT_TIME);
        xcb_flush(connection);
        return;
    }
    if (mode == "unwritten")
        return Notify(request, property);
    if (mode == "elsewhere") {
        const xcb_atom_t other = Atom("TILM_ELSEWHERE");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, other, utf8, 8, uint32_t(text.bytes.size()),
                            text.bytes.data());
        return Notify(request, other);
    }
    if (text.piece == 0) {
        const xcb_atom_t type = mode == "wrongtype" ? xcb_atom_t(XCB_ATOM_STRING) : utf8;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8, uint32_t(text.bytes.size()),
                            text.bytes.data());
        return Notify(request, property);
    }
    HandOverInPieces(request, property, utf8, text, transfer);
}

// The asks kept, answered in turn while nothing keeps them.
void AnswerKept(const Handed &text, Transfer &transfer)
{
    while (!kept.empty() && !holding && !(mode == "long" && transfer.active)) {
        const xcb_selection_request_event_t request = kept.front();
        kept.erase(kept.begin());
        Answer(request, text, transfer);
    }
}

void SendDnd(const char *type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = dropTarget;
    message.type = Atom(type);
    std::memcpy(message.data.data32, data, sizeof data);
    xcb_send_event(connection, 0, dropTarget, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(connection);
}

// The formats a drag offers: its text, and the suite's size where its mode has one.
void DragOver(int x, int y)
{
    const uint32_t version = 5u << 24;
    const bool sized = mode == "bigsize" || mode == "hugesize" || mode == "neversized";
    SendDnd("XdndEnter", {window, version, Atom("UTF8_STRING"), sized ? Atom("application/x-tilm-text-size") : xcb_atom_t(XCB_NONE), 0});
    SendDnd("XdndPosition", {window, 0, uint32_t(x) << 16 | uint32_t(y & 0xFFFF), heldSince, Atom("XdndActionCopy")});
}

void Dnd(const xcb_client_message_event_t &message)
{
    if (message.type == Atom("XdndStatus")) {
        if (message.data.data32[1] & 1) {
            SendDnd("XdndDrop", {window, 0, heldSince, 0, 0});
            if (mode == "gone") {
                xcb_set_selection_owner(connection, XCB_NONE, Atom("XdndSelection"), heldSince);
                xcb_flush(connection);
            }
            std::cout << "dropped" << std::endl;
        } else {
            SendDnd("XdndLeave", {window, 0, 0, 0, 0});
            std::cout << "refused" << std::endl;
        }
    } else if (message.type == Atom("XdndFinished")) {
        const xcb_atom_t action = message.data.data32[2];
        std::string name = "none";
        if (action != XCB_NONE) {
            const Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, action), nullptr));
            if (reply)
                name.assign(xcb_get_atom_name_name(reply.get()), size_t(xcb_get_atom_name_name_length(reply.get())));
        }
        std::cout << "finished " << (message.data.data32[1] & 1) << ' ' << name << std::endl;
    }
}

void Handle(const xcb_generic_event_t &event, const Handed &text, Transfer &transfer)
{
    switch (event.response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: Dnd(reinterpret_cast<const xcb_client_message_event_t &>(event)); break;
    case XCB_SELECTION_REQUEST:
        ++asked;
        kept.push_back(reinterpret_cast<const xcb_selection_request_event_t &>(event));
        AnswerKept(text, transfer);
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto &notify = reinterpret_cast<const xcb_property_notify_event_t &>(event);
        if (transfer.active && notify.window == transfer.requestor && notify.atom == transfer.property &&
            notify.state == XCB_PROPERTY_DELETE) {
            NextPiece(transfer);
            AnswerKept(text, transfer);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: bad_copier MODE [primary | xdnd] [hold] | bad_copier hole N [primary] [hold]" << std::endl;
        return 2;
    }
    mode = argv[1];
    int count = -1;
    bool primary = false, xdnd = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "primary") == 0)
            primary = true;
        else if (std::strcmp(argv[i], "xdnd") == 0)
            xdnd = true;
        else if (std::strcmp(argv[i], "hold") == 0)
            holding = true;
        else
            count = std::atoi(argv[i]);
    }
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    selection = xdnd ? Atom("XdndSelection") : primary ? xcb_atom_t(XCB_ATOM_PRIMARY) : Atom("CLIPBOARD");
    if (xdnd) {
        // A time of the server's, as a drag source names it: that of a change
        // of a property of its own window.
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(connection);
        while (heldSince == XCB_CURRENT_TIME) {
            const Reply<xcb_generic_event_t> event{xcb_wait_for_event(connection)};
            if (!event)
                return 1;
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
                heldSince = reinterpret_cast<const xcb_property_notify_event_t *>(event.get())->time;
        }
    }
    xcb_set_selection_owner(connection, window, selection, heldSince);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner != window)
        return 1;
    const Handed text = TextOf(mode, count);
    Transfer transfer;
    std::cout << "ready" << std::endl;

    std::string input;
    for (;;) {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)})
            Handle(*event, text, transfer);
        if (xcb_connection_has_error(connection))
            return 1;
        pollfd waited[2] = {{STDIN_FILENO, POLLIN, 0}, {xcb_get_file_descriptor(connection), POLLIN, 0}};
        if (poll(waited, 2, -1) < 0)
            continue;
        if (!waited[0].revents)
            continue;
        char c;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got <= 0)
            return 0;
        if (c != '\n') {
            input += c;
            continue;
        }
        if (input == "quit")
            return 0;
        if (input == "go") {
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)})
                Handle(*event, text, transfer);
            holding = false;
            AnswerKept(text, transfer);
            std::cout << "went " << asked << std::endl;
            input.clear();
            continue;
        }
        if (input == "count") {
            // Every ask the server had before this line is in the events by
            // the time its reply comes.
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)})
                Handle(*event, text, transfer);
            std::cout << "asked " << asked << std::endl;
        } else if (int x, y; xdnd && std::sscanf(input.c_str(), "drop %u %d %d", &dropTarget, &x, &y) == 3) {
            DragOver(x, y);
        } else {
            std::cout << "unknown" << std::endl;
        }
        input.clear();
    }
}
