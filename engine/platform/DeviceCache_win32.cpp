#include "platform/DeviceCache.h"
#include "platform/Win32Calls_win32.h"

namespace modBinary {
namespace {

// Reads past the cache go in whole sectors: the alignment must be a multiple of the sector.
bool SectorsFit(HANDLE file) {
    FILE_FS_FULL_SIZE_INFORMATION size{};
    IO_STATUS_BLOCK io{};
    if (!NT_SUCCESS(NtQueryVolumeInformationFile(file, &io, &size, sizeof size,
                                                 FileFsFullSizeInformation))) {
        return false;
    }
    return size.BytesPerSector > 0 && DirectAlignment % size.BytesPerSector == 0;
}

}  // namespace

// Windows documents that a file opened without buffering is read from the
// device, on every file system, once reads are aligned to its sectors.
bool DirectReadsReachDevice(SystemHandle file) { return SectorsFit(file); }

FileHandle OpenDirect(SystemHandle file, SystemHandle folder, const std::string& name) {
    FileHandle direct(OpenInFolder(
        folder, name,
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
         FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_NO_INTERMEDIATE_BUFFERING}));
    FileStatus opened;
    FileStatus original;
    if (direct.IsOpen() &&
        (!SectorsFit(direct.Get()) || StatusOfHandle(direct.Get(), &opened) != 0 ||
         StatusOfHandle(file, &original) != 0 || opened.Id != original.Id)) {
        direct.Close();
    }
    return direct;
}

// Windows lets no program drop a file's cached pages.
bool DropCached(SystemHandle, std::int64_t, std::size_t) { return false; }

}  // namespace modBinary
