#include "platform/ui/x_drop.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <xcb/xcb.h>

namespace tilm {

namespace {

xcb_connection_t *QtsConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Tells the dragging program (`source`) that its drop on `window` has
// finished: taken as a copy, or not.
struct Finish {
    xcb_connection_t *connection;
    uint32_t finished, copy;
    xcb_window_t window, source;

    void operator()(bool taken) const
    {
        if (QtsConnection() != connection)
            return;  // the display has gone with the application
        xcb_client_message_event_t said{};
        said.response_type = XCB_CLIENT_MESSAGE;
        said.format = 32;
        said.window = source;
        said.type = finished;
        said.data.data32[0] = window;
        said.data.data32[1] = taken ? 1 : 0;
        said.data.data32[2] = taken ? copy : uint32_t(XCB_NONE);
        xcb_send_event(connection, 0, source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&said));
        xcb_flush(connection);
    }
};

// The drops of the program's windows, as x_drop.h says: one filter, a child of
// the application.
class XDrops : public QObject, public QAbstractNativeEventFilter {
public:
    explicit XDrops(xcb_connection_t *connection) : QObject(QCoreApplication::instance()), connection_(connection)
    {
        setObjectName(QStringLiteral("XDrops"));
        enter_ = atom("XdndEnter");
        drop_ = atom("XdndDrop");
        leave_ = atom("XdndLeave");
        finished_ = atom("XdndFinished");
        copy_ = atom("XdndActionCopy");
        current = this;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XDrops() override
    {
        if (current == this)
            current = nullptr;
    }

    static inline XDrops *current = nullptr;

    void takes(QWidget *target, DropTaker taker)
    {
        target_ = target;
        taker_ = std::move(taker);
    }
    void takesNot(QWidget *target)
    {
        if (target_ == target)
            target_ = nullptr;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != QByteArrayLiteral("xcb_generic_event_t"))
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        auto *said = reinterpret_cast<xcb_client_message_event_t *>(event);
        if (said->format != 32)
            return false;
        const uint32_t *data = said->data.data32;
        if (said->type == enter_) {
            // The formats the drag offers, which its drop is read in.
            entered_ = said->window;
            offer_ = XDragOffer{data[0], 0, bool(data[1] & 1), {data[2], data[3], data[4]}};
        } else if (said->type == drop_ && takenHere(*said)) {
            XDragOffer offer = offer_;
            offer.time = data[2];
            const DropTaker taker = std::exchange(taker_, {});
            QWidget *target = std::exchange(target_, nullptr);
            // Qt's drag ends as a drag that leaves does: no fetch of its own,
            // no finish sent by it, the widget's DragLeave delivered once this
            // returns.
            said->type = leave_;
            std::memset(said->data.data32 + 1, 0, 4 * sizeof(uint32_t));
            const Finish finish{connection_, finished_, copy_, said->window, offer.source};
            DropOffTheWindowsThread(target, offer, taker.memo, taker.most, taker.way, taker.at(),
                                    [finish](bool taken) { finish(taken); });
        }
        return false;
    }

private:
    // The drop comes from the drag whose last answer was the target's, over
    // the target's window, which no modal window has come to block since (Qt
    // refuses a drop there).
    bool takenHere(const xcb_client_message_event_t &said) const
    {
        const QWidget *window = target_ ? target_->window() : nullptr;
        const QWidget *modal = QApplication::activeModalWidget();
        return window && window->internalWinId() == said.window && entered_ == said.window && offer_.source == said.data.data32[0] &&
               taker_.at && (!modal || modal == window);
    }

    uint32_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const uint32_t atom = reply ? reply->atom : uint32_t(XCB_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t *connection_;
    uint32_t enter_ = 0, drop_ = 0, leave_ = 0, finished_ = 0, copy_ = 0;
    xcb_window_t entered_ = XCB_NONE;
    XDragOffer offer_;
    QPointer<QWidget> target_;
    DropTaker taker_;
};

}  // namespace

void TakesTheDrop(QWidget *target, DropTaker taker)
{
    if (XDrops::current)
        XDrops::current->takes(target, std::move(taker));
}

void TakesNoDrop(QWidget *target)
{
    if (XDrops::current)
        XDrops::current->takesNot(target);
}

void InstallDropsOffTheWindowsThread()
{
    if (XDrops::current || !OnAnXDisplay())
        return;
    if (xcb_connection_t *connection = QtsConnection())
        new XDrops(connection);
}

}  // namespace tilm
