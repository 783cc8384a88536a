// Builds combined files by hand, including ones no combine would write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TestFolder.h"

struct CraftedEntry {
    std::int32_t DataSize;
    std::int32_t DataPosition;
    std::string EntryName;  // exactly 16 bytes
};

// The header's TotalLength is the real length unless given.
Bytes CraftCombined(std::int16_t entryCount, const std::vector<CraftedEntry>& entries,
                    const Bytes& data, std::optional<std::int32_t> totalLength = std::nullopt);

// A well-formed file whose entries follow one another after the directory.
Bytes CraftValid(const std::vector<std::pair<std::string, Bytes>>& namedData);
