#include <windows.h>

#include <QWidget>

#include "TaskBarHidden.h"

// The task bar shows a window with WS_EX_APPWINDOW, and leaves out a tool window.
void KeepOutOfTaskBar(QWidget& window) {
    const auto handle = reinterpret_cast<HWND>(window.winId());
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
}
