// The program's icon, on every window it shows, so that a task bar or a
// window list shows Korvanel's picture whichever window it names.
#pragma once

#include <QIcon>

QIcon ProgramIcon();
