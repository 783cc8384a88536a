// Deleting the sources of a combine: exactly the files that were read, in the
// folders they were read from, and only while they are as they were read.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "combine/SourceFolders.h"
#include "modBinary.h"

namespace modBinary {

struct ReadSource {
    std::string Path;
    std::string Folder;  // as SourceFolders knows it
    FileId FolderId{};
    std::string Name;
    FileStatus AtName;        // what stood at the name, not following a link
    FileId Content{};         // the file whose bytes were read
    std::int64_t Offset = 0;  // where the combined file holds them
    std::int64_t Size = 0;
};

// Deletes every source once; never one that is, or leads to, a file in Spared,
// nor one that may still be written. Combined reads the combined file at
// OutputPath. Throws, naming each source left in place and why, when any could
// not go, and StoppedWhileDeletingError when the observer asks to stop before a file goes.
void DeleteSources(const std::vector<ReadSource>& sources, SourceFolders& folders,
                   const std::set<FileId>& spared, SystemHandle combined,
                   const std::string& outputPath, ProgressObserver* observer);

}  // namespace modBinary
