// A secondary window that is no task of its own: the task bar leaves it out.
#pragma once

class QWidget;

// Call once the window exists natively and before it is mapped, as from its
// first showEvent; Qt keeps the state it finds when it maps the window. Only
// X11 has one; elsewhere this does nothing.
void KeepOutOfTaskBar(QWidget& window);
