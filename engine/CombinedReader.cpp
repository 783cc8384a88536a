/*
 * Reads a combined file in stages, each relying on the one before. The file's length must allow a
 * header before one is read, and the header must pass its check before its count decides how much
 * directory to read. Entries are then checked singly and, last, together.
 */
#include "CombinedReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "ByteTransfer.h"
#include "FormatChecks.h"
#include "OutOfMemory.h"
#include "ReadableFile.h"
#include "RecordCodecs.h"

namespace modBinary {
namespace {

std::vector<unsigned char> ReadRun(const CombinedFile& file, const std::string& path,
                                   std::int64_t offset, std::size_t count) {
    // The length was taken when the file was opened, so a file cut short since then shows up here
    // as an incomplete read.
    std::vector<unsigned char> bytes(count);
    if (!ReadAllAt({file.Fd.Get(), offset, path}, bytes)) {
        throw Error("Cannot read " + path + ": it became shorter while it was being read.");
    }
    return bytes;
}

FileHeader ReadValidHeader(const CombinedFile& file, const std::string& path, std::int64_t length) {
    CheckHeaderFits(length);
    const auto bytes = ReadRun(file, path, 0, HeaderSize);
    ByteReader reader(bytes);
    const FileHeader header = ReadHeader(reader);
    CheckHeader(header, length);
    return header;
}

}  // namespace

CombinedFile OpenCombinedFile(const std::string& path) {
    CombinedFile file;
    struct stat info;
    file.Fd = OpenReadable(AT_FDCWD, path, path, "read", info);
    file.Id = IdOf(info);
    const std::int64_t length = info.st_size;

    file.Listing.Header = ReadValidHeader(file, path, length);
    // Safe to convert only after the header check: a negative count would become a huge size here.
    const auto count = static_cast<std::size_t>(file.Listing.Header.EntryCount);
    const auto bytes = ReadRun(file, path, HeaderSize, EntrySize * count);
    ByteReader reader(bytes);
    const std::vector<FileEntry> entries = ReadDirectory(reader, count);
    const std::int64_t directoryEnd =
        DirectoryEnd(static_cast<std::size_t>(file.Listing.Header.EntryCount));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        file.Listing.Entries.push_back(CheckedEntry(entries[i], i, length, directoryEnd));
    }
    CheckNoAmplification(file.Listing.Entries, length - directoryEnd);
    return file;
}

CombinedListing ListFiles(const std::string& CombinedPath) {
    // Only the listing is kept; the descriptor closes with the temporary CombinedFile.
    return WithOutOfMemoryAsError("read", CombinedPath,
                                  [&] { return OpenCombinedFile(CombinedPath).Listing; });
}

}  // namespace modBinary
