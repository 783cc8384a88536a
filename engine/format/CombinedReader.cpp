#include "format/CombinedReader.h"

#include <cerrno>
#include <vector>

#include "format/FormatChecks.h"
#include "format/RecordCodecs.h"
#include "platform/FileIo.h"
#include "platform/FileUnchanged.h"
#include "platform/SystemError.h"
#include "shared/ByteTransfer.h"
#include "shared/OutOfMemory.h"
#include "shared/ReadableFile.h"

namespace modBinary {
namespace {

std::vector<unsigned char> ReadRun(const CombinedFile& file, const std::string& path,
                                   std::int64_t offset, std::size_t count) {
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
    FileStatus info;
    file.Fd = OpenReadable(path, "read", info);
    file.Id = info.Id;
    file.Opened = info;
    const std::int64_t length = info.Size;

    file.Listing.Header = ReadValidHeader(file, path, length);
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

// Only the open file is looked at: a file renamed over its path, or its path
// removed, leaves the bytes read through the descriptor as they were. A write
// changes the size or the times. It goes unseen where the kernel stamps changes
// from a coarse clock (before 6.13, or a file system without fine stamps) and
// falls within the tick of the last change before the open; or where it goes
// through a shared mapping, whose writes stamp a page only at its first write
// since it last went to the disk.
void CheckHeldStill(const CombinedFile& file, const std::string& path) {
    FileStatus now;
    if (CurrentFileIo().StatusOf(file.Fd.Get(), &now) != 0) ThrowSystemError("read", path, errno);
    if (!Unchanged(file.Opened, now)) {
        throw Error("Cannot extract from " + path +
                    ": it changed while it was being extracted (another program wrote to it).");
    }
}

CombinedListing ListFiles(const std::string& CombinedPath) {
    return WithOutOfMemoryAsError("read", CombinedPath,
                                  [&] { return OpenCombinedFile(CombinedPath).Listing; });
}

}  // namespace modBinary
