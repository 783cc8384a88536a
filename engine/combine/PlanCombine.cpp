/*
 * Plans the sources of a combine by running the checks from the cheapest scope outwards: single
 * sources, their positions together, then colliding names.
 */
#include "combine/PlanCombine.h"

#include "modBinary.h"
#include "shared/DescriptorBudget.h"
#include "shared/OutOfMemory.h"

namespace modBinary {

std::vector<PlannedSource> PlanCombine(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames, bool deleteAfter,
                                       SourceFolders& folders) {
    std::vector<PlannedSource> plan = PlanSources(FilePaths, FileNames, folders);
    CheckPositionsFit(plan);
    // Collisions matter only here, since deleted sources could not make up for an entry lost in
    // extraction.
    if (deleteAfter) CheckNoCollisions(plan);
    return plan;
}

// Drops the plan it makes; the answer is whether an Error is thrown.
void CheckCombine(const std::vector<std::string>& FilePaths,
                  const std::vector<std::string>& FileNames, bool DeleteAfter) {
    WithOutOfMemoryAsError("check the files to combine into", "a combined file", [&] {
        SourceFolders folders(CombineDescriptorBudget().Folders);
        PlanCombine(FilePaths, FileNames, DeleteAfter, folders);
    });
}

}  // namespace modBinary
