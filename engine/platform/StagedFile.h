// A new file that is written, unnamed or under a temporary name, in its final
// folder and named only once complete, so no half-written file ever stands there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "modBinary.h"

namespace modBinary {

// The permission bits a file keeps from the one it replaces: the user's own
// file's, less the set-id bits, which were granted to other content; none
// from another user's file, which may have been planted with write bits for
// all, so the new one gets a new file's mode.
std::optional<std::uint32_t> ModeKeptFrom(const FileStatus& replaced);

class StagedFile {
  public:
    // Folder must stay open for the object's lifetime.
    StagedFile(SystemHandle folder, std::string finalName, std::string finalPath);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    SystemHandle Fd() const { return fd_.Get(); }
    const std::string& FinalPath() const { return finalPath_; }

    // Takes the final name if nothing stands there; false when it is taken.
    // Never replaces anything, so no data can be lost; durable, the data reaches
    // the disk before it takes the name, and the folder after.
    bool TakeFreeName(bool durable);

    // Puts the file in place of whatever stands at the final name, with the
    // given permission bits, or a new file's when none are given. Durable: the
    // data reaches the disk before it takes the name, and the folder after.
    void ReplaceExisting(std::optional<std::uint32_t> mode, bool durable);

    // As ReplaceExisting, but only while Planned stands at the final name, or
    // nothing does; false, with everything left as it was, when another file does.
    bool ReplaceIfStill(const FileId& planned, std::optional<std::uint32_t> mode, bool durable);

  private:
    void CreateNamed();
    void RemoveTemporaryName();
    bool LinkUnnamedAs(const std::string& name);
    bool RenameTemporaryWithoutReplacing();
    bool RenameOverClaim();
    bool ReplaceLeftClaim(bool durable);
    void LinkUnderTemporaryName();
    void StageUnderTemporaryName(std::optional<std::uint32_t> mode, bool durable);
    bool ExchangeIfStill(const FileId& planned);
    bool RenameIfStill(const FileId& planned);
    void RemoveReplaced();
    void SwapBack();
    // Where the other file could not go back, it stays under our temporary name,
    // never to be removed as ours.
    [[noreturn]] void KeepTheOtherFile();
    void Commit(bool durable);
    void SetMode(std::uint32_t mode);
    void GiveNamedFileItsMode(std::optional<std::uint32_t> mode);
    void CloseAfterNaming();
    void SyncData() const;
    void SyncFolder() const;

    SystemHandle folderFd_;
    std::string finalName_;
    std::string finalPath_;
    std::string temporaryName_;  // empty while the file has no name
    bool createdNamed_ = false;
    FileHandle fd_;
    bool committed_ = false;
};

}  // namespace modBinary
