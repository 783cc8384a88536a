// A secondary window that is no task of its own: the task bar leaves it out.
#pragma once

class QWidget;

// Call once the window exists natively and before it is mapped, as from its
// first showEvent: X11 window managers and Windows' task bar both read the
// state once, as the window is first shown.
void KeepOutOfTaskBar(QWidget& window);
