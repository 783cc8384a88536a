// Joining and splitting the paths the user gives us.
#pragma once

#include <string>

namespace modBinary {

// One separator between folder and name; a folder that already ends in one gets no second.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path a chain of symbolic links ends at (the path itself when it is none).
std::string FollowLinks(const std::string& path);

}  // namespace modBinary
