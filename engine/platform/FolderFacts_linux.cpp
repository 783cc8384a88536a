#include <linux/fs.h>

#include "platform/FileSystemTypes_linux.h"
#include "platform/FolderFacts.h"
#include "platform/FolderFileSystem.h"

namespace modBinary {

std::optional<bool> FileSystemFoldsCase(SystemHandle folder) {
    struct statfs info;
    if (CurrentFolderFileSystem().StatFs(folder, &info) != 0) return std::nullopt;
    switch (info.f_type) {
        case Fat:
        case Exfat:
            return true;
        // These fold, if at all, folder by folder, and say so in its flags.
        case Ext4:
        case F2fs:
        case Tmpfs:
        case Btrfs:
        case Xfs: {
            unsigned flags = 0;
            if (CurrentFolderFileSystem().GetFlags(folder, &flags) != 0) return false;
            return (flags & FS_CASEFOLD_FL) != 0;
        }
        default:
            return std::nullopt;
    }
}

bool FileSystemKeepsModes(SystemHandle folder) {
    struct statfs info;
    if (CurrentFolderFileSystem().StatFs(folder, &info) != 0) return true;
    switch (info.f_type) {
        case Fat:
        case Exfat:
        case NtfsOld:
        case Ntfs3:
        case Fuse:
            return false;
        default:
            return true;
    }
}

std::optional<FolderSpace> SpaceOf(SystemHandle folder) {
    struct statvfs info;
    if (CurrentFolderFileSystem().StatVfs(folder, &info) != 0 || info.f_blocks == 0) {
        return std::nullopt;
    }
    const auto block = static_cast<std::int64_t>(info.f_frsize ? info.f_frsize : info.f_bsize);
    if (block <= 0) return std::nullopt;
    return FolderSpace{block, static_cast<std::int64_t>(info.f_bavail)};
}

}  // namespace modBinary
