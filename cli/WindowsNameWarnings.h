// A combined file travels to Windows and the USB sticks formatted for it, which
// would refuse some stored names; the user hears which before the combined file
// is written, and can still combine them for use here.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modBinary.h"

// One line for each such file, named as Files (the command line's) gave it.
void WarnOfNamesWindowsRefuses(const std::vector<std::string>& files,
                               const std::vector<modBinary::RefusedOnWindows>& refused,
                               std::ostream& err);
