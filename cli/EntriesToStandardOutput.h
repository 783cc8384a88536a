// extract -O: the chosen entries' bytes, one after another, on standard output.
#pragma once

#include <cstddef>
#include <vector>

#include "CommandLine.h"
#include "modBinary.h"

// Entries: indexes into Listing, in the order to write. Refuses, before a byte
// is written, a standard output that is the combined file itself.
void WriteToStandardOutput(const ExtractRequest& request, const modBinary::CombinedListing& listing,
                           const std::vector<std::size_t>& entries, const Verbosity& shown);
