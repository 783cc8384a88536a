// Every call the engine makes to the system, in one table: the system's own
// unless a test has replaced some, to make them fail or race them. The words
// are the same on every system; each system has a file of its own that fills
// the table (FileIo_posix.cpp here). A call that fails returns -1, or an
// invalid handle, with errno set to why, as POSIX calls do; where a system has
// no such call it fails with ENOSYS, and the engine takes the way it has
// without it.
#pragma once

#include <pthread.h>

#include <time.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modBinary.h"

namespace modBinary {

// How a file is opened to be read: ReadOpen::NoFollow | ReadOpen::NoWait, or 0.
struct ReadOpen {
    enum : unsigned {
        NoFollow = 1,  // a link at the name fails with ELOOP
        NoWait = 2,    // a FIFO or a device opens at once, never blocking
    };
};

struct FileIo {
    // Moving bytes.
    std::int64_t (*ReadAt)(SystemHandle file, void* buffer, std::size_t count, std::int64_t offset);
    std::int64_t (*WriteAt)(SystemHandle file, const void* buffer, std::size_t count,
                            std::int64_t offset);
    // At the current position of a pipe, terminal or file.
    std::int64_t (*Write)(SystemHandle stream, const void* buffer, std::size_t count);
    // The kernel's copy between a file and a pipe, whose offset is null (splice(2)).
    std::int64_t (*Splice)(SystemHandle from, std::int64_t* fromOffset, SystemHandle to,
                           std::int64_t* toOffset, std::size_t count);
    int (*OpenPipe)(SystemHandle ends[2]);
    // Asks the pipe to hold Capacity bytes; returns what it holds now.
    std::int64_t (*ResizePipe)(SystemHandle pipe, std::int64_t capacity);
    int (*Sync)(SystemHandle file);
    // Starts writing Count bytes of the file from Offset out (all from there
    // when Count is 0) and returns without waiting. Flushes nothing.
    int (*StartWriteback)(SystemHandle file, std::int64_t offset, std::int64_t count);
    // Flushes every file of the file system that holds File.
    int (*SyncFileSystem)(SystemHandle file);
    int (*Close)(SystemHandle handle);

    // Opening.
    SystemHandle (*OpenFolder)(const char* path);
    SystemHandle (*OpenToRead)(SystemHandle folder, const char* name, unsigned flags);
    SystemHandle (*OpenPathToRead)(const char* path, unsigned flags);
    // A file opened with NoWait that turned out to be a file: its reads wait again.
    int (*MakeBlocking)(SystemHandle file);
    // A new unnamed file for writing in the folder.
    SystemHandle (*OpenUnnamed)(SystemHandle folder);
    // A new file of that name, for writing; fails with EEXIST when the name is taken.
    SystemHandle (*CreateNew)(SystemHandle folder, const char* name, std::uint32_t permissions);

    // Looking at files and folders.
    int (*StatusOf)(SystemHandle file, FileStatus* status);
    int (*StatusAt)(SystemHandle folder, const char* name, bool followLinks, FileStatus* status);
    int (*StatusOfPath)(const char* path, bool followLinks, FileStatus* status);
    // Every name in the folder but "." and "..".
    int (*ListNames)(SystemHandle folder, std::vector<std::string>* names);
    // The path a symbolic link holds, at most Size bytes; returns its length.
    std::int64_t (*ReadLink)(const char* path, char* target, std::size_t size);

    // Names.
    int (*Rename)(SystemHandle fromFolder, const char* from, SystemHandle toFolder, const char* to);
    // Fails with EEXIST where the name is taken, EINVAL where the file system cannot.
    int (*RenameNoReplace)(SystemHandle fromFolder, const char* from, SystemHandle toFolder,
                           const char* to);
    int (*ExchangeNames)(SystemHandle folder, const char* one, const char* other);
    // Another name for a file (linkat(2), its flags); never replaces.
    int (*LinkAt)(SystemHandle fromFolder, const char* from, SystemHandle toFolder, const char* to,
                  int flags);
    // unlinkat(2), its flags.
    int (*UnlinkAt)(SystemHandle folder, const char* name, int flags);

    // Attributes.
    // Tells, by a lease, whether anyone opens the file for writing while it is held.
    int (*SetReadLease)(SystemHandle file);
    // Whether the lease is still whole: 1, or 0 once a writer broke it.
    int (*ReadLeaseHeld)(SystemHandle file);
    // A write lease, granted only while no one else has the file open at all;
    // fails with EAGAIN while someone does. Held until the file is closed.
    int (*SetWriteLease)(SystemHandle file);
    int (*SetMode)(SystemHandle file, std::uint32_t permissions);
    // The access and modification times.
    int (*SetTimes)(SystemHandle file, const struct timespec times[2]);
    // The permission bits a new file is made without.
    std::uint32_t (*CreationMask)();
    std::uint32_t (*CurrentUser)();

    // The process.
    // Fills in the running program's file; false when it cannot be found.
    bool (*FindRunningProgram)(FileStatus* status);
    // pthread_create(3) with default attributes.
    int (*StartThread)(pthread_t* thread, void* (*run)(void*), void* argument);
    int (*JoinThread)(pthread_t thread);
    // The most files the process may have open at once; 0 when there is no such limit.
    std::size_t (*OpenFileLimit)();
    // How many of the handles below Limit are open.
    std::size_t (*OpenHandlesBelow)(std::size_t limit);
    // Makes the table of open files hold Count at once from now on.
    void (*GrowHandleTable)(std::size_t count);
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
