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

}  // namespace modBinary
