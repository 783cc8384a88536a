// The sources of a combine as they were before anything was created: every
// check that names and sizes allow is made on these, and every source is later
// read and deleted only while it is still what was planned.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "combine/SourceFolders.h"
#include "durable/ByteTransfer.h"
#include "format/EntryName.h"
#include "names/Paths.h"
#include "platform/FileDescriptor.h"
#include "platform/FileId.h"

namespace modBinary {

struct PlannedSource {
    std::string Path;
    SplitPath Place;
    FileId FolderId{};
    EntryNameField Name;
    struct stat AtName;   // what stands at the name, not following a link
    struct stat Content;  // the file whose bytes are to be read
};

std::vector<PlannedSource> PlanSources(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames,
                                       SourceFolders& folders);

std::int64_t DataBytes(const std::vector<PlannedSource>& plan);

// Every DataPosition, that of an empty last entry too, must fit its 32 bits.
void CheckPositionsFit(const std::vector<PlannedSource>& plan);

// Deleting the sources would make the entries that extraction loses lost for good.
void CheckNoCollisions(const std::vector<PlannedSource>& plan);

// Opens the source in its folder; throws unless it is still the file planned.
FileDescriptor OpenPlanned(const PlannedSource& source, int folderFd);

// Throws unless the source, open as Fd, held exactly the bytes planned.
void CheckWhole(const PlannedSource& source, SourceEnd end, int fd);

}  // namespace modBinary
