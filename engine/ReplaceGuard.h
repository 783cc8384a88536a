// What an extracted file may never replace: the combined file being read, the
// running program, the files named as the program's own and, where asked, any
// program; nor anything but a file or a link.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FileId.h"

namespace modBinary {

class ReplaceGuard {
  public:
    ReplaceGuard(FileId combinedFile, bool keepPrograms, const std::vector<std::string>& ownFiles);

    // Throws when the entry Name may not replace Existing, which stands at Path.
    void Check(const std::string& name, const std::string& path, const struct stat& existing) const;

  private:
    FileId combinedFile_;
    std::optional<FileId> program_;
    // What stands at each own file's path, not following a link: a link there is guarded too.
    std::set<FileId> ownFiles_;
    // Without knowing which file is the running program, every program is it.
    bool keepPrograms_;
};

}  // namespace modBinary
