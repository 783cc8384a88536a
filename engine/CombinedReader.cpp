#include "CombinedReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "ByteTransfer.h"
#include "CombinedFormat.h"
#include "EntryName.h"
#include "SystemError.h"
#include "Windows1252.h"

namespace modBinary {

InvalidFileError::InvalidFileError(const std::string& detail)
    : Error(detail.empty() ? std::string(InvalidFileMessage)
                           : std::string(InvalidFileMessage) + "\n" + detail) {}

namespace {

std::string Bytes(std::int64_t count) { return std::to_string(count) + "-byte"; }

std::vector<unsigned char> ReadRun(const CombinedFile& file, const std::string& path,
                                   std::int64_t offset, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    if (!ReadAllAt({file.Fd.Get(), offset, path}, bytes)) {
        throw Error("Cannot read " + path + ": it became shorter while it was being read.");
    }
    return bytes;
}

FileHeader ReadValidHeader(const CombinedFile& file, const std::string& path, std::int64_t length) {
    if (length < static_cast<std::int64_t>(HeaderSize)) {
        throw InvalidFileError("The file is " + std::to_string(length) +
                               " bytes long, too short for the 6-byte header.");
    }
    const auto bytes = ReadRun(file, path, 0, HeaderSize);
    ByteReader reader(bytes);
    const FileHeader header = ReadHeader(reader);
    if (header.TotalLength != length) throw InvalidFileError();
    if (header.EntryCount < 1) {
        throw InvalidFileError("The header lists " + std::to_string(header.EntryCount) +
                               " entries; a combined file holds at least one.");
    }
    const std::int64_t directoryEnd = HeaderSize + std::int64_t{EntrySize} * header.EntryCount;
    if (directoryEnd > length) {
        throw InvalidFileError("The directory of " + std::to_string(header.EntryCount) +
                               " entries would end at byte " + std::to_string(directoryEnd) +
                               " of a " + Bytes(length) + " file.");
    }
    return header;
}

// The name an entry is extracted under, or why it has none.
std::string CheckedFileName(const FileEntry& entry, const std::string& label) {
    const std::string stored = StoredFileName(entry.EntryName);
    if (stored.find('\0') != std::string::npos) {
        throw InvalidFileError(label + " has a NUL byte in its name.");
    }
    if (stored.empty()) throw InvalidFileError(label + " has no file name.");
    const std::string name = DecodeWindows1252(stored);
    if (name == "." || name == "..") {
        throw InvalidFileError(label + " is named \"" + name + "\", which is not a file name.");
    }
    return name;
}

void CheckDataRange(const FileEntry& entry, const std::string& label, std::int64_t length) {
    if (entry.DataSize < 0) {
        throw InvalidFileError(label + " has a negative size (" + std::to_string(entry.DataSize) +
                               " bytes).");
    }
    if (entry.DataPosition < 1) {
        throw InvalidFileError(label + " starts at position " + std::to_string(entry.DataPosition) +
                               ", before the first byte of the file.");
    }
    const std::int64_t end = std::int64_t{entry.DataPosition} - 1 + entry.DataSize;
    if (end > length) {
        throw InvalidFileError(label + " ends at byte " + std::to_string(end) + " of a " +
                               Bytes(length) + " file.");
    }
}

ListedEntry CheckedEntry(const FileEntry& entry, std::size_t index, std::int64_t length) {
    const std::string number = "Entry " + std::to_string(index + 1);
    const std::string name = CheckedFileName(entry, number);
    CheckDataRange(entry, number + " (" + name + ")", length);
    return {entry, name};
}

}  // namespace

CombinedFile OpenCombinedFile(const std::string& path) {
    CombinedFile file;
    file.Fd = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Fd.IsOpen()) ThrowSystemError("open", path, errno);
    struct stat info;
    if (::fstat(file.Fd.Get(), &info) != 0) ThrowSystemError("read", path, errno);
    if (!S_ISREG(info.st_mode))
        throw Error("Cannot read " + path + ": it is not an ordinary file.");
    const std::int64_t length = info.st_size;

    file.Listing.Header = ReadValidHeader(file, path, length);
    const auto count = static_cast<std::size_t>(file.Listing.Header.EntryCount);
    const auto bytes = ReadRun(file, path, HeaderSize, EntrySize * count);
    ByteReader reader(bytes);
    const std::vector<FileEntry> entries = ReadDirectory(reader, count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        file.Listing.Entries.push_back(CheckedEntry(entries[i], i, length));
    }
    return file;
}

CombinedListing ListFiles(const std::string& CombinedPath) {
    return OpenCombinedFile(CombinedPath).Listing;
}

}  // namespace modBinary
