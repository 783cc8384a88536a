// The role a screen reader announces for a widget, where Qt's own would
// mislead: it exposes a plain top-level widget as a filler, not a window, and a
// line as a frame.
#pragma once

#include <QAccessible>

class QWidget;

// Call before anything asks for the widget's accessible interface: the
// interface made first is kept.
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);
