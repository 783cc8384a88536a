/*
 * Refuses a combined file whose header, directory or entries contradict its real length. The
 * checks build on each other: CheckHeaderFits comes before the header is read, CheckHeader before
 * the directory is, CheckedEntry then takes the entries one at a time, and CheckNoAmplification
 * needs them all. Each failure is thrown as InvalidFileError.
 */
#include "format/FormatChecks.h"

#include <string>

#include "format/EntryName.h"
#include "format/RecordCodecs.h"
#include "modBinary.h"

namespace modBinary {
namespace {

std::string Bytes(std::int64_t count) { return Grouped(count) + "-byte"; }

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
    // Reached only by a Fault outside the enumerators above; without it the function could end
    // without returning a value.
    throw InvalidFileError(label + " has no file name.");
}

// Positions count from 1, so with a directory ending at byte 30 the first allowed position is 31,
// and 10 bytes from there end at byte 40. An empty entry may start one past the last byte of the
// file, since its end then equals the length.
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
    // Widened before the arithmetic, so that a large position and a large size cannot overflow the
    // sum.
    const std::int64_t end = std::int64_t{entry.DataPosition} - 1 + entry.DataSize;
    if (end > length) {
        throw InvalidFileError(label + " ends at byte " + Grouped(end) + " of a " + Bytes(length) +
                               " file.");
    }
}

}  // namespace

void CheckHeaderFits(std::int64_t length) {
    if (length < static_cast<std::int64_t>(HeaderSize)) {
        throw InvalidFileError("The file is " + Grouped(length) +
                               " bytes long, too short for the 6-byte header.");
    }
}

void CheckHeader(const FileHeader& header, std::int64_t length) {
    if (header.TotalLength != length) throw InvalidFileError();
    // A count below one has to be refused before the cast to size_t further down, which would turn
    // a negative count into a huge one.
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
}

// The index counts from 0 and the label from 1. The name is checked first because the messages
// about the data range quote it.
ListedEntry CheckedEntry(const FileEntry& entry, std::size_t index, std::int64_t length,
                         std::int64_t directoryEnd) {
    const std::string number = "Entry " + Grouped(index + 1);
    const std::string name = CheckedFileName(entry, number);
    CheckDataRange(entry, number + " (" + name + ")", length, directoryEnd);
    return {entry, name};
}

// Entries that each pass CheckDataRange may still share bytes, and a small file could then extract
// to a far larger total. With 100 bytes of data, two entries of 60 add up to 120 and are refused,
// while two overlapping entries of 40 pass. The sizes must already be known not to be negative, or
// one could hide another in the sum.
void CheckNoAmplification(const std::vector<ListedEntry>& entries, std::int64_t dataArea) {
    std::int64_t total = 0;
    for (const ListedEntry& listed : entries) total += listed.Entry.DataSize;
    if (total > dataArea) {
        throw InvalidFileError("Its entries add up to " + Grouped(total) +
                               " bytes, more than the " + Grouped(dataArea) +
                               " bytes of data it holds.");
    }
}

}  // namespace modBinary
