// The font the windows are laid out for.
#pragma once

#include <QFont>

// "MS Sans Serif" at the given size. Where it is missing, the desktop's own
// sans-serif stands in, narrowed where needed to the classic letter widths.
QFont ClassicFont(double pointSize);
