#include <windows.h>

#include <QString>
#include <cerrno>
#include <memory>
#include <string>

#include "FolderNames.h"

namespace {

struct SearchCloser {
    void operator()(HANDLE search) const { FindClose(search); }
};
using SearchHandle = std::unique_ptr<void, SearchCloser>;

int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_READY:
            return EAGAIN;
        default:
            return EIO;
    }
}

// Explorer leaves out what carries the hidden attribute; names with a dot go as they do elsewhere.
bool IsHidden(const WIN32_FIND_DATAW& found) {
    return found.cFileName[0] == L'.' || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// A link's attributes are its own: what it points to is asked by its path.
bool IsOfKind(const std::wstring& folder, const WIN32_FIND_DATAW& found, EntryKind kind) {
    DWORD attributes = found.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        attributes = GetFileAttributesW((folder + L'\\' + found.cFileName).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return false;  // a broken link
    }
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return kind == EntryKind::Folders ? isFolder
                                      : !isFolder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

}  // namespace

std::vector<QByteArray> ReadFolderNames(const QByteArray& folder, EntryKind kind) {
    std::wstring wide = QString::fromUtf8(folder).toStdWString();
    while (!wide.empty() && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    WIN32_FIND_DATAW found{};
    const HANDLE first =
        FindFirstFileExW((wide + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (first == INVALID_HANDLE_VALUE) ThrowReadError(folder, ErrnoOf(GetLastError()));
    const SearchHandle search(first);
    std::vector<QByteArray> names;
    do {
        if (!IsHidden(found) && IsOfKind(wide, found, kind))
            names.push_back(QString::fromWCharArray(found.cFileName).toUtf8());
    } while (FindNextFileW(search.get(), &found));
    if (GetLastError() != ERROR_NO_MORE_FILES) ThrowReadError(folder, ErrnoOf(GetLastError()));
    return names;
}
