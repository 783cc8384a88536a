// What an extracted file may never replace: the combined file being read, the
// running program and, where asked, any program; nor anything but a file or a link.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "FileId.h"

namespace modBinary {

class ReplaceGuard {
  public:
    ReplaceGuard(FileId combinedFile, bool keepPrograms);

    // Throws when the entry Name may not replace Existing, which stands at Path.
    void Check(const std::string& name, const std::string& path, const struct stat& existing) const;

  private:
    FileId combinedFile_;
    std::optional<FileId> program_;
    // Without knowing which file is the running program, every program is it.
    bool keepPrograms_;
};

}  // namespace modBinary
