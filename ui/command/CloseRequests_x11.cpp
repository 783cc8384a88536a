#include "CloseRequests.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>

#include "X11Atom.h"

CloseRequests::CloseRequests(QWidget& window) : window_(window) {
    // The offscreen platform answers for X11 too, with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    protocolsAtom_ = X11Atom(x11->connection(), "WM_PROTOCOLS");
    deleteWindowAtom_ = X11Atom(x11->connection(), "WM_DELETE_WINDOW");
    if (protocolsAtom_ != XCB_ATOM_NONE && deleteWindowAtom_ != XCB_ATOM_NONE)
        qGuiApp->installNativeEventFilter(this);
}

CloseRequests::~CloseRequests() { qGuiApp->removeNativeEventFilter(this); }

bool CloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->type != protocolsAtom_ || request->data.data32[0] != deleteWindowAtom_ ||
        request->window != window_.winId())
        return false;
    // After the native event is done with, as a close request from Qt would be.
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    return true;
}
