// Opening a combined file and checking that every value in it is usable.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

struct CombinedFile {
    FileHandle Fd;
    FileId Id{};
    FileStatus Opened;  // as it was when opened
    CombinedListing Listing;
};

// Throws InvalidFileError for anything a combine could not have written.
CombinedFile OpenCombinedFile(const std::string& path);

// Throws when the file is no longer as it was opened: bytes read from it since
// may be of its old version and its new one.
void CheckHeldStill(const CombinedFile& file, const std::string& path);

}  // namespace modBinary
