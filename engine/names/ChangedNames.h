// Listed files that a combined file would give back under another name than
// their own: the stored name is cut to 15 characters, a character it cannot
// hold becomes "_", or the extension is cut off with the rest.
#pragma once

#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// In list order. A name that would not extract at all is left to CheckCombine,
// which refuses it.
std::vector<ChangedName> FindChangedNames(const std::vector<std::string>& FileNames);

}  // namespace modBinary
