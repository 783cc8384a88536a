/*
 * Carries out the engine's table of file calls with Win32 and NT calls while keeping POSIX
 * manners: -1 or INVALID_HANDLE_VALUE tells of failure, and errno is set for calls Windows has no
 * match for. Callers reach the functions through CurrentFileIo, and names are opened either by
 * full path with OpenPath or relative to a folder handle with OpenInFolder. Renames, links and
 * deletions first open the file, then act on that handle. Handles from SystemCreateNew are noted
 * as writable and forgotten in SystemClose, so they must be closed through the table.
 */
#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <vector>

#include "platform/FileIo.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

// Renames and deletions open the file with DELETE access, which Windows refuses while another
// handle is open that does not share deletion.
constexpr ULONG ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One call moves at most this much; the callers go on with the rest.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

// The clamp comes before the narrowing: a count of 4 GiB cast straight to a DWORD would be 0,
// while clamped it moves 1 GiB.
DWORD Transfer(std::size_t count) { return static_cast<DWORD>(std::min(count, LargestTransfer)); }

// Splits the offset into its two halves: 5 GiB, 0x140000000, gives Offset 0x40000000 and
// OffsetHigh 1. The event stays null.
OVERLAPPED At(std::int64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFF);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return at;
}

// Unlike pread, ReadFile also moves the file position of a synchronous handle, so a later call
// that relies on that position would start elsewhere.
std::int64_t SystemReadAt(HANDLE file, void* buffer, std::size_t count, std::int64_t offset) {
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (ReadFile(file, buffer, Transfer(count), &done, &at)) return done;
    // The end of a file, or of a pipe whose writer closed it, reads as no bytes.
    const DWORD error = GetLastError();
    // Given an OVERLAPPED, ReadFile fails at the end of a file instead of succeeding with no
    // bytes.
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
    return FailWithWin32(error);
}

std::int64_t SystemWriteAt(HANDLE file, const void* buffer, std::size_t count,
                           std::int64_t offset) {
    OVERLAPPED at = At(offset);
    DWORD done = 0;
    if (WriteFile(file, buffer, Transfer(count), &done, &at)) return done;
    return FailWithLastError();
}

// Without an OVERLAPPED the write goes to the handle's own position and advances it, as a stream
// needs.
std::int64_t SystemWrite(HANDLE stream, const void* buffer, std::size_t count) {
    DWORD done = 0;
    if (WriteFile(stream, buffer, Transfer(count), &done, nullptr)) return done;
    return FailWithLastError();
}

// Functions that return a handle call this for errno alone and return INVALID_HANDLE_VALUE
// themselves.
int Missing(int error) {
    errno = error;
    return -1;
}

// No copy between files through a pipe in the kernel: the engine copies through memory.
std::int64_t SystemSplice(HANDLE, std::int64_t*, HANDLE, std::int64_t*, std::size_t) {
    return Missing(ENOSYS);
}
int SystemOpenPipe(HANDLE[2]) { return Missing(ENOSYS); }
std::int64_t SystemResizePipe(HANDLE, std::int64_t) { return Missing(ENOSYS); }

// A query that fails counts as no folder, so SystemOpenFolder then refuses the handle and
// SystemSync keeps its error.
bool IsFolder(HANDLE handle) {
    FILE_BASIC_INFO basic;
    return GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
           (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows has no flush of a folder's names for a program to call: NTFS keeps
// them in its journal, which it writes by its own schedule.
int SystemSync(HANDLE file) {
    if (FlushFileBuffers(file)) return 0;
    // Kept before IsFolder runs, whose own Win32 call may replace the last error.
    const DWORD error = GetLastError();
    // Flushing needs write access, which SystemOpenFolder does not ask for. The refusal counts as
    // success for a folder only; a file refused the same way still fails.
    if (error == ERROR_ACCESS_DENIED && IsFolder(file)) return 0;
    return FailWithWin32(error);
}

// Starting early is only a hint, so doing nothing is success; SystemSync still does the flush.
int SystemStartWriteback(HANDLE, std::int64_t, std::int64_t) { return 0; }

int SystemSyncFileSystem(HANDLE) { return FlushWritable(); }

int SystemClose(HANDLE handle) {
    // Forgotten before the close: afterwards Windows may give the same handle value to another
    // thread's new file, whose note would then be dropped.
    ForgetWritable(handle);
    return CloseHandle(handle) ? 0 : FailWithLastError();
}

HANDLE OpenPath(const char* path, DWORD access, DWORD flags) {
    std::wstring verbatim;
    if (!VerbatimPath(path, verbatim)) return INVALID_HANDLE_VALUE;
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS, and both folder opens and
    // status queries by path come through here.
    const HANDLE file = CreateFileW(verbatim.c_str(), access, ShareAll, nullptr, OPEN_EXISTING,
                                    flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) FailWithLastError();
    return file;
}

HANDLE SystemOpenFolder(const char* path) {
    // Listing access serves SystemListNames, and FILE_READ_ATTRIBUTES serves the IsFolder check
    // below.
    const HANDLE folder =
        OpenPath(path, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0);
    // The open also succeeds on a plain file, so what was opened is checked afterwards, on the
    // handle itself.
    if (folder == INVALID_HANDLE_VALUE || IsFolder(folder)) return folder;
    CloseHandle(folder);
    Missing(ENOTDIR);
    return INVALID_HANDLE_VALUE;
}

// An open that would not follow a link met one.
HANDLE RefusedIfLink(HANDLE file) {
    FileStatus status;
    // The link is looked for on the open handle, not by name, so nothing can be swapped in
    // between. A failed open passes straight through with its errno untouched.
    if (file == INVALID_HANDLE_VALUE || StatusOfHandle(file, &status) != 0 ||
        status.Kind != FileKind::Link) {
        return file;
    }
    CloseHandle(file);
    Missing(ELOOP);
    return INVALID_HANDLE_VALUE;
}

// Nothing on Windows waits when it is opened, so NoWait asks for nothing.
HANDLE SystemOpenToRead(HANDLE folder, const char* name, unsigned flags) {
    const bool noFollow = flags & ReadOpen::NoFollow;
    // FILE_OPEN takes only what exists. FILE_OPEN_REPARSE_POINT opens a link itself instead of its
    // target, without which RefusedIfLink would never see one.
    const HANDLE file = OpenInFolder(
        folder, name, {GENERIC_READ, ShareAll, FILE_OPEN, noFollow ? FILE_OPEN_REPARSE_POINT : 0u});
    return noFollow ? RefusedIfLink(file) : file;
}

HANDLE SystemOpenPathToRead(const char* path, unsigned flags) {
    const bool noFollow = flags & ReadOpen::NoFollow;
    const HANDLE file = OpenPath(path, GENERIC_READ, noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return noFollow ? RefusedIfLink(file) : file;
}

// NoWait changes nothing at the open, so there is nothing to undo.
int SystemMakeBlocking(HANDLE) { return 0; }

// Windows names every file; StagedFile makes its own hidden one that goes when closed.
HANDLE SystemOpenUnnamed(HANDLE) {
    Missing(EOPNOTSUPP);
    return INVALID_HANDLE_VALUE;
}

HANDLE SystemCreateNew(HANDLE folder, const char* name, std::uint32_t permissions) {
    // Any write bit keeps the file writable: 0644 & 0222 is 0200, while 0444 & 0222 is 0 and makes
    // it read-only. The handle made here can still write to it.
    const ULONG attributes = (permissions & 0222) ? 0u : ULONG{FILE_ATTRIBUTE_READONLY};
    // FILE_CREATE fails if the name exists, as O_EXCL does, and a link standing there counts as
    // existing instead of being followed. The attribute rights let status, mode and times go
    // through the same handle.
    const HANDLE file =
        OpenInFolder(folder, name,
                     {GENERIC_WRITE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, ShareAll,
                      FILE_CREATE, FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, attributes});
    if (file != INVALID_HANDLE_VALUE) NoteWritable(file);
    return file;
}

int SystemStatusOf(HANDLE file, FileStatus* status) { return StatusOfHandle(file, status); }

// Takes over the handle and closes it whether or not the query succeeds; errno is carried over the
// close so that the caller sees why the query failed.
int StatusThenClose(HANDLE file, FileStatus* status) {
    if (file == INVALID_HANDLE_VALUE) return -1;
    const int result = StatusOfHandle(file, status);
    const int error = errno;
    CloseHandle(file);
    errno = error;
    return result;
}

int SystemStatusAt(HANDLE folder, const char* name, bool followLinks, FileStatus* status) {
    // Asking for attributes alone does not clash with another program's share mode, so a file held
    // open exclusively can still be examined.
    return StatusThenClose(OpenInFolder(folder, name,
                                        {FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN,
                                         followLinks ? 0u : ULONG{FILE_OPEN_REPARSE_POINT}}),
                           status);
}

int SystemStatusOfPath(const char* path, bool followLinks, FileStatus* status) {
    return StatusThenClose(
        OpenPath(path, FILE_READ_ATTRIBUTES, followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
        status);
}

// Reads the folder's entries a block at a time, from its start.
int SystemListNames(HANDLE folder, std::vector<std::string>* names) {
    // Entries are read in place, so the block needs their alignment. It lies on the stack, and the
    // calling thread must have room for it.
    alignas(FILE_FULL_DIR_INFO) char block[64 * 1024];
    FILE_INFO_BY_HANDLE_CLASS kind = FileFullDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, kind, block, sizeof block)) {
        // Only the first call restarts the scan; restarting each time would return the first block
        // forever. The scan position belongs to the handle, so two listings of one handle must not
        // overlap.
        kind = FileFullDirectoryInfo;
        for (const char* at = block;;) {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
            // The name has no closing null and its length is in bytes: 10 bytes are 5 characters.
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names->push_back(Narrow(name));
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    // The loop ends only when a call fails, and running out of entries is the normal way. After
    // another error, the names already gathered stay in the list.
    return GetLastError() == ERROR_NO_MORE_FILES ? 0 : FailWithLastError();
}

// The engine follows links with std::filesystem; nothing asks this of Windows.
std::int64_t SystemReadLink(const char*, char*, std::size_t) { return Missing(EINVAL); }

// Opens a link itself, so that renaming or deleting it leaves its target alone; folders open too.
HANDLE OpenToRename(HANDLE folder, const char* name) {
    return OpenInFolder(
        folder, name,
        {DELETE | FILE_READ_ATTRIBUTES, ShareAll, FILE_OPEN, FILE_OPEN_REPARSE_POINT});
}

int Renamed(HANDLE fromFolder, const char* from, HANDLE toFolder, const char* to, bool replace) {
    std::wstring target;
    // The new name is converted before anything is opened, so a bad one leaves no handle to close.
    if (!NameInFolder(to, target)) return -1;
    const HANDLE file = OpenToRename(fromFolder, from);
    if (file == INVALID_HANDLE_VALUE) return -1;
    const NTSTATUS status = RenameOpenFile(file, toFolder, target, replace);
    CloseHandle(file);
    return NT_SUCCESS(status) ? 0 : FailWithStatus(status);
}

int SystemRename(HANDLE fromFolder, const char* from, HANDLE toFolder, const char* to) {
    return Renamed(fromFolder, from, toFolder, to, true);
}

int SystemRenameNoReplace(HANDLE fromFolder, const char* from, HANDLE toFolder, const char* to) {
    return Renamed(fromFolder, from, toFolder, to, false);
}

// Windows swaps no names; ReplaceFileW keeps the replaced file aside instead.
int SystemExchangeNames(HANDLE, const char*, const char*) { return Missing(EINVAL); }

// An empty From links the open file FromFolder itself.
int SystemLinkAt(HANDLE fromFolder, const char* from, HANDLE toFolder, const char* to, int) {
    std::wstring target;
    if (!NameInFolder(to, target)) return -1;
    const bool itself = *from == '\0';
    // With an empty name the handle is the caller's: it is used here but not closed below.
    const HANDLE file = itself ? fromFolder : OpenToRename(fromFolder, from);
    if (file == INVALID_HANDLE_VALUE) return -1;
    const NTSTATUS status = LinkOpenFile(file, toFolder, target);
    if (!itself) CloseHandle(file);
    return NT_SUCCESS(status) ? 0 : FailWithStatus(status);
}

// Folders and files alike; the name goes once the last handle to it closes.
int SystemUnlinkAt(HANDLE folder, const char* name, int) {
    const HANDLE file = OpenToRename(folder, name);
    if (file == INVALID_HANDLE_VALUE) return -1;
    const NTSTATUS status = SetDeleteOnClose(file, true);
    CloseHandle(file);
    return NT_SUCCESS(status) ? 0 : FailWithStatus(status);
}

// Windows has no leases: a source is kept from writers by the share mode it is opened with.
int SystemSetReadLease(HANDLE) { return Missing(ENOSYS); }
int SystemReadLeaseHeld(HANDLE) { return 0; }
int SystemSetWriteLease(HANDLE) { return Missing(ENOSYS); }

// Of the permission bits, Windows keeps only whether anyone may write.
int SystemSetMode(HANDLE file, std::uint32_t permissions) {
    const DWORD readOnly = FILE_ATTRIBUTE_READONLY;
    // The same test as in SystemCreateNew, so a mode set later agrees with one given at creation.
    return (permissions & 0222) ? ChangeAttributes(file, 0, readOnly)
                                : ChangeAttributes(file, readOnly, 0);
}

int SystemSetTimes(HANDLE file, const struct timespec times[2]) {
    // The order is that of futimens, access time first. The null passed below leaves the creation
    // time as it is.
    const FILETIME accessed = FileTimeOf({times[0].tv_sec, times[0].tv_nsec});
    const FILETIME modified = FileTimeOf({times[1].tv_sec, times[1].tv_nsec});
    return SetFileTime(file, nullptr, &accessed, &modified) ? 0 : FailWithLastError();
}

// Windows has no mask, nor owners by number: every file is the user's own.
std::uint32_t SystemCreationMask() { return 0; }
std::uint32_t SystemCurrentUser() { return 0; }

bool SystemFindRunningProgram(FileStatus* status) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return false;
        // A path that does not fit is cut short and the returned length equals the buffer's size,
        // so only a smaller length is whole. The buffer grows from 260 to 520, then 1040
        // characters.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return SystemStatusOfPath(Narrow(path).c_str(), true, status) == 0;
}

// Unlike the file calls, pthread_create returns the error number itself and does not set errno.
int SystemStartThread(pthread_t* thread, void* (*run)(void*), void* argument) {
    return ::pthread_create(thread, nullptr, run, argument);
}

int SystemJoinThread(pthread_t thread) { return ::pthread_join(thread, nullptr); }

// Handles are limited only by memory: no budget to count.
std::size_t SystemOpenFileLimit() { return 0; }
std::size_t SystemOpenHandlesBelow(std::size_t) { return 0; }
void SystemGrowHandleTable(std::size_t) {}

}  // namespace

SystemHandle FileHandle::Invalid() { return INVALID_HANDLE_VALUE; }

// Goes through the table so that SystemClose also forgets the handle, which Win32's function of
// the same name would not do.
int FileHandle::CloseHandle(SystemHandle handle) { return CurrentFileIo().Close(handle); }

FileIo& CurrentFileIo() {
    // Entries are matched by position, so their order must be that of FileIo's members. Swapping
    // two of the same type, such as SystemRename and SystemRenameNoReplace, would still compile.
    // The table is built once, on the first call, and shared by all callers.
    static FileIo io{SystemReadAt,
                     SystemWriteAt,
                     SystemWrite,
                     SystemSplice,
                     SystemOpenPipe,
                     SystemResizePipe,
                     SystemSync,
                     SystemStartWriteback,
                     SystemSyncFileSystem,
                     SystemClose,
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
                     SystemRename,
                     SystemRenameNoReplace,
                     SystemExchangeNames,
                     SystemLinkAt,
                     SystemUnlinkAt,
                     SystemSetReadLease,
                     SystemReadLeaseHeld,
                     SystemSetWriteLease,
                     SystemSetMode,
                     SystemSetTimes,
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
