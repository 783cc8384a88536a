// Qt drops a window manager's close request (the close box, Alt+F4) to a
// window that a modal dialog blocks. For as long as this lives, such a request
// for the given window closes it as close() does, so that the window decides.
// X11's requests and Windows' WM_CLOSE are watched; elsewhere this does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

class QWidget;

class CloseRequests : public QAbstractNativeEventFilter {
  public:
    explicit CloseRequests(QWidget& window);
    ~CloseRequests() override;
    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    QWidget& window_;
    // How X11 names a close request.
    std::uint32_t protocolsAtom_ = 0;
    std::uint32_t deleteWindowAtom_ = 0;
};
