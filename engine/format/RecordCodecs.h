// The combined file's records in bytes and back: the 6-byte header and the 24-byte
// directory entries. Whether their values make sense is FormatChecks' concern.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "format/ByteCursor.h"
#include "modBinary.h"

namespace modBinary {

// Where the data of a file of this many entries starts: after the header and directory.
inline std::int64_t DirectoryEnd(std::size_t entryCount) {
    return static_cast<std::int64_t>(HeaderSize + EntrySize * entryCount);
}

void WriteHeader(ByteWriter& out, const FileHeader& header);
void WriteDirectory(ByteWriter& out, std::span<const FileEntry> entries);
FileHeader ReadHeader(ByteReader& in);
std::vector<FileEntry> ReadDirectory(ByteReader& in, std::size_t count);

}  // namespace modBinary
