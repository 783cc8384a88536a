// Whether the files an extract is about to write fit in its destination.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Throws, before anything is written, when the new files, each in whole
// blocks of the folder's file system, need more than is free there once the
// files they replace have given theirs back. Where the file system does not
// say, nothing is refused.
void CheckFreeSpace(SystemHandle folder, const std::string& DestFolder,
                    const std::vector<std::int64_t>& newSizes, std::int64_t givenBack);

}  // namespace modBinary
