// Which entries would be extracted under one name, so that only the last survives.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "EntryName.h"
#include "FileId.h"
#include "modBinary.h"

namespace modBinary {

// Entries of one known file never collide; FileOf(i) tells entry i's file where
// known, and is asked only of entries whose names collide.
std::vector<NameCollision> CollisionsAmong(
    const std::vector<EntryNameField>& names,
    const std::function<std::optional<FileId>(std::size_t)>& fileOf);

}  // namespace modBinary
