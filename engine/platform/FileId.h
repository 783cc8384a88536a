// A file's identity: the same device and inode are the same file, whatever its name.
#pragma once

#include <sys/stat.h>

#include <utility>

namespace modBinary {

using FileId = std::pair<dev_t, ino_t>;

inline FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

}  // namespace modBinary
