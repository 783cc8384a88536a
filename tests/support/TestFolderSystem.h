// What TestFolder asks of the system: a fresh folder, and what a path holds.
#pragma once

#include <string>

#include "TestFolder.h"

// A new folder of a random name inside Parent.
fs::path MakeFreshFolder(const fs::path& parent);

// Its type, permissions, size and content (small files) or identity and time
// (large ones): two descriptions differ when anything about it changed.
std::string Describe(const fs::path& path);
