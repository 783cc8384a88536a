// Files whose size says nothing of what reading them gives, such as those of
// /proc and /sys: the kernel makes their bytes up when they are read.
#pragma once

#include <map>
#include <string>

#include "modBinary.h"

namespace modBinary {

// Whether files lie on a file system of such files, asked once per folder.
class PseudoFileSystems {
  public:
    // AtName is what stands at Path in the folder, not following a link.
    bool Holds(SystemHandle folderHandle, const FileId& folder, const FileStatus& atName,
               const std::string& path);

  private:
    std::map<FileId, bool> folders_;
};

// Whether a file whose reads gave another size than Planned is one of them:
// it still has the size and change time it was planned with, so nothing
// changed it.
bool SizeUntold(SystemHandle file, const FileStatus& planned);

// "Cannot combine <path>: its size is not known in advance (...)."
[[noreturn]] void ThrowSizeUntold(const std::string& path);

}  // namespace modBinary
