/*
 * Reads style bits, rectangles and drives straight from Win32, reaching each window through the
 * HWND behind its QWidget. Both rectangle queries share one conversion to QRect and give a null
 * QRect when Win32 fails. Nothing is cached, so an answer holds only for the moment of the call.
 */
#include "Win32Windows.h"

#include <windows.h>

#include <QWidget>
#include <vector>

namespace {

HWND HandleOf(const QWidget& window) { return reinterpret_cast<HWND>(window.winId()); }

QRect FromRect(const RECT& rect) {
    // RECT's right and bottom lie just outside, QRect's corners inside: a RECT from 0 to 1920 ends
    // at 1919 and stays 1920 wide.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}  // namespace

bool TaskBarShows(const QWidget& window) {
    const HWND handle = HandleOf(window);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    if (!IsWindowVisible(handle)) return false;
    if (style & WS_EX_APPWINDOW) return true;
    return GetWindow(handle, GW_OWNER) == nullptr && (style & WS_EX_TOOLWINDOW) == 0;
}

bool HasSizingBorder(const QWidget& window) {
    return (GetWindowLongPtrW(HandleOf(window), GWL_STYLE) & WS_THICKFRAME) != 0;
}

QRect OuterFrame(const QWidget& window) {
    RECT frame{};
    if (!GetWindowRect(HandleOf(window), &frame)) return {};
    return FromRect(frame);
}

QRect MonitorOf(const QWidget& window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(HandleOf(window), MONITOR_DEFAULTTONEAREST), &monitor))
        return {};
    return FromRect(monitor.rcMonitor);
}

QStringList ReadyDrives() {
    std::vector<wchar_t> roots(GetLogicalDriveStringsW(0, nullptr) + 1);
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(roots.size()), roots.data());
    QStringList drives;
    for (const wchar_t* root = roots.data(); root < roots.data() + length && *root;
         root += wcslen(root) + 1) {
        ULARGE_INTEGER total{};
        if (GetDiskFreeSpaceExW(root, nullptr, &total, nullptr) && total.QuadPart > 0)
            drives.append(QString::fromWCharArray(root));
    }
    return drives;
}
