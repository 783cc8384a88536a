// Reading a flushed file back from the disk itself, not from the page cache,
// which holds what was written whether or not the disk kept it.
#pragma once

#include <cstdint>
#include <string>

#include "modBinary.h"

namespace modBinary {

// Whether every byte of the file at Fd, flushed already, reads back from the
// disk as it stood in memory. Name in the folder is the same file, opened anew
// for direct reads: where the file system vouches that they reach the disk, or
// where its cached pages will not go. Throws on a failed read.
bool ReadsBackFromDisk(SystemHandle fd, SystemHandle folderFd, const std::string& name,
                       const std::string& path, std::int64_t size);

}  // namespace modBinary
