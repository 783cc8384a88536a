#include "CombinedReader.h"

#include "OutOfMemory.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "ByteTransfer.h"
#include "CombinedFormat.h"
#include "EntryName.h"
#include "NumberText.h"
#include "OutOfMemory.h"
#include "ReadableFile.h"
#include "SystemError.h"
#include "Windows1252.h"

namespace modBinary {

InvalidFileError::InvalidFileError(const std::string& detail)
    : Error(detail.empty() ? std::string(InvalidFileMessage)
                           : std::string(InvalidFileMessage) + "\n" + detail) {}

namespace {

std::string Bytes(std::int64_t count) { return Grouped(count) + "-byte"; }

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
        throw InvalidFileError("The file is " + Grouped(length) +
                               " bytes long, too short for the 6-byte header.");
    }
    const auto bytes = ReadRun(file, path, 0, HeaderSize);
    ByteReader reader(bytes);
    const FileHeader header = ReadHeader(reader);
    if (header.TotalLength != length) throw InvalidFileError();
    if (header.EntryCount < 1) {
        throw InvalidFileError("The header lists " + Grouped(header.EntryCount) +
                               " entries; a combined file holds at least one.");
    }
    if (header.EntryCount > MaxEntryCount) {
        throw InvalidFileError("The header lists " + Grouped(header.EntryCount) +
                               " entries; a combined file holds at most 1,365.");
    }
    const std::int64_t directoryEnd = DirectoryEnd(static_cast<std::size_t>(header.EntryCount));
    if (directoryEnd > length) {
        throw InvalidFileError("The directory of " + Grouped(header.EntryCount) +
                               " entries would end at byte " + Grouped(directoryEnd) + " of a " +
                               Bytes(length) + " file.");
    }
    return header;
}

// The name an entry is extracted under, or why it has none.
std::string CheckedFileName(const FileEntry& entry, const std::string& label) {
    const EntryFileName extracted = ExtractedFileName(entry.EntryName);
    switch (extracted.Fault) {
        case NameFault::None:
            return extracted.Name;
        case NameFault::NulByte:
            throw InvalidFileError(label + " has a NUL byte in its name.");
        case NameFault::Empty:
            throw InvalidFileError(label + " has no file name.");
        case NameFault::Dot:
            throw InvalidFileError(label + " is named \"" + extracted.Name +
                                   "\", which is not a file name.");
    }
    throw InvalidFileError(label + " has no file name.");
}

void CheckDataRange(const FileEntry& entry, const std::string& label, std::int64_t length,
                    std::int64_t directoryEnd) {
    if (entry.DataSize < 0) {
        throw InvalidFileError(label + " has a negative size (" + Grouped(entry.DataSize) +
                               " bytes).");
    }
    if (entry.DataPosition < 1) {
        throw InvalidFileError(label + " starts at position " + Grouped(entry.DataPosition) +
                               ", before the first byte of the file.");
    }
    if (entry.DataPosition <= directoryEnd) {
        throw InvalidFileError(label + " starts at position " + Grouped(entry.DataPosition) +
                               ", inside the header and directory, which end at byte " +
                               Grouped(directoryEnd) + ".");
    }
    const std::int64_t end = std::int64_t{entry.DataPosition} - 1 + entry.DataSize;
    if (end > length) {
        throw InvalidFileError(label + " ends at byte " + Grouped(end) + " of a " + Bytes(length) +
                               " file.");
    }
}

ListedEntry CheckedEntry(const FileEntry& entry, std::size_t index, std::int64_t length,
                         std::int64_t directoryEnd) {
    const std::string number = "Entry " + Grouped(index + 1);
    const std::string name = CheckedFileName(entry, number);
    CheckDataRange(entry, number + " (" + name + ")", length, directoryEnd);
    return {entry, name};
}

// Entries may overlap, but together they hold no more than the data area:
// no file extracts to more bytes than it has.
void CheckNoAmplification(const std::vector<ListedEntry>& entries, std::int64_t dataArea) {
    std::int64_t total = 0;
    for (const ListedEntry& listed : entries) total += listed.Entry.DataSize;
    if (total > dataArea) {
        throw InvalidFileError("Its entries add up to " + Grouped(total) +
                               " bytes, more than the " + Grouped(dataArea) +
                               " bytes of data it holds.");
    }
}

}  // namespace

CombinedFile OpenCombinedFile(const std::string& path) {
    CombinedFile file;
    struct stat info;
    file.Fd = OpenReadable(AT_FDCWD, path, path, "read", info);
    file.Id = IdOf(info);
    const std::int64_t length = info.st_size;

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

CombinedListing ListFiles(const std::string& CombinedPath) {
    return WithOutOfMemoryAsError("read", CombinedPath,
                                  [&] { return OpenCombinedFile(CombinedPath).Listing; });
}

}  // namespace modBinary
