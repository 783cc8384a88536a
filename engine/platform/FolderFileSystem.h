// What the file system of a destination folder says of itself, behind a seam
// so that tests can stand in for a stick's.
#pragma once

#include <linux/fiemap.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include <string>

namespace modBinary {

struct FolderFileSystem {
    int (*StatFs)(int folderFd, struct statfs* info);
    int (*StatVfs)(int folderFd, struct statvfs* info);
    // ioctl(2) FS_IOC_GETFLAGS: the folder's inode flags.
    int (*GetFlags)(int folderFd, unsigned* flags);
    // The options the folder's file system is mounted with, as the mount table
    // gives them after its type and source ("rw,compress=zstd:3,..."); empty
    // where they cannot be found.
    std::string (*MountOptions)(int folderFd);
    // ioctl(2) FS_IOC_FIEMAP: where a file's bytes lie, and which are shared.
    int (*FileExtents)(int fd, struct fiemap* extents);
};

// The calls in force; the system's own unless a test replaced them.
FolderFileSystem& CurrentFolderFileSystem();

// Replaces the calls for the lifetime of the object.
class ScopedFolderFileSystem {
  public:
    explicit ScopedFolderFileSystem(const FolderFileSystem& replacement)
        : saved_(CurrentFolderFileSystem()) {
        CurrentFolderFileSystem() = replacement;
    }
    ~ScopedFolderFileSystem() { CurrentFolderFileSystem() = saved_; }
    ScopedFolderFileSystem(const ScopedFolderFileSystem&) = delete;
    ScopedFolderFileSystem& operator=(const ScopedFolderFileSystem&) = delete;

  private:
    FolderFileSystem saved_;
};

}  // namespace modBinary
