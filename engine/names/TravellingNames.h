// Listed files whose stored name Windows file systems, and the USB sticks
// formatted for them, would not take: a combined file is carried to them, and
// extracting there would stop at such a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace modBinary {

struct RefusedOnWindows {
    std::size_t Entry = 0;  // index into FileNames
    std::string StoredAs;   // UTF-8
    std::string Reason;     // "it ends with a dot"; several are joined with "; "
};

// Why Windows would not take this bare name (UTF-8), in words for the user;
// empty when it would.
std::string WhyWindowsRefuses(std::string_view name);

// In list order, judged by the name each file is stored under. A name that would
// not extract at all is left to CheckCombine, which refuses it.
std::vector<RefusedOnWindows> FindNamesWindowsRefuses(const std::vector<std::string>& FileNames);

}  // namespace modBinary
