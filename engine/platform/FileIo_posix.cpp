#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#ifdef HAVE_GETAUXVAL
#include <sys/auxv.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/FileIo.h"
#include "platform/PosixStatus.h"

namespace modBinary {
namespace {

FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::File;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISLNK(mode)) return FileKind::Link;
    if (S_ISFIFO(mode)) return FileKind::Fifo;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    return FileKind::Other;
}

FileTime TimeOf(const struct timespec& time) { return {time.tv_sec, time.tv_nsec}; }

int Status(int result, const struct stat& info, FileStatus* status) {
    if (result == 0) *status = StatusFromStat(info);
    return result;
}

int SystemStatusOf(int fd, FileStatus* status) {
    struct stat info;
    return Status(::fstat(fd, &info), info, status);
}

int SystemStatusAt(int folderFd, const char* name, bool followLinks, FileStatus* status) {
    struct stat info;
    return Status(::fstatat(folderFd, name, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW), info,
                  status);
}

int SystemStatusOfPath(const char* path, bool followLinks, FileStatus* status) {
    struct stat info;
    return Status(followLinks ? ::stat(path, &info) : ::lstat(path, &info), info, status);
}

std::int64_t SystemWrite(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}

// Where a call is missing, each answers as the engine's way round it expects.
[[maybe_unused]] int Missing(int error) {
    errno = error;
    return -1;
}

std::int64_t SystemSplice(int from, std::int64_t* fromOffset, int to, std::int64_t* toOffset,
                          std::size_t count) {
#ifdef HAVE_SPLICE
    static_assert(sizeof(off_t) == sizeof(std::int64_t));
    return ::splice(from, reinterpret_cast<off_t*>(fromOffset), to,
                    reinterpret_cast<off_t*>(toOffset), count, 0);
#else
    (void)from, (void)fromOffset, (void)to, (void)toOffset, (void)count;
    return Missing(ENOSYS);
#endif
}

int SystemOpenPipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC); }

// POSIX promises a pipe this large.
constexpr std::int64_t SmallestPipe = 4096;

std::int64_t SystemResizePipe(int pipe, std::int64_t capacity) {
#ifdef HAVE_PIPE_SIZE
    if (::fcntl(pipe, F_SETPIPE_SZ, static_cast<int>(capacity)) >= capacity) return capacity;
    return ::fcntl(pipe, F_GETPIPE_SZ);
#else
    (void)pipe, (void)capacity;
    return SmallestPipe;
#endif
}

// Only a hint: without it the flush that follows does all the work.
int SystemStartWriteback(int fd, std::int64_t offset, std::int64_t count) {
#ifdef HAVE_SYNC_FILE_RANGE
    return ::sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)count;
    return 0;
#endif
}

// Without a flush of one file system, a flush of all of them keeps the same promise.
int SystemSyncFileSystem(int fd) {
#ifdef HAVE_SYNCFS
    return ::syncfs(fd);
#else
    (void)fd;
    ::sync();
    return 0;
#endif
}

int SystemOpenFolder(const char* path) { return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int ReadFlags(unsigned flags) {
    return O_RDONLY | O_CLOEXEC | O_NOCTTY | ((flags & ReadOpen::NoFollow) ? O_NOFOLLOW : 0) |
           ((flags & ReadOpen::NoWait) ? O_NONBLOCK : 0);
}

int SystemOpenToRead(int folderFd, const char* name, unsigned flags) {
    return ::openat(folderFd, name, ReadFlags(flags));
}

int SystemOpenPathToRead(const char* path, unsigned flags) {
    return ::open(path, ReadFlags(flags));
}

int SystemMakeBlocking(int fd) { return ::fcntl(fd, F_SETFL, O_RDONLY); }

int SystemOpenUnnamed(int folderFd) {
#ifdef HAVE_O_TMPFILE
    return ::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)folderFd;
    return Missing(EOPNOTSUPP);
#endif
}

int SystemCreateNew(int folderFd, const char* name, std::uint32_t permissions) {
    return ::openat(folderFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    permissions);
}

int SystemListNames(int folderFd, std::vector<std::string>* names) {
    const int copy = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return -1;
    DIR* folder = ::fdopendir(copy);
    if (!folder) {
        ::close(copy);
        return -1;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    const int error = errno;
    ::closedir(folder);
    errno = error;
    return error == 0 ? 0 : -1;
}

std::int64_t SystemReadLink(const char* path, char* target, std::size_t size) {
    return ::readlink(path, target, size);
}

// A file system that cannot rename so answers EINVAL too.
int SystemRenameNoReplace(int fromFolderFd, const char* from, int toFolderFd, const char* to) {
#ifdef HAVE_RENAMEAT2
    return ::renameat2(fromFolderFd, from, toFolderFd, to, RENAME_NOREPLACE);
#else
    (void)fromFolderFd, (void)from, (void)toFolderFd, (void)to;
    return Missing(EINVAL);
#endif
}

int SystemExchangeNames(int folderFd, const char* one, const char* other) {
#ifdef HAVE_RENAMEAT2
    return ::renameat2(folderFd, one, folderFd, other, RENAME_EXCHANGE);
#else
    (void)folderFd, (void)one, (void)other;
    return Missing(EINVAL);
#endif
}

// A lease's holder hears of a writer by SIGIO, whose default ends the process:
// this one sends a signal that by default does nothing, and then none at all.
// Without leases, as on a file system that has none, no writer's arrival is told.
int SystemSetReadLease(int fd) {
#ifdef HAVE_LEASES
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return -1;
    return ::fcntl(fd, F_SETOWN, 0);
#else
    (void)fd;
    return Missing(ENOSYS);
#endif
}

// A breaking lease reads as the type it is broken to; one that could not be
// read is taken as broken.
int SystemReadLeaseHeld(int fd) {
#ifdef HAVE_LEASES
    return ::fcntl(fd, F_GETLEASE) == F_RDLCK ? 1 : 0;
#else
    (void)fd;
    return 0;
#endif
}

// As a read lease is taken, so that an opener's arrival sends no signal that ends us.
int SystemSetWriteLease(int fd) {
#ifdef HAVE_LEASES
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) return -1;
    return ::fcntl(fd, F_SETOWN, 0);
#else
    (void)fd;
    return Missing(ENOSYS);
#endif
}

int SystemSetMode(int fd, std::uint32_t permissions) { return ::fchmod(fd, permissions); }

// Setting the mask to read it changes it, for a moment, for every thread: only
// where /proc cannot tell is that the way.
std::uint32_t SystemCreationMask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:"))
            return static_cast<std::uint32_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

std::uint32_t SystemCurrentUser() { return ::geteuid(); }

// /proc may be missing (a private mount namespace, a chroot); the kernel's
// record of the path it ran, then the name we were started by, still tell.
bool SystemFindRunningProgram(FileStatus* status) {
    if (SystemStatusOfPath("/proc/self/exe", true, status) == 0) return true;
#ifdef HAVE_GETAUXVAL
    const auto* executed = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (executed && SystemStatusOfPath(executed, true, status) == 0) return true;
#endif
    const char* invoked = program_invocation_name;
    return invoked && std::strchr(invoked, '/') && SystemStatusOfPath(invoked, true, status) == 0;
}

int SystemStartThread(pthread_t* thread, void* (*run)(void*), void* argument) {
    return ::pthread_create(thread, nullptr, run, argument);
}

int SystemJoinThread(pthread_t thread) { return ::pthread_join(thread, nullptr); }

std::size_t SystemOpenFileLimit() {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t SystemOpenHandlesBelow(std::size_t limit) {
    std::size_t open = 0;
    for (std::size_t fd = 0; fd < limit; ++fd) {
        if (::fcntl(static_cast<int>(fd), F_GETFD) != -1) ++open;
    }
    return open;
}

// The lowest free descriptor from the highest wanted: the table grows to hold
// it, and stays so once it is closed.
void SystemGrowHandleTable(std::size_t count) {
#ifdef HAVE_O_PATH
    const FileHandle any(::open("/", O_PATH | O_CLOEXEC));
#else
    const FileHandle any(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#endif
    if (!any.IsOpen() || count == 0) return;
    const FileHandle grown(::fcntl(any.Get(), F_DUPFD_CLOEXEC, static_cast<int>(count - 1)));
}

}  // namespace

FileStatus StatusFromStat(const struct stat& info) {
    FileStatus status;
    status.Id = IdOf(info);
    status.Kind = KindOf(info.st_mode);
    status.Size = info.st_size;
    status.AllocatedBytes = static_cast<std::int64_t>(info.st_blocks) * 512;
    status.Links = info.st_nlink;
    status.Modified = TimeOf(info.st_mtim);
    status.Changed = TimeOf(info.st_ctim);
    status.Permissions = info.st_mode & 07777;
    status.Owner = info.st_uid;
    return status;
}

SystemHandle FileHandle::Invalid() { return -1; }

int FileHandle::CloseHandle(SystemHandle handle) { return CurrentFileIo().Close(handle); }

FileIo& CurrentFileIo() {
    static FileIo io{::pread,
                     ::pwrite,
                     SystemWrite,
                     SystemSplice,
                     SystemOpenPipe,
                     SystemResizePipe,
                     ::fsync,
                     SystemStartWriteback,
                     SystemSyncFileSystem,
                     ::close,
                     SystemOpenFolder,
                     SystemOpenToRead,
                     SystemOpenPathToRead,
                     SystemMakeBlocking,
                     SystemOpenUnnamed,
                     SystemCreateNew,
                     SystemStatusOf,
                     SystemStatusAt,
                     SystemStatusOfPath,
                     SystemListNames,
                     SystemReadLink,
                     ::renameat,
                     SystemRenameNoReplace,
                     SystemExchangeNames,
                     ::linkat,
                     ::unlinkat,
                     SystemSetReadLease,
                     SystemReadLeaseHeld,
                     SystemSetWriteLease,
                     SystemSetMode,
                     ::futimens,
                     SystemCreationMask,
                     SystemCurrentUser,
                     SystemFindRunningProgram,
                     SystemStartThread,
                     SystemJoinThread,
                     SystemOpenFileLimit,
                     SystemOpenHandlesBelow,
                     SystemGrowHandleTable};
    return io;
}

}  // namespace modBinary
