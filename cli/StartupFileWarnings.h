// korvanel-cli replaces what stands at an entry's name, as it always has; but
// a combined file comes from strangers, so a file that programs read when they
// start is named before it is replaced.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modBinary.h"

// One line for each such file the extract would replace.
void WarnOfStartupFilesReplaced(const std::vector<modBinary::StartupFileAtRisk>& atRisk,
                                std::ostream& err);
