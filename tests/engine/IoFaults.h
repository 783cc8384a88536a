// Faults to put in the engine's system-call seam.
#pragma once

#include <pthread.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/FileIo.h"

// The calls in force with some of them replaced.
template <typename Change>
modBinary::FileIo ChangedIo(Change change) {
    modBinary::FileIo io = modBinary::CurrentFileIo();
    change(io);
    return io;
}

// In the seam's own words, so that they stand in on every system.
using modBinary::SystemHandle;

inline std::int64_t DiskFull(SystemHandle, const void*, std::size_t, std::int64_t) {
    errno = ENOSPC;
    return -1;
}

inline std::int64_t EndsAtOnce(SystemHandle, void*, std::size_t, std::int64_t) { return 0; }

// What a kernel or file system without in-kernel copies answers.
inline std::int64_t NoKernelCopy(SystemHandle, std::int64_t*, SystemHandle, std::int64_t*,
                                 std::size_t) {
    errno = EXDEV;
    return -1;
}

// A file system that keeps no permissions.
inline int NoPermissions(SystemHandle, std::uint32_t) {
    errno = ENOSYS;
    return -1;
}

// A file system that cannot rename without replacing.
inline int NoRenameFlags(SystemHandle, const char*, SystemHandle, const char*) {
    errno = EINVAL;
    return -1;
}

// A file system without hard links, as a FUSE exFAT mount answers.
inline int NoLinks(SystemHandle, const char*, SystemHandle, const char*, int) {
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

inline SystemHandle NoUnnamedFiles(SystemHandle) {
    errno = EOPNOTSUPP;
    return modBinary::FileHandle::Invalid();
}

// Stages new files as on a file system without unnamed files, unless they are available.
inline std::optional<modBinary::ScopedFileIo> StagingWith(bool unnamedFiles) {
    if (unnamedFiles) return std::nullopt;
    return std::optional<modBinary::ScopedFileIo>(
        std::in_place, ChangedIo([](modBinary::FileIo& io) { io.OpenUnnamed = NoUnnamedFiles; }));
}
