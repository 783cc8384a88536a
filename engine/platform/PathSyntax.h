// How the system writes a path: what separates its parts, and where its root ends.
#pragma once

#include <cstddef>
#include <string_view>

namespace modBinary {

// What the engine joins a folder and a name with, as the user writes paths here.
extern const char PathSeparator;

bool IsPathSeparator(char c);

// The length of the root a path starts from ("/" here; "C:\", "C:" and
// "\\server\share\" on Windows), or 0 for a path relative to the current folder.
std::size_t RootLength(std::string_view path);

}  // namespace modBinary
