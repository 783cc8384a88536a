// What the file system of a destination folder says of itself.
#pragma once

#include <cstdint>
#include <optional>

#include "modBinary.h"

namespace modBinary {

// Whether names that differ only in letter case are one name in the folder;
// unset where the file system does not say.
std::optional<bool> FileSystemFoldsCase(SystemHandle folder);

// Whether the file system keeps each file's own permission bits; false where it
// shows one mode for every file (FAT, exFAT and NTFS, FUSE mounts of them).
bool FileSystemKeepsModes(SystemHandle folder);

struct FolderSpace {
    std::int64_t Block = 0;       // the unit a file's space is counted in, in bytes
    std::int64_t FreeBlocks = 0;  // of those, how many the user may fill
};

// Unset where the file system tells nothing of its space.
std::optional<FolderSpace> SpaceOf(SystemHandle folder);

}  // namespace modBinary
