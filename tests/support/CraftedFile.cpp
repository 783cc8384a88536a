/*
 * Writes the combined format: a 2-byte entry count, a 4-byte total length, one 24-byte record for
 * each entry, then the data. CraftCombined puts down the values it is given even where they
 * contradict each other, while CraftValid has EntriesInSequence work out matching ones.
 */
#include "CraftedFile.h"

#include <stdexcept>

namespace {

// Lowest byte first: 0x0102 at width 2 comes out as 02 01.
void PutLittleEndian(Bytes& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

}  // namespace

Bytes CraftCombined(std::int16_t entryCount, const std::vector<CraftedEntry>& entries,
                    const Bytes& data, std::optional<std::int32_t> totalLength) {
    Bytes out;
    const std::size_t length = 6 + 24 * entries.size() + data.size();
    PutLittleEndian(out, static_cast<std::uint16_t>(entryCount), 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(totalLength.value_or(length)), 4);
    for (const CraftedEntry& entry : entries) {
        // A name of another length would shift every byte after it and spoil the directory
        // unnoticed.
        if (entry.EntryName.size() != 16) throw std::logic_error("bad fixture name");
        PutLittleEndian(out, static_cast<std::uint32_t>(entry.DataSize), 4);
        PutLittleEndian(out, static_cast<std::uint32_t>(entry.DataPosition), 4);
        out.insert(out.end(), entry.EntryName.begin(), entry.EntryName.end());
    }
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<CraftedEntry> EntriesInSequence(
    const std::vector<std::pair<std::string, std::int32_t>>& namesAndSizes) {
    std::vector<CraftedEntry> entries;
    // Positions count from 1: with one entry, header and directory fill 30 bytes, so its data
    // begins at 31.
    auto position = static_cast<std::int32_t>(6 + 24 * namesAndSizes.size() + 1);
    for (const auto& [name, size] : namesAndSizes) {
        std::string field = name.substr(0, 16);
        // "\hi.txt" has 7 characters and gets 9 spaces.
        field.resize(16, ' ');
        entries.push_back({size, position, field});
        position += size;
    }
    return entries;
}

Bytes CraftValid(const std::vector<std::pair<std::string, Bytes>>& namedData) {
    std::vector<std::pair<std::string, std::int32_t>> namesAndSizes;
    Bytes data;
    for (const auto& [name, bytes] : namedData) {
        namesAndSizes.push_back({"\\" + name, static_cast<std::int32_t>(bytes.size())});
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    return CraftCombined(static_cast<std::int16_t>(namedData.size()),
                         EntriesInSequence(namesAndSizes), data);
}
