// Which entries would put a stranger's file where programs read it when they
// start: over a startup file at the name, or as a new hidden file in the home folder.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// Whether the open folder is the home folder (false when HomeFolder is empty).
bool IsHomeFolder(SystemHandle folder, const std::string& HomeFolder);

// For an entry Name written into a folder: Replaces when a file stands at the name.
bool PutsStartupFileAtRisk(const std::string& name, bool replaces, bool inHomeFolder);

}  // namespace modBinary
