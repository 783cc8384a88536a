#include "shared/MessageList.h"

#include <algorithm>

#include "shared/NumberText.h"

namespace modBinary {

std::string ListedUpTo(const std::vector<std::string>& items, const ListJoining& joining,
                       std::size_t shown) {
    const std::size_t listed = std::min(items.size(), shown);
    const bool whole = listed == items.size();
    std::string text;
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) text += whole && i + 1 == listed ? joining.Last : joining.Between;
        text += items[i];
    }
    if (!whole) {
        text += joining.More;
        text += Grouped(static_cast<std::int64_t>(items.size() - listed)) + " more";
    }
    return text;
}

}  // namespace modBinary
