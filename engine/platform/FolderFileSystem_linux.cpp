#include "platform/FolderFileSystem.h"

#include <linux/fs.h>
#include <sys/ioctl.h>

namespace modBinary {
namespace {

int SystemGetFlags(int folderFd, unsigned* flags) {
    return ::ioctl(folderFd, FS_IOC_GETFLAGS, flags);
}

}  // namespace

FolderFileSystem& CurrentFolderFileSystem() {
    static FolderFileSystem calls{::fstatfs, ::fstatvfs, SystemGetFlags};
    return calls;
}

}  // namespace modBinary
