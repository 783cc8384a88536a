// Which entries would be extracted under one name, so that only the last survives.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "format/EntryName.h"
#include "modBinary.h"

namespace modBinary {

// The groups in order of their first entry; the same file listed twice is no collision.
std::vector<NameCollision> FindNameCollisions(const std::vector<std::string>& FilePaths,
                                              const std::vector<std::string>& FileNames);

// The indexes of names that are one name once letter case is folded, each group
// in order and the groups in order of their first; names that would not extract are in none.
std::vector<std::vector<std::size_t>> FoldedNameGroups(const std::vector<EntryNameField>& names);

// Entries of one known file never collide; FileOf(i) tells entry i's file where
// known, and is asked only of entries whose names collide.
std::vector<NameCollision> CollisionsAmong(
    const std::vector<EntryNameField>& names,
    const std::function<std::optional<FileId>(std::size_t)>& fileOf);

}  // namespace modBinary
