// Reading a file past the system's cache of its pages, which holds what was
// written whether or not the disk kept it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "modBinary.h"

namespace modBinary {

// Direct reads go in whole blocks of this many bytes, into memory aligned so.
inline constexpr std::size_t DirectAlignment = 4096;

// Whether direct reads of the file reach the device. ext4 and XFS say so for
// each file (a zero alignment where they would serve them from the cache, as
// ext4 does for journalled data); other file systems are not taken at their word.
bool DirectReadsReachDevice(SystemHandle file);

// The same file as File, Name in the folder, opened anew for direct reads;
// closed where the file system refuses them.
FileHandle OpenDirect(SystemHandle file, SystemHandle folder, const std::string& name);

// Drops the run's pages, flushed already, and tells whether they went: a file
// system that keeps files in memory, or another program's mapping, keeps them.
bool DropCached(SystemHandle file, std::int64_t offset, std::size_t size);

}  // namespace modBinary
