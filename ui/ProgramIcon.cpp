#include "ProgramIcon.h"

QIcon ProgramIcon() {
    QIcon icon;
    icon.addFile(":/korvanel-32.xpm");
    icon.addFile(":/korvanel-16.xpm");
    return icon;
}
