// Whether the values read from a combined file are ones a combine could have
// written. Each check throws InvalidFileError, saying what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// A file of Length bytes has room for the header.
void CheckHeaderFits(std::int64_t length);

// The header gives the file's own length and a count a combine writes, whose
// directory fits the file.
void CheckHeader(const FileHeader& header, std::int64_t length);

// Entry Index of the directory, with the name it is extracted under: its data
// lies between DirectoryEnd and Length.
ListedEntry CheckedEntry(const FileEntry& entry, std::size_t index, std::int64_t length,
                         std::int64_t directoryEnd);

// Entries may overlap, but together they hold no more than the data area:
// no file extracts to more bytes than it has.
void CheckNoAmplification(const std::vector<ListedEntry>& entries, std::int64_t dataArea);

}  // namespace modBinary
