/*
 * Gives a test a folder of its own and byte-exact ways to fill, read and compare it. Making the
 * folder and describing one path are left to MakeFreshFolder and Describe, which each system
 * implements for itself. Reading and writing throw when they fail, whereas the destructor ignores
 * errors.
 */
#include "TestFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "TestFolderSystem.h"

TestFolder::TestFolder() : TestFolder(fs::temp_directory_path()) {}

TestFolder::TestFolder(const fs::path& parent) : path_(MakeFreshFolder(parent)) {}

TestFolder::~TestFolder() {
    std::error_code ignored;
    // A test may have taken the folder's own permissions away, and remove_all needs them to delete
    // what lies inside.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TestFolder::NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(Utf8(entry.path().filename()));
    }
    // directory_iterator promises no order, so sorting is what lets a test compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed as well, so this one check covers both the open and
    // the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

Bytes ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A folder opens, and reads as empty.
    if (!in || fs::is_directory(path)) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Bytes PatternBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    // The standard fixes mt19937's sequence, so one size and seed give the same bytes everywhere.
    for (auto& byte : bytes) byte = static_cast<unsigned char>(generator());
    return bytes;
}

std::map<std::string, std::string> DescribeTree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        tree[fs::relative(entry.path(), folder).string()] = Describe(entry.path());
    }
    return tree;
}

void Selection::Add(const fs::path& file) {
    FilePaths.push_back(Utf8(file.parent_path()));
    // The name gets a leading backslash: /a/b.txt adds "/a" to FilePaths and "\b.txt" to
    // FileNames, at the same index.
    FileNames.push_back(std::string(1, '\\').append(Utf8(file.filename())));
}

void Combine(const std::vector<fs::path>& files, const fs::path& output, bool deleteAfter) {
    Selection selection;
    for (const auto& file : files) selection.Add(file);
    modBinary::CombineFiles(selection.FilePaths, Utf8(output), selection.FileNames, deleteAfter);
}
