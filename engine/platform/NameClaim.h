// A claim: a small file of ours that holds a free name where the file
// system can neither rename without replacing nor link (FUSE exFAT, FAT), until
// the staged file is renamed over it. One a kill left is ours to replace; a
// user's file never passes for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

// What a claim holds: no camera, editor or tool writes these bytes, and unlike
// a time or a mode every file system keeps them.
inline constexpr std::string_view ClaimMark = "\x01korvanel claim: a file is being written here\n";

// Whether the folder's file system leaves claims as the only way to take a
// free name without replacing: it refuses to rename without replacing (EINVAL)
// and to link. Asked with an empty file of our own, removed at once; unset
// where the folder would not take one.
std::optional<bool> FolderNeedsClaims(SystemHandle folder);

// Whether Name, standing in the folder as Status says, is a claim a kill left:
// only in a folder that needs claims, and only with the mark.
class LeftClaims {
  public:
    explicit LeftClaims(SystemHandle folder) : folder_(folder) {}
    bool Is(const std::string& name, const FileStatus& status);

  private:
    bool Needed();

    SystemHandle folder_;
    std::optional<bool> needed_;
};

}  // namespace modBinary
