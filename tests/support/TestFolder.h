// A fresh temporary folder per test, and small file helpers, for every tier.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "modBinary.h"

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

#ifdef _WIN32
// libstdc++ on Windows takes a std::string one byte a character; a test's names are UTF-8.
inline fs::path operator/(const fs::path& folder, const std::string& name) {
    return folder / fs::path(std::u8string(name.begin(), name.end()));
}
inline fs::path operator/(const fs::path& folder, const char* name) {
    return folder / std::string(name);
}
#endif

// The path as the engine takes it: UTF-8 on every system.
inline std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class TestFolder {
  public:
    TestFolder();
    // Inside parent instead of the temporary folder, for a test that needs the
    // file system parent is on.
    explicit TestFolder(const fs::path& parent);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Names of everything in the folder, sorted.
    std::vector<std::string> Names() const { return NamesIn(path_); }
    static std::vector<std::string> NamesIn(const fs::path& folder);

  private:
    fs::path path_;
};

void WriteBytes(const fs::path& path, const Bytes& bytes);
Bytes ReadBytes(const fs::path& path);
// The same with the bytes in a std::string, which need not be UTF-8.
void WriteText(const fs::path& path, const std::string& text);
std::string ReadText(const fs::path& path);
Bytes PatternBytes(std::size_t size, unsigned seed);

// Every path under the folder with its type, permissions and content (small
// files) or identity (large ones), to show that a call changed nothing.
std::map<std::string, std::string> DescribeTree(const fs::path& folder);

// The lists the window builds when files are added one by one.
struct Selection {
    std::vector<std::string> FilePaths;
    std::vector<std::string> FileNames;
    void Add(const fs::path& file);
};

void Combine(const std::vector<fs::path>& files, const fs::path& output, bool deleteAfter = false);

// The message of the Error the call throws, or "" when it throws none.
template <typename Call>
std::string ErrorOf(Call call) {
    try {
        call();
    } catch (const modBinary::Error& error) {
        return error.what();
    }
    return "";
}
