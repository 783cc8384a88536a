// What an extracted file may never replace: the combined file being read, the
// running program, the files named as the program's own and, where asked, any
// program; nor anything but a file or a link. Nor, where the user is asked
// first, a file programs read when they start; nor, in the program's own
// folder, may it take a name the program reads there.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "extract/ProgramFiles.h"
#include "modBinary.h"

namespace modBinary {

class ReplaceGuard {
  public:
    // FolderFd is the destination's, open.
    ReplaceGuard(FileId combinedFile, SystemHandle folder, const ExtractOptions& options);

    // Throws when the entry Name may not stand in that folder at all.
    void CheckName(const std::string& name, const std::string& DestFolder) const;

    // Whether the entry Name may be written where Replaces says whether a file
    // stands: false when it is to be left out, with the file at its name as it
    // was. Throws when it is refused.
    bool MayWrite(const std::string& name, const std::string& path, bool replaces) const;

    // Throws when the entry Name may not replace Existing, which stands at Path.
    void Check(const std::string& name, const std::string& path, const FileStatus& existing) const;

  private:
    bool Agreed(const std::string& name) const;

    FileId combinedFile_;
    std::optional<FileId> program_;
    // What stands at each own file's path, not following a link: a link there is guarded too.
    std::set<FileId> ownFiles_;
    std::vector<std::string> ownNames_;
    bool programFolder_;
    // Set where programs are kept. Without knowing which file is the running
    // program, every program is it.
    std::optional<ProgramFiles> programs_;
    std::optional<StartupFileGuard> startupFiles_;
    bool inHomeFolder_;
};

}  // namespace modBinary
