// The font the windows are laid out for.
#pragma once

#include <QFont>

// "MS Sans Serif" at the given size; the desktop's own sans-serif stands in where it is missing.
QFont ClassicFont(double pointSize);
