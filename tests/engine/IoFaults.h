// Faults to put in the engine's system-call seam.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <cerrno>
#include <optional>

#include "platform/FileIo.h"

// The calls in force with some of them replaced.
template <typename Change>
modBinary::FileIo ChangedIo(Change change) {
    modBinary::FileIo io = modBinary::CurrentFileIo();
    change(io);
    return io;
}

inline ssize_t DiskFull(int, const void*, size_t, off_t) {
    errno = ENOSPC;
    return -1;
}

inline ssize_t EndsAtOnce(int, void*, size_t, off_t) { return 0; }

// What a kernel or file system without in-kernel copies answers.
inline ssize_t NoKernelCopy(int, off_t*, int, off_t*, size_t) {
    errno = EXDEV;
    return -1;
}

// A file system that keeps no permissions.
inline int NoPermissions(int, mode_t) {
    errno = ENOSYS;
    return -1;
}

// A file system that cannot rename without replacing.
inline int NoRenameFlags(int, const char*, int, const char*) {
    errno = EINVAL;
    return -1;
}

// A file system without hard links, as a FUSE exFAT mount answers.
inline int NoLinks(int, const char*, int, const char*, int) {
    errno = EPERM;
    return -1;
}

// A process that cannot tell which file it runs from.
inline bool NoRunningProgram(modBinary::FileStatus*) { return false; }

// Threads the system starts before it refuses every further one, as a process limit does.
inline int threadsLeft = 0;

inline int StartThreadUnderLimit(pthread_t* thread, void* (*run)(void*), void* argument) {
    if (threadsLeft <= 0) return EAGAIN;
    --threadsLeft;
    return ::pthread_create(thread, nullptr, run, argument);
}

inline int NoUnnamedFiles(int) {
    errno = EOPNOTSUPP;
    return -1;
}

// Stages new files as on a file system without unnamed files, unless they are available.
inline std::optional<modBinary::ScopedFileIo> StagingWith(bool unnamedFiles) {
    if (unnamedFiles) return std::nullopt;
    return std::optional<modBinary::ScopedFileIo>(
        std::in_place, ChangedIo([](modBinary::FileIo& io) { io.OpenUnnamed = NoUnnamedFiles; }));
}
