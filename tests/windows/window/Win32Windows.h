// What Win32 itself says of a window and of the machine, asked beside Qt so that
// a test compares the window with the system rather than with itself. Kept apart
// from the window's headers: <windows.h> defines MessageBox as a macro.
#pragma once

#include <QRect>
#include <QStringList>

class QWidget;

// Microsoft's rule for the task bar: a visible window gets a button when it has
// WS_EX_APPWINDOW, or when it has no owner and is no WS_EX_TOOLWINDOW.
bool TaskBarShows(const QWidget& window);

// Whether Windows lets the user drag the window's border to resize it (WS_THICKFRAME).
bool HasSizingBorder(const QWidget& window);

// The window's outer rectangle, frame and caption included, as Windows measures it.
QRect OuterFrame(const QWidget& window);

// The monitor the window is on, whole.
QRect MonitorOf(const QWidget& window);

// The drives Windows lists that answer with a size, as the drive list should show them.
QStringList ReadyDrives();
