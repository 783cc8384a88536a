// The system calls that move data, stage new files, give files up or start
// threads, behind a seam so tests can make them fail or race them.
#pragma once

#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace modBinary {

struct FileIo {
    ssize_t (*ReadAt)(int fd, void* buffer, size_t count, off_t offset);
    ssize_t (*WriteAt)(int fd, const void* buffer, size_t count, off_t offset);
    // splice(2) without flags: one end is a pipe, whose offset is null.
    ssize_t (*Splice)(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count);
    int (*Sync)(int fd);
    // sync_file_range(2) over the whole file, SYNC_FILE_RANGE_WRITE: starts
    // writing its pages out and returns without waiting. Flushes nothing.
    int (*StartWriteback)(int fd);
    // syncfs(2): flushes every file of the file system that holds Fd.
    int (*SyncFileSystem)(int fd);
    // A new unnamed file for writing in the folder, as open() answers.
    int (*OpenUnnamed)(int folderFd);
    // renameat2(2) with RENAME_NOREPLACE.
    int (*RenameNoReplace)(int fromFolderFd, const char* from, int toFolderFd, const char* to);
    // renameat2(2) with RENAME_EXCHANGE.
    int (*ExchangeNames)(int folderFd, const char* one, const char* other);
    int (*LinkAt)(int fromFolderFd, const char* from, int toFolderFd, const char* to, int flags);
    int (*UnlinkAt)(int folderFd, const char* name, int flags);
    // fcntl(2) F_SETLEASE F_RDLCK, with no signal to the process when it breaks.
    int (*SetReadLease)(int fd);
    int (*SetMode)(int fd, mode_t mode);
    // futimens(2): the access and modification times.
    int (*SetTimes)(int fd, const struct timespec times[2]);
    // Fills in the running program's file; false when it cannot be found.
    bool (*FindRunningProgram)(struct stat* info);
    // pthread_create(3) with default attributes.
    int (*StartThread)(pthread_t* thread, void* (*run)(void*), void* argument);
};

// The calls in force; the system's own unless a test replaced them.
FileIo& CurrentFileIo();

// Replaces the calls for the lifetime of the object.
class ScopedFileIo {
  public:
    explicit ScopedFileIo(const FileIo& replacement) : saved_(CurrentFileIo()) {
        CurrentFileIo() = replacement;
    }
    ~ScopedFileIo() { CurrentFileIo() = saved_; }
    ScopedFileIo(const ScopedFileIo&) = delete;
    ScopedFileIo& operator=(const ScopedFileIo&) = delete;

  private:
    FileIo saved_;
};

}  // namespace modBinary
