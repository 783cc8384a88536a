// Everything a combine refuses before it creates anything, in one place, so that
// asking first and combining can never refuse different things: the sources as
// they were before anything was created, every check that names and sizes
// allow made on them; every source is later read and deleted only while it is
// still what was planned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combine/SourceFolders.h"
#include "format/EntryName.h"
#include "modBinary.h"
#include "names/Paths.h"
#include "shared/ByteTransfer.h"

namespace modBinary {

struct PlannedSource {
    std::string Path;
    SplitPath Place;
    FileId FolderId{};
    EntryNameField Name;
    FileStatus AtName;   // what stands at the name, not following a link
    FileStatus Content;  // the file whose bytes are to be read
};

// The sources planned and checked: names, count, sizes, kinds and, with
// DeleteAfter, names that collide, whose deletion would make the entries that
// extraction loses lost for good. Throws the Error a combine gives.
std::vector<PlannedSource> PlanCombine(const std::vector<std::string>& FilePaths,
                                       const std::vector<std::string>& FileNames, bool DeleteAfter,
                                       SourceFolders& folders);

std::int64_t DataBytes(const std::vector<PlannedSource>& plan);

// Opens the source in its folder; throws unless it is still the file planned.
FileHandle OpenPlanned(const PlannedSource& source, SystemHandle folder);

// Throws unless the source, open as File, held exactly the bytes planned.
void CheckWhole(const PlannedSource& source, SourceEnd end, SystemHandle file);

}  // namespace modBinary
