#include <windows.h>

#include <QString>

#include "FolderRights.h"
#include "modBinary.h"

// The read-only attribute says nothing of a folder: its access list does, asked
// by opening it for adding a file, which makes none.
bool RefusesWriting(const std::string& folder) {
    const std::wstring path = QString::fromStdString(folder).toStdWString();
    const modBinary::FileHandle opened(CreateFileW(
        path.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (opened.IsOpen()) return false;
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}
