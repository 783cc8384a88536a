// A new file that is written under a temporary name in its final folder and
// only then renamed over its final name, so no half-written file ever stands there.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "FileDescriptor.h"

namespace modBinary {

class StagedFile {
  public:
    // FolderFd must stay open for the object's lifetime. Without a mode the
    // file gets the permissions any new file gets.
    StagedFile(int folderFd, std::string finalName, std::string finalPath,
               std::optional<mode_t> mode);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    int Fd() const { return fd_.Get(); }
    const std::string& FinalPath() const { return finalPath_; }

    // Durable: the data reaches the disk before the rename, and the folder after it.
    void Commit(bool durable);

  private:
    int folderFd_;
    std::string finalName_;
    std::string finalPath_;
    std::string temporaryName_;
    FileDescriptor fd_;
    bool committed_ = false;
};

}  // namespace modBinary
