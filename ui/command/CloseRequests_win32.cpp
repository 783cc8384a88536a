#include <windows.h>

#include <QGuiApplication>
#include <QWidget>

#include "CloseRequests.h"

CloseRequests::CloseRequests(QWidget& window) : window_(window) {
    qGuiApp->installNativeEventFilter(this);
}

CloseRequests::~CloseRequests() { qGuiApp->removeNativeEventFilter(this); }

// The close box and Alt+F4 reach the window as WM_CLOSE, even while a modal dialog is up.
bool CloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "windows_generic_MSG") return false;
    const auto* request = static_cast<const MSG*>(message);
    if (request->message != WM_CLOSE || request->hwnd != reinterpret_cast<HWND>(window_.winId()))
        return false;
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    return true;
}
