// What the Win32 bodies of this room share: UTF-16 names, made here and
// nowhere else; Win32 errors told in the errno codes the shared code expects;
// opening by a name within an open folder, as the NT calls do; a file's
// status in the engine's words.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "modBinary.h"

namespace modBinary {

// UTF-8 to UTF-16 and back; Wide fails with EILSEQ on bytes that are not UTF-8.
bool Wide(std::string_view utf8, std::wstring& wide);
std::string Narrow(std::wstring_view wide);

// Sets errno to the code the shared code expects for the Win32 error, keeps
// the error for the message where its words say more, and returns -1.
int FailWithWin32(DWORD error);
int FailWithStatus(NTSTATUS status);
int FailWithLastError();

// The Win32 words of the last failure on this thread, when it was told as
// Error and the code alone would say less ("used by another process"); else empty.
std::string KeptWin32Words(int error);

// The path as Win32 takes a path the user gives (relative to the current
// folder, "/" or "\", a drive or a share), made absolute and verbatim (\\?\),
// so that no length limit applies; a device (\\.\) stays one.
bool VerbatimPath(const std::string& utf8, std::wstring& verbatim);

struct RelativeOpen {
    ACCESS_MASK Access;
    ULONG Share;
    ULONG Disposition;  // FILE_OPEN, FILE_CREATE
    ULONG Options;      // beside FILE_SYNCHRONOUS_IO_NONALERT
    ULONG Attributes = 0;
};

// Name, a single component, in the open folder, taken as it is: no device
// name, no dropped dot, letter case folded as Win32 folds it. A ":" would
// open a stream of another file, so such a name fails with EINVAL.
HANDLE OpenInFolder(HANDLE folder, std::string_view name, const RelativeOpen& how,
                    NTSTATUS* status = nullptr);

// The same as a UTF-16 name inside an NT call's information block.
bool NameInFolder(std::string_view name, std::wstring& wide);

// Renames (Replace) or links the open file to Name in the folder; the NT status.
NTSTATUS RenameOpenFile(HANDLE file, HANDLE folder, const std::wstring& name, bool replace);
NTSTATUS LinkOpenFile(HANDLE file, HANDLE folder, const std::wstring& name);
// Marks the open file to go when its last handle closes, or no longer.
NTSTATUS SetDeleteOnClose(HANDLE file, bool remove);
// Calls off the deletion of a file created to be deleted when its handle closes
// (FILE_DELETE_ON_CLOSE), which only the extended call of Windows 10 takes back.
NTSTATUS CancelDeleteOnClose(HANDLE file);

int StatusOfHandle(HANDLE file, FileStatus* status);

// Sets and clears attributes of the open file, its times left as they are; -1 with errno set.
int ChangeAttributes(HANDLE file, DWORD set, DWORD clear);
FILETIME FileTimeOf(const FileTime& time);

// The open folder's path, verbatim, to join names to for the calls that take paths.
bool PathOfFolder(HANDLE folder, std::wstring& path);

// Files this process has open for writing: a flush of the file system flushes
// them, since Windows flushes a whole volume only for an administrator.
void NoteWritable(HANDLE file);
void ForgetWritable(HANDLE file);
int FlushWritable();

}  // namespace modBinary
