// Whether the files an extract is about to write fit in its destination.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Throws, before anything is written, when the new files, each in whole
// blocks of the folder's file system, need more than is free there once the
// files they replace have given theirs back. Where the file system does not
// say, or compresses what it writes, nothing is refused: a write that finds no
// room fails cleanly. False where the file system did not say.
bool CheckFreeSpace(SystemHandle folder, const std::string& DestFolder,
                    const std::vector<std::int64_t>& newSizes, std::int64_t givenBack);

// The failure of a write where the file system did not say how much space was
// free, which says so: FAT32 through FUSE answers a full disk "Operation not permitted".
std::exception_ptr WithUncheckedSpaceSaid(const std::exception_ptr& failure,
                                          const std::string& DestFolder);

}  // namespace modBinary
