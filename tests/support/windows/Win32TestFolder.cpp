/*
 * Makes a folder under a random name, lists its files with their sizes, and clears it away when
 * the object goes. The destructor relies on the same Files listing that the tests use.
 */
#include "Win32TestFolder.h"

#include <windows.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

std::wstring TemporaryFolder() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    // A result beyond the buffer is the size needed, not the length of a path that was written.
    if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
    return std::wstring(path, length);  // ends with a backslash
}

}  // namespace

std::wstring Verbatim(const std::wstring& path) { return L"\\\\?\\" + path; }

Win32TestFolder::Win32TestFolder() {
    const std::wstring parent = TemporaryFolder();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = parent + L"korvanel-test-" + std::to_wstring(random());
        if (CreateDirectoryW(path_.c_str(), nullptr)) return;
        // Only a taken name is worth another draw; another error would most likely just repeat.
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    throw std::runtime_error("cannot create a test folder");
}

Win32TestFolder::~Win32TestFolder() {
    for (const auto& file : Files()) DeleteFileW(Verbatim(*this / file.first).c_str());
    // RemoveDirectoryW takes only an empty folder, so the files have to go first.
    RemoveDirectoryW(path_.c_str());
}

std::wstring Win32TestFolder::operator/(std::wstring_view name) const {
    return path_ + L"\\" + std::wstring(name);
}

std::vector<std::pair<std::wstring, std::uint64_t>> Win32TestFolder::Files() const {
    std::vector<std::pair<std::wstring, std::uint64_t>> files;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Verbatim(*this / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;  // "." and ".."
        // The size comes as two 32-bit halves: high 1 and low 5 make 4294967301.
        const std::uint64_t size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        files.emplace_back(found.cFileName, size);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(files.begin(), files.end());
    return files;
}
