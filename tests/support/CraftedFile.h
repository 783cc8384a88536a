// Builds combined files by hand, including ones no combine would write: the one
// writer of the format that the engine's and the command line's tests share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct CraftedEntry {
    std::int32_t DataSize;
    std::int32_t DataPosition;
    std::string EntryName;  // exactly 16 bytes
};

// Entries whose data follow one another right after the directory, each name
// cut or space-filled to the 16-byte field.
std::vector<CraftedEntry> EntriesInSequence(
    const std::vector<std::pair<std::string, std::int32_t>>& namesAndSizes);

// The header's TotalLength is the real length unless given.
Bytes CraftCombined(std::int16_t entryCount, const std::vector<CraftedEntry>& entries,
                    const Bytes& data, std::optional<std::int32_t> totalLength = std::nullopt);

// A well-formed file whose entries follow one another after the directory.
Bytes CraftValid(const std::vector<std::pair<std::string, Bytes>>& namedData);
