// The system calls that move data or stage new files, behind a seam so tests
// can make them fail.
#pragma once

#include <sys/types.h>

namespace modBinary {

struct FileIo {
    ssize_t (*ReadAt)(int fd, void* buffer, size_t count, off_t offset);
    ssize_t (*WriteAt)(int fd, const void* buffer, size_t count, off_t offset);
    // splice(2) without flags: one end is a pipe, whose offset is null.
    ssize_t (*Splice)(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count);
    int (*Sync)(int fd);
    // A new unnamed file for writing in the folder, as open() answers.
    int (*OpenUnnamed)(int folderFd);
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
