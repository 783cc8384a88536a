// Combined files built byte by byte, independently of the engine, as test input
// and as the expected output of a combine.
#pragma once

#include <string>
#include <vector>

struct PackedEntry {
    std::string StoredName;  // the 16-byte field before cutting or filling, "\" included
    std::string Data;
};

std::string CombinedBytes(const std::vector<PackedEntry>& entries);

// One file hi.txt holding "hi": 32 bytes.
std::string HiTxtCombined();
