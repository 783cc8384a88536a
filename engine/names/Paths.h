// Joining and splitting the paths the user gives us.
#pragma once

#include <string>

namespace modBinary {

// One separator between folder and name; a folder that already ends in one gets no second.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path of a listed file: its folder joined with its stored name, less the leading "\".
std::string SourcePath(const std::string& folder, const std::string& storedName);

// A path's folder ("." when it has none) and its last component.
struct SplitPath {
    std::string Folder;
    std::string Name;
};
SplitPath SplitLast(const std::string& path);

// The path a chain of symbolic links ends at (the path itself when it is none).
std::string FollowLinks(const std::string& path);

}  // namespace modBinary
