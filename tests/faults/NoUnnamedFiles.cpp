// Preloaded into korvanel-cli to stand for a file system without unnamed files
// (NFS, FAT, CIFS): an O_TMPFILE open fails as theirs do, every other open is
// passed to the kernel unchanged, so a tracer sees the same calls.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

namespace {

int OpenAt(int folderFd, const char* path, int flags, va_list rest) {
    // The mode is there only when the flags ask for one.
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(rest, mode_t) : 0;
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_openat, folderFd, path, flags, mode));
}

}  // namespace

extern "C" int openat(int folderFd, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const int fd = OpenAt(folderFd, path, flags, rest);
    va_end(rest);
    return fd;
}

// The name a build with 64-bit file offsets calls.
extern "C" int openat64(int folderFd, const char* path, int flags, ...)
    __attribute__((alias("openat")));
