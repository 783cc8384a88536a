/*
 * Joins the first Shown items and, when some are left out, ends with their count.
 */
#include <algorithm>

#include "modBinary.h"

namespace modBinary {

std::string ListedUpTo(const std::vector<std::string>& Items, const ListJoining& Joining,
                       std::size_t Shown) {
    const std::size_t listed = std::min(Items.size(), Shown);
    const bool whole = listed == Items.size();
    std::string text;
    for (std::size_t i = 0; i < listed; ++i) {
        // Last needs a whole list: three items with Shown 2 give "a, b and 1 more".
        if (i > 0) text += whole && i + 1 == listed ? Joining.Last : Joining.Between;
        text += Items[i];
    }
    if (!whole) {
        text += Joining.More;
        text += Grouped(static_cast<std::int64_t>(Items.size() - listed)) + " more";
    }
    return text;
}

}  // namespace modBinary
