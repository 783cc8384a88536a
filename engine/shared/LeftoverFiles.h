// What a stopped run of ours may leave in a folder it worked in: a temporary
// (".korvanel-<hex>.tmp") between its link and its rename, and a source set aside
// (".korvanel-<hex>.deleting") by a combine --delete. Found as a run starts
// there, removed where provably ours and redundant, and named otherwise.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// Whether the open file's bytes are held elsewhere, in a combined file in view.
using HeldElsewhere = std::function<bool(SystemHandle file, const FileStatus& status)>;

// Removes from the folder each leftover that no program has open: a temporary
// that has not changed for a minute, and a file set aside whose bytes are at
// another name in the folder or held elsewhere. Returns a line for each other
// that no program has open, with what to do.
std::vector<std::string> TidyLeftovers(SystemHandle folder, const std::string& FolderPath,
                                       const HeldElsewhere& heldElsewhere);

}  // namespace modBinary
