// The four record operations of the combined-file format.
#pragma once

#include <span>
#include <vector>

#include "ByteCursor.h"
#include "modBinary.h"

namespace modBinary {

void WriteHeader(ByteWriter& out, const FileHeader& header);
void WriteDirectory(ByteWriter& out, std::span<const FileEntry> entries);
FileHeader ReadHeader(ByteReader& in);
std::vector<FileEntry> ReadDirectory(ByteReader& in, std::size_t count);

}  // namespace modBinary
