// Combined files built byte by byte, independently of the engine, as test input
// and as the expected output of a combine, by the writer the engine's tests use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackedEntry {
    std::string StoredName;  // the 16-byte field before cutting or filling, "\" included
    std::string Data;
};

std::string CombinedBytes(const std::vector<PackedEntry>& entries);

struct SizedEntry {
    std::string StoredName;
    std::uint32_t DataSize;
};

// The header and directory alone, for a file whose data a test makes sparse.
std::string CombinedHead(const std::vector<SizedEntry>& entries);

// One file hi.txt holding "hi": 32 bytes.
std::string HiTxtCombined();
