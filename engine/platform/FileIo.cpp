#include "platform/FileIo.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstring>

namespace modBinary {
namespace {

ssize_t SystemSplice(int from, off_t* fromOffset, int to, off_t* toOffset, size_t count) {
    return ::splice(from, fromOffset, to, toOffset, count, 0);
}

int SystemStartWriteback(int fd) { return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

int SystemOpenUnnamed(int folderFd) {
    return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int SystemRenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
    return ::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE);
}

int SystemExchangeNames(int folderFd, const char* one, const char* other) {
    return ::renameat2(folderFd, one, folderFd, other, RENAME_EXCHANGE);
}

// /proc may be missing (a private mount namespace, a chroot); the kernel's
// record of the path it ran, then the name we were started by, still tell.
bool SystemFindRunningProgram(struct stat* info) {
    if (::stat("/proc/self/exe", info) == 0) return true;
    const auto* executed = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (executed && ::stat(executed, info) == 0) return true;
    const char* invoked = program_invocation_name;
    return invoked && std::strchr(invoked, '/') && ::stat(invoked, info) == 0;
}

// A lease's holder hears of a writer by SIGIO, whose default ends the process:
// this one sends a signal that by default does nothing, and then none at all.
int SystemSetReadLease(int fd) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return -1;
    return ::fcntl(fd, F_SETOWN, 0);
}

int SystemStartThread(pthread_t* thread, void* (*run)(void*), void* argument) {
    return ::pthread_create(thread, nullptr, run, argument);
}

}  // namespace

FileIo& CurrentFileIo() {
    static FileIo io{::pread,
                     ::pwrite,
                     SystemSplice,
                     ::fsync,
                     SystemStartWriteback,
                     ::syncfs,
                     SystemOpenUnnamed,
                     SystemRenameNoReplace,
                     SystemExchangeNames,
                     ::linkat,
                     ::unlinkat,
                     SystemSetReadLease,
                     ::fchmod,
                     ::futimens,
                     SystemFindRunningProgram,
                     SystemStartThread};
    return io;
}

}  // namespace modBinary
