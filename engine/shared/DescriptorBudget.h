// What the process's limit on open descriptors (ulimit -n) leaves a command,
// so that it works within it instead of failing with "Too many open files".
#pragma once

#include <cstddef>
#include <string>

namespace modBinary {

struct CombineBudget {
    std::size_t Folders;       // source folders held open at once
    std::size_t BatchSources;  // small sources gathered into one batch
};

// Throws an Error that says so when the limit leaves too few to combine at all.
CombineBudget CombineDescriptorBudget();

struct ExtractBudget {
    unsigned Writers;          // entries written at once
    std::size_t BatchEntries;  // written files held open until one flush lets them take their names
};

// Throws an Error that says so when the limit leaves too few to extract at all.
ExtractBudget ExtractDescriptorBudget(const std::string& combinedPath);

// The kernel doubles the process's table of descriptors as they are opened,
// and while other threads share the table each doubling waits until every CPU
// has passed through its scheduler: 15 to 25 ms here, at 256 and at 512 in an
// extract of 1,365 files. Grown at once to what a command may hold, it waits once, or
// not at all before the first thread starts.
void GrowDescriptorTable();

}  // namespace modBinary
