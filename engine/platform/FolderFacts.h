// What the file system of a destination folder says of itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "modBinary.h"

namespace modBinary {

// Whether names that differ only in letter case are one name in the folder;
// unset where the file system does not say.
std::optional<bool> FileSystemFoldsCase(SystemHandle folder);

// Whether the file system keeps each file's own permission bits; false where it
// shows one mode for every file (FAT, exFAT and NTFS, FUSE mounts of them).
bool FileSystemKeepsModes(SystemHandle folder);

// Whether the file system numbers its files by their names, so that a file
// linked under a new name shows another number there (sshfs, and FUSE file
// systems without numbers of their own).
bool FileSystemNumbersByName(SystemHandle folder);

struct FolderSpace {
    std::int64_t Block = 0;  // the unit a file's space is counted in, in bytes
    // Of those, how many this user may fill: root's include those kept for him.
    std::int64_t FreeBlocks = 0;
};

// Unset where the file system tells nothing of its space.
std::optional<FolderSpace> SpaceOf(SystemHandle folder);

// Whether the file system compresses what is written in the folder, so that a
// file takes less space than its size (btrfs mounted with compress, or a folder
// marked to compress).
bool FileSystemCompresses(SystemHandle folder);

// What removing the file at Name, whose only name it is, gives back: its blocks
// less those it shares with other files (reflinked copies, snapshots). All of
// them where the file system does not tell which are shared.
std::int64_t SpaceFreedByRemoving(SystemHandle folder, const std::string& name,
                                  const FileStatus& status);

}  // namespace modBinary
