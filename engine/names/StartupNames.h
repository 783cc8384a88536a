// Names that programs read when they start: a combined file comes from
// strangers, and none of its entries may become code or settings that run at
// the next start without the user's word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modBinary {

// Why a program must not find a file of this name in its own folder, where Qt
// reads its configuration, the system's loader may find libraries and the user
// sees no hidden file; empty when it may. OwnNames are the program's own files
// there (its guide, its other programs), whose names no entry may take either.
std::string WhyProgramFolderRefuses(std::string_view name,
                                    const std::vector<std::string>& OwnNames);

// A hidden file (its name starts with "."), or one named as a shell's or a
// desktop's startup file: what a shell, a login or a desktop reads or runs.
bool IsStartupFileName(std::string_view name);

// The same name to a folder that ignores letter case and to Windows, which
// drops a name's trailing dots and spaces.
std::string ComparableName(std::string_view name);

}  // namespace modBinary
