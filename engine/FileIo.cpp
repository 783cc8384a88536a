/*
 * Keeps one process-wide table of function pointers, filled with the system's own calls on first
 * use and handed out by reference, so an assignment through it changes what later callers get.
 */
#include "FileIo.h"

#include <fcntl.h>
#include <unistd.h>

namespace modBinary {
namespace {

ssize_t SystemSplice(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count) {
    return ::splice(from, fromOffset, to, toOffset, count, 0);
}

int SystemOpenUnnamed(int folderFd) {
    return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

}  // namespace

FileIo& CurrentFileIo() {
    static FileIo io{::pread, ::pwrite, SystemSplice, ::fsync, SystemOpenUnnamed};
    return io;
}

}  // namespace modBinary
