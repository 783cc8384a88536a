/*
 * Finds the names Windows would not take and says why. Each listed file is first turned into the
 * name it extracts to, and that name is judged, not the listed path. The tests for devices,
 * characters and endings don't depend on each other, so one name can gather several reasons, which
 * are joined into a single text.
 */
#include "names/TravellingNames.h"

#include <algorithm>
#include <array>
#include <optional>

#include "modBinary.h"

namespace modBinary {
namespace {

constexpr std::string_view ForbiddenCharacters = "<>:\"|?*";

// Windows takes the superscript digits of its 8-bit character set as digits here too.
constexpr std::array<std::string_view, 12> PortDigits{"1", "2", "3", "4",      "5",      "6",
                                                      "7", "8", "9", "\u00B9", "\u00B2", "\u00B3"};

// Changes ASCII letters only, which leaves the UTF-8 bytes of the superscript digits intact for
// the comparison with PortDigits.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The device a name stands for, whatever follows its first dot: "Com1.tar.gz" is COM1.
std::optional<std::string> DeviceName(std::string_view name) {
    // Without a dot, find returns npos and the whole name is the stem.
    const std::string stem = Upper(name.substr(0, name.find('.')));
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == device) return stem;
    // All that follows the three letters must equal one entry of PortDigits: "COM1" matches, while
    // "COM", "COM0" and "COM10" do not.
    for (const char* port : {"COM", "LPT"})
        if (stem.starts_with(port) &&
            std::ranges::find(PortDigits, std::string_view(stem).substr(3)) != PortDigits.end())
            return stem;
    return std::nullopt;
}

// "\":\"", "\"<\" and \"?\"", "\"<\", \":\" and \"?\"": each once, in the order they come.
std::string ForbiddenIn(std::string_view name) {
    std::string found;
    for (const char c : name)
        if (ForbiddenCharacters.find(c) != std::string_view::npos &&
            found.find(c) == std::string::npos)
            found += c;
    std::string listed;
    for (std::size_t i = 0; i < found.size(); ++i) {
        // The last character is joined with "and", those between with a comma: of three, index 1
        // gets the comma and index 2 the "and".
        if (i > 0) listed += i + 1 == found.size() ? " and " : ", ";
        listed += '"';
        listed += found[i];
        listed += '"';
    }
    return listed;
}

bool HoldsControlCharacter(std::string_view name) {
    // Bytes of 80 and above fall outside this range whether char is signed or not, so letters
    // beyond ASCII are not taken for control characters.
    return std::ranges::any_of(name, [](char c) { return c >= '\x01' && c <= '\x1F'; });
}

}  // namespace

std::string WhyWindowsRefuses(std::string_view name) {
    std::vector<std::string> reasons;
    if (const std::optional<std::string> device = DeviceName(name))
        reasons.push_back(*device + " is the name of a device");
    if (const std::string forbidden = ForbiddenIn(name); !forbidden.empty())
        reasons.push_back("it contains " + forbidden);
    if (HoldsControlCharacter(name)) reasons.emplace_back("it contains a control character");
    // Only the very last character counts, so at most one of the two endings is reported: "a. "
    // ends with a space.
    if (name.ends_with('.')) reasons.emplace_back("it ends with a dot");
    if (name.ends_with(' ')) reasons.emplace_back("it ends with a space");
    std::string joined;
    // "COM1." gives "COM1 is the name of a device; it ends with a dot".
    for (const std::string& reason : reasons) joined += (joined.empty() ? "" : "; ") + reason;
    return joined;
}

std::vector<RefusedOnWindows> FindNamesWindowsRefuses(const std::vector<std::string>& FileNames) {
    std::vector<RefusedOnWindows> refused;
    for (std::size_t i = 0; i < FileNames.size(); ++i) {
        std::optional<std::string> stored = ExtractedName(FileNames[i]);
        if (!stored) continue;
        std::string reason = WhyWindowsRefuses(*stored);
        // The index is the place in FileNames, which skipped names don't shift. The reason is
        // tested before it is moved from.
        if (!reason.empty()) refused.push_back({i, std::move(*stored), std::move(reason)});
    }
    return refused;
}

}  // namespace modBinary
