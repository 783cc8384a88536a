/*
 * Turns names and contents into the bytes of a combined file by way of the crafted-file writer.
 * CombinedBytes derives the sizes, lets CombinedHead write header and directory, then appends the
 * data in the same order.
 */
#include "CombinedBytes.h"

#include "CraftedFile.h"

std::string CombinedHead(const std::vector<SizedEntry>& entries) {
    std::vector<std::pair<std::string, std::int32_t>> namesAndSizes;
    // Header and directory come first: two entries make 6 + 48 = 54 bytes before any data.
    std::int64_t total = 6 + 24 * static_cast<std::int64_t>(entries.size());
    for (const SizedEntry& entry : entries) {
        namesAndSizes.push_back({entry.StoredName, static_cast<std::int32_t>(entry.DataSize)});
        total += entry.DataSize;
    }
    // The data is left empty while the total still counts it, so the head fits a file whose data
    // is added later.
    const Bytes head =
        CraftCombined(static_cast<std::int16_t>(entries.size()), EntriesInSequence(namesAndSizes),
                      {}, static_cast<std::int32_t>(total));
    return std::string(head.begin(), head.end());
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
