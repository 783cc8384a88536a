/*
 * Turns the ENTRY arguments into indexes of the listing. Match sends each argument to a lookup by
 * number or by name; hits gather in one set and misses in a list. A single miss is enough to
 * return nothing, and the Error then thrown names all of them at once.
 */
#include "EntrySelection.h"

#include <charconv>
#include <optional>
#include <set>
#include <string_view>

namespace {

bool IsNumber(const std::string& wanted) {
    // The size test leaves a lone "#" a name, as the digit search alone would accept it. "#12" is
    // a number; "12" and "#1a" are names.
    return wanted.size() >= 2 && wanted[0] == '#' &&
           wanted.find_first_not_of("0123456789", 1) == std::string::npos;
}

// Counted from 1, as list shows them.
std::optional<std::size_t> ByNumber(const std::string& wanted, std::size_t count) {
    std::size_t number = 0;
    const auto [stop, error] =
        std::from_chars(wanted.data() + 1, wanted.data() + wanted.size(), number);
    // A number too large for size_t comes back as an error, not wrapped. With 3 entries, "#3"
    // gives index 2, while "#0" and "#4" match nothing.
    if (error != std::errc() || number == 0 || number > count) return std::nullopt;
    return number - 1;
}

std::optional<std::size_t> ByName(const std::string& wanted,
                                  const modBinary::CombinedListing& listing) {
    // Runs backwards so that the first hit is the last entry of that name. The test lowers i
    // before the body uses it, so an empty listing is never indexed.
    for (std::size_t i = listing.Entries.size(); i-- > 0;) {
        if (listing.Entries[i].FileName == wanted) return i;
    }
    return std::nullopt;
}

// No extracted name holds a "/", so "./" before a name can only mean the name itself.
constexpr std::string_view NamePrefix = "./";

std::optional<std::size_t> Match(const std::string& wanted,
                                 const modBinary::CombinedListing& listing) {
    // Tested before the number form, and only one prefix is removed: "./#2" looks for the name
    // "#2".
    if (wanted.starts_with(NamePrefix)) return ByName(wanted.substr(NamePrefix.size()), listing);
    return IsNumber(wanted) ? ByNumber(wanted, listing.Entries.size()) : ByName(wanted, listing);
}

// Said when a "#N" matched nothing: it may have been meant as a name.
std::string HowToPickByName(const std::vector<std::string>& missing) {
    for (const std::string& wanted : missing) {
        if (IsNumber(wanted)) {
            return " \"#N\" picks the Nth entry; \"./" + wanted + "\" picks the entry named \"" +
                   wanted + "\".";
        }
    }
    return {};
}

std::string Unmatched(const std::vector<std::string>& missing, const std::string& combinedPath,
                      std::size_t count) {
    std::string text = "Nothing in " + combinedPath + " matches ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // Three misses read: "a", "b" or "c".
        if (i > 0) text += i + 1 == missing.size() ? " or " : ", ";
        text += "\"" + missing[i] + "\"";
    }
    return text + "; it holds " + std::to_string(count) + (count == 1 ? " entry." : " entries.") +
           HowToPickByName(missing);
}

}  // namespace

std::vector<std::size_t> SelectEntries(const modBinary::CombinedListing& listing,
                                       const std::vector<std::string>& wanted,
                                       const std::string& combinedPath) {
    // The set sorts and drops repeats, so "#3 #1 #3" returns 0 and 2.
    std::set<std::size_t> selected;
    if (wanted.empty()) {
        for (std::size_t i = 0; i < listing.Entries.size(); ++i) selected.insert(i);
    }
    std::vector<std::string> missing;
    for (const std::string& entry : wanted) {
        const auto index = Match(entry, listing);
        if (index) {
            selected.insert(*index);
        } else {
            missing.push_back(entry);
        }
    }
    if (!missing.empty()) {
        throw modBinary::Error(Unmatched(missing, combinedPath, listing.Entries.size()));
    }
    return {selected.begin(), selected.end()};
}
