// Which entries of a combined file "extract COMBINED ENTRY..." means.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "modBinary.h"

// Indexes into Listing, in its order and each once. An ENTRY is the name an entry
// is extracted under, which selects the last of that name (what a full extract
// leaves), or "#N", the number list shows, which selects exactly one; "./NAME"
// is always the name, for an entry whose name reads as a number. Throws an
// Error naming every ENTRY that matches nothing; no ENTRY selects every entry.
std::vector<std::size_t> SelectEntries(const modBinary::CombinedListing& listing,
                                       const std::vector<std::string>& wanted,
                                       const std::string& combinedPath);
