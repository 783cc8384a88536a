// Lists of names in messages, cut short: a combined file may bring hundreds of
// names, and a message that lists them all no longer fits a window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace modBinary {

// How a list's items are joined: Between any two, Last before the final one
// of a list shown whole, More before the count of those left out.
struct ListJoining {
    std::string_view Between;
    std::string_view Last;
    std::string_view More;
};

inline constexpr ListJoining JoinedWithAnd{", ", " and ", " and "};       // a, b and c
inline constexpr ListJoining JoinedWithOr{", ", " or ", " or "};          // a, b or c
inline constexpr ListJoining JoinedWithCommas{", ", ", ", " and "};       // a, b, c
inline constexpr ListJoining JoinedWithSemicolons{"; ", "; ", "; and "};  // a; b; c

inline constexpr std::size_t ListedItems = 10;

// The first Shown items, then how many more there are: "a, b and 598 more".
std::string ListedUpTo(const std::vector<std::string>& items, const ListJoining& joining,
                       std::size_t shown = ListedItems);

}  // namespace modBinary
