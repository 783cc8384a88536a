// Where a combine's output goes, and what stood there when it was planned: the
// output takes a free name only while it is free, and replaces a file only
// while it is still the one planned.
#pragma once

#include <optional>
#include <string>

#include "modBinary.h"
#include "platform/StagedFile.h"

namespace modBinary {

struct OutputTarget {
    std::string Path;  // after following links
    FileHandle Folder;
    std::string Name;
    std::optional<FileStatus> Replaced;
};

// Throws when the user was asked about another file than the one there now.
OutputTarget OpenOutputTarget(const std::string& OutputPath,
                              const std::optional<OutputSeen>& askedAbout);

// Gives Output the target's name; throws, leaving what is there as it is, when
// that is no longer what was planned. A new output with no deletion puts nothing
// at risk; with deletion it waits for the disk.
void NameOutput(StagedFile& output, const OutputTarget& target, bool durable);

}  // namespace modBinary
