/*
 * Runs the three name checks over the same list of files and returns what they find together, as
 * one result.
 */
#include "modBinary.h"
#include "names/ChangedNames.h"
#include "names/NameCollisions.h"
#include "names/TravellingNames.h"

namespace modBinary {

NameFindings LookAtNames(const std::vector<std::string>& FilePaths,
                         const std::vector<std::string>& FileNames) {
    return {FindNameCollisions(FilePaths, FileNames), FindChangedNames(FileNames),
            FindNamesWindowsRefuses(FileNames)};
}

}  // namespace modBinary
