/*
 * Runs each listed name through ExtractedName and reports those that come back different, with
 * their index in the list.
 */
#include "names/ChangedNames.h"

#include <optional>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

std::vector<ChangedName> FindChangedNames(const std::vector<std::string>& FileNames) {
    std::vector<ChangedName> changed;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        std::string_view bare = FileNames[i];
        if (bare.starts_with('\\')) bare.remove_prefix(1);
        std::optional<std::string> extracted = ExtractedName(FileNames[i]);
        // Compared without the leading backslash, which the extracted name lacks.
        if (extracted && *extracted != bare) changed.push_back({i, std::move(*extracted)});
    }
    return changed;
}

}  // namespace modBinary
