// What the POSIX calls say of a file, in the engine's words. For the files of
// this room that speak to a POSIX system, and for tests that look themselves.
#pragma once

#include <sys/stat.h>

#include "modBinary.h"

namespace modBinary {

FileStatus StatusFromStat(const struct stat& info);

inline FileId IdOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace modBinary
