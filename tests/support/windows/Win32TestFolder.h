// A fresh folder per test in Windows' temporary folder, made and emptied through
// Win32 with \\?\ paths, so that the names Win32 alters otherwise (a trailing dot,
// a device name) go too. It holds files only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Win32TestFolder {
  public:
    Win32TestFolder();
    ~Win32TestFolder();
    Win32TestFolder(const Win32TestFolder&) = delete;
    Win32TestFolder& operator=(const Win32TestFolder&) = delete;

    // As Win32 takes it, "C:\users\...\korvanel-test-123".
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(std::wstring_view name) const;
    // Each file's name as it is stored, with its size, sorted by name.
    std::vector<std::pair<std::wstring, std::uint64_t>> Files() const;

  private:
    std::wstring path_;
};

// The same path with the \\?\ that has Win32 take it as it is.
std::wstring Verbatim(const std::wstring& path);
