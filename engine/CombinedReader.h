// Opening a combined file and checking that every value in it is usable.
#pragma once

#include <string>

#include "FileDescriptor.h"
#include "FileId.h"
#include "modBinary.h"

namespace modBinary {

struct CombinedFile {
    FileDescriptor Fd;
    FileId Id{};
    CombinedListing Listing;
};

// Throws InvalidFileError for anything a combine could not have written.
CombinedFile OpenCombinedFile(const std::string& path);

}  // namespace modBinary
