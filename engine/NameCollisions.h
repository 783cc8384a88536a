// Which entries would be extracted under one name, so that only the last survives.
#pragma once

#include <optional>
#include <vector>

#include "EntryName.h"
#include "FileId.h"
#include "modBinary.h"

namespace modBinary {

// Files[i] is entry i's file where known; entries of one known file never collide.
std::vector<NameCollision> CollisionsAmong(const std::vector<EntryNameField>& names,
                                           const std::vector<std::optional<FileId>>& files);

}  // namespace modBinary
