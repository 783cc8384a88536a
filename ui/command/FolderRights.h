// Whether the user may make files in a folder, as the system decides it.
#pragma once

#include <string>

// True only when the system refuses it: for the user's rights, or a read-only volume.
bool RefusesWriting(const std::string& folder);
