/*
 * Fills the table of calls with the system's own. The mount options take two steps through /proc:
 * the open folder's descriptor gives a mount number, and that number picks the line of the mount
 * table.
 */
#include "platform/FolderFileSystem.h"

#include <linux/fs.h>
#include <sys/ioctl.h>

#include <fstream>
#include <sstream>

namespace modBinary {
namespace {

int SystemGetFlags(int folderFd, unsigned* flags) {
    return ::ioctl(folderFd, FS_IOC_GETFLAGS, flags);
}

// The number of the mount that holds an open file, as /proc tells it.
std::string MountNumberOf(int fd) {
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    for (std::string line; std::getline(info, line);) {
        // The text after "mnt_id:" starts with blanks, which stol skips: "mnt_id:\t29" gives "29",
        // fit to compare with the table's first field.
        if (line.starts_with("mnt_id:")) return std::to_string(std::stol(line.substr(7)));
    }
    return {};
}

// A line of /proc/self/mountinfo: its number first, its super options last.
std::string SystemMountOptions(int folderFd) {
    const std::string number = MountNumberOf(folderFd);
    if (number.empty()) return {};
    std::ifstream table("/proc/self/mountinfo");
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string field;
        if (!(fields >> field) || field != number) continue;
        // The number of optional fields before the lone "-" varies, so the type, source and
        // options are found by that mark, not by counting.
        while (fields >> field && field != "-") {
        }
        std::string type, source, options;
        fields >> type >> source >> options;
        return options;
    }
    return {};
}

int SystemFileExtents(int fd, struct fiemap* extents) {
    return ::ioctl(fd, FS_IOC_FIEMAP, extents);
}

}  // namespace

FolderFileSystem& CurrentFolderFileSystem() {
    static FolderFileSystem calls{::fstatfs, ::fstatvfs, SystemGetFlags, SystemMountOptions,
                                  SystemFileExtents};
    return calls;
}

}  // namespace modBinary
