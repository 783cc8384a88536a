/*
 * Carries POSIX-like file operations over Win32 and native NT calls. Failures go through
 * FailWithWin32, which turns a code into errno and remembers it for the thread, so that
 * KeptWin32Words can later give the system's own words where errno says too little. The functions
 * that return an NTSTATUS set no errno: their caller hands a failed status to FailWithStatus.
 * Opening, renaming and linking work relative to an open folder handle, with names as UTF-16. A
 * locked set of writable handles lets FlushWritable flush every file noted in it.
 */
#include "platform/Win32Calls_win32.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace modBinary {
namespace {

struct ErrorMeaning {
    DWORD Win32;
    int Errno;
    bool WordsSayMore;  // the errno code's words leave out what the user must know
};

// Searched from the top by FailWithWin32; a code not listed here becomes EIO with its system words
// kept.
constexpr ErrorMeaning Meanings[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT, false},
    {ERROR_PATH_NOT_FOUND, ENOENT, false},
    {ERROR_INVALID_DRIVE, ENOENT, false},
    {ERROR_BAD_NETPATH, ENOENT, true},
    {ERROR_BAD_NET_NAME, ENOENT, true},
    {ERROR_DELETE_PENDING, ENOENT, false},
    {ERROR_ACCESS_DENIED, EACCES, false},
    {ERROR_WRITE_PROTECT, EROFS, false},
    {ERROR_SHARING_VIOLATION, EBUSY, true},
    {ERROR_LOCK_VIOLATION, EBUSY, true},
    {ERROR_FILE_EXISTS, EEXIST, false},
    {ERROR_ALREADY_EXISTS, EEXIST, false},
    {ERROR_INVALID_NAME, EINVAL, false},
    {ERROR_BAD_PATHNAME, EINVAL, false},
    {ERROR_INVALID_PARAMETER, EINVAL, false},
    {ERROR_DIRECTORY, ENOTDIR, false},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG, false},
    {ERROR_DISK_FULL, ENOSPC, false},
    {ERROR_HANDLE_DISK_FULL, ENOSPC, false},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM, false},
    {ERROR_OUTOFMEMORY, ENOMEM, false},
    {ERROR_INVALID_HANDLE, EBADF, false},
    {ERROR_BROKEN_PIPE, EPIPE, false},
    {ERROR_NO_DATA, EPIPE, false},
    {ERROR_NOT_SUPPORTED, EOPNOTSUPP, false},
    {ERROR_INVALID_FUNCTION, EOPNOTSUPP, false},
    {ERROR_CALL_NOT_IMPLEMENTED, ENOSYS, false},
    {ERROR_DIR_NOT_EMPTY, ENOTEMPTY, false},
    {ERROR_NOT_SAME_DEVICE, EXDEV, false},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE, false},
    {ERROR_CANT_RESOLVE_FILENAME, ELOOP, false},
    {681 /* ERROR_STOPPED_ON_SYMLINK */, ELOOP, false},
    {ERROR_NO_UNICODE_TRANSLATION, EILSEQ, false},
    {ERROR_OPERATION_ABORTED, EINTR, false},
};

// Errno is the code the words may be asked for under; 0 means that none are kept, as
// KeptWin32Words answers 0 with nothing.
struct KeptWords {
    int Errno = 0;
    DWORD Win32 = 0;
};
// One for each thread, as errno and the last error are, so a failure elsewhere cannot lend its
// words to this one.
thread_local KeptWords lastFailure;

// FILETIME counts 100 ns from 1601; the engine's times count from 1970.
constexpr std::int64_t TicksTo1970 = 116444736000000000;
constexpr std::int64_t TicksPerSecond = 10000000;

FileTime TimeOf(const LARGE_INTEGER& ticks) {
    const std::int64_t since1970 = ticks.QuadPart - TicksTo1970;
    std::int64_t seconds = since1970 / TicksPerSecond;
    std::int64_t rest = since1970 % TicksPerSecond;
    // Division rounds toward zero, but the nanoseconds must not be negative. One tick before 1970
    // gives 0 seconds and a rest of -1, which becomes -1 seconds and 9999999 ticks, or 999999900
    // ns.
    if (rest < 0) {
        --seconds;
        rest += TicksPerSecond;
    }
    return {seconds, rest * 100};
}

}  // namespace

// The reverse of TimeOf: -1 seconds and 999999900 ns give one tick before 1970 again. Anything
// finer than 100 ns is dropped.
FILETIME FileTimeOf(const FileTime& time) {
    const std::int64_t ticks = TicksTo1970 + time.Seconds * TicksPerSecond + time.Nanoseconds / 100;
    return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

namespace {

// Only a link's own kind of reparse point makes it a link; others (a
// deduplicated file, a cloud placeholder) are the file they stand for.
bool IsLink(HANDLE file, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // A tag that cannot be read counts as no link, so the file is then taken for what its other
    // attributes say.
    return GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

FileKind KindOf(HANDLE file, DWORD attributes) {
    // Asked first, because a link to a folder carries the directory attribute too and would pass
    // for a folder.
    if (IsLink(file, attributes)) return FileKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::File;
}

// The POSIX bits Windows has a word for: read-only, or not.
std::uint32_t PermissionsOf(FileKind kind, DWORD attributes) {
    // On a folder the read-only attribute does not stop files from being made in it, so it is not
    // reported as a missing write bit.
    if (kind == FileKind::Folder) return 0777;
    return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

std::mutex writableMutex;
// Made on first use. Hold writableMutex for as long as the returned set is in use.
std::set<HANDLE>& Writable() {
    static std::set<HANDLE> files;
    return files;
}

// The information block of a rename or a link: a fixed part, then the name.
template <typename Information>
std::vector<unsigned char> NamedBlock(HANDLE folder, const std::wstring& name, bool replace) {
    // The length is in bytes and the name has no terminator: "abc" takes 6. The block is slightly
    // larger than needed, since the fixed part already holds the name's first character.
    const ULONG bytes = static_cast<ULONG>(name.size() * sizeof(wchar_t));
    std::vector<unsigned char> block(sizeof(Information) + bytes);
    auto* information = reinterpret_cast<Information*>(block.data());
    information->ReplaceIfExists = replace;
    // The name is resolved against this open handle, so the folder's own path is not looked up
    // again.
    information->RootDirectory = folder;
    information->FileNameLength = bytes;
    std::memcpy(information->FileName, name.data(), bytes);
    return block;
}

NTSTATUS SetInformation(HANDLE file, std::vector<unsigned char>& block,
                        FILE_INFORMATION_CLASS kind) {
    IO_STATUS_BLOCK io{};
    return NtSetInformationFile(file, &io, block.data(), static_cast<ULONG>(block.size()), kind);
}

}  // namespace

bool Wide(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    // The first call only measures. Malformed UTF-8 fails here with EILSEQ instead of turning into
    // replacement characters, which could name another file.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length == 0) {
        errno = EILSEQ;
        return false;
    }
    wide.resize(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return true;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    // Without a strict flag, an unpaired surrogate becomes a replacement character, so such a name
    // does not convert back to the same UTF-16.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

int FailWithWin32(DWORD error) {
    // KeptWin32Words compares the last error with the remembered code, and a code that came from
    // an NTSTATUS was not set as the last error before.
    SetLastError(error);
    // Stands only if the table has no entry: EIO alone would say nothing of the cause.
    lastFailure = {EIO, error};
    for (const ErrorMeaning& meaning : Meanings) {
        if (meaning.Win32 != error) continue;
        // Where the errno words suffice, 0 is stored so that the system's are not offered: a
        // sharing violation keeps its own under EBUSY, a full disk does not.
        lastFailure = {meaning.WordsSayMore ? meaning.Errno : 0, error};
        errno = meaning.Errno;
        return -1;
    }
    errno = EIO;
    return -1;
}

int FailWithStatus(NTSTATUS status) {
    // These two would come back as "access denied", which they are not.
    constexpr auto DeletePending = static_cast<NTSTATUS>(0xC0000056L);
    constexpr auto FileIsAFolder = static_cast<NTSTATUS>(0xC00000BAL);
    if (status == DeletePending) return FailWithWin32(ERROR_DELETE_PENDING);
    if (status == FileIsAFolder) {
        // EISDIR is set without a Win32 code, so the words of an earlier failure are dropped here.
        lastFailure = {};
        errno = EISDIR;
        return -1;
    }
    return FailWithWin32(RtlNtStatusToDosError(status));
}

int FailWithLastError() { return FailWithWin32(GetLastError()); }

// Only while the thread's last error is still that one: a call elsewhere, such as the
// C runtime's, may have failed with the same errno code since, for a reason of its own.
std::string KeptWin32Words(int error) {
    // The check must come before any other system call here, which could change the last error.
    if (error == 0 || lastFailure.Errno != error || GetLastError() != lastFailure.Win32) return {};
    wchar_t* words = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address in words, hence the cast, and
    // LocalFree must release it. A code without a message gives an empty string.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, lastFailure.Win32, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    if (length == 0) return {};
    std::string text = Narrow(std::wstring_view(words, length));
    LocalFree(words);
    // The message adds its own full stop.
    while (!text.empty() && (text.back() == '.' || std::strchr(" \r\n", text.back()))) {
        text.pop_back();
    }
    return text;
}

// Makes a path absolute and gives it the prefix that lifts the MAX_PATH limit. Windows no longer
// resolves dots or forward slashes behind that prefix, so GetFullPathNameW must do it first.
bool VerbatimPath(const std::string& utf8, std::wstring& verbatim) {
    std::wstring wide;
    if (!Wide(utf8, wide)) return false;
    if (wide.empty()) {
        errno = ENOENT;
        return false;
    }
    // Already verbatim or a device path: taken as written, since another prefix would spoil it.
    if (wide.starts_with(L"\\\\?\\") || wide.starts_with(L"\\\\.\\")) {
        verbatim = wide;
        return true;
    }
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // FailWithLastError returns -1, so this sets errno and returns false.
        if (length == 0) return FailWithLastError() == 0;
        // On success the length leaves out the terminator and is below the size. Otherwise it is
        // the size needed, terminator included, so the next round fits unless the current folder
        // changed to a longer one meanwhile.
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    // A reserved name such as NUL can come out in this device form, which must stay as it is.
    if (full.starts_with(L"\\\\.\\")) {
        verbatim = full;
    } else if (full.starts_with(L"\\\\")) {
        // A share needs UNC in place of its two backslashes: \\server\share\f becomes
        // \\?\UNC\server\share\f.
        verbatim = L"\\\\?\\UNC\\" + full.substr(2);
    } else {
        verbatim = L"\\\\?\\" + full;
    }
    return true;
}

bool NameInFolder(std::string_view name, std::wstring& wide) {
    if (name.empty()) {
        errno = ENOENT;
        return false;
    }
    // A separator would lead out of the folder or deeper into it, and a colon would name a stream
    // inside a file.
    if (name.find_first_of(":\\/") != std::string_view::npos) {
        errno = EINVAL;
        return false;
    }
    return Wide(name, wide);
}

// On failure errno is set and INVALID_HANDLE_VALUE returned. A name refused by NameInFolder leaves
// result unwritten, as no system call was made.
HANDLE OpenInFolder(HANDLE folder, std::string_view name, const RelativeOpen& how,
                    NTSTATUS* result) {
    std::wstring wide;
    if (!NameInFolder(name, wide)) return INVALID_HANDLE_VALUE;
    const auto bytes = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
    // Both lengths are in bytes, and the text points into wide, which must outlive the call.
    UNICODE_STRING text{bytes, bytes, wide.data()};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE file = INVALID_HANDLE_VALUE;
    const NTSTATUS status =
        NtCreateFile(&file, how.Access | SYNCHRONIZE, &attributes, &io, nullptr,
                     how.Attributes ? how.Attributes : FILE_ATTRIBUTE_NORMAL, how.Share,
                     how.Disposition, how.Options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (result) *result = status;
    if (!NT_SUCCESS(status)) {
        FailWithStatus(status);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// With replace false a taken name fails as a collision, which FailWithStatus turns into EEXIST.
// The handle needs DELETE access.
NTSTATUS RenameOpenFile(HANDLE file, HANDLE folder, const std::wstring& name, bool replace) {
    auto block = NamedBlock<FILE_RENAME_INFORMATION>(folder, name, replace);
    return SetInformation(file, block, FileRenameInformation);
}

// Never replaces: a taken name is a failure, on which the staged file's claim to a free name
// rests.
NTSTATUS LinkOpenFile(HANDLE file, HANDLE folder, const std::wstring& name) {
    auto block = NamedBlock<FILE_LINK_INFORMATION>(folder, name, false);
    return SetInformation(file, block, FileLinkInformation);
}

// The mark can be set and taken back while the handle is open, which also needs DELETE access.
NTSTATUS SetDeleteOnClose(HANDLE file, bool remove) {
    IO_STATUS_BLOCK io{};
    FILE_DISPOSITION_INFORMATION disposition{remove};
    return NtSetInformationFile(file, &io, &disposition, sizeof disposition,
                                FileDispositionInformation);
}

NTSTATUS CancelDeleteOnClose(HANDLE file) {
    IO_STATUS_BLOCK io{};
    constexpr auto FileDispositionInformationEx = static_cast<FILE_INFORMATION_CLASS>(64);
    constexpr ULONG KeepOnClose = 0x8;  // FILE_DISPOSITION_FLAG_ON_CLOSE, without DELETE
    ULONG flags = KeepOnClose;
    return NtSetInformationFile(file, &io, &flags, sizeof flags, FileDispositionInformationEx);
}

int StatusOfHandle(HANDLE file, FileStatus* status) {
    const DWORD type = GetFileType(file);
    // Consoles and pipes have no identity, size or times to ask for, so they are answered before
    // the file calls, which would fail on them.
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        *status = FileStatus{};
        status->Kind = type == FILE_TYPE_CHAR ? FileKind::Device : FileKind::Fifo;
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandle(file, &info) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        return FailWithLastError();
    }
    FileStatus found;
    // The volume serial and the 64-bit file index together tell files apart: halves 1 and 2 make
    // 0x100000002.
    found.Id = {info.dwVolumeSerialNumber,
                (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    found.Kind = KindOf(file, info.dwFileAttributes);
    found.Size = standard.EndOfFile.QuadPart;
    found.AllocatedBytes = standard.AllocationSize.QuadPart;
    found.Links = standard.NumberOfLinks;
    found.Modified = TimeOf(basic.LastWriteTime);
    found.Changed = TimeOf(basic.ChangeTime);
    found.Permissions = PermissionsOf(found.Kind, info.dwFileAttributes);
    *status = found;
    return 0;
}

int ChangeAttributes(HANDLE file, DWORD set, DWORD clear) {
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        return FailWithLastError();
    }
    // Clearing comes first, so a bit given in both ends up set.
    const DWORD attributes = (basic.FileAttributes & ~clear) | set;
    if (attributes == basic.FileAttributes) return 0;
    // Zero would mean "leave unchanged": a file whose only attribute was hidden would stay hidden,
    // so NORMAL is written instead.
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;  // 0: left as they are
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic)
               ? 0
               : FailWithLastError();
}

bool PathOfFolder(HANDLE folder, std::wstring& path) {
    path.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()), 0);
        // As in VerbatimPath, a failure sets errno and returns false, and a result too long for
        // the buffer gives the size for the next round.
        if (length == 0) return FailWithLastError() == 0;
        if (length < path.size()) {
            path.resize(length);
            return true;
        }
        path.resize(length);
    }
}

void NoteWritable(HANDLE file) {
    const std::lock_guard lock(writableMutex);
    Writable().insert(file);
}

// To be called before the handle is closed: Windows reuses handle values, and a stale one could
// stand for another file.
void ForgetWritable(HANDLE file) {
    const std::lock_guard lock(writableMutex);
    Writable().erase(file);
}

int FlushWritable() {
    // Held through all the flushes, so that no handle can be forgotten, and then closed, in the
    // middle of its own.
    const std::lock_guard lock(writableMutex);
    for (const HANDLE file : Writable()) {
        // The first failure ends the loop and is the one reported.
        if (!FlushFileBuffers(file)) return FailWithLastError();
    }
    return 0;
}

}  // namespace modBinary
