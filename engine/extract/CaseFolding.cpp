#include "extract/CaseFolding.h"

#include <linux/fs.h>
#include <linux/magic.h>

#include <optional>

#include "extract/ProbeFile.h"
#include "platform/FolderFileSystem.h"

namespace modBinary {
namespace {

// Nothing when the file system cannot say for itself.
std::optional<bool> FileSystemFolds(int folderFd) {
    struct statfs info;
    if (CurrentFolderFileSystem().StatFs(folderFd, &info) != 0) return std::nullopt;
    switch (static_cast<unsigned long>(info.f_type)) {
        case MSDOS_SUPER_MAGIC:
        case EXFAT_SUPER_MAGIC:
            return true;
        // These fold, if at all, folder by folder, and say so in its flags.
        case EXT4_SUPER_MAGIC:
        case F2FS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case XFS_SUPER_MAGIC: {
            unsigned flags = 0;
            if (CurrentFolderFileSystem().GetFlags(folderFd, &flags) != 0) return false;
            return (flags & FS_CASEFOLD_FL) != 0;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

bool FoldsCase(int folderFd) {
    if (const auto answer = FileSystemFolds(folderFd)) return *answer;
    return ProbeFile(folderFd).FoundUnderCapitals().value_or(true);
}

}  // namespace modBinary
