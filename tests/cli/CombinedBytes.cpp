/*
 * Lays out a combined file by hand: a 2-byte entry count, a 4-byte total size, 24 bytes for each
 * entry, then the data in the same order. CombinedBytes takes the sizes from its data and lets
 * CombinedHead write what comes before it.
 */
#include "CombinedBytes.h"

namespace {

void AppendLittleEndian(std::string& bytes, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string CombinedHead(const std::vector<SizedEntry>& entries) {
    const auto directoryEnd = static_cast<std::uint32_t>(6 + 24 * entries.size());
    std::uint32_t total = directoryEnd;
    for (const SizedEntry& entry : entries) total += entry.DataSize;

    std::string bytes;
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(entries.size()), 2);
    AppendLittleEndian(bytes, total, 4);
    // Positions count from 1: with one entry the directory ends at 6 + 24 = 30, so its data is at
    // 31.
    std::uint32_t position = directoryEnd + 1;
    for (const SizedEntry& entry : entries) {
        AppendLittleEndian(bytes, entry.DataSize, 4);
        AppendLittleEndian(bytes, position, 4);
        // The name field is exactly 16 bytes, cut when longer and filled with spaces when shorter.
        std::string name = entry.StoredName.substr(0, 16);
        name.resize(16, ' ');
        bytes += name;
        position += entry.DataSize;
    }
    return bytes;
}

std::string CombinedBytes(const std::vector<PackedEntry>& entries) {
    std::vector<SizedEntry> sized;
    for (const PackedEntry& entry : entries) {
        sized.push_back({entry.StoredName, static_cast<std::uint32_t>(entry.Data.size())});
    }
    std::string bytes = CombinedHead(sized);
    for (const PackedEntry& entry : entries) bytes += entry.Data;
    return bytes;
}

std::string HiTxtCombined() { return CombinedBytes({{"\\hi.txt", "hi"}}); }
