// A file whose name a combined file cannot hold as it is comes back under
// another; the user hears which before the combined file is written.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modBinary.h"

// One line for each such file, named as Files (the command line's) gave it. A file
// also among refused is left to that warning, which names what it is stored as.
void WarnOfChangedNames(const std::vector<std::string>& files,
                        const std::vector<modBinary::ChangedName>& changed,
                        const std::vector<modBinary::RefusedOnWindows>& refused, std::ostream& err);
