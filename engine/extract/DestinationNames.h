// Which entries an extract writes: the last of each name, where names that
// differ only in letter case are one name on a folder that does not tell them apart.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Entries the folder could not hold side by side: the one written, and the
// last of each other spelling, which is not.
struct CaseTwins {
    std::size_t Kept;
    std::vector<std::size_t> Lost;
};

struct ChosenEntries {
    std::vector<std::size_t> Written;  // indexes into the listing, in list order
    std::vector<CaseTwins> Twins;      // in order of their first entry
};

// Of the selected entries (indexes into the listing, in list order). FoldsCase
// is asked only when some of their names differ only in case.
ChosenEntries ChooseEntries(const CombinedListing& listing,
                            const std::vector<std::size_t>& selected,
                            const std::function<bool()>& foldsCase);

// Names every pair that could not stand side by side, and which one was kept.
std::string DescribeTwins(const CombinedListing& listing, const std::vector<CaseTwins>& twins,
                          const std::string& DestFolder);

}  // namespace modBinary
