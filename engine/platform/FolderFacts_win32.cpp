#include "platform/FolderFacts.h"
#include "platform/VolumeFlags_win32.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

// mingw-w64 10 numbers the class 21; Windows' own headers give it 23.
constexpr auto FileCaseSensitiveInfo = static_cast<FILE_INFO_BY_HANDLE_CLASS>(23);
constexpr ULONG CaseSensitiveFolder = 0x1;  // FILE_CS_FLAG_CASE_SENSITIVE_DIR

struct CaseSensitivity {
    ULONG Flags;
};

}  // namespace

// Win32 folds letter case on every file system, unless a folder of NTFS is
// marked to tell case apart (as WSL marks its own).
std::optional<bool> FileSystemFoldsCase(SystemHandle folder) {
    DWORD flags = 0;
    if (!CurrentVolumeFlags().Of(folder, &flags) || !(flags & FILE_CASE_SENSITIVE_SEARCH)) {
        return true;
    }
    CaseSensitivity sensitivity{};
    if (!GetFileInformationByHandleEx(folder, FileCaseSensitiveInfo, &sensitivity,
                                      sizeof sensitivity)) {
        return true;
    }
    return !(sensitivity.Flags & CaseSensitiveFolder);
}

// In whole clusters, as much as the user's quota leaves.
std::optional<FolderSpace> SpaceOf(SystemHandle folder) {
    FILE_FS_FULL_SIZE_INFORMATION size{};
    IO_STATUS_BLOCK io{};
    if (!NT_SUCCESS(NtQueryVolumeInformationFile(folder, &io, &size, sizeof size,
                                                 FileFsFullSizeInformation))) {
        return std::nullopt;
    }
    const std::int64_t cluster = std::int64_t{size.SectorsPerAllocationUnit} * size.BytesPerSector;
    if (cluster <= 0 || size.TotalAllocationUnits.QuadPart == 0) return std::nullopt;
    return FolderSpace{cluster, size.CallerAvailableAllocationUnits.QuadPart};
}

// Windows keeps a read-only mark, not permission bits.
bool FileSystemKeepsModes(SystemHandle) { return false; }

// FAT and exFAT number a file by where its entry lies in its folder, so a file
// renamed shows another number; both are the volumes without links.
bool FileSystemNumbersByName(SystemHandle folder) { return !VolumeHasLinks(folder); }

// New files take the compressed mark of the folder they are made in.
bool FileSystemCompresses(SystemHandle folder) {
    BY_HANDLE_FILE_INFORMATION information{};
    return GetFileInformationByHandle(folder, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED);
}

// Windows shares no blocks between files that Win32 tells of.
std::int64_t SpaceFreedByRemoving(SystemHandle, const std::string&, const FileStatus& status) {
    return status.AllocatedBytes;
}

}  // namespace modBinary
