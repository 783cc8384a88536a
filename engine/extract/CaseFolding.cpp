/*
 * Settles whether letter case counts in a folder, making a probe file only when the file system
 * gives no answer.
 */
#include "extract/CaseFolding.h"

#include "extract/ProbeFile.h"
#include "platform/FolderFacts.h"

namespace modBinary {

bool FoldsCase(SystemHandle folder) {
    if (const auto answer = FileSystemFoldsCase(folder)) return *answer;
    return ProbeFile(folder).FoundUnderCapitals().value_or(true);
}

}  // namespace modBinary
