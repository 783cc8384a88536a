// Joining and splitting the paths the user gives us.
#pragma once

#include <string>

#include "modBinary.h"

namespace modBinary {

// The path a chain of symbolic links ends at (the path itself when it is none).
std::string FollowLinks(const std::string& path);

}  // namespace modBinary
