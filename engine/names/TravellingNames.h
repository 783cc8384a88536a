// Listed files whose stored name Windows file systems, and the USB sticks
// formatted for them, would not take: a combined file is carried to them, and
// extracting there would stop at such a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Why Windows would not take this bare name (UTF-8), in words for the user;
// empty when it would.
std::string WhyWindowsRefuses(std::string_view name);

// In list order, judged by the name each file is stored under. A name that would
// not extract at all is left to CheckCombine, which refuses it.
std::vector<RefusedOnWindows> FindNamesWindowsRefuses(const std::vector<std::string>& FileNames);

}  // namespace modBinary
