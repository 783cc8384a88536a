/*
 * Turns the header and directory entries into bytes and back field by field, so each reader must
 * take fields in the order and widths its writer put them.
 */
#include "format/RecordCodecs.h"

namespace modBinary {

void WriteHeader(ByteWriter& out, const FileHeader& header) {
    out.PutInt16(header.EntryCount);
    out.PutInt32(header.TotalLength);
}

void WriteDirectory(ByteWriter& out, std::span<const FileEntry> entries) {
    for (const FileEntry& entry : entries) {
        out.PutInt32(entry.DataSize);
        out.PutInt32(entry.DataPosition);
        out.PutBytes(entry.EntryName);
    }
}

FileHeader ReadHeader(ByteReader& in) {
    FileHeader header;
    header.EntryCount = in.TakeInt16();
    header.TotalLength = in.TakeInt32();
    return header;
}

std::vector<FileEntry> ReadDirectory(ByteReader& in, std::size_t count) {
    // All entries are allocated before any is read, so the count must be checked first: a negative
    // EntryCount converted to size_t would be huge.
    std::vector<FileEntry> entries(count);
    for (FileEntry& entry : entries) {
        entry.DataSize = in.TakeInt32();
        entry.DataPosition = in.TakeInt32();
        in.TakeBytes(entry.EntryName);
    }
    return entries;
}

}  // namespace modBinary
