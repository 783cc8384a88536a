/*
 * Picks which of the selected entries an extract writes and words the message about those it
 * cannot. ChooseEntries groups names that are equal once case is folded, reduces each group to the
 * last entry of each spelling, and on a folder that ignores case keeps only the latest of these.
 * DescribeTwins then turns the recorded Twins into text.
 */
#include "extract/DestinationNames.h"

#include <algorithm>
#include <map>

#include "format/EntryName.h"
#include "modBinary.h"
#include "names/NameCollisions.h"

namespace modBinary {
namespace {

// A name has many spellings: each pair names only a few of those it could not
// write, so that ten pairs still fit a window.
constexpr std::size_t LostSpellingsShown = 3;

std::string StoredName(const CombinedListing& listing, std::size_t index) {
    return StoredFileName(listing.Entries[index].Entry.EntryName);
}

// The last entry of each spelling in the group, in order of those last entries.
std::vector<std::size_t> LastOfEachSpelling(const CombinedListing& listing,
                                            const std::vector<std::size_t>& group) {
    std::map<std::string, std::size_t> lastOfSpelling;
    // A later entry overwrites an earlier one of the same spelling, which relies on the group
    // being in list order. With a.txt at 2, A.txt at 5 and a.txt at 7, the result is 5 and 7.
    for (const std::size_t index : group) lastOfSpelling[StoredName(listing, index)] = index;
    std::vector<std::size_t> last;
    for (const auto& [spelling, index] : lastOfSpelling) last.push_back(index);
    std::sort(last.begin(), last.end());
    return last;
}

std::string Described(const CombinedListing& listing, std::size_t index) {
    // Indexes count from 0, the entry numbers shown from 1.
    return "\"" + listing.Entries[index].FileName + "\" (entry " + Grouped(index + 1) + ")";
}

}  // namespace

ChosenEntries ChooseEntries(const CombinedListing& listing,
                            const std::vector<std::size_t>& selected,
                            const std::function<bool()>& foldsCase) {
    std::vector<EntryNameField> names;
    for (const std::size_t index : selected)
        names.push_back(listing.Entries[index].Entry.EntryName);
    // Indexes into the listing: each group's last of each spelling.
    std::vector<std::vector<std::size_t>> spellings;
    for (std::vector<std::size_t>& group : FoldedNameGroups(names)) {
        // The groups number the names by their place in selected: with entries 4 and 9 selected,
        // member 1 becomes 9.
        for (std::size_t& member : group) member = selected[member];
        spellings.push_back(LastOfEachSpelling(listing, group));
    }
    const bool twinsMeet =
        std::any_of(spellings.begin(), spellings.end(),
                    [](const std::vector<std::size_t>& group) { return group.size() > 1; }) &&
        foldsCase();
    ChosenEntries chosen;
    for (std::vector<std::size_t>& group : spellings) {
        if (twinsMeet && group.size() > 1) {
            // The group is sorted, so its back is the entry latest in the list: of 5 and 7, entry
            // 7 is kept and 5 is lost.
            const std::size_t kept = group.back();
            group.pop_back();
            chosen.Twins.push_back({kept, group});
            group = {kept};
        }
        chosen.Written.insert(chosen.Written.end(), group.begin(), group.end());
    }
    // Groups are appended one after another, so groups of 1, 8 and of 3 give 1, 8, 3 until sorted.
    std::sort(chosen.Written.begin(), chosen.Written.end());
    return chosen;
}

std::string DescribeTwins(const CombinedListing& listing, const std::vector<CaseTwins>& twins,
                          const std::string& DestFolder) {
    std::vector<std::string> pairs;
    for (const CaseTwins& twin : twins) {
        std::vector<std::string> lost;
        for (const std::size_t index : twin.Lost) lost.push_back(Described(listing, index));
        pairs.push_back("kept " + Described(listing, twin.Kept) + ", not " +
                        ListedUpTo(lost, JoinedWithOr, LostSpellingsShown));
    }
    return "The file system of " + DestFolder +
           " ignores the case of letters, so entries whose names differ only in case could not"
           " all be written there: " +
           ListedUpTo(pairs, JoinedWithSemicolons) + ".";
}

}  // namespace modBinary
