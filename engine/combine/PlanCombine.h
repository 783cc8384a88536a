// Everything a combine refuses before it creates anything, in one place, so that
// asking first and combining can never refuse different things.
#pragma once

#include <string>
#include <vector>

#include "combine/SourceFolders.h"
#include "combine/SourcePlan.h"

namespace modBinary {

// The sources planned and checked: names, count, sizes, kinds and, with
// deleteAfter, names that collide. Throws the Error a combine gives.
std::vector<PlannedSource> PlanCombine(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames, bool deleteAfter,
                                       SourceFolders& folders);

}  // namespace modBinary
