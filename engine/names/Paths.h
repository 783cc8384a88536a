// Joining and splitting the paths the user gives us.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// A path's folder ("." when it has none) and its last component.
struct SplitPath {
    std::string Folder;
    std::string Name;
};
SplitPath SplitLast(const std::string& path);

// The path a chain of symbolic links ends at (the path itself when it is none).
std::string FollowLinks(const std::string& path);

}  // namespace modBinary
